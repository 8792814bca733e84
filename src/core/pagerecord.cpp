#include "core/pagerecord.h"

#include "core/replacefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <cerrno>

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
QByteArray Encoded(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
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

// Reads a whole regular file at path; nullopt for anything else.
std::optional<QByteArray> ReadRegular(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        bytes = file.readAll();
    else
        ::close(fd);
    return bytes;
}

// Whether something holds the name, without following a link.
bool Exists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

// An exclusive lock on the record, held from before it is read until after it
// is replaced. The lock is on the record file itself: a run that waited on a
// file that has since been replaced by rename sees another inode and locks
// the new one instead, so no separate lock file is left in the folder.
class RecordLock
{
public:
    explicit RecordLock(const QString &path)
    {
        const QByteArray encoded = QFile::encodeName(path);
        for (int attempt = 0; attempt < 100; ++attempt) {
            fd = ::open(encoded.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                error = errno;
                return;
            }
            while (::flock(fd, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    error = errno;
                    Release();
                    return;
                }
            }
            struct stat locked {
            }, current{};
            if (::fstat(fd, &locked) == 0 && ::stat(encoded.constData(), &current) == 0
                && locked.st_dev == current.st_dev && locked.st_ino == current.st_ino)
                return;
            Release();
        }
        error = EAGAIN;
    }
    ~RecordLock() { Release(); }
    RecordLock(const RecordLock &) = delete;
    RecordLock &operator=(const RecordLock &) = delete;

    int Error() const { return error; }

    // The record as it was when locked.
    QByteArray Read() const
    {
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return {};
        return file.readAll();
    }

private:
    void Release()
    {
        if (fd >= 0)
            ::close(fd); // and with it the lock
        fd = -1;
    }

    int fd = -1;
    int error = 0;
};

} // namespace

QByteArray PageDigest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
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

PrunePlan PlanPrune(const QString &folder, const PageRecord &record, const QString &batch, const QList<MadePage> &made)
{
    QSet<QString> madeNames;
    for (const MadePage &page : made)
        madeNames.insert(page.FileName);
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
        if (madeNames.contains(name) || othersPages.contains(name))
            continue;
        const QString path = PathIn(folder, name);
        if (const std::optional<QByteArray> bytes = ReadRegular(path); bytes && PageDigest(*bytes) == page.value())
            plan.Remove << name;
        else if (Exists(path))
            plan.Edited << name;
        else
            plan.Gone << name;
    }
    return plan;
}

RecordResult UpdatePageRecord(const QString &folder, const QString &batch, const QList<MadePage> &made, PruneMode mode)
{
    RecordResult result;
    const QString recordPath = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    const RecordLock lock(recordPath);
    if (lock.Error() != 0) {
        result.Failure = Failure::CannotCreate(recordPath, lock.Error());
        return result;
    }

    PageRecord record = ParsePageRecord(lock.Read()).value_or(PageRecord());
    result.Plan = PlanPrune(folder, record, batch, made);

    RecordedPages &pages = record[batch];
    for (const MadePage &page : made)
        pages[page.FileName] = page.Digest;
    for (const QString &name : std::as_const(result.Plan.Gone))
        pages.remove(name);
    if (mode == PruneMode::Prune) {
        for (const QString &name : std::as_const(result.Plan.Remove)) {
            const QString path = PathIn(folder, name);
            if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) {
                result.Removed << name;
                pages.remove(name);
            } else if (!result.Failure) {
                result.Failure = Failure::Plain(QCoreApplication::translate("Files", "cannot remove \"%1\": %2")
                                                    .arg(Escaped(FullPath(path)), SystemText(errno)));
            }
        }
    }
    if (pages.isEmpty())
        record.remove(batch);

    if (MaybeFailure saved = ReplaceFile(recordPath, PageRecordText(record)); saved && !result.Failure)
        result.Failure = saved;
    return result;
}
