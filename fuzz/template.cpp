// A data folder's page.php, read as a run reads it (its encoding, its lines,
// each placeholder's place in the PHP and HTML), then, when it is taken, one
// page written from it as the page command writes one.
#include "fuzzfiles.h"

#include "data/datafolder.h"
#include "jobs/pagejobs.h"
#include "pages/pagewriter.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct Folders {
    std::string Data; // holds page.php alone
    std::string Pages;
};

const Folders &Scratch()
{
    static const Folders folders = [] {
        const std::string &root = fuzz::ScratchFolder("template");
        Folders made{root + "/data", root + "/pages"};
        fuzz::MakeFolder(made.Data);
        fuzz::MakeFolder(made.Pages);
        return made;
    }();
    return folders;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Folders &folders = Scratch();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::Put(folders.Data, {"page.php", text, {}});

    SiteData site;
    const SiteDataResult loaded =
        LoadSiteData(QString::fromStdString(folders.Data), site, {DataFileChoice::Files::TemplateOnly});
    (void)loaded.Warnings();
    if (loaded.Failure) {
        (void)loaded.Failure->CommandLine.size();
        return 0;
    }

    // What the template keeps is what the data export writes back: read
    // again, it is taken and makes the same page.
    PageTemplate::Problem problem;
    const PageTemplate again = PageTemplate::Parse(site.Template.FileText(), problem);
    if (!problem.Text.isEmpty())
        fuzz::Fail("the template's own file text is refused:", problem.Text.toUtf8().constData());
    const QByteArray credit = "https://www.example.com";
    const QByteArray title = "Chácaras em Ibiúna";
    const QByteArray key = "ibiuna";
    if (site.Template.Lines(credit, title, key) != again.Lines(credit, title, key))
        fuzz::Fail("the template's own file text makes another page");

    // The page command refuses a credit URL the template cannot take first.
    if (site.Template.CheckValue(PageTemplate::CreditUrl, credit)) {
        fuzz::Clear(folders.Pages);
        return 0;
    }
    PageOutput output;
    output.Directory = QString::fromStdString(folders.Pages);
    output.CreditSiteUrl = credit;
    output.Template = site.Template;
    const PagesResult written = WritePage(output, title.toStdString(), key.toStdString(), "chacaras-em-ibiuna");
    // A title the template cannot take is refused before anything is
    // written; one it takes is written whole, as the writer would make it.
    if (!written.Failure) {
        const QByteArrayList lines = PageLines(credit, title.toStdString(), key.toStdString(), site.Template);
        const QByteArray page = Utf8WithBom(lines);
        const QByteArray joined = lines.join();
        const bool blank = std::all_of(joined.begin(), joined.end(), [](char c) { return uchar(c) <= 32; });
        QByteArray onDisk;
        QFile file(QString::fromStdString(folders.Pages + "/chacaras-em-ibiuna.php"));
        if (file.open(QIODevice::ReadOnly))
            onDisk = file.readAll();
        if (onDisk != page && !blank)
            fuzz::Fail("the page written is not the page made");
    }
    fuzz::Clear(folders.Pages);
    return 0;
}
