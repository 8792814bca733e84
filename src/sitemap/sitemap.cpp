#include "sitemap/sitemap.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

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

// Bytes that stand for themselves in an address path.
constexpr std::array<bool, 256> AddressSafe = [] {
    std::array<bool, 256> safe{};
    for (int c = 'A'; c <= 'Z'; ++c)
        safe[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        safe[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        safe[c] = true;
    for (const char c : std::string_view("-._~!$&'()*+,;=:@/"))
        safe[static_cast<unsigned char>(c)] = true;
    return safe;
}();

void AppendXmlEscaped(QByteArray &out, QByteArrayView text)
{
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&apos;";
        else
            out += c;
    }
}

void AppendLocation(QByteArray &out, QByteArrayView baseUrl, QByteArrayView pagePath)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    AppendXmlEscaped(out, baseUrl);
    // Page names are mostly plain: copy runs of bytes that need nothing at once.
    const char *run = pagePath.data();
    const char *const end = run + pagePath.size();
    for (const char *p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (AddressSafe[byte] && byte != '&' && byte != '\'')
            continue;
        out.append(run, p - run);
        run = p + 1;
        if (byte == '&') {
            out.append("&amp;", 5);
        } else if (byte == '\'') {
            out.append("&apos;", 6);
        } else {
            const char escaped[3] = {'%', Hex[byte >> 4], Hex[byte & 0xF]};
            out.append(escaped, 3);
        }
    }
    out.append(run, end - run);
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

FolderScan AddPhpFiles(const QByteArray &folderPath, QByteArrayView listPrefix)
{
    FolderScan scan;
    DIR *folder = ::opendir(folderPath.constData());
    if (!folder) {
        scan.Error = errno;
        return scan;
    }
    const int folderFd = ::dirfd(folder);

    // Each name goes into one buffer twice, as found and with ASCII letters
    // folded, so that sorting a large folder compares with memcmp and makes
    // no allocation per name.
    struct Name {
        qsizetype offset; // the name as found; the folded copy follows it
        qsizetype length;
    };
    std::string buffer;
    std::vector<Name> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry) {
            scan.Error = errno;
            break;
        }
        const size_t length = std::strlen(entry->d_name);
        if (!EndsWithPhp(entry->d_name, length) || IsFolder(folderFd, entry))
            continue;
        const auto offset = static_cast<qsizetype>(buffer.size());
        buffer.append(entry->d_name, length);
        for (size_t i = 0; i < length; ++i)
            buffer.push_back(static_cast<char>(FoldAscii(static_cast<unsigned char>(entry->d_name[i]))));
        names.push_back({offset, static_cast<qsizetype>(length)});
    }
    ::closedir(folder);
    // A listing cut short would drop pages from the sitemap without a word;
    // better to treat the folder as unreadable.
    if (scan.Error != 0)
        return scan;

    const char *const base = buffer.data();
    const auto compare = [](const char *a, qsizetype aLength, const char *b, qsizetype bLength) {
        const int order = std::memcmp(a, b, static_cast<size_t>(std::min(aLength, bLength)));
        return order != 0 ? order : (aLength < bLength ? -1 : aLength > bLength ? 1 : 0);
    };
    std::sort(names.begin(), names.end(), [&](const Name &a, const Name &b) {
        const int folded = compare(base + a.offset + a.length, a.length, base + b.offset + b.length, b.length);
        return folded != 0 ? folded < 0 : compare(base + a.offset, a.length, base + b.offset, b.length) < 0;
    });

    scan.Found.reserve(static_cast<qsizetype>(names.size()));
    for (const Name &name : names) {
        QByteArray path(listPrefix.size() + 1 + name.length, Qt::Uninitialized);
        char *out = path.data();
        std::memcpy(out, listPrefix.data(), static_cast<size_t>(listPrefix.size()));
        out[listPrefix.size()] = '/';
        std::memcpy(out + listPrefix.size() + 1, base + name.offset, static_cast<size_t>(name.length));
        scan.Found.append(std::move(path));
    }
    return scan;
}

QByteArray SitemapLocation(QByteArrayView baseUrl, QByteArrayView pagePath)
{
    QByteArray location;
    AppendLocation(location, baseUrl, pagePath);
    return location;
}

QByteArray SitemapText(QByteArrayView baseUrl, const QByteArrayList &pagePaths)
{
    QByteArray text;
    qsizetype estimate = 0;
    for (const QByteArray &path : pagePaths)
        estimate += 32 + baseUrl.size() + path.size() + path.size() / 4;
    text.reserve(estimate);
    for (const QByteArray &path : pagePaths) {
        text += "<url>\r\n   <loc>";
        AppendLocation(text, baseUrl, path);
        text += "</loc>\r\n</url>\r\n";
    }
    return text;
}

QString SitemapFileName(const QString &directory)
{
    const QString name = u"sitemap.txt"_s;
    return directory.isEmpty() ? name : directory + u'/' + name;
}
