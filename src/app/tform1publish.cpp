// What the window's publish entries run: publish, its dry run, with the
// server checked, and with removal once the operator has seen the list;
// with the batches' progress and Cancel, and FTP's password asked in a box.
#include "app/tform1.h"

#include "app/statuslabel.h"
#include "app/tform1_p.h"
#include "core/escaping.h"
#include "core/failure.h"
#include "core/translation.h"
#include "core/publishurl.h"
#include "jobs/publishjob.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TForm1::PublishSite()
{
    RunPublish(false);
}

void TForm1::PublishSiteDryRun()
{
    RunPublish(true);
}

void TForm1::PublishSiteChecked()
{
    RunPublish(false, false, true);
}

void TForm1::PublishSiteAndRemove()
{
    if (batchRunning)
        return;
    // What would be removed, from the publish record alone: a dry run
    // without Verify connects to no server, so this asks nothing and is quick.
    PublishJob plan;
    plan.DryRun = true;
    plan.Prune = true;
    QStringList gone;
    plan.File = [&gone](PublishAction action, const QByteArray &path) {
        if (action == PublishAction::Remove)
            gone << EscapedName(path);
    };
    const PublishJobResult planned = RunPublishJob(settings, plan);
    if (planned.Failure) {
        ShowPublishFailure(planned);
        return;
    }
    if (!gone.isEmpty()) {
        const int count = static_cast<int>(gone.size());
        if (!ConfirmRemoval(this, {"PublishRemoveConfirmBox",
                                   tr("Publishing will remove %Ln file(s) from %1 that this program sent there and "
                                      "whose page is gone here:",
                                      "", count)
                                       .arg(planned.Address),
                                   gone, tr("Remove and Publish"), "RemoveAndPublishButton",
                                   "KeepServerFilesButton"})) {
            StatusLine->SetStatus(tr("Cancelled: nothing was sent or removed."));
            return;
        }
    }
    RunPublish(false, true);
}

void TForm1::ShowPublishFailure(const PublishJobResult &result)
{
    // No server named yet: the message ends in the command that names one,
    // which a full stop would spoil, and the box says where the window
    // names it.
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
}

void TForm1::RunPublish(bool dryRun, bool prune, bool verify)
{
    if (batchRunning)
        return; // a publish runs as a batch does, never beside one
    // Pruned only once the operator has seen the list (PublishSiteAndRemove).
    PublishJob job;
    job.DryRun = dryRun;
    job.Prune = prune;
    job.Verify = verify;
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
    if (result.Failure)
        ShowPublishFailure(result);
    else
        StatusLine->SetStatus(result.Summary);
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
