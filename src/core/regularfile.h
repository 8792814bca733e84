#pragma once

#include "core/folderhandle.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

// Every file the program reads comes from outside and may be anything: a
// FIFO blocks the open or the first read for ever, /dev/zero never ends, a
// folder or a socket cannot be read at all. So a file is looked at before it
// is opened, opened without blocking, looked at again through its descriptor
// (the name may have changed hands in between), and read only when it is a
// regular file (or a link to one, where links are followed), up to a limit.

// The most the site's data files and the page template may hold.
inline constexpr qint64 DataFileLimit = qint64(64) * 1024 * 1024;

enum class Links {
    Follow, // a link to a regular file is read
    Refuse, // a link is refused as what it is
};

// What a file of this mode is, as messages name it: "a FIFO", "a folder", ...
QString FileKindText(mode_t mode);

// Why a file cannot be read, as messages give it after the file's name:
// "it holds 70,000,000 bytes, more than the 67,108,864 bytes allowed".
QString TooLargeReason(qint64 size, qint64 limit);
// "it is a FIFO, not a regular file".
QString NotRegularReason(mode_t mode);

// A size as the count that picks a message's plural form.
inline int ByteCount(qint64 size)
{
    return size > 1'000'000'000 ? 1'000'000'000 : int(size);
}

// A regular file open for reading, or why it is not.
class RegularFile
{
public:
    // extraFlags: O_CREAT creates a missing file (mode 0666 less the umask).
    explicit RegularFile(const QString &path, Links links = Links::Follow, int extraFlags = 0);
    // The file of this name in a folder as opened (by its path when the
    // folder could not be opened, so that the failure is the file's).
    RegularFile(const FolderHandle &folder, const QString &name, Links links = Links::Follow, int extraFlags = 0);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool IsOpen() const { return fd >= 0; }
    // Nothing holds the name (a link to nothing included, when followed, and
    // a path through a file as if it were a folder).
    bool Missing() const { return missing; }
    // Something other than a regular file holds the name.
    bool NotRegular() const { return notRegular; }
    // Why the file cannot be read, as messages give it after the file's
    // name: the system's text, or "it is a FIFO" and the like.
    QString Reason() const { return reason; }
    // Hands the descriptor over to the caller, who closes it.
    int Release();

    // The whole file from its start, at most limit bytes; false, with Reason
    // set, when it holds more or a read fails.
    [[nodiscard]] bool ReadAll(QByteArray &bytes, qint64 limit);

private:
    RegularFile(int folderFd, const QString &path, Links links, int extraFlags);

    int fd = -1;
    bool missing = false;
    bool notRegular = false;
    QString reason;
};

// A whole regular file, read as above. Problem is empty when Bytes holds it.
struct [[nodiscard]] FileContent {
    QByteArray Bytes;
    bool Missing = false;
    QString Problem; // the reason alone, as RegularFile::Reason
};
FileContent ReadRegularFile(const QString &path, qint64 limit, Links links = Links::Follow);
FileContent ReadRegularFile(const FolderHandle &folder, const QString &name, qint64 limit,
                            Links links = Links::Follow);

// An exclusive lock on a file that is changed by replacing it (rename over
// it), held while it is read, changed and replaced, so that two writers at
// once never lose each other's change. The lock is on the file itself: a
// writer that waited on a file since replaced finds another inode at the
// name and locks the new one instead, so no lock file is left beside it. A
// missing file is created empty (Created() says so).
class ReplacedFileLock
{
public:
    // Blocks while another holds the lock; waiting, if set, hears once that
    // this has lasted over a second. A stop signal ends the wait, unlocked.
    explicit ReplacedFileLock(const QString &path, Links links = Links::Follow,
                              const std::function<void()> &waiting = {});
    ~ReplacedFileLock();
    ReplacedFileLock(const ReplacedFileLock &) = delete;
    ReplacedFileLock &operator=(const ReplacedFileLock &) = delete;

    bool IsLocked() const { return fd >= 0; }
    // Why not, as RegularFile::Reason.
    QString Reason() const { return reason; }
    bool Created() const { return created; }
    // The file as it was when locked.
    [[nodiscard]] bool ReadAll(QByteArray &bytes, qint64 limit);
    // Removes the file this lock created when it is still empty: for a
    // change that failed, so that it leaves no trace.
    void RemoveIfCreatedEmpty();

private:
    QString path;
    int fd = -1;
    bool created = false;
    QString reason;
};
