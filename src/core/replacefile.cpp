#include "core/replacefile.h"
#include "core/replacefile_p.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtNumeric>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Temporary files are named
//
//   .landing-pages-tmp-SSSSSSSS-BBBBBBBB-PPPPPPPP-TTTTTTTTTTTT-CCCCCCCC
//
// in lower-case hex: S the system the process id belongs to (machine and pid
// namespace), B the boot, P the process id, T the process's start time in
// clock ticks since boot (0 when unknown), C a counter. The length is fixed,
// so any page whose name fits in the folder can be replaced, and the name
// tells a later run whether its writer is gone: same system and boot, and the
// pid is not running or now belongs to a process started at another time; or
// same system and another boot. No user names a file like this, and nothing
// else is ever removed. (QSaveFile and QTemporaryFile pick random names that
// say nothing of their writer, so a later run could not tell a dead writer's
// file from a live one's; hence names and a clean-up of our own.)
//
// The system calls are used directly rather than through QFile: the compare
// with the old file is the whole cost of a rerun that changes nothing, and
// the link of an unnamed file needs the descriptor.

namespace {

constexpr std::string_view TemporaryPrefix = ".landing-pages-tmp-";
constexpr int FieldWidths[] = {8, 8, 8, 12, 8};
constexpr qsizetype TemporaryNameLength = qsizetype(TemporaryPrefix.size()) + 8 + 1 + 8 + 1 + 8 + 1 + 12 + 1 + 8;

std::atomic<unsigned> temporaryCounter{0};

QByteArray ReadSmallFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(4096);
}

quint32 Tag(const QByteArray &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const QByteArray hash = QCryptographicHash::hash(text, QCryptographicHash::Sha1);
    quint32 tag = 0;
    for (int i = 0; i < 4; ++i)
        tag = tag << 8 | static_cast<unsigned char>(hash[i]);
    return tag == 0 ? 1 : tag;
}

struct WriterIdentity {
    quint32 System = 0;
    quint32 Boot = 0;
    quint64 Start = 0;
};

const WriterIdentity &Self()
{
    static const WriterIdentity self = [] {
        WriterIdentity identity;
        QByteArray machine = ReadSmallFile("/etc/machine-id").trimmed();
        if (machine.isEmpty()) {
            char host[256] = {};
            ::gethostname(host, sizeof host - 1);
            machine = host;
        }
        char ns[64] = {};
        const ssize_t nsLength = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        identity.System = Tag(machine + '/' + QByteArray(ns, nsLength > 0 ? nsLength : 0));
        identity.Boot = Tag(ReadSmallFile("/proc/sys/kernel/random/boot_id"));
        identity.Start = ProcessStartTicks(::getpid());
        return identity;
    }();
    return self;
}

void AppendHex(QByteArray &out, quint64 value, int width)
{
    static constexpr char Digits[] = "0123456789abcdef";
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
        out += Digits[(value >> shift) & 0xF];
}

struct TemporaryFields {
    quint64 Values[5] = {};
};

// Reads a temporary file's name back; false for any other name.
bool ParseTemporaryName(std::string_view name, TemporaryFields &fields)
{
    if (static_cast<qsizetype>(name.size()) != TemporaryNameLength || !name.starts_with(TemporaryPrefix))
        return false;
    size_t at = TemporaryPrefix.size();
    for (int field = 0; field < 5; ++field) {
        if (field > 0 && name[at++] != '-')
            return false;
        quint64 value = 0;
        for (int i = 0; i < FieldWidths[field]; ++i, ++at) {
            const char c = name[at];
            if (c >= '0' && c <= '9')
                value = value << 4 | quint64(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value << 4 | quint64(c - 'a' + 10);
            else
                return false;
        }
        fields.Values[field] = value;
    }
    return true;
}

// Whether the process that wrote a temporary file of this name is surely gone.
bool WriterIsGone(const TemporaryFields &fields)
{
    const WriterIdentity &self = Self();
    const auto system = quint32(fields.Values[0]);
    const auto boot = quint32(fields.Values[1]);
    const auto pid = pid_t(fields.Values[2]);
    const quint64 start = fields.Values[3];
    if (system == 0 || system != self.System)
        return false; // another machine or pid namespace: its pids mean nothing here
    if (boot != self.Boot)
        return boot != 0 && self.Boot != 0; // an earlier boot's processes are all gone
    if (pid <= 0)
        return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    // The pid runs: the writer still, or a later process that reuses its pid.
    if (start == 0)
        return false;
    const quint64 now = ProcessStartTicks(pid);
    return now != 0 && now != start;
}

std::mutex cleanedMutex;
std::set<std::string> cleanedFolders;

// Before the first write into a folder, once per process.
void CleanFolderOnce(const QByteArray &folder)
{
    const std::string key = folder.isEmpty() ? std::string(".") : folder.toStdString();
    {
        const std::lock_guard lock(cleanedMutex);
        if (cleanedFolders.contains(key))
            return;
    }
    if (RemoveStaleTemporaries(QFile::decodeName(QByteArray::fromStdString(key))) < 0)
        return; // the folder cannot be read; the write will say why
    const std::lock_guard lock(cleanedMutex);
    cleanedFolders.insert(key);
}

struct TargetPath {
    QByteArray path;   // as given
    QByteArray folder; // "" or ending in "/"
    QByteArray base;

    explicit TargetPath(const QString &fileName)
        : path(QFile::encodeName(fileName))
    {
        const qsizetype slash = path.lastIndexOf('/');
        folder = slash < 0 ? QByteArray() : path.left(slash + 1);
        base = slash < 0 ? path : path.mid(slash + 1);
    }

    QByteArray TemporaryName() const
    {
        const WriterIdentity &self = Self();
        return folder + TemporaryFileName(::getpid(), self.Start, temporaryCounter.fetch_add(1));
    }
};

// Returns 0 or the errno that stopped the write.
int WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is not an error by itself (a file-size limit cuts the
        // write and reports success), but the next one reports why or writes
        // nothing; zero bytes means the disk took nothing more.
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}

// Reads up to size bytes; returns how many, or -1.
qsizetype ReadUpTo(int fd, char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Opens what holds the name for reading, without following a link and
// without waiting on a pipe; -1 with errno otherwise.
int OpenOld(const char *path)
{
    return ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

enum class Holder { Nothing, Same, Other };

// What holds the name: nothing, a regular file with exactly these bytes, or
// anything else. The size is checked first, so a changed page of another
// length costs no read.
Holder Examine(const char *path, QByteArrayView content)
{
    const int fd = OpenOld(path);
    if (fd < 0)
        return errno == ENOENT ? Holder::Nothing : Holder::Other;
    Holder holder = Holder::Other;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == content.size()) {
        // One byte more than expected, to see a file that grew since fstat.
        thread_local std::vector<char> buffer;
        buffer.resize(static_cast<size_t>(content.size()) + 1);
        const qsizetype read = ReadUpTo(fd, buffer.data(), content.size() + 1);
        if (read == content.size() && std::memcmp(buffer.data(), content.data(), size_t(read)) == 0)
            holder = Holder::Same;
    }
    ::close(fd);
    return holder;
}

// A page that is replaced keeps its mode (the web server must still read it)
// and, where we may, its owner. Only a regular file passes them on: a link's
// target says nothing about the page that replaces the link.
void KeepModeOf(const QByteArray &path, int fd)
{
    struct stat old {};
    if (::lstat(path.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    ::fchmod(fd, old.st_mode & 07777);
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away; a page owned by us is still sound.
    }
}

// Unnamed files are linked through /proc, which a container may lack.
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Gives the written file at fd a name by hard link: the target itself when
// free, else (when it may replace) a temporary name renamed over the target.
// Returns 0 or errno.
int LinkIntoPlace(int fd, const TargetPath &target, bool replace)
{
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, procPath, AT_FDCWD, target.path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (const int error = errno; error != EEXIST || !replace)
        return error;

    KeepModeOf(target.path, fd);
    QByteArray temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.TemporaryName();
        if (::linkat(AT_FDCWD, procPath, AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            break;
        if (errno != EEXIST)
            return errno;
        temporary.clear();
    }
    if (temporary.isEmpty())
        return EEXIST;
    if (::rename(temporary.constData(), target.path.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error;
    }
    return 0;
}

// Renames from to a name that must be free; returns 0 or errno (EEXIST when
// something holds it). File systems without RENAME_NOREPLACE get a hard link
// and an unlink, which refuse a taken name just the same.
int RenameToFreeName(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from, to) != 0)
        return errno;
    ::unlink(from);
    return 0;
}

} // namespace

quint64 ProcessStartTicks(qint64 pid)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    const QByteArray stat = ReadSmallFile(path);
    // The command name in parentheses may hold blanks and ")", so the fields
    // are counted from the last ")": state is field 3, starttime field 22.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

QByteArray TemporaryFileName(qint64 pid, quint64 startTicks, quint32 counter)
{
    const WriterIdentity &self = Self();
    QByteArray name;
    name.reserve(TemporaryNameLength);
    name += QByteArrayView(TemporaryPrefix.data(), qsizetype(TemporaryPrefix.size()));
    AppendHex(name, self.System, 8);
    name += '-';
    AppendHex(name, self.Boot, 8);
    name += '-';
    AppendHex(name, quint64(pid), 8);
    name += '-';
    AppendHex(name, startTicks, 12);
    name += '-';
    AppendHex(name, counter, 8);
    return name;
}

int RemoveStaleTemporaries(const QString &folder)
{
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return -1;
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        TemporaryFields fields;
        if (entry->d_name[0] != '.' || !ParseTemporaryName(entry->d_name, fields) || !WriterIsGone(fields))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

qsizetype FileNameMax(const QString &folder)
{
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
    const long limit = ::pathconf(path.constData(), _PC_NAME_MAX);
    // A folder that does not exist yet fails later with its own message.
    return limit > 0 ? static_cast<qsizetype>(limit) : 255;
}

std::optional<FolderSpace> FreeSpace(const QString &folder)
{
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
    struct statvfs info {};
    if (::statvfs(path.constData(), &info) != 0 || info.f_frsize == 0)
        return std::nullopt;
    const auto block = static_cast<qint64>(info.f_frsize);
    qint64 free = 0;
    if (qMulOverflow(static_cast<qint64>(std::min<fsblkcnt_t>(info.f_bavail, std::numeric_limits<qint64>::max())),
                     block, &free))
        free = std::numeric_limits<qint64>::max();
    return FolderSpace{free, block};
}

bool FileNameFits(const QString &folder, const QByteArray &fileName)
{
    return !fileName.isEmpty() && fileName.size() <= FileNameMax(folder);
}

FileReplacement::FileReplacement(const QString &fileName, Way way)
    : FileReplacement(fileName, QString(), way, true)
{}

FileReplacement::FileReplacement(const QString &fileName, const QString &otherName, Way way)
    : FileReplacement(fileName, otherName, way, true)
{}

FileReplacement::FileReplacement(const QString &fileName, const QString &otherName, Way way, bool compareWithOld)
    : names{fileName, otherName}
{
    // The bytes go to an unnamed file in the target's folder, which gets a
    // name only once every byte is written: a failure leaves nothing to clean
    // up, and a new page costs no more system calls than writing it in place.
    const TargetPath target(fileName);
    CleanFolderOnce(target.folder);
    for (int which = 0; which < 2 && compareWithOld; ++which) {
        if (names[which].isEmpty())
            continue;
        int &oldFd = oldFds[which];
        oldFd = OpenOld(QFile::encodeName(names[which]).constData());
        struct stat info {};
        if (oldFd >= 0 && (::fstat(oldFd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(oldFd);
            oldFd = -1;
        }
    }
    if (way == Way::Unnamed && CanLinkUnnamedFiles()) {
        const QByteArray folder = target.folder.isEmpty() ? QByteArray(".") : target.folder;
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
            return;
        }
    }
    OpenNamedTemporary();
}

FileReplacement::~FileReplacement()
{
    Discard();
}

void FileReplacement::OpenNamedTemporary()
{
    const TargetPath target(names[0]);
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.TemporaryName();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = errno;
        temporary.clear();
    }
}

void FileReplacement::Discard()
{
    for (int &oldFd : oldFds) {
        if (oldFd >= 0)
            ::close(oldFd);
        oldFd = -1;
    }
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
}

void FileReplacement::CompareWithOld(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    thread_local std::vector<char> buffer;
    for (int &oldFd : oldFds) {
        if (oldFd < 0)
            continue;
        buffer.resize(static_cast<size_t>(bytes.size()));
        if (ReadUpTo(oldFd, buffer.data(), bytes.size()) != bytes.size()
            || std::memcmp(buffer.data(), bytes.data(), size_t(bytes.size())) != 0) {
            ::close(oldFd);
            oldFd = -1;
        }
    }
}

bool FileReplacement::OldEndsHere(int which)
{
    char byte;
    return oldFds[which] >= 0 && ReadUpTo(oldFds[which], &byte, 1) == 0;
}

MaybeFailure FileReplacement::FailureUnder(const QString &name) const
{
    if (error == 0)
        return std::nullopt;
    return errorWriting ? Failure::CannotWrite(name, error) : Failure::CannotCreate(name, error);
}

bool FileReplacement::Write(QByteArrayView bytes)
{
    if (error != 0)
        return false;
    CompareWithOld(bytes);
    if (const int written = WriteAll(fd, bytes.data(), bytes.size()); written != 0) {
        error = written;
        errorWriting = true;
        Discard();
        return false;
    }
    return true;
}

WriteResult FileReplacement::Commit(Holder holder)
{
    return CommitAs(0, holder);
}

WriteResult FileReplacement::CommitAsOther(Holder holder)
{
    return CommitAs(names[1].isEmpty() ? 0 : 1, holder);
}

WriteResult FileReplacement::CommitAs(int which, Holder holder)
{
    const QString &fileName = names[which];
    if (error != 0)
        return {WriteOutcome::Written, FailureUnder(fileName)};
    // A name that must be free is refused when taken, whatever it holds.
    if (holder == Holder::Replace && OldEndsHere(which)) {
        Discard();
        return {WriteOutcome::Unchanged, std::nullopt};
    }
    for (int &oldFd : oldFds) {
        if (oldFd >= 0)
            ::close(oldFd);
        oldFd = -1;
    }

    const TargetPath target(fileName);
    const bool replace = holder == Holder::Replace;
    if (temporary.isEmpty()) {
        error = LinkIntoPlace(fd, target, replace);
        Discard();
        return {WriteOutcome::Written, FailureUnder(fileName)};
    }

    if (replace)
        KeepModeOf(target.path, fd);
    // Some file systems report a failed write only when the file is closed.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        error = errno;
        errorWriting = true;
    } else {
        if (!replace)
            error = RenameToFreeName(temporary.constData(), target.path.constData());
        else if (::rename(temporary.constData(), target.path.constData()) != 0)
            error = errno;
        if (error == 0) {
            temporary.clear();
            return {WriteOutcome::Written, std::nullopt};
        }
    }
    Discard();
    return {WriteOutcome::Written, FailureUnder(fileName)};
}

WriteResult ReplaceFileWay(const QString &fileName, QByteArrayView content, FileReplacement::Way way)
{
    // Compared whole before anything is created: an unchanged page then costs
    // one open, fstat and read.
    const TargetPath target(fileName);
    CleanFolderOnce(target.folder);
    if (Examine(target.path.constData(), content) == Holder::Same)
        return {WriteOutcome::Unchanged, std::nullopt};
    FileReplacement file(fileName, QString(), way, false);
    (void)file.Write(content);
    return file.Commit();
}

WriteResult ReplaceFile(const QString &fileName, QByteArrayView content)
{
    return ReplaceFileWay(fileName, content, FileReplacement::Way::Unnamed);
}

WriteResult ReplaceFileThroughNamedTemporary(const QString &fileName, QByteArrayView content)
{
    return ReplaceFileWay(fileName, content, FileReplacement::Way::Named);
}

WriteForecast ForecastReplaceFile(const QString &fileName, QByteArrayView content)
{
    const TargetPath target(fileName);
    struct stat info {};
    if (::lstat(target.path.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return {WouldWrite::Changed, Failure::CannotCreate(fileName, EISDIR)};
        const bool same = Examine(target.path.constData(), content) == Holder::Same;
        return {same ? WouldWrite::Unchanged : WouldWrite::Changed, std::nullopt};
    }
    if (errno != ENOENT)
        return {WouldWrite::New, Failure::CannotCreate(fileName, errno)};
    // A new file: only its folder can stop it.
    const QByteArray folder = target.folder.isEmpty() ? QByteArray(".") : target.folder;
    if (::stat(folder.constData(), &info) != 0)
        return {WouldWrite::New, Failure::CannotCreate(fileName, errno)};
    if (!S_ISDIR(info.st_mode))
        return {WouldWrite::New, Failure::CannotCreate(fileName, ENOTDIR)};
    return {WouldWrite::New, std::nullopt};
}

FileComparison::FileComparison(const QString &fileName)
    : forecast(ForecastReplaceFile(fileName, QByteArrayView()))
{
    // Only a regular file can turn out the same; ForecastReplaceFile has
    // sorted out a missing one and a folder in the way.
    if (forecast.Failure || forecast.Outcome == WouldWrite::New)
        return;
    oldFd = OpenOld(QFile::encodeName(fileName).constData());
    struct stat info {};
    if (oldFd >= 0 && (::fstat(oldFd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(oldFd);
        oldFd = -1;
    }
    forecast.Outcome = WouldWrite::Changed;
}

FileComparison::~FileComparison()
{
    if (oldFd >= 0)
        ::close(oldFd);
}

void FileComparison::Write(QByteArrayView bytes)
{
    if (oldFd < 0 || bytes.isEmpty())
        return;
    buffer.resize(static_cast<size_t>(bytes.size()));
    if (ReadUpTo(oldFd, buffer.data(), bytes.size()) != bytes.size()
        || std::memcmp(buffer.data(), bytes.data(), static_cast<size_t>(bytes.size())) != 0) {
        ::close(oldFd);
        oldFd = -1;
    }
}

WriteForecast FileComparison::Result()
{
    if (oldFd >= 0) {
        // The same so far: the same when the old file ends here.
        char extra = 0;
        if (ReadUpTo(oldFd, &extra, 1) == 0)
            forecast.Outcome = WouldWrite::Unchanged;
        ::close(oldFd);
        oldFd = -1;
    }
    return forecast;
}
