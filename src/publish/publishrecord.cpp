/*
 * Keeps a map from path to published file in step with a text journal on disk. The constructor
 * fills the map from the journal; under Access::Update it does so holding a lock. Put, Forget and
 * Begin then each add a line through Append, and Save swaps the grown journal for a compact one
 * made from the map. Without a lock the map still changes, but Append and Save report success and
 * leave the disk alone. Failed() is to be asked before the first change.
 */
#include "publish/publishrecord.h"

#include "core/escaping.h"
#include "core/replacefile.h"
#include "core/systemtext.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Compared byte for byte when reading, so a changed header makes existing records count as foreign
// and every file is sent again.
constexpr QByteArrayView Header = "landing-pages publish record 1\n";
constexpr QByteArrayView AddressTag = "address\t";
// Far above any site's: a record this size is not one this program wrote.
constexpr qint64 PublishRecordLimit = DataFileLimit;

// Tabs, newlines and percent signs in a name are encoded too, so a path can break neither the
// fields nor the lines: "a b/c.php" becomes "a%20b/c.php".
QByteArray EncodedPath(const QByteArray &path)
{
    return path.toPercentEncoding("/");
}

QByteArray FirstLines(const QString &address)
{
    return Header.toByteArray() + AddressTag.toByteArray() + address.toUtf8() + '\n';
}

QByteArray PutLine(const QByteArray &name, const PublishedFile &file)
{
    // "-" cannot be mistaken for a stamp, because SoundStamp takes digits and dots only.
    return "put\t" + QByteArray::number(file.Size) + '\t' + file.Digest.toHex() + '\t'
        + (file.Stamp.isEmpty() ? QByteArray("-") : file.Stamp) + '\t' + EncodedPath(name) + '\n';
}

bool SoundStamp(const QByteArray &stamp)
{
    // all_of is true of an empty range, hence the separate test for emptiness.
    return !stamp.isEmpty() && std::all_of(stamp.cbegin(), stamp.cend(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
}

QString CannotRead(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("Publish", "cannot read the publish record %1: %2").arg(Escaped(path), reason);
}

// A path as the record may name one: relative, no empty, "." or ".." part.
bool SoundPath(const QByteArray &path)
{
    if (path.isEmpty() || path.startsWith('/') || path.contains('\0'))
        return false;
    // split keeps empty parts, so "a//b" and "a/" are refused as well. Callers pass the decoded
    // path, which catches a ".." written as "%2E%2E".
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

} // namespace

bool ReadPublishRecord(const QByteArray &text, const QString &address, std::map<QByteArray, PublishedFile> &files,
                       QStringList &problems, bool *unfinished)
{
    const QByteArray first = FirstLines(address);
    // The compared text ends with the newline after the address, so a record for ".../ab" does not
    // pass for ".../a".
    if (!text.startsWith(first))
        return false;
    qsizetype number = 2;
    for (qsizetype at = first.size(); at < text.size();) {
        const qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            break; // torn: the run was killed while appending it
        const QByteArrayView line = QByteArrayView(text).sliced(at, end - at);
        // Moved on before the line is judged, so that each continue below goes to the next line.
        at = end + 1;
        ++number;
        const QList<QByteArray> fields = line.toByteArray().split('\t');
        bool sizeOk = false;
        if (fields.size() == 5 && fields[0] == "put") {
            const qint64 size = fields[1].toLongLong(&sizeOk);
            const QByteArray digest = QByteArray::fromHex(fields[2]);
            const QByteArray path = QByteArray::fromPercentEncoding(fields[4]);
            const QByteArray stamp = fields[3] == "-" ? QByteArray() : fields[3];
            // fromHex skips characters that are not hex digits, so both lengths are checked: 40
            // characters of which two are "zz" decode to 19 bytes and are refused.
            if (sizeOk && size >= 0 && fields[2].size() == 40 && digest.size() == 20 && SoundPath(path)
                && (stamp.isEmpty() || SoundStamp(stamp))) {
                files[path] = {size, digest, stamp};
                continue;
            }
        } else if (line == "begin") {
            // Only ever set to true: no later line takes a "begin" back, only a rewritten record
            // without one.
            if (unfinished != nullptr)
                *unfinished = true;
            continue;
        } else if (fields.size() == 2 && fields[0] == "gone") {
            const QByteArray path = QByteArray::fromPercentEncoding(fields[1]);
            if (SoundPath(path)) {
                files.erase(path);
                continue;
            }
        }
        problems.append(QCoreApplication::translate("Publish", "line %1 is not a record's").arg(number));
    }
    return true;
}

PublishRecord::PublishRecord(const QString &path, const QString &address, Access access,
                             const std::function<void()> &waiting)
    : path(path)
    , address(address)
{
    QByteArray text;
    if (access == Access::Update) {
        // Locked before reading, so that what is read is still what the file holds when lines are
        // appended to it.
        lock = std::make_unique<ReplacedFileLock>(path, Links::Refuse, waiting);
        if (!lock->IsLocked()) {
            failure = Failure::Plain(CannotRead(path, lock->Reason()));
            return;
        }
        if (!lock->ReadAll(text, PublishRecordLimit)) {
            failure = Failure::Plain(CannotRead(path, lock->Reason()));
            return;
        }
    } else {
        const FileContent content = ReadRegularFile(path, PublishRecordLimit, Links::Refuse);
        // A missing record is no failure for a dry run: the text stays empty, as before a first
        // publish.
        if (!content.Problem.isEmpty() && !content.Missing) {
            failure = Failure::Plain(CannotRead(path, content.Problem));
            return;
        }
        text = content.Bytes;
    }
    // Holds through both early returns below, for an empty file and for a foreign one; the first
    // Append then writes the header before its line.
    startOver = true;
    if (text.isEmpty())
        return;
    QStringList problems;
    if (!ReadPublishRecord(text, address, files, problems, &unfinished)) {
        // Not a record of this address (or of this program): it is left as
        // it is until Save replaces it, and every file counts as unsent.
        warnings.append(QCoreApplication::translate("Publish",
                                                    "the publish record %1 is damaged or not for %2: every file is"
                                                    " sent again and none is pruned")
                            .arg(Escaped(path), address));
        files.clear();
        return;
    }
    startOver = false;
    for (const QString &problem : problems)
        warnings.append(CannotRead(path, problem));
}

PublishRecord::~PublishRecord()
{
    if (appendFd >= 0)
        ::close(appendFd);
    // A run that appended nothing to a file it had created leaves no empty record behind.
    if (lock)
        lock->RemoveIfCreatedEmpty();
}

// Opens the file at the first line only, so a run that changes nothing leaves the record as it was
// until Save.
MaybeFailure PublishRecord::Append(const QByteArray &line)
{
    if (!lock)
        return std::nullopt; // a dry run keeps nothing
    if (appendFd < 0) {
        // The file locked, which is the one at the name while the lock is held.
        appendFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (appendFd < 0)
            return Failure::CannotWrite(path, errno);
        // A record just made, or one that is not this address's: start it
        // over with what is known now.
        if (startOver) {
            startOver = false;
            if (::ftruncate(appendFd, 0) != 0)
                return Failure::CannotWrite(path, errno);
            QByteArray start = FirstLines(address);
            // Put and Forget change the map before they come here, so the start already includes
            // their change and their own line repeats it. Reading the same line twice gives the
            // same map.
            for (const auto &[name, file] : files)
                start += PutLine(name, file);
            // The descriptor is open by now, so this inner call goes straight to the write loop.
            if (MaybeFailure problem = Append(start))
                return problem;
        }
    }
    // One write a line: a kill tears at most the last one, which is ignored.
    for (qsizetype done = 0; done < line.size();) {
        // A write may take only part: after 60 of 100 bytes the next one starts at byte 60.
        const ssize_t wrote = ::write(appendFd, line.constData() + done, size_t(line.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so a full disk is given as the reason.
        if (wrote <= 0)
            return Failure::CannotWrite(path, wrote < 0 ? errno : ENOSPC);
        done += wrote;
    }
    return std::nullopt;
}

MaybeFailure PublishRecord::Put(const QByteArray &name, const PublishedFile &file)
{
    // Changed before the append, so even when that fails the map still has the file for a later
    // Save.
    files[name] = file;
    return Append(PutLine(name, file));
}

void PublishRecord::Restamp(const QByteArray &path, const QByteArray &stamp)
{
    const auto at = files.find(path);
    // An unknown path gets no entry, and an equal stamp does not count as a change.
    if (at == files.end() || at->second.Stamp == stamp)
        return;
    at->second.Stamp = stamp;
    restamped = true;
}

MaybeFailure PublishRecord::Begin()
{
    // Further calls do nothing, so one run notes its start once.
    if (begun)
        return std::nullopt;
    begun = true;
    return Append("begin\n");
}

MaybeFailure PublishRecord::Forget(const QByteArray &name)
{
    files.erase(name);
    return Append("gone\t" + EncodedPath(name) + '\n');
}

MaybeFailure PublishRecord::Save(bool finished)
{
    if (!lock)
        return std::nullopt;
    // The file at the name is about to be replaced or removed; a later Append must open it by name
    // again.
    if (appendFd >= 0) {
        ::close(appendFd);
        appendFd = -1;
    }
    // An earlier run's "begin" is carried on as well: a run that changed nothing itself but did
    // not finish must not hide that the server may still need clearing.
    const bool halfway = !finished && (begun || unfinished);
    // An empty map with a run halfway still gets a record, of the header and "begin" alone.
    if (files.empty() && !halfway) {
        // Nothing published there: no record, as before the first publish.
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            return Failure::CannotWrite(path, errno);
        return std::nullopt;
    }
    QByteArray text = FirstLines(address);
    for (const auto &[name, file] : files)
        text += PutLine(name, file);
    if (halfway)
        text += "begin\n";
    return ReplaceFile(path, text).Failure;
}
