#include "core/escaping.h"
#include "core/failure.h"
#include "core/publishurl.h"
#include "core/settings.h"
#include "core/translation.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A check's failure as the command line shows it; empty when it passed. Every
// settings failure but a file that cannot be written is the user's to mend.
QString UsageText(const MaybeFailure &failure)
{
    if (failure && failure->Kind != FailureKind::Usage)
        return u"(not a usage failure) "_s + failure->CommandLine;
    return failure ? failure->CommandLine : QString();
}

// Sets the variables that place the settings files for one test and puts
// them back after it; a null value unsets one.
class EnvironmentScope
{
public:
    EnvironmentScope(std::initializer_list<std::pair<const char *, QByteArray>> values)
    {
        for (const auto &[name, value] : values) {
            saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~EnvironmentScope()
    {
        for (const Saved &old : std::as_const(saved)) {
            if (old.set)
                qputenv(old.name, old.value);
            else
                qunsetenv(old.name);
        }
    }
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved;
};

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The messages as the program shows them: English plural forms come
    // from a translation too.
    void initTestCase() { InstallTranslations(*QCoreApplication::instance()); }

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
        QCOMPARE(UsageText(CheckSiteBaseUrl(value)).isEmpty(), baseOk);
        QCOMPARE(UsageText(CheckCreditSiteUrl(value)).isEmpty(), creditOk);
    }

    // The publish address: the forms a server folder takes, and the
    // mistakes an operator makes typing one, each with its reason.
    void publishAddresses_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown"); // Text(), or the reason's telling words
        QTest::addColumn<int>("port");

        QTest::newRow("sftp") << u"sftp://ana@example.com/var/www/site/"_s
                              << u"sftp://ana@example.com/var/www/site/"_s << 22;
        QTest::newRow("sftp, port, home folder")
            << u"sftp://ana@example.com:2222/~/site/"_s << u"sftp://ana@example.com:2222/~/site/"_s << 2222;
        QTest::newRow("ftps, the root") << u"ftps://ana@ftp.example.com/"_s << u"ftps://ana@ftp.example.com/"_s << 21;
        QTest::newRow("ftp, user with @ and a space")
            << u"ftp://ana%40site%20x@127.0.0.1/public_html/"_s << u"ftp://ana%40site%20x@127.0.0.1/public_html/"_s
            << 21;
        QTest::newRow("IPv6") << u"sftp://ana@[::1]:22/s/"_s << u"sftp://ana@[::1]:22/s/"_s << 22;
        QTest::newRow("scheme letter case") << u"SFTP://ana@example.com/s/"_s << u"sftp://ana@example.com/s/"_s << 22;
        QTest::newRow("password") << u"ftp://ana:secret@example.com/s/"_s << u"password"_s << 0;
        QTest::newRow("empty password") << u"ftp://ana:@example.com/s/"_s << u"password"_s << 0;
        QTest::newRow("no user") << u"sftp://example.com/s/"_s << u"user"_s << 0;
        QTest::newRow("no trailing slash") << u"sftp://ana@example.com/s"_s << u"\"/\""_s << 0;
        QTest::newRow("no path") << u"sftp://ana@example.com"_s << u"\"/\""_s << 0;
        QTest::newRow("http") << u"https://ana@example.com/s/"_s << u"sftp://"_s << 0;
        QTest::newRow("no scheme") << u"ana@example.com:/s/"_s << u"sftp://"_s << 0;
        QTest::newRow("no host") << u"sftp://ana@/s/"_s << u"sftp://"_s << 0;
        QTest::newRow("query") << u"sftp://ana@example.com/s/?x=1"_s << u"query"_s << 0;
        QTest::newRow("dot dot") << u"sftp://ana@example.com/s/../etc/"_s << u".."_s << 0;
        QTest::newRow("space") << u"sftp://ana@example.com/my site/"_s << u"whitespace"_s << 0;
        QTest::newRow("line break") << u"sftp://ana@example.com/s/\n"_s << u"whitespace"_s << 0;
    }

    void publishAddresses()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(int, port);
        const ParsedPublishAddress parsed = ParsePublishUrl(value);
        if (port == 0) {
            QVERIFY(parsed.Failure);
            QVERIFY2(UsageText(parsed.Failure).contains(shown), qPrintable(UsageText(parsed.Failure)));
            // Whatever the mistake, a password never comes back in a message.
            const QString message = UsageText(CheckSetting(*FindSetting(u"PublishUrl"), {value, u"test"_s}));
            QVERIFY(!message.contains(u"secret"_s));
            return;
        }
        QVERIFY2(!parsed.Failure, qPrintable(UsageText(parsed.Failure)));
        QCOMPARE(parsed.Address.Text(), shown);
        QCOMPARE(parsed.Address.EffectivePort(), port);
        QVERIFY(parsed.Address.Path.endsWith(u'/'));
        QVERIFY(UsageText(CheckPublishUrl(value)).isEmpty());
    }

    void defaultsAreSound()
    {
        const Settings settings = Settings::Defaults();
        QCOMPARE(UsageText(settings.Validate()), QString());
        QCOMPARE(settings.SiteRoot.value, u"d:/ubo/zelvora/site/"_s);
    }

    // "~" alone or before "/" is the home folder, as the shell has it; HOME
    // "/" gives no "//", and with HOME unset or empty nothing changes.
    void homeExpanded_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("~") << QByteArray("/home/me") << u"~"_s << u"/home/me"_s;
        QTest::newRow("~/site") << QByteArray("/home/me") << u"~/site"_s << u"/home/me/site"_s;
        QTest::newRow("~/") << QByteArray("/home/me/") << u"~/"_s << u"/home/me/"_s;
        QTest::newRow("HOME /") << QByteArray("/") << u"~/site"_s << u"/site"_s;
        QTest::newRow("~user/x") << QByteArray("/home/me") << u"~user/x"_s << u"~user/x"_s;
        QTest::newRow("a/~/b") << QByteArray("/home/me") << u"a/~/b"_s << u"a/~/b"_s;
        QTest::newRow("HOME empty") << QByteArray() << u"~/site"_s << u"~/site"_s;
    }

    void homeExpanded()
    {
        QFETCH(QByteArray, home);
        QFETCH(QString, folder);
        QFETCH(QString, expanded);
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home);
        QCOMPARE(HomeExpanded(folder), expanded);
        // Folders alone: an address is no folder.
        Settings settings = Settings::Defaults();
        settings.DataFolder.value = folder;
        settings.SiteBaseUrl.value = folder;
        const Settings used = settings.HomeExpanded();
        qputenv("HOME", oldHome);
        QCOMPARE(used.DataFolder.value, expanded);
        QCOMPARE(used.SiteBaseUrl.value, folder);
    }

    // Each command checks the settings it uses and no other; a name that is
    // no command checks them all rather than none.
    void validateForChecksTheCommandsSettings_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("checked");
        // The settings whose table row names the use, in table order.
        const auto usedBy = [](std::optional<SettingUse> use) {
            QStringList names;
            for (const SettingDescription &setting : SettingDescriptions()) {
                if (!use || setting.UsedBy(*use))
                    names << setting.Name();
            }
            return names;
        };
        QVERIFY(usedBy(SettingUse::Page).contains(u"CreditSiteUrl"_s));
        QTest::newRow("page") << u"page"_s << usedBy(SettingUse::Page);
        QTest::newRow("generate") << u"generate"_s << usedBy(SettingUse::Generate);
        QTest::newRow("sitemap") << u"sitemap"_s << usedBy(SettingUse::Sitemap);
        QTest::newRow("window") << u"window"_s << usedBy(SettingUse::Window);
        // config shows and changes settings whatever their values.
        QTest::newRow("config") << u"config"_s << QStringList{};
        QTest::newRow("misspelt") << u"generat"_s << usedBy(std::nullopt);
    }

    void validateForChecksTheCommandsSettings()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, checked);
        Settings settings;
        for (const SettingDescription &setting : SettingDescriptions())
            settings[setting] = {u"bad\x01"_s, u"test"_s};
        QStringList reported;
        const MaybeFailure failure = settings.ValidateFor(command);
        for (const QString &line : (failure ? failure->CommandLine : QString()).split(u'\n', Qt::SkipEmptyParts))
            reported << line.section(u' ', 1, 1);
        QCOMPARE(reported, checked);
    }

    void fileOverridesDefaultsAndErrorsNameTheSource()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"landing-pages.ini"_s);
        QVERIFY(
            WriteBytes(path, "[General]\nSiteBaseUrl=https://site.example/\nCreditSiteUrl=https://site.example/\n"));
        Settings settings = Settings::Defaults();
        QCOMPARE(UsageText(settings.LoadFile(path, true)), QString());
        QCOMPARE(settings.SiteBaseUrl.value, u"https://site.example/"_s);
        QCOMPARE(settings.SiteRoot.value, u"d:/ubo/zelvora/site/"_s);

        const QString problem = UsageText(settings.Validate());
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
        const QString problem = UsageText(settings.Load(path));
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
        // Beside badFiles' "over 1 MiB": a file of exactly the limit is read.
        const QByteArray settings("[General]\nSiteRoot=/x\n#");
        QTest::newRow("exactly 1 MiB") << settings + QByteArray(1024 * 1024 - settings.size() - 1, '#') + "\n"
                                       << u"/x"_s;
    }

    void valuesAreLiteral()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_s);
        QVERIFY(WriteBytes(path, content));
        Settings settings;
        QCOMPARE(UsageText(settings.Load(path)), QString());
        QCOMPARE(settings.SiteRoot.value, value);
        QCOMPARE(settings.SiteRoot.source, u"settings file %1"_s.arg(path));
        QCOMPARE(settings.SiteBaseUrl.value, Settings::Defaults().SiteBaseUrl.value);
    }

    // CR LF, LF and a lone CR each end a line: values come out the same, no
    // CR stays in a value, and messages count lines as an editor does.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("siteRoot"); // null: refused
        QTest::addColumn<QString>("where");

        QTest::newRow("CR") << QByteArray("[General]\rSiteRoot=/x\rCreditSiteUrl=https://c.example\r") << u"/x"_s
                            << QString();
        QTest::newRow("CR, no last line end")
            << QByteArray("[General]\rCreditSiteUrl=https://c.example\rSiteRoot=/x") << u"/x"_s << QString();
        QTest::newRow("mixed") << QByteArray("[General]\r\n; note\rSiteRoot=/x\nCreditSiteUrl=https://c.example\r\n")
                               << u"/x"_s << QString();
        QTest::newRow("CR before CR LF") << QByteArray("[General]\nSiteRoot=/x\r\r\nCreditSiteUrl=https://c.example\n")
                                         << u"/x"_s << QString();
        QTest::newRow("line number, CR") << QByteArray("[General]\r\r; c\rColour=red\r") << QString() << u":4:"_s;
        QTest::newRow("line number, mixed")
            << QByteArray("[General]\r\n\r\n\rSiteRoot=/x\nColour=red\r\n") << QString() << u":5:"_s;
        QTest::newRow("line number, LF CR is two") << QByteArray("[General]\n\rColour=red\n") << QString() << u":3:"_s;
    }

    void lineEnds()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, siteRoot);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_s);
        QVERIFY(WriteBytes(path, content));
        Settings settings;
        const QString problem = UsageText(settings.Load(path));
        if (siteRoot.isNull()) {
            QVERIFY2(problem.startsWith(path + where + u" unknown setting \"Colour\""_s), qPrintable(problem));
            return;
        }
        QCOMPARE(problem, QString());
        QCOMPARE(settings.SiteRoot.value, siteRoot);
        QCOMPARE(settings.CreditSiteUrl.value, u"https://c.example"_s);
    }

    // A control character in any value is refused with the file and line,
    // and shown escaped.
    void controlCharactersInValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("shown");

        QTest::newRow("tab") << QByteArray("SiteRoot=/a\tb") << u"\"/a\\tb\""_s;
        QTest::newRow("escape") << QByteArray("DataFolder=/d\x1b[31m") << u"\"/d\\x1b[31m\""_s;
        QTest::newRow("start of heading") << QByteArray("PageFolder=/p\x01") << u"\"/p\\x01\""_s;
        QTest::newRow("delete") << QByteArray("SiteBaseUrl=https://b.example/\x7f/")
                                << u"\"https://b.example/\\x7f/\""_s;
        QTest::newRow("next line (C1)") << QByteArray("CreditSiteUrl=https://c.example\xc2\x85")
                                        << u"\"https://c.example\\u0085\""_s;
        QTest::newRow("form feed") << QByteArray("SiteRoot=/a\fb") << u"\"/a\\x0cb\""_s;
    }

    void controlCharactersInValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_s);
        QVERIFY(WriteBytes(path, "[General]\n; comment\n" + line + "\n"));
        Settings settings;
        const QString problem = UsageText(settings.Load(path));
        const QString key = QString::fromUtf8(line.first(line.indexOf('=')));
        QCOMPARE(problem, u"%1:3: the value of %2 holds a control character: %3"_s.arg(path, key, shown));
    }

    // The settings file keeps the line ends it has when config changes it.
    void saveKeepsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("CR, in place") << QByteArray("[General]\r; c\rSiteRoot=/old\rDataFolder=/d\r") << u"SiteRoot"_s
                                      << QByteArray("[General]\r; c\rSiteRoot=/new\rDataFolder=/d\r");
        QTest::newRow("CR, appended, no last line end") << QByteArray("[General]\rDataFolder=/d") << u"SiteRoot"_s
                                                        << QByteArray("[General]\rDataFolder=/d\rSiteRoot=/new\r");
        QTest::newRow("mixed, in place after a lone CR")
            << QByteArray("[General]\r\n; c\rSiteRoot=/old\r\n") << u"SiteRoot"_s
            << QByteArray("[General]\r\n; c\rSiteRoot=/new\r\n");
    }

    void saveKeepsLineEnds()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_s);
        QVERIFY(WriteBytes(path, before));
        SettingsFile file(path);
        QCOMPARE(UsageText(file.Save(key, u"/new"_s, u"test"_s)), QString());
        QCOMPARE(ReadBytes(path), after);
        Settings settings;
        QCOMPARE(UsageText(settings.Load(path)), QString());
        QCOMPARE(settings.SiteRoot.value, u"/new"_s);
    }

    // Save tells what the user must mend (usage) from a file it could not
    // write (work), and leaves the file as it was either way.
    void saveFailureKinds_data()
    {
        QTest::addColumn<QString>("file"); // under the temporary folder
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("usage");

        QTest::newRow("unknown key") << u"s.ini"_s << u"Colour"_s << u"red"_s << true;
        QTest::newRow("bad value") << u"s.ini"_s << u"SiteBaseUrl"_s << u"ftp://x/"_s << true;
        QTest::newRow("line break") << u"s.ini"_s << u"SiteRoot"_s << u"/a\nb"_s << true;
        // A file where the settings file's folder should be.
        QTest::newRow("folder cannot be made") << u"plain/sub/s.ini"_s << u"SiteRoot"_s << u"/new"_s << false;
    }

    void saveFailureKinds()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, usage);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(u"plain"_s), "x"));
        QVERIFY(WriteBytes(dir.filePath(u"s.ini"_s), "[General]\nSiteRoot=/old\n"));
        SettingsFile settingsFile(dir.filePath(file));
        const MaybeFailure failure = settingsFile.Save(key, value, u"test"_s);
        QVERIFY(failure);
        QCOMPARE(failure->Kind, usage ? FailureKind::Usage : FailureKind::Work);
        QVERIFY(!failure->CommandLine.isEmpty());
        QCOMPARE(ReadBytes(dir.filePath(u"s.ini"_s)), QByteArray("[General]\nSiteRoot=/old\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"plain/sub"_s)));
    }

    // How messages show a value from outside: control characters escaped,
    // cut after 80 characters (not UTF-16 units or bytes), never inside one.
    void quoted_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");

        QTest::newRow("plain") << u"Ibiúna"_s << u"\"Ibiúna\""_s;
        QTest::newRow("empty") << u""_s << u"\"\""_s;
        QTest::newRow("named escapes") << u"a\nb\tc\rd"_s << u"\"a\\nb\\tc\\rd\""_s;
        QTest::newRow("NUL, escape, DEL")
            << QString::fromUtf8("Ibi\0una\x1b[31m\x7f", 13) << u"\"Ibi\\x00una\\x1b[31m\\x7f\""_s;
        QTest::newRow("C1") << u"a\u0085\u009b"_s << u"\"a\\u0085\\u009b\""_s;
        QTest::newRow("space, backslash and quote as they are") << u" d:\\a \"b\" "_s << u"\" d:\\a \"b\" \""_s;
        QTest::newRow("byte that is not UTF-8") << u"a"_s + QChar(0xDCFF) + u"z"_s << u"\"a\\xffz\""_s;
        QTest::newRow("80 characters") << QString(80, u'x') << u'"' + QString(80, u'x') + u'"';
        QTest::newRow("81 characters") << QString(81, u'x') << u'"' + QString(80, u'x') + u"…\""_s;
        QTest::newRow("a megabyte") << QString(1 << 20, u'y') << u'"' + QString(80, u'y') + u"…\""_s;
        const QString clef = u"\U0001D11E"_s; // two UTF-16 units, four UTF-8 bytes
        QString clefs;
        for (int i = 0; i < 81; ++i)
            clefs += clef;
        QTest::newRow("80 characters of two units each") << clefs.first(160) << u'"' + clefs.first(160) + u'"';
        QTest::newRow("81 characters of two units each") << clefs << u'"' + clefs.first(160) + u"…\""_s;
        QTest::newRow("pair across the 80th unit")
            << QString(79, u'x') + clefs.first(6) << u'"' + QString(79, u'x') + clef + u"…\""_s;
        QTest::newRow("escape within the first 80, cut after")
            << u"\n"_s + QString(85, u'é') << u"\"\\n"_s + QString(79, u'é') + u"…\""_s;
    }

    void quoted()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(Quoted(value), shown);
        QVERIFY(Quoted(value).isValidUtf16() || !value.isValidUtf16());
    }

    void missingFile()
    {
        Settings settings = Settings::Defaults();
        QCOMPARE(UsageText(settings.LoadFile(u"/nonexistent/x.ini"_s, false)), QString());
        QVERIFY(UsageText(settings.LoadFile(u"/nonexistent/x.ini"_s, true)).startsWith(u"/nonexistent/x.ini"_s));
    }

    // Where the user's file and the site-wide files are looked for: relative
    // and empty folders are ignored, as if not given.
    void configPaths_data()
    {
        QTest::addColumn<QByteArray>("configHome"); // null: unset
        QTest::addColumn<QByteArray>("configDirs"); // null: unset
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("system");

        const QString home = u"/home/me/.config/landing-pages/landing-pages.ini"_s;
        const QString etc = u"/etc/xdg/landing-pages/landing-pages.ini"_s;
        QTest::newRow("unset") << QByteArray() << QByteArray() << home << QStringList{etc};
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << home << QStringList{etc};
        QTest::newRow("absolute, in order")
            << QByteArray("/c") << QByteArray("/a:/b/") << u"/c/landing-pages/landing-pages.ini"_s
            << QStringList{u"/a/landing-pages/landing-pages.ini"_s, u"/b/landing-pages/landing-pages.ini"_s};
        QTest::newRow("relative home") << QByteArray("relative/dir") << QByteArray("/a") << home
                                       << QStringList{u"/a/landing-pages/landing-pages.ini"_s};
        QTest::newRow("relative home, dot")
            << QByteArray("./c") << QByteArray("/a") << home << QStringList{u"/a/landing-pages/landing-pages.ini"_s};
        QTest::newRow("relative, empty and repeated system folders")
            << QByteArray("/c") << QByteArray("rel:/a::./b:/a/") << u"/c/landing-pages/landing-pages.ini"_s
            << QStringList{u"/a/landing-pages/landing-pages.ini"_s};
        QTest::newRow("only relative system folders")
            << QByteArray("/c") << QByteArray("rel") << u"/c/landing-pages/landing-pages.ini"_s << QStringList();
    }

    void configPaths()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, configDirs);
        QFETCH(QString, user);
        QFETCH(QStringList, system);
        const EnvironmentScope scope{
            {"HOME", "/home/me"}, {"XDG_CONFIG_HOME", configHome}, {"XDG_CONFIG_DIRS", configDirs}};
        QCOMPARE(Settings::DefaultConfigPath(), user);
        QCOMPARE(Settings::SystemConfigPaths(), system);
    }

    // Which file a value comes from, and the source config names with it: the
    // command line over the user's file over the site-wide files (the first
    // folder of XDG_CONFIG_DIRS over later ones) over the built-in value. A
    // relative folder is never read, even where a file waits under it (the
    // test runs in its own folder, which holds every file).
    void settingSources_data()
    {
        // Folders starting with "/" are under the test's folder; others stay
        // relative. Each folder of files gets a landing-pages/landing-pages.ini
        // with CreditSiteUrl=https://FOLDER.example.
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("configDirs");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("named"); // --config names a file that sets nothing
        QTest::addColumn<bool>("given"); // --credit-url https://given.example
        QTest::addColumn<QString>("folder"); // whose file gives the value: "" built-in, "given" command line
        QTest::addColumn<bool>("system"); // the source is a site-wide file

        const QByteArray user("/user");
        QTest::newRow("no file") << user << QByteArray("/sys1") << QStringList() << false << false << QString()
                                 << false;
        QTest::newRow("site-wide file") << user << QByteArray("/sys1") << QStringList{u"sys1"_s} << false << false
                                        << u"sys1"_s << true;
        QTest::newRow("first site-wide folder wins")
            << user << QByteArray("/sys1:/sys2") << QStringList{u"sys1"_s, u"sys2"_s} << false << false << u"sys1"_s
            << true;
        QTest::newRow("a later site-wide folder fills in")
            << user << QByteArray("/sys1:/sys2") << QStringList{u"sys2"_s} << false << false << u"sys2"_s << true;
        QTest::newRow("user's file over site-wide")
            << user << QByteArray("/sys1") << QStringList{u"sys1"_s, u"user"_s} << false << false << u"user"_s << false;
        QTest::newRow("command line over both")
            << user << QByteArray("/sys1") << QStringList{u"sys1"_s, u"user"_s} << false << true << u"given"_s << false;
        QTest::newRow("named file leaves the site-wide files out")
            << user << QByteArray("/sys1") << QStringList{u"sys1"_s, u"user"_s} << true << false << QString() << false;
        QTest::newRow("relative XDG_CONFIG_HOME ignored")
            << QByteArray("user") << QByteArray("/sys1") << QStringList{u"sys1"_s, u"user"_s, u"home/.config"_s}
            << false << false << u"home/.config"_s << false;
        QTest::newRow("relative XDG_CONFIG_HOME ignored, site-wide file read")
            << QByteArray("user") << QByteArray("/sys1") << QStringList{u"sys1"_s, u"user"_s} << false << false
            << u"sys1"_s << true;
        QTest::newRow("relative site-wide folder ignored")
            << user << QByteArray("sys1:/sys2") << QStringList{u"sys1"_s, u"sys2"_s} << false << false << u"sys2"_s
            << true;
    }

    void settingSources()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, configDirs);
        QFETCH(QStringList, files);
        QFETCH(bool, named);
        QFETCH(bool, given);
        QFETCH(QString, folder);
        QFETCH(bool, system);

        QTemporaryDir dir;
        const QString root = dir.path();
        const auto placed = [&](const QByteArray &folders) {
            QByteArrayList list = folders.split(':');
            for (QByteArray &one : list) {
                if (one.startsWith('/'))
                    one.prepend(QFile::encodeName(root));
            }
            return list.join(':');
        };
        const auto fileIn = [&](const QString &name) {
            return root + u'/' + name + u"/landing-pages/landing-pages.ini"_s;
        };
        for (const QString &name : std::as_const(files)) {
            QVERIFY(QDir().mkpath(QFileInfo(fileIn(name)).path()));
            QVERIFY(WriteBytes(fileIn(name),
                               "[General]\nCreditSiteUrl=https://" + name.toUtf8().replace('/', '-') + ".example\n"));
        }
        const QString namedFile = root + u"/named.ini"_s;
        QVERIFY(WriteBytes(namedFile, "[General]\n"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root));
        const EnvironmentScope scope{{"HOME", QFile::encodeName(root + u"/home"_s)},
                                     {"XDG_CONFIG_HOME", placed(configHome)},
                                     {"XDG_CONFIG_DIRS", placed(configDirs)}};
        QList<SettingOverride> overrides;
        if (given)
            overrides.append({u"CreditSiteUrl"_s, u"https://given.example"_s, u"command line --credit-url"_s});
        Settings settings;
        const MaybeFailure failure = settings.Load(named ? std::optional(namedFile) : std::nullopt, overrides);
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(UsageText(failure), QString());

        QString value = u"https://www.example.com"_s;
        QString source = u"built-in default"_s;
        if (folder == u"given"_s) {
            value = u"https://given.example"_s;
            source = u"command line --credit-url"_s;
        } else if (!folder.isEmpty()) {
            value = u"https://%1.example"_s.arg(QString(folder).replace(u'/', u'-'));
            source = (system ? u"system settings file %1"_s : u"settings file %1"_s).arg(fileIn(folder));
        }
        QCOMPARE(settings.CreditSiteUrl.value, value);
        QCOMPARE(settings.CreditSiteUrl.source, source);
    }

    // A mistake in a site-wide file stops the run like one in the user's
    // file, naming the file and line: silently passing over it would leave
    // the administrator guessing.
    void siteWideMistakeIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"sys/landing-pages/landing-pages.ini"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(WriteBytes(file, "[General]\nCreditSiteURL=https://a.example\n"));
        const EnvironmentScope scope{{"XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"user"_s))},
                                     {"XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(u"sys"_s))}};
        Settings settings;
        const QString problem = UsageText(settings.Load(std::nullopt));
        QVERIFY2(problem.startsWith(file + u":2: unknown setting \"CreditSiteURL\""_s), qPrintable(problem));
    }

    void defaultPathFollowsXdg()
    {
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
        QCOMPARE(Settings::DefaultConfigPath(), u"/tmp/xdg-test/landing-pages/landing-pages.ini"_s);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
