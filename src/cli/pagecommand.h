/*
 * Describes the page command: its one option, and the texts CommandHelp prints. Run passes the
 * command itself on to RunPage, which asks the parser about the dry run through this DryRun
 * object.
 */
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
        // Listed in the order of the synopsis, which is also the order in which RunPage hands them
        // to the job, by position.
        ArgumentHelp = {QCoreApplication::translate("CommandLine", "TITLE\tthe search phrase ($chave)"),
                        QCoreApplication::translate("CommandLine", "SQLKEY\tthe database key ($chave_sql)"),
                        QCoreApplication::translate("CommandLine", "BASENAME\tthe file name without \".php\"")};
    }
    QList<QCommandLineOption> Options() const override { return {DryRun}; }
    int Run(Invocation &run) const override;
};

int RunPage(Invocation &run, const PageCommand &page);
