#pragma once

#include "core/failure.h"
#include "core/replacefile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SettingValue;

// One of the site's page folders: where it lies on the local disk, and the
// prefix its pages carry in the site's addresses.
struct PageFolder {
    QByteArray Path;   // file-system path, as bytes
    QByteArray Prefix; // "chacaras", "sitios", ...
};

// The five page folders under siteRoot, in the order the sitemap lists them.
// A relative siteRoot is taken against the current directory.
std::array<PageFolder, 5> PageFolders(const QString &siteRoot);

// Passes when siteRoot names an existing folder, else a usage failure that
// says which setting, its value, where the value came from and what is wrong.
// The sitemap of a mistyped root would be empty and replace a good one.
[[nodiscard]] MaybeFailure CheckSiteRoot(const SettingValue &siteRoot);

struct FolderScan;
FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix, bool times = false);

// The names of one folder's pages, kept compactly: a folder can hold a
// million pages, so each name is one NUL-terminated run of bytes in large
// shared blocks, found through a 4-byte reference, with no allocation per name.
class PageNames
{
public:
    qsizetype size() const { return static_cast<qsizetype>(refs.size()); }
    bool empty() const { return refs.empty(); }
    // The file name, bytes as on disk.
    QByteArrayView Name(qsizetype i) const;
    // The file's modification time in seconds since 1970 (UTC), when the
    // scan was asked for times; else 0.
    qint64 Modified(qsizetype i) const;

private:
    friend FolderScan AddPhpFiles(const QByteArray &, QByteArrayView, bool);
    bool Add(const char *name, size_t length, qint64 modified);
    void Sort();
    const char *At(std::uint32_t ref) const;

    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = 0; // bytes taken in the last block
    std::vector<std::uint32_t> refs; // block number << 20 | offset of the name
    bool times = false; // each name is preceded by its 8-byte time
};

// What one folder gave.
struct FolderScan {
    QByteArray Prefix; // the folder's list prefix
    PageNames Names; // its pages, in name order
    int Error = 0; // errno when the folder is missing or unreadable, else 0

    // "prefix/name" of each page, as the window lists them.
    QByteArray Path(qsizetype i) const;
    QByteArrayList Found() const;
};

// The pages directly inside folderPath: every entry whose name ends in
// ".php", letter case ignored, that is not a folder (nor a link to one).
// Subfolders are never entered. Names stay bytes, so a name that is not
// UTF-8 keeps its address. A missing or unreadable folder gives no page.
// With times, each page's modification time is kept too.
//
// Pages come in name order: ASCII letters folded to lower case, ties broken
// by plain byte order ("A.php" before "a.php"), so that two runs over the
// same files agree whatever order the file system hands them out in.
FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix, bool times);

// Told of each folder as soon as it is scanned, before its pages are written
// out: the window lists them, the command line prints them and warns of a
// folder it could not read.
using FolderReport = std::function<void(const PageFolder &folder, const FolderScan &scan)>;

// The one walk over the page folders under siteRoot, in order, telling each
// folder's outcome as it comes, so that only one folder's names are held at once.
void ScanPageFolders(const QString &siteRoot, bool times, const FolderReport &each);

// The base address as it goes into the sitemap: the host in its ASCII form
// (IDNA) when it has other letters, the path percent-encoded as UTF-8 where an
// address does not allow the character, then "&" and "'" escaped for XML. An
// all-ASCII address with nothing to encode is kept byte for byte as typed.
QByteArray EncodeBaseUrl(const QString &baseUrl);

// The address of a page, ready for a <loc> element: the base address (UTF-8,
// as typed) encoded as above, followed by the page path percent-encoded (every byte but A-Z a-z 0-9 - . _ ~ ! $ & '
// ( ) * + , ; = : @ /), then "&" and "'" escaped for XML.
QByteArray SitemapLocation(QByteArrayView baseUrl, QByteArrayView pagePath);

enum class SitemapFormat {
    Text, // sitemap.txt: the fragment pasted into the site's own sitemap: one
          // <url> block of three CR LF lines per page, nothing around them; never split
    Xml, // sitemap.xml: a urlset, or an index of parts past the limits
};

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

// Scans the page folders (telling report of each) and writes the sitemap.
// The file takes its name only when complete; on a failure, or when no
// folder could be read and the request keeps the old file, it stays as it was.
//
// In xml, past the limits the pages go to sitemap-1.xml, sitemap-2.xml, ...,
// each within both limits and written before sitemap.xml, which becomes their
// index; parts the old index listed beyond the new count are removed once
// the new sitemap.xml is in place.
[[nodiscard]] SitemapOutcome WriteSitemap(const SitemapRequest &request, const FolderReport &report);

// The file a format is written to, in the current directory or in directory.
QString SitemapFileName(const QString &directory = QString(), SitemapFormat format = SitemapFormat::Text);
