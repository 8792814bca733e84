/*
 * Works on the path's text, so symbolic links stay unresolved.
 */
#include "core/fullpath.h"

#include <QDir>
#include <QFileInfo>

QString FullPath(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}
