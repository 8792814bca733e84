#pragma once

#include "jobs/jobcontext.h"
#include "pages/pagewriter.h" // PageOutcome and DryRunWord, for the front ends
#include "sitemap/sitemap.h" // SitemapFormat, PageFolder and FolderScan, for the front ends

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct SitemapJob {
    QString Directory; // where the sitemap goes; empty: the current folder
    SitemapFormat Format = SitemapFormat::Text;
    bool LastModified = false;
    // None of the folders could be read: keep the old file and fail, as a
    // script wants (the window writes the empty sitemap, as it always did).
    bool KeepOldWhenNoFolderRead = false;
    bool DryRun = false;
};

// The sitemap's report, beside the folders' (told as they are scanned).
struct [[nodiscard]] SitemapJobResult {
    MaybeFailure Failure;
    bool SiteRootRefused = false; // Failure is SiteRoot's check: no such folder here
    QString FileName; // sitemap.txt or sitemap.xml, in the job's folder
    qsizetype Pages = 0; // pages listed
    qsizetype UrlLimit = 0; // the most addresses search engines take from one file
    QStringList Warnings; // old parts not removed, addresses too long
    QStringList Notes; // built-in settings in use on a first run
    // A dry run's: each file by name, New, Changed or Unchanged in writing
    // order, then Remove for each old part a real run would remove.
    QList<std::pair<QString, PageOutcome>> Forecasts;

    operator MaybeFailure() const { return Failure; }
};

// The formats' names, in the table's order, for the front ends' words: all
// of them, or those that can give times (--lastmod), or that split.
QStringList SitemapFormatNames();
QStringList TimedSitemapFormatNames();
QStringList SplitSitemapFormatNames();

// The format given no --format: the table's first.
QString DefaultSitemapFormatName();

// The sitemap's files, the default format's first.
QStringList SitemapFileNames();

// --format's help, one clause per format of the table, e.g. "txt:
// sitemap.txt, ... (the default); xml: sitemap.xml, ...".
QString SitemapFormatHelp();

// Reads and checks the settings, checks SiteRoot (a mistyped one would give
// an empty sitemap in place of a good one), then scans the page folders,
// telling report of each, and writes the sitemap.
SitemapJobResult RunSitemapJob(const JobSettings &settings, const SitemapJob &job, const FolderReport &report);
