#include "generators/batches.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>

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

QString Name(const Batch &batch)
{
    return QString::fromLatin1(batch.Name.data(), static_cast<qsizetype>(batch.Name.size()));
}

bool Takes(const SitePlace &place, const Batch &batch)
{
    return place.Batches.contains(Name(batch));
}

} // namespace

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
    return std::count_if(data.Places.cbegin(), data.Places.cend(),
                         [&](const SitePlace &place) { return Takes(place, batch); });
}

MaybeFailure PrepareBatch(const SiteData &data, const Batch &batch, int places, const QString &folder,
                          CheckedPages &checked)
{
    QList<Page> pages;
    if (batch.Variants == nullptr) {
        pages.reserve(data.Keywords.size());
        for (const SiteKeyword &row : data.Keywords)
            pages.append({row.Title, row.SqlKey, row.BaseName, {row.Source}});
    } else {
        const QList<SiteVariant> &variants = data.*batch.Variants;
        const qsizetype available = PlaceCount(data, batch);
        if (places > available)
            return Failure::Plain(QCoreApplication::translate(
                                      "SiteData",
                                      "%1 takes the first %2 places of the place table, but only %3 places name %1"
                                      " in their batches")
                                      .arg(Name(batch))
                                      .arg(places)
                                      .arg(available));
        const qsizetype taken = places > 0 ? places : available;
        pages.reserve(taken * variants.size());
        qsizetype count = 0;
        for (const SitePlace &place : data.Places) {
            if (count == taken)
                break;
            if (!Takes(place, batch))
                continue;
            ++count;
            // The place's suffix always goes last, after the variant's infix.
            for (const SiteVariant &variant : variants)
                pages.append({Joined({variant.TitlePrefix, place.DisplayName, variant.TitleSuffix}),
                              place.SqlKey,
                              Joined({variant.FilePrefix, place.Slug, variant.FileInfix, place.Suffix}),
                              {place.Source, variant.Source}});
        }
    }
    if (pages.isEmpty())
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "%1 has no pages: %2")
                .arg(Name(batch),
                     batch.Variants == nullptr
                         ? QCoreApplication::translate("SiteData", "there are no keyword rows")
                         : QCoreApplication::translate("SiteData", "it needs at least one place and one variant")));
    return CheckPages(std::move(pages), folder, checked);
}

MaybeFailure WriteBatch(const PageOutput &output, const Batch &batch, const CheckedPages &pages, PruneMode mode)
{
    if (MaybeFailure failure = CheckPageRecord(output.Directory))
        return failure;
    // The digests recorded for this batch spare hashing the pages a rerun
    // leaves alone; read without the lock, as only a hint.
    const RecordedPages known = output.DryRun ? RecordedPages() : LoadPageRecord(output.Directory).value(Name(batch));
    const PagesResult written = WritePages(output, pages, &known);
    if (written.Failure)
        return written.Failure;
    const auto tell = [&](const QStringList &names, PageOutcome outcome) {
        if (output.Sink) {
            for (const QString &name : names)
                output.Sink(name, outcome);
        }
    };
    if (output.DryRun) {
        if (mode == PruneMode::Prune) {
            QList<MadePage> made;
            made.reserve(pages.Pages().size());
            for (const Page &page : pages.Pages())
                made.append({QString::fromUtf8(page.BaseName) + u".php"_s, {}});
            const PrunePlan plan = PlanPrune(output.Directory, LoadPageRecord(output.Directory), Name(batch), made);
            tell(plan.Remove, PageOutcome::Remove);
            tell(plan.Edited, PageOutcome::Kept);
        }
        return std::nullopt;
    }
    const RecordResult record = UpdatePageRecord(output.Directory, Name(batch), written.Made, mode);
    if (mode == PruneMode::Prune) {
        tell(record.Removed, PageOutcome::Removed);
        tell(record.Plan.Edited, PageOutcome::Kept);
        QStringList failed = record.Plan.Remove;
        for (const QString &name : record.Removed)
            failed.removeOne(name);
        tell(failed, PageOutcome::Failed);
    }
    return record.Failure;
}

MaybeFailure GenerateBatch(const PageOutput &output, const SiteData &data, const Batch &batch, int places,
                           PruneMode mode)
{
    CheckedPages pages;
    if (MaybeFailure failure = PrepareBatch(data, batch, places, output.Directory, pages))
        return failure;
    PageOutput templated = output;
    templated.Template = data.Template;
    return WriteBatch(templated, batch, pages, mode);
}

MaybeFailure GenerateBatch(const PageOutput &output, const SiteData &data, const ButtonBatch &button)
{
    const Batch *batch = FindBatch(QLatin1StringView(button.Batch.data(), static_cast<qsizetype>(button.Batch.size())));
    Q_ASSERT(batch);
    return GenerateBatch(output, data, *batch, button.Places);
}
