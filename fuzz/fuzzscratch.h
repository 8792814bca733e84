#pragma once

// What the fuzz targets share: Qt started as the program starts it, with its
// messages silenced (a warning per input would bury libFuzzer's own), and a
// scratch folder to write each input into where the reader takes a path.
// fuzz/run.sh points TMPDIR at memory (/dev/shm) where there is some.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzScratch {

inline void StartQt(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            fputs(qPrintable(message), stderr);
            std::abort();
        }
    });
}

// The scratch folder, removed at exit.
inline QString Folder()
{
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        fputs("cannot create a scratch folder under TMPDIR\n", stderr);
        std::abort();
    }
    return folder.path();
}

// Replaces the file at path with bytes; a write that fails stops the run,
// as its input would be tested on the wrong file.
inline void Write(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        fputs(qPrintable(file.errorString()), stderr);
        std::abort();
    }
}

} // namespace FuzzScratch
