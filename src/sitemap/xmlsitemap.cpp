// sitemap.xml: one urlset, or parts and their index; the parts an older
// index listed and no longer needed are removed.
#include "sitemap/xmlsitemap.h"

#include "core/regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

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

QString PartFileName(const QString &directory, qsizetype part)
{
    const QString name = u"sitemap-%1.xml"_s.arg(part);
    return directory.isEmpty() ? name : directory + u'/' + name;
}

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
    // Read before any part is written: a sitemap.xml that cannot be
    // replaced stops the run at once.
    oldParts = ListedParts(indexName, failure);
    firstForeign = FirstForeignPart(request.Directory, oldParts);
}

XmlSitemap::~XmlSitemap()
{
    if (failure)
        RemoveCreatedParts();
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
    for (const qsizetype old : oldParts) {
        const QString name = PartFileName(request.Directory, old);
        if (old > outcome.Parts && QFileInfo::exists(name))
            outcome.WouldRemove << name;
    }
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

void XmlSitemap::RemoveCreatedParts()
{
    for (const QString &name : std::as_const(created))
        ::unlink(QFile::encodeName(name).constData());
    created.clear();
}
