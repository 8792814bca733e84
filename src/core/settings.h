#pragma once

#include <QString>

// One setting's value and where it came from, so that an error can say both.
struct SettingValue {
    QString value;
    QString source;
};

// The deployment's settings. They go into HTML and XML, so they are checked
// before anything is written.
struct Settings {
    SettingValue SiteBaseUrl;   // the site's public root, ending in "/"
    SettingValue CreditSiteUrl; // scheme and host of the credit link, no "/"
    SettingValue SiteRoot;      // the local folder holding the site's page folders
    SettingValue DataFolder;    // the folder of the site's data files; empty: the built-in data

    // Built-in values that let a fresh install run.
    static Settings Defaults();

    // ~/.config/landing-pages/landing-pages.ini, following XDG_CONFIG_HOME.
    static QString DefaultConfigPath();

    // Takes the keys found in the [General] section of an INI file. A missing
    // file is an error only when required (the user named it).
    [[nodiscard]] QString LoadFile(const QString &path, bool required);

    // Empty when every value is sound, else one line per bad value.
    [[nodiscard]] QString Validate() const;
};

// Each check returns an empty string for a sound value, else what is wrong.
QString CheckSiteBaseUrl(const QString &value);
QString CheckCreditSiteUrl(const QString &value);
