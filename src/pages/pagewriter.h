#pragma once

#include "core/failure.h"
#include "core/pagedigest.h"
#include "core/replacefile.h"
#include "pages/page.h"
#include "pages/pagetemplate.h"

#include <QByteArrayList>
#include <QString>

#include <functional>
#include <span>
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
    // Directory opened once by the run (FolderHandle::Open), a dry run's
    // too: the folder is listed and pages are written through it, so a
    // folder swapped for a link meanwhile changes nothing; a dry run
    // forecasts by its path. A run that writes fails at its first page when
    // it could not be opened.
    FolderHandle Folder = {};
};

// Hears, before some pages take their names, each page's name and the
// digest of the bytes it is to hold (the batch's journal), in writing order;
// a failure stops the run before the first of them.
using PageJournal = std::function<MaybeFailure(std::span<const PageNote> pages)>;

// What a run tells a record of its pages kept above the writer (the batch
// record), and what it asks of it; each may be empty. Digests are PageDigest
// (core/pagedigest.h).
struct PageRecording {
    // The digest a record holds already for a page's file name (UTF-8);
    // empty when it holds none. Such a name is left out of the folder's
    // listing (a rerun looks at its old file anyway, so its pages are not held
    // twice over), and a page whose bytes have that digest spares the
    // journal a line.
    std::function<QByteArrayView(QByteArrayView fileName)> Recorded = {};
    // Hears each page before it takes its name, but one whose bytes have
    // the digest Recorded gives; a few pages at a time, each time before the
    // first of them is written.
    PageJournal Journal = {};
    // Hears each page made, written or left alone, once it is on disk, in
    // writing order, with its index among the run's pages and the digest of
    // the bytes it now holds; false when no more can be kept, which fails
    // the run there.
    std::function<bool(qsizetype page, QByteArrayView digest)> Made = {};
};

// What saving one page did; Failure is set when Outcome is Failed. Content
// is the file's bytes as saved or due (empty when the lines were blank), for
// the batch record's digest.
struct [[nodiscard]] PageResult {
    PageOutcome Outcome = PageOutcome::Written;
    MaybeFailure Failure;
    QByteArray Content = {};

    operator MaybeFailure() const { return Failure; }
};

// What writing pages in order did: the first failure, if any (the pages
// made before it went to PageRecording::Made).
struct [[nodiscard]] PagesResult {
    MaybeFailure Failure;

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
// sink each page's outcome once it is known. A few pages are made ahead
// (their journal lines then go in one write), then each is written and told
// in turn. The folder is listed once first, so a page whose name is
// free costs no look at an old file. Stops at the first page that
// cannot be written (told as Failed) and returns its failure; the pages before
// it stay written and told. In a dry run, forecasts instead and changes nothing.
// output.Progress hears after each page; when it returns false the run stops
// there with Cancelled, every page done so far staying done.
//
// recording.Made hears each page made with the digest of its bytes as they
// now are on disk, whether written or left alone; recording.Journal each
// page before it takes its name, unless recording.Recorded holds that very
// digest for it already. A journal that fails stops the run before the first
// page it was to hear of, which is told as Failed. A dry run makes nothing
// and tells neither.
//
// A stop signal (StopSignal) stops the run after the page being written, or
// before the first page when it came earlier, with Cancelled as a Cancel.
//
// Takes no lock: a run that writes (jobs/batchrun.h, the page job) holds the
// folder's record lock around this.
PagesResult WritePages(const PageOutput &output, const CheckedPages &pages, const PageRecording &recording = {});
