#pragma once

#include "jobs/jobcontext.h"
#include "pages/page.h"

#include <QStringList>

#include <chrono>
#include <optional>

// A data folder's page.php is the site's own PHP, and one stray quote in it
// breaks every page at once; the program cannot parse PHP, but php -l can.
struct [[nodiscard]] TemplateCheck {
    MaybeFailure Failure;
    QStringList Notes; // the check was skipped: no php on the PATH
    operator MaybeFailure() const { return Failure; }
};

// When context's data comes from a data folder and php is on the PATH, has
// php -l parse first (the run's first page, in the folder's template) before
// anything is written. A parse error is a usage failure naming the
// template's line and PHP's own message; php that cannot be run, that stops
// abnormally or that is still busy after timeout (then killed) is a work
// failure. Without php, one note says the check was skipped. The built-in
// template, a run without pages, and a page whose texts the page checks
// refuse (their message says more than PHP's would) are not checked. A page
// this php has parsed cleanly before (remembered in the user's cache folder)
// is not parsed again: the run goes on as if it had been.
TemplateCheck CheckTemplateWithPhp(const JobContext &context, const std::optional<Page> &first,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
