#pragma once

#include "cli/output.h"
#include "core/settings.h"
#include "options/commonoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One run of one command: its parsed arguments and the shared options.
struct Invocation {
    QString Command; // its name: the settings it uses are the ones checked
    QCommandLineParser Parser;
    CommonOptions Common;
    CommonValues Values;
    QStringList Arguments; // the positional arguments
    ListOutput Out;
};

// A command: what the help says of it, its own options and its run. Each
// command holds its options as members, which its run reads, so an option is
// named once; a new command is a class in its own header and a line in
// Commands().
struct Command {
    Command() = default;
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;
    virtual ~Command() = default;

    QString Name;
    QString Synopsis; // what follows "landing-pages NAME" in the usage line
    QString Summary; // one line for the general help
    QString Description; // the command's own help
    QStringList ArgumentHelp; // "NAME<tab>text" lines

    // Its options, in the order the help lists them.
    virtual QList<QCommandLineOption> Options() const { return {}; }
    virtual int Run(Invocation &run) const = 0;
};

// Every command, in the order the general help lists them.
const QList<const Command *> &Commands();
int RunCommand(const Command &command, QStringList arguments);
// With no command: the shared options alone, for the window, which is given
// them in *window.
int RunWithoutCommand(const QStringList &arguments, const CommonOptions &common, std::optional<CommonValues> *window);

// A paragraph broken into lines of at most width characters, at blanks, as
// the help's descriptions are when part of them comes from a table.
QString Wrapped(const QString &paragraph, qsizetype width = 79);

// --dry-run, which page, generate and sitemap each describe in their words.
QCommandLineOption DryRunOption(const char *what);
