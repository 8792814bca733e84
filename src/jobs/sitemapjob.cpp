/*
 * Runs one sitemap job from settings to result, and words the format table for the front ends.
 * RunSitemapJob goes through its checks in order, settings and then SiteRoot, and returns at the
 * first failure, so WriteSitemap runs only once both have passed. The name and help functions
 * share nothing with the job: they walk SitemapFormats in its own order, so a row added there
 * turns up in the help and file names without a change here.
 */
#include "jobs/sitemapjob.h"

#include "core/escaping.h"
#include "core/fullpath.h"

#include <QCoreApplication>
#include <QFileInfo>

SitemapJobResult RunSitemapJob(const JobSettings &settings, const SitemapJob &job, const FolderReport &report)
{
    SitemapJobResult result;
    // Filled in ahead of the checks, so that a failed result still names its file and limit.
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
        // Failure alone would look the same as one from loading the settings; this flag tells the
        // two apart.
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
    // Neither written nor failed means that no page folder could be read. It becomes a failure
    // here, so that a caller testing only Failure notices.
    if (!outcome.Written && !outcome.Failure) {
        // exists() follows links and is false for a dangling one, hence isSymLink() as well: the
        // link is still there and was left alone.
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
    // Copied even when Failure is set, so pages and warnings gathered before a failed write still
    // reach the caller.
    result.Failure = outcome.Failure;
    result.Pages = outcome.Pages;
    result.Warnings = outcome.Warnings;
    // Only the last part of the path is kept: "out/sitemap.xml" is told as "sitemap.xml".
    for (const auto &[name, forecast] : outcome.Forecasts)
        result.Forecasts.append({QFileInfo(name).fileName(), ForecastOutcome(forecast)});
    for (const QString &name : outcome.WouldRemove)
        result.Forecasts.append({QFileInfo(name).fileName(), PageOutcome::Remove});
    return result;
}

namespace {

QString Latin1(std::string_view text)
{
    // A string_view need not end in NUL, so its length goes along.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Keep> QStringList FormatNames(Keep keep)
{
    QStringList names;
    for (const SitemapFormatDescription &format : SitemapFormats) {
        if (keep(format))
            names << Latin1(format.Name);
    }
    return names;
}

} // namespace

QStringList SitemapFormatNames()
{
    return FormatNames([](const SitemapFormatDescription &) { return true; });
}

QStringList TimedSitemapFormatNames()
{
    return FormatNames([](const SitemapFormatDescription &format) { return format.Times; });
}

QStringList SplitSitemapFormatNames()
{
    return FormatNames([](const SitemapFormatDescription &format) { return format.Splits; });
}

QString DefaultSitemapFormatName()
{
    // Needs a table with at least one row: front() of an empty one is undefined.
    return Latin1(SitemapFormats.front().Name);
}

QStringList SitemapFileNames()
{
    QStringList files;
    for (const SitemapFormatDescription &format : SitemapFormats)
        files << Latin1(format.File);
    return files;
}

QString SitemapFormatHelp()
{
    QStringList clauses;
    for (const SitemapFormatDescription &format : SitemapFormats)
        clauses
            << QCoreApplication::translate("CommandLine", format.Help).arg(Latin1(format.Name), Latin1(format.File));
    return ValueClauses(clauses);
}
