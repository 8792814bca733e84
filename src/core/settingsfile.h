#pragma once

#include "core/failure.h"

#include <QObject>
#include <QString>
#include <QStringView>

// A mistake that is the settings file's own rather than a value's: the file
// cannot be read, or a line is no setting under [General] (an unknown key, a
// section, a key set twice, text that is not UTF-8).
struct [[nodiscard]] SettingsFileMistake {
    MaybeFailure Failure; // nothing when the file reads cleanly or is missing
    QString Path;
    int Line = 0; // 1-based; 0 when the file cannot be read at all
    QString Text; // that line as written (blanks around it trimmed, control characters escaped, a long one cut)
    QString Reason; // the failure without "FILE:LINE: "
};

// The settings file as the config command and the settings dialog change it:
// one key at a time, the rest of the file kept byte for byte.
class SettingsFile : public QObject
{
    Q_OBJECT

public:
    explicit SettingsFile(const QString &path, QObject *parent = nullptr);

    QString Path() const { return path; }

    // Checks value as every command does, then writes it into the file in
    // place of the key's line, or under [General] (added when missing). The
    // file and its folder are created when missing; the file is read again,
    // changed and replaced atomically under a lock on it, so two changes at
    // once both land. Returns nothing, or what is wrong: Check's usage
    // failures, a work failure when the file or its folder cannot be written;
    // on failure the file is unchanged.
    // source says where value came from, for the message of a bad value;
    // empty names none (the settings dialog, under the value's own field).
    [[nodiscard]] MaybeFailure Save(QStringView name, const QString &value, const QString &source);

    // What Save would refuse before writing (an unknown key, a bad value, a
    // file with mistakes), as a usage failure, so that a caller can tell it
    // from a failed write.
    [[nodiscard]] MaybeFailure Check(QStringView name, const QString &value, const QString &source) const;

    // The mistake in the file at path, read now; a missing file has none.
    static SettingsFileMistake FindMistake(const QString &path);

Q_SIGNALS:
    // After a successful Save.
    void Changed(const QString &name, const QString &value);

private:
    QString path;
};
