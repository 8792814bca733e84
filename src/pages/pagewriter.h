#pragma once

#include "core/failure.h"

#include <QByteArrayList>
#include <QString>

#include <functional>
#include <string_view>

// One landing page: the search phrase (written into $chave), the database key
// (written into $chave_sql) and the base file name (".php" is added).
// Texts are UTF-8; the tables that hold them are constant data.
struct PageSpec {
    std::string_view Title;
    std::string_view SqlKey;
    std::string_view BaseName;
};

// Where pages go and who hears of them.
struct PageOutput {
    QString Directory;       // empty: the current directory
    QByteArray CreditSiteUrl; // scheme and host, no trailing "/"
    // Told each page's file name (base name + ".php") once the page is saved:
    // the window's ListBox1, or the command line's standard output.
    std::function<void(const QString &)> Written;
};

// The 55 lines of the landing page for one title and SQL key, in UTF-8.
QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey);

// Saves lines as UTF-8 with a byte-order mark, each line followed by CR LF.
// Lines that hold nothing but bytes of value 32 or less write nothing and leave
// any file of that name untouched. Returns the failure, if any; on failure any
// old file stays as it was.
[[nodiscard]] MaybeFailure SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines);

// Writes one landing page as base name + ".php" and then reports the file name.
// Returns the failure, if any (nothing is reported then).
[[nodiscard]] MaybeFailure WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                                std::string_view baseName);
