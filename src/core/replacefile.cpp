#include "core/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::atomic<unsigned> temporaryCounter{0};

QString StreamWriteError()
{
    return u"Stream write error"_s;
}

bool WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is not an error by itself (a file-size limit cuts the
        // write and reports success), but the next one reports why or writes
        // nothing; zero bytes means the disk took nothing more.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

QString CannotCreateFileMessage(const QString &fileName, int error)
{
    const QString fullPath = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    return u"Cannot create file \"%1\". %2"_s.arg(fullPath, QString::fromLocal8Bit(std::strerror(error)));
}

QString ReplaceFile(const QString &fileName, QByteArrayView content)
{
    const QByteArray target = QFile::encodeName(fileName);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = slash < 0 ? target : target.mid(slash + 1);

    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    // Hidden, and not ending in ".php", so that a scan of the folder never
    // takes a temporary file for a page.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + '.' + base + ".tmp" + QByteArray::number(::getpid()) + '-'
            + QByteArray::number(temporaryCounter.fetch_add(1));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return CannotCreateFileMessage(fileName, errno);

    if (replacing) {
        // Keep what the old page had, so the web server still reads it.
        ::fchmod(fd, old.st_mode & 07777);
        // Best effort: only root may give a file away, and a page owned by
        // us is still a sound page.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        }
    }

    const bool written = WriteAll(fd, content.data(), content.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.constData());
        return StreamWriteError();
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return CannotCreateFileMessage(fileName, error);
    }
    return {};
}
