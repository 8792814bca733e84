#pragma once

#include <QString>

#include <optional>

// The text a failure is shown with, in the window's message box and on the
// command line's standard error alike: a full stop is added when the message's
// last character sorts after ".", so "Stream write error" ends with one and a
// message ending in "." or ")" is left as it is.
QString WithFullStop(const QString &message);

// Why a job failed, which decides the exit status: Usage for what the user
// gave (arguments, settings, data files), checked before anything is written;
// Work for what went wrong while doing it (a file, a full disk).
enum class FailureKind {
    Work,
    Usage,
};

// The exit status (core/exitstatus.h) of a run that ends in a failure of that kind.
int ExitStatus(FailureKind kind);

// A failure, worded once for each front end: the window keeps the original
// program's texts ("Stream write error" names no file), while a command line
// run in a script must say what, where and why.
struct Failure {
    QString Window; // the message box's text, before WithFullStop
    QString CommandLine; // what follows "landing-pages: " on standard error; one line per problem
    FailureKind Kind = FailureKind::Work;

    // A file that could not be created or linked into place.
    static Failure CannotCreate(const QString &fileName, int error);
    // A file whose bytes could not all be written (a full disk, a size limit).
    static Failure CannotWrite(const QString &fileName, int error);
    // A failure that reads the same in both front ends.
    static Failure Plain(const QString &message);
    // A usage failure that reads the same in both front ends.
    static Failure Usage(const QString &message);

    // The same failure, of the given kind.
    Failure As(FailureKind kind) const;
};

// Empty on success.
using MaybeFailure = std::optional<Failure>;
