// The batch record's update after a run: what to prune, the record's text
// written as it is made, and the lock that makes runs into one folder take
// turns.
#include "core/pagerecord.h"
#include "core/pagerecord_p.h"

#include "core/regularfile.h"
#include "core/replacefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    bool Contains(const QString &name) const
    {
        const QByteArray wanted = name.toUtf8();
        const auto found =
            std::lower_bound(order.cbegin(), order.cend(), wanted, [this](std::uint32_t i, const QByteArray &w) {
                return std::strcmp(made.FileNameData(i), w.constData()) < 0;
            });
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
    LockedRecord record = LockRecord(folderFd, recordPath, RecordAccess::Update, waiting);
    fd = record.Fd;
    created = record.Created;
    text = std::move(record.Text);
    failure = std::move(record.Failure);
    if (failure)
        Release(); // and an empty record this made goes with it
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
