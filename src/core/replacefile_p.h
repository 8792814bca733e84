#pragma once

#include "core/replacefile.h"

// The way ReplaceFile takes on file systems without unnamed temporary files:
// a hidden temporary file in the same folder, renamed over the target.
// Declared apart so the tests can check this path too.
WriteResult ReplaceFileThroughNamedTemporary(const QString &fileName, QByteArrayView content);

// ReplaceFile by either way.
WriteResult ReplaceFileWay(const QString &fileName, QByteArrayView content, FileReplacement::Way way);

// The name (no folder) of a temporary file that process pid, started
// startTicks clock ticks after boot, would write on this system; and that
// start time, 0 when it cannot be read. For the tests of the clean-up.
QByteArray TemporaryFileName(qint64 pid, quint64 startTicks, quint32 counter);
quint64 ProcessStartTicks(qint64 pid);
