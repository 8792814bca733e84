#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <array>

// One of the site's page folders: where it lies on the local disk, and the
// prefix its pages carry in the site's addresses.
struct PageFolder {
    QByteArray Path;   // file-system path, as bytes
    QByteArray Prefix; // "chacaras", "sitios", ...
};

// The five page folders under siteRoot, in the order the sitemap lists them.
// A relative siteRoot is taken against the current directory.
std::array<PageFolder, 5> PageFolders(const QString &siteRoot);

// What one folder gave.
struct FolderScan {
    QByteArrayList Found; // "prefix/name" for each page, in name order
    int Error = 0;        // errno when the folder is missing or unreadable, else 0
};

// The pages directly inside folderPath: every entry whose name ends in
// ".php", letter case ignored, that is not a folder (nor a link to one).
// Subfolders are never entered. Names stay bytes, so a name that is not
// UTF-8 keeps its address. A missing or unreadable folder gives no page.
//
// Pages come in name order: ASCII letters folded to lower case, ties broken
// by plain byte order ("A.php" before "a.php"), so that two runs over the
// same files agree whatever order the file system hands them out in.
FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix);

// The address of a page, ready for a <loc> element: baseUrl followed by the
// page path percent-encoded (every byte but A-Z a-z 0-9 - . _ ~ ! $ & ' ( ) *
// + , ; = : @ /), then "&" and "'" escaped for XML.
QByteArray SitemapLocation(QByteArrayView baseUrl, QByteArrayView pagePath);

// The sitemap fragment for the given pages: one <url> block of three CR LF
// lines each, with no declaration nor enclosing element, since the site
// pastes it into its own sitemap. No pages, no bytes.
QByteArray SitemapText(QByteArrayView baseUrl, const QByteArrayList &pagePaths);

// The file the fragment goes to, in the current directory or in directory.
QString SitemapFileName(const QString &directory = QString());
