#pragma once

#include "cli/command.h"

#include <QCoreApplication>

// sitemap: the list of the site's pages for search engines.
struct SitemapCommand final : Command {
    QCommandLineOption Format{
        QStringLiteral("format"),
        QCoreApplication::translate("CommandLine",
                                    "txt: sitemap.txt, the fragment to paste into the site's sitemap (the default);"
                                    " xml: sitemap.xml, split into sitemap-1.xml, sitemap-2.xml, ... past 50,000"
                                    " pages or 50 MB."),
        QStringLiteral("FORMAT")};
    QCommandLineOption Lastmod{
        QStringLiteral("lastmod"),
        QCoreApplication::translate("CommandLine", "With --format xml: give each page's modification time.")};
    QCommandLineOption AllowEmpty{
        QStringLiteral("allow-empty"),
        QCoreApplication::translate("CommandLine",
                                    "Write an empty sitemap when none of the page folders can be read.")};
    QCommandLineOption DryRun = DryRunOption(
        QT_TRANSLATE_NOOP("CommandLine",
                          "Write and remove nothing; print \"new\", \"changed\" or \"unchanged\", a tab and the name,"
                          " for each sitemap file (\"remove\" for an old part it would remove)."));

    SitemapCommand()
    {
        Name = QStringLiteral("sitemap");
        Synopsis = QStringLiteral("[OPTIONS]");
        Summary = QCoreApplication::translate("CommandLine",
                                              "write sitemap.txt (or sitemap.xml) for the pages under SiteRoot");
        Description =
            QCoreApplication::translate("CommandLine",
                                        "Writes sitemap.txt (or sitemap.xml) for the pages found in the page folders\n"
                                        "under SiteRoot and prints the path of every page it lists (Button4).");
    }
    QList<QCommandLineOption> Options() const override { return {Format, Lastmod, AllowEmpty, DryRun}; }
    int Run(Invocation &run) const override;
};

int RunSitemap(Invocation &run, const SitemapCommand &sitemap);
