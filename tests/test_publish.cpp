// The publish job against a server folder on the local disk (a transport of
// the test's own, which can fail at any step, as a dropped connection or a
// killed run would), so that what the server holds after every possible
// interruption can be checked; the protocols themselves are tested against
// real servers in their own suites and in realServers below.

#include "core/publishurl.h"
#include "jobs/publishjob.h"
#include "publish/publishrecord.h"
#include "publish/serverfiles.h"
#include "publishservers.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A server folder on the local disk. Each operation is counted; from
// failAt on, every one fails, as after a dropped connection.
struct FolderServer {
    QString root;
    bool renameReplaces = true;
    int failAt = -1; // the first operation to fail; -1: none
    int operations = 0;
    int connects = 0;
};

class FolderTransport final : public Transport
{
public:
    explicit FolderTransport(FolderServer &server)
        : server(server)
    {}
    MaybeFailure Connect() override
    {
        ++server.connects;
        return Step("connect");
    }
    bool RenameReplaces() const override { return server.renameReplaces; }
    RemoteListing List(const QByteArray &folder) override
    {
        if (MaybeFailure problem = Step("list"))
            return {problem, false, {}};
        const QByteArray path = Path(folder);
        QDir dir(QFile::decodeName(path));
        if (!dir.exists())
            return {std::nullopt, true, {}};
        RemoteListing listing;
        for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            listing.Entries.append({QFile::encodeName(info.fileName()), info.isDir() ? -1 : info.size(), info.isDir()});
        return listing;
    }
    MaybeFailure MakeFolder(const QByteArray &folder) override
    {
        if (MaybeFailure problem = Step("mkdir"))
            return problem;
        ::mkdir(Path(folder).constData(), 0755);
        return std::nullopt;
    }
    MaybeFailure Upload(const QByteArray &path, QByteArrayView bytes, const std::function<void(qint64)> &sent) override
    {
        if (MaybeFailure problem = Step("upload"))
            return problem;
        // Half the bytes, then a failure: what a dropped upload leaves.
        if (server.failAt == server.operations) {
            ++server.operations;
            WriteBytes(QFile::decodeName(Path(path)), bytes.first(bytes.size() / 2).toByteArray());
            return Failure::Plain(u"dropped during upload"_s);
        }
        WriteBytes(QFile::decodeName(Path(path)), bytes.toByteArray());
        if (sent)
            sent(bytes.size());
        return std::nullopt;
    }
    MaybeFailure Rename(const QByteArray &from, const QByteArray &to) override
    {
        if (MaybeFailure problem = Step("rename"))
            return problem;
        struct stat info {};
        if (!server.renameReplaces && ::lstat(Path(to).constData(), &info) == 0)
            return Failure::Plain(u"rename: target exists"_s);
        if (::rename(Path(from).constData(), Path(to).constData()) != 0)
            return Failure::Plain(u"rename failed"_s);
        return std::nullopt;
    }
    MaybeFailure Remove(const QByteArray &path) override
    {
        if (MaybeFailure problem = Step("remove"))
            return problem;
        if (::unlink(Path(path).constData()) != 0)
            return Failure::Plain(u"no such file"_s);
        return std::nullopt;
    }

private:
    MaybeFailure Step(const char *what)
    {
        if (server.failAt >= 0 && server.operations > server.failAt)
            return Failure::Plain(u"connection lost (%1)"_s.arg(QLatin1StringView(what)));
        if (server.failAt >= 0 && server.operations == server.failAt && qstrcmp(what, "upload") != 0) {
            ++server.operations;
            return Failure::Plain(u"connection lost (%1)"_s.arg(QLatin1StringView(what)));
        }
        if (server.failAt != server.operations || qstrcmp(what, "upload") != 0)
            ++server.operations;
        return std::nullopt;
    }
    QByteArray Path(const QByteArray &relative) const { return QFile::encodeName(server.root) + '/' + relative; }

    FolderServer &server;
};

// Every regular file under folder by its path, with its bytes.
std::map<QString, QByteArray> Files(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadBytes(path);
    }
    return files;
}

// The files a site publishes, by their paths under its root: all but the
// program's own hidden ones.
std::map<QString, QByteArray> Publishable(const QString &root)
{
    std::map<QString, QByteArray> files = Files(root);
    for (auto at = files.begin(); at != files.end();)
        at = at->first.startsWith(u".landing-pages-"_s) ? files.erase(at) : std::next(at);
    return files;
}

constexpr QFile::Permissions Open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
constexpr QFile::Permissions Shut =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// A site with pages in two of the five folders and its settings, publishing
// to a folder server.
struct Site {
    QTemporaryDir dir;
    QString root = dir.filePath(u"site"_s);
    QString settings = dir.filePath(u"s.ini"_s);
    FolderServer server{dir.filePath(u"server"_s)};

    Site()
    {
        QDir(dir.path()).mkpath(u"site/chacaras"_s);
        QDir(dir.path()).mkpath(u"site/sitios"_s);
        QDir(dir.path()).mkpath(u"server"_s);
        WriteBytes(settings, "[General]\n");
        Page(u"chacaras/a.php"_s, "<?php $a = 1; ?>\n");
        Page(u"chacaras/b.php"_s, "<?php $b = 2; ?>\n");
        Page(u"sitios/c.php"_s, "<?php $c = 3; ?>\n");
    }
    void Page(const QString &path, const QByteArray &bytes) const
    {
        QVERIFY(WriteBytes(QDir(root).filePath(path), bytes));
    }
    QString OnServer(const QString &path) const { return QDir(server.root).filePath(path); }

    PublishJobResult Publish(PublishJob job, QList<std::pair<PublishAction, QByteArray>> *heard = nullptr)
    {
        job.OpenServer = [this](const PublishAddress &, const TransportLogin &) {
            return OpenedTransport{std::nullopt, std::make_unique<FolderTransport>(server)};
        };
        if (heard != nullptr)
            job.File = [heard](PublishAction action, const QByteArray &path) { heard->append({action, path}); };
        return RunPublishJob(Source(u"sftp://me@example.com/srv/site/"_s), job);
    }
    SettingsSource Source(const QString &url) const
    {
        return {settings, {{u"SiteRoot"_s, root, u"test"_s}, {u"PublishUrl"_s, url, u"test"_s}}};
    }
    // Publishes to a real server.
    PublishJobResult PublishTo(const QString &url, const PublishJob &job) const
    {
        return RunPublishJob(Source(url), job);
    }
};

// A server of each protocol on 127.0.0.1, and a home folder holding what its
// user keeps there: a key and known_hosts for SFTP, a .netrc for FTP.
struct RealServer {
    QString protocol;
    std::unique_ptr<publishservers::SshServer> ssh;
    std::unique_ptr<publishservers::FtpServer> ftp;
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");

    explicit RealServer(const QString &protocol)
        : protocol(protocol)
    {
        QDir(home.path()).mkpath(u".ssh"_s);
        if (protocol == u"sftp"_s) {
            ssh = std::make_unique<publishservers::SshServer>();
            if (!ssh->Problem().isEmpty())
                return;
            QFile::copy(ssh->UserKey(), home.filePath(u".ssh/id_ed25519"_s));
            QFile::setPermissions(home.filePath(u".ssh/id_ed25519"_s), QFile::ReadOwner | QFile::WriteOwner);
            QFile::copy(ssh->KnownHosts(), home.filePath(u".ssh/known_hosts"_s));
        } else {
            ftp = std::make_unique<publishservers::FtpServer>();
            if (!ftp->Problem().isEmpty())
                return;
            Netrc(ftp->Password());
        }
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    ~RealServer() { qputenv("HOME", oldHome); }
    publishservers::Server &Server() const
    {
        return ssh ? static_cast<publishservers::Server &>(*ssh) : static_cast<publishservers::Server &>(*ftp);
    }
    QString Url() const { return ssh ? ssh->Url() : ftp->Url(protocol); }
    QString Served() const { return Server().Served(); }
    void Netrc(const QString &password) const
    {
        WriteBytes(home.filePath(u".netrc"_s),
                   u"machine 127.0.0.1 login %1 password \"%2\"\n"_s.arg(ftp->User(), password).toUtf8());
    }
    PublishJob Job() const
    {
        PublishJob job;
        if (ftp)
            job.CaFile = ftp->Certificate();
        return job;
    }
};

} // namespace

class PublishTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reruns_data();
    void reruns();
    void interruptedAnywhere_data();
    void interruptedAnywhere();
    void recordReading_data();
    void recordReading();
    void inFlightNames();
    void unreadablePagesAreLeftAlone();
    void sameSizeEditOfAStampedFile();
    void realServers_data();
    void realServers();
    void realServerFailures_data();
    void realServerFailures();
};

void PublishTest::reruns_data()
{
    QTest::addColumn<bool>("renameReplaces");
    QTest::newRow("rename replaces (FTP)") << true;
    QTest::newRow("rename aside (SFTP)") << false;
}

// The reruns an operator makes, one after another on one site: each sends
// exactly what changed, and nothing foreign on the server is touched.
void PublishTest::reruns()
{
    QFETCH(bool, renameReplaces);
    Site site;
    site.server.renameReplaces = renameReplaces;
    const QByteArray foreign = "not ours\n";
    QDir(site.server.root).mkpath(u"chacaras"_s);
    QVERIFY(WriteBytes(site.OnServer(u"chacaras/foreign.php"_s), foreign));
    QVERIFY(WriteBytes(site.OnServer(u"index.html"_s), foreign));
    QVERIFY(WriteBytes(site.OnServer(u"chacaras/b.php"_s), "an old copy, uploaded by hand\n"));

    // A dry run connects to nothing and tells every file.
    QList<std::pair<PublishAction, QByteArray>> heard;
    PublishJob dry;
    dry.DryRun = true;
    QVERIFY(!site.Publish(dry, &heard).Failure);
    QCOMPARE(site.server.connects, 0);
    QCOMPARE(heard.size(), 3);
    QVERIFY(std::all_of(heard.cbegin(), heard.cend(), [](const auto &h) { return h.first == PublishAction::Upload; }));

    // The first publish sends every page, replacing the old copy.
    PublishJobResult first = site.Publish({});
    QVERIFY2(!first.Failure, qPrintable(Text(first.Failure)));
    QCOMPARE(first.Uploaded, 3);
    // Replacing by rename aside is how such a server is used, not a fault
    // the operator could mend: a note, not a warning.
    QCOMPARE(first.Warnings, QStringList());
    QCOMPARE(first.Notes.size(), renameReplaces ? 0 : 1);
    QVERIFY(renameReplaces || first.Notes.first().contains(u"moved aside"_s));
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/b.php"_s)), "<?php $b = 2; ?>\n");
    QCOMPARE(ReadBytes(site.OnServer(u"sitios/c.php"_s)), "<?php $c = 3; ?>\n");
    QCOMPARE(QDir(site.server.root).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{u"index.html"_s});

    // Nothing changed: nothing sent, no connection.
    const int connects = site.server.connects;
    PublishJobResult same = site.Publish({});
    QVERIFY(!same.Failure);
    QCOMPARE(same.Uploaded, 0);
    QCOMPARE(site.server.connects, connects);
    QVERIFY(same.Summary.contains(u"Nothing to send"_s));

    // One page changed: that page alone.
    site.Page(u"chacaras/a.php"_s, "<?php $a = 10; ?>\n");
    heard.clear();
    PublishJobResult one = site.Publish({}, &heard);
    QVERIFY(!one.Failure);
    QCOMPARE(heard, (QList<std::pair<PublishAction, QByteArray>>{{PublishAction::Upload, "chacaras/a.php"}}));
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/a.php"_s)), "<?php $a = 10; ?>\n");

    // A page gone here stays there without --prune, and goes with it.
    QVERIFY(QFile::remove(QDir(site.root).filePath(u"sitios/c.php"_s)));
    QVERIFY(!site.Publish({}).Failure);
    QVERIFY(QFile::exists(site.OnServer(u"sitios/c.php"_s)));
    PublishJob prune;
    prune.Prune = true;
    heard.clear();
    PublishJobResult pruned = site.Publish(prune, &heard);
    QVERIFY(!pruned.Failure);
    QCOMPARE(pruned.Removed, 1);
    QVERIFY(!QFile::exists(site.OnServer(u"sitios/c.php"_s)));

    // A published page changed on the server is not ours to remove.
    QVERIFY(QFile::remove(QDir(site.root).filePath(u"chacaras/b.php"_s)));
    QVERIFY(WriteBytes(site.OnServer(u"chacaras/b.php"_s), "edited on the server, longer\n"));
    PublishJobResult kept = site.Publish(prune);
    QVERIFY(!kept.Failure);
    QCOMPARE(kept.Kept, 1);
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/b.php"_s)), "edited on the server, longer\n");
    // ... nor ever after: it was forgotten.
    QVERIFY(WriteBytes(site.OnServer(u"chacaras/b.php"_s), "<?php $b = 2; ?>\n"));
    QCOMPARE(site.Publish(prune).Removed, 0);
    QVERIFY(QFile::exists(site.OnServer(u"chacaras/b.php"_s)));

    // --verify sends what was removed or changed on the server behind our back.
    QVERIFY(QFile::remove(site.OnServer(u"chacaras/a.php"_s)));
    QCOMPARE(site.Publish({}).Uploaded, 0); // the record alone cannot tell
    PublishJob verify;
    verify.Verify = true;
    PublishJobResult verified = site.Publish(verify);
    QVERIFY(!verified.Failure);
    QCOMPARE(verified.Uploaded, 1);
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/a.php"_s)), "<?php $a = 10; ?>\n");

    // Through everything, the foreign files stayed as they were, and no
    // name of the program's is left on the server.
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/foreign.php"_s)), foreign);
    QCOMPARE(ReadBytes(site.OnServer(u"index.html"_s)), foreign);
    for (const auto &[path, bytes] : Files(site.server.root))
        QVERIFY2(!IsInFlightName(QFileInfo(path).fileName().toUtf8()), qPrintable(path));
}

void PublishTest::interruptedAnywhere_data()
{
    QTest::addColumn<bool>("renameReplaces");
    QTest::newRow("rename replaces (FTP)") << true;
    QTest::newRow("rename aside (SFTP)") << false;
}

// A publish that changes one page, adds one, removes one (--prune) and adds
// a folder, broken at each of its steps in turn: the server holds, for every
// file, its old bytes, its new ones, or (between the two renames of a
// replacement aside) nothing at that name with the old bytes aside; never a
// part. The rerun then completes it, and the one after has nothing to send.
void PublishTest::interruptedAnywhere()
{
    QFETCH(bool, renameReplaces);
    const QByteArray oldA = "<?php $a = 1; ?>\n", newA = "<?php $a = 'changed'; ?>\n";
    const QByteArray newD = "<?php $d = 'new'; ?>\n", newE = "<?php $e = 'new folder'; ?>\n";
    for (int failAt = 0;; ++failAt) {
        Site site;
        site.server.renameReplaces = renameReplaces;
        QVERIFY(!site.Publish({}).Failure);
        site.Page(u"chacaras/a.php"_s, newA);
        site.Page(u"chacaras/d.php"_s, newD);
        QVERIFY(QFile::remove(QDir(site.root).filePath(u"sitios/c.php"_s)));
        QDir(site.root).mkpath(u"imoveis"_s);
        site.Page(u"imoveis/e.php"_s, newE);
        PublishJob prune;
        prune.Prune = true;

        site.server.operations = 0;
        site.server.failAt = failAt;
        const PublishJobResult broken = site.Publish(prune);
        if (!broken.Failure) {
            QVERIFY2(failAt > 10, "the publish should take more than ten steps");
            break; // every step has been broken once
        }
        const auto a = Files(site.server.root);
        const auto at = [&a](const QString &path) { return a.count(path) ? a.at(path) : QByteArray(); };
        QVERIFY2(at(u"chacaras/a.php"_s) == oldA || at(u"chacaras/a.php"_s) == newA
                     || (!renameReplaces && at(u"chacaras/a.php"_s).isNull()),
                 qPrintable(u"step %1: %2"_s.arg(failAt).arg(QString::fromUtf8(at(u"chacaras/a.php"_s)))));
        QVERIFY(at(u"chacaras/d.php"_s).isNull() || at(u"chacaras/d.php"_s) == newD);
        QVERIFY(at(u"imoveis/e.php"_s).isNull() || at(u"imoveis/e.php"_s) == newE);
        QCOMPARE(at(u"chacaras/b.php"_s), QByteArray("<?php $b = 2; ?>\n"));

        // A dry run, even one that lists every folder (--verify), changes
        // nothing there: what the broken run left in flight stays for the
        // real rerun to clear.
        site.server.failAt = -1;
        PublishJob dry = prune;
        dry.DryRun = true;
        dry.Verify = true;
        const PublishJobResult planned = site.Publish(dry);
        QVERIFY2(!planned.Failure, qPrintable(Text(planned.Failure)));
        QVERIFY2(Files(site.server.root) == a, qPrintable(u"step %1"_s.arg(failAt)));

        const PublishJobResult rerun = site.Publish(prune);
        QVERIFY2(!rerun.Failure, qPrintable(u"step %1: %2"_s.arg(failAt).arg(Text(rerun.Failure))));
        const std::map<QString, QByteArray> expected{{u"chacaras/a.php"_s, newA},
                                                     {u"chacaras/b.php"_s, "<?php $b = 2; ?>\n"},
                                                     {u"chacaras/d.php"_s, newD},
                                                     {u"imoveis/e.php"_s, newE}};
        QCOMPARE(Files(site.server.root), expected);
        const int connects = site.server.connects;
        QVERIFY(site.Publish(prune).Summary.contains(u"Nothing to send"_s));
        QCOMPARE(site.server.connects, connects);
    }
}

void PublishTest::recordReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("paths"); // what the record holds after reading
    QTest::addColumn<int>("problems");
    const QByteArray head = "landing-pages publish record 1\naddress\tsftp://me@example.com/srv/site/\n";
    const QByteArray put = "put\t17\t" + QByteArray(40, 'a') + "\t-\t";
    QTest::newRow("puts and gones, the last word wins")
        << head + put + "chacaras/a.php\n" + put + "chacaras/b.php\ngone\tchacaras/a.php\n"
        << QStringList{u"chacaras/b.php"_s} << 0;
    QTest::newRow("a torn last line (a killed run) is ignored")
        << head + put + "chacaras/a.php\n" + put + "chacaras/b" << QStringList{u"chacaras/a.php"_s} << 0;
    QTest::newRow("a name with odd bytes, percent-encoded") << head + put + "chacaras/caf%C3%A9%0Ax.php\n"
                                                            << QStringList{u"chacaras/café\nx.php"_s} << 0;
    QTest::newRow("lines that are not a record's, each said") << head + "put\tx\t" + QByteArray(40, 'a')
            + "\tchacaras/a.php\n" + put + "../../etc/passwd\n" + put + "/abs.php\nhello\n" + put + "sitios/ok.php\n"
                                                              << QStringList{u"sitios/ok.php"_s} << 4;
}

// The record's reader, as a run killed mid-line or a hand edit leaves it.
void PublishTest::recordReading()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, paths);
    QFETCH(int, problems);
    std::map<QByteArray, PublishedFile> files;
    QStringList heard;
    bool unfinished = false;
    QVERIFY(ReadPublishRecord(text, u"sftp://me@example.com/srv/site/"_s, files, heard, &unfinished));
    QCOMPARE(unfinished, text.contains("\nbegin\n"));
    QStringList read;
    for (const auto &entry : files)
        read.append(QString::fromUtf8(entry.first));
    QCOMPARE(read, paths);
    QCOMPARE(heard.size(), problems);
    // Another address's record is none of this one's.
    QVERIFY(!ReadPublishRecord(text, u"ftp://me@example.com/"_s, files, heard));
}

// The program's names on the server: hidden, never a page's, of a fixed
// length whatever the page's name, and told apart from anyone else's.
void PublishTest::inFlightNames()
{
    const QByteArray longName = "chacaras/" + QByteArray(250, 'x') + ".php";
    for (const QByteArray &path : {QByteArray("chacaras/a.php"), longName, QByteArray("sitemap.xml")}) {
        for (const QByteArray &name : {UploadName(path), AsideName(path)}) {
            const QByteArray alone = name.sliced(name.lastIndexOf('/') + 1);
            QVERIFY(alone.startsWith('.'));
            QVERIFY(!alone.endsWith(".php"));
            QVERIFY(alone.size() < 64);
            QVERIFY(IsInFlightName(alone));
            QCOMPARE(name.first(name.lastIndexOf('/') + 1), path.first(path.lastIndexOf('/') + 1));
        }
    }
    QVERIFY(UploadName("chacaras/a.php") != UploadName("chacaras/b.php"));
    for (const QByteArray &other : {QByteArray(".landing-pages-new-"), QByteArray(".landing-pages-new-xyz"),
                                    QByteArray(".landing-pages-record"), QByteArray("a.php")})
        QVERIFY2(!IsInFlightName(other), other.constData());
}

// A page that cannot be read (here a link, which could name any file of the
// operator's) is neither sent nor taken for gone: the server keeps its copy.
void PublishTest::unreadablePagesAreLeftAlone()
{
    Site site;
    QVERIFY(!site.Publish({}).Failure);
    const QString page = QDir(site.root).filePath(u"chacaras/a.php"_s);
    QVERIFY(QFile::remove(page));
    QVERIFY(QFile::link(site.settings, page));
    PublishJob prune;
    prune.Prune = true;
    const PublishJobResult result = site.Publish(prune);
    QVERIFY(!result.Failure);
    QCOMPARE(result.Removed, 0);
    QCOMPARE(result.Warnings.size(), 1);
    QVERIFY2(result.Warnings.first().contains(u"a.php"_s), qPrintable(result.Warnings.first()));
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/a.php"_s)), QByteArray("<?php $a = 1; ?>\n"));
}

// A file left alone for a while gets a stamp in the record, so that a rerun
// need not read it; an edit that keeps its size still changes the stamp and
// is sent.
void PublishTest::sameSizeEditOfAStampedFile()
{
    Site site;
    QThread::sleep(3);
    QVERIFY(!site.Publish({}).Failure);
    const QByteArray record =
        ReadBytes(QDir(site.root).filePath(PublishRecordFileName(u"sftp://me@example.com/srv/site/"_s)));
    QVERIFY2(!record.contains("\t-\t"), record.constData());
    site.Page(u"chacaras/a.php"_s, "<?php $a = 7; ?>\n"); // the same size as before
    QList<std::pair<PublishAction, QByteArray>> heard;
    QVERIFY(!site.Publish({}, &heard).Failure);
    QCOMPARE(heard, (QList<std::pair<PublishAction, QByteArray>>{{PublishAction::Upload, "chacaras/a.php"}}));
    QCOMPARE(ReadBytes(site.OnServer(u"chacaras/a.php"_s)), QByteArray("<?php $a = 7; ?>\n"));
}

void PublishTest::realServers_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sftp") << u"sftp"_s;
    QTest::newRow("ftp") << u"ftp"_s;
    QTest::newRow("ftps") << u"ftps"_s;
}

// The operator's reruns against each real server: the server's files byte
// for byte after each, a foreign file kept through everything.
void PublishTest::realServers()
{
    QFETCH(QString, protocol);
    RealServer server(protocol);
    if (!server.Server().Problem().isEmpty())
        QSKIP(qPrintable(server.Server().Problem()));
    Site site;
    site.Page(u"chacaras/casa de campo \u00e7.php"_s, "<?php $x = 'a space and a cedilla'; ?>\n");
    QVERIFY(WriteBytes(QDir(site.root).filePath(u"sitemap.xml"_s), "<?xml version=\"1.0\"?><urlset/>\n"));
    const QString served = server.Served();
    QDir(served).mkpath(u"chacaras"_s);
    QVERIFY(QFile::setPermissions(QDir(served).filePath(u"chacaras"_s), Open)); // pure-ftpd's user is nobody
    QVERIFY(WriteBytes(QDir(served).filePath(u"chacaras/foreign.php"_s), "someone else's\n"));
    const auto serverFiles = [&] {
        std::map<QString, QByteArray> files = Files(served);
        files.erase(u"chacaras/foreign.php"_s);
        return files;
    };
    PublishJob job = server.Job();

    const PublishJobResult first = site.PublishTo(server.Url(), job);
    QVERIFY2(!first.Failure, qPrintable(first.Failure ? first.Failure->CommandLine : QString()));
    QCOMPARE(first.Uploaded, 5);
    QCOMPARE(serverFiles(), Publishable(site.root));
    QCOMPARE(ReadBytes(QDir(served).filePath(u"chacaras/foreign.php"_s)), QByteArray("someone else's\n"));

    site.Page(u"sitios/c.php"_s, "<?php $c = 'changed'; ?>\n");
    QVERIFY(QFile::remove(QDir(site.root).filePath(u"chacaras/a.php"_s)));
    job.Prune = true;
    const PublishJobResult second = site.PublishTo(server.Url(), job);
    QVERIFY2(!second.Failure, qPrintable(second.Failure ? second.Failure->CommandLine : QString()));
    QCOMPARE(second.Uploaded, 1);
    QCOMPARE(second.Removed, 1);
    QCOMPARE(serverFiles(), Publishable(site.root));
    QCOMPARE(ReadBytes(QDir(served).filePath(u"chacaras/foreign.php"_s)), QByteArray("someone else's\n"));

    QVERIFY(WriteBytes(QDir(served).filePath(u"chacaras/b.php"_s), "changed on the server\n"));
    job.Prune = false;
    job.Verify = true;
    const PublishJobResult verified = site.PublishTo(server.Url(), job);
    QVERIFY2(!verified.Failure, qPrintable(verified.Failure ? verified.Failure->CommandLine : QString()));
    QCOMPARE(verified.Uploaded, 1);
    QCOMPARE(serverFiles(), Publishable(site.root));
    QCOMPARE(ReadBytes(QDir(served).filePath(u"chacaras/foreign.php"_s)), QByteArray("someone else's\n"));
}

void PublishTest::realServerFailures_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said"); // in the failure's text
    QTest::newRow("sftp: unknown host key") << u"sftp"_s << u"unknown host"_s << u"SHA256:"_s;
    QTest::newRow("sftp: changed host key") << u"sftp"_s << u"changed host"_s << u"SHA256:"_s;
    QTest::newRow("sftp: key not authorized") << u"sftp"_s << u"wrong key"_s << u"127.0.0.1"_s;
    QTest::newRow("sftp: connection refused") << u"sftp"_s << u"refused"_s << u"127.0.0.1"_s;
    QTest::newRow("sftp: server stopped mid-run") << u"sftp"_s << u"stopped"_s << u"127.0.0.1"_s;
    QTest::newRow("sftp: folder not writable") << u"sftp"_s << u"read-only"_s << u"chacaras"_s;
    QTest::newRow("sftp: disk full") << u"sftp"_s << u"disk full"_s << u"chacaras"_s;
    QTest::newRow("ftp: wrong password") << u"ftp"_s << u"wrong password"_s << u"127.0.0.1"_s;
    QTest::newRow("ftp: no password, no one to ask") << u"ftp"_s << u"no password"_s << u".netrc"_s;
    QTest::newRow("ftps: certificate not trusted") << u"ftps"_s << u"untrusted"_s << u"127.0.0.1"_s;
    QTest::newRow("ftp: server stopped mid-run") << u"ftp"_s << u"stopped"_s << u"127.0.0.1"_s;
    QTest::newRow("ftp: folder not writable") << u"ftp"_s << u"read-only"_s << u"chacaras"_s;
    QTest::newRow("ftps: disk full") << u"ftps"_s << u"disk full"_s << u"chacaras"_s;
}

// Each failure stops the run with the file and the server's reason; the
// record then holds exactly what reached the server whole, so a rerun once
// the fault is gone sends the rest; nothing on the server is half there.
void PublishTest::realServerFailures()
{
    QFETCH(QString, protocol);
    QFETCH(QString, fault);
    QFETCH(QString, said);
    RealServer server(protocol);
    if (!server.Server().Problem().isEmpty())
        QSKIP(qPrintable(server.Server().Problem()));
    Site site;
    for (int i = 0; i < 40; ++i)
        site.Page(u"chacaras/p%1.php"_s.arg(i),
                  "<?php $p = " + QByteArray::number(i) + QByteArray(2000, ' ') + "; ?>\n");
    const QString served = server.Served();
    const QString chacaras = QDir(served).filePath(u"chacaras"_s);
    QDir(served).mkpath(u"chacaras"_s);
    QVERIFY(QFile::setPermissions(chacaras, Open));
    PublishJob job = server.Job();
    QString url = server.Url();
    bool mounted = false;
    // A failed check leaves no mount behind.
    const std::unique_ptr<void, std::function<void(void *)>> unmount(&mounted, [&](void *) {
        if (mounted)
            QProcess::execute(u"umount"_s, {u"-l"_s, chacaras});
    });
    std::function<void()> mend = [] {};
    const auto trustAgain = [&] {
        QFile::remove(server.home.filePath(u".ssh/known_hosts"_s));
        QVERIFY(QFile::copy(server.ssh->KnownHosts(), server.home.filePath(u".ssh/known_hosts"_s)));
    };
    if (fault == u"unknown host"_s) {
        WriteBytes(server.home.filePath(u".ssh/known_hosts"_s), {});
        mend = trustAgain;
    } else if (fault == u"changed host"_s) {
        QProcess::execute(u"ssh-keygen"_s,
                          {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, {}, u"-f"_s, server.home.filePath(u"other"_s)});
        WriteBytes(server.home.filePath(u".ssh/known_hosts"_s),
                   u"[127.0.0.1]:%1 "_s.arg(server.Server().Port()).toUtf8()
                       + ReadBytes(server.home.filePath(u"other.pub"_s)));
        mend = trustAgain;
    } else if (fault == u"wrong key"_s) {
        QFile::remove(server.home.filePath(u".ssh/id_ed25519"_s));
        QProcess::execute(
            u"ssh-keygen"_s,
            {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, {}, u"-f"_s, server.home.filePath(u".ssh/id_ed25519"_s)});
        mend = [&] {
            QFile::remove(server.home.filePath(u".ssh/id_ed25519.pub"_s));
            QFile::remove(server.home.filePath(u".ssh/id_ed25519"_s));
            QVERIFY(QFile::copy(server.ssh->UserKey(), server.home.filePath(u".ssh/id_ed25519"_s)));
        };
    } else if (fault == u"refused"_s) {
        server.Server().Stop();
        mend = [&] { QVERIFY(server.Server().Restart()); };
    } else if (fault == u"stopped"_s) {
        job.Progress = [&](const PublishProgress &progress) {
            if (progress.Files == 5)
                server.Server().StopWithSessions();
            return true;
        };
        mend = [&] { QVERIFY(server.Server().Restart()); };
    } else if (fault == u"read-only"_s) {
        if (protocol == u"sftp"_s && geteuid() == 0)
            QSKIP("sshd runs as root here, which any folder lets write");
        QVERIFY(QFile::setPermissions(chacaras, Shut));
        mend = [&] { QVERIFY(QFile::setPermissions(chacaras, Open)); };
    } else if (fault == u"disk full"_s) {
        if (geteuid() != 0)
            QSKIP("a small tmpfs needs root");
        // Room for a few of the pages, not all.
        QVERIFY(
            QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=24k,mode=0777"_s, u"tmpfs"_s, chacaras})
            == 0);
        mounted = true;
        mend = [&] {
            // The files that fit, kept for the rerun to find.
            QTemporaryDir keep;
            for (const QString &name : QDir(chacaras).entryList(QDir::Files | QDir::Hidden))
                QFile::copy(QDir(chacaras).filePath(name), keep.filePath(name));
            QVERIFY(QProcess::execute(u"umount"_s, {chacaras}) == 0);
            mounted = false;
            QVERIFY(QFile::setPermissions(chacaras, Open));
            for (const QString &name : QDir(keep.path()).entryList(QDir::Files | QDir::Hidden))
                QFile::copy(keep.filePath(name), QDir(chacaras).filePath(name));
        };
    } else if (fault == u"wrong password"_s) {
        server.Netrc(u"not the password"_s);
        mend = [&] { server.Netrc(server.ftp->Password()); };
    } else if (fault == u"no password"_s) {
        QFile::remove(server.home.filePath(u".netrc"_s));
        job.AskPassword = [](const QString &) { return std::optional<QString>(); };
        mend = [&] { server.Netrc(server.ftp->Password()); };
    } else if (fault == u"untrusted"_s) {
        job.CaFile.clear();
    }

    const PublishJobResult broken = site.PublishTo(url, job);
    QVERIFY(broken.Failure);
    const QString text = broken.Failure->CommandLine;
    QVERIFY2(text.contains(said), qPrintable(text));
    QVERIFY2(!text.contains(u"secret"_s), qPrintable(text));
    if (fault == u"unknown host"_s || fault == u"changed host"_s)
        QVERIFY2(text.contains(server.ssh->HostKeySha256()), qPrintable(text));
    // Whatever reached the server reached it whole.
    for (const auto &[path, bytes] : Files(served)) {
        if (IsInFlightName(QFileInfo(path).fileName().toUtf8()))
            continue;
        QCOMPARE(bytes, ReadBytes(QDir(site.root).filePath(path)));
    }
    // The record holds exactly the files on the server whole.
    std::map<QByteArray, PublishedFile> recorded;
    QStringList problems;
    const QByteArray record = ReadBytes(QDir(site.root).filePath(PublishRecordFileName(server.Url())));
    if (!record.isEmpty())
        QVERIFY(ReadPublishRecord(record, ParsePublishUrl(server.Url()).Address.Text(), recorded, problems));
    for (const auto &[path, file] : recorded)
        QCOMPARE(ReadBytes(QDir(served).filePath(QFile::decodeName(path))).size(), file.Size);

    mend();
    job.Progress = nullptr;
    if (fault == u"untrusted"_s)
        job.CaFile = server.ftp->Certificate();
    const PublishJobResult rerun = site.PublishTo(url, job);
    QVERIFY2(!rerun.Failure, qPrintable(rerun.Failure ? rerun.Failure->CommandLine : QString()));
    QCOMPARE(rerun.Uploaded, qsizetype(Publishable(site.root).size() - recorded.size()));
    QCOMPARE(Files(served), Publishable(site.root));
}

QTEST_GUILESS_MAIN(PublishTest)
#include "test_publish.moc"
