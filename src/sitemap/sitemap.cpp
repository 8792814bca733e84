// The run: the page folders scanned one at a time, each page's entry written
// as it comes to sitemap.txt or to sitemap.xml and its parts.
#include "sitemap/sitemap.h"

#include "core/translation.h"
#include "sitemap/bufferedfile.h"
#include "sitemap/pathencoding_p.h"
#include "sitemap/xmlsitemap.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Warnings of addresses over the limit name this many pages; the rest are counted.
constexpr qsizetype NamedLongAddresses = 100;

} // namespace

// Sets up one of two writers, then lets ScanPageFolders call the lambda once per folder; the
// lambda builds each page's entry in a shared buffer and hands it to that writer. Nothing is
// finished until the scan is over, since only then is it known whether any folder could be read.
SitemapOutcome WriteSitemap(const SitemapRequest &request, const FolderReport &report)
{
    const QByteArray base = EncodeBaseUrl(request.BaseUrl);
    const bool xml = request.Format == SitemapFormat::Xml;
    // Times are asked for only when the format carries them and the request wants them; otherwise
    // the scan need not look up each page's file information.
    const bool times = DescriptionOf(request.Format).Times && request.LastModified;
    std::optional<BufferedFile> text;
    std::optional<XmlSitemap> sitemap;
    if (xml) {
        sitemap.emplace(request, base);
        // Returning here comes before the scan, so report is never called for a refused run.
        if (MaybeFailure failure = sitemap->Failed()) {
            SitemapOutcome refused;
            refused.Failure = failure;
            refused.Warnings = sitemap->Warnings();
            return refused;
        }
    } else
        text.emplace(SitemapFileName(request.Directory, SitemapFormat::Text), request.DryRun);

    bool anyRead = false;
    qsizetype pages = 0;
    // The base is the same for each page, so it is measured once and only the rest is counted in
    // the loop.
    const qsizetype baseLength = AddressLength(base);
    QStringList longAddresses;
    qsizetype unnamedLongAddresses = 0;
    QByteArray entry;
    ScanPageFolders(request.SiteRoot, times, [&](const PageFolder &folder, const FolderScan &scan) {
        if (report)
            report(folder, scan);
        // One readable folder is enough, even an empty one, because Error is 0 for it.
        anyRead = anyRead || scan.Error == 0;
        for (qsizetype i = 0; i < scan.Names.size(); ++i) {
            // Emptying the array keeps its memory, so the next page's entry seldom needs a new
            // allocation.
            entry.resize(0);
            entry.append(xml ? "  <url><loc>" : "<url>\r\n   <loc>");
            // Leaves the opening tags out of the count: in XML they take 12 bytes, so with a base
            // of 20 bytes the prefix and name start at 32.
            const qsizetype pathStart = entry.size() + base.size();
            AppendLocation(entry, base, folder.Prefix, scan.Names.Name(i));
            const qsizetype length = baseLength + AddressLength(QByteArrayView(entry).sliced(pathStart));
            // An address of exactly the limit passes.
            if (length > request.Limits.AddressCharacters) {
                if (longAddresses.size() < NamedLongAddresses) {
                    const QString page = QFile::decodeName(scan.Path(i));
                    longAddresses << (xml ? QCoreApplication::translate("Sitemap",
                                                                        "the address of \"%1\" has %2 character(s),"
                                                                        " more than the %3 a sitemap takes; it is left"
                                                                        " out of sitemap.xml",
                                                                        nullptr, int(length))
                                          : QCoreApplication::translate("Sitemap",
                                                                        "the address of \"%1\" has %2 character(s),"
                                                                        " more than the %3 a sitemap takes; sitemap.txt"
                                                                        " lists it all the same",
                                                                        nullptr, int(length)))
                                         .arg(page, LocaleNumber(length),
                                              LocaleNumber(request.Limits.AddressCharacters));
                } else {
                    // With 103 such pages, 100 are named and the closing warning speaks of 3 more.
                    ++unnamedLongAddresses;
                }
                // Leaving before the count below keeps Pages equal to the entries handed to the
                // writer; a text entry goes on and is counted.
                if (xml)
                    continue;
            }
            ++pages;
            if (xml) {
                entry.append("</loc>");
                if (times) {
                    entry.append("<lastmod>");
                    AppendTime(entry, scan.Names.Modified(i));
                    entry.append("</lastmod>");
                }
                entry.append("</url>\n");
                sitemap->Add(entry, scan.Names.Modified(i));
            } else {
                entry.append("</loc>\r\n</url>\r\n");
                text->Append(entry);
            }
        }
    });
    if (unnamedLongAddresses > 0)
        longAddresses << QCoreApplication::translate("Sitemap", "%1 more page(s) have addresses over %2 characters",
                                                     nullptr, int(unnamedLongAddresses))
                             .arg(LocaleNumber(unnamedLongAddresses), LocaleNumber(request.Limits.AddressCharacters));

    SitemapOutcome outcome;
    // No page warnings are lost by this return: a folder with an error has no names, so
    // longAddresses is still empty.
    if (!anyRead && request.KeepOldWhenNoFolderRead) {
        outcome.NoFolderRead = true;
        if (sitemap)
            outcome.Warnings = sitemap->Warnings();
        return outcome; // the unfinished file goes without a trace
    }
    if (xml) {
        // Finish replaces the whole outcome, so the fields common to both formats are set after
        // it.
        outcome = sitemap->Finish();
    } else {
        outcome.Failure = text->Commit();
        // Write errors during the scan come out here, through Commit. In a dry run this is true
        // when the comparison had no failure, though no file was written.
        outcome.Written = !outcome.Failure;
        if (request.DryRun && outcome.Written)
            outcome.Forecasts.append({SitemapFileName(request.Directory, SitemapFormat::Text), text->Forecast()});
    }
    outcome.NoFolderRead = !anyRead;
    outcome.Pages = pages;
    // Page warnings go ahead of those Finish gave.
    outcome.Warnings = longAddresses + outcome.Warnings;
    return outcome;
}

const SitemapFormatDescription *FindSitemapFormat(QStringView name)
{
    // The match is exact, letter case included. The result points into the table, so the caller
    // frees nothing.
    for (const SitemapFormatDescription &format : SitemapFormats) {
        if (name == QLatin1StringView(format.Name.data(), static_cast<qsizetype>(format.Name.size())))
            return &format;
    }
    return nullptr;
}

const SitemapFormatDescription &DescriptionOf(SitemapFormat format)
{
    for (const SitemapFormatDescription &description : SitemapFormats) {
        if (description.Format == format)
            return description;
    }
    // Each SitemapFormat value needs a row in SitemapFormats; reaching this line is undefined
    // behaviour, not an error the caller can catch.
    Q_UNREACHABLE();
}

QString SitemapFileName(const QString &directory, SitemapFormat format)
{
    const std::string_view file = DescriptionOf(format).File;
    const QString name = QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()));
    // Without the test, an empty directory would give "/" and the name, a file in the root folder
    // instead of the current one.
    return directory.isEmpty() ? name : directory + u'/' + name;
}
