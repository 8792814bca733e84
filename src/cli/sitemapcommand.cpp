#include "cli/sitemapcommand.h"

#include "cli/help.h"

#include "core/escaping.h"
#include "core/exitstatus.h"
#include "core/fullpath.h"
#include "core/systemtext.h"
#include "core/translation.h"
#include "jobs/sitemapjob.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

int SitemapCommand::Run(Invocation &run) const
{
    return RunSitemap(run, *this);
}

int RunSitemap(Invocation &run, const SitemapCommand &sitemap)
{
    if (!run.Arguments.isEmpty())
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "sitemap takes no arguments"), HelpHint(u"sitemap"_s)});
    const QString formatName =
        run.Parser.isSet(sitemap.Format) ? run.Parser.value(sitemap.Format) : DefaultSitemapFormatName();
    const SitemapFormatDescription *format = FindSitemapFormat(formatName);
    if (format == nullptr)
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "--format takes %1, not %2")
                         .arg(OrList(SitemapFormatNames()), Quoted(formatName)),
                     HelpHint(u"sitemap"_s)});
    const bool lastmod = run.Parser.isSet(sitemap.Lastmod);
    if (lastmod && !format->Times)
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "--lastmod needs --format %1: %2 has no room for it")
                         .arg(OrList(TimedSitemapFormatNames()),
                              QString::fromLatin1(format->File.data(), static_cast<qsizetype>(format->File.size())))});
    SitemapJob job;
    job.Directory = run.Values.Directory;
    job.Format = format->Format;
    job.LastModified = lastmod;
    job.KeepOldWhenNoFolderRead = !run.Parser.isSet(sitemap.AllowEmpty);
    job.DryRun = run.Parser.isSet(sitemap.DryRun);
    // Unlike the window, a script wants to hear of a folder it expected, and
    // still gets the sitemap of the others. The paths go out one a line,
    // escaped: a page's name may hold a line break or a terminal's escape.
    QByteArray path;
    const SitemapJobResult result =
        RunSitemapJob(run.Values.Source(), job, [&](const PageFolder &folder, const FolderScan &scan) {
            if (scan.Error != 0)
                Warn(QCoreApplication::translate("CommandLine", "skipping folder \"%1\": %2")
                         .arg(Escaped(QFile::decodeName(folder.Path)), SystemText(scan.Error)));
            // A dry run lists the files it would write, not the pages.
            if (job.DryRun)
                return;
            for (qsizetype i = 0; i < scan.Names.size(); ++i) {
                path.resize(0);
                path.append(folder.Prefix).append('/').append(scan.Names.Name(i));
                if (ListedAsItIs(path))
                    run.Out.Line(path);
                else
                    run.Out.Line(EscapedName(path));
            }
        });
    for (const QString &warning : result.Warnings)
        Warn(warning);
    for (const auto &[name, forecast] : result.Forecasts)
        run.Out.Line(DryRunWord(forecast).toByteArray() + '\t' + EscapedName(name).toUtf8());
    const int listed = result.Pages > 1'000'000'000 ? 1'000'000'000 : int(result.Pages); // picks the plural form
    if (!format->Splits && result.Pages > result.UrlLimit)
        Warn(QCoreApplication::translate(
                 "CommandLine",
                 "\"%1\" lists %2 page(s), more than the %3 search engines take from one sitemap file;"
                 " --format %4 splits them",
                 nullptr, listed)
                 .arg(Escaped(FullPath(result.FileName)), LocaleNumber(result.Pages), LocaleNumber(result.UrlLimit),
                      OrList(SplitSitemapFormatNames())));
    const int status = run.Out.Finish(result.Failure);
    Notes(result.Notes);
    return status;
}
