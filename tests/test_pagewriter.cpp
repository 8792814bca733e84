#include "core/replacefile_p.h"
#include "jobs/pagejobs.h"
#include "pages/pagewriter.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Credit = "https://www.example.com";

// Gives the lines without their ends, or an empty list as soon as one line ends in LF alone, so a
// caller's check of the line count fails too. "a\r\nb\r\n" splits into "a\r", "b\r" and "", the
// last is dropped, and "a" and "b" remain.
QList<QByteArray> SplitCrLf(const QByteArray &body)
{
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the final CR LF
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return {};
        line.chop(1);
    }
    return lines;
}

// Runs save in a child process whose files may not grow past 1,000 bytes (the
// limit would hurt the tests themselves) and returns the message it gave.
QString UnderFileSizeLimit(const std::function<MaybeFailure()> &save)
{
    // The child's message comes back through a pipe because memory is no longer shared after fork.
    // The size limit applies to files, not to pipes, so it does not cut the message.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return u"no pipe"_s;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write fail with
        // an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray message = Text(save()).toUtf8();
        const bool sent = write(pipeEnds[1], message.constData(), size_t(message.size())) == message.size();
        // Leaves without exit handlers or flushing stdio buffers copied from the parent, which
        // could otherwise print test output twice.
        _exit(sent ? 0 : 1);
    }
    // The parent must drop its own copy of the write end, or the read loop would never see the end
    // of the data after the child exits.
    close(pipeEnds[1]);
    QByteArray message;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, so a child with a long message cannot block on a
    // full pipe. A failed fork also ends up here: with no writer left the loop stops at once, and
    // child is negative.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return u"child failed"_s;
    return QString::fromUtf8(message);
}

// Page i of a test's batch, with a title, key and name of its own.
Page NumberedPage(int i)
{
    const QByteArray n = QByteArray::number(i);
    return {"Title " + n, "key " + n, "page-" + n, {}};
}

QList<Page> NumberedPages(int count)
{
    QList<Page> pages;
    for (int i = 0; i < count; ++i)
        pages.append(NumberedPage(i));
    return pages;
}

// From here on, no thread nor process can be made: clone and clone3 fail
// as when the limit on processes is reached, whoever the user (a limit
// would not hold root).
bool RefuseThreads()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

class PageWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before every test function and every data row. Replacing the pointer
        // destroys the previous folder with its contents, so no row sees another's files.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void workedPageBytes()
    {
        QStringList reported;
        // The callback collects the names it is told, which shows both that the page was reported
        // and that it was reported once.
        const PageOutput output{dir->path(), Credit, [&](const QString &name, PageOutcome) { reported << name; }};
        QCOMPARE(Text(WritePage(output, "Chácara a venda Ibiúna", "Ibiúna", "chacara-a-venda-Ibiuna-a1-a3")),
                 QString());
        QCOMPARE(reported, QStringList{u"chacara-a-venda-Ibiuna-a1-a3.php"_s});

        const QByteArray page = ReadBytes(dir->filePath(u"chacara-a-venda-Ibiuna-a1-a3.php"_s));
        QVERIFY(page.startsWith(QByteArray::fromHex("EF BB BF 3C 3F 70 68 70 0D 0A 09 24 63 68 61 76 65 20 3D 20 22")));
        QVERIFY(page.endsWith("</html>\r\n"));

        // Skips the three bytes of the byte-order mark, so that the first entry is the page's
        // first line.
        const QList<QByteArray> lines = SplitCrLf(page.mid(3));
        // Must stay ahead of the indexing below: QCOMPARE leaves the test on a mismatch, so a
        // short or empty list is never read out of range.
        QCOMPARE(lines.size(), 55);
        QCOMPARE(lines[1],
                 QByteArray::fromHex("09 24 63 68 61 76 65 20 3D 20 22 43 68 C3 A1 63 61 72 61 20 61 20 76 65 6E 64 61 "
                                     "20 49 62 69 C3 BA 6E 61 22 3B"));
        QCOMPARE(lines[2],
                 QByteArray::fromHex("09 24 63 68 61 76 65 5F 73 71 6C 20 3D 20 22 49 62 69 C3 BA 6E 61 22 3B"));
        QList<int> empty;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                empty << i + 1;
            QVERIFY2(!lines[i].endsWith(' ') && !lines[i].endsWith('\t'), lines[i].constData());
        }
        QCOMPARE(empty, (QList<int>{4, 6, 8, 10, 14, 17, 37, 39, 41}));
        // "conexão" held as UTF-8 once, not converted a second time.
        QCOMPARE(lines[10], QByteArray("\t//inclui o script de conex\xC3\xA3o."));
        QCOMPARE(lines[8], QByteArray("\textract($_REQUEST, EXTR_SKIP);"));
        QCOMPARE(lines[20], lines[46]);
        QCOMPARE(lines[23], lines[30]);
        QCOMPARE(lines[25], QByteArray("\t\t  \tinclude_once( \"top_noflash_seo.php\" );"));
        QCOMPARE(lines[26], QByteArray("            Busca_comum_SP( $chave );"));
        QCOMPARE(lines[47], QByteArray("  \t<td bgcolor=\"#FFFFFF\">&nbsp;</td>"));
        // The credit address appears twice, as the link and as the beginning of the image address,
        // with a slash put between it and the image name.
        QCOMPARE(lines[52],
                 QByteArray("<p align=\"Right\"><a href=\"https://www.example.com\" target=\"_Blank\" "
                            "STYLE=\"text-decoration: none\" ><img src=\"https://www.example.com/"
                            "ubo_dark.png\" width=\"124\" height=\"25\" border=\"0\"></a></p>"));
    }

    void emptyTitleLine()
    {
        const QList<QByteArray> lines = PageLines(Credit, "", "k");
        QCOMPARE(lines[1], QByteArray("\t$chave = \"\";"));
        // One tab, six bytes of name, three for the spaced equals sign, two quotes and a semicolon
        // make 13, so an empty title adds nothing between the quotes.
        QCOMPARE(lines[1].size(), 13);
    }

    // A batch makes each page straight into one buffer (Render); it must
    // hold the very bytes the lines make, whatever the template, and the
    // buffer a longer page left behind must not show through a shorter one.
    void renderedAsTheLines_data()
    {
        QTest::addColumn<QByteArray>("templateText"); // empty: the built-in one
        QTest::newRow("built-in") << QByteArray();
        QTest::newRow("placeholders at both ends of a line")
            << QByteArray("{{title}} and {{sql_key}}\n<a href=\"{{credit_url}}\">{{title}}</a>\n");
        QTest::newRow("two on one line, touching") << QByteArray("<p>{{title}}{{sql_key}}</p>\n");
        QTest::newRow("no line end at the end, byte-order mark, CR LF")
            << QByteArray("\xEF\xBB\xBF<p>\r\n\r\n{{title}}</p>");
        QTest::newRow("only a placeholder") << QByteArray("<p>{{title}}</p>");
    }

    void renderedAsTheLines()
    {
        QFETCH(QByteArray, templateText);
        PageTemplate pageTemplate;
        // An empty row skips parsing and leaves the default-constructed template, which is the
        // built-in one.
        if (!templateText.isEmpty()) {
            PageTemplate::Problem problem;
            pageTemplate = PageTemplate::Parse(templateText, problem);
            QVERIFY2(problem.Text.isEmpty(), qPrintable(problem.Text));
        }
        // Declared outside the loop on purpose: the long first page leaves its bytes behind, and
        // the short second one would show them if Render did not reset the length.
        QByteArray buffer;
        const QList<std::array<QByteArray, 3>> pages{
            {"https://www.example.com", "Chácara em Águas de Lindóia com piscina e muito verde", "Águas de Lindóia"},
            {"https://a.b", "x", ""},
            {"https://www.example.com", "", "k"},
        };
        for (const auto &[url, title, key] : pages) {
            pageTemplate.Render(buffer, url, title, key);
            QCOMPARE(buffer, Utf8WithBom(pageTemplate.Lines(url, title, key)));
        }
    }

    void save_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        // Null and empty differ here: the test asks isNull, so a row that expects no write must
        // use a default-constructed array.
        QTest::addColumn<QByteArray>("expected"); // null: nothing written, old file kept

        QTest::newRow("no lines") << QByteArrayList{} << QByteArray();
        QTest::newRow("empty lines") << QByteArrayList{"", "", ""} << QByteArray();
        QTest::newRow("spaces and tabs") << QByteArrayList{"  ", "\t", " \t "} << QByteArray();
        QTest::newRow("control bytes") << QByteArrayList{"\x01\x1F", "\r"} << QByteArray();
        QTest::newRow("abc") << QByteArrayList{"abc"} << QByteArray::fromHex("EFBBBF6162630D0A");
        // One line with text is enough to save the empty ones around it as well, with spaces kept.
        // The result is 3 bytes of mark, 2 for the first line, 5 for the middle and 2 for the
        // last, 12 in all.
        QTest::newRow("text between empty lines")
            << QByteArrayList{"", " x ", ""} << QByteArray("\xEF\xBB\xBF\r\n x \r\n\r\n");
        // Where char is signed these bytes are negative, so a plain comparison with the space
        // character would wrongly take them for blank.
        QTest::newRow("high bytes are not blank")
            << QByteArrayList{"\xA0\xFF"} << QByteArray("\xEF\xBB\xBF\xA0\xFF\r\n");
    }

    void save()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, expected);
        const QString path = dir->filePath(u"page.php"_s);
        // If a save wrote over the old bytes without shortening the file, a tail of "o" would
        // remain and the comparison would fail.
        const QByteArray old(5000, 'o'); // longer than any new content
        QVERIFY(WriteBytes(path, old));

        // A dry run tells what the save will do and changes nothing.
        const PageResult forecast = SaveUtf8WithBom(path, lines, true);
        // A dry run says Changed where the real save says Written; Unchanged is the same in both.
        QCOMPARE(forecast.Outcome, expected.isNull() ? PageOutcome::Unchanged : PageOutcome::Changed);
        QCOMPARE(ReadBytes(path), old);

        const PageResult first = SaveUtf8WithBom(path, lines);
        QCOMPARE(Text(first), QString());
        QCOMPARE(first.Outcome, expected.isNull() ? PageOutcome::Unchanged : PageOutcome::Written);
        QCOMPARE(ReadBytes(path), expected.isNull() ? old : expected);
        QCOMPARE(first.Content, expected.isNull() ? QByteArray() : expected);
        // Saving the same lines again finds the content already there and must report Unchanged.
        // For the blank rows it is Unchanged because nothing is ever written.
        const PageResult again = SaveUtf8WithBom(path, lines);
        QCOMPARE(Text(again), QString());
        QCOMPARE(again.Outcome, PageOutcome::Unchanged);
        QCOMPARE(ReadBytes(path), expected.isNull() ? old : expected);
        // Also proves that no temporary file is left beside the page.
        QCOMPARE(Entries(dir->path()), QStringList{u"page.php"_s});
    }

    void blankCreatesNoFile()
    {
        // The save test starts with an old file; here there is none, and blank lines must neither
        // fail nor create one.
        QCOMPARE(Text(SaveUtf8WithBom(dir->filePath(u"none.php"_s), {" "})), QString());
        QVERIFY(Entries(dir->path()).isEmpty());
    }

    // Of several pages at fault, the first in writing order is told: one
    // with a bad text, or the later page of two that share a file name,
    // letter case aside (letters beyond ASCII too).
    void firstPageAtFaultIsTold_data()
    {
        QTest::addColumn<QByteArrayList>("names"); // base names; "!" in one gives it a bad title
        QTest::addColumn<QString>("said"); // empty: no fault

        const QString same = u"two pages give the same file name, letter case aside: %1 and %2"_s;
        // Rows without a fault need exactly "ab" as their third name, because the test looks up
        // file name 2 after a successful check.
        QTest::newRow("none") << QByteArrayList{"a", "b", "ab"} << QString();
        QTest::newRow("clash before bad text")
            << QByteArrayList{"a", "A", "b!"} << same.arg(u"\"a.php\""_s, u"\"A.php\""_s);
        // The bad title is b followed by a quote mark, and the message puts quotes around it,
        // hence the two quotes at the end.
        QTest::newRow("bad text before clash") << QByteArrayList{"a", "b!", "A"} << u"title \"b\"\""_s;
        // "X" at index 2 is the first page to repeat an earlier name. The last "x" clashes as well
        // but comes later, so it is not the one told.
        QTest::newRow("three of one name")
            << QByteArrayList{"x", "b", "X", "x"} << same.arg(u"\"x.php\""_s, u"\"X.php\""_s);
        // "B" at index 2 comes before "A" at index 3, so the b pair is told although "a" stands
        // first in the list.
        QTest::newRow("earliest later page")
            << QByteArrayList{"a", "b", "B", "A"} << same.arg(u"\"b.php\""_s, u"\"B.php\""_s);
        // Each name has one capital and one small accented letter, in opposite places, so both
        // names need folding before they match.
        QTest::newRow("beyond ascii") << QByteArrayList{"\xC3\x87\xC3\xA3o", "z", "\xC3\xA7\xC3\x83o"}
                                      << same.arg(u"\"Ção.php\""_s, u"\"çÃo.php\""_s);
        // Names are compared eight bytes at a time: differences on either
        // side of a word's edge, and a name that ends where a word does.
        QTest::newRow("case differs at a word's last byte")
            << QByteArrayList{"abcdefgH", "z", "abcdefgh"} << same.arg(u"\"abcdefgH.php\""_s, u"\"abcdefgh.php\""_s);
        QTest::newRow("case differs past the first word")
            << QByteArrayList{"chacara-em-Municipio-0001-a3", "z", "CHACARA-EM-municipio-0001-A3"}
            << same.arg(u"\"chacara-em-Municipio-0001-a3.php\""_s, u"\"CHACARA-EM-municipio-0001-A3.php\""_s);
        // The names part at their 25th byte, the first of the fourth eight-byte word, so three
        // equal words must not count as a match.
        QTest::newRow("long shared beginning, other names")
            << QByteArrayList{"chacara-em-municipio-0001-a3", "chacara-em-municipio-0002-a3", "ab"} << QString();
        QTest::newRow("one name the other's beginning")
            << QByteArrayList{"abcdefghABCD", "abcdefghABCDx", "ab"} << QString();
        // With ".php" added, "abcd" fills one word of eight bytes exactly and "abcd1" runs to
        // nine.
        QTest::newRow("a word longer by one byte") << QByteArrayList{"abcd", "abcd1", "ab"} << QString();
    }

    void firstPageAtFaultIsTold()
    {
        QFETCH(QByteArrayList, names);
        QFETCH(QString, said);
        QList<Page> pages;
        for (const QByteArray &name : names) {
            const bool bad = name.endsWith('!');
            // "b!" becomes a page named "b" whose title is b and a quote mark; other names get the
            // harmless title "t".
            pages.append({bad ? name.chopped(1) + "\"" : QByteArray("t"), "k", bad ? name.chopped(1) : name, {}});
        }
        CheckedPages checked;
        const QString text = Text(CheckPages(pages, dir->path(), checked));
        // Only the beginning is compared, so a message may go on after the expected words.
        QVERIFY2(said.isEmpty() ? text.isEmpty() : text.startsWith(said), qPrintable(text));
        if (said.isEmpty()) {
            QCOMPARE(checked.Count(), names.size());
            QCOMPARE(checked.FileName(2), QByteArrayView("ab.php"));
        }
    }

    // The journal hears of each page before the page takes its name, in
    // writing order, with the digest of the bytes it then holds; a page the
    // record holds as it is needs no line. A journal that fails stops the
    // run before the first page it was to hear of: the pages written are
    // exactly those it heard of before.
    void journalHearsBeforeEachPage_data()
    {
        QTest::addColumn<int>("failingCall"); // 0: none fails
        QTest::addColumn<int>("recordedPages"); // the first ones, held by the record as they are
        QTest::newRow("fresh") << 0 << 0;
        QTest::newRow("record holds some") << 0 << 45;
        QTest::newRow("record holds all") << 0 << 100;
        QTest::newRow("first call fails") << 1 << 0;
        QTest::newRow("a later call fails") << 3 << 0;
        QTest::newRow("a later call fails, record holds some") << 2 << 45;
    }
    void journalHearsBeforeEachPage()
    {
        QFETCH(int, failingCall);
        QFETCH(int, recordedPages);
        const QList<Page> list = NumberedPages(100);
        CheckedPages pages;
        QCOMPARE(Text(CheckPages(list, dir->path(), pages)), QString());
        QMap<QByteArray, QByteArray> record; // name -> digest
        for (int i = 0; i < recordedPages; ++i) {
            const Page &page = list[i];
            record.insert(page.BaseName + ".php",
                          PageDigest(Utf8WithBom(PageLines(Credit, page.Title.toStdString(), page.SqlKey.toStdString()))));
        }

        QMap<QByteArray, QByteArray> noted; // name -> digest, as the journal heard
        QByteArrayList order; // names as the journal heard them
        QList<qsizetype> made;
        QStringList told;
        int calls = 0;
        qsizetype notedBeforeFailure = -1;
        PageOutput output{dir->path(), Credit, [&](const QString &name, PageOutcome outcome) {
                              told << name + (outcome == PageOutcome::Failed ? u" failed"_s : QString());
                          }};
        output.Folder = FolderHandle::Open(dir->path());
        const PagesResult result = WritePages(
            output, pages,
            {.Recorded = [&](QByteArrayView name) { return QByteArrayView(record.value(name.toByteArray())); },
             .Journal =
                 [&](std::span<const PageNote> notes) -> MaybeFailure {
                     if (++calls == failingCall) {
                         notedBeforeFailure = order.size();
                         order << notes[0].FileName.toByteArray() + " (failed)";
                         return Failure::Plain(u"journal full"_s);
                     }
                     for (const PageNote &note : notes) {
                         // Heard before its page is there.
                         if (QFileInfo::exists(dir->filePath(QString::fromUtf8(note.FileName))))
                             return Failure::Plain(u"heard late: "_s + QString::fromUtf8(note.FileName));
                         noted.insert(note.FileName.toByteArray(), note.Digest.toByteArray());
                         order << note.FileName.toByteArray();
                     }
                     return std::nullopt;
                 },
             .Made =
                 [&](qsizetype i, QByteArrayView digest) {
                     const QByteArray name = pages.FileName(i).toByteArray();
                     // Only a page the journal heard of with these bytes, or
                     // one the record holds as it is.
                     const QByteArray known = noted.contains(name) ? noted.value(name) : record.value(name);
                     if (known != digest || digest != PageDigest(ReadBytes(dir->filePath(QString::fromUtf8(name)))))
                         return false;
                     made << i;
                     return true;
                 }});

        QByteArrayList expectedOrder;
        for (qsizetype i = recordedPages; i < 100; ++i)
            expectedOrder << pages.FileName(i).toByteArray();
        if (failingCall == 0) {
            QCOMPARE(Text(result.Failure), QString());
            QCOMPARE(order, expectedOrder);
            QCOMPARE(made.size(), 100);
            QCOMPARE(told.size(), 100);
            QCOMPARE(Entries(dir->path()).size(), 100);
            if (recordedPages == 100)
                QCOMPARE(calls, 0);
            return;
        }
        QCOMPARE(Text(result.Failure), u"journal full"_s);
        QVERIFY(notedBeforeFailure >= 0);
        // Written: the pages the record held and those heard of before.
        const qsizetype written = recordedPages + notedBeforeFailure;
        QCOMPARE(made.size(), written);
        for (qsizetype i = 0; i < written; ++i)
            QCOMPARE(made[i], i);
        QCOMPARE(Entries(dir->path()).size(), written);
        QCOMPARE(order.last(), pages.FileName(written).toByteArray() + " (failed)");
        QCOMPARE(told.size(), written + 1);
        QCOMPARE(told.last(), QString::fromUtf8(pages.FileName(written)) + u" failed"_s);
    }

    // Where no second thread can be had (a limit on processes; here the
    // system refuses to make one), the writer makes every page itself, with
    // the same bytes, the same journal and the same pages told.
    void writesWithoutASecondThread()
    {
        const QList<Page> list = NumberedPages(100);
        CheckedPages pages;
        QCOMPARE(Text(CheckPages(list, dir->path(), pages)), QString());
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (!RefuseThreads())
                ::_exit(3);
            try {
                std::thread probe([] {});
                probe.join();
                ::_exit(5); // a thread was had after all
            } catch (const std::system_error &) {
            }
            PageOutput output{dir->path(), Credit, {}};
            output.Folder = FolderHandle::Open(dir->path());
            qsizetype noted = 0;
            qsizetype made = 0;
            const PagesResult result =
                WritePages(output, pages,
                           {.Journal =
                                [&](std::span<const PageNote> notes) {
                                    noted += qsizetype(notes.size());
                                    return MaybeFailure();
                                },
                            .Made =
                                [&](qsizetype i, QByteArrayView digest) {
                                    // In order, with the bytes on disk.
                                    const QString name = dir->filePath(QString::fromUtf8(pages.FileName(i)));
                                    if (i != made || digest != PageDigest(ReadBytes(name)))
                                        return false;
                                    ++made;
                                    return true;
                                }});
            ::_exit(result.Failure ? 1 : noted == 100 && made == 100 ? 0 : 2);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 5)
            QSKIP("a thread could be had under the limit");
        QCOMPARE(WEXITSTATUS(status), 0);
        for (const Page &page : std::as_const(list))
            QCOMPARE(ReadBytes(dir->filePath(QString::fromUtf8(page.BaseName + ".php"))),
                     Utf8WithBom(PageLines(Credit, page.Title.toStdString(), page.SqlKey.toStdString())));
    }

    // Running out of memory while pages are made ahead (on the second
    // thread) reaches the writer's caller as it would have without the
    // thread, where the program says so and stops; the pages before stay
    // written and told.
    void outOfMemoryAheadReachesTheCaller()
    {
        // Throws once its pages were checked, at the page of index 40.
        class RunsOutOfMemory final : public PageSource
        {
        public:
            qsizetype Count() const override { return 100; }
            Page At(qsizetype i) const override
            {
                if (i == 40 && checked)
                    throw std::bad_alloc();
                return NumberedPage(int(i));
            }
            std::atomic<bool> checked{false};
        };
        const auto source = std::make_shared<RunsOutOfMemory>();
        CheckedPages pages;
        QCOMPARE(Text(CheckPages(source, dir->path(), pages, PageTextNames::Data(), PageTemplate())), QString());
        source->checked = true;
        QStringList told;
        PageOutput output{dir->path(), Credit, [&](const QString &name, PageOutcome) { told << name; }};
        output.Folder = FolderHandle::Open(dir->path());
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, (void)WritePages(output, pages, {}));
        QCOMPARE(told.size(), 32); // the first group, made before
        QCOMPARE(Entries(dir->path()).size(), 32);
    }

    // A page's digest is SHA-1 whichever way it is made (the processor's
    // instructions or Qt's code): the record holds digests from older runs.
    // "abc" is FIPS 180's own example.
    // Sizes on either side of the padding's edges, and one digester reused.
    void digestIsSha1_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("abc") << QByteArray("abc");
        for (const int size : {1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 1421, 1450, 100'003}) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                bytes[i] = char((i * 131 + size) & 0xFF);
            QTest::addRow("%d bytes", size) << bytes;
        }
    }
    void digestIsSha1()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        if (bytes == "abc")
            QCOMPARE(sha1.toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
        QCOMPARE(PageDigest(bytes), sha1);
        PageDigester digester;
        QCOMPARE(digester.Of("something else first").toByteArray(),
                 QCryptographicHash::hash("something else first", QCryptographicHash::Sha1));
        QCOMPARE(digester.Of(bytes).toByteArray(), sha1);
        QCOMPARE(digester.Of(bytes).toByteArray(), sha1);
    }

    // SHA-1 and SHA-256 as Qt makes them, whichever way they are made, for
    // bytes added in pieces of any size: the record's checksum is made as it
    // is written, 64 KiB at a time, and read back whole. Sizes on either side
    // of a block's and the padding's edges.
    void shaOfPieces_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("piece"); // 0: all at once
        for (const int algorithm : {int(ShaHash::Sha1), int(ShaHash::Sha256)}) {
            const char *name = algorithm == ShaHash::Sha1 ? "SHA-1" : "SHA-256";
            for (const int size : {0, 3, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 70'001}) {
                for (const int piece : {0, 1, 7, 64, 100})
                    QTest::addRow("%s, %d bytes in pieces of %d", name, size, piece) << algorithm << size << piece;
            }
        }
    }
    void shaOfPieces()
    {
        QFETCH(int, algorithm);
        QFETCH(int, size);
        QFETCH(int, piece);
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + size) & 0xFF);
        const auto qtAlgorithm = algorithm == ShaHash::Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256;
        const QByteArray expected = QCryptographicHash::hash(bytes, qtAlgorithm);
        QCOMPARE(ShaHash::Of(ShaHash::Algorithm(algorithm), bytes), expected);
        ShaHash hash(static_cast<ShaHash::Algorithm>(algorithm));
        hash.Add("something else first");
        (void)hash.Result();
        for (int round = 0; round < 2; ++round) {
            hash.Reset();
            if (piece == 0)
                hash.Add(bytes);
            for (int at = 0; piece > 0 && at < size; at += piece) {
                hash.Add(QByteArrayView(bytes).sliced(at, std::min(piece, size - at)));
                hash.Add(QByteArray()); // nothing, with no bytes behind it: a read at a file's end
            }
            QCOMPARE(hash.Result().toByteArray(), expected);
            QCOMPARE(hash.Result().toByteArray(), expected); // asked again: the same
        }
        // The same bytes read from a file, whatever the pieces its reads give.
        const QString path = dir->filePath(u"bytes"_s);
        QVERIFY(WriteBytes(path, bytes));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        hash.Reset();
        const int failed = hash.AddFrom(fd);
        ::close(fd);
        QCOMPARE(failed, 0);
        QCOMPARE(hash.Result().toByteArray(), expected);
    }

    // CheckPages refuses two pages of one name within a batch, but separate WritePage calls do not
    // know of each other: the second replaces the first, and both are reported.
    void sameNameTwiceKeepsLaterPage()
    {
        QStringList reported;
        const PageOutput output{dir->path(), Credit, [&](const QString &name, PageOutcome) { reported << name; }};
        QCOMPARE(Text(WritePage(output, "First", "k", "p")), QString());
        QCOMPARE(Text(WritePage(output, "Second", "k", "p")), QString());
        QCOMPARE(reported, (QStringList{u"p.php"_s, u"p.php"_s}));
        QVERIFY(ReadBytes(dir->filePath(u"p.php"_s)).contains("$chave = \"Second\";"));
        QCOMPARE(Entries(dir->path()), QStringList{u"p.php"_s});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("folder");
        // The data function runs before init makes the row's folder, so its path is left as %1 and
        // filled in by the test.
        QTest::addColumn<QString>("message");
        QTest::newRow("folder in the way") << QString() << u"Cannot create file \"%1/p.php\". Is a directory"_s;
        QTest::newRow("missing folder") << u"missing"_s
                                        << u"Cannot create file \"%1/missing/p.php\". No such file or directory"_s;
    }

    void failures()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        // An empty folder name selects the case where a directory already occupies the page's own
        // name, so the file cannot be put there.
        if (folder.isEmpty())
            QVERIFY(QDir(dir->path()).mkdir(u"p.php"_s));
        const QString target = folder.isEmpty() ? dir->path() : dir->filePath(folder);
        bool reported = false;
        const PageOutput output{target, Credit, [&](const QString &, PageOutcome outcome) {
                                    // A report of Failed is allowed; any other outcome would claim
                                    // a page that was not written.
                                    reported = reported || outcome != PageOutcome::Failed;
                                }};

        QCOMPARE(Text(WritePage(output, "t", "k", "p")), message.arg(dir->path()));
        QVERIFY(!reported);
        // The missing folder must not be created on the way, and the directory in the way must
        // survive with nothing beside it.
        QCOMPARE(Entries(dir->path()), folder.isEmpty() ? QStringList{u"p.php"_s} : QStringList{});
    }

    // A write cut short by a file-size limit must leave the old page whole and
    // no temporary file. Run in a child, where the limit cannot hurt the tests.
    void writeCutShortKeepsOldPage()
    {
        const QString path = dir->filePath(u"p.php"_s);
        const QByteArray old = "old page, short\r\n";
        QVERIFY(WriteBytes(path, old));
        // The content is 4,096 bytes plus mark and line end, 4,101 in all, well past the limit of
        // 1,000. The child works on the same folder, so the parent can check below what it left.
        QCOMPARE(UnderFileSizeLimit([&] { return SaveUtf8WithBom(path, {QByteArray(4096, 'x')}); }),
                 u"Stream write error"_s);
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(Entries(dir->path()), QStringList{u"p.php"_s});
    }

    void permissions()
    {
        // The umask belongs to the whole process, so it is fixed here to make the modes
        // predictable and put back at the end. A new file gets 0666 without the bits of 0022,
        // which is 0644.
        const mode_t mask = umask(0022);
        // No callback is given, and the save must work without one.
        const PageOutput output{dir->path(), Credit, {}};
        QCOMPARE(Text(WritePage(output, "t", "k", "new")), QString());
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(dir->filePath(u"new.php"_s)).constData(), &info), 0);
        // The mask 07777 strips the file type from st_mode and leaves the permission bits.
        QCOMPARE(info.st_mode & 07777, mode_t(0644));

        const QByteArray kept = QFile::encodeName(dir->filePath(u"kept.php"_s));
        QVERIFY(WriteBytes(dir->filePath(u"kept.php"_s), "old"));
        // 0640 differs from the 0644 a new file would get, so finding it after the save proves
        // that the old file's mode was carried over to its replacement.
        QCOMPARE(chmod(kept.constData(), 0640), 0);
        QCOMPARE(Text(WritePage(output, "t", "k", "kept")), QString());
        QCOMPARE(stat(kept.constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        umask(mask);
    }

    // File systems without unnamed temporary files take another way; it must
    // keep the same promises.
    void namedTemporaryPath()
    {
        const mode_t mask = umask(0022);
        const QString page = dir->filePath(u"p.php"_s);
        // Forces the named way, which would otherwise depend on the file system the tests run on.
        // The steps below repeat the checks on modes, failures and cut-short writes made above
        // through the page writer.
        QCOMPARE(Text(ReplaceFileWay(page, "new", FileReplacement::Way::Named)), QString());
        QCOMPARE(ReadBytes(page), QByteArray("new"));
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(page).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0644));
        QCOMPARE(chmod(QFile::encodeName(page).constData(), 0640), 0);
        QCOMPARE(Text(ReplaceFileWay(page, "newer", FileReplacement::Way::Named)), QString());
        QCOMPARE(stat(QFile::encodeName(page).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QCOMPARE(ReadBytes(page), QByteArray("newer"));
        umask(mask);

        QVERIFY(QDir(dir->path()).mkdir(u"d.php"_s));
        QCOMPARE(Text(ReplaceFileWay(dir->filePath(u"d.php"_s), "x", FileReplacement::Way::Named)),
                 u"Cannot create file \"%1/d.php\". Is a directory"_s.arg(dir->path()));
        QCOMPARE(Text(ReplaceFileWay(dir->filePath(u"missing/p.php"_s), "x", FileReplacement::Way::Named)),
                 u"Cannot create file \"%1/missing/p.php\". No such file or directory"_s.arg(dir->path()));

        QCOMPARE(UnderFileSizeLimit(
                     [&] { return ReplaceFileWay(page, QByteArray(4096, 'x'), FileReplacement::Way::Named); }),
                 u"Stream write error"_s);
        QCOMPARE(ReadBytes(page), QByteArray("newer"));
        // The directory made above and the page are all that may remain, so none of the three
        // failed replacements left its temporary file.
        QCOMPARE(Entries(dir->path()), (QStringList{u"d.php"_s, u"p.php"_s}));
    }

private:
    // Owns the current test's folder; the last one is removed when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> dir;
};

// Supplies a main without a GUI, so no display is needed. The moc output is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(PageWriterTest)
#include "test_pagewriter.moc"
