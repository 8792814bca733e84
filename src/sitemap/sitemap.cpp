#include "sitemap/sitemap.h"

#include "core/regularfile.h"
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

// The characters of an address as AppendPath wrote it, counted as the
// address itself: each "&amp;" or "&apos;" is one character, and so is each
// UTF-8 sequence.
qsizetype AddressLength(QByteArrayView written)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const auto byte = static_cast<unsigned char>(written[i]);
        if ((byte & 0xC0) != 0x80)
            ++length;
        if (byte != '&')
            continue;
        const QByteArrayView rest = written.sliced(i + 1);
        if (rest.startsWith("amp;"))
            i += 4;
        else if (rest.startsWith("apos;"))
            i += 5;
    }
    return length;
}

// Warnings of addresses over the limit name this many pages; the rest are counted.
constexpr qsizetype NamedLongAddresses = 100;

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
// a sitemap of any size costs one small buffer. It may take one of two names,
// chosen at Commit. In a dry run the bytes are compared with the files of
// both names instead, and nothing is written.
class BufferedFile
{
public:
    static constexpr qsizetype FlushAt = 64 * 1024;

    explicit BufferedFile(const QString &fileName, bool dryRun = false, const QString &otherName = QString())
    {
        if (dryRun) {
            compared.emplace(fileName);
            if (!otherName.isEmpty())
                alsoCompared.emplace(otherName);
        } else {
            file.emplace(fileName, otherName);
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

    // Under the other name when asOther.
    [[nodiscard]] MaybeFailure Commit(bool asOther = false,
                                      FileReplacement::Holder holder = FileReplacement::Holder::Replace)
    {
        Flush();
        if (compared) {
            forecast = compared->Result();
            if (alsoCompared)
                alsoForecast = alsoCompared->Result();
            return forecast.Failure;
        }
        return asOther ? file->CommitAsOther(holder) : file->Commit(holder);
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

// The number of a part's file name as this program writes it
// ("sitemap-12.xml"), else 0: "sitemap-01.xml" is not a part.
qsizetype PartNumber(QByteArrayView name)
{
    if (!name.startsWith("sitemap-") || !name.endsWith(".xml"))
        return 0;
    const QByteArrayView digits = name.sliced(8, name.size() - 12);
    if (digits.isEmpty() || digits.size() > 15 || digits[0] == '0')
        return 0;
    qsizetype number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The parts an earlier run's sitemap.xml lists, by number: only addresses
// whose last segment is this program's part name, so that nothing else is
// ever removed. A file that cannot be read lists nothing; something else in
// its place (a FIFO, a device, a folder) is refused, as the sitemap could not
// take its name anyway.
std::vector<qsizetype> ListedParts(const QString &indexName, MaybeFailure &failure)
{
    std::vector<qsizetype> parts;
    RegularFile old(indexName);
    if (!old.IsOpen()) {
        if (old.NotRegular())
            failure = Failure::Plain(QCoreApplication::translate("Sitemap", "cannot read the old sitemap \"%1\": %2")
                                         .arg(FullPath(indexName), old.Reason()));
        return parts;
    }
    QFile file;
    if (!file.open(old.Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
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
        if (const qsizetype part = PartNumber(location.mid(location.lastIndexOf(u'/') + 1).toUtf8()))
            parts.push_back(part);
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The lowest part number whose file name is held in directory by something
// no earlier index listed (a file of the operator's own, say), else 0. A part
// is never written over such a file.
qsizetype FirstForeignPart(const QString &directory, const std::vector<qsizetype> &listed)
{
    const QByteArray path = directory.isEmpty() ? QByteArray(".") : QFile::encodeName(directory);
    DIR *folder = ::opendir(path.constData());
    if (!folder)
        return 0; // the writes will say why
    qsizetype first = 0;
    while (const dirent *entry = ::readdir(folder)) {
        const qsizetype part = PartNumber(entry->d_name);
        if (part > 0 && (first == 0 || part < first) && !std::binary_search(listed.begin(), listed.end(), part))
            first = part;
    }
    ::closedir(folder);
    return first;
}

// sitemap.xml and its parts, written as the pages come.
//
// A part's file name is used only when it is free or an earlier index listed
// it. The first part is written before it is known whether it is the whole
// sitemap (sitemap.xml) or the first of several (sitemap-1.xml), and takes its
// name once that is known. While something not ours holds a part's name,
// the parts are kept unnamed until the end, so a sitemap that turns out to
// need that name is refused with every file as it was.
class XmlSitemap
{
public:
    XmlSitemap(const SitemapRequest &request, QByteArrayView encodedBase)
        : request(request)
        , encodedBase(encodedBase)
        , limits(request.Limits)
        , indexName(SitemapFileName(request.Directory, SitemapFormat::Xml))
    {
        limits.Urls = std::max<qsizetype>(limits.Urls, 1);
        // Read before any part is written: a sitemap.xml that cannot be
        // replaced stops the run at once.
        oldParts = ListedParts(indexName, failure);
        firstForeign = FirstForeignPart(request.Directory, oldParts);
    }

    ~XmlSitemap()
    {
        if (failure)
            RemoveCreatedParts();
    }

    // Set when the run cannot go on.
    MaybeFailure Failed() const { return failure; }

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
            if (!failure)
                OpenPart();
        }
        if (failure)
            return;
        part->Append(entry);
        ++partUrls;
        partNewest = std::max(partNewest, modified);
    }

    // Closes the last part and puts sitemap.xml in place: the one part
    // itself, or an index of them all.
    SitemapOutcome Finish()
    {
        SitemapOutcome outcome;
        if (!failure && !part)
            OpenPart();
        if (!failure)
            ClosePart();
        if (!failure && request.DryRun)
            return ForecastFinish();
        if (!failure && newest.size() == 1) {
            // One part is the whole sitemap: it takes sitemap.xml's name in
            // one step, which also drops the old index.
            failure = held.front()->Commit(true);
            held.clear();
        } else if (!failure) {
            NameHeldParts();
            if (!failure) {
                BufferedFile index(indexName);
                AppendIndex(index);
                failure = index.Commit();
            }
        }
        if (failure) {
            outcome.Failure = failure;
            return outcome;
        }
        outcome.Written = true;
        outcome.Parts = newest.size() == 1 ? 0 : qsizetype(newest.size());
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
    bool Listed(qsizetype number) const { return std::binary_search(oldParts.begin(), oldParts.end(), number); }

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
    SitemapOutcome ForecastFinish()
    {
        SitemapOutcome outcome;
        outcome.Written = true;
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
        // A second part makes the first one sitemap-1.xml.
        const qsizetype taken = number == 2 && firstForeign == 1 ? 1
            : number >= 2 && number == firstForeign              ? number
                                                                 : 0;
        if (taken != 0) {
            failure = Failure::Plain(
                QCoreApplication::translate("Sitemap",
                                            "The sitemap needs \"%1\" for a part, and no earlier sitemap.xml"
                                            " listed that file: it is left alone and nothing was written (move it"
                                            " away to let the sitemap take its name)")
                    .arg(FullPath(PartFileName(request.Directory, taken))));
            return;
        }
        // The first part is compared with sitemap.xml too: it takes that
        // name when it is the only one.
        part = std::make_unique<BufferedFile>(PartFileName(request.Directory, number), request.DryRun,
                                              number == 1 ? indexName : QString());
        part->Append(XmlDeclaration);
        part->Append(UrlsetStart);
        partUrls = 0;
        partNewest = 0;
    }

    void ClosePart()
    {
        part->Append(UrlsetEnd);
        newest.push_back(partNewest);
        if (request.DryRun) {
            failure = part->Commit();
            forecasts.push_back(part->Forecast());
            if (forecasts.size() == 1)
                firstPartAsIndex = part->AlsoForecast();
            part.reset();
            return;
        }
        held.push_back(std::move(part));
        // Once there are two, every part's name is known; with nothing in
        // the way of a later part, each takes it as soon as it is complete.
        if (newest.size() >= 2 && firstForeign == 0)
            NameHeldParts();
    }

    // Gives the parts kept unnamed their names, in order.
    void NameHeldParts()
    {
        for (std::unique_ptr<BufferedFile> &file : held) {
            const qsizetype number = named + 1;
            const QString name = PartFileName(request.Directory, number);
            // A name no index listed must be free, and is ours once taken.
            const bool listed = Listed(number);
            failure = file->Commit(false, listed ? FileReplacement::Holder::Replace : FileReplacement::Holder::Keep);
            file.reset();
            if (failure)
                break;
            ++named;
            if (!listed)
                created << name;
        }
        held.clear();
    }

    // After a failure: the parts this run added, which no index lists.
    void RemoveCreatedParts()
    {
        for (const QString &name : std::as_const(created))
            ::unlink(QFile::encodeName(name).constData());
        created.clear();
    }

    const SitemapRequest &request;
    QByteArrayView encodedBase;
    SitemapLimits limits;
    const QString indexName;
    std::vector<qsizetype> oldParts; // listed by the old index, in order
    qsizetype firstForeign = 0; // see FirstForeignPart
    std::unique_ptr<BufferedFile> part; // the part being written
    std::vector<std::unique_ptr<BufferedFile>> held; // complete, still unnamed
    qsizetype named = 0; // parts that took their names
    QStringList created; // parts whose names were free before this run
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

MaybeFailure CheckSiteRoot(const SettingValue &siteRoot)
{
    const auto invalid = [&](const QString &problem) {
        return Failure::Usage(QCoreApplication::translate("Sitemap", "Invalid SiteRoot %1 (%2): %3")
                                  .arg(Quoted(siteRoot.value), siteRoot.source, problem));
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
    return std::nullopt;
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
    if (xml) {
        sitemap.emplace(request, base);
        if (MaybeFailure failure = sitemap->Failed()) {
            SitemapOutcome refused;
            refused.Failure = failure;
            return refused;
        }
    } else
        text.emplace(SitemapFileName(request.Directory, SitemapFormat::Text), request.DryRun);

    bool anyRead = false;
    qsizetype pages = 0;
    const qsizetype baseLength = AddressLength(base);
    QStringList longAddresses;
    qsizetype unnamedLongAddresses = 0;
    QByteArray entry;
    ScanPageFolders(request.SiteRoot, times, [&](const PageFolder &folder, const FolderScan &scan) {
        if (report)
            report(folder, scan);
        anyRead = anyRead || scan.Error == 0;
        for (qsizetype i = 0; i < scan.Names.size(); ++i) {
            entry.resize(0);
            entry.append(xml ? "  <url><loc>" : "<url>\r\n   <loc>");
            const qsizetype pathStart = entry.size() + base.size();
            AppendLocation(entry, base, folder.Prefix, scan.Names.Name(i));
            const qsizetype length = baseLength + AddressLength(QByteArrayView(entry).sliced(pathStart));
            if (length > request.Limits.AddressCharacters) {
                if (longAddresses.size() < NamedLongAddresses) {
                    const QString page = QFile::decodeName(scan.Path(i));
                    longAddresses << (xml ? QCoreApplication::translate("Sitemap",
                                                                        "the address of \"%1\" has %2 characters, more"
                                                                        " than the %3 a sitemap takes; it is left out"
                                                                        " of sitemap.xml")
                                          : QCoreApplication::translate("Sitemap",
                                                                        "the address of \"%1\" has %2 characters, more"
                                                                        " than the %3 a sitemap takes; sitemap.txt"
                                                                        " lists it all the same"))
                                         .arg(page)
                                         .arg(length)
                                         .arg(request.Limits.AddressCharacters);
                } else {
                    ++unnamedLongAddresses;
                }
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
        longAddresses << QCoreApplication::translate("Sitemap", "%1 more pages have addresses over %2 characters")
                             .arg(unnamedLongAddresses)
                             .arg(request.Limits.AddressCharacters);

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
    outcome.Warnings = longAddresses + outcome.Warnings;
    return outcome;
}

QString SitemapFileName(const QString &directory, SitemapFormat format)
{
    const QString name = format == SitemapFormat::Xml ? u"sitemap.xml"_s : u"sitemap.txt"_s;
    return directory.isEmpty() ? name : directory + u'/' + name;
}
