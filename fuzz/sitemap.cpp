// An old sitemap.xml, its parts and the record of the parts this program
// wrote, read as a sitemap run reads them to decide which parts are its own
// to replace or remove; then a dry run and a real run of a small site's
// sitemap.xml over them, three pages split in parts of two.
//
// The input is the folder's files: sitemap.xml first, then each other file
// after a line "==> NAME <==" (sitemap-2.xml, .landing-pages-sitemap-record,
// the operator's own files). Whatever it holds, a run changes only the files
// its dry run said it would write or remove, and a refused run changes
// nothing but the record.
#include "fuzzfiles.h"

#include "sitemap/sitemaprecord.h"
#include "sitemap/xmlsitemap.h"

#include <QFile>
#include <QMap>

#include <cstddef>
#include <cstdint>

#include <sys/stat.h>

namespace {

// The site's pages as sitemap.xml lists them under https://www.example.com/,
// each last changed 2025-12-14 08:13:20 UTC (the seeds' sitemaps were written
// from a folder of these pages). The scan of the page folders is left out:
// it is no reader of the old files.
constexpr QByteArrayView Base = "https://www.example.com/";
constexpr qint64 PageTime = 1765700000;
constexpr QByteArrayView Entries[] = {
    "  <url><loc>https://www.example.com/chacaras/chacara-a-venda-em-Ibiuna.php</loc>"
    "<lastmod>2025-12-14T08:13:20+00:00</lastmod></url>\n",
    "  <url><loc>https://www.example.com/chacaras/chacara-em-itu.php</loc>"
    "<lastmod>2025-12-14T08:13:20+00:00</lastmod></url>\n",
    "  <url><loc>https://www.example.com/chacaras/s%C3%ADtio%20&amp;%20casa.php</loc>"
    "<lastmod>2025-12-14T08:13:20+00:00</lastmod></url>\n",
};

struct Site {
    std::string Out;
    SitemapRequest Request;
};

const Site &Scratch()
{
    static const Site site = [] {
        Site made{fuzz::ScratchFolder("sitemap") + "/out", {}};
        fuzz::MakeFolder(made.Out);
        made.Request.BaseUrl = QString::fromLatin1(Base);
        made.Request.Directory = QString::fromStdString(made.Out);
        made.Request.Format = SitemapFormat::Xml;
        made.Request.LastModified = true;
        made.Request.Limits.Urls = 2;
        return made;
    }();
    return site;
}

// A run of the sitemap as WriteSitemap makes it, once its pages are scanned.
SitemapOutcome Run(const SitemapRequest &request)
{
    XmlSitemap sitemap(request, Base);
    if (MaybeFailure failure = sitemap.Failed()) {
        SitemapOutcome refused;
        refused.Failure = failure;
        refused.Warnings = sitemap.Warnings();
        return refused;
    }
    for (const QByteArrayView entry : Entries)
        sitemap.Add(entry, PageTime);
    return sitemap.Finish();
}

// Each file of folder by name: its bytes, "->" and the target for a link.
QMap<QByteArray, QByteArray> Snapshot(const std::string &folder)
{
    QMap<QByteArray, QByteArray> files;
    DIR *listing = ::opendir(folder.c_str());
    if (!listing)
        fuzz::Fail("cannot list", folder.c_str());
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + '/' + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            char target[256];
            const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
            files.insert(name, "->" + QByteArray(target, length < 0 ? 0 : qsizetype(length)));
            continue;
        }
        QFile file(QString::fromStdString(path));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    ::closedir(listing);
    return files;
}

QByteArray NameIn(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1).toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Site &site = Scratch();
    fuzz::Clear(site.Out);
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (fuzz::InputFile file : fuzz::SplitInput(input, "sitemap.xml")) {
        file.Bytes = fuzz::WithChecksum(file.Bytes);
        fuzz::Put(site.Out, file);
    }
    const QMap<QByteArray, QByteArray> before = Snapshot(site.Out);

    SitemapRequest dry = site.Request;
    dry.DryRun = true;
    const SitemapOutcome forecast = Run(dry);
    if (Snapshot(site.Out) != before)
        fuzz::Fail("a dry run changed the folder");

    const SitemapOutcome outcome = Run(site.Request);
    if (bool(forecast.Failure) != bool(outcome.Failure))
        fuzz::Fail("the dry run and the run disagree on failing:",
                   (forecast.Failure ? forecast.Failure : outcome.Failure)->CommandLine.toUtf8().constData());
    // What may change: the record, sitemap.xml, and what the dry run said.
    QList<QByteArray> told{SitemapRecordFileName, "sitemap.xml"};
    if (!outcome.Failure) {
        for (const auto &[path, word] : forecast.Forecasts)
            told << NameIn(path);
        for (const QString &path : forecast.WouldRemove)
            told << NameIn(path);
    }
    const QMap<QByteArray, QByteArray> after = Snapshot(site.Out);
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        if (told.contains(file.key()) && !(outcome.Failure && file.key() == "sitemap.xml"))
            continue;
        if (!after.contains(file.key()) || after.value(file.key()) != file.value())
            fuzz::Fail("a run changed a file it did not tell of:", file.key().constData());
    }
    if (outcome.Failure) {
        for (auto file = after.cbegin(); file != after.cend(); ++file) {
            if (!before.contains(file.key()) && file.key() != SitemapRecordFileName)
                fuzz::Fail("a refused run left a file:", file.key().constData());
        }
    }
    return 0;
}
