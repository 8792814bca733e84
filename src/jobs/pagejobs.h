#pragma once

#include "jobs/jobcontext.h"
#include "pages/pagewriter.h" // PageOutcome, PageSink and DryRunWord, for the front ends
#include "record/pagerecord.h" // PageRecordFileName, which the front ends' warnings name

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

// Where a job's pages go and who hears of them.
struct PageJobOutput {
    QString Directory; // empty: the current folder
    PageSink Sink; // each page's outcome, in order; may be empty
    bool DryRun = false; // write nothing: the sink hears forecasts
    std::function<void()> Waiting = {}; // another run holds the folder; may be empty
    // After each page (WritePages): pages done and the run's total; false
    // stops the run after that page (Cancelled). May be empty.
    PageProgress Progress = {};
};

// One page, from the texts of the page command.
struct PageJob {
    QByteArray Title;
    QByteArray SqlKey;
    QByteArray BaseName;
};

// Reads the settings and data, then checks and writes the page (WritePage),
// naming its texts as the page command's arguments: TITLE, SQLKEY, BASENAME.
JobResult RunPageJob(const JobSettings &settings, const PageJob &job, const PageJobOutput &output);

// Checks and writes one page into output's folder, opened once; the failure,
// if any, is the check's (a usage failure, naming the texts as names does),
// the record lock's (a folder that cannot be opened is left to the write to
// tell) or the write's. The page is written under the folder's record lock
// (PageRecordLock, output.Waiting hearing a wait), so that it never lands
// halfway through another run's prune; it is recorded for no batch. A dry
// run takes no lock.
PagesResult WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                      std::string_view baseName, const PageTextNames &names = PageTextNames::Data());

// True for the name of a batch in the batch table.
bool IsBatchName(QStringView name);

// The batches' names, in the table's order, for the front ends' words.
QStringList BatchJobNames();

// "generate takes one batch: town-road, towns or keywords", from the table.
QString BatchNameNeeded();

// One line per batch for the help, with the built-in data's counts, e.g.
// "towns: 16 places by 52 patterns, 832 pages".
QStringList BatchHelpLines();

// How many places each batch of places takes with the built-in data, e.g.
// "towns: 1 to 16".
QStringList BatchPlaceRanges();

// The top of one batch's range above: 16 for towns; 0 for a batch that takes
// no places (keywords) or no batch at all.
int BatchBuiltInPlaces(QStringView name);

struct BatchJob {
    QString Batch; // its name
    // The number of places to take, as typed (--places); none: every place.
    std::optional<QString> Places;
    bool Prune = false;
};

// How many places town-road's shorter run takes: the first of the place
// table, the towns nearest the site's own.
int TownRoadFirstPlaces();

// Checks the places asked for, reads the settings and data, checks the count
// against the data and the room on the disk, then writes the batch's pages
// and its record (GenerateBatch, jobs/batchrun.h), pruning when asked.
JobResult RunBatchJob(const JobSettings &settings, const BatchJob &job, const PageJobOutput &output);
