/*
 * Checks a data export command line and hands it to RunDataExportJob. Usage errors return before
 * the job starts, so a refused command line exports nothing. The job's callback puts each name,
 * escaped, on standard output's list, and Finish turns the outcome into the exit status.
 */
#include "cli/datacommand.h"

#include "cli/help.h"

#include "core/escaping.h"
#include "core/exitstatus.h"
#include "jobs/datajob.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int DataCommand::Run(Invocation &run) const
{
    return RunData(run, *this);
}

int RunData(Invocation &run, const DataCommand &data)
{
    // The count is tested first because the two lookups after it need both arguments to exist; an
    // empty DIR is refused as well.
    if (run.Arguments.size() != 2 || run.Arguments[0] != u"export"_s || run.Arguments[1].isEmpty())
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "data takes 'export DIR'"), HelpHint(u"data"_s)});
    const QString name = run.Parser.isSet(data.Separator) ? run.Parser.value(data.Separator) : DefaultSeparatorName();
    const std::optional<char> separator = SeparatorNamed(name);
    if (!separator)
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "--separator takes %1, not %2")
                         .arg(OrList(SeparatorNames()), Quoted(name)),
                     HelpHint(u"data"_s)});
    // Only a separator given on the command line is refused here: the name itself cannot tell, as
    // it holds the default when the option is absent.
    if (IsWorkbookExport(run.Arguments[1]) && run.Parser.isSet(data.Separator))
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine",
                                                 "--separator is for the CSV files; a workbook (.ods) has none"),
                     HelpHint(u"data"_s)});
    // DIR is created when missing, so it is an argument of its own and not -C.
    return run.Out.Finish(RunDataExportJob(
        run.Arguments[1], [&run](const QString &name) { run.Out.Line(EscapedName(name)); }, *separator));
}
