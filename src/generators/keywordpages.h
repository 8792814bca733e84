#pragma once

#include <array>
#include <string_view>

// A row of the built-in keyword table: one page's title, SQL key and base name.
struct KeywordRow {
    std::string_view Title;
    std::string_view SqlKey;
    std::string_view BaseName;
};

// Button2: 380 pages named after a kind of property and no town.
extern const std::array<KeywordRow, 380> KeywordPages;
