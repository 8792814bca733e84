/*
 * Turns the compile-time tables into the same SiteData shape that data files fill. The first call
 * to BuiltIn walks the places, noting on each the batches that take it, then stores every batch's
 * own patterns and pages under its name. Both steps name batches through BatchName, so a name
 * listed on a place finds its rows in BatchRows. Template keeps its default value.
 */
#include "generators/sitedata.h"

#include <QCoreApplication>

#include "generators/batches.h"

using namespace Qt::StringLiterals;

namespace {

// The built-in tables are constant and live as long as the program: their
// texts are shared, not copied.
QByteArray Bytes(std::string_view text)
{
    // The size is passed because a string_view need not end in a null; it counts UTF-8 bytes, so
    // "Ibiúna" gives 7.
    return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
}

// Built-in rows name their table and row, as a file's rows name their line.
SourceLine BuiltInRow(const QString &table, size_t row)
{
    // Row 0 is reported as 1, matching the numbers beside the table rows.
    return {QCoreApplication::translate("SiteData", "(built-in) ") + table, static_cast<int>(row + 1)};
}

SiteBatchRows Rows(const Batch &batch)
{
    const QString name = BatchName(batch);
    SiteBatchRows rows;
    rows.Variants.reserve(static_cast<qsizetype>(batch.BuiltInPatterns.size()));
    for (size_t row = 0; row < batch.BuiltInPatterns.size(); ++row) {
        const PageVariant &v = batch.BuiltInPatterns[row];
        // Member by member: a column the built-in table lacks stays empty.
        SiteVariant variant;
        variant.FilePrefix = Bytes(v.FilePrefix);
        variant.FileInfix = Bytes(v.FileInfix);
        variant.TitlePrefix = Bytes(v.TitlePrefix);
        variant.TitleSuffix = Bytes(v.TitleSuffix);
        variant.Source = BuiltInRow(name, row);
        rows.Variants.append(variant);
    }
    rows.Pages.reserve(static_cast<qsizetype>(batch.BuiltInRows.size()));
    for (size_t row = 0; row < batch.BuiltInRows.size(); ++row) {
        const KeywordRow &k = batch.BuiltInRows[row];
        SiteKeyword page;
        page.Title = Bytes(k.Title);
        page.SqlKey = Bytes(k.SqlKey);
        page.BaseName = Bytes(k.BaseName);
        page.Source = BuiltInRow(name, row);
        rows.Pages.append(page);
    }
    return rows;
}

} // namespace

const SiteData &SiteData::BuiltIn()
{
    // Built once, on first use; the translated "(built-in)" prefix keeps the language active then.
    static const SiteData data = [] {
        SiteData built;
        for (size_t row = 0; row < PlaceTable.size(); ++row) {
            const Place &p = PlaceTable[row];
            QStringList batches;
            for (const Batch &batch : Batches) {
                // A batch takes a leading run of the table: a BuiltInPlaces of 16 accepts indexes
                // 0 to 15.
                if (batch.TakesPlaces() && row < batch.BuiltInPlaces)
                    batches << BatchName(batch);
            }
            SitePlace place;
            place.DisplayName = Bytes(p.DisplayName);
            place.Slug = Bytes(p.Slug);
            place.Suffix = Bytes(p.Suffix);
            place.SqlKey = Bytes(p.SqlKey);
            place.Batches = batches;
            place.Source = BuiltInRow(u"places"_s, row);
            built.Places.append(place);
        }
        // Batch names must be unique, since insert replaces an earlier entry with the same key.
        for (const Batch &batch : Batches)
            built.BatchRows.insert(BatchName(batch), Rows(batch));
        return built;
    }();
    return data;
}
