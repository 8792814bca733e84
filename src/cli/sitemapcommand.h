/*
 * Declares the sitemap command with its options and help texts, and RunSitemap, which does the
 * work for Run. The formats and file names in the help come from the functions of the sitemap
 * code, so the help follows a change there.
 */
#pragma once

#include "cli/command.h"
#include "core/translation.h"
#include "jobs/sitemapjob.h"

#include <QCoreApplication>

// sitemap: the list of the site's pages for search engines.
struct SitemapCommand final : Command {
    // Has no default in the parser; RunSitemap falls back to DefaultSitemapFormatName when the
    // option is not set.
    QCommandLineOption Format{QStringLiteral("format"), SitemapFormatHelp(), QStringLiteral("FORMAT")};
    QCommandLineOption Lastmod{
        QStringLiteral("lastmod"),
        QCoreApplication::translate("CommandLine", "With --format %1: give each page's modification time.")
            .arg(OrList(TimedSitemapFormatNames()))};
    QCommandLineOption AllowEmpty{
        QStringLiteral("allow-empty"),
        QCoreApplication::translate("CommandLine",
                                    "Write an empty sitemap when none of the page folders can be read.")};
    QCommandLineOption DryRun = DryRunOption(
        QT_TRANSLATE_NOOP("CommandLine",
                          "Write and remove nothing; print \"new\", \"changed\" or \"unchanged\", a tab and the name,"
                          " for each sitemap file (\"remove\" for an old part it would remove)."));

    SitemapCommand()
    {
        Name = QStringLiteral("sitemap");
        Synopsis = QStringLiteral("[OPTIONS]");
        // The first name is the main one in the texts and the rest are the alternatives, so the
        // list must not be empty: first() needs an element.
        const QStringList files = SitemapFileNames();
        Summary = QCoreApplication::translate("CommandLine", "write %1 (or %2) for the pages under SiteRoot")
                      .arg(files.first(), OrList(files.mid(1)));
        Description =
            QCoreApplication::translate("CommandLine",
                                        "Writes %1 (or %2) for the pages found in the page folders\n"
                                        "under SiteRoot and prints the path of every page it lists (Button4).")
                .arg(files.first(), OrList(files.mid(1)));
    }
    QList<QCommandLineOption> Options() const override { return {Format, Lastmod, AllowEmpty, DryRun}; }
    int Run(Invocation &run) const override;
};

// Reads the options through the command passed in, whose members have to match those that run's
// parser was given.
int RunSitemap(Invocation &run, const SitemapCommand &sitemap);
