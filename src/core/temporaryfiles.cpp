#include "core/temporaryfiles_p.h"

#include <QCryptographicHash>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

// Before the first write into a folder, once per process.
void CleanFolderOnce(const QByteArray &folder)
{
    const std::string key = folder.isEmpty() ? std::string(".") : folder.toStdString();
    {
        const std::lock_guard lock(cleanedMutex);
        if (cleanedFolders.contains(key))
            return;
    }
    if (RemoveStaleTemporaries(AT_FDCWD, folder) < 0)
        return; // the folder cannot be read; the write will say why
    const std::lock_guard lock(cleanedMutex);
    cleanedFolders.insert(key);
}

QByteArray NextTemporaryName()
{
    return TemporaryFileName(::getpid(), Self().Start, temporaryCounter.fetch_add(1));
}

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
    return RemoveStaleTemporaries(AT_FDCWD, QFile::encodeName(folder));
}

int RemoveStaleTemporaries(int folderFd, const QByteArray &folder)
{
    const int listFd =
        ::openat(folderFd, folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return -1;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return -1;
    }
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
