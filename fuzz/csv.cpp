// A data folder's CSV files as every command reads them (LoadSiteData): the
// input's first byte picks the file (places.csv or a batch's file, in the
// export's order), the rest is that file's bytes, beside the other files as
// the export writes them, read as a run of the batch it is for reads it.
// It goes through the encoding check and the separator's detection, the
// header and every row's checks.
#include "data/datacolumns_p.h"
#include "data/datafolder.h"
#include "fuzzscratch.h"
#include "generators/batches.h"

#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A file, what the export wrote into it, and the run that reads it: the
// batch whose pages it makes, which also reads the template and, for a
// batch of places, the place table.
struct DataFile {
    QString Path;
    QByteArray Exported;
    DataFileChoice Reads;
};
QList<DataFile> files;
QString folder;

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzScratch::StartQt(argc, argv);
    folder = FuzzScratch::Folder() + QStringLiteral("/data");
    if (ExportSiteData(folder, SiteData::BuiltIn(), {})) {
        fputs("cannot export the built-in data\n", stderr);
        std::abort();
    }
    const auto add = [](const QString &name, const Batch &batch) {
        const QString path = QDir(folder).filePath(name);
        files.append({path, ReadAll(path), DataFileChoice::OfBatch(batch)});
    };
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces()) {
            add(DataColumns::PlacesFile, batch);
            break;
        }
    }
    for (const Batch &batch : Batches)
        add(DataColumns::BatchFileName(batch), batch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const DataFile &file = files[data[0] % files.size()];
    FuzzScratch::Write(file.Path, QByteArrayView(data + 1, static_cast<qsizetype>(size - 1)));
    SiteData site;
    const SiteDataResult result = LoadSiteData(folder, site, file.Reads);
    (void)result.Warnings();
    FuzzScratch::Write(file.Path, file.Exported);
    return 0;
}
