#include "core/folderhandle.h"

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
        handle.error = errno;
        return handle;
    }
    handle.fd = std::shared_ptr<const int>(new int(opened), [](const int *owned) {
        ::close(*owned);
        delete owned;
    });
    return handle;
}
