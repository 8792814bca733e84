#include "jobs/datajob.h"

#include "data/datafolder.h"

JobResult RunDataExportJob(const QString &folder, const std::function<void(const QString &name)> &written,
                           char separator)
{
    return {ExportSiteData(folder, SiteData::BuiltIn(), written, separator)};
}

QStringList DataExportFiles()
{
    return DataFileNames();
}
