#pragma once

#include "core/failure.h"
#include "core/settingsfile.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// One setting's value and where it came from, so that an error can say both.
struct SettingValue {
    QString value;
    QString source;
};

struct Settings;

// The commands a setting is used by. The window uses every setting.
enum class SettingUse : unsigned {
    Page = 1,
    Generate = 2,
    Sitemap = 4,
    Window = 8,
    Config = 16, // shows and changes settings, uses none: checks nothing
    Publish = 32,
};
Q_DECLARE_FLAGS(SettingUses, SettingUse)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingUses)

// The use of the command called name ("page", "sitemap", ...), or nothing
// for a name that is no command using settings.
std::optional<SettingUse> SettingUseOf(QStringView command);

// One setting, described once: the command line's options, the config
// command, the checks and the window are all built from this table.
struct SettingDescription {
    const char *name; // the key in the settings file, e.g. "SiteBaseUrl"
    const char *builtIn; // the value when nothing else gives one (UTF-8)
    MaybeFailure (*check)(const QString &value); // nothing when sound, else what is wrong (usage)
    const char *help; // one line
    const char *label; // the window's label for it, a few words (translated in context "Settings")
    const char *option; // the command line's option, without "--"; nullptr: none
    const char *valueName; // the option's value, as the help shows it
    SettingUses commands; // the commands that use it
    bool folder; // a path: reaches the file system with its bytes as typed
    SettingValue Settings::*field;

    QString Name() const { return QString::fromLatin1(name); }
    bool UsedBy(SettingUse command) const { return commands.testFlag(command); }
};

// Every setting, in the order the config command lists them.
std::span<const SettingDescription> SettingDescriptions();

// The description called name (exact letter case), or nullptr.
const SettingDescription *FindSetting(QStringView name);

// "unknown setting "X"; ..." naming the key that differs only in letter case,
// or every known key.
QString UnknownSettingMessage(QStringView name);

// A value given on the command line, which wins over the settings file.
struct SettingOverride {
    QString name; // as in SettingDescription::name
    QString value;
    QString source; // e.g. "command line --base-url"
};

// The deployment's settings. They go into HTML and XML, so they are checked
// before anything is written.
// Where settings come from: the built-in values, then the site-wide files and
// the user's file (each may be missing), or instead of both a named file
// (which must exist), then overrides.
struct SettingsSource {
    std::optional<QString> NamedFile;
    QList<SettingOverride> Overrides;
};

struct Settings {
    SettingValue SiteBaseUrl; // the site's public root, ending in "/"
    SettingValue CreditSiteUrl; // scheme and host of the credit link, no "/"
    SettingValue SiteRoot; // the local folder holding the site's page folders
    SettingValue PageFolder; // where the window writes; empty: the current folder
    SettingValue DataFolder; // the folder of the site's data files, or their workbook (.ods); empty: built-in data
    SettingValue PublishUrl; // the server folder standing for SiteRoot; empty: not set up

    // Built-in values that let a fresh install run.
    static Settings Defaults();

    // The user's file: landing-pages/landing-pages.ini under XDG_CONFIG_HOME,
    // or under ~/.config when that is unset, empty or a relative path (which
    // the base-directory rules say to ignore).
    static QString DefaultConfigPath();

    // The site-wide files, most important first: landing-pages/landing-pages.ini
    // under each absolute folder of XDG_CONFIG_DIRS, or under /etc/xdg when it
    // is unset or empty.
    static QStringList SystemConfigPaths();

    // Built-in values, then the settings files, then the overrides. With no
    // file named, the site-wide files and then the user's file, which need
    // not exist, each winning over the ones before; a named file is read
    // alone and must exist.
    // Returns nothing, or the first problem as a usage failure, worded
    // "FILE:LINE: reason" for a mistake in the file.
    [[nodiscard]] MaybeFailure Load(const std::optional<QString> &namedFile,
                                    const QList<SettingOverride> &overrides = {});

    // Takes the keys of the settings file over the current values. A missing
    // file is an error only when required (the user named it). A failure is
    // a usage failure.
    [[nodiscard]] MaybeFailure LoadFile(const QString &path, bool required);

    // Takes the site-wide files over the current values, the least important
    // first; missing ones are passed over, a file with a mistake is refused as
    // LoadFile refuses it. Their values' source is "system settings file FILE".
    [[nodiscard]] MaybeFailure LoadSystemFiles();

    // The same two, reading past the files' mistakes: the values of their
    // sound lines, as the file would give them with its mistaken lines put
    // right, for showing such a file. A file that cannot be read gives none.
    void LoadFilePastMistakes(const QString &path);
    void LoadSystemFilesPastMistakes();

    // These settings with every folder's "~" expanded (HomeExpanded): what a
    // job uses, while the settings file and the config command keep them as
    // typed.
    Settings HomeExpanded() const;

    // The value of the setting described by setting.
    SettingValue &operator[](const SettingDescription &setting) { return this->*setting.field; }
    const SettingValue &operator[](const SettingDescription &setting) const { return this->*setting.field; }

    // Nothing when every value is sound, else a usage failure of one line
    // per bad value:
    //   Invalid NAME "value" (source): reason
    [[nodiscard]] MaybeFailure Validate() const;

    // The same for only the settings that command uses ("page", "sitemap",
    // ...), as a usage failure, one line per problem; a name that is no such
    // command checks every setting, so a misspelt name never skips a check.
    [[nodiscard]] MaybeFailure ValidateFor(QStringView command) const;
};

// Each check returns nothing for a sound value, else what is wrong as a
// usage failure (the reason alone; CheckSetting names the setting).
[[nodiscard]] MaybeFailure CheckSiteBaseUrl(const QString &value);
[[nodiscard]] MaybeFailure CheckCreditSiteUrl(const QString &value);
[[nodiscard]] MaybeFailure CheckSiteRoot(const QString &value);
// A folder that may be empty (meaning: the default).
[[nodiscard]] MaybeFailure CheckFolderName(const QString &value);

// The message for one value as every command checks it (the setting's own
// check, and text that did not come from bytes that are not UTF-8): nothing
// when sound, else a usage failure "Invalid NAME "value" (source): reason",
// or "Invalid NAME "value": reason" for an empty source.
[[nodiscard]] MaybeFailure CheckSetting(const SettingDescription &setting, const SettingValue &value);

// A folder as typed, with "~" alone or a leading "~/" standing for the home
// folder (HOME), as the shell reads them; "~user", a "~" further on and
// everything while HOME is unset or empty stay as they are.
QString HomeExpanded(const QString &folder);

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(QByteArrayView bytes);
