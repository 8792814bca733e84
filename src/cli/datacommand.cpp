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
    if (run.Arguments.size() != 2 || run.Arguments[0] != u"export"_s || run.Arguments[1].isEmpty())
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "data takes 'export DIR'"), HelpHint(u"data"_s)});
    const QString separator = run.Parser.isSet(data.Separator) ? run.Parser.value(data.Separator) : u"comma"_s;
    if (separator != u"comma"_s && separator != u"semicolon"_s)
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "--separator takes comma or semicolon, not %1")
                         .arg(Quoted(separator)),
                     HelpHint(u"data"_s)});
    // DIR is created when missing, so it is an argument of its own and not -C.
    return run.Out.Finish(RunDataExportJob(
        run.Arguments[1], [&run](const QString &name) { run.Out.Line(EscapedName(name)); },
        separator == u"comma"_s ? ',' : ';'));
}
