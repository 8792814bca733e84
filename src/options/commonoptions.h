#pragma once

#include "core/failure.h"
#include "core/settings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// The command line's option for each setting, built from its description.
QList<QCommandLineOption> MakeSettingOptions();

// The options that the window and every command share, before or after the
// command: where files go, which settings file, and the settings themselves.
struct CommonOptions {
    QCommandLineOption Directory{
        {QStringLiteral("C"), QStringLiteral("directory")},
        QCoreApplication::translate("CommandLine", "Write into DIR instead of the current folder."),
        QStringLiteral("DIR")};
    QCommandLineOption Config{QStringLiteral("config"),
                              QCoreApplication::translate("CommandLine", "Read settings from FILE."),
                              QStringLiteral("FILE")};
    // One for each setting (--base-url URL, ...), from the settings' table.
    QList<QCommandLineOption> SettingOptions = MakeSettingOptions();
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("CommandLine", "Show this help.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               QCoreApplication::translate("CommandLine", "Show the version.")};

    QList<QCommandLineOption> All() const
    {
        return QList<QCommandLineOption>{Directory, Config} + SettingOptions + QList<QCommandLineOption>{Help, Version};
    }
};

// What the shared options say once parsed and checked.
struct CommonValues {
    QString Directory; // empty: the current folder
    QString ConfigPath; // the settings file to read
    bool ConfigNamed = false;
    QList<SettingOverride> Overrides; // the settings given on the command line

    SettingsSource Source() const { return {ConfigNamed ? std::optional(ConfigPath) : std::nullopt, Overrides}; }
};

// What no shared option gives: the current folder and the default settings file.
CommonValues DefaultCommonValues();

// Takes the shared options from a parser that has parsed them; returns the
// usage failure, if any: a folder for -C that is empty or does not exist, a
// path that cannot be opened, a setting that is not UTF-8.
[[nodiscard]] MaybeFailure TakeCommonValues(const QCommandLineParser &parser, const CommonOptions &options,
                                            CommonValues &values);

// Parses arguments (the program first) that hold shared options alone, as
// for the window; the caller may then ask parser for --help and --version.
// Returns the usage failure, if any.
[[nodiscard]] MaybeFailure ParseSharedOptions(const QStringList &arguments, QCommandLineParser &parser,
                                              const CommonOptions &options, CommonValues &values);
