// A folder's batch record and its journal, read as status reads them (and
// sorts each recorded page: as written, edited, missing, unreadable) and as a
// batch run reads them under the record's lock to plan its prune.
//
// The folder holds the pages three small batches wrote (made once, from a
// small data folder; the seeds are those batches' records as the program
// writes them). The input is the record, and after "==> NAME <==" lines any
// other file of the folder: the journal, a page edited by hand, a link.
#include "fuzzfiles.h"

#include "data/datafolder.h"
#include "generators/batches.h"
#include "jobs/batchrun.h"
#include "jobs/statusjob.h"
#include "record/pagerecord.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <cstddef>
#include <cstdint>

namespace {

// The data the seeds' pages were written from: one place, a few patterns
// and rows of the built-in tables, and the built-in page.php.
constexpr const char *DataFiles[][2] = {
    {"places.csv",
     "\xEF\xBB\xBF"
     "display_name,slug,suffix,sql_key,batches\n"
     "Ibi\xC3\xBAna,Ibiuna,-a3,Ibi\xC3\xBAna,town-road towns\n"},
    {"town-road.csv",
     "\xEF\xBB\xBF"
     "file_prefix,file_infix,title_prefix,title_suffix\n"
     "chacara-a-venda-,-a1,\"Ch\xC3\xA1"
     "cara a venda \",\n"
     "chacara-a-venda-,-a2,\"Ch\xC3\xA1"
     "cara \xC3\xA0 venda \",\n"
     "chacara-a-venda-,,\"Chacara a venda \",\n"},
    {"towns.csv",
     "\xEF\xBB\xBF"
     "file_prefix,file_infix,title_prefix,title_suffix\n"
     "chacara-a-venda-em-,-a1,\"Ch\xC3\xA1"
     "cara a venda em \",\n"
     "chacara-a-venda-em-,-a2,\"Ch\xC3\xA1"
     "cara \xC3\xA0 venda em \",\n"},
    {"keywords.csv",
     "\xEF\xBB\xBF"
     "title,sql_key,base_name\n"
     "Ch\xC3\xA1"
     "cara,Ch\xC3\xA1"
     "cara,chacara_a1\n"
     "Chacara,Ch\xC3\xA1"
     "cara,chacara\n"
     "Ch\xC3\xA1"
     "caras,Ch\xC3\xA1"
     "cara,chacaras_a1\n"},
};

struct Site {
    std::string Pages;
    QString PagesPath;
    QMap<QByteArray, QByteArray> Written; // the batches' pages by name
};

QByteArray ReadFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArrayList Names(const std::string &folder)
{
    QByteArrayList names;
    DIR *listing = ::opendir(folder.c_str());
    if (!listing)
        fuzz::Fail("cannot list", folder.c_str());
    while (const dirent *entry = ::readdir(listing))
        names << QByteArray(entry->d_name);
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

const Site &Scratch()
{
    static const Site site = [] {
        const std::string &root = fuzz::ScratchFolder("record");
        const std::string data = root + "/data";
        Site made{root + "/pages", {}, {}};
        made.PagesPath = QString::fromStdString(made.Pages);
        fuzz::MakeFolder(data);
        fuzz::MakeFolder(made.Pages);
        for (const auto &[name, text] : DataFiles)
            fuzz::Put(data, {name, text, {}});
        fuzz::Put(data, {"page.php", PageTemplate().FileText(), {}});
        SiteData siteData;
        if (LoadSiteData(QString::fromStdString(data), siteData).Failure)
            fuzz::Fail("the small data folder is refused");
        PageOutput output;
        output.Directory = made.PagesPath;
        output.CreditSiteUrl = "https://www.example.com";
        for (const Batch &batch : Batches) {
            if (GenerateBatch(output, siteData, batch))
                fuzz::Fail("a batch failed");
        }
        ::unlink((made.Pages + '/' + PageRecordFileName).c_str());
        for (const QByteArray &name : Names(made.Pages)) {
            if (name.endsWith(".php"))
                made.Written.insert(name, ReadFile(made.Pages + '/' + name.constData()));
        }
        return made;
    }();
    return site;
}

// What a run of the record's b-th batch made: for the first batch, the pages
// at even places in the record; for the others none, which plans every page
// (a list of made pages takes a block of 1 MiB, which costs the sanitizers
// more than the rest of the run).
MadePages MadeBy(const CompactRecord &record, qsizetype b)
{
    MadePages made;
    const RecordedBatch pages = record.Batch(b);
    for (qsizetype i = 0; b == 0 && i < pages.size(); i += 2)
        (void)made.Add(pages.Name(i), pages.Digest(i));
    return made;
}

void CheckPlan(const CompactRecord &record, const PrunePlan &plan)
{
    for (const QStringList *names : {&plan.Remove, &plan.Edited, &plan.Gone}) {
        for (const QString &name : *names) {
            // Only the batch's own pages, and only names that keep a prune
            // in the folder and to pages.
            if (!IsPageFileName(name) || record.Holders(name.toUtf8()) != 1)
                fuzz::Fail("a prune plan holds", name.toUtf8().constData());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Site &site = Scratch();
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<fuzz::InputFile> files = fuzz::SplitInput(input, PageRecordFileName);
    for (fuzz::InputFile file : files) {
        file.Bytes = fuzz::WithChecksum(file.Bytes);
        fuzz::Put(site.Pages, file);
    }
    const QByteArrayList before = Names(site.Pages);

    // Status: every recorded page in one of four kinds, and nothing changed.
    const StatusJobResult status = RunStatusJob(site.PagesPath);
    for (const RecordedBatchState &batch : status.State.Batches) {
        if (batch.Recorded != batch.AsWritten + batch.Edited.size() + batch.Missing.size() + batch.Unreadable.size())
            fuzz::Fail("status leaves a page unsorted in", batch.Batch.toUtf8().constData());
    }
    if (Names(site.Pages) != before)
        fuzz::Fail("status changed the folder");

    // A dry run's prune plan, from the record as it stands.
    const FolderHandle folder = FolderHandle::Open(site.PagesPath);
    const CompactRecord unlocked = CompactRecord::Load(folder);
    for (qsizetype b = 0; b < unlocked.Batches().size(); ++b)
        CheckPlan(unlocked, PlanPrune(folder, unlocked, unlocked.Batches()[b], MadeBy(unlocked, b)));
    if (Names(site.Pages) != before)
        fuzz::Fail("a dry run's prune plan changed the folder");

    // A run's, from the record under its lock with the journal replayed.
    {
        PageRecordLock lock(folder);
        if (!lock.Failure()) {
            const CompactRecord &record = lock.Record();
            (void)record.DamageReason();
            for (qsizetype b = 0; b < record.Batches().size(); ++b)
                CheckPlan(record, PlanPrune(folder, record, record.Batches()[b], MadeBy(record, b)));
        }
    }

    // Back to the batches' pages alone.
    for (const QByteArray &name : Names(site.Pages)) {
        if (name != "." && name != ".." && !site.Written.contains(name))
            ::unlink((site.Pages + '/' + name.constData()).c_str());
    }
    for (const fuzz::InputFile &file : files) {
        if (site.Written.contains(file.Name))
            fuzz::Put(site.Pages, {file.Name, site.Written.value(file.Name), {}});
    }
    return 0;
}
