#pragma once

#include "options/commonoptions.h"

#include <QByteArrayList>

#include <optional>

// Runs the command line; arguments are the program's argv as bytes.
// Returns 0 on success, 1 when the work failed, 2 for a usage error or a bad
// setting. When the arguments name no command and are sound, sets *window to
// the shared options they gave and returns 0: the caller opens the window
// with them. Never needs a display.
int RunCommandLine(const QByteArrayList &arguments, std::optional<CommonValues> *window);
