#pragma once

#include "core/failure.h"
#include "generators/batches.h"
#include "pages/pagewriter.h"
#include "record/pagerecord.h" // PruneMode

// The run of a batch into its folder, in the order it happens: the folder
// opened once (output.Folder, unless open already), the room check
// (CheckBatchRoom: a work failure, the disk; a dry run goes on, and
// output.Warning hears that a run would stop), the pages prepared
// (PrepareBatch: a usage failure, the data), the record checked readable,
// its lock taken, the pages written in data's template (WritePages), then
// the folder's record of the batch's pages updated (UpdatePageRecord) with
// mode.
//
// The sink hears each page's outcome, then Removed for each page pruned,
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
[[nodiscard]] MaybeFailure GenerateBatch(const PageOutput &output, const SiteData &data, const Batch &batch,
                                         int places = 0, PruneMode mode = PruneMode::Keep);
