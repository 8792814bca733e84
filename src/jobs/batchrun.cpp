#include "jobs/batchrun.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/translation.h"
#include "jobs/batchroom.h"

#include <QCoreApplication>

namespace {

// Tells the sink each name with one outcome.
void Tell(const PageOutput &output, const QStringList &names, PageOutcome outcome)
{
    if (output.Sink) {
        for (const QString &name : names)
            output.Sink(name, outcome);
    }
}

QString DamagedRecordWarning(const FolderHandle &folder, const QString &reason, bool dryRun)
{
    const auto inFolder = [&](const char *name) { return Escaped(FullPath(folder.PathOf(QString::fromLatin1(name)))); };
    return (dryRun ? QCoreApplication::translate("SiteData",
                                                 "the record \"%1\" is damaged (%2); a run keeps what it still tells"
                                                 " and puts the damaged file aside as \"%3\"")
                   : QCoreApplication::translate("SiteData",
                                                 "the record \"%1\" was damaged (%2); what it still told is kept, and"
                                                 " the damaged file is kept as \"%3\""))
        .arg(inFolder(PageRecordFileName), reason, inFolder(DamagedRecordFileName));
}

// A dry run: the pages forecast, and with PruneMode::Prune the pages a run
// would prune, from the record as it stands, unlocked.
MaybeFailure DryRun(const PageOutput &output, const Batch &batch, const CheckedPages &pages, PruneMode mode)
{
    if (MaybeFailure failure = WritePages(output, pages).Failure)
        return failure;
    if (mode == PruneMode::Prune) {
        MadePages made(pages.Names());
        made.Reserve(pages.Count());
        for (qsizetype i = 0; i < pages.Count(); ++i)
            (void)made.AddPage(i, {});
        const CompactRecord record = CompactRecord::Load(output.Folder);
        if (record.Damage() != RecordDamage::None && output.Warning)
            output.Warning(DamagedRecordWarning(output.Folder, record.DamageReason(), true));
        const PrunePlan plan = PlanPrune(output.Folder, record, BatchName(batch), made);
        Tell(output, plan.Remove, PageOutcome::Remove);
        Tell(output, plan.Edited, PageOutcome::Kept);
        Tell(output, record.Dropped(), PageOutcome::Dropped);
    }
    return std::nullopt;
}

} // namespace

MaybeFailure GenerateBatch(const PageOutput &given, const SiteData &data, const Batch &batch, int places,
                           PruneMode mode)
{
    // The folder is opened once: the room is counted, every page and the
    // record land in it, even should its path lead elsewhere halfway.
    PageOutput output = given;
    output.Template = data.Template;
    if (!output.Folder.IsOpen())
        output.Folder = FolderHandle::Open(output.Directory);

    // Before the page list is built: a batch too big for the disk would
    // spend the memory first.
    // A dry run is never refused: it says that a run would be.
    if (MaybeFailure failure = CheckBatchRoom(output, data, batch, places)) {
        if (!output.DryRun)
            return failure->As(FailureKind::Work);
        if (output.Warning)
            output.Warning(QCoreApplication::translate("SiteData",
                                                       "%1, so the batch would not fit: a run stops before writing"
                                                       " anything")
                               .arg(failure->CommandLine));
    }
    CheckedPages pages;
    if (MaybeFailure failure = PrepareBatch(data, batch, places, output.Directory, pages))
        return failure->As(FailureKind::Usage);

    // A record that cannot be read (a FIFO, a folder in its place) would fail
    // the run at its end: better before the first page.
    if (MaybeFailure failure = CheckPageRecord(output.Folder))
        return failure;
    if (output.DryRun)
        return DryRun(output, batch, pages, mode);

    // From the first page to the record's update, so that a prune in another
    // run never removes a page this one writes or finds unchanged meanwhile.
    PageRecordLock lock(output.Folder, output.Waiting);
    if (lock.Failure())
        return lock.Failure();

    // Each page is noted in the journal before it takes its name, so that a
    // run killed outright leaves what it wrote for the next run to record;
    // a page whose entry in the record is right already needs no line.
    const QString batchName = BatchName(batch);
    const QByteArray batchField = batchName.toUtf8();
    const RecordedBatch known = lock.Record().Batch(batchName);
    // The names are the checked pages' own, so a page made costs its digest.
    MadePages made(pages.Names());
    made.Reserve(pages.Count());
    const PagesResult written = WritePages(
        output, pages,
        {.Recorded = [&known](QByteArrayView name) { return known.DigestOf(name); },
         .Journal = [&](std::span<const PageNote> notes) { return lock.Journal(batchField, notes); },
         .Made = [&made](qsizetype page, QByteArrayView digest) { return made.AddPage(page, digest); }});

    // The record always holds what the run left on disk, even after it
    // stopped early (a failed page, Cancel, a signal): what it made is
    // recorded, and nothing else of the batch is forgotten or pruned.
    const RunScope scope = written.Failure ? RunScope::Partial : RunScope::Whole;
    const RecordResult record = UpdatePageRecord(lock, batchName, made, mode, scope);
    if (mode == PruneMode::Prune && scope == RunScope::Whole) {
        Tell(output, record.Removed, PageOutcome::Removed);
        Tell(output, record.Plan.Edited, PageOutcome::Kept);
        QStringList failed = record.Plan.Remove;
        for (const QString &name : record.Removed)
            failed.removeOne(name);
        Tell(output, failed, PageOutcome::Failed);
    }
    Tell(output, record.Dropped, PageOutcome::Dropped);
    if (!record.Damage.isEmpty() && output.Warning)
        output.Warning(DamagedRecordWarning(output.Folder, record.Damage, false));
    if (!written.Failure)
        return record.Failure;
    // The run's own failure comes first; a record that could not be saved
    // besides is said too (its journal stays for the next run).
    Failure failure = *written.Failure;
    if (record.Failure) {
        failure.Window += u'\n' + WithFullStop(record.Failure->Window);
        failure.CommandLine += u'\n' + record.Failure->CommandLine;
    }
    return failure;
}
