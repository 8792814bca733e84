#pragma once

#include "core/failure.h"
#include "record/pagerecord.h"
#include "core/replacefile.h"
#include "pages/page.h"
#include "pages/pagetemplate.h"

#include <QByteArrayList>
#include <QString>

#include <functional>
#include <string_view>

// What happened to one page file. The window, the command line, a dry run and
// the status line all read these same facts.
enum class PageOutcome {
    Written, // the file now holds the page: it was new, or held other bytes
    Unchanged, // it held exactly the page's bytes already and was left alone
    Removed, // pruned: its batch no longer makes it and it held the bytes written
    Kept, // due for pruning, but edited since (or no longer a file): left
    Failed, // could not be written or removed; the run's failure says why
    // Named by the batch record, but not the file name of a page
    // (IsPageFileName): never touched, and dropped from the record.
    Dropped,
    // A dry run's forecasts, with Unchanged; nothing is changed.
    New, // nothing holds the name: it would be written
    Changed, // something else holds it: it would be replaced
    Remove, // it would be pruned
};

// The word a dry run prints for a forecast: "new", "changed", "unchanged",
// "remove" (a contract for scripts: never translated); empty for the others.
QByteArrayView DryRunWord(PageOutcome outcome);

// A file's forecast as a dry run's outcome: New, Changed or Unchanged, for a
// page or for a sitemap file alike.
PageOutcome ForecastOutcome(WouldWrite forecast);

// Hears each page's file name (base name + ".php") with its outcome, in
// writing order: the window's ListBox1 and status line, or the command line's
// standard output.
using PageSink = std::function<void(const QString &fileName, PageOutcome outcome)>;

// Hears after each page is done (made, left alone, or blank) how many of the
// run's pages are done so far and how many the run has; false stops the run
// there, as a failure (Cancelled). It is called for every page, so it should
// be cheap: a front end keeps its own clock and draws only now and then.
using PageProgress = std::function<bool(qsizetype done, qsizetype total)>;

// The failure of a run its progress stopped: a work failure, whose window
// text is the status line's ("Cancelled: 123 of 1,408 pages written").
Failure Cancelled(qsizetype done, qsizetype total);

// Where pages go, how they read and who hears of them.
struct PageOutput {
    QString Directory; // empty: the current directory
    QByteArray CreditSiteUrl; // scheme and host, no trailing "/"
    PageSink Sink; // may be empty
    PageTemplate Template = PageTemplate(); // the site's own unless the data folder has one
    // Write nothing: tell New, Changed or Unchanged for each page instead.
    bool DryRun = false;
    // Hears once that a batch has waited over a second for another run into
    // the same folder to finish; may be empty.
    std::function<void()> Waiting = {};
    PageProgress Progress = {}; // may be empty
    // Hears what the run goes on despite, in words for the operator (a
    // damaged batch record); may be empty.
    std::function<void(const QString &warning)> Warning = {};
    // The folder opened once for the run: pages are written through it, so a
    // folder swapped for a link meanwhile changes nothing. When not open,
    // WritePages opens Directory itself for the run.
    FolderHandle Folder = {};
};

// Hears, before a page takes its name, the name (UTF-8) and the digest of
// the bytes it is to hold (the batch's journal); a failure stops the run
// before that page.
using PageJournal = std::function<MaybeFailure(QByteArrayView fileName, QByteArrayView digest)>;

// What saving one page did; Failure is set when Outcome is Failed. Content
// is the file's bytes as saved or due (empty when the lines were blank), for
// the batch record's digest.
struct [[nodiscard]] PageResult {
    PageOutcome Outcome = PageOutcome::Written;
    MaybeFailure Failure;
    QByteArray Content = {};

    operator MaybeFailure() const { return Failure; }
};

// What writing pages in order did: the first failure, if any, and the pages
// made before it (written or unchanged; none in a dry run), each with the
// digest of its bytes for the batch record.
struct [[nodiscard]] PagesResult {
    MaybeFailure Failure;
    MadePages Made;

    operator MaybeFailure() const { return Failure; }
};

// The lines of the landing page for one title and SQL key, in UTF-8: the
// template's, which is the site's own 55 lines unless a data folder has one.
QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey,
                         const PageTemplate &pageTemplate = PageTemplate());

// Lines as UTF-8 with a byte-order mark, each line followed by CR LF.
QByteArray Utf8WithBom(const QByteArrayList &lines);

// Saves lines as Utf8WithBom: Written, or Unchanged when the file holds those
// bytes already and is left alone. Lines that hold nothing but bytes of value
// 32 or less write nothing and leave any file of that name untouched
// (Unchanged too). On failure (Failed) any old file stays as it was. In a dry
// run, forecasts instead (New, Changed or Unchanged) and changes nothing.
// namedBefore: what a listing of the folder found of the name (ReplaceFile).
PageResult SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines, bool dryRun = false,
                           NameWas namedBefore = NameWas::Unknown);

// Writes the pages in order, each as its base name + ".php", and tells the
// sink each page's outcome once it is known. Each page is made, written and
// let go in turn. The folder is listed once first, so a page whose name is
// free costs no look at an old file. Stops at the first page that
// cannot be written (told as Failed) and returns its failure; the pages before
// it stay written and told. In a dry run, forecasts instead and changes nothing.
// output.Progress hears after each page; when it returns false the run stops
// there with Cancelled, every page done so far staying done.
//
// Each page made is recorded with the digest of its bytes as they now are on
// disk, whether written or left alone. known: the digests a batch record
// holds for these pages, by file name, which only spares the journal a line
// for a page whose entry is right already. journal, if set, hears each
// other page before it takes its name.
//
// A stop signal (StopSignal) stops the run after the page being written, or
// before the first page when it came earlier, with Cancelled as a Cancel.
PagesResult WritePages(const PageOutput &output, const CheckedPages &pages, const RecordedBatch *known = nullptr,
                       const PageJournal &journal = {});

// Checks and writes one page; the failure, if any, is the check's (a usage
// failure, naming the texts as names does), the record lock's (a folder
// that cannot be opened is left to the write to tell) or the
// write's. The page is written under the folder's record lock
// (PageRecordLock, output.Waiting hearing a wait), so that it never lands
// halfway through another run's prune; it is recorded for no batch.
PagesResult WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                      std::string_view baseName, const PageTextNames &names = PageTextNames::Data());
