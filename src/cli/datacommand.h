#pragma once

#include "cli/command.h"
#include "core/translation.h"
#include "jobs/datajob.h"

#include <QCoreApplication>

// data export: the built-in site data as files to edit.
struct DataCommand final : Command {
    QCommandLineOption Separator{QStringLiteral("separator"), SeparatorHelp(), QStringLiteral("SEP")};

    DataCommand()
    {
        Name = QStringLiteral("data");
        Synopsis = QStringLiteral("[OPTIONS] export DIR");
        Summary = QCoreApplication::translate("CommandLine", "write the built-in site data as files to edit");
        Description = Wrapped(QCoreApplication::translate(
                                  "CommandLine",
                                  "Writes the built-in site data as files to edit: %1, and prints their names. DIR is"
                                  " created when missing; files of those names in it are replaced. Pages are then"
                                  " written from the files with --data DIR or the DataFolder setting.")
                                  .arg(AndList(DataExportFiles())));
        ArgumentHelp = {QCoreApplication::translate("CommandLine", "DIR\tthe folder to write the files into")};
    }
    QList<QCommandLineOption> Options() const override { return {Separator}; }
    int Run(Invocation &run) const override;
};

int RunData(Invocation &run, const DataCommand &data);
