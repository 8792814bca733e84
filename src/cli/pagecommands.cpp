#include "cli/pagecommand.h"

#include "cli/help.h"

#include "data/datafolder.h"
#include "generators/batches.h"
#include "options/arguments.h"
#include "pages/pagewriter.h"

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

PageOutput Output(Invocation &run, const Settings &settings, const SiteData &data, PageReport &report)
{
    PageOutput output{run.Values.Directory, settings.CreditSiteUrl.value.toUtf8(),
                      [&report](const QString &fileName, PageOutcome outcome) { report.Hear(fileName, outcome); }};
    output.Template = data.Template;
    output.DryRun = report.dryRun;
    output.Waiting = [&run] {
        Fail(Success,
             {QCoreApplication::translate("CommandLine", "waiting for another run in %1 to finish")
                  .arg(FullPath(run.Values.Directory.isEmpty() ? u"."_s : run.Values.Directory))});
    };
    return output;
}

// The settings, then the site's data: the files of --data or DataFolder,
// else the built-in tables. Files that are not sound are a usage error:
// nothing is written.
std::optional<int> LoadSettingsAndData(Invocation &run, Settings &settings, SiteData &data)
{
    if (auto done = run.ResolveSettings(settings))
        return done;
    if (MaybeFailure failure = LoadSiteData(settings.DataFolder.value, data))
        return Fail(UsageError, {failure->CommandLine});
    return std::nullopt;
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
    Settings settings;
    SiteData data;
    if (auto done = LoadSettingsAndData(run, settings, data))
        return *done;
    CheckedPages pages;
    if (MaybeFailure failure =
            CheckPages({Page{run.Arguments[0].toUtf8(), run.Arguments[1].toUtf8(), run.Arguments[2].toUtf8(), {}}},
                       run.Values.Directory, pages, {names[0], names[1], names[2]}))
        return Fail(UsageError, {failure->CommandLine});
    PageReport report{run, {}, run.Parser.isSet(page.DryRun)};
    return run.Out.Finish(WritePages(Output(run, settings, data, report), pages));
}

int GenerateCommand::Run(Invocation &run) const
{
    return RunGenerate(run, *this);
}

int RunGenerate(Invocation &run, const GenerateCommand &generate)
{
    const Batch *batch = FindBatch(run.Arguments.value(0));
    if (run.Arguments.size() != 1 || batch == nullptr)
        return Fail(
            UsageError,
            {QCoreApplication::translate("CommandLine", "generate takes one batch: town-road, towns or keywords"),
             HelpHint(u"generate"_s)});

    int placeCount = 0; // all
    if (run.Parser.isSet(generate.Places)) {
        bool number = false;
        placeCount = run.Parser.value(generate.Places).toInt(&number);
        if (!number || placeCount < 1 || batch->Variants == nullptr)
            return Fail(UsageError,
                        {QCoreApplication::translate("CommandLine",
                                                     "--places takes a number from 1, for town-road and towns")});
    }
    Settings settings;
    SiteData data;
    if (auto done = LoadSettingsAndData(run, settings, data))
        return *done;
    if (placeCount > PlaceCount(data, *batch))
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "--places takes a number from 1 to %1 for %2")
                         .arg(PlaceCount(data, *batch))
                         .arg(run.Arguments.first())});
    PageReport report{run, run.Arguments.first(), run.Parser.isSet(generate.DryRun)};
    const PageOutput output = Output(run, settings, data, report);
    // Before the page list is built: a batch too big for the disk would
    // spend the memory first.
    if (MaybeFailure failure = CheckBatchRoom(output, data, *batch, placeCount))
        return Fail(WorkFailed, {failure->CommandLine});
    CheckedPages pages;
    if (MaybeFailure failure = PrepareBatch(data, *batch, placeCount, run.Values.Directory, pages))
        return Fail(UsageError, {failure->CommandLine});
    const PruneMode mode = run.Parser.isSet(generate.Prune) ? PruneMode::Prune : PruneMode::Keep;
    const int status = run.Out.Finish(WriteBatch(output, *batch, pages, mode));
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
