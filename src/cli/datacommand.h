#pragma once

#include <QStringList>

// "landing-pages data export DIR"; arguments[0] is "data". Returns the exit
// status: 0 done, 1 a file could not be written, 2 a usage error.
int RunDataCommand(const QStringList &arguments);
