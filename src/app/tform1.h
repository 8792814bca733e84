#pragma once

#include "app/batchdialog.h"
#include "core/settings.h"
#include "jobs/pagejobs.h"
#include "options/commonoptions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QListWidget;
struct PublishJobResult;
class StatusLabel;

class QPushButton;
struct SitemapJob;

#include <functional>
#include <optional>

// The one window: five buttons and two append-only lists, placed by hand with
// no layout, so resizing the window moves no control.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // Pages and the sitemap go to directory (-C), else to the PageFolder
    // setting, else to the current folder.
    explicit TForm1(const Settings &settings, const QString &directory = QString(), QWidget *parent = nullptr);

    // Named after themselves (objectName) so tests and accessibility tools find them.
    QPushButton *Button1;
    QListWidget *ListBox1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QListWidget *ListBox2;
    QPushButton *Button5;
    // Added below the buttons: what the last press did, in words; a long
    // text is elided in the middle, whole in its tooltip.
    StatusLabel *StatusLine;
    // Added beside Button5: the menu of every job the window runs, the same
    // as the background's right-click menu.
    QPushButton *MenuButton;

    // Asks for an existing folder: the chooser's title and the folder it
    // opens in; empty when cancelled. Tests put their own answer here.
    std::function<QString(const QString &title, const QString &start)> AskFolder;

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void ShowAbout();
    void ShowSettings();
    void ShowStatus();
    // The background menu's publish: SiteRoot's pages and sitemap onto the
    // server folder PublishUrl, only what changed, with the batches' progress
    // and Cancel; the dry run shows in a box what would go, sending nothing.
    void PublishSite();
    void PublishSiteDryRun();
    // publish --verify: lists the server's folders and sends too what is
    // missing there or of another size.
    void PublishSiteChecked();
    // publish --prune, after a box has listed what will be removed from the
    // server (from the publish record, connecting to nothing) and the
    // operator has agreed; Cancel is the default.
    void PublishSiteAndRemove();
    // The sitemap publish sends: sitemap.xml (split past 50,000 pages) into
    // SiteRoot, as sitemap --format xml writes it there; the dry run shows in
    // a box the files it would write, writing nothing.
    void WriteXmlSitemap();
    void WriteXmlSitemapDryRun();
    // One page, as the page command writes it, from a dialog that keeps
    // the check's message until the texts are put right; into the window's
    // folder.
    void WriteOnePage();
    // The PageFolder and DataFolder settings from a folder chooser, saved
    // into the settings file as the settings dialog saves them and used at
    // once (unless -C or --data named another for this session).
    void ChoosePageFolder();
    void ChooseDataFolder();
    // The built-in site data as files to edit, into a folder chosen (data
    // export DIR); asks before replacing files of the same names.
    void ExportBuiltInData();

public:
    // Where the settings came from, so that the settings dialog saves to
    // that file and the settings are read again as they were at start. With
    // no settings file at all, the status line says the settings are the
    // built-in examples and where to set them (no dialog opens by itself:
    // the window starts as it always did).
    void SetSettingsSource(const CommonValues &values);

protected:
    void showEvent(QShowEvent *event) override;
    // During a batch: asks whether to stop it; if so, cancels it and closes
    // once it has stopped.
    void closeEvent(QCloseEvent *event) override;

private:
    PageJobOutput Output();
    // A batch's menu entry: its dialog, then a preview or the batch itself.
    void RunBatchEntry(const QString &batch);
    // While CreditSiteUrl is the built-in example, asks before a batch
    // writes: set it now, write anyway, or cancel. True to go on.
    bool CreditLinkSettled();
    // What a dry run of job forecasts, pruning always, so that the pages the
    // batch no longer makes are known; false when it failed or was
    // cancelled (the status line or a box has said so).
    struct Forecast {
        QStringList New, Changed, Unchanged, Remove, Kept;
        QStringList Warnings; // shown with a preview; a run tells its own
    };
    bool RunForecast(const BatchJob &job, Forecast &forecast);
    void ShowForecast(const BatchJob &job, const Forecast &forecast);
    // Lists what a pruning run will remove and asks; true to go on.
    bool ConfirmPrune(const BatchJob &job, const Forecast &forecast);
    // Runs one batch press: the pages it adds to ListBox1 are counted for the
    // status line, and the list shows the first of them.
    void RunPagePress(const std::function<JobResult()> &batch);
    QString OutputFolder() const;
    // The batch a button runs, from the site data of the DataFolder setting.
    JobResult RunBatch(const BatchJob &job);
    // Shows a failure the way the whole program does: one critical box titled
    // with the application's title; the window stays usable.
    void Report(const MaybeFailure &failure);
    void FitOuterFrame();
    // The actions of the menu, from its table, on the window (for their
    // shortcuts), its background menu and MenuButton.
    void AddMenu();
    void RunPublish(bool dryRun, bool prune = false, bool verify = false);
    void ShowPublishFailure(const PublishJobResult &result);
    // Button4's press and the menu's sitemaps: the pages found go to both
    // lists, the outcome to the status line, a failure into a box.
    void RunSitemapPress(const SitemapJob &job);
    // Saves folder as setting name into the settings file, then reads the
    // settings again; false, after saying why in a box, when it could not.
    bool SaveFolderSetting(const QString &name, const QString &folder);
    // The value of setting name that the command line gave for this
    // session, if any: it wins over the file's.
    std::optional<QString> CommandLineSetting(const QString &name) const;
    // FTP's password when ~/.netrc has none, asked in a modal box without
    // echo; nothing when the box is cancelled or left empty.
    std::optional<QString> AskPassword(const QString &prompt);

    // A batch that runs past half a second turns long: every button and
    // action is disabled, a Cancel button shows beside Button5 and the status
    // line tells the pages done; events are handled every 50 ms or so, so
    // the window repaints and moves. A shorter batch looks as it always did.
    void StartBatch();
    bool BatchProgress(qsizetype done, qsizetype total); // false: stop
    // True past half a second, then every 50 ms, the batch then turned
    // long: the caller tells its progress and handles the events waiting.
    bool BatchEventsDue();
    // False once Cancel or a close asked the batch to stop.
    bool BatchGoesOn();
    void BeginLongBatch();
    // Puts every control back as it was; true when the batch was cancelled.
    bool EndBatch();

    Settings settings;
    QString commandLineDirectory;
    QString directory;
    CommonValues source;
    bool frameFitted = false;
    // The outcomes of the running press's pages.
    int pressWritten = 0;
    int pressUnchanged = 0;
    int pressRemoved = 0; // pruned
    int pressKept = 0; // due for pruning, but edited since
    // The operator chose to write with the example credit link anyway.
    bool exampleCreditAccepted = false;
    QHash<QString, BatchChoice> batchChoices; // each batch's last dialog choice
    // The data files read as Windows-1252 that the status line has named
    // this session, by path: each is named once.
    QSet<QString> windows1252Told;
    // The running batch press, if any.
    bool batchRunning = false;
    QElapsedTimer batchClock;
    qint64 batchEventsAt = 0; // when events were last handled, by batchClock
    bool cancelAsked = false; // by Cancel or a close
    bool cancelled = false; // the batch stopped because of it
    bool closeAfterBatch = false;
    bool closeAsking = false; // the box of a close during a batch is open
    bool batchDryRun = false; // the running batch is a preview
    // The first page's time and count, for the rate that gives the time left.
    qint64 batchFirstAt = -1;
    qsizetype batchFirstDone = 0;
    // Shown only during a long batch, with the controls it disabled and
    // whether each was enabled, the control that had the focus and the
    // context menu's policy.
    QPushButton *CancelButton = nullptr;
    QList<std::pair<QPointer<QObject>, bool>> batchDisabled;
    QPointer<QWidget> batchFocus;
    Qt::ContextMenuPolicy batchMenuPolicy = Qt::DefaultContextMenu;
};
