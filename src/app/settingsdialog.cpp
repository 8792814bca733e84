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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextBoundaryFinder>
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
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(u"color: #b00020"_s);
    label->hide();
    return label;
}

// text with a zero-width space inside every run of more than Run characters
// that has no place to break a line: a label wraps only where a line may
// break, and a value (quoted up to 80 characters) or a line of the file may
// have none, so it would run past the dialog's edge. Paths and addresses
// break after their "/" and need none.
QString Breakable(const QString &text)
{
    constexpr qsizetype Run = 24;
    QString result;
    result.reserve(text.size());
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    for (qsizetype to = breaks.toNextBoundary(); to > 0; to = breaks.toNextBoundary()) {
        qsizetype run = 0;
        for (qsizetype at = from; at < to; ++at) {
            // Never between the two halves of a character outside the BMP.
            if (run >= Run && !text[at].isLowSurrogate()) {
                result += QChar(0x200B);
                run = 0;
            }
            result += text[at];
            ++run;
        }
        from = to;
    }
    return result + text.sliced(from);
}

// The width the dialog opens at; wider where its messages would otherwise
// make it taller than the screen.
constexpr int PreferredWidth = 760;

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
    mistakeLine->setWordWrap(true);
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

    // The fields scroll on a screen too small for them and every message
    // under them; the dialog grows to show them all where it can (Fit).
    form = new QWidget;
    form->setObjectName(u"SettingsFields"_s);
    auto *formLayout = new QGridLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setColumnStretch(1, 1);
    int row = 0;
    for (const SettingDescription &setting : SettingDescriptions()) {
        auto *field = new QLineEdit(form);
        field->setObjectName(setting.Name());
        field->setToolTip(QCoreApplication::translate("Settings", setting.help));
        field->setMinimumWidth(MinimumFieldWidth);
        fields.insert(setting.Name(), field);
        // In words, with the name the settings file and the config command
        // know it by beside them.
        auto *label =
            new QLabel(u"%1 <small style=\"color: #6a6a6a\">%2</small>"_s.arg(
                           QCoreApplication::translate("Settings", setting.label).toHtmlEscaped(), setting.Name()),
                       form);
        label->setObjectName(setting.Name() + u"Label"_s);
        label->setTextFormat(Qt::RichText);
        label->setBuddy(field);
        label->setToolTip(field->toolTip());
        // The error under its field names the field once: its own message
        // says "Invalid NAME ...". It takes the whole width, for the fewest
        // lines.
        QLabel *fieldError = ErrorLabel(setting.Name() + u"Error"_s, form);
        fieldErrors.insert(setting.Name(), fieldError);
        auto *fieldRow = new QHBoxLayout;
        fieldRow->addWidget(field);
        if (setting.folder) {
            auto *browse = new QToolButton(form);
            browse->setObjectName(setting.Name() + u"Browse"_s);
            browse->setText(u"…"_s);
            browse->setToolTip(tr("Choose a folder"));
            connect(browse, &QToolButton::clicked, this, [this, field] { ChooseFolder(field); });
            fieldRow->addWidget(browse);
        }
        formLayout->addWidget(label, row, 0);
        formLayout->addLayout(fieldRow, row, 1);
        formLayout->addWidget(fieldError, row + 1, 0, 1, 2);
        row += 2;
    }
    fieldsArea = new QScrollArea(this);
    fieldsArea->setObjectName(u"SettingsFieldsArea"_s);
    fieldsArea->setFrameShape(QFrame::NoFrame);
    fieldsArea->setWidgetResizable(true);
    fieldsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldsArea->setWidget(form);

    location = new QLabel(this);
    location->setObjectName(u"SettingsFileLocation"_s);
    location->setWordWrap(true);
    location->setTextFormat(Qt::PlainText);
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);

    error = ErrorLabel(u"SettingsError"_s, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"SettingsButtons"_s);
    save = buttons->button(QDialogButtonBox::Save);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mistakePanel);
    layout->addWidget(fieldsArea);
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
    // A file with a mistake shows what its other lines say: its values are
    // not lost, only not in use until the mistake is put right.
    Settings current = Settings::Defaults();
    if (file.Path() == Settings::DefaultConfigPath())
        current.LoadSystemFilesPastMistakes();
    current.LoadFilePastMistakes(file.Path());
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
    location->setText(
        Breakable(info.exists() || info.isSymLink()
                      ? tr("Settings are read from and saved in %1").arg(Escaped(file.Path()))
                      : tr("Settings are read from and saved in %1, which does not exist yet: Save creates it")
                            .arg(Escaped(file.Path()))));
    // What neither the file nor a field explains (a value given on the
    // command line) is shown as it was given.
    ShowError(problem);
    error->setVisible(!problem.isEmpty() && !mistake.Failure && !fieldError);
    Fit();
}

void SettingsDialog::ShowError(const QString &text)
{
    error->setText(Breakable(text));
    error->setVisible(!text.isEmpty());
    Fit();
}

void SettingsDialog::Fit()
{
    const QScreen *shown = screen();
    const QRect available = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    // Room for the window's frame and title, which the desktop adds.
    const int frame = isVisible() ? frameGeometry().height() - height() : 40;
    const int maxWidth = std::max(available.width() - 40, minimumSizeHint().width());
    const int maxHeight = available.height() - frame;
    int width =
        std::min(std::max({PreferredWidth, minimumSizeHint().width(), isVisible() ? this->width() : 0}), maxWidth);
    const QMargins margins = layout()->contentsMargins();
    // A layout with no wrapping label shown has no height for a width.
    const auto heightFor = [](const QWidget *widget, int width) {
        const int height = widget->heightForWidth(width);
        return height >= 0 ? height : widget->sizeHint().height();
    };
    int fieldsHeight = 0;
    int height = 0;
    // The messages wrap to the width: a wider dialog is a shorter one.
    for (;;) {
        fieldsHeight = heightFor(form, width - margins.left() - margins.right());
        fieldsArea->setFixedHeight(fieldsHeight);
        height = heightFor(this, width);
        if (height <= maxHeight || width >= maxWidth)
            break;
        width = std::min(width + 120, maxWidth);
    }
    if (height > maxHeight) {
        // The fields scroll, the messages around them still shown whole.
        fieldsArea->setFixedHeight(std::max(fieldsHeight - (height - maxHeight), 4 * fontMetrics().height()));
        height = std::min(heightFor(this, width), maxHeight);
    }
    resize(width, height);
    if (isVisible() && !available.contains(frameGeometry()))
        move(
            std::clamp(x(), available.left(), std::max(available.left(), available.right() - frameGeometry().width())),
            std::clamp(y(), available.top(), std::max(available.top(), available.bottom() - frameGeometry().height())));
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // The screen is known for sure once shown.
    QDialog::showEvent(event);
    Fit();
}

void SettingsDialog::ShowMistake()
{
    const bool broken = mistake.Failure.has_value();
    mistakePanel->setVisible(broken);
    form->setEnabled(!broken);
    Fit();
    save->setEnabled(!broken);
    save->setToolTip(broken ? tr("The settings file has a mistake; correct it, then press Reload.") : QString());
    if (!broken)
        return;
    if (mistake.Line > 0)
        mistakeText->setText(Breakable(tr("The settings file %1 has a mistake on line %2: %3")
                                           .arg(Escaped(mistake.Path), QString::number(mistake.Line), mistake.Reason)));
    else
        mistakeText->setText(Breakable(mistake.Reason));
    mistakeLine->setText(Breakable(mistake.Text));
    mistakeLine->setVisible(mistake.Line > 0);
    Fit();
}

void SettingsDialog::ShowFieldError(const QString &name, const QString &text)
{
    QLabel *label = fieldErrors.value(name);
    label->setText(Breakable(text));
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
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(mistake.Path)))
        ShowError(tr("No program to open %1 was found; open it in a text editor.").arg(Escaped(mistake.Path)));
}

void SettingsDialog::ChooseFolder(QLineEdit *field)
{
    // Opened where the field points, "~" and all.
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Choose a folder"), HomeExpanded(field->text()));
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
    // A typed value's error sits under its field: it names no source.
    const QString source;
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
        Fit();
        firstBad->setFocus();
        return;
    }
    // Closing on an unchanged, still refused set of settings would only open
    // the dialog again.
    if (changed.isEmpty() && !problem.isEmpty()) {
        ShowError(tr("Nothing was changed, so this still stands: %1").arg(problem));
        return;
    }
    for (const QString &name : std::as_const(changed)) {
        if (const MaybeFailure failure = file.Save(name, fields.value(name)->text(), source)) {
            ShowError(WithFullStop(failure->Window));
            fields.value(name)->setFocus();
            return;
        }
        loaded.insert(name, fields.value(name)->text());
        saved = true;
    }
    QDialog::accept();
}
