#pragma once

#include "core/settingsfile.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Edits the settings file one field per setting, built from the settings'
// one description: a new setting appears here without a change to this file.
// Values are checked as the command line checks them and saved as the config
// command saves them; a bad value's error shows under its field and keeps
// the dialog open. A mistake in the file itself (an unknown key, a section)
// is no value to edit: the dialog shows the file, the line and its text, opens
// the file in the desktop's editor and reads it again on Reload, and Save is
// off until the file reads cleanly; the fields, off too, show what the file's
// other lines say. Every message is shown whole, wrapped, the dialog as large
// as they need within the screen.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // problem: what is wrong with the settings as they stand, shown on
    // opening when neither the file nor a field explains it (a value given
    // on the command line).
    SettingsDialog(SettingsFile &file, const QString &problem = QString(), QWidget *parent = nullptr);

    // Whether Save wrote the file; false when Reload found a sound file and
    // closed the dialog.
    bool Saved() const { return saved; }

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Wide enough for a long address, whatever the language of the labels.
    static constexpr int MinimumFieldWidth = 360;

    // Sizes the dialog to show every message whole, within the screen: wider
    // first, then the fields scroll.
    void Fit();
    // The general error under the fields; hidden when text is empty.
    void ShowError(const QString &text);
    // Reads the files again: the fields, each field's error, the mistake.
    void Read();
    // The first mistake of the files the settings come from: the edited one,
    // then the site-wide ones under the user's own file.
    SettingsFileMistake FindMistake() const;
    void ShowMistake();
    void ShowFieldError(const QString &name, const QString &text);
    void Reload();
    void OpenFile();
    void ChooseFolder(QLineEdit *field);

    SettingsFile &file;
    QString problem;
    SettingsFileMistake mistake;
    QMap<QString, QLineEdit *> fields;
    QMap<QString, QLabel *> fieldErrors;
    QMap<QString, QString> loaded;
    QMap<QString, QString> sources; // where each shown value came from, for its error
    QWidget *form;
    QScrollArea *fieldsArea;
    QLabel *location;
    QWidget *mistakePanel;
    QLabel *mistakeText;
    QLabel *mistakeLine;
    QLabel *error;
    QPushButton *save;
    bool saved = false;
};
