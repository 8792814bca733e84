/*
 * Sorts the outcomes of a job's pages into lines on standard output, warnings or a count.
 * ReportingOutput wraps a PageReport in the callbacks a page job takes, so outcomes arrive in Hear
 * one at a time, and the message about waiting goes through the same report to clear the progress
 * line first.
 */
#include "cli/pagereport.h"

#include "cli/progressline.h"

#include "core/escaping.h"
#include "core/fullpath.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

void PageReport::Hear(const QString &fileName, PageOutcome outcome)
{
    switch (outcome) {
    case PageOutcome::Written:
        run.Out.Line(EscapedName(fileName));
        break;
    case PageOutcome::Unchanged:
        // Outside a dry run an unchanged page is listed like a written one, by its escaped name
        // alone.
        if (dryRun)
            run.Out.Line(DryRunWord(outcome).toByteArray() + '\t' + EscapedName(fileName).toUtf8());
        else
            run.Out.Line(EscapedName(fileName));
        break;
    case PageOutcome::New:
    case PageOutcome::Changed:
    case PageOutcome::Remove:
        run.Out.Line(DryRunWord(outcome).toByteArray() + '\t' + EscapedName(fileName).toUtf8());
        break;
    case PageOutcome::Removed:
        ++removed;
        break;
    case PageOutcome::Kept:
        // The progress line has no line break at its end, so a warning written without this would
        // start in the middle of it.
        ClearProgress();
        Warn(QCoreApplication::translate("CommandLine", "kept %1: it was changed since %2 wrote it")
                 .arg(Quoted(fileName), batch));
        break;
    case PageOutcome::Dropped:
        ClearProgress();
        Warn(QCoreApplication::translate("CommandLine", "ignored \"%1\" in %2: it is not the file name of a page")
                 .arg(fileName, QString::fromLatin1(PageRecordFileName)));
        break;
    case PageOutcome::Failed:
        break; // the run's failure says why
    }
}

void PageReport::ClearProgress()
{
    if (progress)
        progress->Clear();
}

PageJobOutput ReportingOutput(Invocation &run, PageReport &report)
{
    // The lambdas hold references: run and report have to outlive the job that calls them.
    return {run.Values.Directory,
            [&report](const QString &fileName, PageOutcome outcome) { report.Hear(fileName, outcome); }, report.dryRun,
            [&run, &report] {
                report.ClearProgress();
                Inform({QCoreApplication::translate("CommandLine", "waiting for another run in %1 to finish")
                            .arg(FullPath(run.Values.Directory.isEmpty() ? u"."_s : run.Values.Directory))});
            }};
}
