#include "core/replacefile_p.h"
#include "core/settings.h"
#include "datarows.h"
#include "generators/batches.h"
#include "jobs/pagejobs.h"
#include "pages/pagewriter.h"
#include "record/pagerecord.h"
#include "recordtext.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The settings whose built-in example command uses, less those given
// elsewhere: each gets a note when there is no settings file.
QStringList Examples(QStringView command, const QStringList &given = {})
{
    const std::optional<SettingUse> use = SettingUseOf(command);
    QStringList names;
    for (const SettingDescription &setting : SettingDescriptions()) {
        if (use && setting.UsedBy(*use) && *setting.builtIn != '\0' && !given.contains(setting.Name()))
            names << setting.Name();
    }
    return names;
}

// What a page or batch run says last when there is no settings file, as in
// most of these tests: a note for each built-in example it uses.
const QByteArray CreditNote = [] {
    QByteArray notes;
    for (const QString &name : Examples(u"generate")) {
        const SettingDescription &setting = *FindSetting(name);
        notes += "landing-pages: note: " + name.toUtf8() + " is the built-in example \"" + setting.builtIn
            + "\", as there is no settings file yet; set it with: landing-pages config " + name.toUtf8() + ' '
            + setting.valueName + '\n';
    }
    return notes;
}();

// config's listing: every setting, NAME=VALUE (SOURCE), the built-in value
// unless given.
QByteArray ConfigListing(const QHash<QString, QString> &given)
{
    QString listing;
    for (const SettingDescription &setting : SettingDescriptions())
        listing += setting.Name() + u'='
            + given.value(setting.Name(), QString::fromUtf8(setting.builtIn) + u" (built-in default)"_s) + u'\n';
    return listing.toUtf8();
}

// err without the credit note it ends with; a missing note leaves a mark
// that fails the comparison.
QByteArray BeforeCreditNote(const QByteArray &err)
{
    return err.endsWith(CreditNote) ? err.chopped(CreditNote.size()) : err + "[no CreditSiteUrl note]";
}

// Each entry of a folder with its bytes and modification time, to show that
// a run changed nothing.
QMap<QString, std::pair<QByteArray, qint64>> Snapshot(const QString &folder)
{
    QMap<QString, std::pair<QByteArray, qint64>> files;
    for (const QString &name : Entries(folder)) {
        struct stat info {};
        stat(QFile::encodeName(folder + u'/' + name).constData(), &info);
        files.insert(
            name,
            {ReadBytes(folder + u'/' + name), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    return files;
}

// A socket file at path, as a server that went away leaves one.
bool MakeSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// What a run on a pseudo-terminal showed there.
struct TerminalRun {
    int status = -1; // its exit status; -1 when a signal ended it
    int signal = 0; // the signal that ended it
    QByteArray shown;
};

// Takes the lock a run into folder takes, on its record (made empty when
// missing), as another run there would hold it: a run into folder waits until
// the descriptor is closed, and says so once it has waited a second. -1 on
// failure.
int HoldRecordLock(const QString &folder)
{
    const QByteArray record = QFile::encodeName(folder + u"/.landing-pages-record"_s);
    const int fd = ::open(record.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What a run says once it has waited a second for another run's lock.
constexpr QByteArrayView Waiting = "waiting for another run";

// Runs the program with standard error, and standard output unless listFile
// is given, on a pseudo-terminal, as from a user's shell. The terminal passes
// bytes as written (no CR added before LF).
// heldLock, if not -1, is a HoldRecordLock on the run's folder, closed once
// the run says it is waiting: the run has lasted a second by then, so its
// progress line shows from the first page.
// signal, if given, is sent once the terminal shows after: mid-run when
// after is the progress line's.
TerminalRun RunOnTerminal(const QStringList &arguments, const QString &home, const QString &listFile = QString(),
                          int heldLock = -1, int signal = 0, const QByteArray &after = QByteArray())
{
    // Everything the child needs is made before the fork.
    const QProcessEnvironment environment = ProgramEnvironment(home);
    QByteArrayList strings{QByteArray(LANDING_PAGES_EXE)};
    for (const QString &argument : arguments)
        strings << argument.toLocal8Bit();
    const qsizetype argumentCount = strings.size();
    for (const QString &variable : environment.toStringList())
        strings << variable.toLocal8Bit();
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (qsizetype i = 0; i < strings.size(); ++i)
        (i < argumentCount ? argv : envp).push_back(strings[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const QByteArray list = QFile::encodeName(listFile);

    int master = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child < 0)
        return {};
    if (child == 0) {
        termios modes{};
        if (::tcgetattr(STDERR_FILENO, &modes) == 0) {
            modes.c_oflag &= ~tcflag_t(OPOST);
            ::tcsetattr(STDERR_FILENO, TCSANOW, &modes);
        }
        if (!list.isEmpty()) {
            const int fd = ::open(list.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
                ::_exit(127);
            ::close(fd);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    TerminalRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            run.shown.append(buffer, got);
            if (heldLock >= 0 && run.shown.contains(Waiting)) {
                ::close(heldLock);
                heldLock = -1;
            }
            if (signal != 0 && run.shown.contains(after)) {
                ::kill(child, signal);
                signal = 0;
            }
        } else if (got < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the program has ended
    }
    ::close(master);
    if (heldLock >= 0)
        ::close(heldLock);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

QByteArrayList Lines(const QByteArray &text)
{
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The row of places.csv of a made-up place number n that batch takes.
QByteArray MorePlace(qint64 n, const QByteArray &batch)
{
    const QByteArray number = QByteArray::number(n);
    return DataRow(u"places.csv"_s,
                   {{"display_name", "Place " + number}, {"slug", 'p' + number}, {"sql_key", "k"}, {"batches", batch}})
        + "\r\n";
}

// A data file with rows put right after its header.
bool InsertRows(const QString &path, const QByteArray &rows)
{
    QByteArray text = ReadBytes(path);
    const qsizetype header = text.indexOf('\n') + 1;
    return header > 0 && WriteBytes(path, text.insert(header, rows));
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkdir(out));
    }

    void pageMatchesWriter()
    {
        const ProgramRun run = RunProgram(
            {u"page"_s, u"Chácara a venda Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-Ibiuna-a1-a3"_s, u"-C"_s, out},
            dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("chacara-a-venda-Ibiuna-a1-a3.php\n"));

        const QString reference = dir->filePath(u"reference"_s);
        QVERIFY(QDir().mkdir(reference));
        QCOMPARE(Text(WritePage({reference, "https://www.example.com", {}}, "Chácara a venda Ibiúna", "Ibiúna",
                                "chacara-a-venda-Ibiuna-a1-a3")),
                 QString());
        const QString name = u"/chacara-a-venda-Ibiuna-a1-a3.php"_s;
        QCOMPARE(ReadBytes(out + name), ReadBytes(reference + name));
    }

    void settingsFromFileAndCommandLine()
    {
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, "[General]\nCreditSiteUrl=https://from-file.example\n"));
        QCOMPARE(
            RunProgram({u"page"_s, u"t"_s, u"k"_s, u"a"_s, u"-C"_s, out, u"--config"_s, config}, dir->path()).status,
            0);
        QVERIFY(ReadBytes(out + u"/a.php"_s).contains("href=\"https://from-file.example\""));
        QCOMPARE(RunProgram({u"page"_s, u"t"_s, u"k"_s, u"b"_s, u"-C"_s, out, u"--config"_s, config, u"--credit-url"_s,
                             u"http://cli.example"_s},
                            dir->path())
                     .status,
                 0);
        QVERIFY(ReadBytes(out + u"/b.php"_s).contains("href=\"http://cli.example\""));
    }

    // With no settings file, a command that uses a built-in example value
    // says so once per value, with the config command that sets it; any
    // settings file, or the value on the command line, silences it. The exit
    // status stays what the run gives.
    void firstRunNotes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("settingsFile"); // relative to home; empty: none
        QTest::addColumn<QStringList>("noted");
        QTest::addColumn<int>("status");
        const QStringList page{u"page"_s, u"t"_s, u"k"_s, u"n"_s};
        const QString user = u"landing-pages/landing-pages.ini"_s;
        const QString siteWide = u"xdg/landing-pages/landing-pages.ini"_s;
        QTest::newRow("page") << page << QString() << Examples(u"page") << 0;
        QTest::newRow("page, dry run") << (page + QStringList{u"--dry-run"_s}) << QString() << Examples(u"page") << 0;
        QTest::newRow("generate") << QStringList{u"generate"_s, u"keywords"_s} << QString() << Examples(u"generate")
                                  << 0;
        QTest::newRow("generate, too many places") << QStringList{u"generate"_s, u"towns"_s, u"--places"_s, u"17"_s}
                                                   << QString() << Examples(u"generate") << 2;
        QTest::newRow("sitemap, built-in SiteRoot")
            << QStringList{u"sitemap"_s} << QString() << Examples(u"sitemap") << 2;
        QTest::newRow("sitemap, --site-root")
            << QStringList{u"sitemap"_s, u"--allow-empty"_s, u"--site-root"_s, u"HOME"_s} << QString()
            << Examples(u"sitemap", {u"SiteRoot"_s}) << 0;
        QTest::newRow("page, --credit-url") << (page + QStringList{u"--credit-url"_s, u"https://a.example"_s})
                                            << QString() << Examples(u"page", {u"CreditSiteUrl"_s}) << 0;
        QTest::newRow("status") << QStringList{u"status"_s} << QString() << QStringList{} << 0;
        QTest::newRow("config") << QStringList{u"config"_s} << QString() << QStringList{} << 0;
        QTest::newRow("data export") << QStringList{u"data"_s, u"export"_s, u"HOME/data"_s} << QString()
                                     << QStringList{} << 0;
        QTest::newRow("page, user's file") << page << user << QStringList{} << 0;
        QTest::newRow("generate, site-wide file")
            << QStringList{u"generate"_s, u"keywords"_s} << siteWide << QStringList{} << 0;
        QTest::newRow("sitemap, user's file") << QStringList{u"sitemap"_s} << user << QStringList{} << 2;
    }

    void firstRunNotes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, settingsFile);
        QFETCH(QStringList, noted);
        QFETCH(int, status);
        const QString home = dir->filePath(u"home"_s);
        QVERIFY(QDir().mkpath(home));
        if (!settingsFile.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(home + u'/' + settingsFile).path()));
            QVERIFY(WriteBytes(home + u'/' + settingsFile, "[General]\n"));
        }
        arguments.replaceInStrings(u"HOME"_s, home);
        const ProgramRun run = RunProgram(arguments << u"-C"_s << out, home);
        QCOMPARE(run.status, status);
        QByteArrayList notes;
        for (const QByteArray &line : Lines(run.err)) {
            if (line.startsWith("landing-pages: note: "))
                notes << line;
        }
        QCOMPARE(notes.size(), noted.size());
        for (qsizetype i = 0; i < noted.size(); ++i) {
            QVERIFY2(notes[i].startsWith("landing-pages: note: " + noted[i].toUtf8() + " is the built-in example"),
                     notes[i].constData());
            QVERIFY2(notes[i].contains("landing-pages config " + noted[i].toUtf8() + ' '), notes[i].constData());
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        const auto page = [](const QString &title, const QString &key, const QString &name) {
            return QStringList{u"page"_s, title, key, name};
        };
        QTest::newRow("quote in title") << page(u"a\"b"_s, u"k"_s, u"n"_s) << QByteArray("TITLE");
        QTest::newRow("backslash in key") << page(u"t"_s, u"a\\b"_s, u"n"_s) << QByteArray("SQLKEY");
        QTest::newRow("dollar in title") << page(u"$x"_s, u"k"_s, u"n"_s) << QByteArray("TITLE");
        QTest::newRow("line break in key") << page(u"t"_s, u"a\nb"_s, u"n"_s) << QByteArray("SQLKEY");
        QTest::newRow("empty name") << page(u"t"_s, u"k"_s, QString()) << QByteArray("BASENAME");
        QTest::newRow("dot") << page(u"t"_s, u"k"_s, u"."_s) << QByteArray("BASENAME");
        QTest::newRow("dot dot") << page(u"t"_s, u"k"_s, u".."_s) << QByteArray("BASENAME");
        QTest::newRow("slash") << page(u"t"_s, u"k"_s, u"../evil"_s) << QByteArray("BASENAME");
        QTest::newRow("name too long") << page(u"t"_s, u"k"_s, QString(252, u'x')) << QByteArray("too long");
        QTest::newRow("too few") << QStringList{u"page"_s, u"t"_s} << QByteArray("page takes");
        QTest::newRow("bad credit url")
            << (page(u"t"_s, u"k"_s, u"n"_s) << u"--credit-url"_s << u"javascript:alert(1)"_s)
            << QByteArray("Invalid CreditSiteUrl \"javascript:alert(1)\" (command line --credit-url)");
        QTest::newRow("unknown option") << (page(u"t"_s, u"k"_s, u"n"_s) << u"--bogus"_s) << QByteArray("bogus");
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << QByteArray("frobnicate");
        QTest::newRow("places out of range")
            << QStringList{u"generate"_s, u"town-road"_s, u"--places"_s, u"23"_s} << QByteArray("--places");
        QTest::newRow("unknown batch") << QStringList{u"generate"_s, u"everything"_s} << QByteArray("batch");
        QTest::newRow("missing config file") << (page(u"t"_s, u"k"_s, u"n"_s) << u"--config"_s << u"/nonexistent.ini"_s)
                                             << QByteArray("/nonexistent.ini");
        QTest::newRow("publish with an argument") << QStringList{u"publish"_s, u"now"_s} << QByteArray("publish takes");
        QTest::newRow("publish without PublishUrl") << QStringList{u"publish"_s} << QByteArray("PublishUrl is not set");
        QTest::newRow("publish to an address with a password")
            << QStringList{u"publish"_s, u"--publish-url"_s, u"ftp://ana:secret@example.com/s/"_s}
            << QByteArray("\"ftp://ana:***@example.com/s/\" (command line --publish-url): it must not hold a password");
        QTest::newRow("publish to a web address")
            << QStringList{u"publish"_s, u"--publish-url"_s, u"https://example.com/"_s} << QByteArray("sftp://");
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const ProgramRun run = RunProgram(arguments << u"-C"_s << out, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QVERIFY(Entries(out).isEmpty());
    }

    // Beside "name too long": a name that with ".php" is exactly as long as
    // the folder takes is written.
    void nameAtTheLimit()
    {
        const long limit = pathconf(QFile::encodeName(out).constData(), _PC_NAME_MAX);
        QVERIFY(limit > 4);
        const QString name(limit - 4, u'x');
        const ProgramRun run = RunProgram({u"page"_s, u"t"_s, u"k"_s, name, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(Entries(out), QStringList{name + u".php"_s});
    }

    // Control characters in the page command's texts are refused with the
    // argument's name, and shown escaped on one line.
    void controlCharactersInArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        const auto page = [](const QString &title, const QString &key, const QString &name) {
            return QStringList{u"page"_s, title, key, name};
        };
        QTest::newRow("TITLE escape") << page(u"Ibi\x01una\x1b[31m"_s, u"k"_s, u"n"_s)
                                      << QByteArray("TITLE \"Ibi\\x01una\\x1b[31m\" must not contain control");
        QTest::newRow("TITLE tab") << page(u"a\tb"_s, u"k"_s, u"n"_s)
                                   << QByteArray("TITLE \"a\\tb\" must not contain control");
        QTest::newRow("SQLKEY CR") << page(u"t"_s, u"a\rb"_s, u"n"_s)
                                   << QByteArray("SQLKEY \"a\\rb\" must not contain control");
        QTest::newRow("SQLKEY DEL") << page(u"t"_s, u"a\x7f"_s, u"n"_s)
                                    << QByteArray("SQLKEY \"a\\x7f\" must not contain control");
        QTest::newRow("TITLE C1") << page(u"a\u0081b"_s, u"k"_s, u"n"_s)
                                  << QByteArray("TITLE \"a\\u0081b\" must not contain control");
        QTest::newRow("BASENAME LF") << page(u"t"_s, u"k"_s, u"a\nb"_s)
                                     << QByteArray("BASENAME \"a\\nb\" must be a plain file name");
        QTest::newRow("BASENAME escape") << page(u"t"_s, u"k"_s, u"\x1b"_s)
                                         << QByteArray("BASENAME \"\\x1b\" must be a plain file name");
    }

    void controlCharactersInArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const ProgramRun run = RunProgram(arguments << u"-C"_s << out, dir->path());
        QCOMPARE(run.status, 2);
        const QByteArray err = BeforeCreditNote(run.err);
        QVERIFY2(err.startsWith("landing-pages: " + said), run.err.constData());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY(err.endsWith('\n'));
        QVERIFY(Entries(out).isEmpty());
    }

    // A value from outside that holds a line break or an escape sequence
    // never splits a message nor reaches the terminal raw: every line on
    // standard error begins with "landing-pages: " and holds no control
    // character, and a long value is cut.
    void messagesStayOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("settings"); // the settings file's content
        QTest::addColumn<QByteArray>("said");
        const QByteArray none;
        QTest::newRow("unknown command") << QStringList{u"pa\nge\x1b[31m"_s} << none
                                         << QByteArray("unknown command \"pa\\nge\\x1b[31m\"");
        QTest::newRow("unknown option") << QStringList{u"page"_s, u"--bo\ngus"_s} << none << QByteArray("bo\\ngus");
        QTest::newRow("-C folder") << QStringList{u"-C"_s, u"no\nsuch"_s, u"generate"_s, u"towns"_s} << none
                                   << QByteArray("no such folder: no\\nsuch");
        QTest::newRow("--format") << QStringList{u"sitemap"_s, u"--format"_s, u"x\ny"_s} << none
                                  << QByteArray("--format takes txt or xml, not \"x\\ny\"");
        QTest::newRow("setting on the command line")
            << QStringList{u"sitemap"_s, u"--site-root"_s, u"/a\n\x1b[31m"_s} << none
            << QByteArray("Invalid SiteRoot \"/a\\n\\x1b[31m\" (command line --site-root): ");
        QTest::newRow("config value") << QStringList{u"config"_s, u"SiteRoot"_s, u"/a\nSiteBaseUrl=x"_s} << none
                                      << QByteArray("Invalid SiteRoot \"/a\\nSiteBaseUrl=x\" (command line): ");
        QTest::newRow("settings file value")
            << QStringList{u"generate"_s, u"towns"_s} << QByteArray("[General]\nDataFolder=/d\x1b]0;x\a\n")
            << QByteArray("my.ini:2: the value of DataFolder holds a control character: \"/d\\x1b]0;x\\x07\"");
        QTest::newRow("settings file key")
            << QStringList{u"generate"_s, u"towns"_s} << QByteArray("[General]\nSite\x1bRoot=/x\n")
            << QByteArray("my.ini:2: unknown setting \"Site\\x1bRoot\"");
        QTest::newRow("long command") << QStringList{QString(100000, u'x')} << none
                                      << QByteArray("unknown command \"" + QByteArray(80, 'x') + "…\"");
    }

    void messagesStayOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, said);
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, settings.isNull() ? QByteArray("[General]\n") : settings));
        const ProgramRun run = RunProgram(arguments << u"--config"_s << config, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY(run.err.endsWith('\n'));
        QVERIFY(run.err.size() < 1000);
        for (const QByteArray &line : Lines(run.err)) {
            QVERIFY2(line.startsWith("landing-pages: "), run.err.constData());
            for (const char c : line)
                QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, run.err.constData());
        }
    }

    // Each command checks only the settings it uses; a broken file stops all.
    void settingsFileChecks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("said");

        const QByteArray badBase = "[General]\nSiteBaseUrl=www.example.com\n";
        QTest::newRow("bad unused SiteBaseUrl")
            << badBase << QStringList{u"generate"_s, u"keywords"_s} << 0 << QByteArray();
        QTest::newRow("bad SiteBaseUrl for sitemap")
            << badBase << QStringList{u"sitemap"_s} << 2
            << QByteArray("Invalid SiteBaseUrl \"www.example.com\" (settings file ");
        QTest::newRow("misspelt key") << QByteArray("[General]\nCreditSiteURL=https://c.example.org\n")
                                      << QStringList{u"page"_s, u"t"_s, u"k"_s, u"n"_s} << 2
                                      << QByteArray("my.ini:2: unknown setting \"CreditSiteURL\"; "
                                                    "letter case matters: CreditSiteUrl");
        QTest::newRow("binary file") << QByteArray("\x7f"
                                                   "ELF\x02\x01\x01\0\0",
                                                   9)
                                     << QStringList{u"generate"_s, u"keywords"_s} << 2
                                     << QByteArray("my.ini:1: the file is not UTF-8 text");
    }

    void settingsFileChecks()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, said);
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, content));
        const ProgramRun run = RunProgram(arguments << u"--config"_s << config << u"-C"_s << out, dir->path());
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QCOMPARE(Entries(out).isEmpty(), status != 0);
    }

    // config KEY VALUE changes one line and keeps every other byte.
    void configSetKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("in place, CRLF")
            << QByteArray("# mine\r\n[General]\r\n; the public root\r\n  SiteBaseUrl = https://old.example/\r\n"
                          "SiteRoot=/srv/site;old/\r\n\r\n# end")
            << u"SiteBaseUrl"_s << u"https://new.example/"_s
            << QByteArray("# mine\r\n[General]\r\n; the public root\r\nSiteBaseUrl=https://new.example/\r\n"
                          "SiteRoot=/srv/site;old/\r\n\r\n# end");
        QTest::newRow("appended, no final line break")
            << QByteArray("[General]\nCreditSiteUrl=https://c.example\n# last") << u"SiteRoot"_s << u"d:\\ubo\\site\\"_s
            << QByteArray("[General]\nCreditSiteUrl=https://c.example\n# last\nSiteRoot=d:\\ubo\\site\\\n");
        QTest::newRow("[General] added") << QByteArray("; only a comment\n") << u"SiteRoot"_s << u"/a,b \"c\""_s
                                         << QByteArray("; only a comment\n[General]\nSiteRoot=/a,b \"c\"\n");
        QTest::newRow("in place, CR") << QByteArray("# mine\r[General]\r  SiteRoot = /old\r\r# end\r") << u"SiteRoot"_s
                                      << u"/new"_s << QByteArray("# mine\r[General]\rSiteRoot=/new\r\r# end\r");
        QTest::newRow("appended, CR") << QByteArray("[General]\rCreditSiteUrl=https://c.example\r") << u"SiteRoot"_s
                                      << u"/new"_s
                                      << QByteArray("[General]\rCreditSiteUrl=https://c.example\rSiteRoot=/new\r");
    }

    void configSetKeepsTheRest()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, before));
        const ProgramRun set = RunProgram({u"config"_s, key, value, u"--config"_s, config}, dir->path());
        QVERIFY2(set.status == 0, set.err.constData());
        QCOMPARE(ReadBytes(config), after);
        const ProgramRun get = RunProgram({u"config"_s, u"--config"_s, config, key}, dir->path());
        QCOMPARE(get.out, value.toUtf8() + '\n');
    }

    // "~" and "~/..." in a folder setting stand for the home folder, however
    // the folder is set; the settings file and config keep it as typed.
    // "~user" and a "~" further on are names like any other, and without a
    // HOME "~" is too.
    void homeFolderInAFolderSetting_data()
    {
        QTest::addColumn<QString>("via"); // "file", "config" or "option"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<QString>("siteRoot"); // under "home/" or the working folder "work/"; empty: none
        for (const QString &via : {u"file"_s, u"config"_s, u"option"_s}) {
            const QByteArray v = via.toUtf8();
            QTest::addRow("%s: ~", v.constData()) << via << u"~"_s << true << u"home"_s;
            QTest::addRow("%s: ~/site", v.constData()) << via << u"~/site"_s << true << u"home/site"_s;
            QTest::addRow("%s: ~user/x", v.constData()) << via << u"~user/x"_s << true << u"work/~user/x"_s;
            QTest::addRow("%s: a/~/b", v.constData()) << via << u"a/~/b"_s << true << u"work/a/~/b"_s;
            QTest::addRow("%s: ~/site, HOME empty", v.constData()) << via << u"~/site"_s << false << QString();
        }
    }

    void homeFolderInAFolderSetting()
    {
        QFETCH(QString, via);
        QFETCH(QString, typed);
        QFETCH(bool, homeSet);
        QFETCH(QString, siteRoot);
        const QString home = dir->filePath(u"home"_s);
        const QString work = dir->filePath(u"work"_s);
        // A page in every folder a SiteRoot could be taken for, named after it.
        for (const QString &root : {u"home"_s, u"home/site"_s, u"work/~user/x"_s, u"work/a/~/b"_s}) {
            QVERIFY(QDir().mkpath(dir->filePath(root + u"/chacaras"_s)));
            QVERIFY(WriteBytes(dir->filePath(root + u"/chacaras/"_s + QString(root).replace(u'/', u'_') + u".php"_s),
                               "<?php"));
        }
        QProcessEnvironment environment = ProgramEnvironment(dir->path());
        environment.insert(u"HOME"_s, homeSet ? home : QString());
        const auto run = [&](const QStringList &arguments) {
            return RunProcess(QStringLiteral(LANDING_PAGES_EXE), arguments, environment, work);
        };
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, via == u"file"_s ? "[General]\nSiteRoot=" + typed.toUtf8() + '\n' : "[General]\n"));
        QStringList options{u"--config"_s, config};
        if (via == u"config"_s) {
            const ProgramRun set = run({u"config"_s, u"SiteRoot"_s, typed, u"--config"_s, config});
            QVERIFY2(set.status == 0, set.err.constData());
            QCOMPARE(ReadBytes(config), "[General]\nSiteRoot=" + typed.toUtf8() + '\n');
        } else if (via == u"option"_s) {
            options << u"--site-root"_s << typed;
        }
        const ProgramRun shown = run(QStringList{u"config"_s, u"SiteRoot"_s} + options);
        QCOMPARE(shown.out, typed.toUtf8() + '\n');

        const ProgramRun sitemap = run(QStringList{u"sitemap"_s} + options);
        if (siteRoot.isEmpty()) {
            QCOMPARE(sitemap.status, 2);
            QVERIFY2(sitemap.err.contains('"' + typed.toUtf8() + '"'), sitemap.err.constData());
            return;
        }
        QVERIFY2(sitemap.status == 0, sitemap.err.constData());
        QCOMPARE(sitemap.out, "chacaras/" + QString(siteRoot).replace(u'/', u'_').toUtf8() + ".php\n");
    }

    // -C takes "~" as the settings' folders do.
    void homeFolderInDashC()
    {
        const QString home = dir->filePath(u"home"_s);
        QVERIFY(QDir().mkpath(home + u"/pages"_s));
        QProcessEnvironment environment = ProgramEnvironment(dir->path());
        environment.insert(u"HOME"_s, home);
        const ProgramRun run =
            RunProcess(QStringLiteral(LANDING_PAGES_EXE), {u"page"_s, u"t"_s, u"k"_s, u"a"_s, u"-C"_s, u"~/pages"_s},
                       environment, dir->path());
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY(QFileInfo::exists(home + u"/pages/a.php"_s));
    }

    void configCreatesTheFileAndFolder()
    {
        // The default file, under XDG_CONFIG_HOME, which RunProgram points at dir.
        const QString config = dir->filePath(u"landing-pages/landing-pages.ini"_s);
        const ProgramRun set = RunProgram({u"config"_s, u"CreditSiteUrl"_s, u"https://c.example"_s}, dir->path());
        QVERIFY2(set.status == 0, set.err.constData());
        QCOMPARE(ReadBytes(config), QByteArray("[General]\nCreditSiteUrl=https://c.example\n"));

        const ProgramRun list = RunProgram({u"config"_s}, dir->path());
        QCOMPARE(list.status, 0);
        QCOMPARE(list.out,
                 ConfigListing({{u"CreditSiteUrl"_s, u"https://c.example (settings file %1)"_s.arg(config)}}));
    }

    // config names the site-wide file as the source of what it gives; the
    // user's file and the command line win over it, and config KEY VALUE
    // writes the user's file alone.
    void configShowsSiteWideSource()
    {
        // Under XDG_CONFIG_DIRS, which RunProgram points at dir/xdg.
        const QString system = dir->filePath(u"xdg/landing-pages/landing-pages.ini"_s);
        const QString user = dir->filePath(u"landing-pages/landing-pages.ini"_s);
        const QByteArray systemBytes("[General]\nSiteRoot=/srv/site/\nCreditSiteUrl=https://s.example\n");
        QVERIFY(QDir().mkpath(QFileInfo(system).path()));
        QVERIFY(WriteBytes(system, systemBytes));
        QCOMPARE(RunProgram({u"config"_s, u"CreditSiteUrl"_s, u"https://u.example"_s}, dir->path()).status, 0);
        QCOMPARE(ReadBytes(system), systemBytes);
        QCOMPARE(ReadBytes(user), QByteArray("[General]\nCreditSiteUrl=https://u.example\n"));

        const ProgramRun list = RunProgram({u"config"_s, u"--base-url"_s, u"https://b.example/"_s}, dir->path());
        QCOMPARE(list.status, 0);
        QCOMPARE(list.out,
                 ConfigListing({{u"SiteBaseUrl"_s, u"https://b.example/ (command line --base-url)"_s},
                                {u"CreditSiteUrl"_s, u"https://u.example (settings file %1)"_s.arg(user)},
                                {u"SiteRoot"_s, u"/srv/site/ (system settings file %1)"_s.arg(system)}}));
    }

    void configRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");

        QTest::newRow("bad address") << QStringList{u"SiteBaseUrl"_s, u"https://x.example"_s}
                                     << QByteArray("landing-pages: Invalid SiteBaseUrl \"https://x.example\" "
                                                   "(command line): ");
        QTest::newRow("line break") << QStringList{u"SiteRoot"_s, u"/a\nSiteBaseUrl=x"_s}
                                    << QByteArray("landing-pages: Invalid SiteRoot");
        QTest::newRow("surrounding blank")
            << QStringList{u"SiteRoot"_s, u"/srv/site "_s} << QByteArray("cannot begin or end with a blank");
        QTest::newRow("unknown key") << QStringList{u"Colour"_s, u"red"_s}
                                     << QByteArray("landing-pages: unknown setting \"Colour\"; the settings are "
                                                   "SiteBaseUrl, CreditSiteUrl, SiteRoot");
        QTest::newRow("letter case") << QStringList{u"siteroot"_s} << QByteArray("letter case matters: SiteRoot");
    }

    void configRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const QString config = dir->filePath(u"my.ini"_s);
        const QByteArray before = "; kept\n[General]\nSiteRoot=/srv/site\n";
        QVERIFY(WriteBytes(config, before));
        const ProgramRun run = RunProgram(QStringList{u"config"_s, u"--config"_s, config} + arguments, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(ReadBytes(config), before);
        QCOMPARE(Entries(dir->path()), QStringList({u"my.ini"_s, u"out"_s}));
    }

    void failedWorkExitsOne()
    {
        QVERIFY(QDir(out).mkdir(u"p.php"_s));
        const ProgramRun run = RunProgram({u"page"_s, u"t"_s, u"k"_s, u"p"_s, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 u"landing-pages: cannot create \"%1/p.php\": Is a directory\n"_s.arg(out).toUtf8() + CreditNote);
        QVERIFY(run.out.isEmpty());
    }

    void helpAndVersion()
    {
        for (const QString &flag : {u"--help"_s, u"--version"_s}) {
            const ProgramRun run = RunProgram({flag}, dir->path());
            QCOMPARE(run.status, 0);
            QVERIFY(run.out.contains("landing-pages"));
        }
        const ProgramRun run = RunProgram({u"generate"_s, u"--help"_s}, dir->path());
        QCOMPARE(run.status, 0);
        // A data folder may have more places: the ranges are the built-in data's.
        QVERIFY2(run.out.contains("Use the first N places of the batch (town-road: 1 to 22; towns: 1 to 16, with the"
                                  " built-in data).\n"),
                 run.out.constData());
    }

    // Where options may stand, the forms of help, and the errors a newcomer
    // meets first: each with its exit status and the first line it prints
    // ("OUT" stands for the output folder).
    void commandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("secondLine");
        const QByteArray pageUsage = "Usage: landing-pages page [OPTIONS] TITLE SQLKEY BASENAME";
        const QByteArray generalUsage = "Usage: landing-pages [OPTIONS] [COMMAND [ARGUMENTS]]";
        QTest::newRow("-C before the command") << QStringList{u"-C"_s, u"OUT"_s, u"generate"_s, u"keywords"_s} << 0
                                               << QByteArray("chacara_a1.php") << QByteArray("chacara.php");
        QTest::newRow("-CDIR after the command") << QStringList{u"generate"_s, u"keywords"_s, u"-COUT"_s} << 0
                                                 << QByteArray("chacara_a1.php") << QByteArray("chacara.php");
        QTest::newRow("--directory=DIR and --credit-url first") << QStringList{u"--directory=OUT"_s,
                                                                               u"--credit-url"_s,
                                                                               u"https://c.example"_s,
                                                                               u"page"_s,
                                                                               u"t"_s,
                                                                               u"k"_s,
                                                                               u"n"_s}
                                                                << 0 << QByteArray("n.php") << QByteArray();
        QTest::newRow("-- before a name that begins with a dash")
            << QStringList{u"page"_s, u"-C"_s, u"OUT"_s, u"--"_s, u"t"_s, u"k"_s, u"-n"_s} << 0 << QByteArray("-n.php")
            << QByteArray();
        QTest::newRow("page --help") << QStringList{u"page"_s, u"--help"_s} << 0 << pageUsage << QByteArray();
        QTest::newRow("help page") << QStringList{u"help"_s, u"page"_s} << 0 << pageUsage << QByteArray();
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << generalUsage << QByteArray();
        QTest::newRow("help") << QStringList{u"help"_s} << 0 << generalUsage << QByteArray();
        QTest::newRow("help with -C") << QStringList{u"help"_s, u"-C"_s, u"OUT"_s, u"page"_s} << 0 << pageUsage
                                      << QByteArray();
        QTest::newRow("help of two commands") << QStringList{u"help"_s, u"page"_s, u"generate"_s} << 2
                                              << QByteArray("landing-pages: help takes at most one COMMAND")
                                              << QByteArray("landing-pages: run 'landing-pages --help' for usage");
        QTest::newRow("--places for keywords")
            << QStringList{u"generate"_s, u"keywords"_s, u"--places"_s, u"3"_s, u"-C"_s, u"OUT"_s} << 2
            << "landing-pages: keywords has no places to choose from; --places is for " + PlaceBatchNames().toUtf8()
            << QByteArray();
        QTest::newRow("near command")
            << QStringList{u"pgae"_s} << 2 << QByteArray("landing-pages: unknown command \"pgae\"")
            << QByteArray("landing-pages: did you mean \"page\"? Run 'landing-pages --help' for the list of commands");
        QTest::newRow("far command") << QStringList{u"frobnicate"_s} << 2
                                     << QByteArray("landing-pages: unknown command \"frobnicate\"")
                                     << QByteArray(
                                            "landing-pages: run 'landing-pages --help' for the list of commands");
        QTest::newRow("wrong arguments") << QStringList{u"page"_s, u"a"_s, u"b"_s} << 2
                                         << QByteArray("landing-pages: page takes TITLE, SQLKEY and BASENAME")
                                         << QByteArray("landing-pages: run 'landing-pages page --help' for usage");
        QTest::newRow("sitemap argument")
            << QStringList{u"sitemap"_s, u"x"_s} << 2 << QByteArray("landing-pages: sitemap takes no arguments")
            << QByteArray("landing-pages: run 'landing-pages sitemap --help' for usage");
        QTest::newRow("missing -C folder")
            << QStringList{u"-C"_s, u"/nonexistent/x"_s, u"generate"_s, u"towns"_s} << 2
            << QByteArray("landing-pages: no such folder: /nonexistent/x") << QByteArray();
        QTest::newRow("empty -C") << QStringList{u"generate"_s, u"towns"_s, u"-C"_s, QString()} << 2
                                  << QByteArray("landing-pages: -C needs a folder name, not an empty one")
                                  << QByteArray();
        QTest::newRow("missing -C folder, no command")
            << QStringList{u"-C"_s, u"/nonexistent/x"_s} << 2
            << QByteArray("landing-pages: no such folder: /nonexistent/x") << QByteArray();
        QTest::newRow("status argument") << QStringList{u"status"_s, u"x"_s} << 2
                                         << QByteArray("landing-pages: status takes no arguments")
                                         << QByteArray("landing-pages: run 'landing-pages status --help' for usage");
        QTest::newRow("unknown separator")
            << QStringList{u"data"_s, u"export"_s, u"OUT/data"_s, u"--separator"_s, u"tab"_s} << 2
            << QByteArray("landing-pages: --separator takes comma or semicolon, not \"tab\"")
            << QByteArray("landing-pages: run 'landing-pages data --help' for usage");
        QTest::newRow("bad setting the command does not use")
            << QStringList{u"--base-url"_s, u"ftp://x/"_s, u"generate"_s, u"keywords"_s, u"-C"_s, u"OUT"_s} << 0
            << QByteArray("chacara_a1.php") << QByteArray("chacara.php");
    }

    void commandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, secondLine);
        arguments.replaceInStrings(u"OUT"_s, out);
        const ProgramRun run = RunProgram(arguments, dir->path());
        QCOMPARE(run.status, status);
        const QByteArrayList lines = (status == 0 ? run.out : run.err).split('\n');
        QCOMPARE(lines.value(0), firstLine.replace("OUT", out.toUtf8()));
        if (!secondLine.isEmpty())
            QCOMPARE(lines.value(1), secondLine);
        if (status != 0)
            QVERIFY(Entries(out).isEmpty());
    }

    // Sound shared options and no command reach the window module, given
    // what the command line parsed; with no display it says so and stops.
    void windowOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("-C and a setting") << QStringList{u"-C"_s, u"OUT"_s, u"--base-url"_s, u"https://x.example/"_s};
        QTest::newRow("--config") << QStringList{u"--config"_s, u"OUT/absent.ini"_s};
    }

    void windowOptions()
    {
        QFETCH(QStringList, arguments);
        arguments.replaceInStrings(u"OUT"_s, out);
        const ProgramRun run = RunProgram(arguments, dir->path());
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err,
                 QByteArray("landing-pages: no display to open the window on (DISPLAY and WAYLAND_DISPLAY"
                            " are unset); run it as 'xvfb-run -a landing-pages', or use the command line:"
                            " landing-pages --help\n"));
        QVERIFY(Entries(out).isEmpty());
    }

    // A dry run tells, page by page, what a real run would do, and changes
    // nothing: not even the record, nor a temporary file left behind.
    void dryRunTellsAndChangesNothing()
    {
        const QStringList page{u"page"_s, u"t"_s, u"k"_s, u"p"_s, u"-C"_s, out, u"--dry-run"_s};
        ProgramRun run = RunProgram(page, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("new\tp.php\n"));
        QVERIFY(Entries(out).isEmpty());
        QCOMPARE(RunProgram(page.mid(0, 6), dir->path()).status, 0);
        QCOMPARE(RunProgram(page, dir->path()).out, QByteArray("unchanged\tp.php\n"));
        QVERIFY(WriteBytes(out + u"/p.php"_s, "edited"));
        QCOMPARE(RunProgram(page, dir->path()).out, QByteArray("changed\tp.php\n"));

        // towns in order: place 1's 52 pages, then place 2's, ...
        const QStringList towns{u"generate"_s, u"towns"_s, u"-C"_s, out};
        run = RunProgram(towns + QStringList{u"--dry-run"_s}, dir->path());
        QCOMPARE(run.status, 0);
        const QByteArrayList forecast = Lines(run.out);
        QCOMPARE(forecast.size(), 832);
        QVERIFY(forecast.first().startsWith("new\t"));
        QCOMPARE(Entries(out), QStringList{u"p.php"_s});

        run = RunProgram(towns, dir->path());
        QCOMPARE(run.status, 0);
        const QByteArrayList names = Lines(run.out);
        QCOMPARE(names.size(), 832);
        QVERIFY(WriteBytes(out + u'/' + QString::fromUtf8(names[0]), "edited"));
        QVERIFY(QFile::remove(out + u'/' + QString::fromUtf8(names[1])));
        // Left by a run that died: our pid, another process's start.
        const QString stale =
            out + u'/' + QString::fromLatin1(TemporaryFileName(getpid(), ProcessStartTicks(getpid()) + 1, 1));
        QVERIFY(WriteBytes(stale, "left by a run that died"));
        const auto before = Snapshot(out);

        run = RunProgram(towns + QStringList{u"--places"_s, u"15"_s, u"--prune"_s, u"--dry-run"_s}, dir->path());
        QCOMPARE(run.status, 0);
        QByteArrayList expected{"changed\t" + names[0], "new\t" + names[1]};
        for (qsizetype i = 2; i < 15 * 52; ++i)
            expected << "unchanged\t" + names[i];
        QByteArrayList removed;
        for (qsizetype i = 15 * 52; i < 832; ++i)
            removed << "remove\t" + names[i];
        std::sort(removed.begin(), removed.end());
        QCOMPARE(Lines(run.out), expected + removed);
        QCOMPARE(run.err, CreditNote);
        QCOMPARE(Snapshot(out), before);
        // A real run would have cleaned it up.
        QCOMPARE(RunProgram(towns, dir->path()).status, 0);
        QVERIFY(!QFile::exists(stale));
    }

    // Pages that hold their bytes already are left alone, and a changed
    // setting that goes into every page rewrites every page.
    void rerunLeavesPagesAlone()
    {
        const QStringList road{u"generate"_s, u"town-road"_s, u"-C"_s, out};
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const QByteArray page = QFile::encodeName(out + u"/chacara-a-venda-Ibiuna-a1-a3.php"_s);
        struct stat before {};
        QCOMPARE(stat(page.constData(), &before), 0);
        QTest::qWait(20);

        ProgramRun run = RunProgram(road, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(Lines(run.out).size(), 1408); // every page is still named
        struct stat after {};
        QCOMPARE(stat(page.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

        const QStringList credit{u"--credit-url"_s, u"https://credit.example.org"_s};
        run = RunProgram(road + credit + QStringList{u"--dry-run"_s}, dir->path());
        QCOMPARE(Lines(run.out).size(), 1408);
        for (const QByteArray &line : Lines(run.out))
            QVERIFY2(line.startsWith("changed\t"), line.constData());
        QCOMPARE(RunProgram(road + credit, dir->path()).status, 0);
        QCOMPARE(stat(page.constData(), &after), 0);
        QVERIFY(after.st_ino != before.st_ino);
        for (const QString &name : EntriesButRecord(out))
            QVERIFY2(ReadBytes(out + u'/' + name).contains("https://credit.example.org"), qPrintable(name));
    }

    // A smaller run prunes the pages of the places it no longer takes, and
    // nothing else: not another batch's pages, not a page written by hand,
    // not a page edited since (which it names, and keeps in the record).
    void pruneRemovesOnlyWhatTheBatchDropped()
    {
        const QStringList road{u"generate"_s, u"town-road"_s, u"-C"_s, out};
        const QStringList smaller = road + QStringList{u"--places"_s, u"19"_s, u"--prune"_s};
        const QByteArrayList all = Lines(RunProgram(road, dir->path()).out);
        QCOMPARE(all.size(), 1408);
        QCOMPARE(RunProgram({u"generate"_s, u"towns"_s, u"-C"_s, out}, dir->path()).status, 0);
        QVERIFY(WriteBytes(out + u"/hand.php"_s, "by hand"));
        const QStringList before = Entries(out);

        ProgramRun run = RunProgram(smaller, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(Lines(run.out), all.mid(0, 1216));
        QCOMPARE(run.err, "landing-pages: removed 192 pages that town-road no longer makes\n" + CreditNote);
        QStringList expected = before;
        for (const QByteArray &name : all.mid(1216))
            expected.removeOne(QString::fromUtf8(name));
        QCOMPARE(Entries(out), expected);

        // Places 20 to 22 again, one of their pages edited before the prune.
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const QString edited = QString::fromUtf8(all[1300]);
        QVERIFY(WriteBytes(out + u'/' + edited, "edited"));
        const QByteArray warning =
            u"landing-pages: warning: kept \"%1\": it was changed since town-road wrote it\n"_s.arg(edited).toUtf8();
        run = RunProgram(smaller, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, warning + "landing-pages: removed 191 pages that town-road no longer makes\n" + CreditNote);
        QStringList withEdited = expected + QStringList{edited};
        withEdited.sort();
        QCOMPARE(Entries(out), withEdited);
        // Still in the record: named again, never removed.
        run = RunProgram(smaller, dir->path());
        QCOMPARE(run.err, warning + CreditNote);
        QCOMPARE(ReadBytes(out + u'/' + edited), QByteArray("edited"));
    }

    // A record that cannot be read whole is said to be damaged, with why, and
    // kept aside; a prune removes only pages that a whole line of it still
    // names as written and that the run no longer makes. Missing, or with no
    // whole line, it names no page: nothing is removed.
    void recordMissingOrDamaged_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("missing") << QByteArray() << QByteArray();
        QTest::newRow("garbage") << QByteArray("town-road\tchacara-a-venda-Ibiuna-a1-a3.php\t00\n")
                                 << QByteArray("line 2 is not a record line");
        QTest::newRow("cut short") << QByteArray("cut") << QByteArray("it is cut short");
    }

    void recordMissingOrDamaged()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, reason);
        const QStringList road{u"generate"_s, u"town-road"_s, u"-C"_s, out};
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const QString recordPath = out + u"/.landing-pages-record"_s;
        QByteArray damaged = "landing-pages record 1\n" + record;
        if (record == "cut") {
            const QByteArray whole = ReadBytes(recordPath);
            damaged = whole.left(whole.size() / 2);
        }
        if (record.isEmpty())
            QVERIFY(QFile::remove(recordPath));
        else
            QVERIFY(WriteBytes(recordPath, damaged));
        const QStringList before = EntriesButRecord(out);
        // A dry run says it too, and changes nothing.
        const ProgramRun dryRun =
            RunProgram(road + QStringList{u"--places"_s, u"19"_s, u"--prune"_s, u"--dry-run"_s}, dir->path());
        QCOMPARE(dryRun.status, 0);
        QCOMPARE(dryRun.err.startsWith("landing-pages: warning: the record \"" + recordPath.toUtf8() + "\" is damaged ("
                                       + reason + "); a run keeps what it still tells"),
                 !reason.isEmpty());
        QCOMPARE(EntriesButRecord(out), before);
        const ProgramRun run = RunProgram(road + QStringList{u"--places"_s, u"19"_s, u"--prune"_s}, dir->path());
        QCOMPARE(run.status, 0);
        QStringList after = EntriesButRecord(out);
        if (reason.isEmpty()) {
            QCOMPARE(run.err, CreditNote);
            QCOMPARE(after, before);
            return;
        }
        const QByteArray warning = "landing-pages: warning: the record \"" + recordPath.toUtf8() + "\" was damaged ("
            + reason + "); what it still told is kept, and the damaged file is kept as \"" + recordPath.toUtf8()
            + ".damaged\"\n";
        QVERIFY2(run.err.startsWith(warning), run.err.constData());
        QVERIFY(run.err.endsWith(CreditNote));
        QVERIFY(after.removeOne(u".landing-pages-record.damaged"_s));
        QCOMPARE(ReadBytes(recordPath + u".damaged"_s), damaged);
        const QByteArrayList made = Lines(run.out);
        for (const QString &name : before) {
            if (!after.contains(name))
                QVERIFY2(!made.contains(name.toUtf8()) && record == "cut", qPrintable(name));
        }
    }

    // A record entry that is not a page's plain file name is never removed,
    // though it holds the digest of what it names: it is dropped from the
    // record with one warning.
    void pruneIgnoresNamesThatAreNotPages_data()
    {
        QTest::addColumn<QString>("name"); // "ABS": the victim's absolute path
        QTest::addColumn<QString>("victim"); // relative to the test's folder
        QTest::newRow("parent folder") << u"../victim.txt"_s << u"victim.txt"_s;
        QTest::newRow("sub-folder") << u"sub/x.php"_s << u"out/sub/x.php"_s;
        QTest::newRow("linked sub-folder") << u"sub/x.php"_s << u"elsewhere/x.php"_s;
        QTest::newRow("not a page") << u"notes.txt"_s << u"out/notes.txt"_s;
        QTest::newRow("absolute, no -C") << u"ABS"_s << u"victim.php"_s;
    }
    void pruneIgnoresNamesThatAreNotPages()
    {
        QFETCH(QString, name);
        QFETCH(QString, victim);
        if (victim.startsWith(u"elsewhere/"_s)) {
            QVERIFY(QDir().mkdir(dir->filePath(u"elsewhere"_s)));
            QVERIFY(QFile::link(dir->filePath(u"elsewhere"_s), out + u"/sub"_s));
        } else {
            QVERIFY(QDir().mkdir(out + u"/sub"_s));
        }
        if (name == u"ABS")
            name = dir->filePath(victim);
        const QByteArray bytes = "the operator's own\n";
        QVERIFY(WriteBytes(dir->filePath(victim), bytes));
        RecordPages record;
        record[u"keywords"_s][name] = PageDigest(bytes);
        QVERIFY(WriteBytes(out + u"/.landing-pages-record"_s, RecordText(record)));

        const QString prune = u"generate keywords --prune"_s;
        const QString command =
            name.startsWith(u'/') ? u"cd '%1' && \"$P\" %2"_s.arg(out, prune) : u"\"$P\" -C '%1' %2"_s.arg(out, prune);
        ProgramRun run = RunShell(command + u" >/dev/null"_s, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err,
                 u"landing-pages: warning: ignored \"%1\" in .landing-pages-record: it is not the file name of"
                 " a page\n"_s.arg(name)
                         .toUtf8()
                     + CreditNote);
        QCOMPARE(ReadBytes(dir->filePath(victim)), bytes);
        const CompactRecord recorded = CompactRecord::Load(FolderHandle::Open(out));
        QCOMPARE(recorded.Damage(), RecordDamage::None);
        QCOMPARE(recorded.Batches(), QStringList{u"keywords"_s});
        QCOMPARE(recorded.Batch(u"keywords"_s).size(), 380);
        QCOMPARE(recorded.Dropped(), QStringList());
        // Told once: the record no longer holds it.
        run = RunShell(command + u" >/dev/null"_s, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, CreditNote);
        QCOMPARE(ReadBytes(dir->filePath(victim)), bytes);
    }

    // A prune never removes a page that a batch running beside it writes:
    // keywords' record holds zzz-page.php, and other data moves that name,
    // with the same bytes, to the first page of town-road. Runs into one
    // folder take turns, so whichever comes second finds the page as the
    // first left it, however they overlap.
    void pruneBesideAnotherBatchLosesNothing()
    {
        const QString before = dir->filePath(u"before"_s);
        const QString after = dir->filePath(u"after"_s);
        for (const QString &data : {before, after})
            QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        QVERIFY(InsertRows(
            before + u"/keywords.csv"_s,
            DataRow(u"keywords.csv"_s, {{"title", "T Zplace"}, {"sql_key", "zkey"}, {"base_name", "zzz-page"}})
                + "\r\n"));
        QVERIFY(InsertRows(
            after + u"/places.csv"_s,
            DataRow(u"places.csv"_s,
                    {{"display_name", "Zplace"}, {"slug", "zzz-page"}, {"sql_key", "zkey"}, {"batches", "town-road"}})
                + "\r\n"));
        QVERIFY(
            InsertRows(after + u"/town-road.csv"_s, DataRow(u"town-road.csv"_s, {{"title_prefix", "T "}}) + "\r\n"));

        constexpr int Rounds = 20;
        for (int round = 0; round < Rounds; ++round) {
            const QString folder = dir->filePath(u"round%1"_s.arg(round));
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(
                RunProgram({u"generate"_s, u"keywords"_s, u"--data"_s, before, u"-C"_s, folder}, dir->path()).status,
                0);
            const QByteArray page = ReadBytes(folder + u"/zzz-page.php"_s);
            QVERIFY(!page.isEmpty());

            QProcess road;
            QProcess prune;
            for (QProcess *process : {&road, &prune})
                process->setProcessEnvironment(ProgramEnvironment(dir->path()));
            road.start(QStringLiteral(LANDING_PAGES_EXE),
                       {u"generate"_s, u"town-road"_s, u"--data"_s, after, u"-C"_s, folder});
            QThread::usleep(static_cast<unsigned long>(round % 5) * 7000);
            prune.start(QStringLiteral(LANDING_PAGES_EXE),
                        {u"generate"_s, u"keywords"_s, u"--data"_s, after, u"-C"_s, folder, u"--prune"_s});
            QVERIFY(road.waitForFinished(60000) && prune.waitForFinished(60000));
            QCOMPARE(road.exitCode(), 0);
            QCOMPARE(prune.exitCode(), 0);
            QCOMPARE(Lines(road.readAllStandardOutput()).value(0), QByteArray("zzz-page.php"));
            QVERIFY2(QFile::exists(folder + u"/zzz-page.php"_s), qPrintable(u"lost in round %1"_s.arg(round)));
            QCOMPARE(ReadBytes(folder + u"/zzz-page.php"_s), page);
            QVERIFY(Recorded(folder).value(u"town-road"_s).contains(u"zzz-page.php"_s));
        }
    }

    // A batch that cannot fit in the output folder's file system stops before
    // it writes (or builds) a page, naming the room needed, the count and the
    // room free (its dry run only warns: test_generators). The data make it
    // so on this disk: a template of 8 MiB and enough places for twice the
    // free space.
    void batchTooBigForTheDisk()
    {
        const std::optional<FolderSpace> space = FreeSpace(out);
        QVERIFY(space.has_value());
        constexpr qint64 PageBytes = 8 << 20;
        const qint64 places = 2 * space->FreeBytes / (52 * PageBytes) + 1;
        if (places > 300'000)
            QSKIP("this disk is too large to outgrow with a test's data");
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        QByteArray rows;
        for (qint64 place = 0; place < places; ++place)
            rows += MorePlace(place, "towns");
        QVERIFY(InsertRows(data + u"/places.csv"_s, rows));
        // A comment inside the template's opening PHP block, so that the
        // template stays PHP that php -l reads.
        QByteArray filler = "/*\r\n";
        while (filler.size() < PageBytes)
            filler += QByteArray(126, 'x') + "\r\n";
        QVERIFY(InsertRows(data + u"/page.php"_s, filler + "*/\r\n"));

        const ProgramRun run = RunProgram({u"generate"_s, u"towns"_s, u"--data"_s, data, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray());
        const QByteArray err = BeforeCreditNote(run.err);
        QVERIFY2(err.startsWith("landing-pages: towns needs "), run.err.constData());
        QVERIFY2(err.contains(" for " + QByteArray::number((places + 16) * 52) + " new or bigger pages, but only "),
                 run.err.constData());
        QVERIFY2(err.endsWith(" is free in \"" + out.toUtf8() + "\"\n"), run.err.constData());
        QCOMPARE(Lines(err).size(), 1);
        QVERIFY(Entries(out).isEmpty());
    }

    // The pages are the job, the list of names a report: a reader that stops
    // early must not cut the batch short, while a list that cannot be
    // written for another reason is an error worth a word.
    void standardOutputClosedOrFull()
    {
        const ProgramRun closed =
            RunShell(u"\"$P\" generate town-road -C '%1' | true; echo \"${PIPESTATUS[0]}\""_s.arg(out), dir->path());
        QCOMPARE(closed.out, QByteArray("0\n"));
        QCOMPARE(EntriesButRecord(out).size(), 1408);

        const ProgramRun full = RunShell(u"\"$P\" generate keywords -C '%1' > /dev/full"_s.arg(out), dir->path());
        QCOMPARE(full.status, 1);
        QCOMPARE(full.err,
                 QByteArray("landing-pages: the work is done, but the list of files could not be written to "
                            "standard output: No space left on device\n")
                     + CreditNote);
        QCOMPARE(EntriesButRecord(out).size(), 1408 + 380);
    }

    // Help, version and config give their answer on standard output: when
    // it cannot be written the run fails, as GNU tools do; a reader that
    // stopped early is no failure.
    void answerThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::newRow("--help") << u"--help"_s;
        QTest::newRow("help generate") << u"help generate"_s;
        QTest::newRow("sitemap --help") << u"sitemap --help"_s;
        QTest::newRow("--version") << u"--version"_s;
        QTest::newRow("config") << u"config"_s;
        QTest::newRow("config KEY") << u"config SiteRoot"_s;
    }

    void answerThatCannotBeWritten()
    {
        QFETCH(QString, arguments);
        const ProgramRun full = RunShell(u"\"$P\" %1 > /dev/full"_s.arg(arguments), dir->path());
        QCOMPARE(full.status, 1);
        QCOMPARE(full.err, QByteArray("landing-pages: cannot write to standard output: No space left on device\n"));
        const ProgramRun closed =
            RunShell(u"\"$P\" %1 | true; echo \"${PIPESTATUS[0]}\""_s.arg(arguments), dir->path());
        QCOMPARE(closed.out, QByteArray("0\n"));
        QCOMPARE(closed.err, QByteArray());
    }

    // Started with standard streams closed (as by cron), the files the run
    // opens must not take their descriptors: the sitemap then holds the
    // warnings or the list of pages meant for the terminal.
    void closedStandardStreams_data()
    {
        QTest::addColumn<QString>("redirections");
        QTest::addColumn<QString>("format");
        QTest::newRow("input and error, txt") << u"<&- 2>&- >/dev/null"_s << u"txt"_s;
        QTest::newRow("input and error, xml") << u"<&- 2>&- >/dev/null"_s << u"xml"_s;
        QTest::newRow("all three, txt") << u"<&- >&- 2>&-"_s << u"txt"_s;
        QTest::newRow("all three, xml") << u"<&- >&- 2>&-"_s << u"xml"_s;
        QTest::newRow("output, xml") << u">&-"_s << u"xml"_s;
    }

    void closedStandardStreams()
    {
        QFETCH(QString, redirections);
        QFETCH(QString, format);
        // Four of the five page folders missing: four warnings.
        const QString site = dir->filePath(u"site"_s);
        QVERIFY(QDir().mkpath(site + u"/chacaras"_s));
        QVERIFY(WriteBytes(site + u"/chacaras/a.php"_s, "a"));
        const QString reference = dir->filePath(u"reference"_s);
        QVERIFY(QDir().mkdir(reference));
        const QString command = u"\"$P\" sitemap --format %1 --site-root '%2' -C '%3'"_s.arg(format, site);
        const ProgramRun open = RunShell(command.arg(reference), dir->path());
        QCOMPARE(open.status, 0);
        QVERIFY(open.err.contains("warning: skipping folder"));

        // The exit status goes out on a copy of the test's pipe.
        const ProgramRun closed =
            RunShell(u"exec 3>&1; "_s + command.arg(out) + u' ' + redirections + u"; echo $? >&3"_s, dir->path());
        QCOMPARE(closed.out, QByteArray("0\n"));
        const QString name = u"/sitemap.%1"_s.arg(format);
        QCOMPARE(Entries(out), QStringList{name.mid(1)});
        QCOMPARE(ReadBytes(out + name), ReadBytes(reference + name));
    }

    // Whatever holds the name of a file the program reads, the run ends at
    // once: a FIFO is not waited on, a device not read, and anything but a
    // regular file (or a link to one) is refused, naming the file and what
    // it is. In the place of a file that is only written (a page), it is
    // replaced as a link is, or the write fails.
    void specialFiles_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");

        const QString fifo = u"a FIFO, not a regular file"_s;
        const QString device = u"a character device, not a regular file"_s;
        const QString folder = u"a folder, not a regular file"_s;
        const QString socket = u"a socket, not a regular file"_s;
        for (const QString &place : {u"my.ini"_s, u"data/places.csv"_s, u"data/page.php"_s}) {
            for (const bool dryRun : {false, true}) {
                const char *mode = dryRun ? ", dry run" : "";
                QTest::addRow("%s FIFO%s", qPrintable(place), mode) << place << u"fifo"_s << dryRun << 2 << fifo;
                QTest::addRow("%s link to /dev/zero%s", qPrintable(place), mode)
                    << place << u"zero"_s << dryRun << 2 << device;
            }
            QTest::addRow("%s folder", qPrintable(place)) << place << u"folder"_s << false << 2 << folder;
            QTest::addRow("%s socket", qPrintable(place)) << place << u"socket"_s << false << 2 << socket;
        }
        const QString record = u"out/.landing-pages-record"_s;
        QTest::newRow("record FIFO") << record << u"fifo"_s << false << 1 << fifo;
        QTest::newRow("record FIFO, dry run") << record << u"fifo"_s << true << 1 << fifo;
        QTest::newRow("record folder") << record << u"folder"_s << false << 1 << folder;
        QTest::newRow("record socket") << record << u"socket"_s << false << 1 << socket;
        QTest::newRow("record link to /dev/zero")
            << record << u"zero"_s << false << 1 << u"a symbolic link, not a regular file"_s;
        const QString index = u"out/sitemap.xml"_s;
        for (const bool dryRun : {false, true}) {
            const char *mode = dryRun ? ", dry run" : "";
            QTest::addRow("sitemap.xml FIFO%s", mode) << index << u"fifo"_s << dryRun << 1 << fifo;
            QTest::addRow("sitemap.xml link to /dev/null%s", mode) << index << u"null"_s << dryRun << 1 << device;
            QTest::addRow("sitemap.xml folder%s", mode) << index << u"folder"_s << dryRun << 1 << folder;
        }
        // Only written: replaced, as a link in its place is.
        const QString page = u"out/n.php"_s;
        QTest::newRow("page FIFO") << page << u"fifo"_s << false << 0 << u"n.php"_s;
        QTest::newRow("page FIFO, dry run") << page << u"fifo"_s << true << 0 << u"changed\tn.php"_s;
        QTest::newRow("page link to /dev/zero") << page << u"zero"_s << false << 0 << u"n.php"_s;
        QTest::newRow("page socket") << page << u"socket"_s << false << 0 << u"n.php"_s;
        QTest::newRow("page folder") << page << u"folder"_s << false << 1 << u"Is a directory"_s;
    }

    void specialFiles()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        QFETCH(bool, dryRun);
        QFETCH(int, status);
        QFETCH(QString, said);

        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        const QString site = dir->filePath(u"site"_s);
        QVERIFY(QDir().mkpath(site + u"/chacaras"_s));
        QVERIFY(WriteBytes(site + u"/chacaras/a.php"_s, "a"));
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, "[General]\n"));

        const QString path = dir->filePath(place);
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path);
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        else if (kind == u"zero")
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else if (kind == u"null")
            QVERIFY(QFile::link(u"/dev/null"_s, path));
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == u"socket")
            QVERIFY(MakeSocket(name));

        QStringList arguments;
        if (place.endsWith(u".php"_s) && place.startsWith(u"out/"_s))
            arguments = {u"page"_s, u"t"_s, u"k"_s, u"n"_s};
        else if (place.endsWith(u"sitemap.xml"_s))
            arguments = {u"sitemap"_s, u"--format"_s, u"xml"_s, u"--site-root"_s, site};
        else
            arguments = {u"generate"_s, u"towns"_s};
        arguments << u"-C"_s << out << u"--config"_s << config;
        if (place.startsWith(u"data/"_s))
            arguments << u"--data"_s << data;
        if (dryRun)
            arguments << u"--dry-run"_s;
        const ProgramRun run = RunProgram(arguments, dir->path());
        QCOMPARE(run.status, status);
        if (status == 0) {
            QVERIFY2(run.out.contains(said.toUtf8()), run.out.constData());
            QCOMPARE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), !dryRun);
        } else {
            QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
            QVERIFY2(run.err.contains(path.toUtf8()), run.err.constData());
            // Refused before anything was written.
            QCOMPARE(Entries(out), place.startsWith(u"out/"_s) ? QStringList{place.mid(4)} : QStringList());
        }
        // The file in the way is left as it was.
        struct stat info {};
        if (status != 0 || dryRun)
            QVERIFY(::lstat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode));
    }

    // status tells each batch's pages as the folder holds them, and the
    // pages no batch recorded; --porcelain names each page not as written.
    // Nothing changes, the record included.
    void statusTellsEachPage()
    {
        for (const QStringList &run : {QStringList{u"generate"_s, u"keywords"_s},
                                       {u"generate"_s, u"towns"_s},
                                       {u"page"_s, u"t"_s, u"k"_s, u"hand"_s}})
            QCOMPARE(RunProgram(run + QStringList{u"-C"_s, out}, dir->path()).status, 0);
        QVERIFY(WriteBytes(out + u"/chacara.php"_s, "<?php // edited\n"));
        QVERIFY(QFile::remove(out + u"/chacara_a1.php"_s));
        QVERIFY(WriteBytes(out + u"/by hand.php"_s, "<?php\n"));
        QVERIFY(WriteBytes(out + u"/notes.txt"_s, "not a page"));
        QVERIFY(QDir().mkdir(out + u"/folder.php"_s));
        const auto before = Snapshot(out);

        const ProgramRun summary = RunProgram({u"status"_s, u"-C"_s, out}, dir->path());
        QCOMPARE(summary.status, 0);
        QCOMPARE(summary.err, QByteArray());
        QCOMPARE(summary.out,
                 QByteArray("keywords: 380 recorded, 378 as written, 1 edited since, 1 missing\n"
                            "towns: 832 recorded, 832 as written, 0 edited since, 0 missing\n"
                            "pages no batch recorded (written by 'page' or by hand): 2\n"
                            "  by hand.php\n"
                            "  hand.php\n"));
        const ProgramRun porcelain =
            RunProgram({u"status"_s, u"--porcelain"_s, u"-C"_s, out}, dir->path(), u"pt_BR.UTF-8"_s);
        QCOMPARE(porcelain.status, 0);
        QCOMPARE(porcelain.out,
                 QByteArray("edited\tchacara.php\nmissing\tchacara_a1.php\nuntracked\tby hand.php\n"
                            "untracked\thand.php\n"));
        QCOMPARE(Snapshot(out), before);
    }

    // Every file name on standard output is one line that cannot drive a
    // terminal: control characters as in messages, a backslash doubled so
    // the escapes read back, bytes that are not UTF-8 as "\xff". The files
    // keep their names. A page file whose name no batch could write is still
    // a page to the sitemap and the web server, so status lists it.
    void hostileNamesAreEscapedOnStandardOutput_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<bool>("byPage"); // page can write it (no control character, UTF-8)
        QTest::newRow("line feed") << QByteArray("evil\nforged.php") << QByteArray("evil\\nforged.php") << false;
        QTest::newRow("carriage return") << QByteArray("cr\rname.php") << QByteArray("cr\\rname.php") << false;
        QTest::newRow("escape sequence") << QByteArray("esc\x1b[2J.php") << QByteArray("esc\\x1b[2J.php") << false;
        QTest::newRow("tab") << QByteArray("tab\tname.php") << QByteArray("tab\\tname.php") << false;
        QTest::newRow("DEL") << QByteArray("del\x7f.php") << QByteArray("del\\x7f.php") << false;
        // The edges of what is listed byte for byte, undecoded.
        QTest::newRow("last control before space") << QByteArray("us\x1f.php") << QByteArray("us\\x1f.php") << false;
        QTest::newRow("space and tilde") << QByteArray("a b~.php") << QByteArray("a b~.php") << false;
        QTest::newRow("C1 control (CSI)") << QByteArray("c1\xc2\x9b.php") << QByteArray("c1\\u009b.php") << false;
        QTest::newRow("byte not UTF-8") << QByteArray("bad\xff.php") << QByteArray("bad\\xff.php") << false;
        QTest::newRow("cut UTF-8 sequence") << QByteArray("half\xc3.php") << QByteArray("half\\xc3.php") << false;
        QTest::newRow("backslash") << QByteArray("back\\slash.php") << QByteArray("back\\\\slash.php") << true;
        QTest::newRow("backslash and n") << QByteArray("back\\n.php") << QByteArray("back\\\\n.php") << true;
        QTest::newRow("plain UTF-8") << QByteArray("pra\xc3\xa7"
                                                   "a.php")
                                     << QByteArray("pra\xc3\xa7"
                                                   "a.php")
                                     << true;
    }

    void hostileNamesAreEscapedOnStandardOutput()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shown);
        QFETCH(bool, byPage);
        const QByteArray folder = QFile::encodeName(dir->filePath(u"site/chacaras"_s));
        QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
        // Made from the bytes: a QString path would turn a stray byte into U+FFFD.
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const QStringList site{u"--site-root"_s, dir->filePath(u"site"_s), u"-C"_s, out};

        ProgramRun run = RunProgram(QStringList{u"sitemap"_s} + site, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "chacaras/" + shown + '\n');
        QCOMPARE(ReadBytes(out + u"/sitemap.txt"_s).count("<loc>"), 1);
        run = RunProgram(QStringList{u"sitemap"_s, u"--format"_s, u"xml"_s} + site, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "chacaras/" + shown + '\n');
        struct stat info {};
        QCOMPARE(::stat(path.constData(), &info), 0);

        const QStringList pages{u"-C"_s, QFile::decodeName(folder)};
        run = RunProgram(QStringList{u"status"_s, u"--porcelain"_s} + pages, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "untracked\t" + shown + '\n');
        run = RunProgram(QStringList{u"status"_s} + pages, dir->path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.endsWith("by hand): 1\n  " + shown + '\n'), run.out.constData());

        if (!byPage)
            return;
        QCOMPARE(::unlink(path.constData()), 0);
        const QString base = QString::fromUtf8(name.chopped(4));
        run = RunProgram({u"page"_s, u"t"_s, u"k"_s, base, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, shown + '\n');
        QVERIFY(QFileInfo::exists(out + u'/' + QString::fromUtf8(name)));
        run = RunProgram({u"page"_s, u"t"_s, u"k"_s, base, u"-C"_s, out, u"--dry-run"_s}, dir->path());
        QCOMPARE(run.out, "unchanged\t" + shown + '\n');
    }

    // A folder no batch wrote into: said so, and no record is made.
    void statusOfAFolderWithNoRecord()
    {
        const ProgramRun run = RunProgram({u"status"_s, u"--porcelain"_s}, dir->path(), QString(), out);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(Entries(out).isEmpty());
        const ProgramRun summary = RunProgram({u"status"_s}, dir->path(), QString(), out);
        QCOMPARE(summary.out.split('\n').value(0), QByteArray("no batch has recorded pages here"));
        QVERIFY(Entries(out).isEmpty());
    }

    // A folder of thousands of pages written by hand: status names the
    // first 20 and counts the rest, as the locale writes a number;
    // --porcelain lists every one, in any language.
    void statusListsTheFirstUntrackedPages_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("total"); // as the count line ends
        QTest::addColumn<QByteArray>("rest"); // the line after the 20th name
        QTest::newRow("20: all named") << 20 << u"C.UTF-8"_s << QByteArray("20") << QByteArray();
        QTest::newRow("21: one more") << 21 << u"C.UTF-8"_s << QByteArray("21")
                                      << QByteArray("  … and 1 more (--porcelain lists them all)");
        QTest::newRow("25") << 25 << u"C.UTF-8"_s << QByteArray("25")
                            << QByteArray("  … and 5 more (--porcelain lists them all)");
        QTest::newRow("1,025, en_US") << 1025 << u"en_US.UTF-8"_s << QByteArray("1,025")
                                      << QByteArray("  … and 1,005 more (--porcelain lists them all)");
        QTest::newRow("1.025, pt_BR") << 1025 << u"pt_BR.UTF-8"_s << QByteArray("1.025")
                                      << QByteArray("  … e mais 1.005 (--porcelain lista todas)");
    }

    void statusListsTheFirstUntrackedPages()
    {
        QFETCH(int, pages);
        QFETCH(QString, language);
        QFETCH(QByteArray, total);
        QFETCH(QByteArray, rest);
        QByteArrayList names;
        for (int i = 1; i <= pages; ++i) {
            names << QByteArray::number(i).rightJustified(4, '0') + ".php";
            QVERIFY(WriteBytes(out + u'/' + QString::fromLatin1(names.last()), "<?php\n"));
        }
        const ProgramRun summary = RunProgram({u"status"_s, u"-C"_s, out}, dir->path(), language);
        QCOMPARE(summary.status, 0);
        QCOMPARE(summary.err, QByteArray());
        QByteArrayList lines = summary.out.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QVERIFY2(lines.value(1).endsWith(": " + total), lines.value(1).constData());
        QByteArrayList listed;
        for (const QByteArray &name : names.mid(0, 20))
            listed << "  " + name;
        if (!rest.isEmpty())
            listed << rest;
        QCOMPARE(lines.mid(2), listed);

        const ProgramRun porcelain = RunProgram({u"status"_s, u"--porcelain"_s, u"-C"_s, out}, dir->path(), language);
        QCOMPARE(porcelain.status, 0);
        QCOMPARE(porcelain.out, "untracked\t" + names.join("\nuntracked\t") + '\n');
    }

    // A record that cannot be read, as something else holds its name: exit
    // status 1, the record named, nothing changed or waited on.
    void statusOfARecordItCannotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("FIFO") << u"fifo"_s << QByteArray("a FIFO, not a regular file");
        QTest::newRow("folder") << u"folder"_s << QByteArray("a folder, not a regular file");
        QTest::newRow("link") << u"link"_s << QByteArray("a symbolic link, not a regular file");
    }

    void statusOfARecordItCannotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, said);
        QCOMPARE(RunProgram({u"generate"_s, u"keywords"_s, u"-C"_s, out}, dir->path()).status, 0);
        const QString record = out + u"/.landing-pages-record"_s;
        QVERIFY(QFile::rename(record, dir->filePath(u"record"_s)));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0666), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(record));
        else
            QVERIFY(QFile::link(dir->filePath(u"record"_s), record));
        // Not read here: a FIFO would block this test.
        const QStringList before = Entries(out);
        struct stat held {};
        QCOMPARE(::lstat(QFile::encodeName(record).constData(), &held), 0);
        const ProgramRun run = RunProgram({u"status"_s, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY2(run.err.contains(record.toUtf8()), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(Entries(out), before);
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(record).constData(), &after), 0);
        QCOMPARE(after.st_mode, held.st_mode);
        // A batch run says the same of it, in the same words.
        const ProgramRun generate = RunProgram({u"generate"_s, u"keywords"_s, u"-C"_s, out}, dir->path());
        QCOMPARE(generate.status, 1);
        QCOMPARE(BeforeCreditNote(generate.err), run.err);
    }

    // A data file saved as a spreadsheet's plain "CSV" makes the same pages,
    // with one warning that names it, for the files the batch reads only; data export --separator semicolon
    // writes files that give the same pages too.
    void spreadsheetFilesGiveTheSamePages()
    {
        const QString data = dir->filePath(u"data"_s);
        const ProgramRun exported =
            RunProgram({u"data"_s, u"export"_s, u"--separator"_s, u"semicolon"_s, data}, dir->path());
        QCOMPARE(exported.status, 0);
        const QByteArray keywords = ReadBytes(data + u"/keywords.csv"_s);
        QVERIFY(keywords.startsWith("\xEF\xBB\xBFtitle;sql_key;base_name\r\n"));
        QVERIFY(WriteBytes(data + u"/keywords.csv"_s, QString::fromUtf8(keywords.mid(3)).toLatin1()));
        // Keywords take no places: places.csv, not read, is not warned of.
        const QByteArray places = ReadBytes(data + u"/places.csv"_s);
        QVERIFY(WriteBytes(data + u"/places.csv"_s, QString::fromUtf8(places.mid(3)).toLatin1()));

        const QString builtIn = dir->filePath(u"built-in"_s);
        QVERIFY(QDir().mkdir(builtIn));
        const ProgramRun expected = RunProgram({u"generate"_s, u"keywords"_s, u"-C"_s, builtIn}, dir->path());
        const ProgramRun run = RunProgram({u"generate"_s, u"keywords"_s, u"--data"_s, data, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err,
                 "landing-pages: warning: " + data.toUtf8()
                     + "/keywords.csv: not UTF-8 text, so it was read as Windows-1252 (a spreadsheet's plain"
                       " \"CSV\"); save it as \"CSV UTF-8\" to keep every character\n"
                     + CreditNote);
        QCOMPARE(run.out, expected.out);
        for (const QString &name : Entries(builtIn))
            QCOMPARE(ReadBytes(out + u'/' + name), ReadBytes(builtIn + u'/' + name));
    }

    // A column of the operator's own in a data file is ignored with one note
    // that names it, said once for the file however many rows it has; the
    // columns in another order and in capitals give the same pages.
    void ownDataColumnIsNotedOnce()
    {
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        const QString places = data + u"/places.csv"_s;
        QByteArrayList lines = ReadBytes(places).mid(3).split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QVERIFY(lines.size() > 2);
        lines[0] = "observa\xC3\xA7\xC3\xB5"
                   "es,"
            + lines[0].toUpper();
        for (qsizetype i = 1; i < lines.size(); ++i)
            lines[i] = "nota " + QByteArray::number(i) + ',' + lines[i];
        QVERIFY(WriteBytes(places, lines.join('\n') + '\n'));

        const QString builtIn = dir->filePath(u"built-in"_s);
        QVERIFY(QDir().mkdir(builtIn));
        const ProgramRun expected = RunProgram({u"generate"_s, u"town-road"_s, u"-C"_s, builtIn}, dir->path());
        QCOMPARE(expected.status, 0);
        const ProgramRun run =
            RunProgram({u"generate"_s, u"town-road"_s, u"--data"_s, data, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err,
                 CreditNote + "landing-pages: note: " + places.toUtf8()
                     + ":1: ignored 1 column the program does not read: \"observa\xC3\xA7\xC3\xB5"
                       "es\"\n");
        QCOMPARE(run.out, expected.out);
        for (const QString &name : Entries(builtIn))
            QCOMPARE(ReadBytes(out + u'/' + name), ReadBytes(builtIn + u'/' + name));
    }

    // A template php -l cannot parse: exit status 2, PHP's message on the
    // template's line, nothing written, by generate and page alike. Without
    // php the run goes ahead and says, once, that the check was skipped.
    void templatePhpCannotRead()
    {
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        const QString page = data + u"/page.php"_s;
        QVERIFY(WriteBytes(page, ReadBytes(page).replace("\t$chave = \"{{title}}\";", "\t$chave = \"{{title}}\" .;")));
        const QStringList generate{u"generate"_s, u"keywords"_s, u"--data"_s, data, u"-C"_s, out};
        const QStringList onePage{u"page"_s, u"T"_s, u"k"_s, u"b"_s, u"--data"_s, data, u"-C"_s, out};

        QProcessEnvironment noPhp = ProgramEnvironment(dir->path());
        noPhp.insert(u"PATH"_s, out); // an empty folder
        const ProgramRun unchecked = RunProcess(QStringLiteral(LANDING_PAGES_EXE), generate, noPhp, QString());
        QCOMPARE(unchecked.status, 0);
        QCOMPARE(unchecked.err,
                 CreditNote + "landing-pages: note: " + page.toUtf8() + " was not checked: php is not on the PATH\n");
        QCOMPARE(unchecked.out.count('\n'), 380);

        if (QStandardPaths::findExecutable(u"php"_s).isEmpty())
            QSKIP("php is not on the PATH (scripts/setup installs php-cli)");
        QVERIFY(QDir(out).removeRecursively() && QDir().mkdir(out));
        for (const QStringList &arguments : {generate, onePage}) {
            const ProgramRun run = RunProgram(arguments, dir->path());
            QCOMPARE(run.status, 2);
            const QByteArray message = "landing-pages: " + page.toUtf8() + ":2: php -l cannot parse the template: ";
            const QByteArray said = BeforeCreditNote(run.err);
            QVERIFY2(said.startsWith(message + "syntax error, unexpected") && said.count('\n') == 1,
                     run.err.constData());
            QCOMPARE(run.out, QByteArray());
            QCOMPARE(Entries(out), QStringList());
        }
    }

    // The data files and the template are read whole: past 64 MiB they are
    // refused with their size, before a byte is read; a file of exactly 64
    // MiB (blank lines after the rows) is read.
    void oversizeDataFiles()
    {
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        const QString places = data + u"/places.csv"_s;
        const QByteArray rows = ReadBytes(places);
        QVERIFY(WriteBytes(places, rows + QByteArray(64 * 1024 * 1024 - rows.size(), '\n')));
        const ProgramRun atTheLimit =
            RunProgram({u"generate"_s, u"towns"_s, u"--dry-run"_s, u"--data"_s, data, u"-C"_s, out}, dir->path());
        QCOMPARE(atTheLimit.status, 0);
        QCOMPARE(atTheLimit.err, CreditNote);
        QVERIFY(WriteBytes(places, rows));
        for (const QString &name : {u"places.csv"_s, u"page.php"_s}) {
            const QString path = data + u'/' + name;
            const QByteArray before = ReadBytes(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(64 * 1024 * 1024 + 1)); // sparse
            file.close();
            const ProgramRun run =
                RunProgram({u"generate"_s, u"towns"_s, u"--data"_s, data, u"-C"_s, out}, dir->path());
            QCOMPARE(run.status, 2);
            QCOMPARE(run.err,
                     u"landing-pages: %1: cannot read: it holds 67108865 bytes, more than the 67108864 bytes"
                     " allowed\n"_s.arg(path)
                             .toUtf8()
                         + CreditNote);
            QVERIFY(Entries(out).isEmpty());
            QVERIFY(WriteBytes(path, before));
        }
    }

    // Running out of memory is a failure like a full disk: said, exit status
    // 1, nothing written; never an abort. 60 MB of keyword rows take some
    // 600 MB to check, the program itself under 150 MB.
    void outOfMemoryIsAFailure()
    {
        // g++ says it builds under the sanitizer with __SANITIZE_ADDRESS__,
        // clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves more address space than the limit allows");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer reserves more address space than the limit allows");
#endif
#endif
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        QByteArray rows = DataHeader(u"keywords.csv"_s) + '\n';
        for (int i = 0; rows.size() < 60'000'000; ++i) {
            const QByteArray n = QByteArray::number(i);
            rows += DataRow(u"keywords.csv"_s,
                            {{"title", "Titulo numero " + n}, {"sql_key", "chave" + n}, {"base_name", "pagina-" + n}})
                + '\n';
        }
        QVERIFY(WriteBytes(data + u"/keywords.csv"_s, rows));
        rows.clear();
        const ProgramRun run =
            RunShell(u"ulimit -v 250000; \"$P\" generate keywords --data '%1' -C '%2'"_s.arg(data, out), dir->path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QByteArray("landing-pages: out of memory; the run stopped\n"));
        QVERIFY(Entries(out).isEmpty());
    }

    // config KEY VALUE reads, changes and replaces the file under a lock:
    // two changes at once both land.
    void concurrentConfigChangesBothLand()
    {
        const ProgramRun run =
            RunShell(u"cd '%1' && lost=0 && for i in $(seq 40); do printf '[General]\\n' > r.ini;"
                     " \"$P\" --config r.ini config SiteRoot /r & \"$P\" --config r.ini config PageFolder /p &"
                     " wait; grep -qx SiteRoot=/r r.ini && grep -qx PageFolder=/p r.ini || lost=$((lost+1));"
                     " done; echo $lost"_s.arg(dir->path()),
                     dir->path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray("0\n"));
        QCOMPARE(EntriesButRecord(dir->path()), (QStringList{u"out"_s, u"r.ini"_s}));
    }

    // A settings file kept elsewhere and linked here stays linked: the lock
    // and the change are on the file it points to, and leave nothing beside it.
    void configThroughALink()
    {
        const QString real = dir->filePath(u"kept/real.ini"_s);
        QVERIFY(QDir().mkpath(dir->filePath(u"kept"_s)));
        QVERIFY(WriteBytes(real, "[General]\nSiteRoot=/a\n"));
        const QString link = dir->filePath(u"my.ini"_s);
        QVERIFY(QFile::link(u"kept/real.ini"_s, link));
        const ProgramRun run = RunProgram({u"config"_s, u"--config"_s, link, u"PageFolder"_s, u"/p"_s}, dir->path());
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(real), QByteArray("[General]\nSiteRoot=/a\nPageFolder=/p\n"));
        QCOMPARE(Entries(dir->filePath(u"kept"_s)), QStringList{u"real.ini"_s});
    }

    // Each failure names the step that failed and the system's own reason.
    void reasonsNameTheFailingStep_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("asUser");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");

        QTest::newRow("--config links to a FIFO")
            << u"mkfifo f && ln -s f link.ini"_s << u"config --config link.ini"_s << false << 2
            << u"link.ini: cannot read the settings file: it is a FIFO, not a regular file"_s;
        QTest::newRow("--config links to nothing")
            << u"ln -s none link.ini"_s << u"config --config link.ini"_s << false << 2
            << u"link.ini: cannot read the settings file: No such file or directory"_s;
        QTest::newRow("folder blocked by a file")
            << u"touch file"_s << u"config SiteRoot /s --config file/sub/x.ini"_s << false << 1
            << u"cannot create the folder \"DIR/file/sub\" for the settings file: Not a directory"_s;
        QTest::newRow("folder refused")
            << u"mkdir locked && chmod 555 locked"_s << u"config SiteRoot /s --config locked/sub/x.ini"_s << true << 1
            << u"cannot create the folder \"DIR/locked/sub\" for the settings file: Permission denied"_s;
        QTest::newRow("file refused")
            << u"mkdir locked && chmod 555 locked"_s << u"config SiteRoot /s --config locked/x.ini"_s << true << 1
            << u"cannot open the settings file \"DIR/locked/x.ini\" to change it: Permission denied"_s;
        QTest::newRow("settings file unreadable")
            << u"printf '[General]\\n' > x.ini && chmod 200 x.ini"_s << u"config --config x.ini"_s << true << 2
            << u"x.ini: cannot read the settings file: Permission denied"_s;
    }

    void reasonsNameTheFailingStep()
    {
        QFETCH(QString, setup);
        QFETCH(QString, arguments);
        QFETCH(bool, asUser);
        QFETCH(int, status);
        QFETCH(QString, said);
        if (asUser && ::geteuid() == 0)
            QSKIP("root may do what this case needs refused");
        const ProgramRun run =
            RunShell(u"cd '%1' && %2 && \"$P\" %3"_s.arg(dir->path(), setup, arguments), dir->path());
        QCOMPARE(run.status, status);
        const QString expected = u"landing-pages: "_s + said + u'\n';
        QCOMPARE(run.err, QString(expected).replace(u"DIR"_s, dir->path()).toUtf8());
    }

    // Texts that go into pages must be UTF-8; paths keep their bytes.
    void bytesThatAreNotUtf8()
    {
        for (const QString &arguments : {u"page $'caf\\xe9' k n"_s, u"page t $'\\xff' n"_s, u"page t k $'caf\\xe9'"_s,
                                         u"page t k n --credit-url $'https://\\xe9.example'"_s}) {
            const ProgramRun run = RunShell(u"\"$P\" %1 -C '%2'"_s.arg(arguments, out), dir->path());
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains("not valid UTF-8"), run.err.constData());
        }
        QVERIFY(Entries(out).isEmpty());

        const ProgramRun run = RunShell(u"cd '%1' && mkdir $'caf\\xe9' && \"$P\" page t k n -C $'caf\\xe9' >/dev/null"
                                        " && test -f $'caf\\xe9/n.php'"_s.arg(out),
                                        dir->path());
        QCOMPARE(run.status, 0);
    }

    // A command-line failure names the file and the system's reason.
    void messageUnderFileSizeLimit()
    {
        const ProgramRun run = RunShell(u"ulimit -f 1; \"$P\" page t k n -C '%1'"_s.arg(out), dir->path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 u"landing-pages: cannot write \"%1/n.php\": File too large\n"_s.arg(out).toUtf8() + CreditNote);
        QVERIFY(Entries(out).isEmpty());
    }

    // The program speaks the user's language: Brazilian Portuguese under
    // pt_BR, English otherwise; names of commands, options and settings stay.
    void language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("firstLine");
        const QStringList help{u"--help"_s};
        const QStringList unknown{u"pgae"_s};
        const QStringList badSetting{u"sitemap"_s, u"--base-url"_s, u"ftp://x/"_s};
        QTest::newRow("help, pt_BR") << u"pt_BR.UTF-8"_s << help
                                     << QByteArray("Uso: landing-pages [OPÇÕES] [COMANDO [ARGUMENTOS]]");
        QTest::newRow("help, C") << u"C"_s << help
                                 << QByteArray("Usage: landing-pages [OPTIONS] [COMMAND [ARGUMENTS]]");
        // The placeholders in the user's words, never a command's or option's name.
        QTest::newRow("page help, pt_BR") << u"pt_BR.UTF-8"_s << QStringList{u"page"_s, u"--help"_s}
                                          << QByteArray("Uso: landing-pages page [OPÇÕES] TÍTULO CHAVE_SQL NOME");
        QTest::newRow("publish help, pt_BR")
            << u"pt_BR.UTF-8"_s << QStringList{u"help"_s, u"publish"_s}
            << QByteArray("Uso: landing-pages publish [--dry-run] [--prune] [--verify] [OPÇÕES]");
        QTest::newRow("page help, C") << u"C"_s << QStringList{u"page"_s, u"--help"_s}
                                      << QByteArray("Usage: landing-pages page [OPTIONS] TITLE SQLKEY BASENAME");
        QTest::newRow("unknown command, pt_BR")
            << u"pt_BR.UTF-8"_s << unknown << QByteArray("landing-pages: comando desconhecido \"pgae\"");
        QTest::newRow("unknown command, C")
            << u"C"_s << unknown << QByteArray("landing-pages: unknown command \"pgae\"");
        QTest::newRow("bad setting, pt_BR")
            << u"pt_BR.UTF-8"_s << badSetting
            << QByteArray("landing-pages: SiteBaseUrl inválido \"ftp://x/\" (linha de comando --base-url): precisa ser "
                          "um endereço http ou https completo terminado em \"/\", como https://www.example.com/");
        QTest::newRow("no display, pt_BR")
            << u"pt_BR.UTF-8"_s << QStringList{}
            << QByteArray("landing-pages: não há tela onde abrir a janela (DISPLAY e WAYLAND_DISPLAY não estão"
                          " definidas); execute como 'xvfb-run -a landing-pages' ou use a linha de comando:"
                          " landing-pages --help");
        QTest::newRow("bad setting, C")
            << u"C"_s << badSetting
            << QByteArray("landing-pages: Invalid SiteBaseUrl \"ftp://x/\" (command line --base-url): it must be an "
                          "absolute http or https address ending in \"/\", such as https://www.example.com/");
    }

    void language()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, firstLine);
        const ProgramRun run = RunProgram(arguments, dir->path(), language);
        QCOMPARE((run.status == 0 ? run.out : run.err).split('\n').value(0), firstLine);
    }

    // A count meets its word in the plural form of each language, 1 and 2
    // alike: a data row of one or two fields.
    void pluralForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("said");
        const QByteArray columns = QByteArray::number(ColumnsOf(u"places.csv"_s).Header.size());
        QTest::newRow("1, C") << u"C"_s << QByteArray("A\r\n") << "1 field, but places.csv has " + columns + " columns";
        QTest::newRow("2, C") << u"C"_s << QByteArray("A,B\r\n")
                              << "2 fields, but places.csv has " + columns + " columns";
        QTest::newRow("1, pt_BR") << u"pt_BR.UTF-8"_s << QByteArray("A\r\n")
                                  << "1 campo, mas places.csv tem " + columns + " colunas";
        QTest::newRow("2, pt_BR") << u"pt_BR.UTF-8"_s << QByteArray("A,B\r\n")
                                  << "2 campos, mas places.csv tem " + columns + " colunas";
    }

    void pluralForms()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, said);
        const QString data = dir->filePath(u"data"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status, 0);
        QVERIFY(InsertRows(data + u"/places.csv"_s, row));
        const ProgramRun run =
            RunProgram({u"generate"_s, u"towns"_s, u"--data"_s, data, u"-C"_s, out}, dir->path(), language);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("/places.csv:2: " + said + ':'), run.err.constData());
    }

    // A count in a message follows the locale: 6,400 in English, 6.400 in
    // Brazilian Portuguese.
    void countsFollowTheLocale()
    {
        const QString data = DataWithMorePlaces();
        QVERIFY(!data.isEmpty());
        const QStringList road{u"generate"_s, u"town-road"_s, u"--data"_s, data, u"-C"_s, out};
        const QStringList prune = road + QStringList{u"--places"_s, u"22"_s, u"--prune"_s};
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const ProgramRun pruned = RunProgram(prune, dir->path(), u"pt_BR.UTF-8"_s);
        QCOMPARE(pruned.status, 0);
        QVERIFY2(
            pruned.err.contains("landing-pages: 6.400 páginas que o lote town-road não gera mais foram removidas\n"),
            pruned.err.constData());
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const ProgramRun english = RunProgram(prune, dir->path(), u"en_US.UTF-8"_s);
        QVERIFY2(english.err.contains("landing-pages: removed 6,400 pages that town-road no longer makes\n"),
                 english.err.constData());
        // Counts given as labels, so no participle has to agree with them;
        // plain digits under C, where scripts read.
        const QStringList status{u"status"_s, u"-C"_s, out};
        const ProgramRun brazilian = RunProgram(status, dir->path(), u"pt_BR.UTF-8"_s);
        QVERIFY2(brazilian.out.contains("town-road (registradas: 1.408; como foram gravadas: 1.408; editadas desde"
                                        " então: 0; faltando: 0)\n"),
                 brazilian.out.constData());
        const ProgramRun plain = RunProgram(status, dir->path(), u"C.UTF-8"_s);
        QVERIFY2(plain.out.contains("town-road: 1408 recorded, 1408 as written, 0 edited since, 0 missing\n"),
                 plain.out.constData());
    }

    void progressLineOnATerminal_data()
    {
        QTest::addColumn<bool>("listToFile");
        QTest::addColumn<bool>("blocked"); // a folder where page 65 goes
        QTest::newRow("list to a file") << true << false;
        QTest::newRow("list on the terminal too") << false << false;
        QTest::newRow("failure") << true << true;
    }

    // On a terminal, a line tells how far the batch is, redrawn in place; it
    // is cleared before anything else reaches the terminal (the list of
    // names sharing it, written in several turns, or the failure) and at the
    // end, so nothing is left of it. Standard output carries the same list
    // as ever. Not on a terminal, there is no line even when it would show
    // from the first page. Each run first waits a second for another run's
    // lock, so that its line shows from its first page. The data: 100 places
    // more after the 22, 7,808 pages.
    void progressLineOnATerminal()
    {
        QFETCH(bool, listToFile);
        QFETCH(bool, blocked);
        const QString data = DataWithMorePlaces();
        QVERIFY(!data.isEmpty());
        if (blocked)
            QVERIFY(QDir(out).mkdir(u"chacara-a-venda-Itu-a1-a3.php"_s));
        PlainRun plainRun = StartPlain(blocked);
        QVERIFY(plainRun.heldLock >= 0);
        const int held = HoldRecordLock(out);
        QVERIFY(held >= 0);
        const QString listFile = listToFile ? dir->filePath(u"list"_s) : QString();
        const TerminalRun run = RunOnTerminal({u"generate"_s, u"town-road"_s, u"--data"_s, data, u"-C"_s, out},
                                              dir->path(), listFile, held);
        QCOMPARE(run.status, blocked ? 1 : 0);
        // Each draw tells the pages done (the first page first, after the
        // word that the run waited), and, once there is a rate, the rate and
        // the time left, its numbers grouped as the locale groups them; an
        // empty one clears the line.
        const QByteArray waited =
            "landing-pages: " + Waiting.toByteArray() + " in " + QFile::encodeName(out) + " to finish\n";
        QVERIFY2(run.shown.startsWith(waited + "\r1 of "), run.shown.left(300).toPercentEncoding().constData());
        const QString shown = QString::fromUtf8(run.shown);
        QVERIFY2(shown.sliced(waited.size()).contains(QRegularExpression(u"^\\r1 of 7,?808 pages\\x1b\\[K"_s)),
                 run.shown.left(300).toPercentEncoding().constData());
        static const QRegularExpression drawn(u"\\r([^\\r\\n\\x1b]*)\\x1b\\[K"_s);
        static const QRegularExpression line(uR"(^([\d,]+ of 7,?808 pages(, [\d,]+ a second, \d+:\d\d left)?)?$)"_s);
        for (const QRegularExpressionMatch &match : drawn.globalMatch(shown))
            QVERIFY2(line.match(match.captured(1)).hasMatch(), qPrintable(match.captured(1)));
        // A drawn line is followed only by another draw or by its clearing.
        static const QRegularExpression left(u"\\r[^\\r\\n\\x1b]+\\x1b\\[K(?!\\r)"_s);
        QVERIFY2(!left.match(shown).hasMatch(), qPrintable(left.match(shown).captured()));
        // Without the draws and clears, the terminal holds what it would
        // have without the line.
        const QByteArray rest = QString(shown).remove(drawn).toUtf8();
        const RunResult plain = FinishPlain(plainRun);
        QVERIFY2(plain.err.startsWith(waited), plain.err.constData());
        QCOMPARE(BeforeCreditNote(plain.err.sliced(waited.size())).isEmpty(), !blocked);
        QCOMPARE(Lines(plain.out).size(), blocked ? 64 : 7808);
        if (listToFile) {
            QCOMPARE(rest, plain.err);
            QCOMPARE(ReadBytes(listFile), plain.out);
        } else {
            QCOMPARE(rest, waited + plain.out + plain.err.sliced(waited.size()));
        }
    }

    // A batch done within the first second draws no line on the terminal:
    // the line is for a wait worth telling of, not a flicker on every run.
    void quickRunDrawsNoProgressLine()
    {
        const TerminalRun run = RunOnTerminal({u"generate"_s, u"towns"_s, u"--places"_s, u"1"_s, u"-C"_s, out},
                                              dir->path(), dir->filePath(u"list"_s));
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.shown.contains('\r') && !run.shown.contains("\x1b[K"),
                 run.shown.left(300).toPercentEncoding().constData());
    }

    void signalMidBatch_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("waiting"); // sent while the run waits for another run's lock
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
        QTest::newRow("SIGTERM while waiting") << int(SIGTERM) << true;
    }

    // A signal to a batch that rewrites a whole run's pages with another
    // credit URL. SIGINT, SIGTERM and SIGHUP stop it after a page: it lists
    // the names written, clears its progress line, records what it wrote and
    // ends by the signal; SIGKILL leaves a journal that status reads and the
    // next run replays. Either way status then calls no page edited, and a
    // smaller run's prune removes exactly the pages it no longer makes.
    void signalMidBatch()
    {
        QFETCH(int, signal);
        QFETCH(bool, waiting);
        const QString data = DataWithMorePlaces();
        QVERIFY(!data.isEmpty());
        // 1,920 pages: the signal comes after the first.
        const QStringList batch{u"generate"_s, u"town-road"_s, u"--data"_s, data, u"-C"_s, out, u"--places"_s, u"30"_s};
        QCOMPARE(RunProgram(batch, dir->path()).status, 0);
        const QString record = out + u"/.landing-pages-record"_s;
        const QString journal = record + u".journal"_s;
        const QByteArray before = ReadBytes(record);
        const QStringList other = batch + QStringList{u"--credit-url"_s, u"https://www.outro.com.br"_s};
        const auto porcelain = [&] {
            const ProgramRun status = RunProgram({u"status"_s, u"--porcelain"_s, u"-C"_s, out}, dir->path());
            return status.status == 0 ? status.out : "exit status " + QByteArray::number(status.status) + status.err;
        };

        // Another run's lock on the record: the signal comes while the run
        // waits for it, or the test lets go once the run waits, so that the
        // run's progress line shows from its first page.
        const int holder = HoldRecordLock(out);
        QVERIFY(holder >= 0);
        const QString listFile = dir->filePath(u"list"_s);
        const TerminalRun run = waiting
            ? RunOnTerminal(other, dir->path(), listFile, -1, signal, Waiting.toByteArray())
            : RunOnTerminal(other, dir->path(), listFile, holder, signal, QByteArray(" of "));
        if (waiting)
            ::close(holder);
        QCOMPARE(run.status, -1);
        QCOMPARE(run.signal, signal);
        const QByteArrayList listed = Lines(ReadBytes(listFile));
        if (waiting) {
            QCOMPARE(listed, QByteArrayList());
            QCOMPARE(ReadBytes(record), before);
            QVERIFY(!QFileInfo::exists(journal));
            return;
        }
        const bool journalLeft = QFileInfo::exists(journal);
        if (signal != SIGKILL) {
            QVERIFY2(run.shown.endsWith("\x1b[K"), run.shown.right(80).toPercentEncoding().constData());
            QVERIFY(!listed.isEmpty());
            QVERIFY(!QFileInfo::exists(journal));
            const RecordPages recorded = Recorded(out);
            for (const QByteArray &name : listed) {
                const QString page = QString::fromUtf8(name);
                QCOMPARE(recorded.value(u"town-road"_s).value(page), PageDigest(ReadBytes(out + u'/' + page)));
            }
        }
        QCOMPARE(porcelain(), QByteArray());
        QCOMPARE(QFileInfo::exists(journal), journalLeft); // status writes nothing

        QCOMPARE(RunProgram(other, dir->path()).status, 0);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(porcelain(), QByteArray());
        QStringList smaller = other;
        smaller.replace(smaller.indexOf(u"30"_s), u"1"_s);
        smaller << u"--prune"_s;
        QCOMPARE(RunProgram(smaller, dir->path()).status, 0);
        QCOMPARE(porcelain(), QByteArray());
        QCOMPARE(EntriesButRecord(out).size(), 64);
    }

private:
    // The built-in data, exported, with 100 more town-road places after the
    // 22: 7,808 pages, a batch long enough to show progress. Empty on failure.
    QString DataWithMorePlaces()
    {
        const QString data = dir->filePath(u"data"_s);
        if (RunProgram({u"data"_s, u"export"_s, data}, dir->path()).status != 0)
            return {};
        QByteArray places = ReadBytes(data + u"/places.csv"_s);
        for (int place = 0; place < 100; ++place)
            places += MorePlace(place, "town-road");
        return WriteBytes(data + u"/places.csv"_s, places) ? data : QString();
    }

    struct RunResult {
        QByteArray out;
        QByteArray err;
    };

    // The same run, not on a terminal, into a fresh folder, waiting for
    // another run's lock first as the terminal's run does: no line, though
    // one would show from the first page. Started before the terminal's run,
    // so that the two wait at once.
    struct PlainRun {
        std::unique_ptr<QProcess> process;
        int heldLock = -1;
        QString folder;
    };
    PlainRun StartPlain(bool blocked)
    {
        PlainRun run;
        run.folder = dir->filePath(u"plain"_s);
        QDir(run.folder).removeRecursively();
        QDir().mkpath(run.folder + u"/chacara-a-venda-Itu-a1-a3.php"_s);
        if (!blocked)
            QDir(run.folder).rmdir(u"chacara-a-venda-Itu-a1-a3.php"_s);
        run.heldLock = HoldRecordLock(run.folder);
        run.process = std::make_unique<QProcess>();
        run.process->setProcessEnvironment(ProgramEnvironment(dir->path()));
        run.process->setReadChannel(QProcess::StandardError);
        run.process->start(QStringLiteral(LANDING_PAGES_EXE),
                           {u"generate"_s, u"town-road"_s, u"--data"_s, dir->filePath(u"data"_s), u"-C"_s, run.folder});
        return run;
    }
    // Lets the plain run go once it says it is waiting, and waits for its end.
    RunResult FinishPlain(PlainRun &run)
    {
        QByteArray err;
        while (!err.contains(Waiting) && run.process->waitForReadyRead(60000))
            err += run.process->readAllStandardError();
        if (run.heldLock >= 0)
            ::close(run.heldLock);
        if (!run.process->waitForFinished(60000))
            return {{}, "did not finish"};
        err += run.process->readAllStandardError();
        // Named as the terminal run's folder, so the messages compare.
        return {run.process->readAllStandardOutput(), err.replace(run.folder.toUtf8(), out.toUtf8())};
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString out;
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
