/*
 * Collects a folder's entry names that pass the suffix and skip tests into a NameStore and sorts
 * them. The path version opens the folder and hands its descriptor to the other, which leaves that
 * descriptor open.
 */
#include "core/folderlisting.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool EndsWith(const char *name, size_t length, QByteArrayView suffix)
{
    // Without this, tail would point before the name. For "a.PHP" and ".php" it starts at index 1.
    if (length < size_t(suffix.size()))
        return false;
    const char *tail = name + length - suffix.size();
    for (qsizetype i = 0; i < suffix.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(tail[i])) != FoldAscii(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

} // namespace

int ListFolder(const QString &folder, QByteArrayView suffix, NameStore &names,
               const std::function<bool(QByteArrayView)> &skip)
{
    const int folderFd =
        ::open(folder.isEmpty() ? "." : QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    const int error = ListFolder(folderFd, suffix, names, skip);
    ::close(folderFd);
    return error;
}

int ListFolder(int folderFd, QByteArrayView suffix, NameStore &names, const std::function<bool(QByteArrayView)> &skip)
{
    // An O_PATH descriptor cannot be read, so the folder is opened again through it; closedir
    // later closes this second descriptor.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return errno;
    DIR *listing = ::fdopendir(listFd);
    if (!listing) {
        // Saved first, as close may change errno.
        const int error = errno;
        ::close(listFd);
        return error;
    }
    int error = 0;
    for (;;) {
        // readdir returns null at the end and on an error alike; a zeroed errno tells them apart.
        errno = 0;
        const dirent *entry = ::readdir(listing);
        if (!entry) {
            error = errno;
            break;
        }
        const size_t length = std::strlen(entry->d_name);
        const QByteArrayView name(entry->d_name, qsizetype(length));
        if (EndsWith(entry->d_name, length, suffix) && !(skip && skip(name)) && !names.Add(name)) {
            error = EOVERFLOW;
            break;
        }
    }
    ::closedir(listing);
    // Sorted after an error too, since NameStore's lookup is a binary search.
    names.Sort();
    return error;
}
