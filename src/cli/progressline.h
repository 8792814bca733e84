#pragma once

#include "cli/output.h"
#include "jobs/pagejobs.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>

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
    explicit ProgressLine(ListOutput &out);
    ~ProgressLine() { Stop(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    // Empty when standard error is not a terminal: the writer then calls nothing.
    PageProgress Callback();
    // The same for a transfer: files and bytes sent, the rate and time left
    // counted in bytes.
    std::function<bool(qsizetype files, qsizetype filesTotal, qint64 bytes, qint64 bytesTotal)> TransferCallback();

    // Before anything else is written to standard error.
    void Clear();

    // The run is over: the line goes and never comes back.
    void Stop();

private:
    bool Hear(qsizetype done, qsizetype total);
    void Tick();
    void Draw();

    // "0:07", "12:30", "1:02:03".
    static QString Duration(qint64 seconds);

    static void Write(const QByteArray &bytes);

    ListOutput &out;
    const bool terminal;
    QElapsedTimer clock;
    static constexpr qint64 ShowAfter = 1000; // ms, from the start, before the line first shows
    qint64 drawnAt = -1; // when it was last drawn; -1: never
    qint64 firstAt = -1; // when the first page was done, for the rate
    qsizetype firstDone = 0;
    qsizetype pagesDone = 0;
    qsizetype pagesTotal = 0;
    bool transfer = false; // pages are files sent, and bytes count too
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    qint64 firstBytes = 0;
    bool visible = false; // on the terminal now
    bool stopped = false;
};
