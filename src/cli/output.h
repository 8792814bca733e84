#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Prints each line to standard error behind "landing-pages: " and returns status.
int Fail(int status, const QStringList &lines);
// The same for lines that tell of no failure (a wait for another run's lock,
// the pages a prune removed).
void Inform(const QStringList &lines);
void Warn(const QString &line);
// "landing-pages: note: LINE" for each line, after the run's own messages: hints
// that change nothing, such as a built-in setting in use.
void Notes(const QStringList &lines);

// Prints the help or the version: the answer is the job, so a failure to
// write it fails the run, except a reader that stopped early.
int PrintAnswer(const QString &text);

// Standard output carries the list of files a command wrote: a report for
// whoever reads it, never the job itself. A reader that goes away (a closed
// pipe) stops the list, not the work; any other failure to write it is told
// once the work is done.
class ListOutput
{
public:
    void Line(QByteArrayView line);
    void Line(const QByteArray &line) { Line(QByteArrayView(line)); }
    void Line(const QString &line) { Line(QByteArrayView(line.toUtf8())); }
    enum class Listing {
        FilesWritten, // a report of work done
        Answer, // the answer itself, as config gives it
    };
    // Flushes; returns the exit status for work that ended with failure (or
    // none), saying why on standard error: 2 for a usage failure, else 1.
    int Finish(const MaybeFailure &failure, Listing listing = Listing::FilesWritten);

    // Hear just before and just after each write of the list: a progress
    // line on the terminal steps aside for the names. May be empty.
    std::function<void()> BeforeWrite;
    std::function<void()> AfterWrite;

private:
    void Flush();

    QByteArray buffer;
    int error = 0; // the first errno of a failed write, EPIPE included
};
