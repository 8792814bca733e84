// A local file publish sends, read by its name as bytes.

#include "jobs/localfile.h"

#include "core/regularfile.h"
#include "core/systemtext.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

// A file's change time and inode, as the publish record keeps them; none
// for a file changed in the last two seconds, which a write in the same
// tick of the clock could change again without changing either.
QByteArray FileStamp(const struct stat &info)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (info.st_ctim.tv_sec + 2 > now.tv_sec)
        return {};
    return QByteArray::number(qint64(info.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(info.st_ctim.tv_nsec))
        + '.' + QByteArray::number(quint64(info.st_ino));
}

// A local file's bytes, by its name as bytes (a page's name need not be
// UTF-8, and a QString path would not give the same bytes back). Only a
// regular file is read, never through a link: a link named like a page
// could otherwise send any file the operator can read to the server.
QString ReadLocal(const QByteArray &path, QByteArray &bytes, QByteArray &stamp)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            return QCoreApplication::translate("Publish", "it is a symbolic link");
        return SystemText(errno);
    }
    struct stat info {};
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = SystemText(errno);
    else if (!S_ISREG(info.st_mode))
        problem = NotRegularReason(info.st_mode);
    else if (info.st_size > DataFileLimit)
        problem = TooLargeReason(info.st_size, DataFileLimit);
    else {
        // Sized by fstat, read to its end: a file that grows meanwhile is
        // read whole all the same, up to the limit.
        bytes.resize(qsizetype(info.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size())
                bytes.resize(std::min<qsizetype>(got * 2, DataFileLimit + 1));
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = SystemText(errno);
                break;
            }
            got += n;
            if (n == 0 || got > DataFileLimit)
                break;
        }
        bytes.resize(got);
        if (got > DataFileLimit)
            problem = TooLargeReason(got, DataFileLimit);
        stamp = FileStamp(info);
    }
    ::close(fd);
    return problem;
}

