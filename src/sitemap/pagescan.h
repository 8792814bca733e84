#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One of the site's page folders: where it lies on the local disk, and the
// prefix its pages carry in the site's addresses.
struct PageFolder {
    QByteArray Path;   // file-system path, as bytes
    QByteArray Prefix; // "chacaras", "sitios", ...
};

// The five page folders under siteRoot, in the order the sitemap lists them.
// A relative siteRoot is taken against the current directory.
std::array<PageFolder, 5> PageFolders(const QString &siteRoot);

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
