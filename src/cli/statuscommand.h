/*
 * Declares the status command: one option, the help texts and Run. The texts are translated as the
 * object is built, so a translator installed later does not change them.
 */
#pragma once

#include "cli/command.h"

#include <QCoreApplication>

// status: what the folder of pages holds against its batch record.
struct StatusCommand final : Command {
    // A switch without a value; it changes only how Run prints the result, as the job is not told
    // of it.
    QCommandLineOption Porcelain{
        QStringLiteral("porcelain"),
        QCoreApplication::translate("CommandLine",
                                    "Print one line for each page that is not as written: \"edited\", \"missing\""
                                    " or \"untracked\", a tab and the name.")};

    StatusCommand()
    {
        Name = QStringLiteral("status");
        Synopsis = QStringLiteral("[OPTIONS]");
        Summary =
            QCoreApplication::translate("CommandLine", "tell which pages of the folder are as a batch wrote them");
        Description = QCoreApplication::translate(
            "CommandLine",
            "Reads the folder's batch record and the folder (-C DIR, else the current folder)\n"
            "and prints, for each batch, the pages recorded, how many still hold the bytes\n"
            "written, how many were edited since and how many are missing; then the *.php\n"
            "files no batch recorded. Changes nothing.");
    }
    // The parser has to know the same option that Run later asks for, so this list and the members
    // go together.
    QList<QCommandLineOption> Options() const override { return {Porcelain}; }
    int Run(Invocation &run) const override;
};
