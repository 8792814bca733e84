#include "app/settingsdialog.h"

#include "core/escaping.h"
#include "core/failure.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *ErrorLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(u"color: #b00020"_s);
    label->hide();
    return label;
}

} // namespace

SettingsDialog::SettingsDialog(SettingsFile &file, const QString &problem, QWidget *parent)
    : QDialog(parent)
    , file(file)
    , problem(problem)
{
    setObjectName(u"SettingsDialog"_s);
    setWindowTitle(tr("Settings"));

    // The file's own mistake comes first: until it is put right, the fields
    // cannot show what the file says.
    mistakePanel = new QWidget(this);
    mistakePanel->setObjectName(u"SettingsFileMistakePanel"_s);
    mistakeText = ErrorLabel(u"SettingsFileMistake"_s, mistakePanel);
    mistakeText->show();
    mistakeLine = new QLabel(mistakePanel);
    mistakeLine->setObjectName(u"SettingsFileLine"_s);
    mistakeLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mistakeLine->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mistakeLine->setTextFormat(Qt::PlainText);
    auto *hint = new QLabel(tr("Save is off until the file reads cleanly: correct it in a text editor, then press "
                               "Reload."),
                            mistakePanel);
    hint->setObjectName(u"SettingsFileHint"_s);
    hint->setWordWrap(true);
    auto *open = new QPushButton(tr("Open in Text Editor"), mistakePanel);
    open->setObjectName(u"OpenSettingsFile"_s);
    connect(open, &QPushButton::clicked, this, &SettingsDialog::OpenFile);
    auto *reload = new QPushButton(tr("Reload"), mistakePanel);
    reload->setObjectName(u"ReloadSettings"_s);
    connect(reload, &QPushButton::clicked, this, &SettingsDialog::Reload);
    auto *mistakeButtons = new QHBoxLayout;
    mistakeButtons->addWidget(open);
    mistakeButtons->addWidget(reload);
    mistakeButtons->addStretch();
    auto *mistakeLayout = new QVBoxLayout(mistakePanel);
    mistakeLayout->setContentsMargins(0, 0, 0, 0);
    mistakeLayout->addWidget(mistakeText);
    mistakeLayout->addWidget(mistakeLine);
    mistakeLayout->addWidget(hint);
    mistakeLayout->addLayout(mistakeButtons);

    form = new QWidget(this);
    form->setObjectName(u"SettingsFields"_s);
    auto *formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    for (const SettingDescription &setting : SettingDescriptions()) {
        auto *field = new QLineEdit(form);
        field->setObjectName(setting.Name());
        field->setToolTip(QCoreApplication::translate("Settings", setting.help));
        field->setMinimumWidth(360);
        fields.insert(setting.Name(), field);
        // The error under its field names the field once: its own message
        // says "Invalid NAME ...".
        QLabel *fieldError = ErrorLabel(setting.Name() + u"Error"_s, form);
        fieldErrors.insert(setting.Name(), fieldError);
        auto *row = new QHBoxLayout;
        row->addWidget(field);
        if (setting.folder) {
            auto *browse = new QToolButton(form);
            browse->setObjectName(setting.Name() + u"Browse"_s);
            browse->setText(u"…"_s);
            browse->setToolTip(tr("Choose a folder"));
            connect(browse, &QToolButton::clicked, this, [this, field] { ChooseFolder(field); });
            row->addWidget(browse);
        }
        auto *cell = new QVBoxLayout;
        cell->addLayout(row);
        cell->addWidget(fieldError);
        formLayout->addRow(setting.Name(), cell);
    }

    location = new QLabel(this);
    location->setObjectName(u"SettingsFileLocation"_s);
    location->setWordWrap(true);
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);

    error = ErrorLabel(u"SettingsError"_s, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"SettingsButtons"_s);
    save = buttons->button(QDialogButtonBox::Save);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mistakePanel);
    layout->addWidget(form);
    layout->addWidget(location);
    layout->addWidget(error);
    layout->addWidget(buttons);

    Read();
}

SettingsFileMistake SettingsDialog::FindMistake() const
{
    SettingsFileMistake found = SettingsFile::FindMistake(file.Path());
    if (found.Failure || file.Path() != Settings::DefaultConfigPath())
        return found;
    for (const QString &path : Settings::SystemConfigPaths()) {
        found = SettingsFile::FindMistake(path);
        if (found.Failure)
            break;
    }
    return found;
}

void SettingsDialog::Read()
{
    // What the file holds now, or where it says nothing the site-wide value
    // (under the user's own file) or the built-in one. Only changed fields
    // are saved, so a site-wide value shown here never lands in the file.
    Settings current = Settings::Defaults();
    if (file.Path() == Settings::DefaultConfigPath() && current.LoadSystemFiles())
        current = Settings::Defaults();
    if (current.LoadFile(file.Path(), false))
        current = Settings::Defaults();
    mistake = FindMistake();
    bool fieldError = false;
    for (const SettingDescription &setting : SettingDescriptions()) {
        fields.value(setting.Name())->setText(current[setting].value);
        loaded.insert(setting.Name(), current[setting].value);
        sources.insert(setting.Name(), current[setting].source);
        const MaybeFailure failure = mistake.Failure ? std::nullopt : CheckSetting(setting, current[setting]);
        ShowFieldError(setting.Name(), failure ? failure->CommandLine : QString());
        fieldError = fieldError || failure;
    }
    ShowMistake();

    const QFileInfo info(file.Path());
    location->setText(info.exists() || info.isSymLink()
                          ? tr("Settings are read from and saved in %1").arg(Escaped(file.Path()))
                          : tr("Settings are read from and saved in %1, which does not exist yet: Save creates it")
                                .arg(Escaped(file.Path())));
    // What neither the file nor a field explains (a value given on the
    // command line) is shown as it was given.
    error->setText(problem);
    error->setVisible(!problem.isEmpty() && !mistake.Failure && !fieldError);
}

void SettingsDialog::ShowMistake()
{
    const bool broken = mistake.Failure.has_value();
    mistakePanel->setVisible(broken);
    form->setEnabled(!broken);
    save->setEnabled(!broken);
    save->setToolTip(broken ? tr("The settings file has a mistake; correct it, then press Reload.") : QString());
    if (!broken)
        return;
    if (mistake.Line > 0)
        mistakeText->setText(tr("The settings file %1 has a mistake on line %2: %3")
                                 .arg(Escaped(mistake.Path), QString::number(mistake.Line), mistake.Reason));
    else
        mistakeText->setText(mistake.Reason);
    mistakeLine->setText(mistake.Text);
    mistakeLine->setVisible(mistake.Line > 0);
}

void SettingsDialog::ShowFieldError(const QString &name, const QString &text)
{
    QLabel *label = fieldErrors.value(name);
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void SettingsDialog::Reload()
{
    // What was wrong at opening is no longer known to be so.
    problem.clear();
    Read();
    if (mistake.Failure)
        return;
    for (const QLabel *label : std::as_const(fieldErrors)) {
        if (!label->isHidden())
            return;
    }
    QDialog::accept();
}

void SettingsDialog::OpenFile()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(mistake.Path))) {
        error->setText(tr("No program to open %1 was found; open it in a text editor.").arg(Escaped(mistake.Path)));
        error->show();
    }
}

void SettingsDialog::ChooseFolder(QLineEdit *field)
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Choose a folder"), field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void SettingsDialog::accept()
{
    // The file may have been edited since it was read: a broken one is shown
    // as such rather than as a refusal under a field.
    mistake = FindMistake();
    ShowMistake();
    if (mistake.Failure)
        return;
    error->hide();
    // Every value is checked before any is saved, so a refusal leaves the
    // file as it was; an unchanged one too, as the window would refuse it.
    const QString source = tr("settings dialog");
    QStringList changed;
    QLineEdit *firstBad = nullptr;
    for (const SettingDescription &setting : SettingDescriptions()) {
        const QString name = setting.Name();
        QLineEdit *field = fields.value(name);
        const bool same = field->text() == loaded.value(name);
        const MaybeFailure failure = same ? CheckSetting(setting, {field->text(), sources.value(name)})
                                          : file.Check(name, field->text(), source);
        ShowFieldError(name, failure ? failure->CommandLine : QString());
        if (failure && !firstBad)
            firstBad = field;
        if (!same)
            changed << name;
    }
    if (firstBad) {
        firstBad->setFocus();
        return;
    }
    // Closing on an unchanged, still refused set of settings would only open
    // the dialog again.
    if (changed.isEmpty() && !problem.isEmpty()) {
        error->setText(tr("Nothing was changed, so this still stands: %1").arg(problem));
        error->show();
        return;
    }
    for (const QString &name : std::as_const(changed)) {
        if (const MaybeFailure failure = file.Save(name, fields.value(name)->text(), source)) {
            error->setText(WithFullStop(failure->Window));
            error->show();
            fields.value(name)->setFocus();
            return;
        }
        loaded.insert(name, fields.value(name)->text());
        saved = true;
    }
    QDialog::accept();
}
