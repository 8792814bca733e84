/*
 * Turns the page record into text and back, and supplies the file calls a run makes around it.
 * LockRecord opens or creates the record beneath a descriptor from OpenFolder, waits in Lock, and
 * returns the bytes with the record still open, because the lock lasts only as long as that
 * descriptor. ParsePageRecord takes such bytes only when their checksum matches, and
 * DropForeignNames then strips names that cannot be pages. DigestIn and ExistsIn look pages up
 * through the same folder descriptor, so renaming the folder mid-run does not redirect them.
 */
#include "core/pagerecord.h"
#include "core/pagerecord_p.h"

#include "core/regularfile.h"
#include "core/replacefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace RecordFiles;

namespace RecordFiles {

// Keeps tabs and line breaks out of the fields, which ParsePageRecord splits on: a tab becomes
// "%09". "%" is encoded too ("50%" gives "50%25"), or Decoded could not tell it from an escape.
// Bytes from 0x80 up pass through, so UTF-8 stays readable.
void AppendEncoded(QByteArray &out, QByteArrayView utf8)
{
    for (const char c : utf8) {
        // Unsigned first: where char is signed, UTF-8 bytes are negative and would pass the test
        // for control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            static constexpr char Digits[] = "0123456789ABCDEF";
            out += '%';
            out += Digits[byte >> 4];
            out += Digits[byte & 0xF];
        } else {
            out += c;
        }
    }
}

QString PathIn(const QString &folder, const QString &name)
{
    // An empty folder means the current one; joining it with "/" would name the root directory
    // instead.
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
std::optional<QByteArray> DigestIn(int folderFd, const QString &name)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type is checked
    // afterwards on the descriptor itself, so the file checked is the file read.
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    std::optional<QByteArray> digest;
    // QFile closes the descriptor only once this open has succeeded; on the other path it is
    // closed by hand.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // A read error leaves digest unset, so a page that is still there counts as edited and is
        // not removed.
        if (hash.addData(&file))
            digest = hash.result();
    } else {
        ::close(fd);
    }
    return digest;
}

// Whether something holds the name in the folder, without following a link.
bool ExistsIn(int folderFd, const QString &name)
{
    struct stat info {};
    // Only ENOENT proves absence. Any other error counts as present, so that the record does not
    // forget a page it merely failed to look up.
    return ::fstatat(folderFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// The folder opened once for a run's reading and removing; -1 with errno set.
// O_PATH: the descriptor only anchors the *at() calls, so a folder the run
// may write but not list serves as well.
int OpenFolder(const QString &folder)
{
    return ::open(folder.isEmpty() ? "." : QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    // Inode numbers repeat across file systems, so the device has to match as well.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits for a lock (operation: LOCK_EX or LOCK_SH) on fd; waiting hears once
// (told tracks it across calls) when that lasts over a second. flock()
// cannot time out, so the first second polls.
int Lock(int fd, int operation, const std::function<void()> &waiting, bool &told)
{
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // EWOULDBLOCK means another holder; other errors would not go away by waiting, so they are
        // returned as errno values.
        if (errno != EWOULDBLOCK)
            return errno;
        if (waited.elapsed() < 1000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (waiting && !told)
            waiting();
        told = true;
        // From here flock() blocks without polling; a signal may interrupt it, which only restarts
        // the wait.
        while (::flock(fd, operation) != 0) {
            if (errno != EINTR)
                return errno;
        }
        break;
    }
    return 0;
}

// The caller owns the returned Fd and must close it, even when Failure is set. A reader that finds
// no record gets Fd -1 with no failure and empty text.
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
    // A lock belongs to the open file, not its name, and saving replaces the file. Each pass
    // therefore locks, then checks that the name still leads to what was locked; the limit ends a
    // run that keeps losing that race.
    for (int attempt = 0; attempt < 100; ++attempt) {
        constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        // O_EXCL makes success mean that this call created the file, which Created reports so that
        // an unused empty record can be removed later.
        record.Fd = update ? ::openat(folderFd, PageRecordFileName, Flags | O_CREAT | O_EXCL, 0666) : -1;
        record.Created = record.Fd >= 0;
        if (record.Fd < 0 && (!update || errno == EEXIST))
            record.Fd = ::openat(folderFd, PageRecordFileName, Flags);
        if (record.Fd < 0) {
            if (errno != ENOENT)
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
        // Checked before locking and reading, since O_NONBLOCK lets a FIFO or a directory open
        // without error.
        if (!S_ISREG(locked.st_mode)) {
            record.Failure = CannotReadRecord(recordPath, NotRegularReason(locked.st_mode));
            return record;
        }
        if (const int error = Lock(record.Fd, update ? LOCK_EX : LOCK_SH, waiting, told); error != 0) {
            record.Failure = cannot(error);
            return record;
        }
        struct stat current {};
        // Example: this run waits on inode 10 while another saves its record as inode 11. The lock
        // on 10 then guards nothing, and its text is stale, so the pass is repeated on 11.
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

} // namespace RecordFiles

namespace {

QByteArray Checksum(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray Encoded(const QString &name)
{
    QByteArray out;
    AppendEncoded(out, name.toUtf8());
    return out;
}

QString Decoded(QByteArrayView field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field.toByteArray()));
}

// Reads a whole regular file at path, not through a link; nullopt for
// anything else.
std::optional<QByteArray> ReadRegular(const QString &path)
{
    FileContent content = ReadRegularFile(path, RecordLimit, Links::Refuse);
    if (!content.Problem.isEmpty())
        return std::nullopt;
    return std::move(content.Bytes);
}

} // namespace

QByteArray PageDigest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

MadePages::MadePages(std::initializer_list<MadePage> pages)
    : MadePages(QList<MadePage>(pages))
{}

MadePages::MadePages(const QList<MadePage> &pages)
{
    for (const MadePage &page : pages) {
        if (!Add(page.FileName.toUtf8(), page.Digest))
            break;
    }
}

// Names and digests are matched by index alone, so each accepted name must add exactly DigestSize
// bytes. A digest of another length is stored as zeros to keep later ones in place, and a refused
// name adds nothing.
bool MadePages::Add(QByteArrayView fileName, QByteArrayView digest)
{
    if (!names.Add(fileName))
        return false;
    if (digest.size() == DigestSize)
        digests.append(digest);
    else
        digests.append(DigestSize, '\0');
    return true;
}

// Sorts indexes, not names, so the pages keep their numbers. Plain byte order is required:
// MadeNames searches this list with strcmp, and SaveRecord merges by the same order.
std::vector<std::uint32_t> MadePages::ByName() const
{
    std::vector<std::uint32_t> order(static_cast<size_t>(size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return std::strcmp(FileNameData(a), FileNameData(b)) < 0; });
    return order;
}

QByteArray PageRecordText(const PageRecord &record)
{
    QByteArray text = Header.toByteArray();
    for (auto batch = record.cbegin(); batch != record.cend(); ++batch) {
        const QByteArray batchName = Encoded(batch.key());
        for (auto page = batch->cbegin(); page != batch->cend(); ++page)
            text += batchName + '\t' + Encoded(page.key()) + '\t' + page.value().toHex() + '\n';
    }
    // The checksum is taken before the end line is appended, so it covers the header and every
    // page line but not itself.
    text += EndTag.toByteArray() + Checksum(text) + '\n';
    return text;
}

std::optional<PageRecord> ParsePageRecord(QByteArrayView text)
{
    if (!text.startsWith(Header) || !text.endsWith('\n'))
        return std::nullopt;
    // The search includes the preceding line break, so "end" must start a line; adding 1 moves
    // past that break. Not found gives -1 + 1 = 0, which is refused below.
    const qsizetype end = text.lastIndexOf(QByteArrayView("\nend\t")) + 1;
    if (end <= 0 || text.sliced(end + EndTag.size()).chopped(1) != Checksum(text.first(end)))
        return std::nullopt;

    PageRecord record;
    const QByteArrayView body = text.sliced(Header.size(), end - Header.size());
    qsizetype at = 0;
    while (at < body.size()) {
        // The body ends just before the end line, hence in a line break, so this search finds one
        // for each remaining line.
        const qsizetype lineEnd = body.indexOf('\n', at);
        const QList<QByteArray> fields = body.sliced(at, lineEnd - at).toByteArray().split('\t');
        at = lineEnd + 1;
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty())
            return std::nullopt;
        const QByteArray digest = QByteArray::fromHex(fields[2]);
        // fromHex skips characters that are not hex digits, so the digest is turned back and
        // compared: stray characters or upper-case digits refuse the whole record.
        if (digest.size() != 20 || digest.toHex() != fields[2])
            return std::nullopt;
        record[Decoded(fields[0])][Decoded(fields[1])] = digest;
    }
    return record;
}

PageRecord LoadPageRecord(const QString &folder)
{
    const std::optional<QByteArray> text = ReadRegular(PathIn(folder, QString::fromLatin1(PageRecordFileName)));
    return text ? ParsePageRecord(*text).value_or(PageRecord()) : PageRecord();
}

// Names read from a record may end up in unlinkat(), so one that could leave the folder is
// refused: "../x.php" fails on its slash. "INDEX.PHP" passes.
bool IsPageFileName(const QString &name)
{
    if (name == u"."_s || name == u".."_s || name.contains(u'/') || !name.endsWith(u".php"_s, Qt::CaseInsensitive))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Erasing moves each iterator to its successor, so only kept entries are stepped over. A batch
// left without pages goes too, and a name dropped from two batches is reported once.
QStringList DropForeignNames(PageRecord &record)
{
    QStringList dropped;
    for (auto batch = record.begin(); batch != record.end();) {
        for (auto page = batch->begin(); page != batch->end();) {
            if (IsPageFileName(page.key())) {
                ++page;
            } else {
                dropped << page.key();
                page = batch->erase(page);
            }
        }
        batch = batch->isEmpty() ? record.erase(batch) : std::next(batch);
    }
    dropped.sort();
    dropped.removeDuplicates();
    return dropped;
}

// A missing record passes, since LockRecord creates it when updating. No lock is taken, so the
// answer holds only for this moment.
MaybeFailure CheckPageRecord(const QString &folder)
{
    const QString path = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    const RegularFile record(path, Links::Refuse);
    if (record.IsOpen() || record.Missing())
        return std::nullopt;
    return CannotReadRecord(path, record.Reason());
}
