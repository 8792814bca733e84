#include "core/filecomparison.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The system calls are used directly rather than through QFile: the compare
// with the old file is the whole cost of a rerun that changes nothing.

namespace {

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

} // namespace

void OldFile::Open(const char *path)
{
    Open(AT_FDCWD, path);
}

void OldFile::Open(int folderFd, const char *path)
{
    Close();
    fd = ::openat(folderFd, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)))
        Close();
    size = fd >= 0 ? qint64(info.st_size) : 0;
}

void OldFile::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void OldFile::Compare(QByteArrayView bytes)
{
    if (fd < 0 || bytes.isEmpty())
        return;
    thread_local std::vector<char> buffer;
    buffer.resize(static_cast<size_t>(bytes.size()));
    if (ReadUpTo(fd, buffer.data(), bytes.size()) != bytes.size()
        || std::memcmp(buffer.data(), bytes.data(), static_cast<size_t>(bytes.size())) != 0)
        Close();
}

bool OldFile::EndsHere()
{
    char byte;
    return fd >= 0 && ReadUpTo(fd, &byte, 1) == 0;
}

bool OldFile::HoldsOnly(QByteArrayView bytes)
{
    if (fd < 0)
        return false;
    // One byte more than the bytes tells a file that grew since it was
    // opened. A read of a regular file that stops short has met its end, so
    // it needs no second read to find the end; any other short read goes on
    // as Compare and EndsHere do.
    thread_local std::vector<char> buffer;
    const qsizetype want = bytes.size() + 1;
    buffer.resize(static_cast<size_t>(want));
    ssize_t n;
    do
        n = ::read(fd, buffer.data(), static_cast<size_t>(want));
    while (n < 0 && errno == EINTR);
    if (n < 0 || n > bytes.size()) {
        Close();
        return false;
    }
    if (n > 0 && std::memcmp(buffer.data(), bytes.data(), static_cast<size_t>(n)) != 0) {
        Close();
        return false;
    }
    if (n == bytes.size() && bytes.size() == size)
        return true;
    if (n == 0)
        return false;
    Compare(bytes.sliced(n));
    return EndsHere();
}

bool HoldsExactly(const char *path, QByteArrayView content)
{
    return HoldsExactly(AT_FDCWD, path, content);
}

bool HoldsExactly(int folderFd, const char *path, QByteArrayView content)
{
    OldFile old(folderFd, path);
    if (!old.Matches() || old.Size() != content.size())
        return false;
    return old.HoldsOnly(content);
}

WriteForecast ForecastReplaceFile(const QString &fileName, QByteArrayView content)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return {WouldWrite::Changed, Failure::CannotCreate(fileName, EISDIR)};
        const bool same = HoldsExactly(path.constData(), content);
        return {same ? WouldWrite::Unchanged : WouldWrite::Changed, std::nullopt};
    }
    if (errno != ENOENT)
        return {WouldWrite::New, Failure::CannotCreate(fileName, errno)};
    // A new file: only its folder can stop it.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : path.left(slash + 1);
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
    old.Open(QFile::encodeName(fileName).constData());
    forecast.Outcome = WouldWrite::Changed;
}

FileComparison::~FileComparison() = default;

void FileComparison::Write(QByteArrayView bytes)
{
    old.Compare(bytes);
}

WriteForecast FileComparison::Result()
{
    // The same so far: the same when the old file ends here.
    if (old.EndsHere())
        forecast.Outcome = WouldWrite::Unchanged;
    old.Close();
    return forecast;
}
