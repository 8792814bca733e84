#pragma once

#include <QByteArrayList>

// Runs the command line; arguments are the program's argv as bytes.
// Returns 0 on success, 1 when the work failed, 2 for a usage error or a bad
// setting. When the arguments name no command and are sound, sets
// *openWindow and returns 0: the caller opens the window. Never needs a display.
int RunCommandLine(const QByteArrayList &arguments, bool *openWindow);
