#pragma once

#include "core/failure.h"
#include "core/folderlimits.h"
#include "generators/batches.h"
#include "pages/pagewriter.h"

#include <optional>

// Fails, before anything is built or written, when the batch's pages would
// not fit in the output folder's file system. Each page needs the room, in
// whole blocks of the file system, that it takes beyond what the file of its
// name takes now (all of it when the name is free, none when the old file is
// as big); with one more page's room for the temporary file a replaced page
// is written to, that must be free, and the system must take a file for
// each free name. A batch that makes nothing new or bigger (a rerun) always
// passes, and so does a folder whose file system cannot tell: its writes say
// why they fail. Each page's size is exact, from the sizes of its title and
// key (BatchPages::TextSizes); the folder, output.Folder as the run opened
// it, is listed once.
[[nodiscard]] MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch,
                                          int places = 0);
// The same against a given free space (FreeSpace(output.Folder) above).
[[nodiscard]] MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch,
                                          int places, const std::optional<FolderSpace> &space);
