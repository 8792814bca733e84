#include "app/tform1.h"

#include "app/settingsdialog.h"
#include "app/statuslabel.h"
#include "core/escaping.h"
#include "core/failure.h"
#include "core/fullpath.h"
#include "core/translation.h"
#include "jobs/jobcontext.h"
#include "jobs/pagejobs.h"
#include "jobs/sitemapjob.h"
#include "jobs/statusjob.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The settings' shortcut, also named where a box sends the user there.
QKeySequence SettingsKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

// A box a few lines high: past a handful of warnings (a long base address
// warns of every page) the rest wait behind Show Details, so the box never
// outgrows the screen and its OK button stays within reach.
void ShowWarnings(QWidget *parent, const QStringList &warnings)
{
    constexpr qsizetype Shown = 5;
    QString text = warnings.mid(0, Shown).join(u'\n');
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    if (warnings.size() > Shown) {
        const int more = static_cast<int>(warnings.size() - Shown);
        box.setText(text + QChar(u'\n')
                    + QCoreApplication::translate("TForm1", "and %Ln more, under Show Details", "", more));
        box.setDetailedText(warnings.join(u'\n'));
    }
    box.exec();
}

// What each batch button runs, its places counted as --places counts them.
const BatchJob Button1Job{u"towns"_s, std::nullopt}; // 16 places, 832 pages
const BatchJob Button2Job{u"keywords"_s, std::nullopt}; // 380 pages
const BatchJob Button3Job{u"town-road"_s, QString::number(TownRoadFirstPlaces())}; // 19 places, 1,216 pages
const BatchJob Button5Job{u"town-road"_s, std::nullopt}; // 22 places, 1,408 pages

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

// "1 page", "1,408 pages".
QString PagesText(int count)
{
    return QCoreApplication::translate("TForm1", "%1 page(s)", nullptr, count).arg(GroupedNumber(count));
}

void ShowFrom(QListWidget *list, int row)
{
    if (row < list->count())
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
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

PageJobOutput TForm1::Output()
{
    // ListBox1 gets every page made, written or unchanged, as it comes.
    PageJobOutput output{directory, [this](const QString &fileName, PageOutcome outcome) {
                             if (outcome == PageOutcome::Written)
                                 ++pressWritten;
                             else if (outcome == PageOutcome::Unchanged)
                                 ++pressUnchanged;
                             else
                                 return;
                             ListBox1->addItem(Escaped(fileName));
                         }};
    // The press blocks until the other run is done; the status line says why.
    output.Waiting = [this] {
        StatusLine->SetStatus(tr("Waiting for another run in %1 to finish").arg(OutputFolder()));
        StatusLine->repaint();
    };
    output.Progress = [this](qsizetype done, qsizetype total) { return BatchProgress(done, total); };
    return output;
}

void TForm1::Report(const MaybeFailure &failure)
{
    if (!failure)
        return;
    QMessageBox::critical(this, QCoreApplication::applicationName(), WithFullStop(failure->Window));
}

QString TForm1::OutputFolder() const
{
    return QDir::cleanPath(QDir(directory).absolutePath());
}

void TForm1::RunPagePress(const std::function<JobResult()> &batch)
{
    if (batchRunning)
        return; // batches never overlap
    const int first = ListBox1->count();
    pressWritten = 0;
    pressUnchanged = 0;
    StartBatch();
    const JobResult result = batch();
    const MaybeFailure &failure = result.Failure;
    if (EndBatch() && failure) {
        // Asked for: the status line says how far it got, and no box.
        ShowFrom(ListBox1, first);
        StatusLine->SetStatus(WithFullStop(failure->Window));
        return;
    }
    ShowFrom(ListBox1, first);
    // Pages left alone because they held their bytes already are told apart,
    // so a rerun shows that nothing (or how much) changed on disk.
    const int made = pressWritten + pressUnchanged;
    QString done = pressUnchanged == 0
        ? tr("%1 written to %2", nullptr, made).arg(PagesText(made), OutputFolder())
        : tr("%1 to %2: %3 written, %4 unchanged")
              .arg(PagesText(made), OutputFolder(), GroupedNumber(pressWritten), GroupedNumber(pressUnchanged));
    if (failure)
        StatusLine->SetStatus(tr("Stopped after %1: %2").arg(done, WithFullStop(failure->Window)));
    else
        StatusLine->SetStatus(done);
    Report(failure);
    // A data file read as Windows-1252: the pages are made, but the file
    // had better be saved as UTF-8; told after a failure too, which it may
    // explain.
    if (!result.Warnings.isEmpty())
        ShowWarnings(this, result.Warnings);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (batchRunning) {
        cancelAsked = true;
        closeAfterBatch = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::StartBatch()
{
    batchRunning = true;
    cancelAsked = false;
    cancelled = false;
    closeAfterBatch = false;
    batchEventsAt = 0;
    batchClock.start();
}

bool TForm1::BatchProgress(qsizetype done, qsizetype total)
{
    // A clock read per page is all a short batch pays.
    const qint64 now = batchClock.elapsed();
    if (now >= 500 && now - batchEventsAt >= 50) {
        batchEventsAt = now;
        if (!CancelButton)
            BeginLongBatch();
        StatusLine->SetStatus(
            tr("Writing pages to %1: %2 of %3").arg(OutputFolder(), GroupedNumber(done), GroupedNumber(total)));
        // Every control that could start anything is disabled, and a close
        // only asks the batch to stop, so nothing here can re-enter it.
        QCoreApplication::processEvents();
    }
    if (cancelAsked)
        cancelled = true;
    return !cancelAsked;
}

void TForm1::BeginLongBatch()
{
    batchFocus = focusWidget();
    batchDisabled.clear();
    for (QPushButton *button : {Button1, Button2, Button3, Button4, Button5})
        batchDisabled.append({button, button->isEnabled()});
    for (QAction *action : actions())
        batchDisabled.append({action, action->isEnabled()});
    for (const auto &[control, enabled] : std::as_const(batchDisabled)) {
        if (auto *widget = qobject_cast<QWidget *>(control))
            widget->setEnabled(false);
        else if (auto *action = qobject_cast<QAction *>(control))
            action->setEnabled(false);
    }
    // A menu of disabled entries would only hold the batch up while open.
    batchMenuPolicy = contextMenuPolicy();
    setContextMenuPolicy(Qt::NoContextMenu);
    // In the free end of the button row, beside Button5: it covers nothing
    // and, made last, comes last in the tab order.
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName(u"CancelButton"_s);
    CancelButton->setGeometry(638, 432, 75, 25);
    CancelButton->setAutoDefault(false);
    CancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelAsked = true; });
    CancelButton->show();
    CancelButton->setFocus();
}

bool TForm1::EndBatch()
{
    batchRunning = false;
    if (CancelButton) {
        for (const auto &[control, enabled] : std::as_const(batchDisabled)) {
            if (auto *widget = qobject_cast<QWidget *>(control.data()))
                widget->setEnabled(enabled);
            else if (auto *action = qobject_cast<QAction *>(control.data()))
                action->setEnabled(enabled);
        }
        batchDisabled.clear();
        setContextMenuPolicy(batchMenuPolicy);
        if (batchFocus && batchFocus->isEnabled())
            batchFocus->setFocus();
        CancelButton->hide();
        CancelButton->deleteLater();
        CancelButton = nullptr;
    }
    if (closeAfterBatch)
        QTimer::singleShot(0, this, &QWidget::close);
    return cancelled;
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

void TForm1::ShowStatus()
{
    const StatusJobResult result = RunStatusJob(directory, [this] {
        StatusLine->SetStatus(tr("Waiting for another run in %1 to finish").arg(OutputFolder()));
        StatusLine->repaint();
    });
    if (result.Failure) {
        Report(result.Failure);
        return;
    }
    // The summary as the status command prints it; a long list of pages no
    // batch recorded waits behind Show Details, so the box fits the screen.
    constexpr qsizetype Shown = 12;
    const QStringList lines = result.Warnings + result.Summary;
    QString text = tr("Pages in %1").arg(OutputFolder()) + u"\n\n"_s + lines.mid(0, Shown).join(u'\n');
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
    box.setObjectName(u"StatusBox"_s);
    if (lines.size() > Shown) {
        const int more = static_cast<int>(lines.size() - Shown);
        box.setText(text + QChar(u'\n') + tr("and %Ln more, under Show Details", "", more));
        box.setDetailedText(lines.join(u'\n'));
    }
    box.exec();
}

JobResult TForm1::RunBatch(const BatchJob &job)
{
    // The data files are read on every press, so an edit shows at the next
    // press; a file that is not sound stops the press before any page.
    return RunBatchJob(settings, job, Output());
}

void TForm1::Button1Click()
{
    RunPagePress([this] { return RunBatch(Button1Job); });
}

void TForm1::Button2Click()
{
    RunPagePress([this] { return RunBatch(Button2Job); });
}

void TForm1::Button3Click()
{
    RunPagePress([this] { return RunBatch(Button3Job); });
}

void TForm1::Button4Click()
{
    // ListBox2 keeps every press's finds; the sitemap covers this press only,
    // so pressing twice never lists a page twice. A missing folder is a site
    // without that kind of page, not a fault worth a box. ListBox1 hears of
    // the pages before the save, so a failed save still shows what was found,
    // next to the box that says why it was not written. A mistyped SiteRoot
    // stops the press before any folder is read. A name holding a line break
    // or another control character is shown escaped, so each row stays one
    // line of one page.
    const int firstFound = ListBox2->count();
    const int firstShown = ListBox1->count();
    SitemapJob job;
    job.Directory = directory;
    const SitemapJobResult result = RunSitemapJob(settings, job, [this](const PageFolder &, const FolderScan &scan) {
        QStringList names;
        names.reserve(scan.Names.size());
        for (qsizetype i = 0; i < scan.Names.size(); ++i)
            names.append(Escaped(QFile::decodeName(scan.Path(i))));
        ListBox2->addItems(names);
        ListBox1->addItems(names);
    });
    ShowFrom(ListBox2, firstFound);
    ShowFrom(ListBox1, firstShown);
    const int listed = static_cast<int>(result.Pages); // picks the plural form
    if (result.Failure)
        StatusLine->SetStatus(tr("Sitemap not written: %1").arg(WithFullStop(result.Failure->Window)));
    else
        StatusLine->SetStatus(
            tr("Sitemap: %1 listed in %2", nullptr, listed).arg(PagesText(listed), FullPath(result.FileName)));
    // The built-in SiteRoot names a folder of another machine, so this is
    // what a first press says: the box says where to put it right.
    if (result.SiteRootRefused)
        QMessageBox::critical(
            this, QCoreApplication::applicationName(),
            WithFullStop(result.Failure->Window) + u"\n\n"_s
                + tr("Set SiteRoot in the settings (%1)").arg(SettingsKeys().toString(QKeySequence::NativeText)));
    else
        Report(result.Failure);
    // Addresses too long for search engines: the file is written all the
    // same, so a box that warns, as the command line does on standard error.
    if (!result.Failure && !result.Warnings.isEmpty())
        ShowWarnings(this, result.Warnings);
}

void TForm1::Button5Click()
{
    RunPagePress([this] { return RunBatch(Button5Job); });
}
