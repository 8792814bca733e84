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
#include <QListWidget>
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
    auto *settingsAction = new QAction(tr("Settings…"), this);
    settingsAction->setObjectName(u"SettingsAction"_s);
    settingsAction->setShortcut(SettingsKeys());
    connect(settingsAction, &QAction::triggered, this, &TForm1::ShowSettings);
    addAction(settingsAction);

    auto *status = new QAction(tr("Page Folder Status"), this);
    status->setObjectName(u"StatusAction"_s);
    connect(status, &QAction::triggered, this, &TForm1::ShowStatus);
    addAction(status);

    // No shortcut: a stray key sends nothing to the server.
    auto *publish = new QAction(tr("Publish Site"), this);
    publish->setObjectName(u"PublishSiteAction"_s);
    connect(publish, &QAction::triggered, this, &TForm1::PublishSite);
    addAction(publish);

    auto *dryRun = new QAction(tr("Publish Site (Dry Run)"), this);
    dryRun->setObjectName(u"PublishDryRunAction"_s);
    connect(dryRun, &QAction::triggered, this, &TForm1::PublishSiteDryRun);
    addAction(dryRun);

    auto *about = new QAction(tr("About landing-pages"), this);
    about->setObjectName(u"AboutAction"_s);
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &TForm1::ShowAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

    // Until a window manager tells the frame's size, the client area takes
    // the designed geometry.
    setGeometry(DesignedFrame);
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
