#pragma once

#include "generators/keywordpages.h"
#include "generators/places.h"
#include "generators/sitedata.h"
#include "generators/townpages.h"
#include "generators/townroadpages.h"
#include "pages/pagewriter.h"

#include <QAnyStringView>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>
#include <string_view>

// The batches of pages, which the window's buttons and the command line both
// look up by name. A new batch is one more row here, with its built-in table;
// the built-in data, the data folder and its export, the places' batches
// column, the generate command and its help follow this table.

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

// How many pages a batch makes and the most room one of them takes, from the
// data alone, before the page list is built (CheckBatchRoom counts each
// page's exact size instead). PageBytes is the
// page written in data's template with the longest title and the longest key
// the batch has (the longest variant's texts around the longest place name),
// so no page of the batch is bigger.
struct BatchSize {
    qint64 Pages = 0;
    qint64 PageBytes = 0;
};
BatchSize MeasureBatch(const SiteData &data, const Batch &batch, int places, QByteArrayView creditSiteUrl);

// Fails, before anything is built or written, when the batch's pages would
// not fit in the output folder's file system. Each page needs the room, in
// whole blocks of the file system, that it takes beyond what the file of its
// name takes now (all of it when the name is free, none when the old file is
// as big); with one more page's room for the temporary file a replaced page
// is written to, that must be free, and the system must take a file for
// each free name. A batch that makes nothing new or bigger (a rerun) always
// passes, and so does a folder whose file system cannot tell: its writes say
// why they fail. Each page's size is exact, from the sizes of its title and
// key; the folder is listed once.
[[nodiscard]] MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch,
                                          int places = 0);
// The same against a given free space (FreeSpace(output.Directory) above).
[[nodiscard]] MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch,
                                          int places, const std::optional<FolderSpace> &space);

// The pages of a batch, in writing order, checked for the folder they go to:
// its places (in data order, the first `places` of them unless 0) each with
// every pattern in order, or its rows. places is at most PlaceCount: the
// batch job checks what was asked for against the data, in the words of the
// front end that asked. Fails, writing nothing, when the batch has no pages
// or when a page fails CheckPages.
[[nodiscard]] MaybeFailure PrepareBatch(const SiteData &data, const Batch &batch, int places, const QString &folder,
                                        CheckedPages &pages);

// The first page a batch would write (as PrepareBatch orders them), unchecked;
// none when the batch has no pages. Made alone, without the page list.
std::optional<Page> FirstBatchPage(const SiteData &data, const Batch &batch, int places = 0);

// Writes a batch's prepared pages (WritePages) into the output folder opened
// once, then updates the folder's record of the batch's pages
// (UpdatePageRecord) with mode; the sink hears Removed for each page pruned,
// Kept for each page due for pruning that was edited since, and Dropped for
// each name in the record that cannot be a page; output.Warning hears of a
// damaged record, which the update kept aside (RecordResult::Damage). A run
// that stops before its last page (a failed page, Cancel, a stop signal)
// records the pages it made and neither forgets nor prunes any other
// (RunScope::Partial): a page it did not reach would look dropped; its
// failure stays the run's. Each page is noted in the record's journal before
// it takes its name, for a run killed outright. The record's lock
// (PageRecordLock) is held from the first page to the record's update, so
// runs into one folder take turns; output.Waiting hears when this one waits.
//
// In a dry run nothing is written, removed, recorded or locked: with
// PruneMode::Prune the sink hears Remove for each page a real run would prune
// (PlanPrune), Kept for each edited one and Dropped for each foreign name.
[[nodiscard]] MaybeFailure WriteBatch(const PageOutput &output, const Batch &batch, const CheckedPages &pages,
                                      PruneMode mode = PruneMode::Keep);

// CheckBatchRoom (a work failure: the disk; a dry run goes on, and
// output.Warning hears that a run would stop), PrepareBatch (a usage
// failure: the data), then WriteBatch into output, in data's template.
[[nodiscard]] MaybeFailure GenerateBatch(const PageOutput &output, const SiteData &data, const Batch &batch,
                                         int places = 0, PruneMode mode = PruneMode::Keep);
