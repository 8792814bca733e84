/*
 * Describes the generate command: its options and help texts, with the batch names, place ranges
 * and batch lines taken from functions instead of being typed here. Run passes the command on to
 * RunGenerate, which asks the parser about these same option objects.
 */
#pragma once

#include "cli/command.h"
#include "core/translation.h"
#include "jobs/pagejobs.h"

#include <QCoreApplication>

// generate: a batch of pages.
struct GenerateCommand final : Command {
    QCommandLineOption Places{
        QStringLiteral("places"),
        QCoreApplication::translate("CommandLine", "Use the first N places of the batch (%1, with the built-in data).")
            .arg(BatchPlaceRanges().join(u"; ")),
        QStringLiteral("N")};
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and yields it untranslated,
    // unlike the translate() calls of the other two options.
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
        Summary = QCoreApplication::translate("CommandLine", "write a batch of pages: %1").arg(OrList(BatchJobNames()));
        // The batch lines are joined with a semicolon and a line break and closed with a full
        // stop, so they need no end punctuation of their own. The .arg() belongs to the last
        // translated text alone; a percent sign in the batch lines is left as it is.
        Description = QCoreApplication::translate(
                          "CommandLine", "Writes a batch of landing pages and prints the name of each page, in order.")
            + u'\n' + BatchHelpLines().join(QStringLiteral(";\n")) + QStringLiteral(".\n")
            + QCoreApplication::translate("CommandLine",
                                          "The window's Button1 to Button3 are disabled; these batches are theirs\n"
                                          "(Button1: towns, Button2: keywords, Button3: town-road --places %1).")
                  .arg(GroupedNumber(TownRoadFirstPlaces()));
        ArgumentHelp = {QCoreApplication::translate("CommandLine", "BATCH\t%1").arg(OrList(BatchJobNames()))};
    }
    // CommandHelp builds its option table from this list, in this order.
    QList<QCommandLineOption> Options() const override { return {Places, DryRun, Prune}; }
    int Run(Invocation &run) const override;
};

int RunGenerate(Invocation &run, const GenerateCommand &generate);
