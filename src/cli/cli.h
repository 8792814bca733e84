#pragma once

#include <QStringList>

// Runs one command of the command line; arguments[0] is the program.
// Returns 0 on success, 1 when the work failed, 2 for a usage error or a bad
// setting. Never needs a display.
int RunCommandLine(const QStringList &arguments);
