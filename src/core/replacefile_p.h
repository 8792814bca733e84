#pragma once

#include "core/failure.h"

#include <QByteArrayView>
#include <QString>

// The way ReplaceFile takes on file systems without unnamed temporary files:
// a hidden temporary file in the same folder, renamed over the target.
// Declared apart so the tests can check this path too.
[[nodiscard]] MaybeFailure ReplaceFileThroughNamedTemporary(const QString &fileName, QByteArrayView content);
