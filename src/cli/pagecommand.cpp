/*
 * Checks the arguments of the page command, runs the page job and reports on it. The job reports
 * through the output that ReportingOutput makes from a PageReport; warnings are printed once the
 * job has returned, then Finish writes out the list and gives the exit status.
 */
#include "cli/pagecommand.h"

#include "cli/help.h"
#include "cli/pagereport.h"

#include "core/exitstatus.h"
#include "core/translation.h"
#include "jobs/pagejobs.h"
#include "options/arguments.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int PageCommand::Run(Invocation &run) const
{
    return RunPage(run, *this);
}

int RunPage(Invocation &run, const PageCommand &page)
{
    if (run.Arguments.size() != 3)
        return Fail(
            UsageError,
            {QCoreApplication::translate("CommandLine", "page takes TITLE, SQLKEY and BASENAME"), HelpHint(u"page"_s)});
    // In the order of run.Arguments, so that one index picks both the text and its name for the
    // message.
    const QString names[] = {Placeholder(u"TITLE"), Placeholder(u"SQLKEY"), Placeholder(u"BASENAME")};
    for (int i = 0; i < 3; ++i) {
        // Texts that go into a page must be UTF-8.
        if (HasUndecodableBytes(run.Arguments[i]))
            return Fail(UsageError,
                        {QCoreApplication::translate("CommandLine", "%1 is not valid UTF-8").arg(names[i])});
    }
    PageReport report{run, {}, run.Parser.isSet(page.DryRun)};
    const JobResult result = RunPageJob(
        run.Values.Source(), {run.Arguments[0].toUtf8(), run.Arguments[1].toUtf8(), run.Arguments[2].toUtf8()},
        ReportingOutput(run, report));
    for (const QString &warning : result.AllWarnings())
        Warn(warning);
    // Finish flushes the buffered names and prints a failure, so the notes come after both; the
    // status is kept until they are out.
    const int status = run.Out.Finish(result);
    Notes(result.Notes);
    return status;
}
