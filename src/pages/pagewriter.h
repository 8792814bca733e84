#pragma once

#include "core/failure.h"
#include "pages/page.h"
#include "pages/pagetemplate.h"

#include <QByteArrayList>
#include <QString>

#include <functional>
#include <string_view>

// Where pages go, how they read and who hears of them.
struct PageOutput {
    QString Directory;       // empty: the current directory
    QByteArray CreditSiteUrl; // scheme and host, no trailing "/"
    // Told each page's file name (base name + ".php") once the page is saved:
    // the window's ListBox1, or the command line's standard output.
    std::function<void(const QString &)> Written;
    PageTemplate Template = PageTemplate(); // the site's own unless the data folder has one
};

// The 55 lines of the site's landing page for one title and SQL key, in UTF-8.
QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey);

// Saves lines as UTF-8 with a byte-order mark, each line followed by CR LF.
// Lines that hold nothing but bytes of value 32 or less write nothing and leave
// any file of that name untouched. Returns the failure, if any; on failure any
// old file stays as it was.
[[nodiscard]] MaybeFailure SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines);

// Writes the pages in order, each as its base name + ".php", and reports each
// file name once its page is saved. Stops at the first page that cannot be
// written and returns its failure; the pages before it stay written and
// reported.
[[nodiscard]] MaybeFailure WritePages(const PageOutput &output, const CheckedPages &pages);

// Checks and writes one page; the failure, if any, is the check's or the write's.
[[nodiscard]] MaybeFailure WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                                     std::string_view baseName);
