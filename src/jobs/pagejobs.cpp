/*
 * Runs the page and generate jobs, and answers the front ends' questions about batch names and
 * sizes. Both jobs load the settings and data, check the credit address, have the template checked
 * with php on one of the pages to be made, and write only then; the first failure ends the job,
 * and once the context is loaded it still carries the notes gathered so far. A single page ends in
 * WritePage, a batch in GenerateBatch. A batch's place count is checked in two steps: its form
 * before the data is read, its size against the data afterwards. The help texts use the batch
 * table's built-in counts, so they need no settings or data.
 */
#include "jobs/pagejobs.h"

#include "core/escaping.h"
#include "core/translation.h"
#include "generators/batches.h"
#include "jobs/batchrun.h"
#include "jobs/templatecheck.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Folder is left unset here: WritePage opens it from Directory when it finds it closed.
PageOutput Output(const JobContext &context, const PageJobOutput &job)
{
    PageOutput output{job.Directory, context.Values.CreditSiteUrl.value.toUtf8(), job.Sink};
    output.Template = context.Data.Template;
    output.DryRun = job.DryRun;
    output.Waiting = job.Waiting;
    output.Progress = job.Progress;
    return output;
}

// Borrows and copies nothing: the view is good only while bytes lives unchanged. RunPageJob's
// views point into its job argument, which outlasts the WritePage call.
std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// Copies the text, so the Page built from it does not depend on the caller's views.
QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The places asked for: 0 for every place. Checked once, here, for both
// front ends: a number from 1, for a batch of places.
struct [[nodiscard]] CheckedPlaces {
    MaybeFailure Failure;
    int Count = 0;
};

// Needs only the batch table and the typed text, so a mistyped number is refused before any
// settings or data are read. Nothing typed leaves Count at 0, which is why a typed 0 must be
// refused below: it would otherwise mean every place.
CheckedPlaces CheckPlaces(const Batch &batch, const std::optional<QString> &typed)
{
    CheckedPlaces places;
    if (!typed)
        return places;
    // Comes before the number is parsed: for a batch without places even a good number is wrong,
    // and the message should say so.
    if (!batch.TakesPlaces()) {
        places.Failure = Failure::Usage(
            QCoreApplication::translate("CommandLine", "%1 has no places to choose from; --places is for %2")
                .arg(BatchName(batch), PlaceBatchNames()));
        return places;
    }
    bool number = false;
    // toInt clears number for text that is not wholly a number or does not fit an int, such as
    // "12x" or "99999999999". "0" and "-3" do convert, so the range needs its own test.
    places.Count = typed->toInt(&number);
    if (!number || places.Count < 1)
        places.Failure =
            Failure::Usage(QCoreApplication::translate("CommandLine", "--places takes a whole number from 1, not %1")
                               .arg(Quoted(*typed)));
    return places;
}

// More places than the data has for the batch: the window's button and the
// command line's --places each say it their own way.
MaybeFailure CheckPlaceCount(const SiteData &data, const Batch &batch, const QString &name, int places)
{
    // A count of 0, every place, passes here without a case of its own. With 16 places available,
    // 16 passes and 17 fails.
    const qsizetype available = PlaceCount(data, batch);
    if (places <= available)
        return std::nullopt;
    // Carries two wordings of one problem, the second in terms of --places. The plural form
    // follows the places available, not the number asked for.
    return Failure{
        QCoreApplication::translate("SiteData",
                                    "%1 takes the first %2 places of the place table, but only %3 place(s) name %1"
                                    " in their batches",
                                    nullptr, int(available))
            .arg(name, LocaleNumber(places), LocaleNumber(available)),
        QCoreApplication::translate("CommandLine", "--places takes a number from 1 to %1 for %2")
            .arg(LocaleNumber(available), name),
        FailureKind::Usage};
}

// The credit address goes into the template as the texts do; the setting's
// own check leaves out quotes and angle brackets, but a data folder's
// template may put it where more is refused.
MaybeFailure CheckCreditUrl(const JobContext &context)
{
    const MaybeFailure problem =
        context.Data.Template.CheckValue(PageTemplate::CreditUrl, context.Values.CreditSiteUrl.value.toUtf8());
    if (!problem)
        return std::nullopt;
    return Failure::Usage(
        u"CreditSiteUrl %1 %2"_s.arg(Quoted(context.Values.CreditSiteUrl.value), problem->CommandLine));
}

} // namespace

PagesResult WritePage(const PageOutput &given, std::string_view title, std::string_view sqlKey,
                      std::string_view baseName, const PageTextNames &names)
{
    CheckedPages checked;
    if (MaybeFailure failure = CheckPages({Page{Bytes(title), Bytes(sqlKey), Bytes(baseName), {}}}, given.Directory,
                                          checked, names, given.Template))
        return {failure->As(FailureKind::Usage)};
    // A copy, because given is const and the folder handle may have to be filled in.
    PageOutput output = given;
    if (!output.Folder.IsOpen())
        output.Folder = FolderHandle::Open(output.Directory);
    // Leaves before the lock is taken, since a dry run writes nothing that a prune could remove.
    if (output.DryRun)
        return WritePages(output, checked);
    // The folder's record lock, as a batch takes it: a prune running now
    // could otherwise remove this page the moment it is written. The page
    // joins no batch's record.
    // A folder that cannot be opened holds no run either: the page's own
    // write then says what is wrong, naming the page.
    const PageRecordLock lock(output.Folder, output.Waiting);
    if (lock.Failure() && output.Folder.IsOpen())
        return {lock.Failure()};
    // The lock is a local of this function, so it is held until WritePages has returned.
    return WritePages(output, checked);
}

JobResult RunPageJob(const JobSettings &settings, const PageJob &job, const PageJobOutput &output)
{
    const JobContextResult loaded = LoadJobContext(settings, u"page", true, {DataFileChoice::Files::TemplateOnly});
    if (loaded.Failure)
        return {loaded.Failure, {}, loaded.Windows1252Files, loaded.Notes};
    if (MaybeFailure failure = CheckCreditUrl(loaded.Context))
        return {failure, {}, loaded.Windows1252Files, loaded.Notes};
    const TemplateCheck checked = CheckTemplateWithPhp(loaded.Context, Page{job.Title, job.SqlKey, job.BaseName});
    if (checked.Failure)
        return {checked.Failure, {}, loaded.Windows1252Files, loaded.Notes + checked.Notes};
    // The placeholders make a refused text appear under its command-line argument's name.
    return {WritePage(Output(loaded.Context, output), View(job.Title), View(job.SqlKey), View(job.BaseName),
                      {Placeholder(u"TITLE"), Placeholder(u"SQLKEY"), Placeholder(u"BASENAME")})
                .Failure,
            {},
            loaded.Windows1252Files,
            loaded.Notes + checked.Notes};
}

int TownRoadFirstPlaces()
{
    return TownRoadFirstPlaceCount;
}

bool IsBatchName(QStringView name)
{
    return FindBatch(name) != nullptr;
}

QStringList BatchJobNames()
{
    return BatchNames();
}

QString BatchNameNeeded()
{
    return QCoreApplication::translate("CommandLine", "generate takes one batch: %1").arg(OrList(BatchNames()));
}

// The help is read by people: digits grouped in the C locale too.
QString Counted(const char *text, qint64 count)
{
    // The number serves twice: as an int it picks the plural form, and in full it is grouped for
    // display. Callers mark their literals with QT_TRANSLATE_N_NOOP because the translation tools
    // cannot see a text passed in a variable.
    return QCoreApplication::translate("CommandLine", text, nullptr, int(count)).arg(GroupedNumber(count));
}

QStringList BatchHelpLines()
{
    QStringList lines;
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces()) {
            const char *line =
                batch.Help != nullptr ? batch.Help : QT_TRANSLATE_NOOP("CommandLine", "%1: %2 by %3, %4");
            const auto places = static_cast<qint64>(batch.BuiltInPlaces);
            const auto patterns = static_cast<qint64>(batch.BuiltInPatterns.size());
            // Every place is paired with every pattern, so the page count is their product: 3
            // places by 5 patterns make 15 pages.
            lines << QCoreApplication::translate("CommandLine", line)
                         .arg(BatchName(batch), Counted(QT_TRANSLATE_N_NOOP("CommandLine", "%1 place(s)"), places),
                              Counted(QT_TRANSLATE_N_NOOP("CommandLine", "%1 pattern(s)"), patterns),
                              Counted(QT_TRANSLATE_N_NOOP("CommandLine", "%1 page(s)"), places * patterns));
        } else {
            // Without places, each built-in row counts as one page.
            const char *line = batch.Help != nullptr ? batch.Help : QT_TRANSLATE_NOOP("CommandLine", "%1: %2");
            lines << QCoreApplication::translate("CommandLine", line)
                         .arg(BatchName(batch),
                              Counted(QT_TRANSLATE_N_NOOP("CommandLine", "%1 page(s)"),
                                      static_cast<qint64>(batch.BuiltInRows.size())));
        }
    }
    return lines;
}

QStringList BatchPlaceRanges()
{
    QStringList ranges;
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces())
            ranges << QCoreApplication::translate("CommandLine", "%1: 1 to %2")
                          .arg(BatchName(batch), GroupedNumber(static_cast<qint64>(batch.BuiltInPlaces)));
    }
    return ranges;
}

int BatchBuiltInPlaces(QStringView name)
{
    const Batch *batch = FindBatch(name);
    // The null test must come first, as an unknown name gives no batch to ask.
    return batch != nullptr && batch->TakesPlaces() ? static_cast<int>(batch->BuiltInPlaces) : 0;
}

JobResult RunBatchJob(const JobSettings &settings, const BatchJob &job, const PageJobOutput &jobOutput)
{
    const Batch *batch = FindBatch(job.Batch);
    if (batch == nullptr)
        return {Failure::Usage(BatchNameNeeded())};
    const CheckedPlaces places = CheckPlaces(*batch, job.Places);
    if (places.Failure)
        return {places.Failure};
    const JobContextResult loaded = LoadJobContext(settings, u"generate", true, DataFileChoice::OfBatch(*batch));
    if (loaded.Failure)
        return {loaded.Failure, {}, loaded.Windows1252Files, loaded.Notes};
    const SiteData &data = loaded.Context.Data;
    if (MaybeFailure failure = CheckPlaceCount(data, *batch, job.Batch, places.Count))
        return {failure, {}, loaded.Windows1252Files, loaded.Notes};
    if (MaybeFailure failure = CheckCreditUrl(loaded.Context))
        return {failure, {}, loaded.Windows1252Files, loaded.Notes};
    // The batch's first page stands in for the rest in the php check, chosen with the same place
    // count as the run.
    const TemplateCheck checked = CheckTemplateWithPhp(loaded.Context, FirstBatchPage(data, *batch, places.Count));
    if (checked.Failure)
        return {checked.Failure, {}, loaded.Windows1252Files, loaded.Notes + checked.Notes};
    QStringList warnings;
    PageOutput output = Output(loaded.Context, jobOutput);
    // The lambda holds a reference to the local warnings, so output must not be kept beyond this
    // function.
    output.Warning = [&warnings](const QString &warning) { warnings << warning; };
    const MaybeFailure failure =
        GenerateBatch(output, data, *batch, places.Count, job.Prune ? PruneMode::Prune : PruneMode::Keep);
    // Warnings go back on failure too: those heard before the run stopped are not lost.
    return {failure, warnings, loaded.Windows1252Files, loaded.Notes + checked.Notes};
}
