#include "cli/pagecommand.h"

#include "cli/help.h"

#include "jobs/pagejobs.h"
#include "options/arguments.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// What the command line makes of the pages' outcomes: standard output lists
// every page made, in order (or, in a dry run, each forecast behind its
// word); pages kept from pruning are warned of, pages removed counted.
struct PageReport {
    Invocation &run;
    QString batch; // for the warnings of a batch run
    bool dryRun;
    int removed = 0;

    void Hear(const QString &fileName, PageOutcome outcome)
    {
        switch (outcome) {
        case PageOutcome::Written:
            run.Out.Line(fileName);
            break;
        case PageOutcome::Unchanged:
            if (dryRun)
                run.Out.Line(DryRunWord(outcome).toByteArray() + '\t' + fileName.toUtf8());
            else
                run.Out.Line(fileName);
            break;
        case PageOutcome::New:
        case PageOutcome::Changed:
        case PageOutcome::Remove:
            run.Out.Line(DryRunWord(outcome).toByteArray() + '\t' + fileName.toUtf8());
            break;
        case PageOutcome::Removed:
            ++removed;
            break;
        case PageOutcome::Kept:
            Warn(QCoreApplication::translate("CommandLine", "kept %1: it was changed since %2 wrote it")
                     .arg(Quoted(fileName), batch));
            break;
        case PageOutcome::Dropped:
            Warn(QCoreApplication::translate("CommandLine", "ignored \"%1\" in %2: it is not the file name of a page")
                     .arg(fileName, QString::fromLatin1(PageRecordFileName)));
            break;
        case PageOutcome::Failed:
            break; // the run's failure says why
        }
    }
};

PageJobOutput Output(Invocation &run, PageReport &report)
{
    return {run.Values.Directory,
            [&report](const QString &fileName, PageOutcome outcome) { report.Hear(fileName, outcome); }, report.dryRun,
            [&run] {
                Fail(Success,
                     {QCoreApplication::translate("CommandLine", "waiting for another run in %1 to finish")
                          .arg(FullPath(run.Values.Directory.isEmpty() ? u"."_s : run.Values.Directory))});
            }};
}

} // namespace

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
    const QString names[] = {u"TITLE"_s, u"SQLKEY"_s, u"BASENAME"_s};
    for (int i = 0; i < 3; ++i) {
        // Texts that go into a page must be UTF-8.
        if (HasUndecodableBytes(run.Arguments[i]))
            return Fail(UsageError,
                        {QCoreApplication::translate("CommandLine", "%1 is not valid UTF-8").arg(names[i])});
    }
    PageReport report{run, {}, run.Parser.isSet(page.DryRun)};
    const JobResult result = RunPageJob(
        run.Values.Source(), {run.Arguments[0].toUtf8(), run.Arguments[1].toUtf8(), run.Arguments[2].toUtf8()},
        Output(run, report));
    for (const QString &warning : result.Warnings)
        Warn(warning);
    return run.Out.Finish(result);
}

int GenerateCommand::Run(Invocation &run) const
{
    return RunGenerate(run, *this);
}

int RunGenerate(Invocation &run, const GenerateCommand &generate)
{
    if (run.Arguments.size() != 1 || !IsBatchName(run.Arguments.first()))
        return Fail(
            UsageError,
            {QCoreApplication::translate("CommandLine", "generate takes one batch: town-road, towns or keywords"),
             HelpHint(u"generate"_s)});

    BatchJob job{run.Arguments.first(), std::nullopt, run.Parser.isSet(generate.Prune)};
    if (run.Parser.isSet(generate.Places))
        job.Places = run.Parser.value(generate.Places);
    PageReport report{run, run.Arguments.first(), run.Parser.isSet(generate.DryRun)};
    const JobResult result = RunBatchJob(run.Values.Source(), job, Output(run, report));
    for (const QString &warning : result.Warnings)
        Warn(warning);
    const int status = run.Out.Finish(result);
    // Standard output lists the pages the batch makes; what a prune removed
    // is a note beside it.
    if (report.removed > 0)
        Fail(status,
             {report.removed == 1
                  ? QCoreApplication::translate("CommandLine", "removed 1 page that %1 no longer makes")
                        .arg(run.Arguments.first())
                  : QCoreApplication::translate("CommandLine", "removed %1 pages that %2 no longer makes")
                        .arg(QString::number(report.removed), run.Arguments.first())});
    return status;
}
