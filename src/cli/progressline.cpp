/*
 * Draws, redraws and wipes one row of progress on standard error. The callbacks store the counts
 * and call Tick, which decides by the clock whether Draw runs; Draw works out the rate and the
 * time left from what was done since the first report. When standard output is a terminal too,
 * hooks on the ListOutput clear the row before a listed name and draw it again after, until Stop
 * takes them off.
 */
#include "cli/progressline.h"

#include "core/translation.h"

#include <QCoreApplication>
#include <QLocale>

#include <cerrno>

#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

ProgressLine::ProgressLine(ListOutput &out)
    : out(out)
    , terminal(::isatty(STDERR_FILENO) == 1)
{
    // Without a terminal the clock is not started; both callbacks then come back empty, so Tick is
    // not reached.
    if (!terminal)
        return;
    clock.start();
    // The list of names shares the terminal too when standard output is one.
    if (::isatty(STDOUT_FILENO) == 1) {
        out.BeforeWrite = [this] { Clear(); };
        out.AfterWrite = [this] { Draw(); };
    }
}

PageProgress ProgressLine::Callback()
{
    if (!terminal)
        return {};
    return [this](qsizetype done, qsizetype total) { return Hear(done, total); };
}

void ProgressLine::Clear()
{
    if (!visible)
        return;
    Write("\r\x1b[K");
    visible = false;
}

void ProgressLine::Stop()
{
    Clear();
    stopped = true;
    // The hooks hold this object's address and must not outlive it; the destructor comes through
    // here as well.
    out.BeforeWrite = nullptr;
    out.AfterWrite = nullptr;
}

std::function<bool(qsizetype, qsizetype, qint64, qint64)> ProgressLine::TransferCallback()
{
    if (!terminal)
        return {};
    transfer = true;
    return [this](qsizetype files, qsizetype filesTotal, qint64 bytes, qint64 total) {
        pagesDone = files;
        pagesTotal = filesTotal;
        bytesDone = bytes;
        bytesTotal = total;
        Tick();
        return true;
    };
}

bool ProgressLine::Hear(qsizetype done, qsizetype total)
{
    pagesDone = done;
    pagesTotal = total;
    Tick();
    return true;
}

void ProgressLine::Tick()
{
    const qint64 now = clock.elapsed();
    // The first report is the baseline: the time before it and the pages or bytes it already
    // counts stay out of the rate.
    if (firstAt < 0) {
        firstAt = now;
        firstDone = pagesDone;
        firstBytes = bytesDone;
    }
    // Reports at 950, 1000, 1060 and 1100 ms draw at 1000 and 1100 only.
    if (now >= ShowAfter && (drawnAt < 0 || now - drawnAt >= 100)) {
        drawnAt = now;
        Draw();
    }
}

void ProgressLine::Draw()
{
    // The AfterWrite hook calls this without Tick, so a name listed early must not bring the line
    // up before Tick has first shown it.
    if (stopped || drawnAt < 0)
        return;
    QString text;
    const qint64 span = clock.elapsed() - firstAt;
    const qsizetype sinceFirst = pagesDone - firstDone;
    const int total = int(pagesTotal); // picks the plural form
    if (transfer) {
        const QLocale locale;
        const auto size = [&locale](qint64 bytes) { return locale.formattedDataSize(bytes, 1); };
        const qint64 sent = bytesDone - firstBytes;
        text = QCoreApplication::translate("CommandLine", "%1 of %2 file(s), %3 of %4", nullptr, total)
                   .arg(LocaleNumber(pagesDone), LocaleNumber(pagesTotal), size(bytesDone), size(bytesTotal));
        if (span >= 200 && sent > 0) {
            const qint64 rate = sent * 1000 / span;
            // Rounded up, so a started second counts whole. A very slow transfer gives a rate of
            // 0, which must not become the divisor.
            const qint64 left = rate > 0 ? (bytesTotal - bytesDone + rate - 1) / rate : 0;
            text += QCoreApplication::translate("CommandLine", ", %1/s, %2 left").arg(size(rate), Duration(left));
        }
    } else if (span >= 200 && sinceFirst > 0) {
        // With 1 page at the first report and 301 of 1000 pages 3000 ms later, the rate is 300 *
        // 1000 / 3000 = 100 and the time left (699 + 99) / 100 = 7 seconds, shown as "0:07".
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

QString ProgressLine::Duration(qint64 seconds)
{
    const auto two = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); };
    // 3723 seconds give 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, so "1:02:03"; the leading
    // number is not padded.
    if (seconds < 3600)
        return u"%1:%2"_s.arg(seconds / 60).arg(two(seconds % 60));
    return u"%1:%2:%3"_s.arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
}

void ProgressLine::Write(const QByteArray &bytes)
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
