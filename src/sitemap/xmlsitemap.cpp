// sitemap.xml: one urlset, or parts and their index; the parts an older
// index listed and no longer needed are removed.
#include "sitemap/xmlsitemap.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/sha.h"
#include "core/systemtext.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <dirent.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char UrlsetStart[] = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const char UrlsetEnd[] = "</urlset>\n";
const char IndexStart[] = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const char IndexEnd[] = "</sitemapindex>\n";

// "2026-12-14T06:10:00+00:00" at the start of text.
bool StartsWithTime(QByteArrayView text)
{
    constexpr QByteArrayView Form = "0000-00-00T00:00:00+00:00";
    if (text.size() < Form.size())
        return false;
    for (qsizetype i = 0; i < Form.size(); ++i) {
        if (Form[i] == '0' ? text[i] < '0' || text[i] > '9' : text[i] != Form[i])
            return false;
    }
    return true;
}

// Passes over a <lastmod> element as this program writes it, if rest begins
// with one; false when it begins with anything else that looks like one.
bool SkipLastModified(QByteArrayView &rest)
{
    constexpr QByteArrayView Start = "<lastmod>";
    constexpr QByteArrayView End = "</lastmod>";
    constexpr qsizetype TimeSize = 25;
    if (!rest.startsWith(Start))
        return true;
    rest = rest.sliced(Start.size());
    if (!StartsWithTime(rest) || !rest.sliced(TimeSize).startsWith(End))
        return false;
    rest = rest.sliced(TimeSize + End.size());
    return true;
}

// The number of parts text lists when it is, byte for byte, an index this
// program writes under base (parts 1 to N in order), else 0.
qsizetype IndexedParts(QByteArrayView text, QByteArrayView base)
{
    const QByteArray start = QByteArray(XmlDeclaration) + IndexStart;
    if (!text.startsWith(start) || !text.endsWith(IndexEnd))
        return 0;
    QByteArrayView body = text.sliced(start.size()).chopped(qsizetype(sizeof IndexEnd - 1));
    qsizetype parts = 0;
    while (!body.isEmpty()) {
        const qsizetype lineEnd = body.indexOf('\n');
        if (lineEnd < 0)
            return 0;
        QByteArrayView line = body.first(lineEnd);
        body = body.sliced(lineEnd + 1);
        const QByteArray entry =
            "  <sitemap><loc>" + base.toByteArray() + "sitemap-" + QByteArray::number(++parts) + ".xml</loc>";
        if (!line.startsWith(entry))
            return 0;
        line = line.sliced(entry.size());
        if (!SkipLastModified(line) || line != "</sitemap>")
            return 0;
    }
    return parts;
}

// Whether line is a urlset's entry as this program writes it under base.
bool IsUrlLine(QByteArrayView line, QByteArrayView base)
{
    constexpr QByteArrayView Start = "  <url><loc>";
    constexpr QByteArrayView LocationEnd = "</loc>";
    if (!line.startsWith(Start) || !line.sliced(Start.size()).startsWith(base))
        return false;
    line = line.sliced(Start.size() + base.size());
    const qsizetype end = line.indexOf(LocationEnd);
    // The page's path, percent-encoded and escaped: printable ASCII only.
    if (end <= 0 || !std::all_of(line.begin(), line.begin() + end, [](char c) {
            return c > ' ' && c < 0x7F && c != '<' && c != '>' && c != '"';
        }))
        return false;
    line = line.sliced(end + LocationEnd.size());
    return SkipLastModified(line) && line == "</url>\n";
}

// The digest of the part at path when it holds only what this program
// writes under base; else empty.
QByteArray DigestOfEarlierPart(const QString &path, QByteArrayView base)
{
    RegularFile part(path, Links::Refuse);
    QFile file;
    if (!part.IsOpen() || !file.open(part.Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    ShaHash hash(ShaHash::Sha1);
    // A line far longer than any address is not an entry of ours.
    constexpr qint64 LineLimit = 64 * 1024;
    const auto next = [&] {
        const QByteArray line = file.readLine(LineLimit);
        hash.Add(line);
        return line;
    };
    if (next() != XmlDeclaration || next() != UrlsetStart)
        return {};
    qsizetype urls = 0;
    for (QByteArray line = next();; line = next()) {
        if (line == UrlsetEnd)
            break;
        if (!IsUrlLine(line, base))
            return {};
        ++urls;
    }
    if (urls == 0 || !file.atEnd())
        return {};
    return hash.Result().toByteArray();
}

} // namespace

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

XmlSitemap::XmlSitemap(const SitemapRequest &request, QByteArrayView encodedBase)
    : request(request)
    , encodedBase(encodedBase)
    , limits(request.Limits)
    , indexName(SitemapFileName(request.Directory, SitemapFormat::Xml))
{
    limits.Urls = std::max<qsizetype>(limits.Urls, 1);
    // Read before any part is written, and locked for the whole run: two
    // sitemaps into one folder take turns.
    record = std::make_unique<SitemapRecord>(
        request.Directory, request.DryRun ? SitemapRecord::Access::Read : SitemapRecord::Access::Update);
    warnings = record->Warnings();
    if ((failure = record->Failed()))
        return;
    // A sitemap.xml that cannot be replaced stops the run at once.
    RegularFile old(indexName);
    if (!old.IsOpen() && old.NotRegular()) {
        failure = Failure::Plain(QCoreApplication::translate("Sitemap", "cannot read the old sitemap \"%1\": %2")
                                     .arg(FullPath(indexName), old.Reason()));
        return;
    }
    if (record->Fresh())
        AdoptEarlierParts(old);
    ScanParts();
}

XmlSitemap::~XmlSitemap()
{
    if (failure && recordChanged) {
        // The parts this run added go, and with them their names in the record.
        RemoveCreatedParts();
        (void)record->Save();
    }
}

void XmlSitemap::Add(QByteArrayView entry, qint64 modified)
{
    if (failure)
        return;
    if (!part)
        OpenPart();
    // A part past either limit is closed; one entry too large for any
    // part still gets a part of its own.
    else if (partUrls == limits.Urls || part->Size() + entry.size() + qsizetype(sizeof UrlsetEnd - 1) > limits.Bytes) {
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

SitemapOutcome XmlSitemap::Finish()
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
        outcome.Warnings = warnings;
        return outcome;
    }
    outcome.Written = true;
    outcome.Parts = newest.size() == 1 ? 0 : qsizetype(newest.size());
    created.clear(); // listed by sitemap.xml now
    // The record keeps the parts just written, and the older ones beyond
    // them until they are removed; a part changed since it was written is
    // the operator's and is forgotten.
    for (qsizetype number = 1; number <= outcome.Parts; ++number)
        record->Set(number, partDigests[size_t(number - 1)]);
    for (const qsizetype old : record->Parts()) {
        if (old <= outcome.Parts)
            continue;
        const QString name = PartFileName(request.Directory, old);
        if (const int error = record->RemoveOwned(old, name); error == 0 || error == EEXIST)
            record->Forget(old);
        else
            warnings << QCoreApplication::translate("Sitemap", "cannot remove the old part \"%1\": %2")
                            .arg(Escaped(FullPath(name)), SystemText(error));
    }
    outcome.Failure = record->Save();
    outcome.Warnings = warnings;
    return outcome;
}

void XmlSitemap::AppendIndex(BufferedFile &index) const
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

SitemapOutcome XmlSitemap::ForecastFinish()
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
    for (const qsizetype old : record->Parts()) {
        const QString name = PartFileName(request.Directory, old);
        if (old > outcome.Parts && record->Owns(old, name))
            outcome.WouldRemove << name;
    }
    outcome.Warnings = warnings;
    return outcome;
}

void XmlSitemap::OpenPart()
{
    const qsizetype number = qsizetype(newest.size()) + 1;
    // A second part makes the first one sitemap-1.xml.
    const qsizetype taken = number == 2 && firstForeign == 1 ? 1 : number >= 2 && number == firstForeign ? number : 0;
    if (taken != 0) {
        failure = Failure::Plain(
            QCoreApplication::translate("Sitemap",
                                        "The sitemap needs \"%1\" for a part, and that file is not one this"
                                        " program wrote, or it was changed since: it is left alone and nothing"
                                        " was written (move it away to let the sitemap take its name)")
                .arg(Escaped(FullPath(PartFileName(request.Directory, taken)))));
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

void XmlSitemap::ClosePart()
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

void XmlSitemap::NameHeldParts()
{
    for (std::unique_ptr<BufferedFile> &file : held) {
        const qsizetype number = named + 1;
        const QString name = PartFileName(request.Directory, number);
        const QByteArray digest = file->Digest();
        // Looked at again just before: a part of ours changed since the run
        // began is the operator's now, and its name must then be free.
        const bool ours = Owned(number) && record->Owns(number, name);
        // Recorded before the part takes its name, so that a run killed
        // in between leaves no part of ours unknown.
        record->Add(number, digest);
        recordChanged = true;
        if ((failure = record->Save()))
            break;
        failure = file->Commit(false, ours ? FileReplacement::Holder::Replace : FileReplacement::Holder::Keep);
        file.reset();
        if (failure)
            break;
        ++named;
        partDigests.push_back(digest);
        if (!ours)
            created.append({number, name});
    }
    held.clear();
}

void XmlSitemap::RemoveCreatedParts()
{
    for (const auto &[number, name] : std::as_const(created)) {
        if (const int error = record->RemoveOwned(number, name); error == 0 || error == EEXIST)
            record->Forget(number);
    }
    created.clear();
}

void XmlSitemap::AdoptEarlierParts(RegularFile &oldIndex)
{
    // Earlier versions kept no record. Their parts are taken for ours only
    // when sitemap.xml is, byte for byte, an index this program writes
    // under this SiteBaseUrl, and the part holds nothing but the entries it
    // writes under it: a hand-made index, another site's parts or an edited
    // part stay the operator's.
    QByteArray index;
    if (!oldIndex.IsOpen() || !oldIndex.ReadAll(index, SitemapLimits().Bytes))
        return;
    const qsizetype parts = IndexedParts(index, encodedBase);
    for (qsizetype number = 1; number <= parts; ++number) {
        const QByteArray digest = DigestOfEarlierPart(PartFileName(request.Directory, number), encodedBase);
        if (!digest.isEmpty())
            record->Add(number, digest);
    }
}

void XmlSitemap::ScanParts()
{
    const QByteArray path = request.Directory.isEmpty() ? QByteArray(".") : QFile::encodeName(request.Directory);
    DIR *folder = ::opendir(path.constData());
    if (!folder)
        return; // the writes will say why
    while (const dirent *entry = ::readdir(folder)) {
        const qsizetype number = PartNumber(entry->d_name);
        if (number == 0)
            continue;
        if (record->Owns(number, PartFileName(request.Directory, number)))
            ownParts.push_back(number);
        else if (firstForeign == 0 || number < firstForeign)
            firstForeign = number;
    }
    ::closedir(folder);
    std::sort(ownParts.begin(), ownParts.end());
}
