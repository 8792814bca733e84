#include "generators/sitedata.h"

#include <QCoreApplication>

#include "generators/keywordpages.h"
#include "generators/townpages.h"
#include "generators/townroadpages.h"

#include <span>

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

QList<SiteVariant> Variants(std::span<const PageVariant> table, const QString &name)
{
    QList<SiteVariant> variants;
    variants.reserve(static_cast<qsizetype>(table.size()));
    for (size_t row = 0; row < table.size(); ++row) {
        const PageVariant &v = table[row];
        variants.append({Bytes(v.FilePrefix), Bytes(v.FileInfix), Bytes(v.TitlePrefix), Bytes(v.TitleSuffix),
                         BuiltInRow(name, row)});
    }
    return variants;
}

} // namespace

const SiteData &SiteData::BuiltIn()
{
    static const SiteData data = [] {
        SiteData built;
        for (size_t row = 0; row < PlaceTable.size(); ++row) {
            const Place &p = PlaceTable[row];
            QStringList batches{u"town-road"_s};
            if (row < static_cast<size_t>(Button1PlaceCount))
                batches << u"towns"_s;
            built.Places.append({Bytes(p.DisplayName), Bytes(p.Slug), Bytes(p.Suffix), Bytes(p.SqlKey), batches,
                                 BuiltInRow(u"places"_s, row)});
        }
        built.TownRoadVariants = Variants(::TownRoadVariants, u"town-road"_s);
        built.TownVariants = Variants(Button1Variants, u"towns"_s);
        for (size_t row = 0; row < KeywordPages.size(); ++row) {
            const KeywordRow &k = KeywordPages[row];
            built.Keywords.append({Bytes(k.Title), Bytes(k.SqlKey), Bytes(k.BaseName), BuiltInRow(u"keywords"_s, row)});
        }
        return built;
    }();
    return data;
}
