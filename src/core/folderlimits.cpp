/*
 * Asks the system how long a file name may be and how much room is left. Both FreeSpace versions,
 * by path or by descriptor, pass their answer to SpaceOf, which turns block counts into bytes.
 */
#include "core/folderlimits.h"
#include "core/folderhandle.h"

#include <QFile>
#include <QtNumeric>

#include <algorithm>
#include <limits>

#include <sys/statvfs.h>
#include <unistd.h>

qsizetype FileNameMax(const QString &folder)
{
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
    // pathconf gives -1 both on an error and where there is no limit; both become 255.
    const long limit = ::pathconf(path.constData(), _PC_NAME_MAX);
    // A folder that does not exist yet fails later with its own message.
    return limit > 0 ? static_cast<qsizetype>(limit) : 255;
}

namespace {

std::optional<FolderSpace> SpaceOf(const struct statvfs &info)
{
    if (info.f_frsize == 0)
        return std::nullopt;
    const auto block = static_cast<qint64>(info.f_frsize);
    qint64 free = 0;
    // The count is capped before the cast, so it cannot turn negative, and a product too large for
    // qint64 becomes its maximum. 1000 blocks of 4096 bytes give 4096000.
    if (qMulOverflow(static_cast<qint64>(std::min<fsblkcnt_t>(info.f_bavail, std::numeric_limits<qint64>::max())),
                     block, &free))
        free = std::numeric_limits<qint64>::max();
    const qint64 files = info.f_files == 0
        ? -1
        : static_cast<qint64>(std::min<fsfilcnt_t>(info.f_favail, std::numeric_limits<qint64>::max()));
    return FolderSpace{free, block, files};
}

} // namespace

std::optional<FolderSpace> FreeSpace(const QString &folder)
{
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
    struct statvfs info {};
    if (::statvfs(path.constData(), &info) != 0)
        return std::nullopt;
    return SpaceOf(info);
}

std::optional<FolderSpace> FreeSpace(const FolderHandle &folder)
{
    // A handle that is not open has no descriptor to ask.
    if (!folder.IsOpen())
        return FreeSpace(folder.Path());
    struct statvfs info {};
    if (::fstatvfs(folder.Fd(), &info) != 0)
        return std::nullopt;
    return SpaceOf(info);
}
