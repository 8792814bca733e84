// The record of the sitemap parts this program wrote: which files named like
// parts are its own to replace or remove.
#include "sitemap/sitemaprecord.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/sha.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Parse demands these exact bytes at the start, so any change to this text makes every existing
// record count as damaged.
constexpr QByteArrayView Header = "landing-pages sitemap record 1\n";
constexpr QByteArrayView EndTag = "end\t";
// Some 60 bytes a part: room for far more parts than any site has.
constexpr qint64 RecordLimit = qint64(4) << 20;
// Hex digits of a SHA-1 digest, two for each of its 20 bytes.
constexpr qsizetype DigestHexSize = 40;

QByteArray Checksum(QByteArrayView bytes)
{
    return ShaHash::Of(ShaHash::Sha256, bytes).toHex();
}

// The regular file at path, opened for reading without following a link and
// without waiting on a FIFO; -1 otherwise.
int OpenRegular(const QString &path, struct stat &info)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The type is checked on the open descriptor, so what is judged here is the very file that is
    // read later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno: RemoveOwned reads errno to tell a missing
        // file (ENOENT) from one that is there but is no regular file.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The digest of the file open as fd, which this closes; empty when it cannot be read.
QByteArray DigestOf(int fd)
{
    ShaHash hash(ShaHash::Sha1);
    const int failed = hash.AddFrom(fd);
    ::close(fd);
    return failed != 0 ? QByteArray() : hash.Result().toByteArray();
}

} // namespace

// The number in a part's file name, or 0 when the name is not exactly one PartFileName would give.
// A leading zero is refused, so "sitemap-07.xml" is not taken for part 7, and at most 15 digits
// keep the sum below from overflowing 64 bits.
qsizetype PartNumber(QByteArrayView name)
{
    if (!name.startsWith("sitemap-") || !name.endsWith(".xml"))
        return 0;
    // The prefix takes 8 bytes and the suffix 4: "sitemap-12.xml" has 14, which leaves 2 digits
    // from position 8.
    const QByteArrayView digits = name.sliced(8, name.size() - 12);
    if (digits.isEmpty() || digits.size() > 15 || digits[0] == '0')
        return 0;
    qsizetype number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

QString PartFileName(const QString &directory, qsizetype part)
{
    const QString name = u"sitemap-%1.xml"_s.arg(part);
    return directory.isEmpty() ? name : directory + u'/' + name;
}

QByteArray FileDigest(const QString &path)
{
    struct stat info {};
    const int fd = OpenRegular(path, info);
    return fd < 0 ? QByteArray() : DigestOf(fd);
}

// Three outcomes short of a usable record: refused sets failure, unread or damaged text gives a
// warning and no parts, and a missing or empty file is simply fresh.
SitemapRecord::SitemapRecord(const QString &directory, Access access)
    : path(directory.isEmpty() ? QString::fromLatin1(SitemapRecordFileName)
                               : directory + u'/' + QString::fromLatin1(SitemapRecordFileName))
{
    QByteArray text;
    QString refused; // why it cannot be used at all
    QString unread; // why it is forgotten
    if (access == Access::Update) {
        lock = std::make_unique<ReplacedFileLock>(path, Links::Refuse);
        if (!lock->IsLocked())
            refused = lock->Reason();
        else if (!lock->ReadAll(text, RecordLimit))
            unread = lock->Reason();
    } else {
        RegularFile file(path, Links::Refuse);
        if (file.IsOpen()) {
            if (!file.ReadAll(text, RecordLimit))
                unread = file.Reason();
        } else if (!file.Missing()) {
            refused = file.Reason();
        }
    }
    const auto forgotten = [&](const QString &why) {
        // Parse adds parts as it goes, so one that fails midway leaves some behind.
        parts.clear();
        warnings << QCoreApplication::translate("Sitemap",
                                                "the sitemap record \"%1\" was read as empty (%2): every file named"
                                                " like a sitemap part beside it is left alone as yours")
                        .arg(Escaped(FullPath(path)), why);
    };
    if (!refused.isEmpty())
        failure = Failure::Plain(QCoreApplication::translate("Sitemap", "cannot use the sitemap record \"%1\": %2")
                                     .arg(Escaped(FullPath(path)), refused));
    else if (!unread.isEmpty())
        forgotten(unread);
    else if (text.isEmpty())
        fresh = true;
    else if (!Parse(text))
        forgotten(QCoreApplication::translate("Sitemap", "it is damaged"));
}

// A run that never reached Save leaves no empty record that its own lock created.
SitemapRecord::~SitemapRecord()
{
    if (lock && !saved)
        lock->RemoveIfCreatedEmpty();
}

bool SitemapRecord::Parse(QByteArrayView text)
{
    if (!text.startsWith(Header) || !text.endsWith('\n'))
        return false;
    // Points at the "e" of the end tag, just past the newline before it; with no tag found, -1 + 1
    // gives 0 and the text is refused. The checksum covers everything before this point, as in
    // Save.
    const qsizetype end = text.lastIndexOf(QByteArrayView("\nend\t")) + 1;
    if (end <= 0 || text.sliced(end + EndTag.size()).chopped(1) != Checksum(text.first(end)))
        return false;
    QByteArrayView body = text.sliced(Header.size(), end - Header.size());
    while (!body.isEmpty()) {
        // Always found: body ends with the newline that precedes the end tag, and each pass cuts
        // just past one.
        const qsizetype lineEnd = body.indexOf('\n');
        const QByteArrayView line = body.first(lineEnd);
        body = body.sliced(lineEnd + 1);
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            return false;
        const qsizetype part = PartNumber(line.first(tab));
        const QByteArrayView hex = line.sliced(tab + 1);
        // Lower-case hex only, as written.
        const auto hexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
        if (part == 0 || hex.size() != DigestHexSize || !std::all_of(hex.begin(), hex.end(), hexDigit))
            return false;
        Add(part, QByteArray::fromHex(hex.toByteArray()));
    }
    return true;
}

// The file is hashed anew at each call. A part is owned only while its bytes match a recorded
// digest, so an edited, missing or unreadable file is not.
bool SitemapRecord::Owns(qsizetype part, const QString &file) const
{
    const auto found = parts.find(part);
    if (found == parts.end())
        return false;
    const QByteArray digest = FileDigest(file);
    return !digest.isEmpty() && found->second.contains(digest);
}

std::vector<qsizetype> SitemapRecord::Parts() const
{
    std::vector<qsizetype> numbers;
    for (const auto &[part, digests] : parts)
        numbers.push_back(part);
    return numbers;
}

// Keeps the digests already there: after A, adding B makes a file with either content count as
// owned, while Set would leave B alone. Parse relies on this for a part with several lines.
void SitemapRecord::Add(qsizetype part, const QByteArray &digest)
{
    QByteArrayList &digests = parts[part];
    if (!digests.contains(digest))
        digests << digest;
}

void SitemapRecord::Set(qsizetype part, const QByteArray &digest)
{
    parts[part] = QByteArrayList{digest};
}

void SitemapRecord::Forget(qsizetype part)
{
    parts.erase(part);
}

// Returns 0 when the file is removed or was already gone, EEXIST when it is not ours to remove,
// else the error of the removal. The entry in parts stays until Forget.
int SitemapRecord::RemoveOwned(qsizetype part, const QString &file) const
{
    const auto found = parts.find(part);
    struct stat opened {};
    const int fd = OpenRegular(file, opened);
    if (fd < 0)
        return errno == ENOENT ? 0 : EEXIST;
    // Read again just before the removal: an edit since the run began makes
    // the file the operator's.
    const QByteArray digest = DigestOf(fd);
    // The name must still lead to the file just hashed: same device and inode, and lstat so that a
    // link put there since does not pass for its target.
    struct stat current {};
    const QByteArray name = QFile::encodeName(file);
    if (found == parts.end() || digest.isEmpty() || !found->second.contains(digest)
        || ::lstat(name.constData(), &current) != 0 || current.st_dev != opened.st_dev
        || current.st_ino != opened.st_ino)
        return EEXIST;
    if (::unlink(name.constData()) != 0)
        return errno == ENOENT ? 0 : errno;
    return 0;
}

MaybeFailure SitemapRecord::Save()
{
    // Set before anything can fail, so the destructor leaves the file alone whatever comes of the
    // saving.
    saved = true;
    if (parts.empty()) {
        // No part to remember: no file to leave beside sitemap.xml.
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            return Failure::CannotCreate(path, errno);
        return std::nullopt;
    }
    QByteArray text = Header.toByteArray();
    for (const auto &[part, digests] : parts) {
        for (const QByteArray &digest : digests)
            text += "sitemap-" + QByteArray::number(part) + ".xml\t" + digest.toHex() + '\n';
    }
    // Checksum sees the text as it is before this line is appended, header included.
    text += EndTag.toByteArray() + Checksum(text) + '\n';
    return ReplaceFile(path, text).Failure;
}
