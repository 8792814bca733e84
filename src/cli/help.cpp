/*
 * Builds the help from the same command and option objects that the parser is given, so a new
 * option shows up here without further work. Options, arguments and commands all become rows of
 * two texts that Table lines up, and both kinds of help take in the shared options. CommandHelp
 * only returns its text, while PrintGeneralHelp also prints it and returns the exit status.
 */
#include "cli/help.h"

#include "cli/command.h"
#include "cli/output.h"
#include "core/translation.h"
#include "options/commonoptions.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString OptionNames(const QCommandLineOption &option)
{
    QStringList names;
    // A one-letter name gets one dash and a longer one two: names "x" and "extra" give "-x,
    // --extra".
    for (const QString &name : option.names())
        names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
    QString text = names.join(u", "_s);
    if (!option.valueName().isEmpty())
        text += u' ' + Placeholder(option.valueName());
    return text;
}

// Two columns: the option (or argument) and what it does.
QString Table(const QList<std::pair<QString, QString>> &rows)
{
    // The widest left text sets the column: with left texts of 6 and 9 characters both are padded
    // to 11, and after the indent of 2 the right texts start behind 13 characters. Right texts are
    // not wrapped here.
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    QString text;
    for (const auto &[left, right] : rows)
        text += u"  "_s + left.leftJustified(width + 2) + right + u'\n';
    return text;
}

QString OptionTable(const QList<QCommandLineOption> &options)
{
    QList<std::pair<QString, QString>> rows;
    for (const QCommandLineOption &option : options)
        rows.append({OptionNames(option), option.description()});
    return Table(rows);
}

QString SharedOptionsHelp()
{
    const CommonOptions common;
    QList<QCommandLineOption> options = common.All();
    return QCoreApplication::translate("CommandLine", "Options for every command, before or after it:\n")
        + OptionTable(options);
}

} // namespace

QString CommandHelp(const Command &command)
{
    const QString synopsis = WithPlaceholders(command.Synopsis);
    // All three values go in with one arg call, so a "%1" inside a synopsis or description stays
    // as it is; chained calls would replace it.
    QString text = QCoreApplication::translate("CommandLine", "Usage: landing-pages %1 %2\n\n%3\n")
                       .arg(command.Name, synopsis, command.Description);
    if (!command.ArgumentHelp.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        // Only the first tab parts the columns; later ones stay in the text. A line without a tab
        // gets an empty right column.
        for (const QString &line : command.ArgumentHelp)
            rows.append({WithPlaceholders(line.section(u'\t', 0, 0)), line.section(u'\t', 1)});
        text += u'\n' + QCoreApplication::translate("CommandLine", "Arguments:") + u'\n' + Table(rows);
    }
    // A command with no options of its own gets no "Options:" heading, just the shared ones below.
    if (!command.Options().isEmpty())
        text += u'\n' + QCoreApplication::translate("CommandLine", "Options:") + u'\n' + OptionTable(command.Options());
    return text + u'\n' + SharedOptionsHelp();
}

QString HelpHint(const QString &command)
{
    return QCoreApplication::translate("CommandLine", "run 'landing-pages %1 --help' for usage").arg(command);
}

// The status is PrintAnswer's: 0, or 1 when the text could not be written.
int PrintGeneralHelp()
{
    QList<std::pair<QString, QString>> rows;
    // remove changes the string in place, so it works on a copy of the synopsis; trimmed then
    // drops the blank left at the end where "[OPTIONS]" stood. "[OPTIONS] KEY" is listed as "KEY".
    for (const Command *command : Commands())
        rows.append(
            {command->Name + u' ' + WithPlaceholders(QString(command->Synopsis).remove(u"[OPTIONS]"_s).trimmed()),
             command->Summary});
    // help is no entry of Commands(), as RunArguments handles the word itself, so its row is added
    // by hand.
    rows.append({QCoreApplication::translate("CommandLine", "help [COMMAND]"),
                 QCoreApplication::translate("CommandLine", "show this help, or a command's")});
    return PrintAnswer(
        QCoreApplication::translate("CommandLine",
                                    "Usage: landing-pages [OPTIONS] [COMMAND [ARGUMENTS]]\n\n"
                                    "With no command, opens the window (the options below apply to it too).\n\n"
                                    "Commands:\n")
        + Table(rows) + u'\n' + SharedOptionsHelp()
        + QCoreApplication::translate("CommandLine",
                                      "\nExit status: 0 done, 1 the work failed, 2 usage error or bad setting.\n"
                                      "Run 'landing-pages help COMMAND' for a command's arguments and options.\n"));
}
