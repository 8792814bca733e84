#pragma once

#include "generators/keywordpages.h"
#include "generators/places.h"
#include "generators/sitedata.h"
#include "generators/townpages.h"
#include "generators/townroadpages.h"
#include "pages/page.h"

#include <QAnyStringView>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

// The batches of pages, which the window's buttons and the command line both
// look up by name. A new batch is one more row here, with its built-in table;
// the built-in data, the data folder and its export, the places' batches
// column, the generate command and its help follow this table. A batch is
// run, from its room check to its record, by jobs/batchrun.h.

// How a batch makes its pages.
enum class BatchKind {
    // Each place that names the batch in its batches, crossed with each of
    // the batch's patterns (SiteVariant).
    PlacesByPattern,
    // One page per row of the batch's own table (SiteKeyword).
    PagePerRow,
};

struct Batch {
    std::string_view Name; // on the command line and in places.csv's batches
    std::string_view File; // the data file with its patterns or rows
    BatchKind Kind;
    // Which built-in places take a PlacesByPattern batch: the first this many
    // of PlaceTable. In a data folder each place's batches cell says.
    size_t BuiltInPlaces;
    std::span<const PageVariant> BuiltInPatterns; // PlacesByPattern
    std::span<const KeywordRow> BuiltInRows; // PagePerRow
    // The generate command's help line for the batch, when it says more than
    // its kind's: "%1: %2 by %3, %4" (name, "22 places", "64 patterns",
    // "1,408 pages" with the built-in data) or "%1: %2" (name, "380 pages").
    const char *Help = nullptr;

    constexpr bool TakesPlaces() const { return Kind == BatchKind::PlacesByPattern; }
};

inline constexpr auto Batches = std::to_array<Batch>({
    {"town-road",
     "town-road.csv",
     BatchKind::PlacesByPattern,
     TownRoadPlaceCount,
     TownRoadVariants,
     {},
     QT_TRANSLATE_NOOP("CommandLine", "%1: %2 by %3, %4, the window's Button5")},
    {"towns", "towns.csv", BatchKind::PlacesByPattern, TownsPlaceCount, TownsVariants, {}},
    {"keywords",
     "keywords.csv",
     BatchKind::PagePerRow,
     0,
     {},
     KeywordPages,
     QT_TRANSLATE_NOOP("CommandLine", "%1: %2 named after a kind of property")},
});

// Each row's built-in table is the one its kind reads, and no two rows share
// a name or a file: a row that breaks this does not compile.
consteval bool BatchTableIsSound()
{
    for (size_t i = 0; i < Batches.size(); ++i) {
        const Batch &batch = Batches[i];
        if (batch.TakesPlaces() != !batch.BuiltInPatterns.empty() || batch.TakesPlaces() == !batch.BuiltInRows.empty())
            return false;
        if (batch.TakesPlaces() && batch.BuiltInPlaces > PlaceTable.size())
            return false;
        for (size_t j = 0; j < i; ++j) {
            if (Batches[j].Name == batch.Name || Batches[j].File == batch.File)
                return false;
        }
    }
    return true;
}
static_assert(BatchTableIsSound());

// Null for an unknown name.
const Batch *FindBatch(QAnyStringView name);

// The batch's name as messages and the record show it.
QString BatchName(const Batch &batch);

// Every batch's name, in table order.
QStringList BatchNames();

// "town-road and towns": the batches that take places, from the batch table.
QString PlaceBatchNames();

// Where a batch's rows live in data: its patterns or its rows, by its kind.
const SiteBatchRows &RowsOf(const SiteData &data, const Batch &batch);
SiteBatchRows &RowsOf(SiteData &data, const Batch &batch);

// How many places a place batch takes at most: those whose batches name it.
qsizetype PlaceCount(const SiteData &data, const Batch &batch);

// A batch's pages, made one at a time from the data: its places (in data
// order, the first `places` of them unless 0) each with every pattern in
// order, page i being place i / patterns with pattern i % patterns; or its
// rows. Shares the data's lists, copying none.
class BatchPages final : public PageSource
{
public:
    BatchPages(const SiteData &data, const Batch &batch, int places);

    qsizetype Count() const override { return count; }
    Page At(qsizetype i) const override;

    // The sizes of page i's title and key, and its file name (base name +
    // ".php"), without making the page.
    std::pair<qsizetype, qsizetype> TextSizes(qsizetype i) const;
    QByteArray FileName(qsizetype i) const;

private:
    SiteBatchRows rows; // shared with the data, not copied
    QList<SitePlace> taken; // likewise
    bool perRow;
    qsizetype count = 0;
};

// The pages of a batch, in writing order (BatchPages), checked for the folder
// they go to. places is at most PlaceCount: the batch job checks what was
// asked for against the data, in the words of the front end that asked.
// Fails, writing nothing, when the batch has no pages or when a page fails
// CheckPages.
[[nodiscard]] MaybeFailure PrepareBatch(const SiteData &data, const Batch &batch, int places, const QString &folder,
                                        CheckedPages &pages);

// The first page a batch would write (as PrepareBatch orders them), unchecked;
// none when the batch has no pages. Made alone, without the page list.
std::optional<Page> FirstBatchPage(const SiteData &data, const Batch &batch, int places = 0);
