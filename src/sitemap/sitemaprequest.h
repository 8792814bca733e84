#pragma once

#include "core/failure.h"
#include "core/replacefile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <string_view>
#include <utility>

enum class SitemapFormat {
    Text, // sitemap.txt: the fragment pasted into the site's own sitemap: one
          // <url> block of three CR LF lines per page, nothing around them; never split
    Xml, // sitemap.xml: a urlset, or an index of parts past the limits
};

// The formats, as the command line names them and the files they are written
// to; the writer and the front ends' help and usage errors go by this table.
// The first is the default.
struct SitemapFormatDescription {
    SitemapFormat Format;
    std::string_view Name; // --format's value
    std::string_view File;
    bool Times; // can give each page's modification time (--lastmod)
    bool Splits; // past the limits, split into parts under an index
    const char *Help; // --format's help for it: "%1: %2, ..." (name, file)
};

inline constexpr std::array<SitemapFormatDescription, 2> SitemapFormats{{
    {SitemapFormat::Text, "txt", "sitemap.txt", false, false,
     QT_TRANSLATE_NOOP("CommandLine", "%1: %2, the fragment to paste into the site's sitemap")},
    {SitemapFormat::Xml, "xml", "sitemap.xml", true, true,
     QT_TRANSLATE_NOOP("CommandLine",
                       "%1: %2, split into sitemap-1.xml, sitemap-2.xml, ... past 50,000 pages or 50 MB")},
}};

// Null for a name that is no format's.
const SitemapFormatDescription *FindSitemapFormat(QStringView name);
const SitemapFormatDescription &DescriptionOf(SitemapFormat format);

// What search engines take in one sitemap file.
struct SitemapLimits {
    qsizetype Urls = 50'000;
    qsizetype Bytes = 52'428'800;
    // Characters in one address, counted as the address is (percent-encoded,
    // before the XML escapes of "&" and "'"). sitemap.xml leaves a longer one
    // out, sitemap.txt keeps it; both warn.
    qsizetype AddressCharacters = 2'048;
};

struct SitemapRequest {
    QString SiteRoot; // checked with CheckSiteRoot beforehand
    QString BaseUrl; // SiteBaseUrl as typed
    QString Directory; // where the files go; empty: the current directory
    SitemapFormat Format = SitemapFormat::Text;
    bool LastModified = false; // xml: <lastmod> from each page file's time
    bool KeepOldWhenNoFolderRead = false;
    // Write and remove nothing: tell, in the outcome's Forecasts, what a real
    // run would do with each file.
    bool DryRun = false;
    SitemapLimits Limits;
};

struct [[nodiscard]] SitemapOutcome {
    MaybeFailure Failure; // the file that could not be written, and why
    qsizetype Pages = 0; // pages listed (in xml, not those left out)
    qsizetype Parts = 0; // xml parts written; 0 when sitemap.xml is one urlset
    bool NoFolderRead = false; // none of the five folders could be read
    bool Written = false; // false when the old file was kept
    // Old parts that could not be removed, addresses over the limit.
    QStringList Warnings;
    // A dry run's: each file it would write, in writing order (Written means
    // it would be written), and the old parts it would remove.
    QList<std::pair<QString, WouldWrite>> Forecasts;
    QStringList WouldRemove;
};

// The file a format is written to, in the current directory or in directory.
QString SitemapFileName(const QString &directory = QString(), SitemapFormat format = SitemapFormat::Text);
