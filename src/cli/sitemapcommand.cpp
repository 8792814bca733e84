#include "cli/command.h"

#include "core/replacefile.h"
#include "sitemap/sitemap.h"

#include <QFile>

using namespace Qt::StringLiterals;

int RunSitemap(Invocation &run)
{
    if (!run.Arguments.isEmpty())
        return Fail(UsageError, {u"sitemap takes no arguments"_s, HelpHint(u"sitemap"_s)});
    Settings settings;
    if (auto done = run.ResolveSettings(settings))
        return *done;

    // Unlike the window, a script wants to hear of a folder it expected, and
    // still gets the sitemap of the others.
    QByteArrayList found;
    for (const PageFolder &folder : PageFolders(settings.SiteRoot.value)) {
        FolderScan scan = AddPhpFiles(folder.Path, folder.Prefix);
        if (scan.Error != 0)
            Warn(u"skipping folder \"%1\": %2"_s.arg(QFile::decodeName(folder.Path), SystemText(scan.Error)));
        found += std::move(scan.Found);
    }
    // The paths as the window's ListBox2 gets them, bytes untouched.
    for (const QByteArray &path : found)
        run.Out.Line(path);
    const QString fileName = SitemapFileName(run.Values.Directory);
    return run.Out.Finish(ReplaceFile(fileName, SitemapText(settings.SiteBaseUrl.value.toUtf8(), found)));
}
