#include "cli/command.h"

#include "core/translation.h"
#include "options/arguments.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString CannotWriteOutput(int error)
{
    return QCoreApplication::translate("CommandLine", "cannot write to standard output: %1").arg(SystemText(error));
}

void WriteStandardError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// The help and the version: the answer is the job, so a failure to write it
// fails the run (as GNU tools do), except a reader that stopped early.
int PrintAnswer(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) == size_t(bytes.size())
        && std::fflush(stdout) == 0)
        return Success;
    const int error = errno != 0 ? errno : EIO;
    // Dropped, so that the exit's own flush does not try again.
    std::clearerr(stdout);
    if (error == EPIPE)
        return Success;
    return Fail(WorkFailed, {CannotWriteOutput(error)});
}

QString OptionNames(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
    QString text = names.join(u", "_s);
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

// Two columns: the option (or argument) and what it does.
QString Table(const QList<std::pair<QString, QString>> &rows)
{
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
    CommonOptions described;
    QList<QCommandLineOption> options = common.All();
    return QCoreApplication::translate("CommandLine", "Options for every command, before or after it:\n")
        + OptionTable(options);
}

QString CommandHelp(const Command &command)
{
    const QString synopsis =
        QString(command.Synopsis).replace(u"[OPTIONS]"_s, QCoreApplication::translate("CommandLine", "[OPTIONS]"));
    QString text = QCoreApplication::translate("CommandLine", "Usage: landing-pages %1 %2\n\n%3\n")
                       .arg(command.Name, synopsis, command.Description);
    if (!command.ArgumentHelp.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        for (const QString &line : command.ArgumentHelp)
            rows.append({line.section(u'\t', 0, 0), line.section(u'\t', 1)});
        text += u"\nArguments:\n"_s + Table(rows);
    }
    if (!command.Options.isEmpty())
        text += u"\nOptions:\n"_s + OptionTable(command.Options);
    return text + u'\n' + SharedOptionsHelp();
}

QCommandLineOption DryRunOption(const char *what)
{
    return QCommandLineOption(u"dry-run"_s, QCoreApplication::translate("CommandLine", what));
}

} // namespace

// Each line is escaped once more as a whole: the values in it are quoted with
// Quoted already, but a text that reaches here some other way (Qt's parser
// echoing an option) must not split the line or drive the terminal either.
int Fail(int status, const QStringList &lines)
{
    std::fflush(stdout);
    for (const QString &line : lines)
        WriteStandardError(QCoreApplication::translate("CommandLine", "landing-pages: ") + Escaped(line) + u'\n');
    return status;
}

void Warn(const QString &line)
{
    WriteStandardError(QCoreApplication::translate("CommandLine", "landing-pages: warning: ") + Escaped(line) + u'\n');
}

void ListOutput::Line(QByteArrayView line)
{
    buffer.append(line.data(), line.size()).append('\n');
    if (buffer.size() >= 1 << 16)
        Flush();
}

void ListOutput::Flush()
{
    const char *data = buffer.constData();
    qsizetype size = buffer.size();
    while (error == 0 && size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        size -= written;
    }
    buffer.clear();
}

int ListOutput::Finish(const MaybeFailure &failure, Listing listing)
{
    Flush();
    if (failure)
        return Fail(WorkFailed, {failure->CommandLine});
    // A reader that stopped early wanted no more names; the files are written.
    if (error != 0 && error != EPIPE && listing == Listing::Answer)
        return Fail(WorkFailed, {CannotWriteOutput(error)});
    if (error != 0 && error != EPIPE)
        return Fail(
            WorkFailed,
            {QCoreApplication::translate("CommandLine",
                                         "the work is done, but the list of files could not be written to standard "
                                         "output: %1")
                 .arg(SystemText(error))});
    return Success;
}

std::optional<int> Invocation::ResolveSettings(Settings &settings)
{
    if (const std::optional<QString> problem = LoadSettings(Values, settings))
        return Fail(UsageError, problem->split(u'\n'));
    if (const QString problem = settings.ValidateFor(Command); !problem.isEmpty())
        return Fail(UsageError, problem.split(u'\n'));
    return std::nullopt;
}

QList<Command> Commands()
{
    // Built when asked for, so that the help is in the language loaded at start.
    const QList<Command> commands = [] {
        QList<Command> list;
        list.append(
            {u"page"_s,
             u"[OPTIONS] TITLE SQLKEY BASENAME"_s,
             QCoreApplication::translate("CommandLine", "write one landing page, BASENAME.php"),
             QCoreApplication::translate("CommandLine", "Writes one landing page, BASENAME.php, and prints its name."),
             {QCoreApplication::translate("CommandLine", "TITLE\tthe search phrase ($chave)"),
              QCoreApplication::translate("CommandLine", "SQLKEY\tthe database key ($chave_sql)"),
              QCoreApplication::translate("CommandLine", "BASENAME\tthe file name without \".php\"")},
             {DryRunOption(QT_TRANSLATE_NOOP("CommandLine",
                                             "Write nothing; print \"new\", \"changed\" or"
                                             " \"unchanged\", a tab and the page's name."))},
             RunPage});
        list.append({u"generate"_s,
                     u"[OPTIONS] BATCH"_s,
                     QCoreApplication::translate("CommandLine", "write a batch of pages: town-road, towns or keywords"),
                     QCoreApplication::translate(
                         "CommandLine",
                         "Writes a batch of landing pages and prints the name of each page, in order.\n"
                         "town-road: 22 places by 64 patterns, 1,408 pages (Button5; --places 19 gives Button3);\n"
                         "towns: 16 places by 52 patterns, 832 pages (Button1);\n"
                         "keywords: 380 pages named after a kind of property (Button2)."),
                     {QCoreApplication::translate("CommandLine", "BATCH\ttown-road, towns or keywords")},
                     {QCommandLineOption(u"places"_s,
                                         QCoreApplication::translate(
                                             "CommandLine", "Use the first N places of the place table (1 to 22)."),
                                         u"N"_s),
                      DryRunOption(QT_TRANSLATE_NOOP("CommandLine",
                                                     "Write and remove nothing; print \"new\", \"changed\""
                                                     " or \"unchanged\", a tab and the name, for each page"
                                                     " (with --prune, \"remove\" for each page it would"
                                                     " remove).")),
                      QCommandLineOption(
                          u"prune"_s,
                          QCoreApplication::translate("CommandLine",
                                                      "After writing, remove the pages this batch wrote into the"
                                                      " folder before and no longer makes, unless edited since."))},
                     RunGenerate});
        list.append(
            {u"sitemap"_s,
             u"[OPTIONS]"_s,
             QCoreApplication::translate("CommandLine",
                                         "write sitemap.txt (or sitemap.xml) for the pages under SiteRoot"),
             QCoreApplication::translate("CommandLine",
                                         "Writes sitemap.txt (or sitemap.xml) for the pages found in the page folders\n"
                                         "under SiteRoot and prints the path of every page it lists (Button4)."),
             {},
             {QCommandLineOption(u"format"_s,
                                 QCoreApplication::translate(
                                     "CommandLine",
                                     "txt: sitemap.txt, the fragment to paste into the site's sitemap (the"
                                     " default); xml: sitemap.xml, split into sitemap-1.xml, sitemap-2.xml, ..."
                                     " past 50,000 pages or 50 MB."),
                                 u"FORMAT"_s),
              QCommandLineOption(
                  u"lastmod"_s,
                  QCoreApplication::translate("CommandLine", "With --format xml: give each page's modification time.")),
              QCommandLineOption(
                  u"allow-empty"_s,
                  QCoreApplication::translate("CommandLine",
                                              "Write an empty sitemap when none of the page folders can be read.")),
              DryRunOption(QT_TRANSLATE_NOOP("CommandLine",
                                             "Write and remove nothing; print \"new\", \"changed\""
                                             " or \"unchanged\", a tab and the name, for each"
                                             " sitemap file (\"remove\" for an old part it would"
                                             " remove)."))},
             RunSitemap});
        list.append({u"data"_s,
                     u"[OPTIONS] export DIR"_s,
                     QCoreApplication::translate("CommandLine", "write the built-in site data as files to edit"),
                     QCoreApplication::translate(
                         "CommandLine",
                         "Writes the built-in site data as files to edit: places.csv, town-road.csv,\n"
                         "towns.csv, keywords.csv and page.php, and prints their names. DIR is created\n"
                         "when missing; files of those names in it are replaced. Pages are then written\n"
                         "from the files with --data DIR or the DataFolder setting."),
                     {QCoreApplication::translate("CommandLine", "DIR\tthe folder to write the files into")},
                     {},
                     RunData});
        list.append(
            {u"config"_s,
             u"[OPTIONS] [KEY [VALUE]]"_s,
             QCoreApplication::translate("CommandLine", "show the settings, or change one"),
             QCoreApplication::translate(
                 "CommandLine",
                 "With no KEY, prints every setting, one a line: NAME=VALUE (SOURCE).\n"
                 "With KEY, prints its value. With KEY and VALUE, checks VALUE as every command does, then\n"
                 "writes it into the settings file (--config FILE, or the default one), keeping every other\n"
                 "line; the file and its folder are created when missing."),
             {QCoreApplication::translate("CommandLine", "KEY\ta setting's name, as 'landing-pages config' lists them"),
              QCoreApplication::translate("CommandLine", "VALUE\tits new value")},
             {},
             RunConfig});
        return list;
    }();
    return commands;
}

QString HelpHint(const QString &command)
{
    return QCoreApplication::translate("CommandLine", "run 'landing-pages %1 --help' for usage").arg(command);
}

int PrintGeneralHelp()
{
    QList<std::pair<QString, QString>> rows;
    for (const Command &command : Commands())
        rows.append(
            {command.Name + u' ' + QString(command.Synopsis).remove(u"[OPTIONS]"_s).trimmed(), command.Summary});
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

int RunCommand(const Command &command, QStringList arguments)
{
    Invocation run;
    run.Command = command.Name;
    run.Parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    run.Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    run.Parser.addOptions(run.Common.All());
    run.Parser.addOptions(command.Options);
    if (!run.Parser.parse(arguments))
        return Fail(UsageError, {run.Parser.errorText(), HelpHint(command.Name)});
    if (run.Parser.isSet(run.Common.Help))
        return PrintAnswer(CommandHelp(command));
    if (run.Parser.isSet(run.Common.Version))
        return PrintAnswer(u"landing-pages %1\n"_s.arg(QCoreApplication::applicationVersion()));
    if (const std::optional<QString> problem = TakeCommonValues(run.Parser, run.Common, run.Values))
        return Fail(UsageError, {*problem});
    run.Arguments = run.Parser.positionalArguments();
    return command.Run(run);
}

int RunWithoutCommand(const QStringList &arguments, std::optional<CommonValues> *window)
{
    QCommandLineParser parser;
    const CommonOptions common;
    CommonValues values;
    const std::optional<QString> problem = ParseSharedOptions(arguments, parser, common, values);
    if (parser.isSet(common.Help))
        return PrintGeneralHelp();
    if (parser.isSet(common.Version))
        return PrintAnswer(u"landing-pages %1\n"_s.arg(QCoreApplication::applicationVersion()));
    if (problem)
        return Fail(UsageError,
                    {*problem, QCoreApplication::translate("CommandLine", "run 'landing-pages --help' for usage")});
    *window = values;
    return Success;
}
