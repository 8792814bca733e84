#pragma once

// The settings file's reader, as Settings::LoadFile shares it with
// SettingsFile; no other caller.

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

struct SettingDescription;

namespace SettingsFileParts {

struct FileEntry {
    const SettingDescription *setting;
    QString value;
    int line;
};

struct ParsedFile {
    MaybeFailure failure; // a usage failure: "FILE:LINE: reason"
    int failureLine = 0; // the mistake's line
    QString failureReason; // the failure without "FILE:LINE: "
    QList<FileEntry> entries;
    bool hasGeneral = false;
};

// Reads the whole file. A missing file is not an error here (exists says so,
// and the problem then says why it is missing); a link to nothing is not a
// missing file but a mistake.
[[nodiscard]] MaybeFailure ReadSettingsBytes(const QString &path, QByteArray &bytes, bool &exists);

// The file's entries, or its first mistake.
ParsedFile ParseSettings(const QString &path, QByteArrayView bytes);

// Below U+0020, U+007F, and the C1 range U+0080-U+009F.
bool HasControlCharacter(QStringView value);

// "Invalid NAME "value" (source): reason", without the brackets when source
// is empty: a value typed in the settings dialog is shown under its field,
// where naming the dialog would say nothing.
QString InvalidValueMessage(const QString &name, const QString &quoted, const QString &source, const QString &reason);

} // namespace SettingsFileParts
