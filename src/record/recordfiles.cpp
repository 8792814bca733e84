// What the batch record's files share: its text's pieces, and reading,
// locking and looking at pages in the record's folder.
#include "record/pagerecord.h"
#include "record/pagerecord_p.h"

#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/sha.h"
#include "core/stopsignal.h"
#include "core/systemtext.h"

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

using namespace Qt::StringLiterals;

namespace RecordFiles {

void AppendEncoded(QByteArray &out, QByteArrayView utf8)
{
    // Runs of bytes that need no encoding go in whole: a record's line is
    // made for every page, and almost every name is such a run.
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F && c != '%';
    };
    const char *from = utf8.begin();
    while (from != utf8.end()) {
        const char *to = std::find_if_not(from, utf8.end(), plain);
        out.append(from, to - from);
        if (to == utf8.end())
            break;
        static constexpr char Digits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(*to);
        const char escape[3] = {'%', Digits[byte >> 4], Digits[byte & 0xF]};
        out.append(escape, 3);
        from = to + 1;
    }
}

QString PathIn(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

Failure CannotReadRecord(const QString &path, const QString &reason)
{
    return Failure::Plain(
        QCoreApplication::translate("Files", "cannot read the record \"%1\": %2").arg(FullPath(path), reason));
}

// The digest of the regular file name in the folder open as folderFd, read in
// pieces (a page replaced by something huge costs no memory); nullopt for a
// link or anything but a regular file.
std::optional<QByteArray> DigestIn(int folderFd, const QString &name, int *error)
{
    if (error)
        *error = 0;
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A regular file that cannot be opened may be a page, edited or not;
        // a link or anything else is none of ours.
        const int failed = errno;
        struct stat info {};
        if (error && ::fstatat(folderFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            *error = failed;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ShaHash hash(ShaHash::Sha1);
    const int failed = hash.AddFrom(fd);
    ::close(fd);
    if (failed != 0) {
        if (error)
            *error = failed;
        return std::nullopt;
    }
    return hash.Result().toByteArray();
}

// Whether something holds the name in the folder, without following a link.
bool ExistsIn(int folderFd, const QString &name)
{
    struct stat info {};
    return ::fstatat(folderFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// The folder opened once for a run's reading and removing; -1 with errno set.
// O_PATH: the descriptor only anchors the *at() calls, so a folder the run
// may write but not list serves as well.
bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits for a lock (operation: LOCK_EX or LOCK_SH) on fd; waiting hears once
// (told tracks it across calls) when that lasts over a second. flock()
// cannot time out, so the first second polls.
int Lock(int fd, int operation, const std::function<void()> &waiting, bool &told)
{
    // A stop signal (SIGINT, SIGTERM, SIGHUP on the command line) ends the
    // wait. The lock is polled, never waited for in a blocking flock(): a
    // signal that came between a look at StopSignal() and the call would
    // otherwise leave the run blocked until the other run let go.
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (StopSignal() != 0)
            return EINTR;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (waited.elapsed() >= 1000 && waiting && !told)
            waiting();
        told = told || waited.elapsed() >= 1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(waited.elapsed() < 1000 ? 10 : 50));
    }
    return 0;
}

LockedRecord LockRecord(int folderFd, const QString &recordPath, RecordAccess access,
                        const std::function<void()> &waiting)
{
    const bool update = access == RecordAccess::Update;
    // A writer could not make or lock the record; a reader could not read it.
    const auto cannot = [&](int error) {
        return update ? Failure::CannotCreate(recordPath, error) : CannotReadRecord(recordPath, SystemText(error));
    };
    LockedRecord record;
    bool told = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        record.Fd = update ? ::openat(folderFd, PageRecordFileName, Flags | O_CREAT | O_EXCL, 0666) : -1;
        record.Created = record.Fd >= 0;
        if (record.Fd < 0 && (!update || errno == EEXIST))
            record.Fd = ::openat(folderFd, PageRecordFileName, Flags);
        if (record.Fd < 0) {
            struct stat link {};
            if (errno == ELOOP && ::fstatat(folderFd, PageRecordFileName, &link, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISREG(link.st_mode))
                record.Failure = CannotReadRecord(recordPath, NotRegularReason(link.st_mode)); // as CheckPageRecord
            else if (errno != ENOENT)
                record.Failure = cannot(errno);
            else if (update)
                continue; // removed in between: create it after all
            return record;
        }
        struct stat locked {};
        if (::fstat(record.Fd, &locked) != 0) {
            record.Failure = cannot(errno);
            return record;
        }
        if (!S_ISREG(locked.st_mode)) {
            record.Failure = CannotReadRecord(recordPath, NotRegularReason(locked.st_mode));
            return record;
        }
        if (const int error = Lock(record.Fd, update ? LOCK_EX : LOCK_SH, waiting, told); error != 0) {
            record.Failure = cannot(error);
            return record;
        }
        struct stat current {};
        if (::fstatat(folderFd, PageRecordFileName, &current, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(locked, current)) {
            QFile file;
            if (current.st_size > RecordLimit)
                record.Failure = CannotReadRecord(recordPath, TooLargeReason(current.st_size, RecordLimit));
            else if (file.open(record.Fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
                record.Text = file.readAll();
            return record;
        }
        // Replaced while this waited: lock the new one. A file this made
        // and someone since replaced is theirs now.
        ::close(record.Fd);
        record.Fd = -1;
    }
    record.Failure = cannot(EAGAIN);
    return record;
}

std::optional<QByteArray> ReadJournal(int folderFd, bool *usable)
{
    const int fd = ::openat(folderFd, PageJournalFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (usable)
        *usable = fd >= 0 || errno == ENOENT;
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> text;
    struct stat info {};
    QFile file;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= RecordLimit
        && file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        // Its size, not the limit: read() takes room for as many bytes as it
        // is allowed first, and a journal of three lines would cost a run
        // 2 GB of address space. Lines a run appends meanwhile are left for
        // the next read, as a torn last line is.
        text = file.read(info.st_size);
    else if (usable)
        *usable = false;
    ::close(fd);
    return text;
}

namespace {

// Whether a journal's line names a page that holds its bytes now.
bool Holds(int folderFd, QByteArrayView line)
{
    const qsizetype tab = line.indexOf('\t');
    const qsizetype secondTab = tab < 0 ? -1 : line.indexOf('\t', tab + 1);
    if (tab <= 0 || secondTab <= tab + 1 || line.indexOf('\t', secondTab + 1) >= 0)
        return false;
    const QByteArrayView hex = line.sliced(secondTab + 1);
    if (hex.size() != 2 * MadePages::DigestSize || !std::all_of(hex.cbegin(), hex.cend(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return false;
    const QString name =
        QString::fromUtf8(QByteArray::fromPercentEncoding(line.sliced(tab + 1, secondTab - tab - 1).toByteArray()));
    if (!IsPageFileName(name))
        return false;
    const std::optional<QByteArray> digest = DigestIn(folderFd, name);
    return digest && digest->toHex() == hex;
}

} // namespace

QByteArray WithJournal(int folderFd, QByteArrayView record, QByteArrayView journal)
{
    // The record's lines stay as they are, the journal's follow: of lines
    // that name one page twice the last is kept.
    const auto appendJournal = [&](QByteArray &text) {
        for (qsizetype at = 0; at < journal.size();) {
            const qsizetype lineEnd = journal.indexOf('\n', at);
            if (lineEnd < 0)
                break; // torn: the run was killed while appending it
            const QByteArrayView line = journal.sliced(at, lineEnd - at);
            at = lineEnd + 1;
            if (Holds(folderFd, line))
                text.append(line).append('\n');
        }
    };
    // A damaged record stays damaged, so that it is still said to be, kept
    // aside and read for what it still tells: the journal's lines follow its
    // own, under no new checksum.
    if (!record.isEmpty() && !CompactRecord::Parse(record)) {
        QByteArray text = record.toByteArray();
        if (!text.endsWith('\n'))
            text.append('\n');
        appendJournal(text);
        return text;
    }
    QByteArray text = Header.toByteArray();
    const qsizetype end = record.lastIndexOf(QByteArrayView("\nend\t")) + 1;
    if (end > Header.size())
        text += record.sliced(Header.size(), end - Header.size());
    appendJournal(text);
    const QByteArray checksum = ShaHash::Of(ShaHash::Sha256, text).toHex();
    text.append(EndTag).append(checksum).append('\n');
    return text;
}

} // namespace RecordFiles
