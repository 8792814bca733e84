#pragma once

#include "core/namestore.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// The names in folder (the current one when empty) that end in suffix, ASCII
// letter case aside, whatever each entry is, sorted: one listing instead of
// one look per name. Names for which skip, if set, returns true are left out.
// Returns errno, or 0.
int ListFolder(const QString &folder, QByteArrayView suffix, NameStore &names,
               const std::function<bool(QByteArrayView)> &skip = {});
// The same for the folder open as folderFd (an O_PATH descriptor will do).
int ListFolder(int folderFd, QByteArrayView suffix, NameStore &names,
               const std::function<bool(QByteArrayView)> &skip = {});
