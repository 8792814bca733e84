#pragma once

#include "pages/pagewriter.h"

#include <array>
#include <span>

// Button2: 380 pages named after a kind of property and no town.
extern const std::array<PageSpec, 380> KeywordPages;

// Writes one page per row, in order. Stops at the first page that cannot be
// written and returns its failure; the pages before it stay written and
// reported.
[[nodiscard]] MaybeFailure WritePages(const PageOutput &output, std::span<const PageSpec> pages);
