#pragma once

// What every job starts from and ends with. The command line and the window
// each turn their input into a job and show its result; the settings, the
// site's data and their checks are read here, once for both.

#include "core/failure.h"
#include "core/settings.h"
#include "data/datafolder.h"
#include "generators/sitedata.h"

#include <QStringList>
#include <QStringView>

#include <variant>

// The settings a job runs with: read from a source and checked for the job
// (the command line, on every run), or those the window holds, checked when
// it read them.
using JobSettings = std::variant<SettingsSource, Settings>;

// Settings read and checked: sound for the command when Failure is empty.
struct [[nodiscard]] CheckedSettings {
    MaybeFailure Failure;
    Settings Value;
};

// An option's help made of one clause per value of its table, the first (the
// default) said so: "a: ... (the default); b: ....".
QString ValueClauses(const QStringList &clauses);

// Reads the settings from source, then checks the ones command uses ("page",
// "generate", "sitemap"; "config" uses none); no command checks every
// setting, as the window does at start. Folders come with "~" expanded
// (HomeExpanded). A failure is a usage failure, one line per problem.
CheckedSettings LoadJobSettings(const SettingsSource &source, QStringView command = {});

// A first run: no settings file named, and neither the user's nor a site-wide
// one exists, so every value the command line does not give is built in.
bool NoSettingsFile(const SettingsSource &source);

// One note for each setting command uses ("page", "generate", "sitemap")
// that holds its built-in example value on a first run, naming the config
// command that sets it; none once any settings file exists.
QStringList BuiltInSettingNotes(const SettingsSource &source, const Settings &values, QStringView command);

struct JobContext {
    Settings Values;
    SiteData Data; // empty unless asked for
};

struct [[nodiscard]] JobContextResult {
    MaybeFailure Failure;
    JobContext Context;
    QStringList Windows1252Files; // data files read as Windows-1252
    QStringList Notes; // built-in settings in use on a first run, data columns ignored
};

// The job's settings (read and checked for command when they come from a
// source), then, when withData, the site's data: the files of DataFolder,
// else the built-in tables; of the data folder, only the files the job reads
// (DataFileChoice). A failure is a usage failure: nothing is written.
JobContextResult LoadJobContext(const JobSettings &settings, QStringView command, bool withData = true,
                                const DataFileChoice &files = {});

// What a job did: at most one failure (its kind gives the exit status). The
// job's outcomes went to its sink as they came; warnings, which stop nothing,
// are for the front end to show as it shows others.
struct [[nodiscard]] JobResult {
    MaybeFailure Failure;
    QStringList Warnings = {};
    // The data files read as Windows-1252, by path: each a warning
    // (Windows1252Warning) that comes back at every run until the file is
    // saved as UTF-8, so kept apart from Warnings for the window to say it
    // once a session.
    QStringList Windows1252Files = {};
    // Notes, not warnings: nothing is wrong. The built-in settings in use on
    // a first run, a check left undone for want of its tool, a data file's
    // columns that the program does not read. Said on the command line's
    // standard error; the window lets them be.
    QStringList Notes = {};

    // The Windows-1252 warnings, then Warnings: all of them, as the command
    // line says them.
    QStringList AllWarnings() const;

    operator MaybeFailure() const { return Failure; }
};
