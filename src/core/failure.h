#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The text a failure is shown with, in the window's message box and on the
// command line's standard error alike: a full stop is added when the message's
// last character sorts after ".", so "Stream write error" ends with one and a
// message ending in "." or ")" is left as it is.
QString WithFullStop(const QString &message);

// The program's exit statuses, the window's included.
inline constexpr int Success = 0;
inline constexpr int WorkFailed = 1; // the work failed: what was done before stays
inline constexpr int UsageError = 2; // a usage error, a bad setting, or no way to start: nothing was written

// Why a job failed, which decides the exit status: Usage for what the user
// gave (arguments, settings, data files), checked before anything is written;
// Work for what went wrong while doing it (a file, a full disk).
enum class FailureKind {
    Work,
    Usage,
};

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

// The file's path expanded against the current directory, as messages show it.
QString FullPath(const QString &fileName);

// The system's text for an errno value.
QString SystemText(int error);

// Text from outside (a cell, an argument, a setting, a path) as a message
// shows it: control characters (U+0000-U+001F, U+007F-U+009F) as "\n", "\t",
// "\r", "\x1b" (C1 ones as "\u0085"), so that a message stays one line and
// cannot drive the terminal; an argument's byte that is not UTF-8 as "\xff"
// too. Nothing is cut: for paths, which a message gives whole.
QString Escaped(QStringView text);

// A file name as standard output lists it, one name a line for scripts and
// terminals alike: escaped as Escaped does, and a backslash shown as "\\",
// so that every backslash on the line begins an escape and the name can be
// read back ("a\\nb.php" is a name holding a backslash, "a\nb.php" one
// holding a line break). The bytes version shows each byte that is not
// UTF-8 as "\xff"; the text version does so for a byte an argument carried
// (options/arguments.h).
QString EscapedName(QByteArrayView name);
QString EscapedName(QStringView name);

// A value as messages quote it: Escaped, in double quotes, and cut after 80
// characters (not UTF-16 units or bytes) with "…".
QString Quoted(QStringView value);
