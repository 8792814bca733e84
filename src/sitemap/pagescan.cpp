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

// Names live in blocks of 1 MiB, found by a 32-bit reference: 12 bits of
// block number, 20 of offset, so one folder may hold 4 GiB of names.
constexpr unsigned BlockShift = 20;
constexpr size_t BlockSize = size_t(1) << BlockShift;
constexpr size_t MaxBlocks = size_t(1) << (32 - BlockShift);
// Names are compared eight bytes at a time, which may read up to seven bytes
// past the last name's NUL.
constexpr size_t BlockSlack = 8;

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

constexpr bool HasZeroByte(std::uint64_t word)
{
    return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
}

// Name order: ASCII letters folded, ties broken by plain byte order. Runs of
// equal bytes (a folder's names share long beginnings) are passed over a word
// at a time; both names are NUL-terminated with readable bytes after them.
int CompareNames(const char *a, const char *b)
{
    int tie = 0;
    for (;;) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a, sizeof wa);
        std::memcpy(&wb, b, sizeof wb);
        if (wa == wb) {
            if (HasZeroByte(wa))
                return tie;
            a += sizeof wa;
            b += sizeof wb;
            continue;
        }
        for (size_t i = 0; i < sizeof wa; ++i, ++a, ++b) {
            const auto x = static_cast<unsigned char>(*a);
            const auto y = static_cast<unsigned char>(*b);
            if (x == y) {
                if (x == 0)
                    return tie;
                continue;
            }
            const unsigned char fx = FoldAscii(x);
            const unsigned char fy = FoldAscii(y);
            if (fx != fy)
                return fx < fy ? -1 : 1;
            if (tie == 0)
                tie = x < y ? -1 : 1;
        }
    }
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

bool PageNames::Add(const char *name, size_t length, qint64 modified)
{
    const size_t need = (times ? sizeof modified : 0) + length + 1;
    if (blocks.empty() || used + need > BlockSize) {
        if (blocks.size() == MaxBlocks)
            return false;
        // What follows the last name is compared too; make it defined.
        if (!blocks.empty())
            std::memset(blocks.back().get() + used, 0, BlockSlack);
        blocks.emplace_back(new char[BlockSize + BlockSlack]);
        used = 0;
    }
    char *block = blocks.back().get();
    if (times) {
        std::memcpy(block + used, &modified, sizeof modified);
        used += sizeof modified;
    }
    refs.push_back(static_cast<std::uint32_t>((blocks.size() - 1) << BlockShift | used));
    std::memcpy(block + used, name, length);
    block[used + length] = '\0';
    used += length + 1;
    return true;
}

const char *PageNames::At(std::uint32_t ref) const
{
    return blocks[ref >> BlockShift].get() + (ref & (BlockSize - 1));
}

void PageNames::Sort()
{
    // Bytes past the last name's end are compared too; make them defined.
    if (!blocks.empty())
        std::memset(blocks.back().get() + used, 0, BlockSlack);
    if (refs.size() < 2)
        return;
    // Looking a name up for each comparison misses the cache once the names
    // outgrow it, so the sort compares 8-byte keys held beside each reference:
    // the folded bytes that follow what all names share, in order as a
    // number. Only names with equal keys are looked up.
    size_t shared = std::strlen(At(refs[0]));
    const char *first = At(refs[0]);
    for (const std::uint32_t ref : refs) {
        const char *name = At(ref);
        size_t same = 0;
        while (same < shared
               && FoldAscii(static_cast<unsigned char>(name[same]))
                   == FoldAscii(static_cast<unsigned char>(first[same])))
            ++same;
        shared = same;
    }
    struct Keyed {
        std::uint64_t key;
        std::uint32_t ref;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(refs.size());
    for (const std::uint32_t ref : refs) {
        const char *name = At(ref) + shared;
        std::uint64_t key = 0;
        bool ended = false;
        for (int i = 0; i < 8; ++i) {
            ended = ended || name[i] == '\0';
            key = key << 8 | (ended ? 0 : FoldAscii(static_cast<unsigned char>(name[i])));
        }
        keyed.push_back({key, ref});
    }
    std::sort(keyed.begin(), keyed.end(), [this](const Keyed &a, const Keyed &b) {
        return a.key != b.key ? a.key < b.key : CompareNames(At(a.ref), At(b.ref)) < 0;
    });
    for (size_t i = 0; i < refs.size(); ++i)
        refs[i] = keyed[i].ref;
}

QByteArrayView PageNames::Name(qsizetype i) const
{
    // Names are read in order, and each lies somewhere else: ask for one a
    // few ahead, so that the waits for memory overlap.
    if (size_t(i) + 8 < refs.size())
        __builtin_prefetch(At(refs[size_t(i) + 8]));
    const char *name = At(refs[size_t(i)]);
    return QByteArrayView(name, qsizetype(std::strlen(name)));
}

qint64 PageNames::Modified(qsizetype i) const
{
    if (!times)
        return 0;
    qint64 modified;
    std::memcpy(&modified, At(refs[size_t(i)]) - sizeof modified, sizeof modified);
    return modified;
}

QByteArray FolderScan::Path(qsizetype i) const
{
    const QByteArrayView name = Names.Name(i);
    QByteArray path;
    path.reserve(Prefix.size() + 1 + name.size());
    return path.append(Prefix).append('/').append(name);
}

QByteArrayList FolderScan::Found() const
{
    QByteArrayList found;
    found.reserve(Names.size());
    for (qsizetype i = 0; i < Names.size(); ++i)
        found.append(Path(i));
    return found;
}

FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix, bool times)
{
    FolderScan scan;
    scan.Prefix = listPrefix.toByteArray();
    scan.Names.times = times;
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
        if (!scan.Names.Add(entry->d_name, length, modified)) {
            scan.Error = EOVERFLOW;
            break;
        }
    }
    ::closedir(folder);
    // A listing cut short would drop pages from the sitemap without a word;
    // better to treat the folder as unreadable.
    if (scan.Error != 0) {
        scan.Names = PageNames();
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
