#pragma once

#include "pages/pagewriter.h"

#include <QString>

#include <array>
#include <string>
#include <span>
#include <string_view>

// A town or road that pages are written for.
struct Place {
    std::string_view DisplayName; // as it reads in a title; may carry accents
    std::string_view Slug;        // as it reads in a file name
    std::string_view Suffix;      // "-a3" or empty, always last in the file name
    std::string_view SqlKey;      // written into $chave_sql
};

// A page pattern that turns a place into one page's title and file name.
// Every separator belongs to these pieces; composing inserts nothing.
struct PageVariant {
    std::string_view FilePrefix;  // before the slug
    std::string_view FileInfix;   // between the slug and the place's suffix
    std::string_view TitlePrefix; // before the display name
    std::string_view TitleSuffix; // after the display name
};

extern const std::array<Place, 22> PlaceTable;

// One page of a place and a variant, composed by plain joining.
struct ComposedPage {
    std::string Title;
    std::string SqlKey;
    std::string BaseName;
};
ComposedPage ComposePage(const Place &place, const PageVariant &variant);

// Writes one page for each of the first placeCount places (1 to 22) crossed
// with every variant: places in table order, for each its variants in order.
// Stops at the first page that cannot be written and returns its failure; the
// pages before it stay written and reported.
[[nodiscard]] MaybeFailure GeneratePlacePages(const PageOutput &output, int placeCount,
                                         std::span<const PageVariant> variants);
