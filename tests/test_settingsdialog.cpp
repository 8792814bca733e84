#include "app/settingsdialog.h"
#include "core/translation.h"
#include "testsupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The smallest screen the dialog must fit.
const QRect SmallScreen(0, 0, 1024, 768);

// A label's text as it reads: without the breaks the dialog puts into a
// long run of characters so that it wraps.
QString Read(const QLabel *label)
{
    return label->text().remove(QChar(0x200B));
}

// Both translations a Brazilian user gets (the program's and Qt's, for the
// buttons), or none, for as long as it lives.
class Language
{
public:
    explicit Language(bool portuguese)
    {
        if (!portuguese)
            return;
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        QVERIFY(own.load(brazil, u"landing-pages"_s, u"_"_s, u":/i18n"_s));
        QCoreApplication::installTranslator(&own);
        if (qt.load(brazil, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qt);
    }
    ~Language()
    {
        QCoreApplication::removeTranslator(&own);
        QCoreApplication::removeTranslator(&qt);
    }
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;

private:
    QTranslator own;
    QTranslator qt;
};

} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallTranslations(*QCoreApplication::instance()); }

    void init() { dir = std::make_unique<QTemporaryDir>(); }

    // The longest messages the dialog shows, in both languages, on the
    // smallest screen: every label shown whole inside the dialog, the dialog
    // on the screen, the fields wide enough to type an address into.
    void everyMessageIsShownWhole_data()
    {
        QTest::addColumn<bool>("portuguese");
        QTest::addColumn<QByteArray>("content"); // the settings file; empty: none
        QTest::addColumn<QStringList>("typed"); // NAME=value typed before Save
        QTest::addColumn<QString>("problem"); // what the window opened the dialog for
        QTest::addColumn<QStringList>("shown"); // labels that must be visible
        // 80 characters with nowhere to break, as a quoted value is cut.
        const QByteArray longHost = "https://" + QByteArray(90, 'b') + ".example.com";
        const QByteArray badValues = "[General]\nSiteBaseUrl=chacarasitu.com.br\nCreditSiteUrl=" + longHost
            + "/x/\nPublishUrl=gopher://" + QByteArray(90, 'p') + "/\n";
        const QStringList typed{u"SiteRoot="_s, u"PageFolder= "_s + QString(90, u'f'), u"DataFolder=dados\tfolder"_s};
        const QStringList everyField{u"SiteBaseUrlError"_s, u"CreditSiteUrlError"_s, u"SiteRootError"_s,
                                     u"PageFolderError"_s,  u"DataFolderError"_s,    u"PublishUrlError"_s};
        // A line as long as the dialog shows one, a colon for "=", as people
        // write it.
        const QByteArray mistake = "[General]\nSiteRoot=/srv/site/\nCreditSiteUrl: https://www." + QByteArray(300, 'c')
            + ".com.br\nSiteBaseUrl=https://chacarasitu.com.br/\n";
        const QStringList mistakeShown{u"SettingsFileMistake"_s, u"SettingsFileLine"_s, u"SettingsFileHint"_s,
                                       u"SettingsError"_s, u"SettingsFileLocation"_s};
        const QString problem = u"Invalid SiteBaseUrl \"https://"_s + QString(70, u'x')
            + u"\" (command line --base-url): it must be an absolute http or https address ending in \"/\", such as"
              " https://www.example.com/\nInvalid CreditSiteUrl \"~/site\" (command line --credit-url): it must be"
              " an absolute http or https address with no path and no trailing \"/\", such as"
              " https://www.example.com."_s;
        for (const bool portuguese : {false, true}) {
            const char *language = portuguese ? "pt_BR" : "en";
            QTest::addRow("%s: a bad value in every field", language)
                << portuguese << badValues << typed << problem << everyField;
            QTest::addRow("%s: a mistake in the file, no editor", language)
                << portuguese << mistake << QStringList() << problem << mistakeShown;
            QTest::addRow("%s: nothing changed, no file yet", language)
                << portuguese << QByteArray() << QStringList() << problem
                << QStringList{u"SettingsError"_s, u"SettingsFileLocation"_s};
        }
    }

    void everyMessageIsShownWhole()
    {
        QFETCH(bool, portuguese);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, typed);
        QFETCH(QString, problem);
        QFETCH(QStringList, shown);
        const Language language(portuguese);
        QVERIFY2(QGuiApplication::primaryScreen()->geometry() == SmallScreen,
                 "the tests run on a screen of 1024x768 (offscreen, or xvfb-run -s '-screen 0 1024x768x24')");
        const QString path = dir->filePath(u"config/landing-pages.ini"_s);
        if (!content.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(WriteBytes(path, content));
        }
        // A desktop with no program for the file: the handler named is none.
        QDesktopServices::setUrlHandler(u"file"_s, this, "noSuchHandler");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
        SettingsFile file(path);
        SettingsDialog dialog(file, problem);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const QString &entry : std::as_const(typed)) {
            const qsizetype equals = entry.indexOf(u'=');
            dialog.findChild<QLineEdit *>(entry.first(equals))->setText(entry.sliced(equals + 1));
        }
        auto *buttons = dialog.findChild<QDialogButtonBox *>(u"SettingsButtons"_s);
        if (auto *open = dialog.findChild<QPushButton *>(u"OpenSettingsFile"_s); open->isVisible())
            QTest::mouseClick(open, Qt::LeftButton);
        else
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // The layouts settle as the event loop would let them: the fields'
        // own, then the scroll area's around them.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();

        QVERIFY2(SmallScreen.contains(dialog.frameGeometry()),
                 qPrintable(u"the dialog at %1,%2 %3x%4"_s.arg(dialog.frameGeometry().x())
                                .arg(dialog.frameGeometry().y())
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())));
        const auto *area = dialog.findChild<QScrollArea *>(u"SettingsFieldsArea"_s);
        QVERIFY(area);
        const QRect inView(area->viewport()->mapTo(&dialog, QPoint()), area->viewport()->size());
        for (const QString &name : std::as_const(shown)) {
            const auto *label = dialog.findChild<QLabel *>(name);
            QVERIFY2(label && label->isVisible() && !label->text().isEmpty(), qPrintable(name));
        }
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QString what = label->objectName() + u": "_s + Read(label);
            // Whole: as high as the text wrapped to its width, or as wide as
            // the unwrapped text.
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
            else
                QVERIFY2(label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height(),
                         qPrintable(what));
            // And in sight, not scrolled away.
            const QRect rect(label->mapTo(&dialog, QPoint()), label->size());
            QVERIFY2(dialog.rect().contains(rect), qPrintable(what));
            if (area->isAncestorOf(label))
                QVERIFY2(inView.contains(rect), qPrintable(what));
            // The dialog is not named inside itself.
            QVERIFY2(!what.contains(u"(settings dialog)"_s) && !what.contains(u"(janela de configurações)"_s),
                     qPrintable(what));
        }
        for (const QLineEdit *field : dialog.findChildren<QLineEdit *>()) {
            const QRect rect(field->mapTo(&dialog, QPoint()), field->size());
            QVERIFY2(field->width() >= 300 && inView.contains(rect), qPrintable(field->objectName()));
        }
    }

    // Every field is labelled in the user's words, with the name the settings
    // file and the config command use beside them.
    void fieldsAreLabelledInWords_data()
    {
        QTest::addColumn<bool>("portuguese");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        QTest::newRow("en SiteBaseUrl") << false << u"SiteBaseUrl"_s << u"Site address"_s;
        QTest::newRow("en PublishUrl") << false << u"PublishUrl"_s << u"Publish address"_s;
        QTest::newRow("pt_BR SiteBaseUrl") << true << u"SiteBaseUrl"_s << u"Endereço do site"_s;
        QTest::newRow("pt_BR SiteRoot") << true << u"SiteRoot"_s << u"Pasta do site"_s;
    }

    void fieldsAreLabelledInWords()
    {
        QFETCH(bool, portuguese);
        QFETCH(QString, name);
        QFETCH(QString, words);
        const Language language(portuguese);
        SettingsFile file(dir->filePath(u"landing-pages.ini"_s));
        SettingsDialog dialog(file);
        const auto *label = dialog.findChild<QLabel *>(name + u"Label"_s);
        QVERIFY(label);
        QVERIFY2(label->text().startsWith(words + u' ') && label->text().contains(u'>' + name + u'<'),
                 qPrintable(label->text()));
        QCOMPARE(label->buddy(), dialog.findChild<QLineEdit *>(name));
    }

    // A file with a mistake shows, in its fields (off until it is put
    // right), what its other lines say: nothing looks lost.
    void aFileWithAMistakeShowsItsOtherValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QString>("credit");
        const QString builtInCredit = u"https://www.example.com"_s;
        QTest::newRow("unknown key") << QByteArray(
            "[General]\nSiteRoot=/srv/site/\nColour=red\nCreditSiteUrl=https://e.org\n")
                                     << u"/srv/site/"_s << u"https://e.org"_s;
        QTest::newRow("no equals sign") << QByteArray(
            "[General]\nCreditSiteUrl: https://bad.org\nSiteRoot=/srv/site/\n")
                                        << u"/srv/site/"_s << builtInCredit;
        QTest::newRow("misspelt section")
            << QByteArray("[Geral]\r\nSiteRoot=/srv/site/\r\nCreditSiteUrl=https://e.org\r\n") << u"/srv/site/"_s
            << u"https://e.org"_s;
        QTest::newRow("no section") << QByteArray("SiteRoot=/srv/site/\n") << u"/srv/site/"_s << builtInCredit;
        QTest::newRow("set twice, the first kept")
            << QByteArray("[General]\nSiteRoot=/srv/site/\nSiteRoot=/other/\nCreditSiteUrl=https://e.org\n")
            << u"/srv/site/"_s << u"https://e.org"_s;
        QTest::newRow("a line not UTF-8")
            << QByteArray("[General]\nCreditSiteUrl=https://\xe9.org\nSiteRoot=/srv/site/\n") << u"/srv/site/"_s
            << builtInCredit;
        QTest::newRow("a control character")
            << QByteArray("[General]\nSiteRoot=/srv/\x1bsite/\nCreditSiteUrl=https://e.org\n")
            << u"d:/ubo/zelvora/site/"_s << u"https://e.org"_s;
    }

    void aFileWithAMistakeShowsItsOtherValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, siteRoot);
        QFETCH(QString, credit);
        const QString path = dir->filePath(u"landing-pages.ini"_s);
        QVERIFY(WriteBytes(path, content));
        SettingsFile file(path);
        SettingsDialog dialog(file);
        dialog.show();
        QVERIFY(dialog.findChild<QWidget *>(u"SettingsFileMistakePanel"_s)->isVisible());
        const auto *root = dialog.findChild<QLineEdit *>(u"SiteRoot"_s);
        QCOMPARE(root->text(), siteRoot);
        QVERIFY(!root->isEnabled());
        QCOMPARE(dialog.findChild<QLineEdit *>(u"CreditSiteUrl"_s)->text(), credit);
        QCOMPARE(ReadBytes(path), content);
    }

    // "~" is saved as typed: only the jobs expand it.
    void aHomeFolderIsSavedAsTyped()
    {
        const QString path = dir->filePath(u"landing-pages.ini"_s);
        SettingsFile file(path);
        SettingsDialog dialog(file);
        dialog.show();
        dialog.findChild<QLineEdit *>(u"SiteRoot"_s)->setText(u"~/site"_s);
        dialog.findChild<QLineEdit *>(u"DataFolder"_s)->setText(u"~"_s);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>(u"SettingsButtons"_s)->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(ReadBytes(path), QByteArray("[General]\nSiteRoot=~/site\nDataFolder=~\n"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
};

int main(int argc, char **argv)
{
    // The offscreen screen is 800x600 unless told otherwise: make it the
    // smallest the dialog must fit.
    QTemporaryFile screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        if (!screens.open())
            return 1;
        screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    SettingsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settingsdialog.moc"
