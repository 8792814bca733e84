// The batch record's update after a run: what to prune, the record's text
// written as it is made, and the lock that makes runs into one folder take
// turns.
#include "record/pagerecord.h"
#include "record/pagerecord_p.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/sha.h"
#include "core/systemtext.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace RecordFiles;

namespace {

// Finds names among the pages a run made, by bytes.
class MadeNames
{
public:
    explicit MadeNames(const MadePages &made)
        : made(made)
        , order(made.ByName())
    {}
    bool Contains(QByteArrayView wanted) const
    {
        const auto found =
            std::lower_bound(order.cbegin(), order.cend(), wanted, [this](std::uint32_t i, QByteArrayView w) {
                return RecordOrder(made.FileName(i), w) < 0;
            });
        return found != order.cend() && made.FileName(*found) == wanted;
    }
    const std::vector<std::uint32_t> &Order() const { return order; }

private:
    const MadePages &made;
    std::vector<std::uint32_t> order;
};

// What becomes of each of the batch's recorded pages, by position.
struct PageFates {
    std::vector<bool> Forgotten; // made by this run (recorded anew), or gone
    std::vector<qsizetype> Removable; // of the plan's Remove list, in its order
};

// The whole file open as fd, from its start; 0, or the error.
int ReadFrom(int fd, QByteArray &bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    bytes.resize(0);
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0 || bytes.size() + got > RecordLimit)
            return 0;
        bytes.append(buffer, got);
        at += got;
    }
}

PrunePlan PlanPruneIn(int folderFd, const CompactRecord &record, const QString &batch, const MadeNames &madeNames,
                      PageFates *fates = nullptr)
{
    const RecordedBatch recorded = record.Batch(batch);
    const bool shared = record.Batches().size() > 1; // else no other batch can hold a name
    if (fates)
        fates->Forgotten.assign(size_t(recorded.size()), false);

    PrunePlan plan;
    for (qsizetype i = 0; i < recorded.size(); ++i) {
        const QByteArrayView name = recorded.Name(i);
        if (madeNames.Contains(name)) {
            if (fates)
                fates->Forgotten[size_t(i)] = true;
            continue;
        }
        if (shared && record.Holders(name) > 1)
            continue;
        const QString shown = QString::fromUtf8(name);
        if (const std::optional<QByteArray> digest = DigestIn(folderFd, shown);
            digest && *digest == recorded.Digest(i)) {
            plan.Remove << shown;
            if (fates)
                fates->Removable.push_back(i);
        } else if (ExistsIn(folderFd, shown)) {
            plan.Edited << shown;
        } else {
            plan.Gone << shown;
            if (fates)
                fates->Forgotten[size_t(i)] = true;
        }
    }
    return plan;
}

// The record's text, written as it is made: a batch's record can run to
// tens of megabytes, which need not be held at once. The batch's lines are
// its pages kept from before (kept) and those made, merged in name order.
class RecordWriter
{
public:
    explicit RecordWriter(const FolderHandle &folder)
        : file(folder, QString::fromLatin1(PageRecordFileName))
        , buffer(Header.toByteArray())
    {}

    void Line(QByteArrayView batch, QByteArrayView name, QByteArrayView digest)
    {
        AppendEncoded(buffer, batch);
        buffer += '\t';
        AppendEncoded(buffer, name);
        buffer += '\t';
        AppendHex(buffer, digest);
        buffer += '\n';
        if (buffer.size() >= 64 * 1024)
            Flush();
    }

    WriteResult Commit()
    {
        Flush();
        const QByteArray end = EndTag.toByteArray() + checksum.Result().toByteArray().toHex() + '\n';
        (void)file.Write(end);
        return file.Commit();
    }

private:
    void Flush()
    {
        checksum.Add(buffer);
        (void)file.Write(buffer);
        buffer.resize(0);
    }

    FileReplacement file;
    ShaHash checksum{ShaHash::Sha256};
    QByteArray buffer;
};

// The batch's lines are those of its recorded pages not forgotten, merged
// with the pages made.
WriteResult SaveRecord(const FolderHandle &folder, const CompactRecord &record, const QString &batch,
                       const std::vector<bool> &forgotten, const MadePages &made, const MadeNames &madeNames)
{
    const RecordedBatch recorded = record.Batch(batch);
    const bool keeps = std::find(forgotten.cbegin(), forgotten.cend(), false) != forgotten.cend();
    QStringList batches = record.Batches();
    batches.removeOne(batch);
    if (keeps || made.size() > 0) {
        batches << batch;
        std::sort(batches.begin(), batches.end());
    }

    RecordWriter writer(folder);
    for (const QString &name : std::as_const(batches)) {
        const QByteArray batchName = name.toUtf8();
        if (name != batch) {
            const RecordedBatch pages = record.Batch(name);
            for (qsizetype i = 0; i < pages.size(); ++i)
                writer.Line(batchName, pages.Name(i), pages.Digest(i));
            continue;
        }
        const std::vector<std::uint32_t> &order = madeNames.Order();
        auto next = order.cbegin();
        for (qsizetype i = 0; i < recorded.size(); ++i) {
            if (forgotten[size_t(i)])
                continue;
            const QByteArrayView keptName = recorded.Name(i);
            for (; next != order.cend() && RecordOrder(made.FileName(*next), keptName) < 0; ++next)
                writer.Line(batchName, made.FileName(*next), made.Digest(*next));
            writer.Line(batchName, keptName, recorded.Digest(i));
        }
        for (; next != order.cend(); ++next)
            writer.Line(batchName, made.FileName(*next), made.Digest(*next));
    }
    return writer.Commit();
}

} // namespace

PrunePlan PlanPrune(const FolderHandle &folder, const CompactRecord &record, const QString &batch,
                    const MadePages &made)
{
    if (!folder.IsOpen())
        return {};
    return PlanPruneIn(folder.Fd(), record, batch, MadeNames(made));
}

PageRecordLock::PageRecordLock(const QString &folder, const std::function<void()> &waiting)
    : PageRecordLock(FolderHandle::Open(folder), waiting)
{}

PageRecordLock::PageRecordLock(const FolderHandle &folder, const std::function<void()> &waiting)
    : folder(folder)
    , folderFd(folder.Fd())
{
    const QString recordPath = folder.PathOf(QString::fromLatin1(PageRecordFileName));
    if (folderFd < 0) {
        failure = Failure::CannotCreate(recordPath, folder.Error());
        return;
    }
    LockedRecord record = LockRecord(folderFd, recordPath, RecordAccess::Update, waiting);
    fd = record.Fd;
    created = record.Created;
    text = std::move(record.Text);
    failure = std::move(record.Failure);
    if (failure) {
        Release(); // and an empty record this made goes with it
        return;
    }
    // What a killed run left: read into the record now, recorded with this
    // run's update, and removed only then. Meanwhile this run appends to the
    // same journal, so a kill now loses neither. Whatever else holds the
    // journal's name (a link, a FIFO, a file too large) is ours to remove.
    bool usable = true;
    if (const std::optional<QByteArray> journal = ReadJournal(folderFd, &usable); journal && !journal->isEmpty())
        text = WithJournal(folderFd, text, *journal);
    if (!usable)
        ::unlinkat(folderFd, PageJournalFileName, 0);
}

MaybeFailure PageRecordLock::Journal(QByteArrayView batch, std::span<const PageNote> pages)
{
    if (fd < 0)
        return failure;
    // One buffer for every line of the run: a page costs no allocation here.
    QByteArray &line = journalLine;
    line.resize(0);
    if (journalFd < 0) {
        constexpr int Flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        journalFd = ::openat(folderFd, PageJournalFileName, Flags, 0666);
        struct stat info {};
        if (journalFd >= 0 && (::fstat(journalFd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(journalFd);
            journalFd = -1;
            errno = EEXIST;
        }
        if (journalFd < 0 && (errno == ELOOP || errno == EEXIST || errno == ENXIO)) {
            // Not a journal: put there since this run looked.
            ::unlinkat(folderFd, PageJournalFileName, 0);
            journalFd = ::openat(folderFd, PageJournalFileName, Flags | O_EXCL, 0666);
        }
        if (journalFd < 0)
            return Failure::CannotCreate(folder.PathOf(QString::fromLatin1(PageJournalFileName)), errno);
        // A killed run's journal may end in a torn line: ours starts afresh.
        if (info.st_size > 0)
            line += '\n';
    }
    for (const PageNote &page : pages) {
        AppendEncoded(line, batch);
        line += '\t';
        AppendEncoded(line, page.FileName);
        line += '\t';
        AppendHex(line, page.Digest);
        line += '\n';
    }
    // One write with O_APPEND, and no fsync: the journal is there for a run
    // killed between two system calls, which loses nothing the kernel has
    // taken. After a power loss a line may be lost with it, but then so may
    // the page's own bytes (pages are not synced either, for speed), and a
    // lost line only leaves the record's older entry, which the next run of
    // the batch sets right.
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(journalFd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Failure::CannotWrite(folder.PathOf(QString::fromLatin1(PageJournalFileName)),
                                        written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
    return std::nullopt;
}

void PageRecordLock::RemoveJournal()
{
    if (journalFd >= 0)
        ::close(journalFd);
    journalFd = -1;
    ::unlinkat(folderFd, PageJournalFileName, 0);
}

const CompactRecord &PageRecordLock::Record()
{
    if (!record) {
        record = CompactRecord::Read(text);
        text = QByteArray();
    }
    return *record;
}

PageRecordLock::~PageRecordLock()
{
    // A journal not removed by an update stays for the next run.
    if (journalFd >= 0)
        ::close(journalFd);
    Release();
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

RecordResult UpdatePageRecord(PageRecordLock &lock, const QString &batch, const MadePages &made, PruneMode mode,
                              RunScope scope)
{
    RecordResult result;
    if (lock.Failure()) {
        result.Failure = lock.Failure();
        return result;
    }
    const QString &folder = lock.Folder();
    const CompactRecord &record = lock.Record();
    result.Dropped = record.Dropped();
    // The batch's recorded pages made again or gone are forgotten, and so
    // are those removed; the pages made go straight from made into the text.
    const MadeNames madeNames(made);
    PageFates fates;
    if (scope == RunScope::Whole) {
        result.Plan = PlanPruneIn(lock.folderFd, record, batch, madeNames, &fates);
    } else {
        // Only what the run made is recorded anew.
        const RecordedBatch recorded = record.Batch(batch);
        fates.Forgotten.assign(size_t(recorded.size()), false);
        for (qsizetype i = 0; i < recorded.size(); ++i)
            fates.Forgotten[size_t(i)] = madeNames.Contains(recorded.Name(i));
    }
    if (mode == PruneMode::Prune && scope == RunScope::Whole) {
        // Each page is looked at again just before it goes: changed since the
        // plan read it (by hand: runs wait for the lock), it is kept, and
        // gone, forgotten.
        const RecordedBatch recorded = record.Batch(batch);
        const QStringList due = std::exchange(result.Plan.Remove, {});
        for (size_t i = 0; i < fates.Removable.size(); ++i) {
            const QString &name = due[qsizetype(i)];
            const qsizetype at = fates.Removable[i];
            const std::optional<QByteArray> digest = DigestIn(lock.folderFd, name);
            if (!digest && !ExistsIn(lock.folderFd, name)) {
                result.Plan.Gone << name;
                fates.Forgotten[size_t(at)] = true;
                continue;
            }
            if (!digest || *digest != recorded.Digest(at)) {
                result.Plan.Edited << name;
                continue;
            }
            result.Plan.Remove << name;
            if (::unlinkat(lock.folderFd, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT) {
                result.Removed << name;
                fates.Forgotten[size_t(at)] = true;
            } else if (!result.Failure) {
                result.Failure = Failure::Plain(QCoreApplication::translate("Files", "cannot remove \"%1\": %2")
                                                    .arg(Escaped(FullPath(PathIn(folder, name))), SystemText(errno)));
            }
        }
        result.Plan.Edited.sort();
        result.Plan.Gone.sort();
    }

    // A damaged record is kept beside the new one, for whoever wants to see
    // what it held; replacing it puts a file where a link may be, never
    // writes through one. Should that fail, the damaged record stays as it is.
    if (record.Damage() != RecordDamage::None) {
        QByteArray damaged;
        if (const int error = ReadFrom(lock.fd, damaged); error != 0) {
            if (!result.Failure)
                result.Failure =
                    CannotReadRecord(lock.folder.PathOf(QString::fromLatin1(PageRecordFileName)), SystemText(error));
            return result;
        }
        if (const WriteResult kept =
                ReplaceFile(lock.folder, QString::fromLatin1(DamagedRecordFileName), damaged);
            kept.Failure) {
            if (!result.Failure)
                result.Failure = kept.Failure;
            return result;
        }
        result.Damage = record.DamageReason();
    }
    // Saved through the folder as opened, as the pages were written: a
    // folder swapped for a link meanwhile gets neither.
    const MaybeFailure saved = SaveRecord(lock.folder, record, batch, fates.Forgotten, made, madeNames);
    lock.replaced = lock.replaced || !saved;
    if (saved && !result.Failure)
        result.Failure = saved;
    if (!saved)
        lock.RemoveJournal();
    return result;
}
