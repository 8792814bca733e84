/*
 * Describes the config command for the help texts: the constructor fills in its name, usage and
 * explanations, and Run hands the parsed invocation to RunConfig.
 */
#pragma once

#include "cli/command.h"

#include <QCoreApplication>

// config: the settings, or one of them changed.
struct ConfigCommand final : Command {
    ConfigCommand()
    {
        Name = QStringLiteral("config");
        Synopsis = QStringLiteral("[OPTIONS] [KEY [VALUE]]");
        Summary = QCoreApplication::translate("CommandLine", "show the settings, or change one");
        Description = QCoreApplication::translate(
            "CommandLine",
            "With no KEY, prints every setting, one a line: NAME=VALUE (SOURCE).\n"
            "With KEY, prints its value. With KEY and VALUE, checks VALUE as every command does, then\n"
            "writes it into the settings file (--config FILE, or the default one), keeping every other\n"
            "line; the file and its folder are created when missing.");
        // The tab parts an argument from its explanation: CommandHelp cuts each line at the first
        // one to fill its two columns, so a translation must keep it.
        ArgumentHelp = {
            QCoreApplication::translate("CommandLine", "KEY\ta setting's name, as 'landing-pages config' lists them"),
            QCoreApplication::translate("CommandLine", "VALUE\tits new value")};
    }
    int Run(Invocation &run) const override;
};

int RunConfig(Invocation &run);
