#pragma once

#include <QDialog>
#include <QMap>

class QLabel;
class QLineEdit;
class SettingsFile;

// Edits the settings file one field per setting, built from the settings'
// one description: a new setting appears here without a change to this file.
// Values are checked as the command line checks them and saved as the config
// command saves them; an error names the field and keeps the dialog open.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // problem: what is wrong with the file as it stands, shown on opening.
    SettingsDialog(SettingsFile &file, const QString &problem = QString(), QWidget *parent = nullptr);

    // The field of a setting, by its name ("SiteRoot").
    QLineEdit *Field(const QString &name) const { return fields.value(name); }

public Q_SLOTS:
    void accept() override;

private:
    void ChooseFolder(QLineEdit *field);

    SettingsFile &file;
    QMap<QString, QLineEdit *> fields;
    QMap<QString, QString> loaded;
    QLabel *error;
};
