#include "generators/batches.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtNumeric>

#include <algorithm>
#include <initializer_list>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QByteArray Joined(std::initializer_list<QByteArrayView> pieces)
{
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray joined(size, Qt::Uninitialized);
    char *out = joined.data();
    for (const QByteArrayView piece : pieces)
        out = std::copy(piece.begin(), piece.end(), out);
    return joined;
}

bool Takes(const SitePlace &place, const QString &batch)
{
    return place.Batches.contains(batch);
}

} // namespace

QString BatchName(const Batch &batch)
{
    return QString::fromLatin1(batch.Name.data(), static_cast<qsizetype>(batch.Name.size()));
}

QString PlaceBatchNames()
{
    QStringList names;
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces())
            names << BatchName(batch);
    }
    QString list = names.value(0);
    for (qsizetype i = 1; i < names.size(); ++i)
        list = (i + 1 < names.size() ? u"%1, %2"_s : QCoreApplication::translate("SiteData", "%1 and %2"))
                   .arg(list, names[i]);
    return list;
}

const SiteBatchRows &RowsOf(const SiteData &data, const Batch &batch)
{
    static const SiteBatchRows none;
    const auto found = data.BatchRows.constFind(BatchName(batch));
    return found == data.BatchRows.cend() ? none : *found;
}

SiteBatchRows &RowsOf(SiteData &data, const Batch &batch)
{
    return data.BatchRows[BatchName(batch)];
}

const Batch *FindBatch(QAnyStringView name)
{
    for (const Batch &batch : Batches) {
        if (QAnyStringView::equal(name,
                                  QLatin1StringView(batch.Name.data(), static_cast<qsizetype>(batch.Name.size()))))
            return &batch;
    }
    return nullptr;
}

qsizetype PlaceCount(const SiteData &data, const Batch &batch)
{
    const QString name = BatchName(batch);
    return std::count_if(data.Places.cbegin(), data.Places.cend(),
                         [&](const SitePlace &place) { return Takes(place, name); });
}

BatchSize MeasureBatch(const SiteData &data, const Batch &batch, int places, QByteArrayView creditSiteUrl)
{
    BatchSize size;
    qsizetype title = 0;
    qsizetype key = 0;
    const SiteBatchRows &rows = RowsOf(data, batch);
    if (!batch.TakesPlaces()) {
        size.Pages = rows.Pages.size();
        for (const SiteKeyword &row : rows.Pages) {
            title = std::max(title, row.Title.size());
            key = std::max(key, row.SqlKey.size());
        }
    } else {
        const QList<SiteVariant> &variants = rows.Variants;
        const QString batchName = BatchName(batch);
        qsizetype name = 0;
        qint64 taken = 0;
        for (const SitePlace &place : data.Places) {
            if (places > 0 && taken == places)
                break;
            if (!Takes(place, batchName))
                continue;
            ++taken;
            name = std::max(name, place.DisplayName.size());
            key = std::max(key, place.SqlKey.size());
        }
        qsizetype around = 0;
        for (const SiteVariant &variant : variants)
            around = std::max(around, variant.TitlePrefix.size() + variant.TitleSuffix.size());
        title = name + around;
        size.Pages = taken * variants.size();
    }
    if (size.Pages > 0)
        size.PageBytes =
            Utf8WithBom(data.Template.Lines(creditSiteUrl, QByteArray(title, 'x'), QByteArray(key, 'x'))).size();
    return size;
}

MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch, int places)
{
    return CheckBatchRoom(output, data, batch, places, FreeSpace(output.Directory));
}

MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch, int places,
                            const std::optional<FolderSpace> &space)
{
    if (!space || space->BlockBytes <= 0)
        return std::nullopt;
    const BatchSize size = MeasureBatch(data, batch, places, output.CreditSiteUrl);
    // Every file takes whole blocks.
    const qint64 pageRoom =
        (size.PageBytes / space->BlockBytes + (size.PageBytes % space->BlockBytes != 0)) * space->BlockBytes;
    qint64 needed = 0;
    if (qMulOverflow(pageRoom, size.Pages, &needed))
        needed = std::numeric_limits<qint64>::max();
    if (needed <= space->FreeBytes)
        return std::nullopt;
    const QLocale locale;
    const auto bytes = [&](qint64 count) { return locale.formattedDataSize(count, 1); };
    const int pages = size.Pages > 1'000'000'000 ? 1'000'000'000 : int(size.Pages); // picks the plural form
    return Failure::Plain(
        QCoreApplication::translate("SiteData",
                                    "%1 makes %2 page(s) of up to %3 each, %4 in all, but only %5 is free in \"%6\"",
                                    nullptr, pages)
            .arg(BatchName(batch), LocaleNumber(size.Pages), bytes(pageRoom), bytes(needed), bytes(space->FreeBytes),
                 FullPath(output.Directory.isEmpty() ? u"."_s : output.Directory)));
}

namespace {

// A batch's pages, made one at a time from the data: for a batch of places,
// page i is place i / patterns with pattern i % patterns.
class BatchPages final : public PageSource
{
public:
    BatchPages(const SiteData &data, const Batch &batch, int places)
        : rows(RowsOf(data, batch))
        , perRow(!batch.TakesPlaces())
    {
        if (perRow) {
            count = rows.Pages.size();
            return;
        }
        const QString name = BatchName(batch);
        for (const SitePlace &place : data.Places) {
            if (places > 0 && taken.size() == places)
                break;
            if (Takes(place, name))
                taken.append(place);
        }
        count = taken.size() * rows.Variants.size();
    }

    qsizetype Count() const override { return count; }

    Page At(qsizetype i) const override
    {
        if (perRow) {
            const SiteKeyword &row = rows.Pages[i];
            return {row.Title, row.SqlKey, row.BaseName, {row.Source}};
        }
        const SitePlace &place = taken[i / rows.Variants.size()];
        const SiteVariant &variant = rows.Variants[i % rows.Variants.size()];
        // The place's suffix always goes last, after the variant's infix.
        return {Joined({variant.TitlePrefix, place.DisplayName, variant.TitleSuffix}),
                place.SqlKey,
                Joined({variant.FilePrefix, place.Slug, variant.FileInfix, place.Suffix}),
                {place.Source, variant.Source}};
    }

private:
    SiteBatchRows rows; // shared with the data, not copied
    QList<SitePlace> taken; // likewise
    bool perRow;
    qsizetype count = 0;
};

} // namespace

MaybeFailure PrepareBatch(const SiteData &data, const Batch &batch, int places, const QString &folder,
                          CheckedPages &checked)
{
    Q_ASSERT(places <= PlaceCount(data, batch));
    auto pages = std::make_shared<const BatchPages>(data, batch, places);
    if (pages->Count() == 0)
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "%1 has no pages: %2")
                .arg(BatchName(batch),
                     batch.TakesPlaces()
                         ? QCoreApplication::translate("SiteData", "it needs at least one place and one variant")
                         : QCoreApplication::translate("SiteData", "there are no keyword rows")));
    return CheckPages(std::move(pages), folder, checked);
}

std::optional<Page> FirstBatchPage(const SiteData &data, const Batch &batch, int places)
{
    const BatchPages pages(data, batch, places);
    if (pages.Count() == 0)
        return std::nullopt;
    return pages.At(0);
}

MaybeFailure WriteBatch(const PageOutput &output, const Batch &batch, const CheckedPages &pages, PruneMode mode)
{
    // A record that cannot be read (a FIFO, a folder in its place) would fail
    // the run at its end: better before the first page.
    if (MaybeFailure failure = CheckPageRecord(output.Directory))
        return failure;
    const auto tell = [&](const QStringList &names, PageOutcome outcome) {
        if (output.Sink) {
            for (const QString &name : names)
                output.Sink(name, outcome);
        }
    };
    if (output.DryRun) {
        if (MaybeFailure failure = WritePages(output, pages).Failure)
            return failure;
        if (mode == PruneMode::Prune) {
            MadePages made;
            for (qsizetype i = 0; i < pages.Count(); ++i) {
                if (!made.Add(pages.FileName(i), {}))
                    break;
            }
            const CompactRecord record = CompactRecord::Load(output.Directory);
            const PrunePlan plan = PlanPrune(output.Directory, record, BatchName(batch), made);
            tell(plan.Remove, PageOutcome::Remove);
            tell(plan.Edited, PageOutcome::Kept);
            tell(record.Dropped(), PageOutcome::Dropped);
        }
        return std::nullopt;
    }

    // The folder is opened once: every page and the record land in it, even
    // should its path lead elsewhere halfway.
    PageOutput opened = output;
    if (!opened.Folder.IsOpen())
        opened.Folder = FolderHandle::Open(output.Directory);
    // From the first page to the record's update, so that a prune in another
    // run never removes a page this one writes or finds unchanged meanwhile.
    PageRecordLock lock(opened.Folder, output.Waiting);
    if (lock.Failure())
        return lock.Failure();
    const QString batchName = BatchName(batch);
    const QByteArray batchField = batchName.toUtf8();
    // Each page is noted in the journal before it takes its name, so that a
    // run killed outright leaves what it wrote for the next run to record.
    const RecordedBatch known = lock.Record().Batch(batchName);
    const PagesResult written = WritePages(opened, pages, &known, [&](QByteArrayView fileName, QByteArrayView digest) {
        return lock.Journal(batchField, fileName, digest);
    });
    // The record always holds what the run left on disk, even after it
    // stopped early (a failed page, Cancel, a signal): what it made is
    // recorded, and nothing else of the batch is forgotten or pruned.
    const RunScope scope = written.Failure ? RunScope::Partial : RunScope::Whole;
    const RecordResult record = UpdatePageRecord(lock, batchName, written.Made, mode, scope);
    if (mode == PruneMode::Prune && scope == RunScope::Whole) {
        tell(record.Removed, PageOutcome::Removed);
        tell(record.Plan.Edited, PageOutcome::Kept);
        QStringList failed = record.Plan.Remove;
        for (const QString &name : record.Removed)
            failed.removeOne(name);
        tell(failed, PageOutcome::Failed);
    }
    tell(record.Dropped, PageOutcome::Dropped);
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

MaybeFailure GenerateBatch(const PageOutput &output, const SiteData &data, const Batch &batch, int places,
                           PruneMode mode)
{
    // Before the page list is built: a batch too big for the disk would
    // spend the memory first.
    if (MaybeFailure failure = CheckBatchRoom(output, data, batch, places))
        return failure->As(FailureKind::Work);
    CheckedPages pages;
    if (MaybeFailure failure = PrepareBatch(data, batch, places, output.Directory, pages))
        return failure->As(FailureKind::Usage);
    PageOutput templated = output;
    templated.Template = data.Template;
    return WriteBatch(templated, batch, pages, mode);
}
