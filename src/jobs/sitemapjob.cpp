#include "jobs/sitemapjob.h"

#include "core/escaping.h"
#include "core/fullpath.h"

#include <QCoreApplication>
#include <QFileInfo>

SitemapJobResult RunSitemapJob(const JobSettings &settings, const SitemapJob &job, const FolderReport &report)
{
    SitemapJobResult result;
    result.FileName = SitemapFileName(job.Directory, job.Format);
    result.UrlLimit = SitemapLimits().Urls;
    const JobContextResult loaded = LoadJobContext(settings, u"sitemap", false);
    result.Notes = loaded.Notes;
    if (loaded.Failure) {
        result.Failure = loaded.Failure;
        return result;
    }
    const Settings &values = loaded.Context.Values;
    if (MaybeFailure failure = CheckSiteRoot(values.SiteRoot)) {
        result.Failure = failure;
        result.SiteRootRefused = true;
        return result;
    }

    SitemapRequest request;
    request.SiteRoot = values.SiteRoot.value;
    request.BaseUrl = values.SiteBaseUrl.value;
    request.Directory = job.Directory;
    request.Format = job.Format;
    request.LastModified = job.LastModified;
    request.KeepOldWhenNoFolderRead = job.KeepOldWhenNoFolderRead;
    request.DryRun = job.DryRun;
    const SitemapOutcome outcome = WriteSitemap(request, report);
    if (!outcome.Written && !outcome.Failure) {
        const QFileInfo old(FullPath(result.FileName));
        result.Failure = Failure::Plain(
            old.exists() || old.isSymLink()
                ? QCoreApplication::translate("CommandLine",
                                              "none of the page folders under SiteRoot %1 could be read; \"%2\" was"
                                              " left as it was (--allow-empty writes an empty sitemap)")
                      .arg(Quoted(values.SiteRoot.value), Escaped(old.filePath()))
                : QCoreApplication::translate("CommandLine",
                                              "none of the page folders under SiteRoot %1 could be read, so no"
                                              " sitemap was written (--allow-empty writes an empty one)")
                      .arg(Quoted(values.SiteRoot.value)));
        return result;
    }
    result.Failure = outcome.Failure;
    result.Pages = outcome.Pages;
    result.Warnings = outcome.Warnings;
    for (const auto &[name, forecast] : outcome.Forecasts)
        result.Forecasts.append({QFileInfo(name).fileName(), ForecastOutcome(forecast)});
    for (const QString &name : outcome.WouldRemove)
        result.Forecasts.append({QFileInfo(name).fileName(), PageOutcome::Remove});
    return result;
}
