#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class FolderHandle;

// The longest file name, in bytes (as the file system sees them, no folder
// part), that folder takes (empty: the current folder): the system's limit on
// one name there (pathconf(_PC_NAME_MAX)), 255 when the folder cannot tell. A
// name that fits can always be replaced too: the temporary names are short
// and fixed.
qsizetype FileNameMax(const QString &folder);

// The room left in the file system that holds folder (empty: the current
// folder), as a writer without privileges may use it: statvfs's f_bavail
// blocks of f_frsize bytes, and f_favail more files. nullopt when the folder
// cannot tell.
struct FolderSpace {
    qint64 FreeBytes = 0;
    qint64 BlockBytes = 0; // the unit files take room in
    qint64 FreeFiles = -1; // -1: the file system counts no files (f_files is 0)
};
std::optional<FolderSpace> FreeSpace(const QString &folder);
// The same for a folder as opened (through its descriptor); by its path
// when it could not be opened.
std::optional<FolderSpace> FreeSpace(const FolderHandle &folder);
