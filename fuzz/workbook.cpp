// A workbook (.ods) as every command reads one (LoadSiteData with a workbook
// for the data folder): the workbook module's reader, then each sheet's
// cells, header and rows as a CSV file's. The built-in template lies beside
// it, as the export writes it.
#include "data/datafolder.h"
#include "fuzzscratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString workbook;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzScratch::StartQt(argc, argv);
    workbook = FuzzScratch::Folder() + QStringLiteral("/site.ods");
    // Writes the template beside the workbook, and loads the module once,
    // before the first input's time limit.
    if (ExportSiteData(workbook, SiteData::BuiltIn(), {})) {
        fputs("cannot export the built-in data as a workbook\n", stderr);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzScratch::Write(workbook, QByteArrayView(data, static_cast<qsizetype>(size)));
    SiteData site;
    const SiteDataResult result = LoadSiteData(workbook, site);
    (void)result.Warnings();
    return 0;
}
