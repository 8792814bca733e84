#pragma once

#include "core/settings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// The command line's option for one setting (--base-url URL, ...), built
// from the setting's description.
QCommandLineOption SettingOption(const SettingDescription &setting);
QCommandLineOption SettingOption(QStringView name);

// The setting options given to parser, as overrides of the settings file.
QList<SettingOverride> SettingOverrides(const QCommandLineParser &parser);

// landing-pages config [KEY [VALUE]]; arguments[0] is "config".
//   config             every setting, one line each: NAME=VALUE (SOURCE)
//   config KEY         the value alone
//   config KEY VALUE   checks VALUE, then writes it into the settings file
// Returns 0, 1 when the file could not be written, 2 for a usage error, an
// unknown key, a bad value or a settings file with mistakes.
int RunConfig(const QStringList &arguments);
