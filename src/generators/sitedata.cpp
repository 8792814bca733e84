#include "generators/sitedata.h"

#include <QCoreApplication>

#include "generators/batches.h"

using namespace Qt::StringLiterals;

namespace {

// The built-in tables are constant and live as long as the program: their
// texts are shared, not copied.
QByteArray Bytes(std::string_view text)
{
    return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
}

// Built-in rows name their table and row, as a file's rows name their line.
SourceLine BuiltInRow(const QString &table, size_t row)
{
    return {QCoreApplication::translate("SiteData", "(built-in) ") + table, static_cast<int>(row + 1)};
}

SiteBatchRows Rows(const Batch &batch)
{
    const QString name = BatchName(batch);
    SiteBatchRows rows;
    rows.Variants.reserve(static_cast<qsizetype>(batch.BuiltInPatterns.size()));
    for (size_t row = 0; row < batch.BuiltInPatterns.size(); ++row) {
        const PageVariant &v = batch.BuiltInPatterns[row];
        // By name: a column the built-in table lacks stays empty.
        rows.Variants.append({.FilePrefix = Bytes(v.FilePrefix),
                              .FileInfix = Bytes(v.FileInfix),
                              .TitlePrefix = Bytes(v.TitlePrefix),
                              .TitleSuffix = Bytes(v.TitleSuffix),
                              .Source = BuiltInRow(name, row)});
    }
    rows.Pages.reserve(static_cast<qsizetype>(batch.BuiltInRows.size()));
    for (size_t row = 0; row < batch.BuiltInRows.size(); ++row) {
        const KeywordRow &k = batch.BuiltInRows[row];
        rows.Pages.append({.Title = Bytes(k.Title),
                           .SqlKey = Bytes(k.SqlKey),
                           .BaseName = Bytes(k.BaseName),
                           .Source = BuiltInRow(name, row)});
    }
    return rows;
}

} // namespace

const SiteData &SiteData::BuiltIn()
{
    static const SiteData data = [] {
        SiteData built;
        for (size_t row = 0; row < PlaceTable.size(); ++row) {
            const Place &p = PlaceTable[row];
            QStringList batches;
            for (const Batch &batch : Batches) {
                if (batch.TakesPlaces() && row < batch.BuiltInPlaces)
                    batches << BatchName(batch);
            }
            built.Places.append({.DisplayName = Bytes(p.DisplayName),
                                 .Slug = Bytes(p.Slug),
                                 .Suffix = Bytes(p.Suffix),
                                 .SqlKey = Bytes(p.SqlKey),
                                 .Batches = batches,
                                 .Source = BuiltInRow(u"places"_s, row)});
        }
        for (const Batch &batch : Batches)
            built.BatchRows.insert(BatchName(batch), Rows(batch));
        return built;
    }();
    return data;
}
