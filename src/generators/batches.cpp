/*
 * Turns a row of the batch table into pages. Callers look a batch up by name, and its name then
 * keys its rows in the site data and selects the places that list it. BatchPages fixes the places
 * and the page count when constructed, then makes each page on demand from its index alone.
 * PrepareBatch hands that source to CheckPages, while FirstBatchPage makes just page 0.
 */
#include "generators/batches.h"
#include "core/translation.h"
#include "pages/pagewriter.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Adds up the sizes first so the result is allocated once. The buffer starts uninitialized, so the
// second pass must copy exactly the pieces that were counted.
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

QStringList BatchNames()
{
    QStringList names;
    for (const Batch &batch : Batches)
        names << BatchName(batch);
    return names;
}

QString PlaceBatchNames()
{
    QStringList names;
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces())
            names << BatchName(batch);
    }
    return AndList(names);
}

// A batch with no entry in the data yields a shared empty value, which is static because the
// function returns a reference.
const SiteBatchRows &RowsOf(const SiteData &data, const Batch &batch)
{
    static const SiteBatchRows none;
    const auto found = data.BatchRows.constFind(BatchName(batch));
    return found == data.BatchRows.cend() ? none : *found;
}

// Unlike the const overload, this one inserts an empty entry when the batch has none, so the
// caller can fill it in.
SiteBatchRows &RowsOf(SiteData &data, const Batch &batch)
{
    return data.BatchRows[BatchName(batch)];
}

// The match is exact, including case. The result points into the constant table, so it stays valid
// and is never freed.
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

BatchPages::BatchPages(const SiteData &data, const Batch &batch, int places)
    : rows(RowsOf(data, batch))
    , perRow(!batch.TakesPlaces())
{
    if (perRow) {
        count = rows.Pages.size();
        return;
    }
    const QString name = BatchName(batch);
    for (const SitePlace &place : data.Places) {
        // Tested before appending, so the list stops at exactly the requested number; 0 takes
        // every matching place.
        if (places > 0 && taken.size() == places)
            break;
        if (Takes(place, name))
            taken.append(place);
    }
    // With no variants the count is 0, so no valid index reaches the divisions by the variant
    // count below.
    count = taken.size() * rows.Variants.size();
}

// Adds the same pieces that At joins into the title, so the two must change together.
std::pair<qsizetype, qsizetype> BatchPages::TextSizes(qsizetype i) const
{
    if (perRow)
        return {rows.Pages[i].Title.size(), rows.Pages[i].SqlKey.size()};
    // Variants turn fastest: with 64 of them, page 70 is place 1 (70 / 64) with variant 6 (70 %
    // 64).
    const SitePlace &place = taken[i / rows.Variants.size()];
    const SiteVariant &variant = rows.Variants[i % rows.Variants.size()];
    return {variant.TitlePrefix.size() + place.DisplayName.size() + variant.TitleSuffix.size(), place.SqlKey.size()};
}

// Must stay equal to At's base name plus ".php", in both branches.
QByteArray BatchPages::FileName(qsizetype i) const
{
    if (perRow)
        return rows.Pages[i].BaseName + ".php";
    const SitePlace &place = taken[i / rows.Variants.size()];
    const SiteVariant &variant = rows.Variants[i % rows.Variants.size()];
    return Joined({variant.FilePrefix, place.Slug, variant.FileInfix, place.Suffix, ".php"});
}

Page BatchPages::At(qsizetype i) const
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

MaybeFailure PrepareBatch(const SiteData &data, const Batch &batch, int places, const QString &folder,
                          CheckedPages &checked)
{
    // A batch made from rows normally has no places naming it, so it passes 0 here.
    Q_ASSERT(places <= PlaceCount(data, batch));
    auto pages = std::make_shared<const BatchPages>(data, batch, places);
    // Tested before the source is moved into CheckPages, since the pointer is empty afterwards.
    if (pages->Count() == 0)
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "%1 has no pages: %2")
                .arg(BatchName(batch),
                     batch.TakesPlaces()
                         ? QCoreApplication::translate("SiteData", "it needs at least one place and one variant")
                         : QCoreApplication::translate("SiteData", "there are no keyword rows")));
    return CheckPages(std::move(pages), folder, checked, PageTextNames::Data(), data.Template);
}

std::optional<Page> FirstBatchPage(const SiteData &data, const Batch &batch, int places)
{
    const BatchPages pages(data, batch, places);
    if (pages.Count() == 0)
        return std::nullopt;
    return pages.At(0);
}
