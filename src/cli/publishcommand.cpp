/*
 * Runs the publish command: turns the parsed options into a PublishJob, lends it callbacks for the
 * password, the progress, the listing and the wait, and reports the result. The order at the end
 * matters: the progress line is stopped first, then a caught stop signal ends the process, and
 * only a run that was not stopped gets to warnings, summary and notes.
 */
#include "cli/publishcommand.h"

#include "cli/help.h"
#include "cli/progressline.h"

#include "core/escaping.h"
#include "core/exitstatus.h"
#include "core/stopsignal.h"
#include "jobs/publishjob.h"

#include <QCoreApplication>

#include <cerrno>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void WriteAll(int fd, const QByteArray &bytes)
{
    // One write may take only part of the bytes, so the loop goes on from where it ended; an error
    // other than an interruption drops the rest.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += wrote;
    }
}

// Asks on the controlling terminal, not standard input (which a script may
// have given something else), with echo off; nothing without a terminal or
// when the person ends the line with nothing or stops the run.
std::optional<QString> AskOnTerminal(const QString &prompt)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios before{};
    // The settings read here are what the terminal gets back at the end, so without them echo is
    // not touched.
    if (::tcgetattr(tty, &before) != 0) {
        ::close(tty);
        return std::nullopt;
    }
    termios quiet = before;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // With echo off the Enter key would not show either; ECHONL still echoes the line break, so
    // later output starts on a fresh row.
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    WriteAll(tty, prompt.toUtf8() + ' ');
    QByteArray typed;
    bool ended = false;
    while (!ended) {
        char c = 0;
        const ssize_t got = ::read(tty, &c, 1);
        // A read interrupted by some other signal is tried again. Once a stop signal is noted the
        // loop ends instead, and the code below still turns echo back on.
        if (got < 0 && errno == EINTR && StopSignal() == 0)
            continue;
        if (got <= 0)
            break;
        if (c == '\n' || c == '\r')
            ended = true;
        else
            typed.append(c);
    }
    ::tcsetattr(tty, TCSAFLUSH, &before);
    ::close(tty);
    std::optional<QString> password;
    // A line cut off before Enter counts as no answer, even if some characters were typed.
    if (ended && !typed.isEmpty())
        password = QString::fromUtf8(typed);
    typed.fill('\0');
    return password;
}

} // namespace

int PublishCommand::Run(Invocation &run) const
{
    if (!run.Arguments.isEmpty())
        return Fail(UsageError,
                    {QCoreApplication::translate("CommandLine", "publish takes no arguments"), HelpHint(u"publish"_s)});
    PublishJob job;
    job.DryRun = run.Parser.isSet(DryRun);
    job.Prune = run.Parser.isSet(Prune);
    job.Verify = run.Parser.isSet(Verify);
    job.CaFile = run.Parser.value(CaFile);
    job.AskPassword = AskOnTerminal;
    // SIGINT, SIGTERM and SIGHUP stop the run after the file being sent, so
    // that the record keeps what reached the server; the process then ends
    // by the same signal.
    CatchStopSignals();
    ProgressLine progress(run.Out);
    const auto transfer = progress.TransferCallback();
    // The job keeps only a reference to transfer, which therefore has to live until RunPublishJob
    // returns. Without a terminal job.Progress stays as it was built.
    if (transfer)
        job.Progress = [&transfer](const PublishProgress &p) {
            return transfer(p.Files, p.FilesTotal, p.Bytes, p.BytesTotal);
        };
    // A dry run lists each file it is told of behind its word, a real run only the uploads, by
    // path alone.
    job.File = [&](PublishAction action, const QByteArray &path) {
        if (job.DryRun)
            run.Out.Line(QByteArray(PublishWord(action)) + '\t' + EscapedName(path).toUtf8());
        else if (action == PublishAction::Upload)
            run.Out.Line(EscapedName(path));
    };
    job.Waiting = [&] {
        progress.Clear();
        Inform(
            {QCoreApplication::translate("CommandLine", "waiting for another publish to the same address to finish")});
    };
    const PublishJobResult result = RunPublishJob(run.Values.Source(), job);
    // Has to come before EndByStopSignal: a process ended by a signal runs no destructors, and the
    // line would stay on the terminal.
    progress.Stop();
    if (StopSignal() != 0) {
        (void)run.Out.Finish(std::nullopt);
        EndByStopSignal();
    }
    for (const QString &warning : result.Warnings)
        Warn(warning);
    const int status = run.Out.Finish(result);
    if (!result.Failure && !result.Summary.isEmpty())
        Inform({result.Summary});
    Notes(result.Notes);
    return status;
}
