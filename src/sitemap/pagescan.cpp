// The scan of the page folders: which files are pages, and their names kept
// compactly and in a fixed order.
#include "sitemap/pagescan.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr std::array<const char *, 5> FolderPrefixes{"chacaras", "sitios", "casas-de-campo", "imoveis",
                                                     "imobiliaria"};

constexpr unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool EndsWithPhp(const char *name, size_t length)
{
    if (length < 4)
        return false;
    const char *tail = name + length - 4;
    return tail[0] == '.' && FoldAscii(static_cast<unsigned char>(tail[1])) == 'p'
        && FoldAscii(static_cast<unsigned char>(tail[2])) == 'h'
        && FoldAscii(static_cast<unsigned char>(tail[3])) == 'p';
}

// A link, or a file system that does not say, needs a look at the target.
bool IsFolder(int folderFd, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat target {};
    // A dangling link is no folder, and is listed like a file.
    return ::fstatat(folderFd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
}

} // namespace

std::array<PageFolder, 5> PageFolders(const QString &siteRoot)
{
    QByteArray root = QFile::encodeName(siteRoot);
    if (!root.endsWith('/'))
        root += '/';
    std::array<PageFolder, 5> folders;
    for (size_t i = 0; i < folders.size(); ++i)
        folders[i] = {root + FolderPrefixes[i], QByteArray(FolderPrefixes[i])};
    return folders;
}

QByteArray FolderScan::Path(qsizetype i) const
{
    const QByteArrayView name = Names.Name(i);
    QByteArray path;
    path.reserve(Prefix.size() + 1 + name.size());
    return path.append(Prefix).append('/').append(name);
}

FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix, bool times)
{
    FolderScan scan;
    scan.Prefix = listPrefix.toByteArray();
    scan.Names = PageNames(times);
    DIR *folder = ::opendir(folderPath.constData());
    if (!folder) {
        scan.Error = errno;
        return scan;
    }
    const int folderFd = ::dirfd(folder);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry) {
            scan.Error = errno;
            break;
        }
        const size_t length = std::strlen(entry->d_name);
        if (!EndsWithPhp(entry->d_name, length))
            continue;
        qint64 modified = 0;
        if (times) {
            struct stat info {};
            if (::fstatat(folderFd, entry->d_name, &info, 0) == 0) {
                if (S_ISDIR(info.st_mode))
                    continue;
            } else if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                continue; // gone since the listing
            }
            modified = info.st_mtim.tv_sec;
        } else if (IsFolder(folderFd, entry)) {
            continue;
        }
        if (!scan.Names.Add(QByteArrayView(entry->d_name, qsizetype(length)), modified)) {
            scan.Error = EOVERFLOW;
            break;
        }
    }
    ::closedir(folder);
    // A listing cut short would drop pages from the sitemap without a word;
    // better to treat the folder as unreadable.
    if (scan.Error != 0) {
        scan.Names = PageNames(times);
        return scan;
    }
    scan.Names.Sort();
    return scan;
}

void ScanPageFolders(const QString &siteRoot, bool times, const FolderReport &each)
{
    for (const PageFolder &folder : PageFolders(siteRoot))
        each(folder, AddPhpFiles(folder.Path, folder.Prefix, times));
}
