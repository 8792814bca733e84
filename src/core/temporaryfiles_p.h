#pragma once

#include "core/temporaryfiles.h"

#include <QByteArray>

// Before the first write into folder ("" or ending in "/"), once per
// process: RemoveStaleTemporaries.
void CleanFolderOnce(const QByteArray &folder);
// RemoveStaleTemporaries in folder relative to folderFd; -1 when it cannot
// be listed.
int RemoveStaleTemporaries(int folderFd, const QByteArray &folder);

// A temporary file name (no folder) for this process, never the same twice.
QByteArray NextTemporaryName();

// The name (no folder) of a temporary file that process pid, started
// startTicks clock ticks after boot, would write on this system; and that
// start time, 0 when it cannot be read. For the tests of the clean-up.
QByteArray TemporaryFileName(qint64 pid, quint64 startTicks, quint32 counter);
quint64 ProcessStartTicks(qint64 pid);
