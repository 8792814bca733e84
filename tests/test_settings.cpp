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
