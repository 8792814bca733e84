// The window itself: its controls, as designed (object names, captions,
// geometry and tab order), its actions (settings, status, About) and how it
// shows a failure. What its buttons run is in tform1jobs.cpp.
#include "app/tform1.h"

#include "app/settingsdialog.h"
#include "app/statuslabel.h"
#include "app/tform1_p.h"
#include "core/escaping.h"
#include "core/failure.h"
#include "core/fullpath.h"
#include "core/translation.h"
#include "jobs/jobcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

// The settings' shortcut, also named where a box sends the user there.
QKeySequence SettingsKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

namespace {

// The window as designed: outer frame at 192, 114, 732 x 500.
constexpr QRect DesignedFrame(192, 114, 732, 500);

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, QRect geometry, bool enabled)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setEnabled(enabled);
    button->setAutoDefault(false);
    return button;
}

QListWidget *MakeList(QWidget *parent, const QString &name, QRect geometry)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    // Thousands of lines per press: equal rows keep appending cheap.
    list->setUniformItemSizes(true);
    return list;
}

// The window's menu, in the order it shows: the background's right-click
// menu and the Menu button offer the same entries, each with its shortcut.
struct WindowAction {
    const char *name; // the action's object name; none: a separator
    const char *caption;
    const char *keys; // as QKeySequence reads it, in its portable form
    void (TForm1::*slot)();
    // One entry per batch of the batch table, in its order: caption and
    // keys take the batch's name and its place in the table (from 1), the
    // object name is the name in words run together, then the row's name.
    bool perBatch = false;
};

const WindowAction WindowActions[] = {
    {"BatchAction", QT_TRANSLATE_NOOP("TForm1", "Batch %1…"), "Ctrl+%1", nullptr, true},
    {},
    {"WritePageAction", QT_TRANSLATE_NOOP("TForm1", "Write One Page…"), "Ctrl+N", &TForm1::WriteOnePage},
    {},
    {"TextSitemapAction", QT_TRANSLATE_NOOP("TForm1", "Write Sitemap (sitemap.txt)"), "Ctrl+M", &TForm1::Button4Click},
    {"XmlSitemapAction", QT_TRANSLATE_NOOP("TForm1", "Write XML Sitemap into SiteRoot"), "Ctrl+Shift+M",
     &TForm1::WriteXmlSitemap},
    {"XmlSitemapDryRunAction", QT_TRANSLATE_NOOP("TForm1", "XML Sitemap (Dry Run)"), "Ctrl+Alt+M",
     &TForm1::WriteXmlSitemapDryRun},
    {},
    {"PageFolderAction", QT_TRANSLATE_NOOP("TForm1", "Choose Page Folder…"), "Ctrl+O", &TForm1::ChoosePageFolder},
    {"DataFolderAction", QT_TRANSLATE_NOOP("TForm1", "Choose Data Folder…"), "Ctrl+Shift+O",
     &TForm1::ChooseDataFolder},
    {"ExportDataAction", QT_TRANSLATE_NOOP("TForm1", "Export Built-in Data…"), "Ctrl+E", &TForm1::ExportBuiltInData},
    {},
    {"StatusAction", QT_TRANSLATE_NOOP("TForm1", "Page Folder Status"), "Ctrl+I", &TForm1::ShowStatus},
    {},
    {"PublishDryRunAction", QT_TRANSLATE_NOOP("TForm1", "Publish Site (Dry Run)"), "Ctrl+Shift+D",
     &TForm1::PublishSiteDryRun},
    // Two keys held together: never sent by a stray key.
    {"PublishSiteAction", QT_TRANSLATE_NOOP("TForm1", "Publish Site"), "Ctrl+Shift+P", &TForm1::PublishSite},
    {"PublishCheckedAction", QT_TRANSLATE_NOOP("TForm1", "Publish Site, Checking the Server"), "Ctrl+Shift+V",
     &TForm1::PublishSiteChecked},
    {"PublishRemoveAction", QT_TRANSLATE_NOOP("TForm1", "Publish Site and Remove Old Files…"), "Ctrl+Shift+R",
     &TForm1::PublishSiteAndRemove},
    {},
    {"SettingsAction", QT_TRANSLATE_NOOP("TForm1", "Settings…"), "Ctrl+,", &TForm1::ShowSettings},
    {"AboutAction", QT_TRANSLATE_NOOP("TForm1", "About landing-pages"), "F1", &TForm1::ShowAbout},
};

// "town-road" gives "TownRoad", for an object name.
QString CamelCase(const QString &name)
{
    QString words;
    for (const QString &word : name.split(u'-', Qt::SkipEmptyParts))
        words += word.left(1).toUpper() + word.mid(1);
    return words;
}

} // namespace

TForm1::TForm1(const Settings &settings, const QString &directory, QWidget *parent)
    : QWidget(parent)
    , settings(settings)
    , commandLineDirectory(directory)
    , directory(directory.isEmpty() ? settings.PageFolder.value : directory)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Form1"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);

    // Created in tab order; Button1 to Button3 start disabled and nothing
    // enables them, but their batches stay connected.
    Button1 = MakeButton(this, u"Button1"_s, u"Todos os assuntos por cidade"_s, {24, 432, 169, 25}, false);
    ListBox1 = MakeList(this, u"ListBox1"_s, {32, 24, 185, 393});
    Button2 = MakeButton(this, u"Button2"_s, u"Button2"_s, {216, 432, 75, 25}, false);
    Button3 = MakeButton(this, u"Button3"_s, u"Button3"_s, {320, 432, 75, 25}, false);
    Button4 = MakeButton(this, u"Button4"_s, u"Button4"_s, {408, 432, 75, 25}, true);
    ListBox2 = MakeList(this, u"ListBox2"_s, {232, 24, 481, 393});
    Button5 = MakeButton(this, u"Button5"_s, u"Button5"_s, {504, 432, 75, 25}, true);

    // Added in the free strip below the buttons; it takes no focus, so the
    // tab order stays as designed.
    StatusLine = new StatusLabel(this);
    StatusLine->setObjectName(u"StatusLine"_s);
    StatusLine->setGeometry(24, 459, 689, 14);

    source.ConfigPath = Settings::DefaultConfigPath();
    AddMenu();
    AskFolder = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

    // Until a window manager tells the frame's size, the client area takes
    // the designed geometry.
    setGeometry(DesignedFrame);
}

void TForm1::AddMenu()
{
    for (const WindowAction &entry : WindowActions) {
        if (entry.perBatch) {
            const QStringList batches = BatchJobNames();
            for (qsizetype i = 0; i < batches.size(); ++i) {
                const QString batch = batches.at(i);
                auto *action = new QAction(this);
                action->setObjectName(CamelCase(batch) + QLatin1StringView(entry.name));
                action->setText(QCoreApplication::translate("TForm1", entry.caption).arg(batch));
                action->setShortcut(
                    QKeySequence(QString::fromLatin1(entry.keys).arg(i + 1), QKeySequence::PortableText));
                connect(action, &QAction::triggered, this, [this, batch] { RunBatchEntry(batch); });
                addAction(action);
            }
            continue;
        }
        auto *action = new QAction(this);
        if (!entry.name) {
            action->setSeparator(true);
        } else {
            action->setObjectName(QLatin1StringView(entry.name));
            action->setText(QCoreApplication::translate("TForm1", entry.caption));
            action->setShortcut(QKeySequence(QLatin1StringView(entry.keys), QKeySequence::PortableText));
            connect(action, &QAction::triggered, this, entry.slot);
        }
        // Added to the window, its shortcut works wherever the focus is.
        addAction(action);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // In the free end of the button row, beside Button5, where the Cancel
    // button of a long batch takes its place; made last, it comes last in
    // the tab order.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"WindowMenu"_s);
    menu->addActions(actions());
    MenuButton = new QPushButton(tr("Menu"), this);
    MenuButton->setObjectName(u"MenuButton"_s);
    MenuButton->setGeometry(638, 432, 75, 25);
    MenuButton->setAutoDefault(false);
    MenuButton->setMenu(menu);
}

void TForm1::SetSettingsSource(const CommonValues &values)
{
    source = values;
    if (NoSettingsFile(values.Source()))
        StatusLine->SetStatus(tr("The settings are the built-in examples: press Ctrl+, to set them."));
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!frameFitted) {
        frameFitted = true;
        // The frame is known only once the window manager has decorated the window.
        QTimer::singleShot(0, this, &TForm1::FitOuterFrame);
    }
}

void TForm1::FitOuterFrame()
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int extraWidth = frame.width() - client.width();
    const int extraHeight = frame.height() - client.height();
    if (extraWidth <= 0 && extraHeight <= 0)
        return;
    resize(DesignedFrame.width() - extraWidth, DesignedFrame.height() - extraHeight);
    move(DesignedFrame.topLeft());
}

void TForm1::Report(const MaybeFailure &failure)
{
    if (!failure)
        return;
    QMessageBox::critical(this, QCoreApplication::applicationName(), WithFullStop(failure->Window));
}

void TForm1::ShowAbout()
{
    QMessageBox::about(this, tr("About landing-pages"),
                       tr("landing-pages %1\n\nWrites the landing pages and the sitemap of a country-property "
                          "web site.\n\nCopyright The landing-pages authors. Released under the MIT licence.")
                           .arg(QCoreApplication::applicationVersion()));
}

void TForm1::ShowSettings()
{
    SettingsFile file(source.ConfigPath);
    SettingsDialog dialog(file, QString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The file as saved, under the command line's own values as at start.
    const CheckedSettings reloaded = LoadJobSettings(source.Source());
    if (reloaded.Failure) {
        Report(reloaded.Failure);
        return;
    }
    settings = reloaded.Value;
    if (commandLineDirectory.isEmpty())
        directory = settings.PageFolder.value;
    // Reload closes the dialog on a file put right in an editor.
    StatusLine->SetStatus(dialog.Saved() ? tr("Settings saved in %1").arg(file.Path())
                                         : tr("Settings read from %1").arg(file.Path()));
}

std::optional<QString> TForm1::CommandLineSetting(const QString &name) const
{
    std::optional<QString> value;
    for (const SettingOverride &given : source.Overrides) {
        if (given.name == name)
            value = given.value; // the last one given wins, as when read
    }
    return value;
}

bool TForm1::SaveFolderSetting(const QString &name, const QString &folder)
{
    SettingsFile file(source.ConfigPath);
    if (const MaybeFailure failure = file.Save(name, folder, tr("folder chooser"))) {
        Report(failure);
        return false;
    }
    // The file as saved, under the command line's own values as at start.
    const CheckedSettings reloaded = LoadJobSettings(source.Source());
    if (reloaded.Failure) {
        Report(reloaded.Failure);
        return false;
    }
    settings = reloaded.Value;
    if (commandLineDirectory.isEmpty())
        directory = settings.PageFolder.value;
    return true;
}

void TForm1::ChoosePageFolder()
{
    if (batchRunning)
        return;
    const QString folder = AskFolder(tr("Page Folder"), OutputFolder());
    if (folder.isEmpty() || !SaveFolderSetting(u"PageFolder"_s, folder))
        return;
    const QString &path = source.ConfigPath;
    if (!commandLineDirectory.isEmpty())
        StatusLine->SetStatus(tr("PageFolder set to %1 in %2; until the window is closed, pages go to %3, as -C says")
                                  .arg(Escaped(folder), Escaped(path), Escaped(OutputFolder())));
    else
        StatusLine->SetStatus(
            tr("Pages now go to %1 (PageFolder, saved in %2)").arg(Escaped(OutputFolder()), Escaped(path)));
}

void TForm1::ChooseDataFolder()
{
    if (batchRunning)
        return;
    const QString current = settings.DataFolder.value;
    const QString folder = AskFolder(tr("Data Folder"), current.isEmpty() ? OutputFolder() : current);
    if (folder.isEmpty())
        return;
    // A folder whose files would stop every press is refused here, while
    // the settings still name one that works; its first problem says why.
    Settings trial = settings;
    trial.DataFolder.value = folder;
    const JobContextResult loaded = LoadJobContext(trial, u"generate");
    if (loaded.Failure) {
        QMessageBox::critical(this, QCoreApplication::applicationName(),
                              WithFullStop(loaded.Failure->Window) + u"\n\n"_s
                                  + tr("DataFolder was left as it was; the window's Export Built-in Data (%1) runs "
                                       "data export.")
                                        .arg(findChild<QAction *>(u"ExportDataAction"_s)
                                                 ->shortcut()
                                                 .toString(QKeySequence::NativeText)));
        return;
    }
    if (!SaveFolderSetting(u"DataFolder"_s, folder))
        return;
    const QString &path = source.ConfigPath;
    if (const std::optional<QString> given = CommandLineSetting(u"DataFolder"_s))
        StatusLine->SetStatus(
            tr("DataFolder set to %1 in %2; until the window is closed, the data comes from %3, as --data says")
                .arg(Escaped(folder), Escaped(path), Escaped(*given)));
    else
        StatusLine->SetStatus(
            tr("The data now comes from %1 (DataFolder, saved in %2)").arg(Escaped(folder), Escaped(path)));
}
