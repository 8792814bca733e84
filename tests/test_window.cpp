#include "app/settingsdialog.h"
#include "app/statuslabel.h"
#include "app/tform1.h"
#include "core/translation.h"
#include "data/datafolder.h"
#include "datarows.h"
#include "messageboxcatcher.h"
#include "publishservers.h"
#include "record/pagerecord.h"
#include "recordtext.h"
#include "sitefixture.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

QStringList Shown(const QByteArrayList &paths)
{
    QStringList shown;
    for (const QByteArray &path : paths)
        shown << QFile::decodeName(path);
    return shown;
}

// The user's settings under "user" and the site-wide ones under "sys" in
// folder, for as long as it lives.
class ConfigFolders
{
public:
    explicit ConfigFolders(const QTemporaryDir &folder)
        : oldHome(qgetenv("XDG_CONFIG_HOME"))
        , oldDirs(qgetenv("XDG_CONFIG_DIRS"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("user"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(folder.filePath(QStringLiteral("sys"))));
    }
    ~ConfigFolders()
    {
        qputenv("XDG_CONFIG_HOME", oldHome);
        qputenv("XDG_CONFIG_DIRS", oldDirs);
    }
    ConfigFolders(const ConfigFolders &) = delete;
    ConfigFolders &operator=(const ConfigFolders &) = delete;

private:
    QByteArray oldHome;
    QByteArray oldDirs;
};

// HOME for a publish, holding what the user's own would: the SSH server's
// user key and known_hosts, and no .netrc (so FTP asks for its password).
class PublishHome
{
public:
    PublishHome()
        : oldHome(qgetenv("HOME"))
        , oldAgent(qgetenv("SSH_AUTH_SOCK"))
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("SSH_AUTH_SOCK"); // the key file, not the tester's agent
    }
    ~PublishHome()
    {
        qputenv("HOME", oldHome);
        if (!oldAgent.isEmpty())
            qputenv("SSH_AUTH_SOCK", oldAgent);
    }
    PublishHome(const PublishHome &) = delete;
    PublishHome &operator=(const PublishHome &) = delete;

    bool TrustSsh(const publishservers::SshServer &server) const
    {
        const QString ssh = home.filePath(u".ssh"_s);
        return QDir().mkdir(ssh) && QFile::copy(server.UserKey(), ssh + u"/id_ed25519"_s)
            && QFile::setPermissions(ssh + u"/id_ed25519"_s, QFile::ReadOwner | QFile::WriteOwner)
            && QFile::copy(server.KnownHosts(), ssh + u"/known_hosts"_s);
    }

private:
    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldAgent;
};

// Answers the window's modal dialogs and boxes as they open, one step each
// in order, through their real buttons; it keeps each one's object name and,
// for a box, its text and details. One more than the steps is closed
// unanswered, and named all the same, so the test sees it.
class ModalSteps : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalSteps(QList<Step> steps)
        : steps(std::move(steps))
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &ModalSteps::Tick);
        timer.start();
    }

    QStringList names;
    QStringList texts; // a box's text, "" for a dialog
    QStringList details;

private:
    void Tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->property("answered").toBool())
            return;
        modal->setProperty("answered", true);
        names << modal->objectName();
        auto *box = qobject_cast<QMessageBox *>(modal);
        texts << (box ? box->text() : QString());
        details << (box ? box->detailedText() : QString());
        if (next < steps.size())
            steps[next++](modal);
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    }

    QList<Step> steps;
    qsizetype next = 0;
    QTimer timer;
};

// Presses the button of that object name in the dialog or box.
ModalSteps::Step Click(const QString &button)
{
    return [button](QWidget *modal) {
        auto *pressed = modal->findChild<QAbstractButton *>(button);
        QVERIFY2(pressed, qPrintable(button));
        QTest::mouseClick(pressed, Qt::LeftButton);
    };
}

// A box's OK.
ModalSteps::Step Ok()
{
    return [](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
}

// A batch's dialog: places (0: every place; -1: the batch takes none) and
// the removal choice, then the button called button.
ModalSteps::Step InBatchDialog(int places, bool prune, const QString &button)
{
    return [=](QWidget *modal) {
        QCOMPARE(modal->objectName(), u"BatchDialog"_s);
        auto *spin = modal->findChild<QSpinBox *>(u"BatchPlaces"_s);
        QCOMPARE(spin != nullptr, places >= 0);
        if (spin)
            spin->setValue(places);
        modal->findChild<QCheckBox *>(u"BatchPrune"_s)->setChecked(prune);
        Click(button)(modal);
    };
}

// Settings that name the site's own credit link, so a batch writes at once.
Settings OwnSettings()
{
    Settings settings = Settings::Defaults();
    settings.CreditSiteUrl.value = u"https://www.chacaras.example"_s;
    return settings;
}

// Every regular file under folder, by its path there, with its bytes.
QMap<QString, QByteArray> FilesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadBytes(path));
    }
    return files;
}

} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // The desktop's handler of file addresses, in the settings dialog's tests.
    void openUrl(const QUrl &url) { opened << url; }

private Q_SLOTS:
    // The messages as the program shows them: English plural forms come
    // from a translation too.
    void initTestCase() { InstallTranslations(*QCoreApplication::instance()); }

    void init()
    {
        // The window writes into the current directory, as the operator's tool does.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
        form = std::make_unique<TForm1>(OwnSettings());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        form.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    void startState()
    {
        QCOMPARE(form->windowTitle(), u"Form1"_s);
        QCOMPARE(form->pos(), QPoint(192, 114));
        QCOMPARE(form->frameGeometry().size(), QSize(732, 500));

        struct Expected {
            const char *name;
            QRect geometry;
            const char *caption;
            bool enabled;
        };
        const Expected buttons[] = {
            {"Button1", {24, 432, 169, 25}, "Todos os assuntos por cidade", false},
            {"Button2", {216, 432, 75, 25}, "Button2", false},
            {"Button3", {320, 432, 75, 25}, "Button3", false},
            {"Button4", {408, 432, 75, 25}, "Button4", true},
            {"Button5", {504, 432, 75, 25}, "Button5", true},
        };
        for (const Expected &expected : buttons) {
            auto *button = form->findChild<QPushButton *>(QLatin1StringView(expected.name));
            QVERIFY2(button, expected.name);
            QCOMPARE(button->geometry(), expected.geometry);
            QCOMPARE(button->text(), QString::fromUtf8(expected.caption));
            QCOMPARE(button->isEnabled(), expected.enabled);
        }
        auto *list1 = form->findChild<QListWidget *>(u"ListBox1"_s);
        auto *list2 = form->findChild<QListWidget *>(u"ListBox2"_s);
        QVERIFY(list1 && list2);
        QCOMPARE(list1->geometry(), QRect(32, 24, 185, 393));
        QCOMPARE(list2->geometry(), QRect(232, 24, 481, 393));
        QCOMPARE(list1->count(), 0);
        QCOMPARE(list2->count(), 0);
        QCOMPARE(list1->selectionMode(), QAbstractItemView::SingleSelection);

        // Focus moves among the enabled controls in creation order; the
        // menu button, added, comes after them.
        QList<QWidget *> chain;
        QWidget *widget = list1;
        do {
            chain << widget;
            widget = widget->nextInFocusChain();
        } while (widget != list1 && chain.size() < 20);
        QList<QWidget *> enabledChain;
        for (QWidget *w : chain) {
            if (w->isEnabled() && w->focusPolicy() & Qt::TabFocus && w->parentWidget() == form.get())
                enabledChain << w;
        }
        QCOMPARE(enabledChain, (QList<QWidget *>{list1, form->Button4, list2, form->Button5, form->MenuButton}));

        // No layout: resizing moves no control.
        form->resize(400, 300);
        QCOMPARE(form->Button5->geometry(), QRect(504, 432, 75, 25));
        QCOMPARE(list2->geometry(), QRect(232, 24, 481, 393));
    }

    void button5ListsEveryPageEachPress()
    {
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->ListBox1->count(), 1408);
        QCOMPARE(form->ListBox1->item(0)->text(), u"chacara-a-venda-Ibiuna-a1-a3.php"_s);
        QCOMPARE(form->ListBox1->item(1407)->text(), u"imobiliarias-Vargem-Grande-Paulista.php"_s);
        QCOMPARE(EntriesButRecord(dir->path()).size(), 1408);
        QCOMPARE(form->StatusLine->text(), u"1,408 pages written to %1"_s.arg(QDir::currentPath()));

        // A rerun leaves every page alone, so deploy tools see no change, and
        // says so; one page edited in between is written again.
        const QByteArray first = QFile::encodeName(dir->filePath(u"chacara-a-venda-Ibiuna-a1-a3.php"_s));
        const QString edited = dir->filePath(u"imobiliarias-Vargem-Grande-Paulista.php"_s);
        const QByteArray page = ReadBytes(edited);
        QVERIFY(WriteBytes(edited, "edited"));
        struct stat before {};
        QCOMPARE(stat(first.constData(), &before), 0);
        QTest::qWait(20); // a rewrite would show in the nanoseconds of mtime
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        struct stat after {};
        QCOMPARE(stat(first.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(ReadBytes(edited), page);
        QCOMPARE(form->ListBox1->count(), 2816);
        QCOMPARE(form->StatusLine->text(), u"1,408 pages to %1: 1 written, 1,407 unchanged"_s.arg(QDir::currentPath()));
        // The list shows the first line this press added.
        QCOMPARE(form->ListBox1->indexAt(QPoint(2, 2)).row(), 1408);
        for (int i = 0; i < 1408; i += 97)
            QCOMPARE(form->ListBox1->item(1408 + i)->text(), form->ListBox1->item(i)->text());
        QCOMPARE(EntriesButRecord(dir->path()).size(), 1408);
        QCOMPARE(form->ListBox2->count(), 0);
    }

    // The disabled buttons' batches are connected all the same.
    void disabledButtonsKeepTheirBatches_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("Button1") << 1 << 832 << u"chacara-a-venda-em-Ibiuna-a1-a3.php"_s
                                 << u"casas-de-campo-tatui.php"_s;
        QTest::newRow("Button2") << 2 << 380 << u"chacara_a1.php"_s << u"areas-industriais-a-venda.php"_s;
        QTest::newRow("Button3") << 3 << 1216 << u"chacara-a-venda-Ibiuna-a1-a3.php"_s
                                 << u"imobiliarias-Elias-Fausto.php"_s;
    }

    void disabledButtonsKeepTheirBatches()
    {
        QFETCH(int, button);
        QFETCH(int, pages);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QPushButton *buttons[] = {form->Button1, form->Button2, form->Button3};
        QPushButton *pressed = buttons[button - 1];
        QVERIFY(!pressed->isEnabled());
        QMetaObject::invokeMethod(pressed, "clicked"); // as if it were enabled
        QCOMPARE(form->ListBox1->count(), pages);
        QCOMPARE(form->ListBox1->item(0)->text(), first);
        QCOMPARE(form->ListBox1->item(pages - 1)->text(), last);
        QCOMPARE(EntriesButRecord(dir->path()).size(), pages);
        QVERIFY(!pressed->isEnabled());
    }

    void failureShowsOneBoxAndWindowStaysUsable()
    {
        // A folder standing where page 100 would go.
        const QString blocker = u"chacara-a-venda-Itu-a1-a3.php"_s; // page 65
        QVERIFY(QDir().mkdir(blocker));
        MessageBoxCatcher boxes;
        QTest::mouseClick(form->Button5, Qt::LeftButton);

        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.first(),
                 u"Cannot create file \"%1/%2\". Is a directory."_s.arg(QDir::currentPath(), blocker));
        QCOMPARE(boxes.titles.first(), QCoreApplication::applicationName());
        QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
        QCOMPARE(form->ListBox1->count(), 64);
        QCOMPARE(EntriesButRecord(dir->path()).size(), 65);
        // The pages written before the failure are recorded.
        QCOMPARE(Recorded(dir->path()).value(u"town-road"_s).size(), 64);
        QCOMPARE(form->StatusLine->text(),
                 u"Stopped after 64 pages written to %1: %2"_s.arg(QDir::currentPath(), boxes.texts.first()));

        QVERIFY(QDir().rmdir(blocker));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(form->ListBox1->count(), 64 + 1408);
    }

    // The background menu's status box: each batch's pages as the folder
    // holds them, then the pages no batch recorded; nothing changes.
    void folderStatusBox()
    {
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QVERIFY(WriteBytes(u"chacara-a-venda-Itu-a1-a3.php"_s, "<?php // edited\n"));
        QVERIFY(WriteBytes(u"hand.php"_s, "<?php\n"));
        const QByteArray record = ReadBytes(u".landing-pages-record"_s);
        auto *status = form->findChild<QAction *>(u"StatusAction"_s);
        QVERIFY(status);
        QVERIFY(form->actions().contains(status));
        MessageBoxCatcher boxes;
        status->trigger();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.icons.first(), QMessageBox::Information);
        QCOMPARE(boxes.texts.first(),
                 u"Pages in %1\n\ntown-road: 1408 recorded, 1407 as written, 1 edited since, 0 missing\n"
                 "pages no batch recorded (written by 'page' or by hand): 1\n  hand.php"_s.arg(QDir::currentPath()));
        QCOMPARE(ReadBytes(u".landing-pages-record"_s), record);
        QCOMPARE(EntriesButRecord(dir->path()).size(), 1409);
    }

    // Data files saved as a spreadsheet's plain "CSV" (places.csv and
    // keywords.csv): the pages are written, and the status line names each
    // file the press read, once a session, with no box. A mistake in the data
    // says that nothing was written.
    void dataFileNotesOnTheStatusLine_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("broken"); // a data file made unreadable first; empty: none
        QTest::addColumn<QString>("status"); // %1: the folder, %2: the failure's box
        const QString saveAs = u" read as Windows-1252: save %1 as \"CSV UTF-8\""_s;
        QTest::newRow("towns, then towns again, then keywords") << 1 << QString()
                                                                << u"832 pages written to %1; places.csv was"_s
                + saveAs.arg(u"it"_s) + u"|832 pages to %1: 0 written, 832 unchanged"_s
                + u"|380 pages written to %1; keywords.csv was"_s + saveAs.arg(u"it"_s);
        QTest::newRow("a mistake in town-road.csv, then towns")
            << 5 << u"town-road.csv"_s
            << u"Nothing was written to %1: %2 places.csv was"_s + saveAs.arg(u"it"_s) + u"|832 pages written to %1"_s;
    }

    void dataFileNotesOnTheStatusLine()
    {
        QFETCH(int, button);
        QFETCH(QString, broken);
        QFETCH(QString, status);
        const QString data = dir->filePath(u"data"_s);
        QVERIFY(!ExportSiteData(data, SiteData::BuiltIn(), {}));
        for (const QString &name : {u"places.csv"_s, u"keywords.csv"_s}) {
            const QString path = data + u'/' + name;
            QVERIFY(WriteBytes(path, QString::fromUtf8(ReadBytes(path).mid(3)).toLatin1()));
        }
        if (!broken.isEmpty())
            QVERIFY(WriteBytes(data + u'/' + broken, "not,the,header\n"));
        Settings settings = Settings::Defaults();
        settings.DataFolder.value = data;
        settings.CreditSiteUrl.value = u"https://www.example.com.br"_s;
        form = std::make_unique<TForm1>(settings);
        QPushButton *buttons[] = {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5};
        MessageBoxCatcher boxes;
        QStringList seen;
        // The buttons as if they were enabled: the one in the table, then
        // Button1 (towns), then Button2 (keywords).
        for (QPushButton *pressed : {buttons[button - 1], form->Button1, form->Button2}) {
            QMetaObject::invokeMethod(pressed, "clicked");
            seen << form->StatusLine->text();
        }
        const QStringList expected = status.split(u'|');
        QCOMPARE(seen.mid(0, expected.size()), status.arg(QDir::currentPath(), boxes.texts.value(0)).split(u'|'));
        if (broken.isEmpty()) {
            QCOMPARE(boxes.texts, QStringList());
        } else {
            QCOMPARE(boxes.icons, QList{QMessageBox::Critical});
            QVERIFY2(boxes.texts.first().startsWith(data + u'/' + broken + u":1: "_s), qPrintable(boxes.texts.first()));
        }
    }

    void longBatchCancels_data()
    {
        QTest::addColumn<QString>("closeAnswer"); // the close box's button; "": no close
        QTest::newRow("Cancel button") << QString();
        QTest::newRow("closing the window, stop") << u"StopAndCloseButton"_s;
        QTest::newRow("closing the window, keep working, then Cancel") << u"KeepWorkingButton"_s;
    }

    // A batch too long to wait for (2,000 more places by town-road's 64
    // patterns) shows a Cancel button and its progress with the time left,
    // with every button and action disabled; Cancel, or closing the window
    // once the box asked has been answered "stop", stops it after the page
    // being written: the pages written stay, no record is written, and the
    // status line says how far it got. The controls are then as before; a
    // close goes ahead once the batch has stopped. "Keep working" leaves
    // the batch going and the window open.
    void longBatchCancels()
    {
        QFETCH(QString, closeAnswer);
        const bool byClosing = closeAnswer == u"StopAndCloseButton"_s;
        constexpr int Places = 2000 + 22;
        constexpr int Pages = Places * 64;
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        QByteArray rows;
        for (int place = 0; place < Places - 22; ++place)
            rows += DataRow(u"places.csv"_s,
                            {{"display_name", "Place " + QByteArray::number(place)},
                             {"slug", 'p' + QByteArray::number(place)},
                             {"sql_key", "k"},
                             {"batches", "town-road"}})
                + "\r\n";
        QByteArray places = ReadBytes(data + u"/places.csv"_s);
        QVERIFY(WriteBytes(data + u"/places.csv"_s, places.insert(places.indexOf('\n') + 1, rows)));
        Settings settings = OwnSettings();
        settings.DataFolder.value = data;
        const QString out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkdir(out));
        form = std::make_unique<TForm1>(settings, out);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        ModalSteps boxes(closeAnswer.isEmpty() ? QList<ModalSteps::Step>() : QList{Click(closeAnswer)});
        QStringList during; // what the window showed once the Cancel button was up
        QString status; // the status line then
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *cancel = form->findChild<QPushButton *>(u"CancelButton"_s);
            if (!cancel || !cancel->isVisible() || !form->StatusLine->text().endsWith(u" left"_s))
                return;
            watch.stop();
            status = form->StatusLine->text();
            for (QPushButton *button : {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5})
                during << (button->isEnabled() ? u"enabled"_s : u"disabled"_s);
            for (QAction *action : form->actions())
                during << (action->isEnabled() ? u"enabled"_s : u"disabled"_s);
            during << (form->contextMenuPolicy() == Qt::NoContextMenu ? u"disabled"_s : u"enabled"_s);
            during.removeDuplicates();
            during << form->StatusLine->text().section(u':', 0, 0);
            // The box waits for its answer within close().
            if (!closeAnswer.isEmpty())
                form->close();
            if (!byClosing)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        watch.start();
        QTest::mouseClick(form->Button5, Qt::LeftButton);

        QCOMPARE(during, (QStringList{u"disabled"_s, u"Writing pages to %1"_s.arg(out)}));
        // "Writing pages to OUT: 1,234 of 129,408, 0:07 left"
        const QRegularExpression progress(u"^Writing pages to %1: [0-9,]+ of 129,408, [0-9]+:[0-9]{2} left$"_s.arg(
            QRegularExpression::escape(out)));
        QVERIFY2(progress.match(status).hasMatch(), qPrintable(status));
        if (closeAnswer.isEmpty()) {
            QCOMPARE(boxes.names, QStringList());
        } else {
            QCOMPARE(boxes.names, QStringList{u"CloseDuringBatchBox"_s});
            QVERIFY2(boxes.texts.first().startsWith(u"Still at work: Writing pages to %1: "_s.arg(out)),
                     qPrintable(boxes.texts.first()));
        }
        const int written = form->ListBox1->count();
        QVERIFY2(written > 0 && written < Pages, qPrintable(QString::number(written)));
        QCOMPARE(form->StatusLine->text(),
                 u"Cancelled: %1 of %2 pages written."_s.arg(QLocale(QLocale::English).toString(written),
                                                             QLocale(QLocale::English).toString(Pages)));
        QCOMPARE(EntriesButRecord(out).size(), written);
        // The record holds the pages written, with the digests of their bytes.
        const QMap<QString, QByteArray> recorded = Recorded(out).value(u"town-road"_s);
        QCOMPARE(recorded.size(), written);
        for (int i = 0; i < written; ++i) {
            const QString name = form->ListBox1->item(i)->text();
            QCOMPARE(recorded.value(name), PageDigest(ReadBytes(out + u'/' + name)));
        }
        QVERIFY(!QFile::exists(out + u"/.landing-pages-record.journal"_s));
        QVERIFY(!form->Button1->isEnabled() && !form->Button2->isEnabled() && !form->Button3->isEnabled());
        QVERIFY(form->Button4->isEnabled() && form->Button5->isEnabled());
        for (QAction *action : form->actions())
            QVERIFY(action->isEnabled());
        QCOMPARE(form->contextMenuPolicy(), Qt::ActionsContextMenu);
        const auto *cancel = form->findChild<QPushButton *>(u"CancelButton"_s);
        QVERIFY(!cancel || !cancel->isVisible());
        if (byClosing)
            QTRY_VERIFY(!form->isVisible());
        else
            QVERIFY(form->isVisible());
    }

    // The settings dialog refuses a bad value, naming its field, and saves a
    // good one the way the config command does; the window then uses it.
    void settingsDialogChecksAndSaves()
    {
        CommonValues source;
        source.ConfigPath = dir->filePath(u"config/landing-pages.ini"_s);
        source.ConfigNamed = true; // as with --config
        form->SetSettingsSource(source);
        QString refusal;
        bool stayedOpen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *credit = dialog->findChild<QLineEdit *>(u"CreditSiteUrl"_s);
            auto *buttons = dialog->findChild<QDialogButtonBox *>(u"SettingsButtons"_s);
            QVERIFY(credit && buttons);
            // A field shows what the window would use: here the built-in value.
            QCOMPARE(dialog->findChild<QLineEdit *>(u"SiteBaseUrl"_s)->text(), u"https://www.example.com/"_s);
            credit->setText(u"javascript:alert(1)"_s);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
            refusal = dialog->findChild<QLabel *>(u"CreditSiteUrlError"_s)->text();
            stayedOpen = dialog->isVisible();
            credit->setText(u"https://saved.example"_s);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        form->findChild<QAction *>(u"SettingsAction"_s)->trigger();

        QVERIFY2(refusal.startsWith(u"Invalid CreditSiteUrl \"javascript:alert(1)\": "_s), qPrintable(refusal));
        QVERIFY(stayedOpen);
        const QByteArray file = ReadBytes(source.ConfigPath);
        QCOMPARE(file, QByteArray("[General]\nCreditSiteUrl=https://saved.example\n"));
        QMetaObject::invokeMethod(form->Button2, "clicked");
        QVERIFY(ReadBytes(dir->filePath(u"chacara.php"_s)).contains("href=\"https://saved.example\""));
    }

    // Only a first run, with no settings file anywhere, hears that the
    // settings are the built-in examples; the window's own start is kept.
    void firstStartTellsWhereTheSettingsAreSet_data()
    {
        QTest::addColumn<QString>("file"); // under the test's folder, "" for none
        QTest::addColumn<bool>("named"); // given as --config
        QTest::addColumn<bool>("told");
        QTest::newRow("no file") << QString() << false << true;
        QTest::newRow("user's file") << u"user/landing-pages/landing-pages.ini"_s << false << false;
        QTest::newRow("site-wide file") << u"sys/landing-pages/landing-pages.ini"_s << false << false;
        QTest::newRow("--config") << u"named.ini"_s << true << false;
    }

    void firstStartTellsWhereTheSettingsAreSet()
    {
        QFETCH(QString, file);
        QFETCH(bool, named);
        QFETCH(bool, told);
        const ConfigFolders folders(*dir);
        CommonValues source = DefaultCommonValues();
        if (!file.isEmpty()) {
            const QString path = dir->filePath(file);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(WriteBytes(path, "[General]\n"));
            if (named) {
                source.ConfigPath = path;
                source.ConfigNamed = true;
            }
        }
        const QString before = form->StatusLine->text();
        form->SetSettingsSource(source);
        QCOMPARE(form->StatusLine->text(),
                 told ? u"The settings are the built-in examples: press Ctrl+, to set them."_s : before);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(form->Button5->isEnabled());
    }

    // With the user's own file, the dialog shows a site-wide value where that
    // file says nothing, and saves what was changed into the user's file
    // alone: the site-wide file is the administrator's.
    void settingsDialogShowsSiteWideValuesAndSavesTheUsersFile()
    {
        const ConfigFolders folders(*dir);
        const QString system = dir->filePath(u"sys/landing-pages/landing-pages.ini"_s);
        const QByteArray systemBytes("[General]\nSiteRoot=/srv/site/\n");
        QVERIFY(QDir().mkpath(QFileInfo(system).path()));
        QVERIFY(WriteBytes(system, systemBytes));
        form->SetSettingsSource(DefaultCommonValues());
        QString siteRoot;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            siteRoot = dialog->findChild<QLineEdit *>(u"SiteRoot"_s)->text();
            dialog->findChild<QLineEdit *>(u"CreditSiteUrl"_s)->setText(u"https://saved.example"_s);
            QTest::mouseClick(
                dialog->findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save),
                Qt::LeftButton);
        });
        form->findChild<QAction *>(u"SettingsAction"_s)->trigger();

        QCOMPARE(siteRoot, u"/srv/site/"_s);
        QCOMPARE(ReadBytes(dir->filePath(u"user/landing-pages/landing-pages.ini"_s)),
                 QByteArray("[General]\nCreditSiteUrl=https://saved.example\n"));
        QCOMPARE(ReadBytes(system), systemBytes);
    }

    // A mistake that is the file's own is no value a field could put right:
    // the dialog shows the file, the line and its text, Save is off with the
    // reason beside it, and the editor and Reload are at hand.
    void settingsDialogShowsTheFilesMistake_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown key") << QByteArray("[General]\nSiteRoot=/srv/site/\n  Sitebaseurl = x\n") << 3
                                     << u"Sitebaseurl = x"_s << u"unknown setting \"Sitebaseurl\""_s;
        QTest::newRow("section") << QByteArray("\xEF\xBB\xBF[Geral]\r\nSiteRoot=/srv\r\n") << 1 << u"[Geral]"_s
                                 << u"unknown section \"[Geral]\""_s;
        QTest::newRow("set twice") << QByteArray("[General]\nSiteRoot=/a\nSiteRoot=/b\tc\n") << 3
                                   << u"SiteRoot=/b\\tc"_s << u"\"SiteRoot\" is set again (first on line 2)"_s;
        QTest::newRow("long line") << QByteArray("[General]\n" + QByteArray(5000, 'k') + "\n") << 2
                                   << QString(200, u'k') + u'…' << u"expected Key=value"_s;
        QTest::newRow("folder") << QByteArray() << 0 << QString() << u"cannot read the settings file"_s;
    }

    void settingsDialogShowsTheFilesMistake()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const QString path = dir->filePath(u"landing-pages.ini"_s);
        QVERIFY(line == 0 ? QDir().mkdir(path) : WriteBytes(path, content));
        SettingsFile file(path);
        SettingsDialog dialog(file, u"as given"_s);
        dialog.show();

        auto *panel = dialog.findChild<QWidget *>(u"SettingsFileMistakePanel"_s);
        auto *mistake = dialog.findChild<QLabel *>(u"SettingsFileMistake"_s);
        auto *shownLine = dialog.findChild<QLabel *>(u"SettingsFileLine"_s);
        auto *save = dialog.findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save);
        QVERIFY(panel && mistake && shownLine && save);
        QVERIFY(panel->isVisible());
        QVERIFY2(mistake->text().contains(path), qPrintable(mistake->text()));
        QVERIFY2(mistake->text().contains(reason), qPrintable(mistake->text()));
        if (line > 0) {
            QVERIFY2(mistake->text().contains(u"on line %1: "_s.arg(line)), qPrintable(mistake->text()));
            // Without the breaks that let a long line wrap.
            QCOMPARE(shownLine->text().remove(QChar(0x200B)), text);
        }
        QCOMPARE(shownLine->isVisible(), line > 0);
        QVERIFY(!save->isEnabled());
        QVERIFY(!save->toolTip().isEmpty());
        QVERIFY(dialog.findChild<QLabel *>(u"SettingsFileHint"_s)->isVisible());
        QVERIFY(!dialog.findChild<QLineEdit *>(u"SiteRoot"_s)->isEnabled());
        // The mistake explains the problem given: it is not shown twice.
        QVERIFY(dialog.findChild<QLabel *>(u"SettingsError"_s)->isHidden());
        for (const char *name : {"OpenSettingsFile", "ReloadSettings"}) {
            auto *button = dialog.findChild<QPushButton *>(QLatin1StringView(name));
            QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
        }
        // Save's shortcut does not get past the mistake either.
        QMetaObject::invokeMethod(&dialog, "accept");
        QVERIFY(dialog.isVisible());
        if (line > 0)
            QCOMPARE(ReadBytes(path), content);
    }

    // The editor gets the file that holds the mistake; Reload shows a new
    // mistake, and once the file reads cleanly closes the dialog, and the
    // window works with what the file now says.
    void settingsDialogOpensAndReloadsTheBrokenFile()
    {
        CommonValues source;
        source.ConfigPath = dir->filePath(u"landing-pages.ini"_s);
        source.ConfigNamed = true;
        form->SetSettingsSource(source);
        QVERIFY(WriteBytes(source.ConfigPath, "[General]\nCreditSiteUrl=https://old.example\nColour=red\n"));
        QDesktopServices::setUrlHandler(u"file"_s, this, "openUrl");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
        QStringList mistakes;
        bool saveOff = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *mistake = dialog->findChild<QLabel *>(u"SettingsFileMistake"_s);
            mistakes << mistake->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"OpenSettingsFile"_s), Qt::LeftButton);
            auto *reload = dialog->findChild<QPushButton *>(u"ReloadSettings"_s);
            QVERIFY(WriteBytes(source.ConfigPath, "[General]\nCreditSiteUrl=https://old.example\n[Other]\n"));
            QTest::mouseClick(reload, Qt::LeftButton);
            mistakes << mistake->text();
            saveOff = !dialog->findChild<QDialogButtonBox *>(u"SettingsButtons"_s)
                           ->button(QDialogButtonBox::Save)
                           ->isEnabled();
            QVERIFY(WriteBytes(source.ConfigPath, "[General]\nCreditSiteUrl=https://reloaded.example\n"));
            QTest::mouseClick(reload, Qt::LeftButton);
        });
        form->findChild<QAction *>(u"SettingsAction"_s)->trigger();

        QCOMPARE(opened, QList{QUrl::fromLocalFile(source.ConfigPath)});
        QCOMPARE(mistakes.size(), 2);
        QVERIFY2(mistakes[0].contains(u"on line 3: unknown setting \"Colour\""_s), qPrintable(mistakes[0]));
        QVERIFY2(mistakes[1].contains(u"on line 3: unknown section \"[Other]\""_s), qPrintable(mistakes[1]));
        QVERIFY(saveOff);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(form->StatusLine->text(), u"Settings read from %1"_s.arg(source.ConfigPath));
        QMetaObject::invokeMethod(form->Button2, "clicked");
        QVERIFY(ReadBytes(dir->filePath(u"chacara.php"_s)).contains("href=\"https://reloaded.example\""));
    }

    // SiteRoot "~/site" typed in the dialog is saved as typed, and Button4
    // then lists the site in the home folder.
    void siteRootUnderTheHomeFolder()
    {
        const QByteArray oldHome = qgetenv("HOME");
        const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const QString home = dir->filePath(u"home"_s);
        qputenv("HOME", QFile::encodeName(home));
        QByteArrayList expected;
        QVERIFY(QDir().mkpath(home));
        MakeSite(home + u"/site"_s, expected);
        CommonValues source;
        source.ConfigPath = dir->filePath(u"landing-pages.ini"_s);
        source.ConfigNamed = true;
        form->SetSettingsSource(source);
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(u"SiteRoot"_s)->setText(u"~/site"_s);
            QTest::mouseClick(
                dialog->findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save),
                Qt::LeftButton);
        });
        form->findChild<QAction *>(u"SettingsAction"_s)->trigger();
        QCOMPARE(ReadBytes(source.ConfigPath), QByteArray("[General]\nSiteRoot=~/site\n"));

        MessageBoxCatcher boxes;
        Press(*form);
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(Items(form->ListBox1), Shown(expected));
        QVERIFY(QFileInfo::exists(dir->filePath(u"sitemap.txt"_s)));
    }

    // The label says where the settings live in words that are true before
    // the file exists.
    void settingsDialogSaysWhereTheFileIs_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("label");
        QTest::newRow("missing")
            << false << u"Settings are read from and saved in %1, which does not exist yet: Save creates it"_s;
        QTest::newRow("there") << true << u"Settings are read from and saved in %1"_s;
    }

    void settingsDialogSaysWhereTheFileIs()
    {
        QFETCH(bool, exists);
        QFETCH(QString, label);
        const QString path = dir->filePath(u"config/landing-pages.ini"_s);
        if (exists) {
            QVERIFY(QDir().mkpath(dir->filePath(u"config"_s)));
            QVERIFY(WriteBytes(path, "[General]\n"));
        }
        SettingsFile file(path);
        SettingsDialog dialog(file);
        QCOMPARE(dialog.findChild<QLabel *>(u"SettingsFileLocation"_s)->text(), label.arg(path));
        QVERIFY(dialog.findChild<QWidget *>(u"SettingsFileMistakePanel"_s)->isHidden());
    }

    // A bad value's error shows under its field and names it once, whether
    // the file holds it or it was typed; Save keeps the dialog open and the
    // file as it was.
    void settingsDialogNamesABadValuesFieldOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("in the file") << QByteArray("[General]\nSiteBaseUrl=ftp://e.org/\n") << QString()
                                     << u"Invalid SiteBaseUrl \"ftp://e.org/\" (settings file %1): "_s;
        QTest::newRow("typed") << QByteArray("[General]\n") << u"https://e.org"_s
                               << u"Invalid SiteBaseUrl \"https://e.org\": "_s;
    }

    void settingsDialogNamesABadValuesFieldOnce()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        const QString path = dir->filePath(u"landing-pages.ini"_s);
        QVERIFY(WriteBytes(path, content));
        SettingsFile file(path);
        SettingsDialog dialog(file, u"Invalid SiteBaseUrl, as the window was told."_s);
        dialog.show();
        if (!typed.isEmpty())
            dialog.findChild<QLineEdit *>(u"SiteBaseUrl"_s)->setText(typed);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
        auto *shown = dialog.findChild<QLabel *>(u"SiteBaseUrlError"_s);
        QVERIFY(shown && shown->isVisible());
        QVERIFY2(shown->text().startsWith(QString(error).replace(u"%1"_s, path)), qPrintable(shown->text()));
        QCOMPARE(shown->text().count(u"SiteBaseUrl"_s), 1);
        QVERIFY(dialog.findChild<QLabel *>(u"CreditSiteUrlError"_s)->isHidden());
        QVERIFY(dialog.findChild<QLabel *>(u"SettingsError"_s)->isHidden());
        QVERIFY(dialog.isVisible());
        QCOMPARE(ReadBytes(path), content);
    }

    // Opened for a problem the dialog cannot see (a value from the command
    // line), Save with nothing changed says so rather than closing to open
    // again.
    void settingsDialogSaysWhyNothingWasSaved()
    {
        const QString path = dir->filePath(u"landing-pages.ini"_s);
        SettingsFile file(path);
        const QString problem = u"Invalid SiteBaseUrl \"x\" (command line --base-url): it must be an address."_s;
        SettingsDialog dialog(file, problem);
        dialog.show();
        auto *error = dialog.findChild<QLabel *>(u"SettingsError"_s);
        QCOMPARE(error->text(), problem);
        QVERIFY(error->isVisible());
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), u"Nothing was changed, so this still stands: %1"_s.arg(problem));
        QVERIFY(!QFileInfo::exists(path));
    }

    // The built-in SiteRoot names a folder of the original machine: the first
    // press fails, and the box says where to set it.
    void firstSitemapPressSaysWhereToSetSiteRoot()
    {
        MessageBoxCatcher boxes;
        Press(*form);
        QCOMPARE(boxes.texts.size(), 1);
        const QStringList parts = boxes.texts.first().split(u"\n\n"_s);
        QCOMPARE(parts.size(), 2);
        QVERIFY2(parts[0].startsWith(u"Invalid SiteRoot \"d:/ubo/zelvora/site/\""_s), qPrintable(parts[0]));
        QCOMPARE(parts[1], u"Set SiteRoot in the settings (Ctrl+,)"_s);
        QVERIFY(form->StatusLine->text().startsWith(u"Sitemap not written: Invalid SiteRoot"_s));
    }

    // The status line speaks the user's language (the buttons' captions do not change).
    void statusLineLanguage_data()
    {
        QTest::addColumn<bool>("portuguese");
        QTest::addColumn<QString>("text");
        QTest::newRow("pt_BR") << true << u"380 páginas gravadas em %1"_s;
        QTest::newRow("C") << false << u"380 pages written to %1"_s;
    }

    void statusLineLanguage()
    {
        QFETCH(bool, portuguese);
        QFETCH(QString, text);
        QTranslator translator;
        if (portuguese) {
            QVERIFY(translator.load(QLocale(QLocale::Portuguese, QLocale::Brazil), u"landing-pages"_s, u"_"_s,
                                    u":/i18n"_s));
            QCoreApplication::installTranslator(&translator);
        }
        QMetaObject::invokeMethod(form->Button2, "clicked");
        QCOMPARE(form->StatusLine->text(), text.arg(QDir::currentPath()));
        QCOMPARE(form->Button1->text(), u"Todos os assuntos por cidade"_s);
        QCoreApplication::removeTranslator(&translator);
    }

    // The window writes the page and shows the warning in a box.

    void windowWarnsOfALongAddress()
    {
        SetPageCount(2);
        Settings settings = SiteSettings(u"site"_s);
        settings.SiteBaseUrl.value = u"https://e.org/"_s + QString(2040, u'b') + u'/';
        TForm1 form(settings);
        MessageBoxCatcher boxes;
        Press(form);
        QCOMPARE(boxes.icons, QList{QMessageBox::Warning});
        QCOMPARE(boxes.texts.size(), 1);
        const QStringList lines = boxes.texts.first().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(u"the address of \"chacaras/p1.php\" has 2070 characters"_s),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(u"the address of \"chacaras/p2.php\""_s), qPrintable(lines[1]));
        QCOMPARE(ReadAll(u"sitemap.txt"_s).count("<loc>"), 2);
        QCOMPARE(form.StatusLine->text(), u"Sitemap: 2 pages listed in %1/sitemap.txt"_s.arg(QDir::currentPath()));
    }

    // Many warnings: a box of five and a count, the whole list behind Show
    // Details, so the box stays within the screen.
    void windowWarnsOfManyLongAddressesInShort()
    {
        SetPageCount(7);
        Settings settings = SiteSettings(u"site"_s);
        settings.SiteBaseUrl.value = u"https://e.org/"_s + QString(2040, u'b') + u'/';
        TForm1 form(settings);
        MessageBoxCatcher boxes;
        Press(form);
        QCOMPARE(boxes.icons, QList{QMessageBox::Warning});
        const QStringList lines = boxes.texts.first().split(u'\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY2(lines[4].startsWith(u"the address of \"chacaras/p5.php\""_s), qPrintable(lines[4]));
        QCOMPARE(lines[5], u"and 2 more, under Show Details"_s);
        const QStringList details = boxes.details.first().split(u'\n');
        QCOMPARE(details.size(), 7);
        QVERIFY2(details[6].startsWith(u"the address of \"chacaras/p7.php\""_s), qPrintable(details[6]));
    }

    void siteRootTypoKeepsTheSitemap_data()
    {
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << u"sitee"_s << u"it must name an existing folder: No such file or directory"_s;
        QTest::newRow("file") << u"site.txt"_s << u"it must name an existing folder: Not a directory"_s;
        QTest::newRow("encoding") << u"site"_s + QChar(0xD800) << u"it is not valid in the file system's encoding"_s;
    }

    void siteRootTypoKeepsTheSitemap()
    {
        QFETCH(QString, siteRoot);
        QFETCH(QString, problem);
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        Touch("site.txt");
        const QByteArray old = "<url>\r\n   <loc>https://www.example.com/old.php</loc>\r\n</url>\r\n";
        QFile file(u"sitemap.txt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();

        Settings settings = SiteSettings(siteRoot);
        settings.SiteRoot.source = u"settings file /etc/x.ini"_s;
        TForm1 form(settings);
        MessageBoxCatcher boxes;
        Press(form);
        QCOMPARE(boxes.texts,
                 QStringList{u"Invalid SiteRoot \"%1\" (settings file /etc/x.ini): %2.\n\n"
                             "Set SiteRoot in the settings (Ctrl+,)"_s.arg(siteRoot, problem)});
        QCOMPARE(boxes.titles, QStringList{QCoreApplication::applicationName()});
        QCOMPARE(boxes.icons, QList{QMessageBox::Critical});
        QCOMPARE(ReadAll(u"sitemap.txt"_s), old);
        QCOMPARE(form.ListBox1->count(), 0);
        QCOMPARE(form.ListBox2->count(), 0);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), (QStringList{u"site.txt"_s, u"sitemap.txt"_s}));
    }

    // However long the status, the strip keeps its place and size and draws
    // one line that fits, elided in the middle (its start and its end kept),
    // with the whole text in the tooltip; a short one is drawn whole.
    void statusLineNeverClips_data()
    {
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << u"."_s << false;
        QTest::newRow("long folder") << u"missing/"_s + QString(300, u'x') << true;
        QTest::newRow("many words") << u"missing/"_s + u"a b "_s.repeated(100) << true;
        QTest::newRow("markup is text") << u"missing/<b>bold</b>"_s + QString(200, u'y') << true;
    }

    void statusLineNeverClips()
    {
        QFETCH(QString, siteRoot);
        QFETCH(bool, elided);
        TForm1 form(SiteSettings(siteRoot));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        MessageBoxCatcher boxes;
        Press(form);

        auto *line = form.findChild<StatusLabel *>(u"StatusLine"_s);
        QVERIFY(line);
        QCOMPARE(line->geometry(), QRect(24, 459, 689, 14));
        QCOMPARE(line->focusPolicy(), Qt::NoFocus);
        const QString text = line->text();
        // A value is quoted up to 80 characters in a message.
        QVERIFY2(text.startsWith(u"Sitemap"_s) && text.contains(siteRoot.first(qMin(siteRoot.size(), 60))),
                 qPrintable(text));
        const QString shown = line->Shown();
        QVERIFY2(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width(), qPrintable(shown));
        QCOMPARE(line->fontMetrics().horizontalAdvance(text) > line->contentsRect().width(), elided);
        if (!elided) {
            QCOMPARE(shown, text);
            QCOMPARE(line->toolTip(), QString());
        } else {
            QCOMPARE(line->toolTip(), text);
            const qsizetype ellipsis = shown.indexOf(u'…');
            QVERIFY2(ellipsis > 0 && ellipsis < shown.size() - 1, qPrintable(shown));
            QVERIFY(text.startsWith(shown.first(ellipsis)));
            QVERIFY(text.endsWith(shown.sliced(ellipsis + 1)));
        }
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QVERIFY(!line->grab().isNull());
    }

    // The status line's cut falls between words (or beside a slash, so a
    // path loses whole folders), never inside one where the text has words;
    // the line is as wide as the text that just fits ("fits"), so the rows
    // hold in any font. An empty "shown" is only checked for the rules.
    void statusLineCutsBetweenWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fits");
        QTest::addColumn<QString>("shown");
        const QString sitemap = u"Sitemap: 1,408 pages listed in /home/operador/site/sitemap.txt (built)"_s;
        QTest::newRow("whole") << sitemap << sitemap << sitemap;
        QTest::newRow("sitemap status") << sitemap << u"Sitemap: 1,408 … (built)"_s << u"Sitemap: 1,408 … (built)"_s;
        QTest::newRow("a path loses folders")
            << u"/home/operador/sites/chacaras/paginas/novas"_s << u"/home/…/novas"_s << u"/home/…/novas"_s;
        QTest::newRow("a last word too long") << u"Nothing was written: "_s + QString(300, u'y')
                                              << u"Nothing was written: …"_s << u"Nothing was written: …"_s;
        QTest::newRow("one word alone") << QString(300, u'x') << QString(40, u'x') << QString();
        QTest::newRow("Portuguese")
            << u"Parou depois de 64 páginas gravadas em /home/operador/site: não foi possível criar o arquivo"_s
            << u"Parou depois de 64 páginas: não foi possível"_s << QString();
        QTest::newRow("narrower than a word") << sitemap << u"Site"_s << QString();
    }

    void statusLineCutsBetweenWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, fits);
        QFETCH(QString, shown);
        const QFontMetrics metrics(QApplication::font());
        const int width = metrics.horizontalAdvance(fits);
        const QString cut = ElidedAtWords(text, metrics, width);
        if (!shown.isEmpty())
            QCOMPARE(cut, shown);
        QVERIFY2(metrics.horizontalAdvance(cut) <= width, qPrintable(cut));
        if (cut == text)
            return;
        QCOMPARE(cut.count(u'…'), 1);
        const qsizetype ellipsis = cut.indexOf(u'…');
        const QString start = cut.first(ellipsis), end = cut.sliced(ellipsis + 1);
        QVERIFY(text.startsWith(start));
        QVERIFY(text.endsWith(end));
        // Where the text has a space or a slash, the cut is beside one.
        if (text.contains(u' ') || text.contains(u'/')) {
            QVERIFY2(start.isEmpty() || start.endsWith(u' ') || start.endsWith(u'/'), qPrintable(cut));
            QVERIFY2(end.isEmpty() || end.startsWith(u' ') || end.startsWith(u'/'), qPrintable(cut));
        }
    }

    void twoPressesListAndWriteTheSameSitemap()
    {
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        TForm1 form(SiteSettings(u"site"_s));
        MessageBoxCatcher boxes;

        Press(form);
        const QByteArray first = ReadAll(u"sitemap.txt"_s);
        QCOMPARE(Items(form.ListBox2), Shown(expected));
        QCOMPARE(Items(form.ListBox1), Shown(expected));

        Press(form);
        QCOMPARE(
            form.StatusLine->text(),
            u"Sitemap: %1 pages listed in %2/sitemap.txt"_s.arg(QString::number(expected.size()), QDir::currentPath()));
        QCOMPARE(ReadAll(u"sitemap.txt"_s), first);
        QCOMPARE(Items(form.ListBox2), Shown(expected) + Shown(expected));
        QCOMPARE(Items(form.ListBox1), Shown(expected) + Shown(expected));
        QVERIFY(boxes.texts.isEmpty());

        // Three CR LF lines per page, nothing around them.
        QVERIFY(first.startsWith("<url>\r\n   <loc>"));
        QVERIFY(first.endsWith("</loc>\r\n</url>\r\n"));
        QCOMPARE(first.count("\r\n"), 3 * expected.size());
        QCOMPARE(first.count('\n'), 3 * expected.size());

        // Pasted into a sitemap, every address reads back as the page's bytes.
        QXmlStreamReader xml("<urlset>" + first + "</urlset>");
        QByteArrayList read;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"loc"_s)
                read << QByteArray::fromPercentEncoding(xml.readElementText().toUtf8());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QByteArrayList addresses;
        for (const QByteArray &path : expected)
            addresses << "https://www.example.com/" + path;
        QCOMPARE(read, addresses);
    }

    // A page file's name may hold a line break or a terminal's escape: each
    // list row still shows one page on one line, its control characters
    // escaped, and the sitemap lists the file as it is.
    void namesWithControlCharactersStayOneRow()
    {
        MakeFolder("site");
        MakeFolder("site/chacaras");
        Touch("site/chacaras/evil\nforged.php");
        Touch("site/chacaras/esc\x1b[2J.php");
        TForm1 form(SiteSettings(u"site"_s));
        MessageBoxCatcher boxes;
        Press(form);
        const QStringList rows{u"chacaras/esc\\x1b[2J.php"_s, u"chacaras/evil\\nforged.php"_s};
        QCOMPARE(Items(form.ListBox2), rows);
        QCOMPARE(Items(form.ListBox1), rows);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(ReadAll(u"sitemap.txt"_s).count("<loc>"), 2);
        QVERIFY(ReadAll(u"sitemap.txt"_s).contains("/chacaras/evil%0Aforged.php</loc>"));
    }

    void noFoldersGiveAnEmptySitemap()
    {
        QVERIFY(QDir().mkdir(u"empty-site"_s));
        QFile old(u"sitemap.txt"_s);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("<url>\r\n   <loc>https://www.example.com/old.php</loc>\r\n</url>\r\n");
        old.close();

        TForm1 form(SiteSettings(u"empty-site"_s));
        MessageBoxCatcher boxes;
        Press(form);
        QVERIFY(QFileInfo(u"sitemap.txt"_s).isFile());
        QCOMPARE(QFileInfo(u"sitemap.txt"_s).size(), 0);
        QCOMPARE(form.ListBox1->count(), 0);
        QCOMPARE(form.ListBox2->count(), 0);
        QVERIFY(boxes.texts.isEmpty());
    }

    void unwritableSitemapKeepsTheListsAndShowsOneBox()
    {
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        QVERIFY(QDir().mkdir(u"sitemap.txt"_s));
        TForm1 form(SiteSettings(u"site"_s));
        MessageBoxCatcher boxes;

        Press(form);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith(
                     u"Cannot create file \"%1\""_s.arg(QDir::current().filePath(u"sitemap.txt"_s))),
                 qPrintable(boxes.texts.first()));
        QVERIFY(!boxes.texts.first().contains(u"Set SiteRoot"_s));
        QCOMPARE(Items(form.ListBox2), Shown(expected));
        QCOMPARE(Items(form.ListBox1), Shown(expected));
        QVERIFY(QFileInfo(u"sitemap.txt"_s).isDir());
        // Nothing left behind: the temporary file goes with the failure.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The background menu and the menu button offer the same entries, each
    // with its shortcut; publishing takes two keys held with Ctrl, so no
    // stray key sends a file.
    void menuEntries()
    {
        QStringList names, captions;
        for (const QAction *action : form->actions()) {
            if (action->isSeparator())
                continue;
            names << action->objectName();
            captions << action->text();
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->objectName()));
        }
        QCOMPARE(names.mid(names.size() - 7),
                 (QStringList{u"StatusAction"_s, u"PublishDryRunAction"_s, u"PublishSiteAction"_s,
                              u"PublishCheckedAction"_s, u"PublishRemoveAction"_s, u"SettingsAction"_s,
                              u"AboutAction"_s}));
        QCOMPARE(captions.mid(captions.size() - 6, 4),
                 (QStringList{u"Publish Site (Dry Run)"_s, u"Publish Site"_s, u"Publish Site, Checking the Server"_s,
                              u"Publish Site and Remove Old Files…"_s}));
        QCOMPARE(form->findChild<QAction *>(u"PublishSiteAction"_s)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        QCOMPARE(form->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(form->MenuButton->geometry(), QRect(638, 432, 75, 25));
        QCOMPARE(form->MenuButton->menu()->actions(), form->actions());
        // One entry per batch, from the batch table, at the top.
        QCOMPARE(names.mid(0, 3),
                 (QStringList{u"TownRoadBatchAction"_s, u"TownsBatchAction"_s, u"KeywordsBatchAction"_s}));
        QCOMPARE(captions.mid(0, 3), (QStringList{u"Batch town-road…"_s, u"Batch towns…"_s, u"Batch keywords…"_s}));
        QCOMPARE(form->findChild<QAction *>(u"KeywordsBatchAction"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
    }

    // Each batch's menu entry opens its dialog, whose places range is the
    // batch's own (none for keywords); Write writes the batch at once, the
    // credit link being set, as a button press does.
    void batchEntriesWrite_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("places"); // 0: every place; -1: the batch takes none
        QTest::addColumn<int>("maximum"); // the dialog's top of the places range
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("status");
        QTest::newRow("town-road, every place")
            << u"TownRoadBatchAction"_s << 0 << 22 << 1408 << u"chacara-a-venda-Ibiuna-a1-a3.php"_s
            << u"imobiliarias-Vargem-Grande-Paulista.php"_s << u"1,408 pages written to %1"_s;
        QTest::newRow("town-road, 19 places")
            << u"TownRoadBatchAction"_s << 19 << 22 << 1216 << u"chacara-a-venda-Ibiuna-a1-a3.php"_s
            << u"imobiliarias-Elias-Fausto.php"_s << u"1,216 pages written to %1"_s;
        QTest::newRow("towns, every place")
            << u"TownsBatchAction"_s << 0 << 16 << 832 << u"chacara-a-venda-em-Ibiuna-a1-a3.php"_s
            << u"casas-de-campo-tatui.php"_s << u"832 pages written to %1"_s;
        QTest::newRow("towns, 1 place") << u"TownsBatchAction"_s << 1 << 16 << 52
                                        << u"chacara-a-venda-em-Ibiuna-a1-a3.php"_s << QString()
                                        << u"52 pages written to %1"_s;
        QTest::newRow("keywords") << u"KeywordsBatchAction"_s << -1 << -1 << 380 << u"chacara_a1.php"_s
                                  << u"areas-industriais-a-venda.php"_s << u"380 pages written to %1"_s;
    }

    void batchEntriesWrite()
    {
        QFETCH(QString, action);
        QFETCH(int, places);
        QFETCH(int, maximum);
        QFETCH(int, pages);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, status);
        int shownMaximum = -1;
        ModalSteps steps({[&](QWidget *dialog) {
            if (auto *spin = dialog->findChild<QSpinBox *>(u"BatchPlaces"_s))
                shownMaximum = spin->maximum();
            InBatchDialog(places, false, u"BatchWrite"_s)(dialog);
        }});
        form->findChild<QAction *>(action)->trigger();

        QCOMPARE(steps.names, QStringList{u"BatchDialog"_s});
        QCOMPARE(shownMaximum, maximum);
        QCOMPARE(form->ListBox1->count(), pages);
        QCOMPARE(form->ListBox1->item(0)->text(), first);
        if (!last.isEmpty())
            QCOMPARE(form->ListBox1->item(pages - 1)->text(), last);
        QCOMPARE(EntriesButRecord(dir->path()).size(), pages);
        const QString batch = action == u"TownRoadBatchAction"_s ? u"town-road"_s
            : action == u"TownsBatchAction"_s                    ? u"towns"_s
                                                                 : u"keywords"_s;
        QCOMPARE(Recorded(dir->path()).value(batch).size(), pages);
        QVERIFY(ReadBytes(dir->filePath(first)).contains("https://www.chacaras.example"));
        QCOMPARE(form->StatusLine->text(), status.arg(QDir::currentPath()));
    }

    // A preview counts what the batch would do, pruning or not, in a box,
    // names behind Show Details; nothing on disk changes, and the dialog
    // comes back with the same choices.
    void batchPreviewCountsAndWritesNothing_data()
    {
        QTest::addColumn<bool>("prune");
        QTest::addColumn<QString>("gone");
        QTest::newRow("keeping") << false << u"No longer made, left in place: 191"_s;
        QTest::newRow("removing") << true << u"To be removed: 191"_s;
    }

    void batchPreviewCountsAndWritesNothing()
    {
        QFETCH(bool, prune);
        QFETCH(QString, gone);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        const QStringList made = Items(form->ListBox1);
        QCOMPARE(made.size(), 1408);
        // 19 places keep pages 0 to 1,215: one edited, one gone; of the
        // other 192, one edited is left in place whatever is chosen.
        QVERIFY(WriteBytes(dir->filePath(made.at(0)), "<?php // edited\n"));
        QVERIFY(QFile::remove(dir->filePath(made.at(1))));
        QVERIFY(WriteBytes(dir->filePath(made.at(1407)), "<?php // edited\n"));
        const QMap<QString, QByteArray> before = FilesUnder(dir->path());

        bool sameChoices = false;
        ModalSteps steps({InBatchDialog(19, prune, u"BatchPreview"_s), Ok(), [&](QWidget *dialog) {
                              sameChoices = dialog->findChild<QSpinBox *>(u"BatchPlaces"_s)->value() == 19
                                  && dialog->findChild<QCheckBox *>(u"BatchPrune"_s)->isChecked() == prune;
                              Click(u"BatchClose"_s)(dialog);
                          }});
        form->findChild<QAction *>(u"TownRoadBatchAction"_s)->trigger();

        QCOMPARE(steps.names, (QStringList{u"BatchDialog"_s, u"BatchDryRunBox"_s, u"BatchDialog"_s}));
        const QString counts = u"New: 1\nChanged: 1\nUnchanged: 1,214\n%1\nEdited since written, left in place: 1"_s.arg(gone);
        QCOMPARE(steps.texts.at(1), u"Preview of batch town-road, first 19 places in %1. Nothing was written.\n\n%2\n\n"
                                    "The pages' names are under Show Details."_s.arg(QDir::currentPath(), counts));
        const QStringList details = steps.details.at(1).split(u'\n');
        QCOMPARE(details.mid(0, 4), (QStringList{u"New: 1"_s, u"    "_s + made.at(1), u"Changed: 1"_s,
                                                 u"    "_s + made.at(0)}));
        QCOMPARE(details.at(4), gone);
        QStringList removed = made.mid(1216, 191); // by name, as the record keeps them
        removed.sort();
        QCOMPARE(details.at(5), u"    "_s + removed.first());
        QCOMPARE(details.mid(details.size() - 2),
                 (QStringList{u"Edited since written, left in place: 1"_s, u"    "_s + made.at(1407)}));
        QVERIFY(sameChoices);
        QCOMPARE(FilesUnder(dir->path()), before);
        QCOMPARE(form->ListBox1->count(), 1408);
        QCOMPARE(form->StatusLine->text(),
                 u"Preview of town-road, first 19 places in %1: 1 new, 1 changed, 1,214 unchanged, 191 %2. Nothing "
                 "was written."_s.arg(QDir::currentPath(), prune ? u"to remove"_s : u"no longer made"_s));
    }

    // Writing with removal lists what goes first, from a preview; declined,
    // nothing changes; accepted, the pages go, except one edited since.
    void pruneAsksFirst_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }

    void pruneAsksFirst()
    {
        QFETCH(bool, accepted);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        const QStringList made = Items(form->ListBox1);
        QVERIFY(WriteBytes(dir->filePath(made.at(1407)), "<?php // edited\n"));
        const QMap<QString, QByteArray> before = FilesUnder(dir->path());

        ModalSteps steps({InBatchDialog(19, true, u"BatchWrite"_s),
                          Click(accepted ? u"RemoveAndWriteButton"_s : u"KeepPagesButton"_s)});
        form->findChild<QAction *>(u"TownRoadBatchAction"_s)->trigger();

        QCOMPARE(steps.names, (QStringList{u"BatchDialog"_s, u"PruneConfirmBox"_s}));
        QStringList removed = made.mid(1216, 191); // by name, as the record keeps them
        removed.sort();
        QCOMPARE(steps.texts.at(1),
                 u"Batch town-road will remove 191 pages from %1 that it no longer makes:\n\n%2\n"
                 "and 181 more, under Show Details"_s.arg(QDir::currentPath(), removed.mid(0, 10).join(u'\n')));
        QCOMPARE(steps.details.at(1), removed.join(u'\n'));
        if (!accepted) {
            QCOMPARE(FilesUnder(dir->path()), before);
            QCOMPARE(form->ListBox1->count(), 1408);
            QCOMPARE(form->StatusLine->text(), u"Cancelled: nothing was written or removed."_s);
            return;
        }
        QStringList left = made.mid(0, 1216);
        left << made.at(1407);
        left.sort();
        QCOMPARE(EntriesButRecord(dir->path()), left);
        QCOMPARE(form->StatusLine->text(),
                 u"1,216 pages to %1: 0 written, 1,216 unchanged; removed 191 pages that town-road no longer makes; "
                 "kept 1 page edited since town-road wrote it"_s.arg(QDir::currentPath()));
    }

    // While the credit link is the built-in example, a batch press asks
    // first, naming the folder and the link; each answer does what it says,
    // and "write anyway" is not asked again.
    void firstPressAsks_data()
    {
        QTest::addColumn<QString>("press"); // Button5 or a menu entry
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("link"); // set in the settings dialog; "": the dialog is cancelled
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("status");
        QTest::newRow("set it now") << u"Button5"_s << u"SetCreditNowButton"_s << u"https://saved.example"_s << 1408
                                    << u"1,408 pages written to %1"_s;
        QTest::newRow("set it now, settings cancelled")
            << u"Button5"_s << u"SetCreditNowButton"_s << QString() << 0
            << u"Nothing was written: the credit link is still the built-in example."_s;
        QTest::newRow("write anyway") << u"Button5"_s << u"WriteAnywayButton"_s << QString() << 1408
                                      << u"1,408 pages written to %1"_s;
        QTest::newRow("cancel") << u"Button5"_s << u"CancelWriteButton"_s << QString() << 0
                                << u"Cancelled: nothing was written."_s;
        QTest::newRow("menu entry, write anyway") << u"KeywordsBatchAction"_s << u"WriteAnywayButton"_s << QString()
                                                  << 380 << u"380 pages written to %1"_s;
        QTest::newRow("menu entry, cancel") << u"KeywordsBatchAction"_s << u"CancelWriteButton"_s << QString() << 0
                                            << u"Cancelled: nothing was written."_s;
    }

    void firstPressAsks()
    {
        QFETCH(QString, press);
        QFETCH(QString, answer);
        QFETCH(QString, link);
        QFETCH(int, pages);
        QFETCH(QString, status);
        const QTemporaryDir config; // not in the page folder, whose entries are counted
        const ConfigFolders folders(config);
        form = std::make_unique<TForm1>(Settings::Defaults());
        form->SetSettingsSource(DefaultCommonValues());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const bool entry = press != u"Button5"_s;
        QList<ModalSteps::Step> answers;
        if (entry)
            answers << InBatchDialog(-1, false, u"BatchWrite"_s);
        answers << Click(answer);
        if (answer == u"SetCreditNowButton"_s) {
            answers << [link](QWidget *modal) {
                auto *dialog = qobject_cast<SettingsDialog *>(modal);
                QVERIFY(dialog);
                if (link.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->findChild<QLineEdit *>(u"CreditSiteUrl"_s)->setText(link);
                QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save),
                                  Qt::LeftButton);
            };
        }
        const auto pressIt = [&] {
            if (entry)
                form->findChild<QAction *>(press)->trigger();
            else
                QTest::mouseClick(form->Button5, Qt::LeftButton);
        };
        {
            ModalSteps steps(answers);
            pressIt();
            QStringList expected;
            if (entry)
                expected << u"BatchDialog"_s;
            expected << u"ExampleCreditBox"_s;
            if (answer == u"SetCreditNowButton"_s)
                expected << u"SettingsDialog"_s;
            QCOMPARE(steps.names, expected);
            QCOMPARE(steps.texts.at(entry ? 1 : 0),
                     u"The pages will go to the folder\n%1\nand carry the credit link\n\"https://www.example.com\"\n"
                     "which is the built-in example, not your site's.\n\nSet your site's link first?"_s.arg(QDir::currentPath()));
        }
        QCOMPARE(EntriesButRecord(dir->path()).size(), pages);
        QCOMPARE(form->ListBox1->count(), pages);
        QCOMPARE(form->StatusLine->text(), pages > 0 ? status.arg(QDir::currentPath()) : status);
        if (pages > 0) {
            const QString carried = link.isEmpty() ? u"https://www.example.com"_s : link;
            QVERIFY(ReadBytes(dir->filePath(form->ListBox1->item(0)->text())).contains(carried.toUtf8()));
        }
        if (answer != u"WriteAnywayButton"_s)
            return;
        // Answered once: the next press writes at once.
        ModalSteps again(entry ? QList{InBatchDialog(-1, false, u"BatchWrite"_s)} : QList<ModalSteps::Step>());
        pressIt();
        QCOMPARE(again.names, entry ? QStringList{u"BatchDialog"_s} : QStringList());
        QCOMPARE(form->ListBox1->count(), 2 * pages);
    }

    void publishDryRunListsSiteRoot_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::newRow("a few files")
            << 2
            << u"Dry run: 4 to send, 0 unchanged, 0 to remove; nothing was sent\n\n"
               "upload  chacaras/p1.php\nupload  chacaras/p2.php\nupload  sitios/s\\n.php\nupload  sitemap.xml"_s
            << QString();
        QTest::newRow("more than the box shows")
            << 13
            << u"Dry run: 15 to send, 0 unchanged, 0 to remove; nothing was sent\n\n"
               "upload  chacaras/p01.php\nupload  chacaras/p02.php\nupload  chacaras/p03.php\n"
               "upload  chacaras/p04.php\nupload  chacaras/p05.php\nupload  chacaras/p06.php\n"
               "upload  chacaras/p07.php\nupload  chacaras/p08.php\nupload  chacaras/p09.php\n"
               "upload  chacaras/p10.php\nupload  chacaras/p11.php\nupload  chacaras/p12.php\n"
               "and 3 more, under Show Details"_s
            << u"upload  chacaras/p13.php\nupload  sitios/s\\n.php\nupload  sitemap.xml"_s;
    }

    // The dry run's box lists SiteRoot's pages and sitemap as they would go,
    // with the counts; nothing connects (the address names no server) and
    // SiteRoot is left as it was.
    void publishDryRunListsSiteRoot()
    {
        QFETCH(int, pages);
        QFETCH(QString, text);
        QFETCH(QString, details);
        const QString root = dir->filePath(u"site"_s);
        for (const char *folder : {"", "/chacaras", "/sitios"})
            QVERIFY(QDir().mkpath(root + QLatin1StringView(folder)));
        for (int page = 1; page <= pages; ++page)
            QVERIFY(WriteBytes(root + u"/chacaras/p%1.php"_s.arg(page, pages > 9 ? 2 : 1, 10, QChar(u'0')), "<?php\n"));
        QVERIFY(WriteBytes(root + u"/sitios/s\n.php"_s, "<?php\n")); // shown escaped, one line
        QVERIFY(WriteBytes(root + u"/sitemap.xml"_s, "<urlset/>\n"));
        QVERIFY(WriteBytes(root + u"/notes.txt"_s, "not a page\n"));
        const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        Settings settings = SiteSettings(root);
        settings.PublishUrl.value = u"sftp://nobody@127.0.0.1:1/site/"_s;
        TForm1 window(settings);
        MessageBoxCatcher boxes;
        window.findChild<QAction *>(u"PublishDryRunAction"_s)->trigger();
        QCOMPARE(boxes.icons, QList{QMessageBox::Information});
        QCOMPARE(boxes.texts.first(), text);
        QCOMPARE(boxes.details.first(), details.isEmpty() ? QString() : text.section(u'\n', 2, 13) + u'\n' + details);
        QCOMPARE(window.StatusLine->text(), text.section(u'\n', 0, 0));
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void publishWithoutPublishUrl_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("publish") << u"PublishSiteAction"_s;
        QTest::newRow("dry run") << u"PublishDryRunAction"_s;
    }

    // No server named yet: one box says what is missing, how the command
    // line sets it, and where the window sets it; the status line says so.
    void publishWithoutPublishUrl()
    {
        QFETCH(QString, action);
        QVERIFY(QDir().mkdir(u"site"_s));
        TForm1 window(SiteSettings(dir->filePath(u"site"_s)));
        MessageBoxCatcher boxes;
        window.findChild<QAction *>(action)->trigger();
        QCOMPARE(boxes.icons, QList{QMessageBox::Critical});
        const QString problem = u"PublishUrl is not set: name the server folder that stands for SiteRoot, for example\n"
                                "  landing-pages config PublishUrl sftp://user@example.com/var/www/site/"_s;
        QCOMPARE(boxes.texts, QStringList{problem + u"\n\nSet PublishUrl in the settings (Ctrl+,)"_s});
        QCOMPARE(window.StatusLine->text(), u"Not published: "_s + problem);
        QCOMPARE(QDir(u"site"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A server that cannot be reached: the job's whole message in the
    // window's usual box, and the window stays usable.
    void publishFailureShowsTheWholeMessage()
    {
        QVERIFY(QDir().mkpath(u"site/chacaras"_s));
        QVERIFY(WriteBytes(u"site/chacaras/a.php"_s, "<?php\n"));
        Settings settings = SiteSettings(dir->filePath(u"site"_s));
        settings.PublishUrl.value = u"sftp://nobody@127.0.0.1:1/site/"_s;
        TForm1 window(settings);
        MessageBoxCatcher boxes;
        window.findChild<QAction *>(u"PublishSiteAction"_s)->trigger();
        QCOMPARE(boxes.icons, QList{QMessageBox::Critical});
        QCOMPARE(boxes.titles, QStringList{QCoreApplication::applicationName()});
        QCOMPARE(window.StatusLine->text(), u"Not published: "_s + boxes.texts.first());
        for (QAction *action : window.actions())
            QVERIFY(action->isEnabled());
        QCOMPARE(window.contextMenuPolicy(), Qt::ActionsContextMenu);
    }

    // A publish too long to wait for (two thousand files, each its own round
    // trips) shows the batches' Cancel and its progress, every action
    // disabled; Cancel stops it after the file being sent, without a box:
    // the server holds whole files only, each one the record says was sent,
    // so the next publish sends just the rest.
    void publishCancelsAndTheNextSendsTheRest()
    {
        publishservers::SshServer server;
        if (server.Unavailable())
            QSKIP(qPrintable(server.Problem()));
        QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
        PublishHome home;
        QVERIFY(home.TrustSsh(server));
        constexpr int Pages = 2000;
        const QString root = dir->filePath(u"site"_s);
        QVERIFY(QDir().mkpath(root + u"/chacaras"_s));
        QMap<QString, QByteArray> site;
        for (int page = 0; page < Pages; ++page) {
            const QString name = u"chacaras/p%1.php"_s.arg(page, 4, 10, QChar(u'0'));
            site.insert(name, "<?php // page " + QByteArray::number(page) + '\n');
            QVERIFY(WriteBytes(root + u'/' + name, site.value(name)));
        }
        Settings settings = SiteSettings(root);
        settings.PublishUrl.value = server.Url();
        TForm1 window(settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBoxCatcher boxes;
        QStringList during;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *cancel = window.findChild<QPushButton *>(u"CancelButton"_s);
            if (!cancel || !cancel->isVisible())
                return;
            watch.stop();
            for (QAction *action : window.actions())
                during << (action->isEnabled() ? u"enabled"_s : u"disabled"_s);
            during << (window.Button5->isEnabled() ? u"enabled"_s : u"disabled"_s);
            during.removeDuplicates();
            during << window.StatusLine->text().section(u": "_s, 0, 0);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        watch.start();
        window.findChild<QAction *>(u"PublishSiteAction"_s)->trigger();

        QCOMPARE(during, (QStringList{u"disabled"_s, u"Publishing to "_s + server.Url()}));
        QCOMPARE(boxes.texts, QStringList());
        const QMap<QString, QByteArray> sent = FilesUnder(server.Served());
        QVERIFY2(sent.size() > 0 && sent.size() < Pages, qPrintable(QString::number(sent.size())));
        for (auto file = sent.cbegin(); file != sent.cend(); ++file)
            QCOMPARE(file.value(), site.value(file.key()));
        // The job's own words, its numbers as the locale writes them.
        const QString cancelled = u"Cancelled: %1 of %2 file"_s.arg(LocaleNumber(sent.size()), LocaleNumber(Pages));
        QVERIFY2(window.StatusLine->text().startsWith(cancelled), qPrintable(window.StatusLine->text()));
        for (QAction *action : window.actions())
            QVERIFY(action->isEnabled());
        QCOMPARE(window.contextMenuPolicy(), Qt::ActionsContextMenu);

        // OpenSSH's SFTP renames onto no existing file: a note, for the
        // command line's standard error, never a box.
        window.findChild<QAction *>(u"PublishSiteAction"_s)->trigger();
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(FilesUnder(server.Served()), site);
        QVERIFY2(window.StatusLine->text().startsWith(u"Sent %1 file"_s.arg(LocaleNumber(Pages - sent.size()))),
                 qPrintable(window.StatusLine->text()));
        QVERIFY2(window.StatusLine->text().endsWith(u"; %1 unchanged"_s.arg(LocaleNumber(sent.size()))),
                 qPrintable(window.StatusLine->text()));
    }

    // Removing from the server is asked first, listing what goes, and Cancel
    // (the default) sends and removes nothing; checking the server sends
    // again a file lost there, which a plain publish trusts the record for.
    void publishRemovesAfterAskingAndChecksTheServer()
    {
        publishservers::SshServer server;
        if (server.Unavailable())
            QSKIP(qPrintable(server.Problem()));
        QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
        PublishHome home;
        QVERIFY(home.TrustSsh(server));
        const QString root = dir->filePath(u"site"_s);
        QVERIFY(QDir().mkpath(root + u"/chacaras"_s));
        const QMap<QString, QByteArray> site{{u"chacaras/a.php"_s, "<?php // a\n"}, {u"chacaras/b.php"_s, "<?php // b\n"}};
        for (auto file = site.cbegin(); file != site.cend(); ++file)
            QVERIFY(WriteBytes(root + u'/' + file.key(), file.value()));
        Settings settings = SiteSettings(root);
        settings.PublishUrl.value = server.Url();
        TForm1 window(settings);
        {
            ModalSteps none({});
            window.findChild<QAction *>(u"PublishSiteAction"_s)->trigger();
            QCOMPARE(none.names, QStringList());
        }
        QCOMPARE(FilesUnder(server.Served()), site);

        QVERIFY(QFile::remove(root + u"/chacaras/b.php"_s));
        QVERIFY(QFile::remove(server.Served() + u"/chacaras/a.php"_s));
        const QString asked = u"Publishing will remove 1 file from %1 that this program sent there and whose page is "
                              "gone here:\n\nchacaras/b.php"_s.arg(server.Url());
        for (const bool accepted : {false, true}) {
            ModalSteps steps({Click(accepted ? u"RemoveAndPublishButton"_s : u"KeepServerFilesButton"_s)});
            window.findChild<QAction *>(u"PublishRemoveAction"_s)->trigger();
            QCOMPARE(steps.names, QStringList{u"PublishRemoveConfirmBox"_s});
            QCOMPARE(steps.texts, QStringList{asked});
            if (!accepted) {
                QCOMPARE(window.StatusLine->text(), u"Cancelled: nothing was sent or removed."_s);
                QCOMPARE(FilesUnder(server.Served()).keys(), QStringList{u"chacaras/b.php"_s});
            }
        }
        QCOMPARE(FilesUnder(server.Served()), (QMap<QString, QByteArray>{}));
        QVERIFY2(window.StatusLine->text().contains(u"removed 1"_s) || window.StatusLine->text().contains(u"1 removed"_s),
                 qPrintable(window.StatusLine->text()));

        ModalSteps noBox({});
        window.findChild<QAction *>(u"PublishCheckedAction"_s)->trigger();
        QCOMPARE(noBox.names, QStringList());
        QCOMPARE(window.StatusLine->text().section(u' ', 0, 2), u"Sent 1 file"_s);
        QCOMPARE(FilesUnder(server.Served()), (QMap<QString, QByteArray>{{u"chacaras/a.php"_s, site.value(u"chacaras/a.php"_s)}}));
    }

    void publishAsksForThePassword_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("typed") << true;
        QTest::newRow("cancelled") << false;
    }

    // FTP with no .netrc: a modal box asks for the password without echo;
    // typed, the publish goes ahead (with plain FTP's warning), cancelled,
    // nothing is sent. The password shows nowhere.
    void publishAsksForThePassword()
    {
        QFETCH(bool, answered);
        publishservers::FtpServer server;
        if (server.Unavailable())
            QSKIP(qPrintable(server.Problem()));
        QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
        PublishHome home;
        const QString root = dir->filePath(u"site"_s);
        QVERIFY(QDir().mkpath(root + u"/sitios"_s));
        QVERIFY(WriteBytes(root + u"/sitios/a.php"_s, "<?php // a\n"));
        QVERIFY(WriteBytes(root + u"/sitemap.xml"_s, "<urlset/>\n"));
        Settings settings = SiteSettings(root);
        settings.PublishUrl.value = server.Url(u"ftp"_s);
        TForm1 window(settings);
        MessageBoxCatcher boxes;
        QStringList asked; // the prompt, the echo mode
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != u"PasswordDialog"_s)
                return;
            watch.stop();
            asked << dialog->labelText() << (dialog->textEchoMode() == QLineEdit::Password ? u"no echo"_s : u"echo"_s);
            if (answered) {
                dialog->setTextValue(server.Password());
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        watch.start();
        window.findChild<QAction *>(u"PublishSiteAction"_s)->trigger();

        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].contains(server.User()), qPrintable(asked[0]));
        QCOMPARE(asked[1], u"no echo"_s);
        if (answered) {
            QCOMPARE(
                FilesUnder(server.Served()),
                (QMap<QString, QByteArray>{{u"sitios/a.php"_s, "<?php // a\n"}, {u"sitemap.xml"_s, "<urlset/>\n"}}));
            QCOMPARE(boxes.icons, QList{QMessageBox::Warning});
            QVERIFY2(boxes.texts.first().contains(u"plain FTP"_s), qPrintable(boxes.texts.first()));
            QVERIFY2(window.StatusLine->text().startsWith(u"Sent 2 file"_s), qPrintable(window.StatusLine->text()));
        } else {
            QCOMPARE(FilesUnder(server.Served()), (QMap<QString, QByteArray>{}));
            QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
            QCOMPARE(window.StatusLine->text(), u"Not published: "_s + boxes.texts.first());
        }
        for (const QString &text : boxes.texts + boxes.details + QStringList{window.StatusLine->text()})
            QVERIFY(!text.contains(server.Password()));
    }

    // Each menu entry that runs a job, driven as the operator would: the
    // folder chooser's answer, the page dialog's texts, then the files the
    // job leaves and the status line. A folder setting is used at once: the
    // press after it (follow) writes where it says.
    void menuActionsRunTheirJobs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("folder"); // the chooser's answer, under the test's folder
        QTest::addColumn<QString>("follow"); // run next: an action, or Button2
        QTest::addColumn<QStringList>("files"); // added under the test's folder
        QTest::addColumn<QString>("status"); // %1: the test's folder, as are the rest
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("config"); // the settings file afterwards
        const QString config = u"%1/config/landing-pages.ini"_s;
        QTest::newRow("text sitemap") << u"TextSitemapAction"_s << QString() << QString()
                                      << QStringList{u"sitemap.txt"_s} << u"Sitemap: 2 pages listed in %1/sitemap.txt"_s
                                      << QStringList() << QString();
        QTest::newRow("XML sitemap into SiteRoot")
            << u"XmlSitemapAction"_s << QString() << QString()
            << QStringList{u"site/sitemap.xml"_s}
            << u"Sitemap: 2 pages listed in %1/site/sitemap.xml"_s << QStringList() << QString();
        QTest::newRow("XML sitemap dry run")
            << u"XmlSitemapDryRunAction"_s << QString() << QString() << QStringList()
            << u"Dry run: the sitemap in %1/site would list 2 pages; nothing was written"_s
            << QStringList{u"Dry run: the sitemap in %1/site would list 2 pages; nothing was written\n\n"
                           "new  sitemap.xml"_s}
            << QString();
        QTest::newRow("one page") << u"WritePageAction"_s << QString() << QString()
                                  << QStringList{u"chacara-em-itu.php"_s}
                                  << u"Page chacara-em-itu.php written to %1"_s << QStringList() << QString();
        QTest::newRow("page folder") << u"PageFolderAction"_s << u"out"_s << u"WritePageAction"_s
                                     << QStringList{u"config/landing-pages.ini"_s, u"out/chacara-em-itu.php"_s}
                                     << u"Pages now go to %1/out (PageFolder, saved in %2)"_s.arg(u"%1"_s, config)
                                     << QStringList() << u"[General]\nPageFolder=%1/out\n"_s;
        QTest::newRow("data folder") << u"DataFolderAction"_s << u"data"_s << u"Button2"_s
                                     << QStringList{u".landing-pages-record"_s, u"config/landing-pages.ini"_s,
                                                    u"my-keyword.php"_s}
                                     << u"The data now comes from %1/data (DataFolder, saved in %2)"_s.arg(u"%1"_s,
                                                                                                           config)
                                     << QStringList() << u"[General]\nDataFolder=%1/data\n"_s;
        QTest::newRow("data export")
            << u"ExportDataAction"_s << u"exported"_s << QString()
            << QStringList{u"exported/keywords.csv"_s, u"exported/page.php"_s, u"exported/places.csv"_s,
                           u"exported/town-road.csv"_s, u"exported/towns.csv"_s}
            << u"The built-in data written to %1/exported: places.csv, town-road.csv, towns.csv, keywords.csv, "
               "page.php"_s
            << QStringList() << QString();
    }

    void menuActionsRunTheirJobs()
    {
        QFETCH(QString, action);
        QFETCH(QString, folder);
        QFETCH(QString, follow);
        QFETCH(QStringList, files);
        QFETCH(QString, status);
        QFETCH(QStringList, boxes);
        QFETCH(QString, config);
        SetPageCount(2);
        QVERIFY(QDir().mkdir(u"out"_s));
        MakeDataFolder(u"data"_s, "My Keyword,Itu,my-keyword");
        const QMap<QString, QByteArray> before = FilesUnder(dir->path());
        CommonValues source;
        source.ConfigPath = dir->filePath(u"config/landing-pages.ini"_s);
        source.ConfigNamed = true;
        TForm1 window(SiteSettings(dir->filePath(u"site"_s)));
        window.SetSettingsSource(source);
        window.AskFolder = [&](const QString &, const QString &) { return dir->filePath(folder); };
        MessageBoxCatcher caught;
        QStringList pageErrors;
        const auto run = [&](const QString &name) {
            if (name == u"Button2"_s)
                return void(QMetaObject::invokeMethod(window.Button2, "clicked"));
            if (name == u"WritePageAction"_s)
                AnswerPageDialog({{u"Chácara em Itu"_s, u"Itu"_s, u"chacara-em-itu"_s}}, pageErrors);
            auto *entry = window.findChild<QAction *>(name);
            QVERIFY2(entry, qPrintable(name));
            entry->trigger();
        };
        run(action);
        const QString shownStatus = window.StatusLine->text();
        if (!follow.isEmpty())
            run(follow);

        QStringList added;
        const QMap<QString, QByteArray> after = FilesUnder(dir->path());
        for (auto file = after.cbegin(); file != after.cend(); ++file) {
            if (!before.contains(file.key()))
                added << file.key();
        }
        QCOMPARE(added, files);
        QCOMPARE(shownStatus, status.arg(dir->path()));
        QStringList expectedBoxes;
        for (const QString &box : std::as_const(boxes))
            expectedBoxes << box.arg(dir->path());
        QCOMPARE(caught.texts, expectedBoxes);
        QCOMPARE(pageErrors, QStringList());
        if (!config.isEmpty())
            QCOMPARE(QString::fromUtf8(ReadBytes(source.ConfigPath)), config.arg(dir->path()));
        if (added.contains(u"site/sitemap.xml"_s))
            QVERIFY(ReadBytes(dir->filePath(u"site/sitemap.xml"_s)).contains("/chacaras/p2.php</loc>"));
        if (added.contains(u"exported/places.csv"_s))
            QCOMPARE(FilesUnder(dir->filePath(u"exported"_s)), BuiltInDataFiles());
    }

    // A SiteRoot that is no folder here: the XML sitemap and its dry run
    // fail as Button4 does, with the box that says where to set it, and
    // nothing is written anywhere.
    void xmlSitemapRefusesABadSiteRoot_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("written") << u"XmlSitemapAction"_s;
        QTest::newRow("dry run") << u"XmlSitemapDryRunAction"_s;
    }

    void xmlSitemapRefusesABadSiteRoot()
    {
        QFETCH(QString, action);
        Settings settings = SiteSettings(u"missing"_s);
        settings.SiteRoot.source = u"settings file /etc/x.ini"_s;
        TForm1 window(settings);
        MessageBoxCatcher boxes;
        window.findChild<QAction *>(action)->trigger();
        const QString problem = u"Invalid SiteRoot \"missing\" (settings file /etc/x.ini): it must name an existing "
                                "folder: No such file or directory."_s;
        QCOMPARE(boxes.texts, QStringList{problem + u"\n\nSet SiteRoot in the settings (Ctrl+,)"_s});
        QCOMPARE(boxes.icons, QList{QMessageBox::Critical});
        QCOMPARE(window.StatusLine->text(), u"Sitemap not written: "_s + problem);
        QCOMPARE(FilesUnder(dir->path()), (QMap<QString, QByteArray>{}));
    }

    // Texts the page command refuses: the dialog shows the check's message
    // whole (wrapped, the dialog grown to hold it) and stays open with the
    // texts as typed; put right, the page is written and the dialog closes.
    void pageDialogShowsTheCheckWhole_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("error"); // %1: the test's folder
        const QString plainName = u" must be a plain file name: not empty, not \".\" or \"..\", with no \"/\" and no "
                                  "control characters."_s;
        QTest::newRow("no file name") << QStringList{u"T"_s, u"k"_s, QString()} << u"BASENAME \"\""_s + plainName;
        QTest::newRow("out of the folder")
            << QStringList{u"T"_s, u"k"_s, u"../x"_s} << u"BASENAME \"../x\""_s + plainName;
        QTest::newRow("tab in the title")
            << QStringList{u"a\tb"_s, u"k"_s, u"x"_s}
            << u"TITLE \"a\\tb\" must not contain control characters, such as a tab, a line break or an escape."_s;
        QTest::newRow("half a character")
            << QStringList{u"a"_s + QChar(0xD800), u"k"_s, u"x"_s} << u"TITLE is not valid UTF-8."_s;
        QTest::newRow("a folder in the way")
            << QStringList{u"T"_s, u"k"_s, u"blocked"_s} << u"Cannot create file \"%1/blocked.php\". Is a directory."_s;
    }

    void pageDialogShowsTheCheckWhole()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, error);
        QVERIFY(QDir().mkdir(u"blocked.php"_s));
        QStringList errors;
        bool wrapped = false;
        AnswerPageDialog({texts, {u"T"_s, u"k"_s, u"good"_s}}, errors, [&](QDialog *dialog) {
            auto *label = dialog->findChild<QLabel *>(u"PageError"_s);
            wrapped = label->wordWrap() && label->height() >= label->heightForWidth(label->width())
                && dialog->geometry().contains(label->geometry().translated(dialog->geometry().topLeft()));
        });
        MessageBoxCatcher boxes;
        form->findChild<QAction *>(u"WritePageAction"_s)->trigger();
        QCOMPARE(errors, QStringList{error.arg(dir->path())});
        QVERIFY(wrapped);
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(EntriesButRecord(dir->path()), (QStringList{u"blocked.php"_s, u"good.php"_s}));
        QCOMPARE(Items(form->ListBox1), QStringList{u"good.php"_s});
        QCOMPARE(form->StatusLine->text(), u"Page good.php written to %1"_s.arg(dir->path()));
    }

    // The export writes over nothing unasked: a box names the files the
    // folder holds already, and only Replace puts the built-in ones there.
    void exportAsksBeforeReplacingFiles_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("cancelled") << false;
        QTest::newRow("replaced") << true;
    }

    void exportAsksBeforeReplacingFiles()
    {
        QFETCH(bool, replace);
        MakeDataFolder(u"data"_s, "My Keyword,Itu,my-keyword");
        QVERIFY(QFile::remove(u"data/towns.csv"_s));
        const QMap<QString, QByteArray> before = FilesUnder(dir->filePath(u"data"_s));
        form->AskFolder = [this](const QString &, const QString &) { return dir->filePath(u"data"_s); };
        QString question;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            question = box->text();
            for (QAbstractButton *button : box->buttons()) {
                if ((button->text() == u"Replace"_s) == replace) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        });
        form->findChild<QAction *>(u"ExportDataAction"_s)->trigger();
        QCOMPARE(question, u"%1/data already holds places.csv, town-road.csv, keywords.csv, page.php. Replace them "
                           "with the built-in data? Whatever was changed in them is lost."_s.arg(dir->path()));
        QCOMPARE(FilesUnder(dir->filePath(u"data"_s)), replace ? BuiltInDataFiles() : before);
        QCOMPARE(form->StatusLine->text(),
                 (replace ? u"The built-in data written to %1/data: places.csv, town-road.csv, towns.csv, "
                            "keywords.csv, page.php"_s
                          : u"Nothing was exported; %1/data was left as it was"_s)
                     .arg(dir->path()));
    }

    // A data folder whose files would stop every press is not set: the box
    // says why and where files to start from come from.
    void dataFolderWithoutDataIsRefused()
    {
        QVERIFY(QDir().mkdir(u"empty"_s));
        CommonValues source;
        source.ConfigPath = dir->filePath(u"landing-pages.ini"_s);
        source.ConfigNamed = true;
        form->SetSettingsSource(source);
        form->AskFolder = [this](const QString &, const QString &) { return dir->filePath(u"empty"_s); };
        const QString status = form->StatusLine->text();
        MessageBoxCatcher boxes;
        form->findChild<QAction *>(u"DataFolderAction"_s)->trigger();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith(dir->filePath(u"empty/"_s)), qPrintable(boxes.texts.first()));
        QVERIFY2(boxes.texts.first().endsWith(
                     u"\n\nDataFolder was left as it was; the window's Export Built-in Data (Ctrl+E) runs data export."_s),
                 qPrintable(boxes.texts.first()));
        QVERIFY(!QFileInfo::exists(source.ConfigPath));
        QCOMPARE(form->StatusLine->text(), status);
        // The next press still uses the built-in data.
        QMetaObject::invokeMethod(form->Button2, "clicked");
        QCOMPARE(form->ListBox1->count(), 380);
    }

    // -C and --data name the folder for this session: the folder chosen is
    // saved for the next, and the status line says which one is used now.
    void commandLineFolderWinsForTheSession_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("page"); // Button2's page, under the test's folder
        QTest::newRow("-C") << u"PageFolderAction"_s
                            << u"PageFolder set to %1/chosen in %1/l.ini; until the window is closed, pages go to "
                               "%1/given, as -C says"_s
                            << u"given/one.php"_s;
        QTest::newRow("--data") << u"DataFolderAction"_s
                                << u"DataFolder set to %1/chosen in %1/l.ini; until the window is closed, the data "
                                   "comes from %1/given, as --data says"_s
                                << u"one.php"_s;
    }

    void commandLineFolderWinsForTheSession()
    {
        QFETCH(QString, action);
        QFETCH(QString, status);
        QFETCH(QString, page);
        const bool pages = action == u"PageFolderAction"_s;
        MakeDataFolder(u"given"_s, "One,Itu,one");
        MakeDataFolder(u"chosen"_s, "Two,Itu,two");
        CommonValues source;
        source.ConfigPath = dir->filePath(u"l.ini"_s);
        source.ConfigNamed = true;
        // The data from --data in both, so that Button2 writes one page.
        source.Overrides = {{u"DataFolder"_s, dir->filePath(u"given"_s), u"command line --data"_s}};
        if (pages)
            source.Directory = dir->filePath(u"given"_s);
        Settings settings = Settings::Defaults();
        settings.DataFolder.value = dir->filePath(u"given"_s);
        TForm1 window(settings, source.Directory);
        window.SetSettingsSource(source);
        window.AskFolder = [this](const QString &, const QString &) { return dir->filePath(u"chosen"_s); };
        window.findChild<QAction *>(action)->trigger();
        QCOMPARE(window.StatusLine->text(), status.arg(dir->path()));
        QCOMPARE(QString::fromUtf8(ReadBytes(source.ConfigPath)),
                 u"[General]\n%1=%2/chosen\n"_s.arg(pages ? u"PageFolder"_s : u"DataFolder"_s, dir->path()));
        QMetaObject::invokeMethod(window.Button2, "clicked");
        QVERIFY2(QFileInfo::exists(dir->filePath(page)), qPrintable(window.StatusLine->text()));
        QCOMPARE(Items(window.ListBox1), QStringList{QFileInfo(page).fileName()});
    }

    // Every entry's keys do one thing: two entries on one shortcut would
    // leave Qt to run neither.
    void menuShortcutsAreDistinct()
    {
        QMap<QKeySequence, QString> taken;
        for (const QAction *action : form->actions()) {
            if (action->isSeparator())
                continue;
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->objectName()));
            QVERIFY2(!taken.contains(action->shortcut()),
                     qPrintable(action->objectName() + u" and "_s + taken.value(action->shortcut())));
            taken.insert(action->shortcut(), action->objectName());
        }
    }

private:
    static Settings SiteSettings(const QString &siteRoot)
    {
        Settings settings = Settings::Defaults();
        settings.SiteRoot.value = siteRoot;
        return settings;
    }

    // The built-in data's files with keywords.csv of one keyword page (a
    // line of title, sql_key, base_name), in folder.
    static void MakeDataFolder(const QString &folder, const QByteArray &keyword)
    {
        QVERIFY(!ExportSiteData(folder, SiteData::BuiltIn(), {}));
        QVERIFY(WriteBytes(folder + u"/keywords.csv"_s, "\xEF\xBB\xBFtitle,sql_key,base_name\n" + keyword + '\n'));
    }

    static QMap<QString, QByteArray> BuiltInDataFiles()
    {
        QTemporaryDir folder;
        if (ExportSiteData(folder.path(), SiteData::BuiltIn(), {}))
            return {};
        return FilesUnder(folder.path());
    }

    // Answers the page dialog when it opens: each set of texts in turn, Write
    // pressed after each, and the error it then shows noted (shown tells of
    // the dialog with the error); Cancel once no set is left.
    void AnswerPageDialog(const QList<QStringList> &attempts, QStringList &errors,
                          const std::function<void(QDialog *)> &shown = {})
    {
        QTimer::singleShot(0, this, [attempts, &errors, shown] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), u"PageDialog"_s);
            auto *buttons = dialog->findChild<QDialogButtonBox *>(u"PageButtons"_s);
            QVERIFY(buttons);
            for (const QStringList &texts : attempts) {
                dialog->findChild<QLineEdit *>(u"PageTitle"_s)->setText(texts[0]);
                dialog->findChild<QLineEdit *>(u"PageSqlKey"_s)->setText(texts[1]);
                dialog->findChild<QLineEdit *>(u"PageBaseName"_s)->setText(texts[2]);
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                if (!dialog->isVisible())
                    return;
                errors << dialog->findChild<QLabel *>(u"PageError"_s)->text();
                if (shown)
                    shown(dialog);
            }
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    }

    static void Press(TForm1 &form)
    {
        auto *button = form.findChild<QPushButton *>(u"Button4"_s);
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> form;
    QList<QUrl> opened;
};

QTEST_MAIN(WindowTest)
#include "test_window.moc"
