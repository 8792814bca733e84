/*
 * Opens, reads and locks regular files by descriptor, and turns each refusal into text for a
 * message. The RegularFile constructors meet in a private one, which ends with either an open fd
 * or a reason; ReadRegularFile builds such an object, and ReadWhole copies its bytes or its
 * failure into a FileContent. ReplacedFileLock opens through RegularFile too, takes over the
 * descriptor and holds a flock on it until destroyed. Both classes read through ReadDescriptor,
 * and in both an fd of -1 means there is nothing to read or close.
 */
#include "core/regularfile.h"

#include "core/stopsignal.h"
#include "core/systemtext.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString TooLargeReason(qint64 size, qint64 limit)
{
    // The count only picks the plural form. The digits shown come from size itself, so a size
    // above ByteCount's cap of 1,000,000,000 still prints in full.
    const int count = ByteCount(size);
    return QCoreApplication::translate("Files", "it holds %1 byte(s), more than the %2 bytes allowed", nullptr, count)
        .arg(LocaleNumber(size), LocaleNumber(limit));
}

QString NotRegularReason(mode_t mode)
{
    return QCoreApplication::translate("Files", "it is %1, not a regular file").arg(FileKindText(mode));
}

QString FileKindText(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("Files", "a folder");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("Files", "a FIFO");
    if (S_ISCHR(mode))
        return QCoreApplication::translate("Files", "a character device");
    if (S_ISBLK(mode))
        return QCoreApplication::translate("Files", "a block device");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("Files", "a socket");
    // Comes up only for a mode taken without following links, as the constructor does under
    // Links::Refuse.
    if (S_ISLNK(mode))
        return QCoreApplication::translate("Files", "a symbolic link");
    if (S_ISREG(mode))
        return QCoreApplication::translate("Files", "a regular file");
    return QCoreApplication::translate("Files", "a special file");
}

RegularFile::RegularFile(const QString &path, Links links, int extraFlags)
    : RegularFile(AT_FDCWD, path, links, extraFlags)
{}

RegularFile::RegularFile(const FolderHandle &folder, const QString &name, Links links, int extraFlags)
    : RegularFile(folder.IsOpen() ? folder.Fd() : AT_FDCWD, folder.IsOpen() ? name : folder.PathOf(name), links,
                  extraFlags)
{}

RegularFile::RegularFile(int folderFd, const QString &path, Links links, int extraFlags)
{
    const QByteArray name = QFile::encodeName(path);
    const bool follow = links == Links::Follow;
    // Looked at first, so that a device is never opened: opening one may
    // rewind a tape or wait for a modem.
    struct stat info {};
    if (::fstatat(folderFd, name.constData(), &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(info.st_mode)) {
            notRegular = true;
            reason = NotRegularReason(info.st_mode);
            // Only ENOENT together with O_CREAT goes on to the open, which then creates the file.
            // Any other error ends here with fd still -1.
            return;
        }
    } else if (errno != ENOENT || !(extraFlags & O_CREAT)) {
        // A file in place of a folder on the way: nothing can hold the name.
        missing = errno == ENOENT || errno == ENOTDIR;
        reason = SystemText(errno);
        return;
    }
    // O_NONBLOCK: what turned into a FIFO since is still not waited on.
    fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW) | extraFlags,
                0666);
    // The name can change between the look and the open: a file removed since counts as missing
    // here too, and under Links::Refuse a link put there since makes the open fail.
    if (fd < 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        reason = SystemText(errno);
        return;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        notRegular = true;
        reason = NotRegularReason(info.st_mode);
        ::close(fd);
        // Back to -1, so that IsOpen() says no and the destructor does not close the same number
        // twice.
        fd = -1;
    }
}

RegularFile::~RegularFile()
{
    if (fd >= 0)
        ::close(fd);
}

int RegularFile::Release()
{
    const int released = fd;
    // Without this the destructor would close the descriptor the caller now owns.
    fd = -1;
    return released;
}

namespace {

// The whole regular file at fd from its start, at most limit bytes; empty
// when read, else the reason.
QString ReadDescriptor(int fd, QByteArray &bytes, qint64 limit)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return SystemText(errno);
    if (info.st_size > limit)
        return TooLargeReason(info.st_size, limit);
    // One byte more than the size, to see a file that grew since.
    QByteArray read(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        // A full buffer means the file outgrew its first size. A 10-byte file gets 11 bytes of
        // room: one pread returns 10, the next 0, and the loop ends without growing.
        if (done == read.size()) {
            if (done > limit)
                return TooLargeReason(done, limit);
            // From 11 bytes the buffer grows to 11 * 2 + 4096 = 4118. The cap of limit + 1 bounds
            // the memory, yet leaves room for the one byte that proves the file too large.
            read.resize(std::min<qint64>(qint64(done) * 2 + 4096, limit + 1));
        }
        // pread takes its own offset and leaves the descriptor's position alone, so every call
        // reads from the start.
        const ssize_t n = ::pread(fd, read.data() + done, size_t(read.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SystemText(errno);
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        return TooLargeReason(done, limit);
    read.truncate(done);
    // Assigned only on success: after a failure the caller's bytes are as they were.
    bytes = std::move(read);
    return {};
}

} // namespace

bool RegularFile::ReadAll(QByteArray &bytes, qint64 limit)
{
    if (fd < 0)
        return false;
    reason = ReadDescriptor(fd, bytes, limit);
    return reason.isEmpty();
}

namespace {

FileContent ReadWhole(RegularFile &file, qint64 limit)
{
    FileContent content;
    if (file.IsOpen() && file.ReadAll(content.Bytes, limit))
        return content;
    // The reason is the constructor's when the file did not open, else the one ReadAll set. A file
    // that is too large thus has a Problem without being Missing.
    content.Missing = file.Missing();
    content.Problem = file.Reason();
    return content;
}

} // namespace

FileContent ReadRegularFile(const QString &path, qint64 limit, Links links)
{
    RegularFile file(path, links);
    return ReadWhole(file, limit);
}

FileContent ReadRegularFile(const FolderHandle &folder, const QString &name, qint64 limit, Links links)
{
    RegularFile file(folder, name, links);
    return ReadWhole(file, limit);
}

ReplacedFileLock::ReplacedFileLock(const QString &path, Links links, const std::function<void()> &waiting)
    : path(path)
{
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat before {};
        // Looked at before the open, because an open with O_CREAT does not tell whether it made
        // the file. Each attempt looks afresh.
        const bool existed = ::lstat(name.constData(), &before) == 0;
        RegularFile file(path, links, O_CREAT);
        if (!file.IsOpen()) {
            reason = file.Reason();
            return;
        }
        // The descriptor must outlive file, which goes at the end of this round: closing it would
        // drop the lock.
        fd = file.Release();
        // Polled, never waited for in a blocking flock(): a stop signal
        // that came between a look at it and the call would otherwise go
        // unheard until the other holder let go.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK && StopSignal() == 0) {
                if (waited.elapsed() >= 1000 && waiting && !told)
                    waiting();
                told = told || waited.elapsed() >= 1000;
                // About 100 tries in the first second, so a short hold costs little delay, then
                // about 20 a second.
                std::this_thread::sleep_for(std::chrono::milliseconds(waited.elapsed() < 1000 ? 10 : 50));
                continue;
            }
            if (errno == EINTR && StopSignal() == 0)
                continue;
            // EWOULDBLOCK gets this far only after a stop signal, so the reason given is an
            // interrupted call rather than a busy file.
            reason = SystemText(errno == EWOULDBLOCK ? EINTR : errno);
            ::close(fd);
            fd = -1;
            return;
        }
        struct stat locked {
        }, current{};
        // Device and inode tell whether the name still leads to the locked file. If another writer
        // renamed inode 12 over inode 11 while this one waited on 11, the lock on 11 protects
        // nothing: it is dropped and the next attempt opens 12.
        if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &current) == 0 && locked.st_dev == current.st_dev
            && locked.st_ino == current.st_ino) {
            created = !existed;
            return;
        }
        ::close(fd);
        fd = -1;
    }
    reason = SystemText(EAGAIN);
}

ReplacedFileLock::~ReplacedFileLock()
{
    if (fd >= 0)
        ::close(fd); // and with it the lock
}

bool ReplacedFileLock::ReadAll(QByteArray &bytes, qint64 limit)
{
    if (fd < 0)
        return false;
    // Reads the locked inode, not the name, so even after a new file is renamed over the path this
    // still gives the old content.
    reason = ReadDescriptor(fd, bytes, limit);
    return reason.isEmpty();
}

void ReplacedFileLock::RemoveIfCreatedEmpty()
{
    struct stat locked {
    }, current{};
    // The inode is compared again so that a file since renamed over the path is not removed in
    // place of the empty one. The lock is still held during the unlink.
    if (created && fd >= 0 && ::fstat(fd, &locked) == 0 && locked.st_size == 0
        && ::stat(QFile::encodeName(path).constData(), &current) == 0 && locked.st_dev == current.st_dev
        && locked.st_ino == current.st_ino)
        ::unlink(QFile::encodeName(path).constData());
}
