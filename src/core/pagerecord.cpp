#include "core/pagerecord.h"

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
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView Header = "landing-pages record 1\n";
constexpr QByteArrayView EndTag = "end\t";

QByteArray Checksum(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Names keep their letters; only what would break a line or a field is
// encoded.
void AppendEncoded(QByteArray &out, QByteArrayView utf8)
{
    for (const char c : utf8) {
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

QString PathIn(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// A record of ten million pages is some 1 GB; past that it is not ours.
constexpr qint64 RecordLimit = qint64(1) << 30;

// Reads a whole regular file at path, not through a link; nullopt for
// anything else.
std::optional<QByteArray> ReadRegular(const QString &path)
{
    FileContent content = ReadRegularFile(path, RecordLimit, Links::Refuse);
    if (!content.Problem.isEmpty())
        return std::nullopt;
    return std::move(content.Bytes);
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
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    std::optional<QByteArray> digest;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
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
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Finds names among the pages a run made, by bytes.
class MadeNames
{
public:
    explicit MadeNames(const MadePages &made)
        : made(made)
        , order(made.ByName())
    {}
    bool Contains(const QString &name) const
    {
        const QByteArray wanted = name.toUtf8();
        const auto found =
            std::lower_bound(order.cbegin(), order.cend(), wanted,
                             [this](std::uint32_t i, const QByteArray &w) { return made.FileName(i) < w; });
        return found != order.cend() && made.FileName(*found) == wanted;
    }

private:
    const MadePages &made;
    std::vector<std::uint32_t> order;
};

PrunePlan PlanPruneIn(int folderFd, const PageRecord &record, const QString &batch, const MadePages &made)
{
    const MadeNames madeNames(made);
    QSet<QString> othersPages;
    for (auto other = record.cbegin(); other != record.cend(); ++other) {
        if (other.key() != batch) {
            for (auto page = other->cbegin(); page != other->cend(); ++page)
                othersPages.insert(page.key());
        }
    }

    PrunePlan plan;
    const RecordedPages recorded = record.value(batch);
    for (auto page = recorded.cbegin(); page != recorded.cend(); ++page) {
        const QString &name = page.key();
        if (madeNames.Contains(name) || othersPages.contains(name) || !IsPageFileName(name))
            continue;
        if (const std::optional<QByteArray> digest = DigestIn(folderFd, name); digest && *digest == page.value())
            plan.Remove << name;
        else if (ExistsIn(folderFd, name))
            plan.Edited << name;
        else
            plan.Gone << name;
    }
    return plan;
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
        if (errno != EWOULDBLOCK)
            return errno;
        if (waited.elapsed() < 1000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (waiting && !told)
            waiting();
        told = true;
        while (::flock(fd, operation) != 0) {
            if (errno != EINTR)
                return errno;
        }
        break;
    }
    return 0;
}

// The record's text, written as it is made: a batch's record can run to
// tens of megabytes, which need not be held at once. The batch's lines are
// its pages kept from before (kept) and those made, merged in name order.
class RecordWriter
{
public:
    explicit RecordWriter(const QString &path)
        : file(path)
        , buffer(Header.toByteArray())
    {}

    void Line(QByteArrayView batch, QByteArrayView name, QByteArrayView digest)
    {
        AppendEncoded(buffer, batch);
        buffer += '\t';
        AppendEncoded(buffer, name);
        buffer += '\t';
        buffer += digest.toByteArray().toHex();
        buffer += '\n';
        if (buffer.size() >= 64 * 1024)
            Flush();
    }

    WriteResult Commit()
    {
        Flush();
        const QByteArray end = EndTag.toByteArray() + checksum.result().toHex() + '\n';
        (void)file.Write(end);
        return file.Commit();
    }

private:
    void Flush()
    {
        checksum.addData(buffer);
        (void)file.Write(buffer);
        buffer.resize(0);
    }

    FileReplacement file;
    QCryptographicHash checksum{QCryptographicHash::Sha256};
    QByteArray buffer;
};

WriteResult SaveRecord(const QString &path, const PageRecord &others, const QString &batch, const RecordedPages &kept,
                       const MadePages &made)
{
    RecordWriter writer(path);
    QStringList batches = others.keys();
    if (!kept.isEmpty() || made.size() > 0) {
        batches << batch;
        std::sort(batches.begin(), batches.end());
    }
    for (const QString &name : std::as_const(batches)) {
        const QByteArray batchName = name.toUtf8();
        if (name != batch) {
            const RecordedPages &pages = others[name];
            for (auto page = pages.cbegin(); page != pages.cend(); ++page)
                writer.Line(batchName, page.key().toUtf8(), page.value());
            continue;
        }
        const std::vector<std::uint32_t> order = made.ByName();
        auto next = order.cbegin();
        for (auto page = kept.cbegin(); page != kept.cend(); ++page) {
            const QByteArray keptName = page.key().toUtf8();
            for (; next != order.cend() && made.FileName(*next) < keptName; ++next)
                writer.Line(batchName, made.FileName(*next), made.Digest(*next));
            writer.Line(batchName, keptName, page.value());
        }
        for (; next != order.cend(); ++next)
            writer.Line(batchName, made.FileName(*next), made.Digest(*next));
    }
    return writer.Commit();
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

std::vector<std::uint32_t> MadePages::ByName() const
{
    std::vector<std::uint32_t> order(static_cast<size_t>(size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return FileName(a) < FileName(b); });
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
    text += EndTag.toByteArray() + Checksum(text) + '\n';
    return text;
}

std::optional<PageRecord> ParsePageRecord(QByteArrayView text)
{
    if (!text.startsWith(Header) || !text.endsWith('\n'))
        return std::nullopt;
    const qsizetype end = text.lastIndexOf(QByteArrayView("\nend\t")) + 1;
    if (end <= 0 || text.sliced(end + EndTag.size()).chopped(1) != Checksum(text.first(end)))
        return std::nullopt;

    PageRecord record;
    const QByteArrayView body = text.sliced(Header.size(), end - Header.size());
    qsizetype at = 0;
    while (at < body.size()) {
        const qsizetype lineEnd = body.indexOf('\n', at);
        const QList<QByteArray> fields = body.sliced(at, lineEnd - at).toByteArray().split('\t');
        at = lineEnd + 1;
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty())
            return std::nullopt;
        const QByteArray digest = QByteArray::fromHex(fields[2]);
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

bool IsPageFileName(const QString &name)
{
    if (name == u"."_s || name == u".."_s || name.contains(u'/') || !name.endsWith(u".php"_s, Qt::CaseInsensitive))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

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

MaybeFailure CheckPageRecord(const QString &folder)
{
    const QString path = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    const RegularFile record(path, Links::Refuse);
    if (record.IsOpen() || record.Missing())
        return std::nullopt;
    return CannotReadRecord(path, record.Reason());
}

PrunePlan PlanPrune(const QString &folder, const PageRecord &record, const QString &batch, const MadePages &made)
{
    const int folderFd = OpenFolder(folder);
    if (folderFd < 0)
        return {};
    PrunePlan plan = PlanPruneIn(folderFd, record, batch, made);
    ::close(folderFd);
    return plan;
}

PageRecordLock::PageRecordLock(const QString &folder, const std::function<void()> &waiting)
    : folder(folder)
{
    const QString recordPath = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    folderFd = OpenFolder(folder);
    if (folderFd < 0) {
        failure = Failure::CannotCreate(recordPath, errno);
        return;
    }
    bool told = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        fd = ::openat(folderFd, PageRecordFileName, Flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::openat(folderFd, PageRecordFileName, Flags);
        if (fd < 0 && errno == ENOENT)
            continue; // removed in between: create it after all
        if (fd < 0) {
            failure = Failure::CannotCreate(recordPath, errno);
            return;
        }
        struct stat locked {};
        if (::fstat(fd, &locked) == 0 && !S_ISREG(locked.st_mode)) {
            failure = CannotReadRecord(
                recordPath,
                QCoreApplication::translate("Files", "it is %1, not a regular file").arg(FileKindText(locked.st_mode)));
            Release();
            return;
        }
        if (const int error = Lock(fd, LOCK_EX, waiting, told); error != 0) {
            failure = Failure::CannotCreate(recordPath, error);
            Release();
            return;
        }
        struct stat current {};
        if (::fstatat(folderFd, PageRecordFileName, &current, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(locked, current)) {
            if (current.st_size > RecordLimit) {
                failure = CannotReadRecord(
                    recordPath,
                    QCoreApplication::translate("Files", "it holds %1 bytes, more than the %2 bytes allowed")
                        .arg(current.st_size)
                        .arg(RecordLimit));
                Release();
                return;
            }
            QFile file;
            if (file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
                text = file.readAll();
            return;
        }
        Release(); // replaced while we waited: lock the new one
    }
    failure = Failure::CannotCreate(recordPath, EAGAIN);
}

PageRecordLock::~PageRecordLock()
{
    Release();
    if (folderFd >= 0)
        ::close(folderFd);
}

void PageRecordLock::Release()
{
    if (fd < 0)
        return;
    // An empty record that only this lock's run made, and that run never
    // saved: it holds nothing, so it goes as it came. Still under the lock,
    // so no other run can have filled it.
    struct stat ours {};
    struct stat current {};
    if (created && !replaced && ::fstat(fd, &ours) == 0 && ours.st_size == 0
        && ::fstatat(folderFd, PageRecordFileName, &current, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(ours, current))
        ::unlinkat(folderFd, PageRecordFileName, 0);
    ::close(fd); // and with it the lock
    fd = -1;
    created = false;
}

RecordResult UpdatePageRecord(PageRecordLock &lock, const QString &batch, const MadePages &made, PruneMode mode)
{
    RecordResult result;
    if (lock.Failure()) {
        result.Failure = lock.Failure();
        return result;
    }
    const QString &folder = lock.Folder();
    PageRecord record = ParsePageRecord(lock.Text()).value_or(PageRecord());
    result.Dropped = DropForeignNames(record);
    result.Plan = PlanPruneIn(lock.folderFd, record, batch, made);

    // This batch's pages that the run did not make but the record keeps; the
    // pages made go straight from made into the text.
    RecordedPages pages = record.take(batch);
    const MadeNames madeNames(made);
    for (auto page = pages.begin(); page != pages.end();)
        page = madeNames.Contains(page.key()) ? pages.erase(page) : std::next(page);
    for (const QString &name : std::as_const(result.Plan.Gone))
        pages.remove(name);
    if (mode == PruneMode::Prune) {
        for (const QString &name : std::as_const(result.Plan.Remove)) {
            if (::unlinkat(lock.folderFd, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT) {
                result.Removed << name;
                pages.remove(name);
            } else if (!result.Failure) {
                result.Failure = Failure::Plain(QCoreApplication::translate("Files", "cannot remove \"%1\": %2")
                                                    .arg(Escaped(FullPath(PathIn(folder, name))), SystemText(errno)));
            }
        }
    }

    // The record is saved by its path: should that no longer lead to the
    // folder this run opened, it would land in another folder.
    const QString recordPath = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    struct stat opened {};
    struct stat named {};
    if (::fstat(lock.folderFd, &opened) != 0
        || ::stat(folder.isEmpty() ? "." : QFile::encodeName(folder).constData(), &named) != 0
        || !SameFile(opened, named)) {
        if (!result.Failure)
            result.Failure = Failure::Plain(QCoreApplication::translate("Files",
                                                                        "\"%1\" was moved or replaced during the run;"
                                                                        " its batch record was not updated")
                                                .arg(FullPath(folder.isEmpty() ? u"."_s : folder)));
        return result;
    }
    const MaybeFailure saved = SaveRecord(recordPath, record, batch, pages, made);
    lock.replaced = lock.replaced || !saved;
    if (saved && !result.Failure)
        result.Failure = saved;
    return result;
}

RecordResult UpdatePageRecord(const QString &folder, const QString &batch, const MadePages &made, PruneMode mode)
{
    PageRecordLock lock(folder);
    return UpdatePageRecord(lock, batch, made, mode);
}

namespace {

// The sorted names of the regular files in the folder open as folderFd that
// are named like pages and that recorded does not hold; false, with errno
// set, when the folder cannot be listed.
bool ListUntracked(int folderFd, const QSet<QString> &recorded, QByteArrayList &untracked)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return false;
    DIR *listing = ::fdopendir(listFd);
    if (listing == nullptr) {
        const int error = errno;
        ::close(listFd);
        errno = error;
        return false;
    }
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        if (IsPageFileName(QFile::decodeName(name)) && !recorded.contains(QFile::decodeName(name))
            && ::fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            untracked << name;
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    std::sort(untracked.begin(), untracked.end());
    errno = error;
    return error == 0;
}

} // namespace

FolderState ReadFolderState(const QString &folder, const std::function<void()> &waiting)
{
    FolderState state;
    const QString shown = FullPath(folder.isEmpty() ? u"."_s : folder);
    const auto cannotRead = [&](int error) {
        return Failure::Plain(QCoreApplication::translate("Files", "cannot read the folder \"%1\": %2")
                                  .arg(Escaped(shown), SystemText(error)));
    };
    // Read access: the folder is listed as well as searched.
    const int folderFd =
        ::open(folder.isEmpty() ? "." : QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        state.Failure = cannotRead(errno);
        return state;
    }
    const QString recordPath = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    int fd = -1;
    QByteArray text;
    bool told = false;
    // As PageRecordLock, but shared and never creating the record: a record
    // replaced while this waited is opened again.
    bool settled = false; // read, missing, or failed
    for (int attempt = 0; attempt < 100 && !state.Failure; ++attempt) {
        fd = ::openat(folderFd, PageRecordFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                state.Failure = CannotReadRecord(recordPath, SystemText(errno));
            settled = true;
            break;
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            state.Failure = CannotReadRecord(
                recordPath,
                QCoreApplication::translate("Files", "it is %1, not a regular file").arg(FileKindText(locked.st_mode)));
        } else if (const int error = Lock(fd, LOCK_SH, waiting, told); error != 0) {
            state.Failure = CannotReadRecord(recordPath, SystemText(error));
        } else if (struct stat current{}; ::fstatat(folderFd, PageRecordFileName, &current, AT_SYMLINK_NOFOLLOW) == 0
                   && SameFile(locked, current)) {
            QFile file;
            if (current.st_size > RecordLimit)
                state.Failure = CannotReadRecord(
                    recordPath,
                    QCoreApplication::translate("Files", "it holds %1 bytes, more than the %2 bytes allowed")
                        .arg(current.st_size)
                        .arg(RecordLimit));
            else if (file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
                text = file.readAll();
            settled = true;
            break; // locked: kept until the pages are read
        }
        ::close(fd);
        fd = -1;
    }
    if (!settled && !state.Failure)
        state.Failure = CannotReadRecord(recordPath, SystemText(EAGAIN));
    if (!state.Failure) {
        // An empty record is one a run has just made and not yet filled.
        std::optional<PageRecord> parsed = text.isEmpty() ? PageRecord() : ParsePageRecord(text);
        state.RecordDamaged = !parsed;
        PageRecord record = parsed.value_or(PageRecord());
        (void)DropForeignNames(record);
        QSet<QString> recorded;
        for (auto batch = record.cbegin(); batch != record.cend(); ++batch) {
            RecordedBatchState batchState;
            batchState.Batch = batch.key();
            for (auto page = batch->cbegin(); page != batch->cend(); ++page) {
                recorded.insert(page.key());
                ++batchState.Recorded;
                if (const std::optional<QByteArray> digest = DigestIn(folderFd, page.key());
                    digest && *digest == page.value())
                    ++batchState.AsWritten;
                else if (ExistsIn(folderFd, page.key()))
                    batchState.Edited << page.key();
                else
                    batchState.Missing << page.key();
            }
            state.Batches.append(std::move(batchState));
        }
        if (!ListUntracked(folderFd, recorded, state.Untracked))
            state.Failure = cannotRead(errno);
    }
    if (fd >= 0)
        ::close(fd); // and with it the lock
    ::close(folderFd);
    return state;
}
