#pragma once

#include "cli/command.h"

#include <QCoreApplication>

// page: one landing page.
struct PageCommand final : Command {
    QCommandLineOption DryRun = DryRunOption(QT_TRANSLATE_NOOP(
        "CommandLine", "Write nothing; print \"new\", \"changed\" or \"unchanged\", a tab and the page's name."));

    PageCommand()
    {
        Name = QStringLiteral("page");
        Synopsis = QStringLiteral("[OPTIONS] TITLE SQLKEY BASENAME");
        Summary = QCoreApplication::translate("CommandLine", "write one landing page, BASENAME.php");
        Description =
            QCoreApplication::translate("CommandLine", "Writes one landing page, BASENAME.php, and prints its name.");
        ArgumentHelp = {QCoreApplication::translate("CommandLine", "TITLE\tthe search phrase ($chave)"),
                        QCoreApplication::translate("CommandLine", "SQLKEY\tthe database key ($chave_sql)"),
                        QCoreApplication::translate("CommandLine", "BASENAME\tthe file name without \".php\"")};
    }
    QList<QCommandLineOption> Options() const override { return {DryRun}; }
    int Run(Invocation &run) const override;
};

// generate: a batch of pages.
struct GenerateCommand final : Command {
    QCommandLineOption Places{
        QStringLiteral("places"),
        QCoreApplication::translate("CommandLine",
                                    "Use the first N places of the batch (town-road: 1 to 22; towns: 1 to 16)."),
        QStringLiteral("N")};
    QCommandLineOption DryRun = DryRunOption(
        QT_TRANSLATE_NOOP("CommandLine",
                          "Write and remove nothing; print \"new\", \"changed\" or \"unchanged\", a tab and the name,"
                          " for each page (with --prune, \"remove\" for each page it would remove)."));
    QCommandLineOption Prune{QStringLiteral("prune"),
                             QCoreApplication::translate("CommandLine",
                                                         "After writing, remove the pages this batch wrote into the"
                                                         " folder before and no longer makes, unless edited since.")};

    GenerateCommand()
    {
        Name = QStringLiteral("generate");
        Synopsis = QStringLiteral("[OPTIONS] BATCH");
        Summary = QCoreApplication::translate("CommandLine", "write a batch of pages: town-road, towns or keywords");
        Description = QCoreApplication::translate(
            "CommandLine",
            "Writes a batch of landing pages and prints the name of each page, in order.\n"
            "town-road: 22 places by 64 patterns, 1,408 pages, the window's Button5;\n"
            "towns: 16 places by 52 patterns, 832 pages;\n"
            "keywords: 380 pages named after a kind of property.\n"
            "The window's Button1 to Button3 are disabled; these batches are theirs\n"
            "(Button1: towns, Button2: keywords, Button3: town-road --places 19).");
        ArgumentHelp = {QCoreApplication::translate("CommandLine", "BATCH\ttown-road, towns or keywords")};
    }
    QList<QCommandLineOption> Options() const override { return {Places, DryRun, Prune}; }
    int Run(Invocation &run) const override;
};

int RunPage(Invocation &run, const PageCommand &page);
int RunGenerate(Invocation &run, const GenerateCommand &generate);
