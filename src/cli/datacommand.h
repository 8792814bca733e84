/*
 * Describes the data command: its option, and the usage texts that CommandHelp lays out. Run
 * passes the command itself to RunData along with the invocation, because the parser is asked for
 * the separator through the option object held here.
 */
#pragma once

#include "cli/command.h"
#include "core/translation.h"
#include "jobs/datajob.h"

#include <QCoreApplication>

// data export: the built-in site data as files to edit.
struct DataCommand final : Command {
    // No default value is set here; RunData fills in DefaultSeparatorName() when the option is
    // absent.
    QCommandLineOption Separator{QStringLiteral("separator"), SeparatorHelp(), QStringLiteral("SEP")};

    DataCommand()
    {
        Name = QStringLiteral("data");
        Synopsis = QStringLiteral("[OPTIONS] export DIR|FILE.ods");
        Summary = QCoreApplication::translate("CommandLine", "write the built-in site data as files to edit");
        // Each half is translated and given its own %1 before the two are joined, so the first
        // takes the whole file list and the second only its last name. That last entry must stay
        // the file written beside the workbook, and the list must not be empty, since constLast()
        // needs an element. Wrapped gets the finished text, with the names filled in.
        Description = Wrapped(QCoreApplication::translate(
                                  "CommandLine",
                                  "Writes the built-in site data as files to edit: %1, and prints their names. DIR is"
                                  " created when missing; files of those names in it are replaced. Pages are then"
                                  " written from the files with --data DIR or the DataFolder setting.")
                                      .arg(AndList(DataExportFiles()))
                                  + u' '
                                  + QCoreApplication::translate(
                                      "CommandLine",
                                      "Given a name ending in .ods, writes the CSV files as one workbook instead, a"
                                      " sheet for each, named as the file without .csv, with every cell a text cell so"
                                      " that a spreadsheet keeps 007, and %1 beside it; --data FILE.ods reads it.")
                                      .arg(DataExportFiles().constLast()));
        ArgumentHelp = {QCoreApplication::translate("CommandLine", "DIR\tthe folder to write the files into"),
                        QCoreApplication::translate("CommandLine",
                                                    "FILE.ods\tthe workbook to write, page.php beside it")};
    }
    QList<QCommandLineOption> Options() const override { return {Separator}; }
    int Run(Invocation &run) const override;
};

int RunData(Invocation &run, const DataCommand &data);
