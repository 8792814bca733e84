#include "cli/generatecommand.h"

#include "cli/help.h"
#include "cli/pagereport.h"
#include "cli/progressline.h"

#include "core/exitstatus.h"
#include "core/stopsignal.h"
#include "jobs/pagejobs.h"

#include <QCoreApplication>

#include <optional>

using namespace Qt::StringLiterals;

int GenerateCommand::Run(Invocation &run) const
{
    return RunGenerate(run, *this);
}

int RunGenerate(Invocation &run, const GenerateCommand &generate)
{
    if (run.Arguments.size() != 1 || !IsBatchName(run.Arguments.first()))
        return Fail(UsageError, {BatchNameNeeded(), HelpHint(u"generate"_s)});

    BatchJob job{run.Arguments.first(), std::nullopt, run.Parser.isSet(generate.Prune)};
    if (run.Parser.isSet(generate.Places))
        job.Places = run.Parser.value(generate.Places);
    // SIGINT, SIGTERM and SIGHUP stop the batch after the page being written,
    // so that it records what it wrote; the process then ends by the same
    // signal, as GNU tools do.
    CatchStopSignals();
    ProgressLine progress(run.Out);
    PageReport report{run, run.Arguments.first(), run.Parser.isSet(generate.DryRun), 0, &progress};
    PageJobOutput output = ReportingOutput(run, report);
    output.Progress = progress.Callback();
    const JobResult result = RunBatchJob(run.Values.Source(), job, output);
    progress.Stop();
    if (StopSignal() != 0) {
        // The names written so far, and nothing more: the signal says why.
        (void)run.Out.Finish(std::nullopt);
        EndByStopSignal();
    }
    for (const QString &warning : result.AllWarnings())
        Warn(warning);
    const int status = run.Out.Finish(result);
    // Standard output lists the pages the batch makes; what a prune removed
    // is a note beside it.
    if (report.removed > 0)
        Inform({QCoreApplication::translate("CommandLine", "removed %Ln page(s) that %1 no longer makes", nullptr,
                                            report.removed)
                    .arg(run.Arguments.first())});
    Notes(result.Notes);
    return status;
}
