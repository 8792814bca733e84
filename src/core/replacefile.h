#pragma once

#include "core/failure.h"

#include <QByteArrayView>
#include <QString>

// Replaces the file fileName with exactly the given bytes, or leaves it as it
// was. The bytes are written in full to a temporary file in the same folder
// before it takes the target's name, so a failure (a full disk, a file-size
// limit, a folder in the way) never leaves a truncated file behind, nor the
// temporary one. A new file gets 0666 less the umask, so the web server can
// read it; a replaced file keeps its mode.
//
// Returns nothing on success, otherwise the failure: in the window's words
// "Cannot create file "<full path>". <system's text>" or "Stream write error".
//
// Nothing is synced to disk here: a batch writes over a thousand pages and a
// sync per file costs about ten times the writing itself.
[[nodiscard]] MaybeFailure ReplaceFile(const QString &fileName, QByteArrayView content);
