#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Reads a whole file; a null QByteArray when it cannot be read.
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    return bytes.isNull() ? QByteArray("") : bytes;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every entry of a folder, hidden ones included, sorted.
inline QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The entries of a folder but the batch record a batch run keeps there.
inline QStringList EntriesButRecord(const QString &folder)
{
    QStringList entries = Entries(folder);
    entries.removeOne(QStringLiteral(".landing-pages-record"));
    return entries;
}

#include "core/failure.h"

// The window's text of a failure, or an empty string when there was none.
inline QString Text(const MaybeFailure &failure)
{
    return failure ? failure->Window : QString();
}

// What a run of the program (or of a script) did.
struct ProgramRun {
    int status; // -1 when it crashed or did not finish
    QByteArray out;
    QByteArray err;
};

// The one environment the tests run the program in: this process's own, with
// the default settings files and the cache under home (never the user's), no
// display (a run that would open the window says so and ends instead of
// waiting for a press), and, when language is given, LANG alone, as a user's
// session sets it.
inline QProcessEnvironment ProgramEnvironment(const QString &home, const QString &language = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    // The site-wide settings under home too, never the machine's /etc/xdg.
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/xdg"));
    // The checks php passed are remembered there: never in the user's cache.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    if (!language.isEmpty()) {
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), language);
    }
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

inline ProgramRun RunProcess(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment, const QString &workingDirectory)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {-1, {}, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Runs the program with arguments in ProgramEnvironment, in workingDirectory
// when given (else this process's own).
inline ProgramRun RunProgram(const QStringList &arguments, const QString &home, const QString &language = QString(),
                             const QString &workingDirectory = QString())
{
    return RunProcess(QStringLiteral(LANDING_PAGES_EXE), arguments, ProgramEnvironment(home, language),
                      workingDirectory);
}

// Runs a bash script with $P set to the program, in the same environment, for
// what QProcess cannot express: bytes that are not UTF-8, pipes, resource limits.
inline ProgramRun RunShell(const QString &script, const QString &home)
{
    QProcessEnvironment environment = ProgramEnvironment(home);
    environment.insert(QStringLiteral("P"), QStringLiteral(LANDING_PAGES_EXE));
    return RunProcess(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script}, environment, QString());
}
