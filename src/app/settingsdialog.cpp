#include "app/settingsdialog.h"

#include "core/settings.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsDialog::SettingsDialog(SettingsFile &file, const QString &problem, QWidget *parent)
    : QDialog(parent)
    , file(file)
{
    setObjectName(u"SettingsDialog"_s);
    setWindowTitle(tr("Settings"));

    // What the file holds now, or where it says nothing the site-wide value
    // (under the user's own file) or the built-in one. Only changed fields
    // are saved, so a site-wide value shown here never lands in the file.
    Settings current = Settings::Defaults();
    if (file.Path() == Settings::DefaultConfigPath() && current.LoadSystemFiles())
        current = Settings::Defaults();
    if (current.LoadFile(file.Path(), false))
        current = Settings::Defaults();

    auto *form = new QFormLayout;
    for (const SettingDescription &setting : SettingDescriptions()) {
        auto *field = new QLineEdit(current[setting].value, this);
        field->setObjectName(setting.Name());
        field->setToolTip(QCoreApplication::translate("Settings", setting.help));
        field->setMinimumWidth(360);
        fields.insert(setting.Name(), field);
        loaded.insert(setting.Name(), field->text());
        if (!setting.folder) {
            form->addRow(setting.Name(), field);
            continue;
        }
        auto *row = new QHBoxLayout;
        auto *browse = new QToolButton(this);
        browse->setObjectName(setting.Name() + u"Browse"_s);
        browse->setText(u"…"_s);
        browse->setToolTip(tr("Choose a folder"));
        connect(browse, &QToolButton::clicked, this, [this, field] { ChooseFolder(field); });
        row->addWidget(field);
        row->addWidget(browse);
        form->addRow(setting.Name(), row);
    }

    error = new QLabel(problem, this);
    error->setObjectName(u"SettingsError"_s);
    error->setWordWrap(true);
    error->setStyleSheet(u"color: #b00020"_s);
    error->setVisible(!problem.isEmpty());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"SettingsButtons"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *file_ = new QLabel(tr("Saved in %1").arg(file.Path()), this);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(file_);
    layout->addWidget(error);
    layout->addWidget(buttons);
}

void SettingsDialog::ChooseFolder(QLineEdit *field)
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Choose a folder"), field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void SettingsDialog::accept()
{
    // Every changed value is checked before any is saved, so a refusal
    // leaves the file as it was.
    const QString source = tr("settings dialog");
    QStringList changed;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.value()->text() == loaded.value(it.key()))
            continue;
        // The dialog names the file and the reason, as the command line does.
        if (const MaybeFailure failure = file.Check(it.key(), it.value()->text(), source)) {
            error->setText(tr("%1: %2").arg(it.key(), failure->CommandLine));
            error->setVisible(true);
            it.value()->setFocus();
            return;
        }
        changed << it.key();
    }
    for (const QString &name : changed) {
        if (const MaybeFailure failure = file.Save(name, fields.value(name)->text(), source)) {
            error->setText(tr("%1: %2").arg(name, failure->CommandLine));
            error->setVisible(true);
            fields.value(name)->setFocus();
            return;
        }
        loaded.insert(name, fields.value(name)->text());
    }
    QDialog::accept();
}
