// What the window's buttons and its background menu run: the batch presses
// (Button1, 2, 3 and 5), with the Cancel button and progress of a long
// batch, the sitemap (Button4), the page folder's status and publish. Each
// turns the press into a job and shows its result; the controls are in
// tform1.cpp.
#include "app/tform1.h"

#include "app/statuslabel.h"
#include "app/tform1_p.h"
#include "core/escaping.h"
#include "core/failure.h"
#include "core/fullpath.h"
#include "core/publishurl.h"
#include "core/translation.h"
#include "jobs/pagejobs.h"
#include "jobs/publishjob.h"
#include "jobs/sitemapjob.h"
#include "jobs/statusjob.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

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

} // namespace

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
    // so a rerun shows that nothing (or how much) changed on disk. A press
    // stopped before its first page (a mistake in the data) says that
    // nothing was written, not "after 0 pages".
    const int made = pressWritten + pressUnchanged;
    QString done = pressUnchanged == 0
        ? tr("%1 written to %2", nullptr, made).arg(PagesText(made), OutputFolder())
        : tr("%1 to %2: %3 written, %4 unchanged")
              .arg(PagesText(made), OutputFolder(), GroupedNumber(pressWritten), GroupedNumber(pressUnchanged));
    QString status = done;
    if (failure && made == 0)
        status = tr("Nothing was written to %1: %2").arg(OutputFolder(), WithFullStop(failure->Window));
    else if (failure)
        status = tr("Stopped after %1: %2").arg(done, WithFullStop(failure->Window));
    // A data file read as Windows-1252 gives the right pages: the status
    // line says once a session to save it as UTF-8, rather than a box at
    // every press; after a failure too, which it may explain.
    QStringList recoded;
    for (const QString &path : result.Windows1252Files) {
        if (!windows1252Told.contains(path)) {
            windows1252Told.insert(path);
            recoded << Escaped(QFileInfo(path).fileName());
        }
    }
    if (!recoded.isEmpty()) {
        const QString note = tr("%1 was read as Windows-1252: save it as \"CSV UTF-8\"", nullptr,
                                int(recoded.size()))
                                 .arg(AndList(recoded));
        status = failure ? status + u' ' + WithFullStop(note) : status + u"; "_s + note;
    }
    StatusLine->SetStatus(status);
    Report(failure);
    // Other warnings (pages kept, a record line ignored) each have their box.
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
    if (BatchEventsDue()) {
        StatusLine->SetStatus(
            tr("Writing pages to %1: %2 of %3").arg(OutputFolder(), GroupedNumber(done), GroupedNumber(total)));
        // Every control that could start anything is disabled, and a close
        // only asks the batch to stop, so nothing here can re-enter it.
        QCoreApplication::processEvents();
    }
    return BatchGoesOn();
}

bool TForm1::BatchEventsDue()
{
    // A clock read per page is all a short batch pays.
    const qint64 now = batchClock.elapsed();
    if (now < 500 || now - batchEventsAt < 50)
        return false;
    batchEventsAt = now;
    if (!CancelButton)
        BeginLongBatch();
    return true;
}

bool TForm1::BatchGoesOn()
{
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

void TForm1::PublishSite()
{
    RunPublish(false);
}

void TForm1::PublishSiteDryRun()
{
    RunPublish(true);
}

void TForm1::RunPublish(bool dryRun)
{
    if (batchRunning)
        return; // a publish runs as a batch does, never beside one
    // Never pruned from here: removing files from the server stays a
    // deliberate act (publish --prune on the command line).
    PublishJob job;
    job.DryRun = dryRun;
    // A dry run's plan, what changes first: the box shows its start.
    QStringList planned[4];
    job.File = [&](PublishAction action, const QByteArray &path) {
        if (!dryRun)
            return;
        // The command line's words: a contract, never translated.
        const int order = action == PublishAction::Upload ? 0
            : action == PublishAction::Remove             ? 1
            : action == PublishAction::Kept               ? 2
                                                          : 3;
        planned[order].append(QLatin1StringView(PublishWord(action)) + u"  "_s + EscapedName(path));
    };
    job.AskPassword = [this](const QString &prompt) { return AskPassword(prompt); };
    const QString address = ParsePublishUrl(settings.PublishUrl.value).Address.Text();
    job.Progress = [this, &address](const PublishProgress &progress) {
        if (BatchEventsDue()) {
            StatusLine->SetStatus(tr("Publishing to %1: %2 of %3 file(s) sent", nullptr, int(progress.FilesTotal))
                                      .arg(address, GroupedNumber(progress.Files), GroupedNumber(progress.FilesTotal)));
            QCoreApplication::processEvents();
        }
        return BatchGoesOn();
    };
    job.Waiting = [this, &address] {
        StatusLine->SetStatus(tr("Waiting for another publish to %1 to finish").arg(address));
        StatusLine->repaint();
    };
    StartBatch();
    const PublishJobResult result = RunPublishJob(settings, job);
    if (EndBatch() && result.Failure) {
        // Asked for: the status line says how far it got, and no box.
        StatusLine->SetStatus(WithFullStop(result.Failure->Window));
        return;
    }
    if (result.Failure) {
        // No server named yet: the message ends in the command that names
        // one, which a full stop would spoil, and the box says where the
        // window names it.
        const bool noAddress = settings.PublishUrl.value.isEmpty();
        const QString text = noAddress ? result.Failure->Window : WithFullStop(result.Failure->Window);
        StatusLine->SetStatus(tr("Not published: %1").arg(text));
        if (noAddress)
            QMessageBox::critical(
                this, QCoreApplication::applicationName(),
                text + u"\n\n"_s
                    + tr("Set PublishUrl in the settings (%1)").arg(SettingsKeys().toString(QKeySequence::NativeText)));
        else
            Report(result.Failure);
    } else {
        StatusLine->SetStatus(result.Summary);
    }
    if (dryRun && !result.Failure) {
        constexpr qsizetype Shown = 12;
        const QStringList lines = planned[0] + planned[1] + planned[2] + planned[3];
        QString text = result.Summary + u"\n\n"_s + lines.mid(0, Shown).join(u'\n');
        QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
        box.setObjectName(u"PublishDryRunBox"_s);
        if (lines.size() > Shown) {
            const int more = static_cast<int>(lines.size() - Shown);
            box.setText(text + QChar(u'\n') + tr("and %Ln more, under Show Details", "", more));
            box.setDetailedText(lines.join(u'\n'));
        }
        box.exec();
    }
    // Plain FTP, files kept on the server: told after a failure too, which
    // they may explain. Notes (a server that replaces by rename aside) are
    // the command line's; here nothing is to be done about them.
    if (!result.Warnings.isEmpty())
        ShowWarnings(this, result.Warnings);
}

std::optional<QString> TForm1::AskPassword(const QString &prompt)
{
    QInputDialog dialog(this);
    dialog.setObjectName(u"PasswordDialog"_s);
    dialog.setWindowTitle(QCoreApplication::applicationName());
    dialog.setLabelText(prompt);
    // The prompt names the user and host of PublishUrl: text, never markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    std::optional<QString> password;
    if (dialog.exec() == QDialog::Accepted && !dialog.textValue().isEmpty())
        password = dialog.textValue();
    dialog.setTextValue(QString());
    return password;
}
