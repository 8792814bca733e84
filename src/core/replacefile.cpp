#include "core/replacefile.h"
#include "core/replacefile_p.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::atomic<unsigned> temporaryCounter{0};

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

    // Hidden, and not ending in ".php", so that a scan of the folder never
    // takes a temporary file for a page.
    QByteArray TemporaryName() const
    {
        return folder + '.' + base + ".tmp" + QByteArray::number(::getpid()) + '-'
            + QByteArray::number(temporaryCounter.fetch_add(1));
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

// A page that is replaced keeps its mode (the web server must still read it)
// and, where we may, its owner.
void KeepModeOf(const struct stat &old, int fd)
{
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
// free, else a temporary name renamed over the target. Returns 0 or errno.
int LinkIntoPlace(int fd, const TargetPath &target)
{
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, procPath, AT_FDCWD, target.path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (const int error = errno; error != EEXIST)
        return error;

    struct stat old {};
    if (::stat(target.path.constData(), &old) == 0 && S_ISREG(old.st_mode))
        KeepModeOf(old, fd);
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

} // namespace

FileReplacement::FileReplacement(const QString &fileName, Way way)
    : fileName(fileName)
{
    // The bytes go to an unnamed file in the target's folder, which gets a
    // name only once every byte is written: a failure leaves nothing to clean
    // up, and a new page costs no more system calls than writing it in place.
    const TargetPath target(fileName);
    if (way == Way::Unnamed && CanLinkUnnamedFiles()) {
        const QByteArray folder = target.folder.isEmpty() ? QByteArray(".") : target.folder;
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            failure = Failure::CannotCreate(fileName, errno);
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
    const TargetPath target(fileName);
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.TemporaryName();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        failure = Failure::CannotCreate(fileName, errno);
        temporary.clear();
    }
}

void FileReplacement::Discard()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
}

bool FileReplacement::Write(QByteArrayView bytes)
{
    if (failure)
        return false;
    if (const int error = WriteAll(fd, bytes.data(), bytes.size()); error != 0) {
        failure = Failure::CannotWrite(fileName, error);
        Discard();
        return false;
    }
    return true;
}

MaybeFailure FileReplacement::Commit()
{
    if (failure)
        return failure;
    const TargetPath target(fileName);
    if (temporary.isEmpty()) {
        const int error = LinkIntoPlace(fd, target);
        Discard();
        if (error != 0)
            failure = Failure::CannotCreate(fileName, error);
        return failure;
    }

    struct stat old {};
    if (::stat(target.path.constData(), &old) == 0 && S_ISREG(old.st_mode))
        KeepModeOf(old, fd);
    // Some file systems report a failed write only when the file is closed.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        failure = Failure::CannotWrite(fileName, errno);
    } else if (::rename(temporary.constData(), target.path.constData()) != 0) {
        failure = Failure::CannotCreate(fileName, errno);
    } else {
        temporary.clear();
        return std::nullopt;
    }
    Discard();
    return failure;
}

MaybeFailure ReplaceFile(const QString &fileName, QByteArrayView content)
{
    FileReplacement file(fileName);
    (void)file.Write(content);
    return file.Commit();
}

MaybeFailure ReplaceFileThroughNamedTemporary(const QString &fileName, QByteArrayView content)
{
    FileReplacement file(fileName, FileReplacement::Way::Named);
    (void)file.Write(content);
    return file.Commit();
}
