#pragma once

#include <array>
#include <string_view>

// A row of the built-in place table: a town or road that pages are written for.
struct Place {
    std::string_view DisplayName; // as it reads in a title; may carry accents
    std::string_view Slug;        // as it reads in a file name
    std::string_view Suffix;      // "-a3" or empty, always last in the file name
    std::string_view SqlKey;      // written into $chave_sql
};

// A row of a built-in variant list: a page pattern that turns a place into one
// page's title and file name. Every separator belongs to these pieces;
// composing inserts nothing.
struct PageVariant {
    std::string_view FilePrefix;  // before the slug
    std::string_view FileInfix;   // between the slug and the place's suffix
    std::string_view TitlePrefix; // before the display name
    std::string_view TitleSuffix; // after the display name
};

extern const std::array<Place, 22> PlaceTable;
