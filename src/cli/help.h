#pragma once

#include <QString>

struct Command;

// The help of one command: its usage, arguments, options and the shared ones.
QString CommandHelp(const Command &command);
int PrintGeneralHelp();
// The usage hint that follows a usage error.
QString HelpHint(const QString &command);
