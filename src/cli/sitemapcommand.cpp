#include "cli/sitemapcommand.h"

#include "cli/help.h"

#include "sitemap/sitemap.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Search engines take at most this many addresses from one sitemap file.
constexpr qsizetype SitemapUrlLimit = SitemapLimits().Urls;

} // namespace

int SitemapCommand::Run(Invocation &run) const
{
    return RunSitemap(run, *this);
}

int RunSitemap(Invocation &run, const SitemapCommand &sitemap)
{
    if (!run.Arguments.isEmpty())
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "sitemap takes no arguments"), HelpHint(u"sitemap"_s)});
    const QString formatName = run.Parser.isSet(sitemap.Format) ? run.Parser.value(sitemap.Format) : u"txt"_s;
    if (formatName != u"txt"_s && formatName != u"xml"_s)
        return Fail(
            UsageError,
            {QCoreApplication::translate("CommandLine", "--format takes txt or xml, not %1").arg(Quoted(formatName)),
             HelpHint(u"sitemap"_s)});
    const bool lastmod = run.Parser.isSet(sitemap.Lastmod);
    if (lastmod && formatName != u"xml"_s)
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine",
                                                 "--lastmod needs --format xml: sitemap.txt has no room for it")});
    Settings settings;
    if (auto done = run.ResolveSettings(settings))
        return *done;
    if (const QString problem = CheckSiteRoot(settings.SiteRoot); !problem.isEmpty())
        return Fail(UsageError, {problem});

    SitemapRequest request;
    request.SiteRoot = settings.SiteRoot.value;
    request.BaseUrl = settings.SiteBaseUrl.value;
    request.Directory = run.Values.Directory;
    request.Format = formatName == u"xml"_s ? SitemapFormat::Xml : SitemapFormat::Text;
    request.LastModified = lastmod;
    request.KeepOldWhenNoFolderRead = !run.Parser.isSet(sitemap.AllowEmpty);
    request.DryRun = run.Parser.isSet(sitemap.DryRun);
    // Unlike the window, a script wants to hear of a folder it expected, and
    // still gets the sitemap of the others. The paths go out as the window's
    // ListBox2 gets them, bytes untouched.
    QByteArray path;
    const SitemapOutcome outcome = WriteSitemap(request, [&](const PageFolder &folder, const FolderScan &scan) {
        if (scan.Error != 0)
            Warn(QCoreApplication::translate("CommandLine", "skipping folder \"%1\": %2")
                     .arg(Escaped(QFile::decodeName(folder.Path)), SystemText(scan.Error)));
        // A dry run lists the files it would write, not the pages.
        if (request.DryRun)
            return;
        for (qsizetype i = 0; i < scan.Names.size(); ++i) {
            path.resize(0);
            path.append(folder.Prefix).append('/').append(scan.Names.Name(i));
            run.Out.Line(path);
        }
    });
    const QString fileName = SitemapFileName(request.Directory, request.Format);
    if (!outcome.Written && !outcome.Failure) {
        run.Out.Finish(std::nullopt);
        return Fail(
            WorkFailed,
            {QCoreApplication::translate("CommandLine",
                                         "none of the page folders under SiteRoot %1 could be read; \"%2\" was left"
                                         " as it was (--allow-empty writes an empty sitemap)")
                 .arg(Quoted(settings.SiteRoot.value), Escaped(FullPath(fileName)))});
    }
    for (const QString &warning : outcome.Warnings)
        Warn(warning);
    // The words are for scripts: never translated.
    for (const auto &[name, forecast] : outcome.Forecasts) {
        const QByteArrayView word = forecast == WouldWrite::New ? "new"
            : forecast == WouldWrite::Changed                   ? "changed"
                                                                : "unchanged";
        run.Out.Line(word.toByteArray() + '\t' + QFileInfo(name).fileName().toUtf8());
    }
    for (const QString &name : outcome.WouldRemove)
        run.Out.Line("remove\t" + QFileInfo(name).fileName().toUtf8());
    if (request.Format == SitemapFormat::Text && outcome.Pages > SitemapUrlLimit)
        Warn(QCoreApplication::translate(
                 "CommandLine",
                 "\"%1\" lists %2 pages, more than the %3 search engines take from one sitemap file;"
                 " --format xml splits them")
                 .arg(Escaped(FullPath(fileName)))
                 .arg(outcome.Pages)
                 .arg(SitemapUrlLimit));
    return run.Out.Finish(outcome.Failure);
}
