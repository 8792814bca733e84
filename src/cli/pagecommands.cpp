#include "cli/pagecommand.h"

#include "cli/help.h"

#include "core/stopsignal.h"
#include "core/translation.h"
#include "jobs/pagejobs.h"
#include "options/arguments.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>

#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One line on standard error that tells how far a long batch is: pages done
// of the total, the rate and the time left, redrawn in place. Only on a
// terminal, and only once the run has lasted a second, so scripts and quick
// runs see exactly what they always did; at most ten redraws a second, so it
// costs nothing beside the pages. It steps aside (is cleared) before any
// other text reaches the terminal and is cleared for good when the run ends,
// so the final messages stand alone. Written by hand because Qt has no
// terminal progress line.
class ProgressLine
{
public:
    explicit ProgressLine(ListOutput &out)
        : out(out)
        , terminal(::isatty(STDERR_FILENO) == 1)
    {
        if (!terminal)
            return;
        clock.start();
        // The list of names shares the terminal too when standard output is one.
        if (::isatty(STDOUT_FILENO) == 1) {
            out.BeforeWrite = [this] { Clear(); };
            out.AfterWrite = [this] { Draw(); };
        }
    }
    ~ProgressLine() { Stop(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    // Empty when standard error is not a terminal: the writer then calls nothing.
    PageProgress Callback()
    {
        if (!terminal)
            return {};
        return [this](qsizetype done, qsizetype total) { return Hear(done, total); };
    }

    // Before anything else is written to standard error.
    void Clear()
    {
        if (!visible)
            return;
        Write("\r\x1b[K");
        visible = false;
    }

    // The run is over: the line goes and never comes back.
    void Stop()
    {
        Clear();
        stopped = true;
        out.BeforeWrite = nullptr;
        out.AfterWrite = nullptr;
    }

private:
    bool Hear(qsizetype done, qsizetype total)
    {
        pagesDone = done;
        pagesTotal = total;
        const qint64 now = clock.elapsed();
        if (firstAt < 0) {
            firstAt = now;
            firstDone = done;
        }
        if (now >= ShowAfter && (drawnAt < 0 || now - drawnAt >= 100)) {
            drawnAt = now;
            Draw();
        }
        return true;
    }

    void Draw()
    {
        if (stopped || drawnAt < 0)
            return;
        QString text;
        const qint64 span = clock.elapsed() - firstAt;
        const qsizetype sinceFirst = pagesDone - firstDone;
        const int total = int(pagesTotal); // picks the plural form
        if (span >= 200 && sinceFirst > 0) {
            const qint64 rate = sinceFirst * 1000 / span;
            const qint64 left = rate > 0 ? (pagesTotal - pagesDone + rate - 1) / rate : 0;
            text = QCoreApplication::translate("CommandLine", "%1 of %2 page(s), %3 a second, %4 left", nullptr, total)
                       .arg(LocaleNumber(pagesDone), LocaleNumber(pagesTotal), LocaleNumber(rate), Duration(left));
        } else {
            text = QCoreApplication::translate("CommandLine", "%1 of %2 page(s)", nullptr, total)
                       .arg(LocaleNumber(pagesDone), LocaleNumber(pagesTotal));
        }
        // A line wider than the terminal would wrap, and "\r" goes back to
        // the start of its last row only.
        winsize size{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
            text.truncate(size.ws_col - 1);
        Write("\r" + text.toUtf8() + "\x1b[K");
        visible = true;
    }

    // "0:07", "12:30", "1:02:03".
    static QString Duration(qint64 seconds)
    {
        const auto two = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); };
        if (seconds < 3600)
            return u"%1:%2"_s.arg(seconds / 60).arg(two(seconds % 60));
        return u"%1:%2:%3"_s.arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
    }

    static void Write(const QByteArray &bytes)
    {
        const char *data = bytes.constData();
        size_t size = static_cast<size_t>(bytes.size());
        while (size > 0) {
            const ssize_t written = ::write(STDERR_FILENO, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return; // a line that cannot be shown is no failure of the run
            data += written;
            size -= static_cast<size_t>(written);
        }
    }

    ListOutput &out;
    const bool terminal;
    QElapsedTimer clock;
    static constexpr qint64 ShowAfter = 1000; // ms, from the start, before the line first shows
    qint64 drawnAt = -1; // when it was last drawn; -1: never
    qint64 firstAt = -1; // when the first page was done, for the rate
    qsizetype firstDone = 0;
    qsizetype pagesDone = 0;
    qsizetype pagesTotal = 0;
    bool visible = false; // on the terminal now
    bool stopped = false;
};

// What the command line makes of the pages' outcomes: standard output lists
// every page made, in order (or, in a dry run, each forecast behind its
// word); pages kept from pruning are warned of, pages removed counted.
struct PageReport {
    Invocation &run;
    QString batch; // for the warnings of a batch run
    bool dryRun;
    int removed = 0;
    ProgressLine *progress = nullptr; // a batch's, to clear before a warning

    void Hear(const QString &fileName, PageOutcome outcome)
    {
        switch (outcome) {
        case PageOutcome::Written:
            run.Out.Line(EscapedName(fileName));
            break;
        case PageOutcome::Unchanged:
            if (dryRun)
                run.Out.Line(DryRunWord(outcome).toByteArray() + '\t' + EscapedName(fileName).toUtf8());
            else
                run.Out.Line(EscapedName(fileName));
            break;
        case PageOutcome::New:
        case PageOutcome::Changed:
        case PageOutcome::Remove:
            run.Out.Line(DryRunWord(outcome).toByteArray() + '\t' + EscapedName(fileName).toUtf8());
            break;
        case PageOutcome::Removed:
            ++removed;
            break;
        case PageOutcome::Kept:
            ClearProgress();
            Warn(QCoreApplication::translate("CommandLine", "kept %1: it was changed since %2 wrote it")
                     .arg(Quoted(fileName), batch));
            break;
        case PageOutcome::Dropped:
            ClearProgress();
            Warn(QCoreApplication::translate("CommandLine", "ignored \"%1\" in %2: it is not the file name of a page")
                     .arg(fileName, QString::fromLatin1(PageRecordFileName)));
            break;
        case PageOutcome::Failed:
            break; // the run's failure says why
        }
    }

    void ClearProgress()
    {
        if (progress)
            progress->Clear();
    }
};

PageJobOutput Output(Invocation &run, PageReport &report)
{
    return {run.Values.Directory,
            [&report](const QString &fileName, PageOutcome outcome) { report.Hear(fileName, outcome); }, report.dryRun,
            [&run, &report] {
                report.ClearProgress();
                Fail(Success,
                     {QCoreApplication::translate("CommandLine", "waiting for another run in %1 to finish")
                          .arg(FullPath(run.Values.Directory.isEmpty() ? u"."_s : run.Values.Directory))});
            }};
}

} // namespace

int PageCommand::Run(Invocation &run) const
{
    return RunPage(run, *this);
}

int RunPage(Invocation &run, const PageCommand &page)
{
    if (run.Arguments.size() != 3)
        return Fail(
            UsageError,
            {QCoreApplication::translate("CommandLine", "page takes TITLE, SQLKEY and BASENAME"), HelpHint(u"page"_s)});
    const QString names[] = {u"TITLE"_s, u"SQLKEY"_s, u"BASENAME"_s};
    for (int i = 0; i < 3; ++i) {
        // Texts that go into a page must be UTF-8.
        if (HasUndecodableBytes(run.Arguments[i]))
            return Fail(UsageError,
                        {QCoreApplication::translate("CommandLine", "%1 is not valid UTF-8").arg(names[i])});
    }
    PageReport report{run, {}, run.Parser.isSet(page.DryRun)};
    const JobResult result = RunPageJob(
        run.Values.Source(), {run.Arguments[0].toUtf8(), run.Arguments[1].toUtf8(), run.Arguments[2].toUtf8()},
        Output(run, report));
    for (const QString &warning : result.Warnings)
        Warn(warning);
    const int status = run.Out.Finish(result);
    Notes(result.Notes);
    return status;
}

int GenerateCommand::Run(Invocation &run) const
{
    return RunGenerate(run, *this);
}

int RunGenerate(Invocation &run, const GenerateCommand &generate)
{
    if (run.Arguments.size() != 1 || !IsBatchName(run.Arguments.first()))
        return Fail(UsageError, {BatchNameNeeded(), HelpHint(u"generate"_s)});

    BatchJob job{run.Arguments.first(), std::nullopt, run.Parser.isSet(generate.Prune)};
    if (run.Parser.isSet(generate.Places))
        job.Places = run.Parser.value(generate.Places);
    // SIGINT, SIGTERM and SIGHUP stop the batch after the page being written,
    // so that it records what it wrote; the process then ends by the same
    // signal, as GNU tools do.
    CatchStopSignals();
    ProgressLine progress(run.Out);
    PageReport report{run, run.Arguments.first(), run.Parser.isSet(generate.DryRun), 0, &progress};
    PageJobOutput output = Output(run, report);
    output.Progress = progress.Callback();
    const JobResult result = RunBatchJob(run.Values.Source(), job, output);
    progress.Stop();
    if (StopSignal() != 0) {
        // The names written so far, and nothing more: the signal says why.
        (void)run.Out.Finish(std::nullopt);
        EndByStopSignal();
    }
    for (const QString &warning : result.Warnings)
        Warn(warning);
    const int status = run.Out.Finish(result);
    // Standard output lists the pages the batch makes; what a prune removed
    // is a note beside it.
    if (report.removed > 0)
        Fail(status,
             {QCoreApplication::translate("CommandLine", "removed %Ln page(s) that %1 no longer makes", nullptr,
                                          report.removed)
                  .arg(run.Arguments.first())});
    Notes(result.Notes);
    return status;
}
