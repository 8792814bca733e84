#pragma once

#include "core/failure.h"
#include "generators/sitedata.h"

#include <QString>

#include <functional>

// The site's data as files in one folder, to edit with a spreadsheet and a
// text editor (the column tables in datafolder.cpp say their columns):
//   places.csv     display_name,slug,suffix,sql_key,batches
//   one file per batch (Batch::File), by the batch's kind:
//     of places by pattern (town-road.csv, towns.csv)
//                  file_prefix,file_infix,title_prefix,title_suffix
//     of one page per row (keywords.csv)
//                  title,sql_key,base_name
//   page.php       the page with {{title}}, {{sql_key}} and {{credit_url}}
// A place's batches cell lists the batches that take it, separated by spaces.

// Fills data from the files in folder, or with the built-in data when folder
// is empty. Every file is read and checked before anything is returned; a
// failure names FILE:LINE (and the column where it helps) and leaves data as
// it was.
[[nodiscard]] MaybeFailure LoadSiteData(const QString &folder, SiteData &data);

// Writes data as the five files into folder, which is created when missing;
// each file is replaced whole or not at all. Reports each file's name once it
// is written.
[[nodiscard]] MaybeFailure ExportSiteData(const QString &folder, const SiteData &data,
                                          const std::function<void(const QString &)> &written);
