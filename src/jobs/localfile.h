#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// A file's change time and inode, as the publish record keeps them ("SEC.NSEC.INODE"):
// a file whose stamp and size are as recorded has not been written since.
// None (empty) for a file changed in the last two seconds.
QByteArray FileStamp(const struct stat &info);

// The regular file at path (bytes, as the file system names it), whole, and
// its stamp; the reason alone when it cannot be read (a link, not a regular
// file, too large, a read error), else an empty string.
QString ReadLocal(const QByteArray &path, QByteArray &bytes, QByteArray &stamp);
