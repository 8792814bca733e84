#pragma once

#include <string_view>

// One landing page: the search phrase (written into $chave), the database key
// (written into $chave_sql) and the base file name (".php" is added).
// Texts are UTF-8; the tables that hold them are constant data.
struct PageSpec {
    std::string_view Title;
    std::string_view SqlKey;
    std::string_view BaseName;
};
