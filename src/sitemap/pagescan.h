#pragma once

#include "core/namestore.h"

#include <QByteArray>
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

// The names of one folder's pages.
using PageNames = NameStore;

// What one folder gave.
struct FolderScan {
    QByteArray Prefix; // the folder's list prefix
    PageNames Names; // its pages, in name order
    int Error = 0; // errno when the folder is missing or unreadable, else 0

    // "prefix/name" of each page, as the window lists them.
    QByteArray Path(qsizetype i) const;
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
FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix, bool times = false);

// Told of each folder as soon as it is scanned, before its pages are written
// out: the window lists them, the command line prints them and warns of a
// folder it could not read.
using FolderReport = std::function<void(const PageFolder &folder, const FolderScan &scan)>;

// The one walk over the page folders under siteRoot, in order, telling each
// folder's outcome as it comes, so that only one folder's names are held at once.
void ScanPageFolders(const QString &siteRoot, bool times, const FolderReport &each);
