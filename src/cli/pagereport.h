#pragma once

#include "cli/command.h"
#include "jobs/pagejobs.h"

#include <QString>

class ProgressLine;

// What the command line makes of the pages' outcomes: standard output lists
// every page made, in order (or, in a dry run, each forecast behind its
// word); pages kept from pruning are warned of, pages removed counted.
struct PageReport {
    Invocation &run;
    QString batch; // for the warnings of a batch run
    bool dryRun;
    int removed = 0;
    ProgressLine *progress = nullptr; // a batch's, to clear before a warning

    void Hear(const QString &fileName, PageOutcome outcome);
    void ClearProgress();
};

// What page and generate hand their job: each page's outcome goes to the
// report, and a wait for another run's lock on the folder is told on
// standard error.
PageJobOutput ReportingOutput(Invocation &run, PageReport &report);
