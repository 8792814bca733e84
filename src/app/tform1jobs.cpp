// What the window's buttons and its menu run: the batch presses (Button1,
// 2, 3 and 5), with the Cancel button and progress of a long batch, the
// sitemaps (Button4's and the XML one), one page, the data export and the
// page folder's status. Each turns the press into a job and shows its
// result; the controls are in tform1.cpp, the batch entries' dialog and
// questions in tform1batches.cpp, publish in tform1publish.cpp.
#include "app/tform1.h"

#include "app/pagedialog.h"
#include "app/statuslabel.h"
#include "app/tform1_p.h"
#include "core/escaping.h"
#include "core/failure.h"
#include "core/fullpath.h"
#include "core/translation.h"
#include "jobs/datajob.h"
#include "jobs/pagejobs.h"
#include "jobs/sitemapjob.h"
#include "jobs/statusjob.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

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

// "0:07", "12:30", "1:02:03", as the terminal's progress line writes it.
static QString Duration(qint64 seconds)
{
    const auto two = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); };
    if (seconds < 3600)
        return u"%1:%2"_s.arg(seconds / 60).arg(two(seconds % 60));
    return u"%1:%2:%3"_s.arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
}

// The lines of a box: the first few in its text, all of them behind Show
// Details when there are more.
void ListInBox(QMessageBox &box, const QString &text, const QStringList &lines, qsizetype shown)
{
    if (lines.size() <= shown) {
        box.setText(lines.isEmpty() ? text : text + u"\n\n"_s + lines.join(u'\n'));
        return;
    }
    const int more = static_cast<int>(lines.size() - shown);
    box.setText(text + u"\n\n"_s + lines.mid(0, shown).join(u'\n') + QChar(u'\n')
                + QCoreApplication::translate("TForm1", "and %Ln more, under Show Details", "", more));
    box.setDetailedText(lines.join(u'\n'));
}

QStringList EscapedNames(const QStringList &names)
{
    QStringList escaped;
    escaped.reserve(names.size());
    for (const QString &name : names)
        escaped << Escaped(name);
    return escaped;
}

bool ConfirmRemoval(QWidget *parent, const RemovalQuestion &question)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), QString(), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QLatin1StringView(question.boxName));
    box.setTextFormat(Qt::PlainText); // folder, file and server names are text, never markup
    ListInBox(box, question.text, question.names, 10);
    QPushButton *remove = box.addButton(question.removeCaption, QMessageBox::DestructiveRole);
    remove->setObjectName(QLatin1StringView(question.removeName));
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QLatin1StringView(question.keepName));
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == remove;
}

static void ShowFrom(QListWidget *list, int row)
{
    if (row < list->count())
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
}


PageJobOutput TForm1::Output()
{
    // ListBox1 gets every page made, written or unchanged, as it comes.
    PageJobOutput output{directory, [this](const QString &fileName, PageOutcome outcome) {
                             if (outcome == PageOutcome::Written)
                                 ++pressWritten;
                             else if (outcome == PageOutcome::Unchanged)
                                 ++pressUnchanged;
                             else {
                                 // A prune's, told on the status line after the run.
                                 if (outcome == PageOutcome::Removed)
                                     ++pressRemoved;
                                 else if (outcome == PageOutcome::Kept)
                                     ++pressKept;
                                 return;
                             }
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
        event->ignore();
        if (closeAsking || closeAfterBatch)
            return;
        // Asked from within the batch's own event handling: the batch waits
        // for the answer, so the box tells where it stands.
        closeAsking = true;
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                        tr("Still at work: %1\n\nStop now and close the window? What is done so far is kept.")
                            .arg(StatusLine->text()),
                        QMessageBox::NoButton, this);
        box.setObjectName(u"CloseDuringBatchBox"_s);
        box.setTextFormat(Qt::PlainText); // folder and file names are text, never markup
        QPushButton *keep = box.addButton(tr("Keep Working"), QMessageBox::RejectRole);
        keep->setObjectName(u"KeepWorkingButton"_s);
        QPushButton *stop = box.addButton(tr("Stop and Close"), QMessageBox::DestructiveRole);
        stop->setObjectName(u"StopAndCloseButton"_s);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        closeAsking = false;
        if (box.clickedButton() == stop && batchRunning) {
            cancelAsked = true;
            closeAfterBatch = true;
        }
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
    batchFirstAt = -1;
    batchFirstDone = 0;
    batchClock.start();
}

bool TForm1::BatchProgress(qsizetype done, qsizetype total)
{
    // The rate is counted from the first page on, as the terminal's progress
    // line counts it, so the reading of the data is left out.
    if (batchFirstAt < 0) {
        batchFirstAt = batchClock.elapsed();
        batchFirstDone = done;
    }
    if (BatchEventsDue()) {
        QString text = batchDryRun
            ? tr("Previewing pages in %1: %2 of %3").arg(OutputFolder(), GroupedNumber(done), GroupedNumber(total))
            : tr("Writing pages to %1: %2 of %3").arg(OutputFolder(), GroupedNumber(done), GroupedNumber(total));
        const qint64 span = batchClock.elapsed() - batchFirstAt;
        const qint64 since = done - batchFirstDone;
        if (span >= 200 && since > 0) {
            const qint64 left = ((total - done) * span + since * 1000 - 1) / (since * 1000); // seconds, rounded up
            text = tr("%1, %2 left").arg(text, Duration(left));
        }
        StatusLine->SetStatus(text);
        // Every control that could start anything is disabled, and a close
        // only asks, in a modal box, whether to stop the batch, so nothing
        // here can re-enter it.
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
    // In MenuButton's place, whose entries are all disabled now; made last,
    // it comes last in the tab order.
    MenuButton->hide();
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
        MenuButton->show();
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
    QStringList lines = result.Warnings + result.Summary;
    for (const QString &name : result.Untracked)
        lines << u"  "_s + name;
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
    SitemapJob job;
    job.Directory = directory;
    RunSitemapPress(job);
}

void TForm1::WriteXmlSitemap()
{
    // Where publish takes it from. A missing folder is a site without that
    // kind of page, as for Button4, so the file always says what is there.
    SitemapJob job;
    job.Directory = settings.SiteRoot.value;
    job.Format = SitemapFormat::Xml;
    RunSitemapPress(job);
}

void TForm1::WriteXmlSitemapDryRun()
{
    SitemapJob job;
    job.Directory = settings.SiteRoot.value;
    job.Format = SitemapFormat::Xml;
    job.DryRun = true;
    RunSitemapPress(job);
}

void TForm1::RunSitemapPress(const SitemapJob &job)
{
    if (batchRunning)
        return;
    // ListBox2 keeps every press's finds; the sitemap covers this press only,
    // so pressing twice never lists a page twice. A missing folder is a site
    // without that kind of page, not a fault worth a box. ListBox1 hears of
    // the pages before the save, so a failed save still shows what was found,
    // next to the box that says why it was not written. A mistyped SiteRoot
    // stops the press before any folder is read. A name holding a line break
    // or another control character is shown escaped, so each row stays one
    // line of one page. A dry run lists no page: it tells of the files.
    const int firstFound = ListBox2->count();
    const int firstShown = ListBox1->count();
    const SitemapJobResult result = RunSitemapJob(settings, job, [this, &job](const PageFolder &, const FolderScan &scan) {
        if (job.DryRun)
            return;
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
    const QString done = result.Failure
        ? tr("Sitemap not written: %1").arg(WithFullStop(result.Failure->Window))
        : job.DryRun ? tr("Dry run: the sitemap in %1 would list %2; nothing was written")
                           .arg(Escaped(FullPath(job.Directory)), PagesText(listed))
                     : tr("Sitemap: %1 listed in %2", nullptr, listed).arg(PagesText(listed), FullPath(result.FileName));
    StatusLine->SetStatus(done);
    // The built-in SiteRoot names a folder of another machine, so this is
    // what a first press says: the box says where to put it right.
    if (result.SiteRootRefused)
        QMessageBox::critical(
            this, QCoreApplication::applicationName(),
            WithFullStop(result.Failure->Window) + u"\n\n"_s
                + tr("Set SiteRoot in the settings (%1)").arg(SettingsKeys().toString(QKeySequence::NativeText)));
    else
        Report(result.Failure);
    if (job.DryRun && !result.Failure) {
        // The command line's words for each file: a contract, never translated.
        QStringList lines;
        for (const auto &[name, forecast] : result.Forecasts)
            lines << QLatin1StringView(DryRunWord(forecast)) + u"  "_s + EscapedName(name);
        QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                        done + u"\n\n"_s + lines.join(u'\n'), QMessageBox::Ok, this);
        box.setObjectName(u"SitemapDryRunBox"_s);
        box.exec();
    }
    // Addresses too long for search engines: the file is written all the
    // same, so a box that warns, as the command line does on standard error.
    if (!result.Failure && !result.Warnings.isEmpty())
        ShowWarnings(this, result.Warnings);
}

void TForm1::WriteOnePage()
{
    if (batchRunning)
        return;
    const int first = ListBox1->count();
    pressWritten = 0;
    pressUnchanged = 0;
    // The last attempt's: a data file read as Windows-1252 may explain its
    // failure, so they are shown even when the dialog is then cancelled.
    QStringList warnings;
    PageDialog dialog(
        OutputFolder(),
        [this, &warnings](const PageJob &job) -> MaybeFailure {
            PageJobOutput output = Output();
            output.Progress = {}; // one page: nothing to wait for
            const JobResult result = RunPageJob(settings, job, output);
            warnings = result.Warnings;
            return result.Failure;
        },
        this);
    const bool written = dialog.exec() == QDialog::Accepted;
    ShowFrom(ListBox1, first);
    if (written)
        StatusLine->SetStatus(pressUnchanged > 0
                                  ? tr("Page %1 in %2 was left as it was: it holds this page already")
                                        .arg(Escaped(dialog.FileName()), Escaped(OutputFolder()))
                                  : tr("Page %1 written to %2").arg(Escaped(dialog.FileName()), Escaped(OutputFolder())));
    if (!warnings.isEmpty())
        ShowWarnings(this, warnings);
}

void TForm1::ExportBuiltInData()
{
    if (batchRunning)
        return;
    const QString folder = AskFolder(tr("Export Built-in Data"), QDir::homePath());
    if (folder.isEmpty())
        return;
    // The command writes over them, as a script asks; here they may be the
    // operator's edited files, so the box asks first, Cancel its default.
    QStringList present;
    for (const QString &name : DataExportFiles()) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.exists() || file.isSymLink())
            present << name;
    }
    if (!present.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        tr("%1 already holds %2. Replace them with the built-in data? Whatever was changed in them "
                           "is lost.")
                            .arg(Escaped(folder), QLocale().createSeparatedList(present)),
                        QMessageBox::Cancel, this);
        box.setObjectName(u"ReplaceDataBox"_s);
        QPushButton *replace = box.addButton(tr("Replace"), QMessageBox::DestructiveRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() != replace) {
            StatusLine->SetStatus(tr("Nothing was exported; %1 was left as it was").arg(Escaped(folder)));
            return;
        }
    }
    QStringList written;
    const JobResult result = RunDataExportJob(folder, [&written](const QString &name) { written << name; });
    const QString files = QLocale().createSeparatedList(written);
    if (result.Failure) {
        StatusLine->SetStatus(written.isEmpty()
                                  ? tr("Nothing was exported: %1").arg(WithFullStop(result.Failure->Window))
                                  : tr("Stopped after writing %1 to %2: %3")
                                        .arg(files, Escaped(folder), WithFullStop(result.Failure->Window)));
        Report(result.Failure);
        return;
    }
    StatusLine->SetStatus(tr("The built-in data written to %1: %2").arg(Escaped(folder), files));
}

void TForm1::Button5Click()
{
    if (!CreditLinkSettled())
        return;
    RunPagePress([this] { return RunBatch(Button5Job); });
}
