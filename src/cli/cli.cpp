#include "cli/cli.h"

#include "cli/command.h"
#include "cli/help.h"
#include "core/escaping.h"
#include "core/exitstatus.h"
#include "core/translation.h"
#include "options/arguments.h"

#include <QCoreApplication>

#include <optional>

#include <algorithm>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// Letters that must change to turn one word into the other.
int EditDistance(const QString &a, const QString &b)
{
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The command closest to a mistyped one, as git suggests it; empty when none
// is close enough to be a likely slip.
QString NearestCommand(const QString &typed)
{
    QString nearest;
    int best = 3;
    for (const Command *command : Commands()) {
        const int distance =
            command->Name.startsWith(typed) && !typed.isEmpty() ? 1 : EditDistance(typed, command->Name);
        if (distance < best) {
            best = distance;
            nearest = command->Name;
        }
    }
    return nearest;
}

// Option names of every command that take a value, so that the value of an
// option placed before the command is not taken for the command.
bool TakesValue(const QString &argument, const CommonOptions &common)
{
    QString name = argument;
    while (name.startsWith(u'-'))
        name.remove(0, 1);
    const auto find = [&](const QList<QCommandLineOption> &options) -> std::optional<bool> {
        for (const QCommandLineOption &option : options) {
            if (option.names().contains(name))
                return !option.valueName().isEmpty();
        }
        return std::nullopt;
    };
    // The shared options first: -C, --help and --version are the usual
    // ones, and need no command's help texts made.
    if (const std::optional<bool> takes = find(common.All()))
        return *takes;
    for (const Command *command : Commands()) {
        if (const std::optional<bool> takes = find(command->Options()))
            return *takes;
    }
    return false;
}

// The position of the command word in arguments, or -1 when there is none.
qsizetype FindCommand(const QStringList &arguments, const CommonOptions &common)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--"_s)
            return i + 1 < arguments.size() ? i + 1 : -1;
        if (argument.startsWith(u"--"_s)) {
            if (!argument.contains(u'=') && TakesValue(argument, common))
                ++i;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            // "-C DIR" takes the next argument, "-CDIR" holds its value.
            if (argument.size() == 2 && TakesValue(argument, common))
                ++i;
        } else {
            return i;
        }
    }
    return -1;
}

int RunArguments(const QByteArrayList &rawArguments, std::optional<CommonValues> *window)
{
    const QStringList arguments = DecodeArguments(rawArguments);
    // Made once for the run: each is a list of options with their help texts.
    const CommonOptions common;
    const qsizetype at = FindCommand(arguments, common);
    QStringList rest = arguments;
    QString name;
    if (at > 0) {
        name = rest.takeAt(at);
        if (name == u"help"_s) {
            // "help COMMAND" is "COMMAND --help".
            const qsizetype topic = FindCommand(rest, common);
            if (topic < 0)
                return PrintGeneralHelp();
            name = rest.takeAt(topic);
            if (FindCommand(rest, common) >= 0)
                return Fail(UsageError,
                            {QCoreApplication::translate("CommandLine", "help takes at most one COMMAND"),
                             QCoreApplication::translate("CommandLine", "run 'landing-pages --help' for usage")});
            if (name == u"help"_s)
                return PrintGeneralHelp();
            rest.append(u"--help"_s);
        }
    }
    if (name.isEmpty())
        return RunWithoutCommand(rest, common, window);
    for (const Command *command : Commands()) {
        if (command->Name == name)
            return RunCommand(*command, rest);
    }
    QStringList lines{QCoreApplication::translate("CommandLine", "unknown command %1").arg(Quoted(name))};
    const QString nearest = NearestCommand(name);
    if (nearest.isEmpty())
        lines << QCoreApplication::translate("CommandLine", "run 'landing-pages --help' for the list of commands");
    else
        lines << QCoreApplication::translate("CommandLine",
                                             "did you mean \"%1\"? Run 'landing-pages --help' for the list of commands")
                     .arg(nearest);
    return Fail(UsageError, lines);
}

} // namespace

int RunCommandLine(const QByteArrayList &rawArguments, std::optional<CommonValues> *window)
{
    window->reset();
    // An application object for the command line's translations (English
    // too, for its plural forms), gone again before the window makes its own.
    int argc = 1;
    char program[] = "landing-pages";
    char *argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    InstallTranslations(application);
    // Qt's containers throw std::bad_alloc when they cannot grow; a run that
    // ran out of memory fails like one that ran out of disk.
    try {
        return RunArguments(rawArguments, window);
    } catch (const std::bad_alloc &) {
        window->reset();
        return Fail(WorkFailed, {QCoreApplication::translate("CommandLine", "out of memory; the run stopped")});
    }
}
