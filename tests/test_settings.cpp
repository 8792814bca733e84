#include "core/settings.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("baseOk");
        QTest::addColumn<bool>("creditOk");

        QTest::newRow("root with slash") << u"https://www.example.com/"_s << true << false;
        QTest::newRow("host only") << u"https://www.example.com"_s << false << true;
        QTest::newRow("http and port") << u"http://example.com:8080"_s << false << true;
        QTest::newRow("folder") << u"https://example.com/site/"_s << true << false;
        QTest::newRow("path without slash") << u"https://example.com/site"_s << false << false;
        QTest::newRow("other scheme") << u"ftp://example.com/"_s << false << false;
        QTest::newRow("relative") << u"www.example.com/"_s << false << false;
        QTest::newRow("no host") << u"https:///"_s << false << false;
        QTest::newRow("quote") << u"https://exa\"mple.com/"_s << false << false;
        QTest::newRow("apostrophe") << u"https://example.com/a'b/"_s << false << false;
        QTest::newRow("angle bracket") << u"https://example.com/<x>/"_s << false << false;
        QTest::newRow("space") << u"https://example.com/a b/"_s << false << false;
        QTest::newRow("line break") << u"https://example.com\n"_s << false << false;
        QTest::newRow("query") << u"https://example.com/?a=1/"_s << false << false;
        QTest::newRow("fragment") << u"https://example.com#x"_s << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }

    void addresses()
    {
        QFETCH(QString, value);
        QFETCH(bool, baseOk);
        QFETCH(bool, creditOk);
        QCOMPARE(CheckSiteBaseUrl(value).isEmpty(), baseOk);
        QCOMPARE(CheckCreditSiteUrl(value).isEmpty(), creditOk);
    }

    void defaultsAreSound()
    {
        const Settings settings = Settings::Defaults();
        QCOMPARE(settings.Validate(), QString());
        QCOMPARE(settings.SiteRoot.value, u"d:/ubo/zelvora/site/"_s);
    }

    void fileOverridesDefaultsAndErrorsNameTheSource()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"landing-pages.ini"_s);
        QVERIFY(WriteBytes(path, "[General]\nSiteBaseUrl=https://site.example/\nCreditSiteUrl=https://site.example/\n"));
        Settings settings = Settings::Defaults();
        QCOMPARE(settings.LoadFile(path, true), QString());
        QCOMPARE(settings.SiteBaseUrl.value, u"https://site.example/"_s);
        QCOMPARE(settings.SiteRoot.value, u"d:/ubo/zelvora/site/"_s);

        const QString problem = settings.Validate();
        QVERIFY2(problem.startsWith(u"Invalid CreditSiteUrl \"https://site.example/\" (settings file %1)"_s.arg(path)),
                 qPrintable(problem));
        QVERIFY(!problem.contains(u"SiteBaseUrl"_s));
    }

    // Each mistake is refused with the file, the line, and why.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: a folder in the file's place
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");

        QTest::newRow("misspelt key") << QByteArray("[General]\nCreditSiteURL=https://c.example.org\n") << u":2:"_s
                                      << u"unknown setting \"CreditSiteURL\"; letter case matters: CreditSiteUrl"_s;
        QTest::newRow("unknown key") << QByteArray("[General]\nColour=red\n") << u":2:"_s
                                     << u"the settings are SiteBaseUrl, CreditSiteUrl, SiteRoot"_s;
        QTest::newRow("key outside [General]")
            << QByteArray("# mine\nSiteRoot=/srv/site\n[General]\n") << u":2:"_s << u"outside the [General] section"_s;
        QTest::newRow("line without =") << QByteArray("[General]\n; a comment\n\nSiteRoot /srv/site\n") << u":4:"_s
                                        << u"expected Key=value, found \"SiteRoot /srv/site\""_s;
        QTest::newRow("another section") << QByteArray("[General]\nSiteRoot=/a\n[Paths]\nSiteRoot=/b\n") << u":3:"_s
                                         << u"unknown section \"[Paths]\""_s;
        QTest::newRow("repeated key") << QByteArray("[General]\nSiteRoot=/a\nSiteRoot=/a\n") << u":3:"_s
                                      << u"\"SiteRoot\" is set again (first on line 2)"_s;
        QTest::newRow("not UTF-8") << QByteArray("[General]\n; caf\xe9\n") << u":2:"_s
                                   << u"the file is not UTF-8 text"_s;
        QTest::newRow("program") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                               20)
                                 << u":1:"_s << u"the file is not UTF-8 text"_s;
        QTest::newRow("long line cut") << "[General]\n" + QByteArray(100, 'x') + "\n"
                                       << u":2:"_s << u"found \"%1…\""_s.arg(QString(80, u'x'));
        QTest::newRow("folder") << QByteArray() << u":"_s
                                << u"cannot read the settings file: it is a folder, not a regular file"_s;
        QTest::newRow("over 1 MiB") << QByteArray(1024 * 1024 + 1, '#') << u":"_s
                                    << u"cannot read the settings file: it holds 1048577 bytes, more than the 1048576"
                                       " bytes allowed"_s;
    }

    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"landing-pages.ini"_s);
        QVERIFY(content.isNull() ? QDir().mkdir(path) : WriteBytes(path, content));

        Settings settings;
        const QString problem = settings.Load(path);
        QVERIFY2(problem.startsWith(path + where + u' '), qPrintable(problem));
        QVERIFY2(problem.contains(reason), qPrintable(problem));
        QVERIFY(!problem.contains(u'\n'));
    }

    // Values are everything after the first "=", trimmed of blanks, and
    // nothing else changed.
    void valuesAreLiteral_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");

        QTest::newRow("semicolon") << QByteArray("[General]\nSiteRoot=/srv/site;old/\n") << u"/srv/site;old/"_s;
        QTest::newRow("backslashes") << QByteArray("[General]\nSiteRoot = d:\\ubo\\site\\ \t\n")
                                     << u"d:\\ubo\\site\\"_s;
        QTest::newRow("comma") << QByteArray("[General]\nSiteRoot=/a,b\n") << u"/a,b"_s;
        QTest::newRow("quotes") << QByteArray("[General]\nSiteRoot=\"/srv/site\"\n") << u"\"/srv/site\""_s;
        QTest::newRow("equals and hash") << QByteArray("[General]\nSiteRoot=/a=b #c\n") << u"/a=b #c"_s;
        QTest::newRow("CRLF and BOM") << QByteArray("\xEF\xBB\xBF[General]\r\nSiteRoot=/x\r\n") << u"/x"_s;
    }

    void valuesAreLiteral()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_s);
        QVERIFY(WriteBytes(path, content));
        Settings settings;
        QCOMPARE(settings.Load(path), QString());
        QCOMPARE(settings.SiteRoot.value, value);
        QCOMPARE(settings.SiteRoot.source, u"settings file %1"_s.arg(path));
        QCOMPARE(settings.SiteBaseUrl.value, Settings::Defaults().SiteBaseUrl.value);
    }

    void missingFile()
    {
        Settings settings = Settings::Defaults();
        QCOMPARE(settings.LoadFile(u"/nonexistent/x.ini"_s, false), QString());
        QVERIFY(settings.LoadFile(u"/nonexistent/x.ini"_s, true).contains(u"/nonexistent/x.ini"_s));
    }

    void defaultPathFollowsXdg()
    {
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
        QCOMPARE(Settings::DefaultConfigPath(), u"/tmp/xdg-test/landing-pages/landing-pages.ini"_s);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
