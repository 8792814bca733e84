/*
 * Opens an output folder as one descriptor that copies of the handle share, and clears stale
 * temporaries through it.
 */
#include "core/folderhandle.h"
#include "core/temporaryfiles_p.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

FolderHandle FolderHandle::Open(const QString &folder)
{
    FolderHandle handle;
    handle.path = folder;
    const int opened =
        ::open(folder.isEmpty() ? "." : QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        // opened stays null here, which is what IsOpen() tests.
        handle.error = errno;
        return handle;
    }
    auto owned = std::make_shared<Opened>();
    owned->fd = opened;
    handle.opened = std::move(owned);
    return handle;
}

FolderHandle::Opened::~Opened()
{
    if (fd >= 0)
        ::close(fd);
}

void FolderHandle::CleanOnce() const
{
    // exchange returns the old value, so among copies and threads just the first caller cleans.
    if (opened && !opened->cleaned.exchange(true))
        RemoveStaleTemporaries(opened->fd, QByteArray());
}
