// What the window's batch entries run: the question while the credit link
// is the built-in example, a batch's dialog, its preview (a dry run) and
// the confirmation before a batch removes pages.
#include "app/tform1.h"

#include "app/statuslabel.h"
#include "app/tform1_p.h"
#include "core/escaping.h"
#include "core/failure.h"
#include "core/translation.h"
#include "jobs/pagejobs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Takes a batch from its menu entry to written pages, through questions that can each end the run
// first. RunBatchEntry loops on the dialog: a preview goes through RunForecast and ShowForecast
// and back to the dialog, while a write passes CreditLinkSettled and, when it prunes, a new
// forecast and ConfirmPrune before RunPagePress. The forecast is a dry run whose sink sorts file
// names by outcome; the preview box and the removal question are both filled from it. It shares
// the progress and cancel state of a real batch, so it has to run between StartBatch and EndBatch.
bool TForm1::CreditLinkSettled()
{
    // Compared by value: a settings file that spells out the same link as the built-in one is
    // still asked about.
    if (exampleCreditAccepted || settings.CreditSiteUrl.value != Settings::Defaults().CreditSiteUrl.value)
        return true;
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    tr("The pages will go to the folder\n%1\nand carry the credit link\n%2\nwhich is the built-in "
                       "example, not your site's.\n\nSet your site's link first?")
                        .arg(Escaped(OutputFolder()), Quoted(settings.CreditSiteUrl.value)),
                    QMessageBox::NoButton, this);
    box.setObjectName(u"ExampleCreditBox"_s);
    box.setTextFormat(Qt::PlainText); // folder and file names are text, never markup
    QPushButton *set = box.addButton(tr("&Set It Now…"), QMessageBox::AcceptRole);
    set->setObjectName(u"SetCreditNowButton"_s);
    QPushButton *anyway = box.addButton(tr("&Write Anyway"), QMessageBox::DestructiveRole);
    anyway->setObjectName(u"WriteAnywayButton"_s);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(u"CancelWriteButton"_s);
    // Enter leads to the settings and Escape cancels, so neither key writes pages with the example
    // link.
    box.setDefaultButton(set);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == anyway) {
        // Asked once: the operator knows, and the next press writes at once.
        exampleCreditAccepted = true;
        return true;
    }
    if (box.clickedButton() == set) {
        ShowSettings();
        // Opening the settings is not consent: the link is compared again, and leaving it
        // unchanged stops the write.
        if (settings.CreditSiteUrl.value != Settings::Defaults().CreditSiteUrl.value)
            return true;
        StatusLine->SetStatus(tr("Nothing was written: the credit link is still the built-in example."));
        return false;
    }
    StatusLine->SetStatus(tr("Cancelled: nothing was written."));
    return false;
}

void TForm1::RunBatchEntry(const QString &batch)
{
    // RunPagePress has the same guard, but it would come too late here: RunForecast calls
    // StartBatch, which would reset the clock and cancel flags of the batch already running.
    if (batchRunning)
        return;
    // A batch not yet opened in this window gets a default BatchChoice.
    BatchChoice choice = batchChoices.value(batch);
    // After a preview the dialog comes back with the same choices, so the
    // next step (Write, or another preview) is one press away.
    for (;;) {
        BatchDialog dialog(batch, OutputFolder(), settings.CreditSiteUrl.value, choice, this);
        const int asked = dialog.exec();
        if (asked != BatchDialog::WriteAsked && asked != BatchDialog::PreviewAsked)
            return;
        choice = dialog.Choice();
        // Kept before anything runs, so the choices survive a failed preview or a refused
        // question; a cancelled dialog returned above and changes nothing.
        batchChoices.insert(batch, choice);
        const BatchJob job = dialog.Job();
        if (asked == BatchDialog::PreviewAsked) {
            Forecast forecast;
            if (!RunForecast(job, forecast))
                return;
            ShowForecast(job, forecast);
            continue;
        }
        // Asked before the pruning forecast because the answer may change settings, which the
        // forecast and the run both read.
        if (!CreditLinkSettled())
            return;
        if (job.Prune) {
            Forecast forecast;
            if (!RunForecast(job, forecast) || !ConfirmPrune(job, forecast))
                return;
        }
        // RunPagePress zeroes only the written and unchanged counts; without these two resets an
        // earlier prune's numbers would be told again.
        pressRemoved = 0;
        pressKept = 0;
        RunPagePress([this, job] { return RunBatch(job); });
        // RunPagePress has just put its outcome here, and the prune's counts are appended to it: 3
        // removed and 1 kept add two clauses, each after a semicolon.
        QString status = StatusLine->text();
        if (pressRemoved > 0)
            status = tr("%1; removed %Ln page(s) that %2 no longer makes", "", pressRemoved).arg(status, batch);
        if (pressKept > 0)
            status = tr("%1; kept %Ln page(s) edited since %2 wrote them", "", pressKept).arg(status, batch);
        StatusLine->SetStatus(status);
        return;
    }
}

bool TForm1::RunForecast(const BatchJob &job, Forecast &forecast)
{
    PageJobOutput output = Output();
    output.DryRun = true;
    // Replaces the sink from Output(), which would add rows to ListBox1 and raise the press
    // counters. Waiting and Progress stay, so a long preview can still be followed and cancelled.
    output.Sink = [&forecast](const QString &fileName, PageOutcome outcome) {
        switch (outcome) {
        case PageOutcome::New:
            forecast.New << fileName;
            break;
        case PageOutcome::Changed:
            forecast.Changed << fileName;
            break;
        case PageOutcome::Unchanged:
            forecast.Unchanged << fileName;
            break;
        case PageOutcome::Remove:
            forecast.Remove << fileName;
            break;
        case PageOutcome::Kept:
            forecast.Kept << fileName;
            break;
        default:
            break;
        }
    };
    BatchJob dry = job;
    dry.Prune = true;
    // Set before the run so that BatchProgress says previewing instead of writing.
    batchDryRun = true;
    StartBatch();
    const JobResult result = RunBatchJob(settings, dry, output);
    // Called on failure too, and before any box opens: it enables the controls again and tells
    // whether the run was cancelled.
    const bool stopped = EndBatch();
    batchDryRun = false;
    forecast.Warnings = result.Warnings;
    // Both are needed: a failure without a cancel is reported in a box below.
    if (stopped && result.Failure) {
        StatusLine->SetStatus(tr("Preview cancelled: nothing was written."));
        return false;
    }
    if (result.Failure) {
        StatusLine->SetStatus(tr("No preview: %1").arg(WithFullStop(result.Failure->Window)));
        Report(result.Failure);
        // ShowForecast is not reached after a failure, so the warnings are shown here.
        if (!result.Warnings.isEmpty())
            ShowWarnings(this, result.Warnings);
        return false;
    }
    return true;
}

void TForm1::ShowForecast(const BatchJob &job, const Forecast &forecast)
{
    const QString batch = job.Places ? tr("%1, first %Ln place(s)", "", job.Places->toInt()).arg(job.Batch)
                                     : job.Batch;
    const auto count = [](const QStringList &names) { return GroupedNumber(names.size()); };
    // Pruning forecast always: without it the pages no longer made stay.
    const QString gone = job.Prune ? tr("To be removed: %1").arg(count(forecast.Remove))
                                   : tr("No longer made, left in place: %1").arg(count(forecast.Remove));
    QStringList counts{tr("New: %1").arg(count(forecast.New)), tr("Changed: %1").arg(count(forecast.Changed)),
                       tr("Unchanged: %1").arg(count(forecast.Unchanged)), gone};
    if (!forecast.Kept.isEmpty())
        counts << tr("Edited since written, left in place: %1").arg(count(forecast.Kept));
    const QString numbers[] = {count(forecast.New), count(forecast.Changed), count(forecast.Unchanged),
                               count(forecast.Remove)};
    StatusLine->SetStatus(
        (job.Prune ? tr("Preview of %1 in %2: %3 new, %4 changed, %5 unchanged, %6 to remove. Nothing was written.")
                   : tr("Preview of %1 in %2: %3 new, %4 changed, %5 unchanged, %6 no longer made. Nothing was "
                        "written."))
            .arg(batch, OutputFolder(), numbers[0], numbers[1], numbers[2], numbers[3]));

    // Each page that would change something, by its count's words.
    QStringList names;
    const auto section = [&names](const QString &heading, const QStringList &pages) {
        if (pages.isEmpty())
            return;
        names << heading;
        for (const QString &page : pages)
            names << u"    "_s + Escaped(page);
    };
    // The headings reuse the count lines by position, so the order in counts matters; last() is
    // the Kept line only because that was appended for a non-empty list.
    section(counts.at(0), forecast.New);
    section(counts.at(1), forecast.Changed);
    section(gone, forecast.Remove);
    if (!forecast.Kept.isEmpty())
        section(counts.last(), forecast.Kept);

    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QString(), QMessageBox::Ok, this);
    box.setObjectName(u"BatchDryRunBox"_s);
    box.setTextFormat(Qt::PlainText); // folder and file names are text, never markup
    const QString text = tr("Preview of batch %1 in %2. Nothing was written.").arg(batch, Escaped(OutputFolder()))
        + u"\n\n"_s + counts.join(u'\n');
    // Headings count as rows: 3 new and 4 changed pages make 9 rows and fit, while 10 new and 1
    // changed make 13 and go under Show Details. An empty list leaves just the counts.
    constexpr qsizetype Shown = 12;
    if (names.size() <= Shown) {
        ListInBox(box, text, names, Shown);
    } else {
        box.setText(text + u"\n\n"_s + tr("The pages' names are under Show Details."));
        box.setDetailedText(names.join(u'\n'));
    }
    box.exec();
    if (!forecast.Warnings.isEmpty())
        ShowWarnings(this, forecast.Warnings);
}

bool TForm1::ConfirmPrune(const BatchJob &job, const Forecast &forecast)
{
    // With nothing to remove the run goes on unasked; pages in Kept are not mentioned, since they
    // stay.
    if (forecast.Remove.isEmpty())
        return true;
    const int removed = static_cast<int>(forecast.Remove.size());
    if (ConfirmRemoval(this, {"PruneConfirmBox",
                              tr("Batch %1 will remove %Ln page(s) from %2 that it no longer makes:", "", removed)
                                  .arg(job.Batch, Escaped(OutputFolder())),
                              EscapedNames(forecast.Remove), tr("Remove and Write"), "RemoveAndWriteButton",
                              "KeepPagesButton"}))
        return true;
    StatusLine->SetStatus(tr("Cancelled: nothing was written or removed."));
    return false;
}
