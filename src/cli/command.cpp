/*
 * Turns the words of one run into an exit status. RunCommand gives the parser the shared options
 * and the command's own together, fills an Invocation and hands it to the command's Run.
 * RunWithoutCommand parses the shared options alone and leaves their values for the window.
 */
#include "cli/command.h"

#include "cli/configcommand.h"
#include "cli/datacommand.h"
#include "cli/generatecommand.h"
#include "cli/help.h"
#include "cli/pagecommand.h"
#include "cli/publishcommand.h"
#include "cli/sitemapcommand.h"
#include "cli/statuscommand.h"

#include "core/exitstatus.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// The text is looked up at the call, so the translations must be loaded before an option is made.
QCommandLineOption DryRunOption(const char *what)
{
    return QCommandLineOption(u"dry-run"_s, QCoreApplication::translate("CommandLine", what));
}

const QList<const Command *> &Commands()
{
    // Made when first asked for, once the translations are loaded, so that
    // the help is in the language of the run.
    static const PageCommand page;
    static const GenerateCommand generate;
    static const SitemapCommand sitemap;
    static const DataCommand data;
    static const StatusCommand status;
    static const PublishCommand publish;
    static const ConfigCommand config;
    // This order, not that of the declarations above, is the one the help shows. The pointers lead
    // to statics, so they stay valid after the call.
    static const QList<const Command *> commands{&page, &generate, &sitemap, &status, &publish, &data, &config};
    return commands;
}

// arguments still begins with the program name, which the parser skips; only the command word has
// been taken out.
int RunCommand(const Command &command, QStringList arguments)
{
    Invocation run;
    run.Command = command.Name;
    run.Parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // "-CDIR" is then read as -C with the value DIR, as FindCommand assumes when it looks for the
    // command word.
    run.Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    run.Parser.addOptions(run.Common.All());
    run.Parser.addOptions(command.Options());
    if (!run.Parser.parse(arguments))
        return Fail(UsageError, {run.Parser.errorText(), HelpHint(command.Name)});
    // Answered before the shared values are taken, so a bad value among them does not keep the
    // help back; a parse error does.
    if (run.Parser.isSet(run.Common.Help))
        return PrintAnswer(CommandHelp(command));
    if (run.Parser.isSet(run.Common.Version))
        return PrintAnswer(u"landing-pages %1\n"_s.arg(QCoreApplication::applicationVersion()));
    if (const MaybeFailure problem = TakeCommonValues(run.Parser, run.Common, run.Values))
        return Fail(UsageError, {problem->CommandLine});
    run.Arguments = run.Parser.positionalArguments();
    return command.Run(run);
}

// Help, version and a failure leave *window as it was, so status 0 alone does not mean that the
// window is to open.
int RunWithoutCommand(const QStringList &arguments, const CommonOptions &common, std::optional<CommonValues> *window)
{
    QCommandLineParser parser;
    CommonValues values;
    const MaybeFailure problem = ParseSharedOptions(arguments, parser, common, values);
    // Asked before problem is looked at, so help and version are answered even when another option
    // is wrong.
    if (parser.isSet(common.Help))
        return PrintGeneralHelp();
    if (parser.isSet(common.Version))
        return PrintAnswer(u"landing-pages %1\n"_s.arg(QCoreApplication::applicationVersion()));
    if (problem)
        return Fail(
            UsageError,
            {problem->CommandLine, QCoreApplication::translate("CommandLine", "run 'landing-pages --help' for usage")});
    *window = values;
    return Success;
}

QString Wrapped(const QString &paragraph, qsizetype width)
{
    QString text;
    qsizetype lineStart = 0;
    for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: at width 10, "one two" and "three" make 7 + 1 + 5 =
        // 13, so "three" starts a new line. A word longer than width stands uncut on its own line,
        // and the first test keeps an empty line from coming before it.
        if (text.size() > lineStart && text.size() - lineStart + 1 + word.size() > width) {
            text += u'\n';
            lineStart = text.size();
        } else if (text.size() > lineStart) {
            text += u' ';
        }
        text += word;
    }
    return text;
}
