/*
 * Runs the status command: has RunStatusJob compare the folder with its record, then prints the
 * result in one of two forms. Warnings go out first in both; --porcelain prints a word, a tab and
 * the escaped name for each entry, the plain form a summary and a shortened list of untracked
 * pages.
 */
#include "cli/statuscommand.h"

#include "cli/help.h"

#include "core/escaping.h"
#include "core/exitstatus.h"
#include "core/fullpath.h"
#include "core/translation.h"
#include "jobs/statusjob.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int StatusCommand::Run(Invocation &run) const
{
    if (!run.Arguments.isEmpty())
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "status takes no arguments"), HelpHint(u"status"_s)});
    const StatusJobResult result = RunStatusJob(run.Values.Directory, [&run] {
        // Without -C the folder is empty and means the current one, so "." is what gets turned
        // into a full path.
        Inform({QCoreApplication::translate("CommandLine", "waiting for another run in %1 to finish")
                    .arg(FullPath(run.Values.Directory.isEmpty() ? u"."_s : run.Values.Directory))});
    });
    for (const QString &warning : result.Warnings)
        Warn(warning);
    if (run.Parser.isSet(Porcelain)) {
        for (const auto &[word, name] : result.Porcelain)
            run.Out.Line(word + '\t' + EscapedName(name).toUtf8());
    } else {
        for (const QString &line : result.Summary)
            run.Out.Line(line);
        // A folder may hold thousands of pages no batch recorded: a screenful
        // of them, and the count of the rest; --porcelain is the whole list.
        constexpr qsizetype Listed = 20;
        // With 23 untracked pages this prints 20 and the line below says 3 more; with 20 or fewer,
        // mid gives them all and that line is left out.
        for (const QString &name : result.Untracked.mid(0, Listed))
            run.Out.Line(u"  "_s + name);
        if (result.Untracked.size() > Listed)
            run.Out.Line(u"  "_s
                         + QCoreApplication::translate("CommandLine", "… and %1 more (--porcelain lists them all)")
                               .arg(LocaleNumber(result.Untracked.size() - Listed)));
    }
    return run.Out.Finish(result, ListOutput::Listing::Answer);
}
