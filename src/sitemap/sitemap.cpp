#include "sitemap/sitemap.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    for (const char c : pagePath) {
        const auto byte = static_cast<unsigned char>(c);
        if (!AddressSafe[byte]) {
            const char escaped[3] = {'%', Hex[byte >> 4], Hex[byte & 0xF]};
            out.append(escaped, 3);
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '\'') {
            out += "&apos;";
        } else {
            out += c;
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

bool PageNameLess(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), static_cast<size_t>(common)) < 0;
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
    std::vector<QByteArray> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry) {
            scan.Error = errno;
            break;
        }
        const size_t length = std::strlen(entry->d_name);
        if (EndsWithPhp(entry->d_name, length) && !IsFolder(folderFd, entry))
            names.emplace_back(entry->d_name, static_cast<qsizetype>(length));
    }
    ::closedir(folder);
    // A listing cut short would drop pages from the sitemap without a word;
    // better to treat the folder as unreadable.
    if (scan.Error != 0)
        return scan;

    std::sort(names.begin(), names.end(), PageNameLess);
    scan.Found.reserve(static_cast<qsizetype>(names.size()));
    for (const QByteArray &name : names) {
        QByteArray path;
        path.reserve(listPrefix.size() + 1 + name.size());
        path.append(listPrefix).append('/').append(name);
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
