#include "sitemap/sitemap.h"

#include "core/replacefile.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Appends a path percent-encoded and XML-escaped. Written by hand rather than
// with QUrl::toPercentEncoding because it runs once per page over a million
// pages and copies runs of plain bytes at once; keepEscapes keeps "%XX" as
// typed (a base address), where a page's "%" is always a byte of its name.
void AppendPath(QByteArray &out, QByteArrayView path, bool keepEscapes = false)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const char *run = path.data();
    const char *const end = run + path.size();
    for (const char *p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (AddressSafe[byte] && byte != '&' && byte != '\'')
            continue;
        if (keepEscapes && byte == '%' && end - p > 2 && IsHexDigit(p[1]) && IsHexDigit(p[2]))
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

void AppendLocation(QByteArray &out, QByteArrayView encodedBase, QByteArrayView prefix, QByteArrayView name)
{
    out.append(encodedBase);
    AppendPath(out, prefix);
    out.append('/');
    AppendPath(out, name);
}

// A W3C datetime in UTC: 2026-12-14T06:10:00+00:00.
void AppendTime(QByteArray &out, qint64 seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[40];
    if (::gmtime_r(&time, &utc) == nullptr)
        utc = {};
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+00:00", utc.tm_year + 1900,
                                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    out.append(text, length);
}

const char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char UrlsetStart[] = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const char UrlsetEnd[] = "</urlset>\n";
const char IndexStart[] = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const char IndexEnd[] = "</sitemapindex>\n";

QString PartFileName(const QString &directory, qsizetype part)
{
    const QString name = u"sitemap-%1.xml"_s.arg(part);
    return directory.isEmpty() ? name : directory + u'/' + name;
}

// A file written through FileReplacement in writes of about 64 KiB, so that
// a sitemap of any size costs one small buffer. In a dry run the bytes are
// compared with the file (and with the one other name it may end up under)
// instead, and nothing is written.
class BufferedFile
{
public:
    static constexpr qsizetype FlushAt = 64 * 1024;

    explicit BufferedFile(const QString &fileName, bool dryRun = false, const QString &alsoCompareWith = QString())
    {
        if (dryRun) {
            compared.emplace(fileName);
            if (!alsoCompareWith.isEmpty())
                alsoCompared.emplace(alsoCompareWith);
        } else {
            file.emplace(fileName);
        }
        buffer.reserve(FlushAt + 4096);
    }

    void Append(QByteArrayView bytes)
    {
        buffer.append(bytes);
        size += bytes.size();
        if (buffer.size() >= FlushAt)
            Flush();
    }

    qsizetype Size() const { return size; }

    [[nodiscard]] MaybeFailure Commit()
    {
        Flush();
        if (compared) {
            forecast = compared->Result();
            if (alsoCompared)
                alsoForecast = alsoCompared->Result();
            return forecast.Failure;
        }
        return file->Commit();
    }

    // After Commit in a dry run: what writing would have done, under the
    // file's name and under the other one.
    WouldWrite Forecast() const { return forecast.Outcome; }
    WouldWrite AlsoForecast() const { return alsoForecast.Outcome; }

private:
    void Flush()
    {
        if (compared) {
            compared->Write(buffer);
            if (alsoCompared)
                alsoCompared->Write(buffer);
        } else {
            // A failed write is kept by the file and told by Commit.
            (void)file->Write(buffer);
        }
        buffer.resize(0);
    }

    std::optional<FileReplacement> file;
    std::optional<FileComparison> compared;
    std::optional<FileComparison> alsoCompared;
    WriteForecast forecast;
    WriteForecast alsoForecast;
    QByteArray buffer;
    qsizetype size = 0;
};

// The parts an earlier run's sitemap.xml lists, by number: only addresses
// whose last segment is this program's part name, so that nothing else is
// ever removed. Anything unreadable lists nothing.
std::vector<qsizetype> ListedParts(const QString &indexName)
{
    std::vector<qsizetype> parts;
    QFile file(indexName);
    if (!file.open(QIODevice::ReadOnly))
        return parts;
    QXmlStreamReader xml(&file);
    bool index = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!index) {
            if (xml.name() != u"sitemapindex"_s)
                return parts;
            index = true;
            continue;
        }
        if (xml.name() != u"loc"_s)
            continue;
        const QString location = xml.readElementText();
        const QString name = location.mid(location.lastIndexOf(u'/') + 1);
        if (!name.startsWith(u"sitemap-"_s) || !name.endsWith(u".xml"_s))
            continue;
        const QStringView digits = QStringView(name).sliced(8, name.size() - 12);
        bool number = false;
        const qsizetype part = digits.toLongLong(&number);
        // The name as this program writes it, and nothing else: "sitemap-01.xml" is not a part.
        if (number && part > 0 && digits == QString::number(part))
            parts.push_back(part);
    }
    return parts;
}

// sitemap.xml and its parts, written as the pages come.
class XmlSitemap
{
public:
    XmlSitemap(const SitemapRequest &request, QByteArrayView encodedBase)
        : request(request)
        , encodedBase(encodedBase)
        , limits(request.Limits)
    {
        limits.Urls = std::max<qsizetype>(limits.Urls, 1);
    }

    void Add(QByteArrayView entry, qint64 modified)
    {
        if (failure)
            return;
        if (!part)
            OpenPart();
        // A part past either limit is closed; one entry too large for any
        // part still gets a part of its own.
        else if (partUrls == limits.Urls
                 || part->Size() + entry.size() + qsizetype(sizeof UrlsetEnd - 1) > limits.Bytes) {
            ClosePart();
            if (failure)
                return;
            OpenPart();
        }
        part->Append(entry);
        ++partUrls;
        partNewest = std::max(partNewest, modified);
    }

    // Closes the last part and puts sitemap.xml in place: the one part
    // itself, or an index of them all.
    SitemapOutcome Finish()
    {
        SitemapOutcome outcome;
        const QString indexName = SitemapFileName(request.Directory, SitemapFormat::Xml);
        const std::vector<qsizetype> oldParts = ListedParts(indexName);
        if (!failure && !part)
            OpenPart();
        if (!failure)
            ClosePart();
        if (failure) {
            outcome.Failure = failure;
            return outcome;
        }
        if (request.DryRun)
            return ForecastFinish(oldParts);
        if (newest.size() == 1) {
            // One part is the whole sitemap: it takes sitemap.xml's name in one
            // step, which also drops the old index.
            const QString partName = PartFileName(request.Directory, 1);
            if (::rename(QFile::encodeName(partName).constData(), QFile::encodeName(indexName).constData()) != 0) {
                outcome.Failure = Failure::CannotCreate(indexName, errno);
                return outcome;
            }
        } else {
            BufferedFile index(indexName);
            AppendIndex(index);
            if ((outcome.Failure = index.Commit()))
                return outcome;
            outcome.Parts = qsizetype(newest.size());
        }
        outcome.Written = true;
        for (const qsizetype old : oldParts) {
            if (old <= outcome.Parts)
                continue;
            const QString name = PartFileName(request.Directory, old);
            if (::unlink(QFile::encodeName(name).constData()) != 0 && errno != ENOENT)
                outcome.Warnings << QCoreApplication::translate("Sitemap", "cannot remove the old part \"%1\": %2")
                                        .arg(Escaped(FullPath(name)), SystemText(errno));
        }
        return outcome;
    }

private:
    // The index of the parts, each by its address under the base.
    void AppendIndex(BufferedFile &index) const
    {
        index.Append(XmlDeclaration);
        index.Append(IndexStart);
        QByteArray entry;
        for (size_t i = 0; i < newest.size(); ++i) {
            entry.resize(0);
            entry.append("  <sitemap><loc>").append(encodedBase).append("sitemap-");
            entry.append(QByteArray::number(qsizetype(i + 1))).append(".xml</loc>");
            if (request.LastModified) {
                entry.append("<lastmod>");
                AppendTime(entry, newest[i]);
                entry.append("</lastmod>");
            }
            entry.append("</sitemap>\n");
            index.Append(entry);
        }
        index.Append(IndexEnd);
    }

    // What Finish would do, found without changing anything.
    SitemapOutcome ForecastFinish(const std::vector<qsizetype> &oldParts)
    {
        SitemapOutcome outcome;
        outcome.Written = true;
        const QString indexName = SitemapFileName(request.Directory, SitemapFormat::Xml);
        if (newest.size() == 1) {
            // The one part would take sitemap.xml's name.
            outcome.Forecasts.append({indexName, firstPartAsIndex});
        } else {
            for (size_t i = 0; i < forecasts.size(); ++i)
                outcome.Forecasts.append({PartFileName(request.Directory, qsizetype(i + 1)), forecasts[i]});
            BufferedFile index(indexName, true);
            AppendIndex(index);
            if ((outcome.Failure = index.Commit()))
                return outcome;
            outcome.Forecasts.append({indexName, index.Forecast()});
            outcome.Parts = qsizetype(newest.size());
        }
        for (const qsizetype old : oldParts) {
            const QString name = PartFileName(request.Directory, old);
            if (old > outcome.Parts && QFileInfo::exists(name))
                outcome.WouldRemove << name;
        }
        return outcome;
    }

    void OpenPart()
    {
        const qsizetype number = qsizetype(newest.size()) + 1;
        // In a dry run the first part is compared with sitemap.xml too: it
        // takes that name when it is the only one.
        part.emplace(PartFileName(request.Directory, number), request.DryRun,
                     request.DryRun && number == 1 ? SitemapFileName(request.Directory, SitemapFormat::Xml)
                                                   : QString());
        part->Append(XmlDeclaration);
        part->Append(UrlsetStart);
        partUrls = 0;
        partNewest = 0;
    }

    void ClosePart()
    {
        part->Append(UrlsetEnd);
        failure = part->Commit();
        if (request.DryRun) {
            forecasts.push_back(part->Forecast());
            if (forecasts.size() == 1)
                firstPartAsIndex = part->AlsoForecast();
        }
        part.reset();
        newest.push_back(partNewest);
    }

    const SitemapRequest &request;
    QByteArrayView encodedBase;
    SitemapLimits limits;
    std::optional<BufferedFile> part;
    qsizetype partUrls = 0;
    qint64 partNewest = 0;
    std::vector<qint64> newest; // of each part written
    std::vector<WouldWrite> forecasts; // a dry run's, of each part
    WouldWrite firstPartAsIndex = WouldWrite::New;
    MaybeFailure failure;
};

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

QString CheckSiteRoot(const SettingValue &siteRoot)
{
    const auto invalid = [&](const QString &problem) {
        return QCoreApplication::translate("Sitemap", "Invalid SiteRoot %1 (%2): %3")
            .arg(Quoted(siteRoot.value), siteRoot.source, problem);
    };
    const QString encoding = QCoreApplication::translate("Sitemap", "it is not valid in the file system's encoding");
    if (siteRoot.value.isEmpty())
        return invalid(QCoreApplication::translate("Sitemap", "it must name a folder"));
    const QByteArray path = QFile::encodeName(siteRoot.value);
    if (path.contains('\0') || QFile::decodeName(path) != siteRoot.value)
        return invalid(encoding);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        const int error = errno;
        // Bytes that did not decode arrive as replacement characters: the
        // folder is not missing, its name was lost on the way.
        if (siteRoot.value.contains(QChar(QChar::ReplacementCharacter)))
            return invalid(encoding);
        return invalid(QCoreApplication::translate("Sitemap", "it must name an existing folder: ") + SystemText(error));
    }
    if (!S_ISDIR(info.st_mode))
        return invalid(QCoreApplication::translate("Sitemap", "it must name an existing folder: ")
                       + SystemText(ENOTDIR));
    return {};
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

QByteArray EncodeBaseUrl(const QString &baseUrl)
{
    const qsizetype schemeEnd = baseUrl.indexOf(u"://"_s);
    if (schemeEnd < 0) {
        QByteArray out;
        AppendPath(out, baseUrl.toUtf8(), true);
        return out;
    }
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype pathStart = baseUrl.indexOf(u'/', authorityStart);
    if (pathStart < 0)
        pathStart = baseUrl.size();
    const QString authority = baseUrl.sliced(authorityStart, pathStart - authorityStart);

    QByteArray out = baseUrl.first(authorityStart).toUtf8();
    bool ascii = true;
    for (const QChar c : authority)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        out += authority.toLatin1();
    } else {
        const QUrl url(baseUrl);
        QByteArray host = QUrl::toAce(url.host());
        if (host.isEmpty())
            host = url.host(QUrl::FullyEncoded).toUtf8();
        out += host;
        if (url.port() != -1)
            out += ':' + QByteArray::number(url.port());
    }
    AppendPath(out, baseUrl.sliced(pathStart).toUtf8(), true);
    return out;
}

QByteArray SitemapLocation(QByteArrayView baseUrl, QByteArrayView pagePath)
{
    QByteArray location = EncodeBaseUrl(QString::fromUtf8(baseUrl));
    AppendPath(location, pagePath);
    return location;
}

SitemapOutcome WriteSitemap(const SitemapRequest &request, const FolderReport &report)
{
    const QByteArray base = EncodeBaseUrl(request.BaseUrl);
    const bool xml = request.Format == SitemapFormat::Xml;
    const bool times = xml && request.LastModified;
    std::optional<BufferedFile> text;
    std::optional<XmlSitemap> sitemap;
    if (xml)
        sitemap.emplace(request, base);
    else
        text.emplace(SitemapFileName(request.Directory, SitemapFormat::Text), request.DryRun);

    bool anyRead = false;
    qsizetype pages = 0;
    QByteArray entry;
    ScanPageFolders(request.SiteRoot, times, [&](const PageFolder &folder, const FolderScan &scan) {
        if (report)
            report(folder, scan);
        anyRead = anyRead || scan.Error == 0;
        pages += scan.Names.size();
        for (qsizetype i = 0; i < scan.Names.size(); ++i) {
            entry.resize(0);
            if (xml) {
                entry.append("  <url><loc>");
                AppendLocation(entry, base, folder.Prefix, scan.Names.Name(i));
                entry.append("</loc>");
                if (times) {
                    entry.append("<lastmod>");
                    AppendTime(entry, scan.Names.Modified(i));
                    entry.append("</lastmod>");
                }
                entry.append("</url>\n");
                sitemap->Add(entry, scan.Names.Modified(i));
            } else {
                entry.append("<url>\r\n   <loc>");
                AppendLocation(entry, base, folder.Prefix, scan.Names.Name(i));
                entry.append("</loc>\r\n</url>\r\n");
                text->Append(entry);
            }
        }
    });

    SitemapOutcome outcome;
    if (!anyRead && request.KeepOldWhenNoFolderRead) {
        outcome.NoFolderRead = true;
        return outcome; // the unfinished file goes without a trace
    }
    if (xml) {
        outcome = sitemap->Finish();
    } else {
        outcome.Failure = text->Commit();
        outcome.Written = !outcome.Failure;
        if (request.DryRun && outcome.Written)
            outcome.Forecasts.append({SitemapFileName(request.Directory, SitemapFormat::Text), text->Forecast()});
    }
    outcome.NoFolderRead = !anyRead;
    outcome.Pages = pages;
    return outcome;
}

QString SitemapFileName(const QString &directory, SitemapFormat format)
{
    const QString name = format == SitemapFormat::Xml ? u"sitemap.xml"_s : u"sitemap.txt"_s;
    return directory.isEmpty() ? name : directory + u'/' + name;
}
