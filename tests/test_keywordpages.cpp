/*
 * Tests the KeywordPages table and the "keywords" batch made from it. Chosen rows are compared
 * with literal titles, SQL keys and base names, then whole-table checks cover key runs, naming,
 * capitals, accents and clashes with the town batches. The last test generates the pages into
 * temporary folders and reads back the files and the record. Tests count rows from 1, while the
 * table is indexed from 0. The tests share no state but the table, so their order does not matter.
 */
#include "generators/batches.h"
#include "generators/keywordpages.h"
#include "jobs/batchrun.h"
#include "recordtext.h"
#include "testsupport.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The size goes in bytes, not characters: "Chácara" is 8 bytes of UTF-8 and becomes 7 characters.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes a row counted from 1, so row 1 reads index 0. Row 0 is not valid: the cast would turn -1
// into a huge index.
QString Title(int row)
{
    return Text(KeywordPages.at(static_cast<size_t>(row - 1)).Title);
}

// Title without accents, in lower case, spaces as "-".
QString NameOf(const QString &title)
{
    // Lower case comes first because the replacements below list lower-case letters alone: "Área"
    // has to become "área" before its accent can go.
    QString name = title.toLower();
    // An accented letter missing from this list would stay in the expected name, so a title that
    // brings in a new one needs it added here.
    name.replace(u'á', u'a').replace(u'à', u'a').replace(u'í', u'i').replace(u'ó', u'o').replace(u'ú', u'u');
    return name.replace(u' ', u'-');
}

} // namespace

// Qt Test runs the private slots as tests and pairs rows_data with rows by name, so the two must
// be renamed together.
class KeywordPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sqlKey");
        QTest::addColumn<QString>("baseName");
        // The row number doubles as the data tag, so a failure names the table row. The values
        // must be streamed in the order the columns were added.
        const auto row = [](int number, const QString &title, const QString &key, const QString &name) {
            QTest::addRow("%d", number) << number << title << key << name;
        };
        // Pattern 1, first and last of the chácara run, and "Vendo sua" plurals.
        row(1, u"Chácara"_s, u"Chácara"_s, u"chacara_a1"_s);
        // Rows 1 and 2 both reduce to "chacara"; the suffix on row 1 keeps their files apart. The
        // key has its accent even where the title has none.
        row(2, u"Chacara"_s, u"Chácara"_s, u"chacara"_s);
        row(19, u"Vendo sua Chácaras"_s, u"Chácara"_s, u"vendo-sua-chacaras_a1"_s);
        row(20, u"Vendo sua Chacaras"_s, u"Chácara"_s, u"vendo-sua-chacaras"_s);
        row(23, u"Vendo sua Chácaras no interior"_s, u"Chácara"_s, u"vendo-sua-chacaras-no-interior_a1"_s);
        row(24, u"Vendo sua Chacaras no interior"_s, u"Chácara"_s, u"vendo-sua-chacaras-no-interior"_s);
        row(56, u"Chacaras no interior de SP a venda"_s, u"Chácara"_s, u"chacaras-no-interior-de-sp-a-venda"_s);
        // Pattern 2, with "_" and with "-".
        row(57, u"Chácara Condominio"_s, u"Condomínio"_s, u"chacara-condominio_a3"_s);
        // Two words with optional accents give four titles for one reduced name: rows 57 to 60
        // take a3, a2, a1 and no suffix.
        row(58, u"Chácara Condomínio"_s, u"Condomínio"_s, u"chacara-condominio_a2"_s);
        row(59, u"Chacara Condomínio"_s, u"Condomínio"_s, u"chacara-condominio_a1"_s);
        row(60, u"Chacara Condominio"_s, u"Condomínio"_s, u"chacara-condominio"_s);
        row(61, u"Chácaras Condominio"_s, u"Condomínio"_s, u"chacaras-condominio_a3"_s);
        row(64, u"Chacaras Condominio"_s, u"Condomínio"_s, u"chacaras-condominio"_s);
        row(73, u"Chácara em Condominio a venda"_s, u"Condomínio"_s, u"chacara-em-condominio-a-venda-a3"_s);
        row(120, u"Chacaras a venda em Condominio Fechado"_s, u"Condomínio"_s,
            u"chacaras-a-venda-em-condominio-fechado"_s);
        // The sítio run: plain families, the "à venda" family, lower-case initials.
        row(125, u"Sítio venda"_s, u"Sítio"_s, u"sitio-venda_a1"_s);
        row(128, u"Sitios venda"_s, u"Sítio"_s, u"sitios-venda"_s);
        // Both "à" and "a" reduce to "a", so rows 129 to 131 share "sitio-a-venda" and take a2, a1
        // and no suffix.
        row(129, u"Sítio à venda"_s, u"Sítio"_s, u"sitio-a-venda-a2"_s);
        row(130, u"Sítio a venda"_s, u"Sítio"_s, u"sitio-a-venda-a1"_s);
        row(131, u"Sitio a venda"_s, u"Sítio"_s, u"sitio-a-venda"_s);
        row(134, u"Sitios a venda"_s, u"Sítio"_s, u"sitios-a-venda"_s);
        row(135, u"Sítio no interior"_s, u"Sítio"_s, u"sitio-no-interior_a1"_s);
        row(136, u"sitio no interior"_s, u"Sítio"_s, u"sitio-no-interior"_s);
        row(167, u"sítio Condominio"_s, u"Condomínio"_s, u"sitio-condominio_a3"_s);
        // Casa: singular and plural alternate; the accent is on Condomínio.
        row(231, u"Casa venda"_s, u"Casa"_s, u"casa-venda"_s);
        row(232, u"Casas venda"_s, u"Casa"_s, u"casas-venda"_s);
        row(235, u"Casa à venda"_s, u"Casa"_s, u"casa-a-venda-a1"_s);
        row(236, u"Casas à venda"_s, u"Casa"_s, u"casas-a-venda-a1"_s);
        row(237, u"Casa em Condomínio"_s, u"Condomínio"_s, u"casa-em-condominio_a1"_s);
        row(241, u"Casa em Condomínio a venda"_s, u"Condomínio"_s, u"casa-em-condominio-a-venda-a1"_s);
        // Casa de lazer: plural first, no suffix.
        row(245, u"Casas de lazer"_s, u"lazer"_s, u"casas-de-lazer"_s);
        row(246, u"Casa de lazer"_s, u"lazer"_s, u"casa-de-lazer"_s);
        row(248, u"Casa de lazer a venda"_s, u"lazer"_s, u"casa-de-lazer-a-venda"_s);
        row(249, u"imóvel"_s, u"imóvel"_s, u"imovel_a1"_s);
        row(253, u"imóvel a venda"_s, u"imóvel"_s, u"imovel-a-venda-a1"_s);
        row(257, u"imóvel Condominio"_s, u"Condomínio"_s, u"imovel-condominio_a3"_s);
        // Lazer and rural: no accented singular.
        row(321, u"Imóveis de lazer"_s, u"lazer"_s, u"imoveis-de-lazer-a1"_s);
        row(323, u"Imovel de lazer"_s, u"lazer"_s, u"imovel-de-lazer"_s);
        row(327, u"Imóveis rurais"_s, u"rural"_s, u"imoveis-rurais-a1"_s);
        row(332, u"Imovel rural a venda"_s, u"rural"_s, u"imovel-rural-a-venda"_s);
        row(333, u"imóvel no interior"_s, u"imóvel"_s, u"imovel-no-interior_a1"_s);
        // Área industrial, with "indústrial" and the "a0" suffix.
        row(365, u"área indústrial"_s, u"área"_s, u"area-industrial_a2"_s);
        row(366, u"área industrial"_s, u"área"_s, u"area-industrial_a1"_s);
        row(367, u"area indústrial"_s, u"área"_s, u"area-industrial_a0"_s);
        row(368, u"area industrial"_s, u"área"_s, u"area-industrial"_s);
        row(379, u"areas indústriais a venda"_s, u"área"_s, u"areas-industriais-a-venda_a0"_s);
        row(380, u"areas industriais a venda"_s, u"área"_s, u"areas-industriais-a-venda"_s);
    }

    void rows()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, sqlKey);
        QFETCH(QString, baseName);
        const KeywordRow &page = KeywordPages.at(static_cast<size_t>(row - 1));
        QCOMPARE(Text(page.Title), title);
        QCOMPARE(Text(page.SqlKey), sqlKey);
        QCOMPARE(Text(page.BaseName), baseName);
    }

    // Adjacent rows with the same key form a run, so a key that comes back later starts a new one.
    // This pins the order of the table, which the totals alone would not.
    void sqlKeyRuns()
    {
        QList<QPair<QString, int>> runs;
        QMap<QString, int> perKey;
        for (const KeywordRow &page : KeywordPages) {
            const QString key = Text(page.SqlKey);
            // The empty check must come first, as last() needs an element.
            if (runs.isEmpty() || runs.last().first != key)
                runs.append({key, 0});
            ++runs.last().second;
            ++perKey[key];
        }
        // The lengths add up to 380, which also pins the table's size for the loops below that
        // stop at that number.
        const QList<QPair<QString, int>> expected{
            {u"Chácara"_s, 56}, {u"Condomínio"_s, 64}, {u"Sítio"_s, 46}, {u"Condomínio"_s, 64}, {u"Casa"_s, 6},
            {u"Condomínio"_s, 8}, {u"lazer"_s, 4}, {u"imóvel"_s, 8}, {u"Condomínio"_s, 64}, {u"lazer"_s, 6},
            {u"rural"_s, 6}, {u"imóvel"_s, 32}, {u"área"_s, 16}};
        QCOMPARE(runs, expected);
        // Totals over separate runs: Condomínio is 64 + 64 + 8 + 64 = 200, imóvel 8 + 32 = 40,
        // lazer 4 + 6 = 10.
        const QMap<QString, int> counts{{u"Condomínio"_s, 200}, {u"Chácara"_s, 56}, {u"Sítio"_s, 46},
                                        {u"imóvel"_s, 40}, {u"área"_s, 16}, {u"lazer"_s, 10},
                                        {u"Casa"_s, 6}, {u"rural"_s, 6}};
        QCOMPARE(perKey, counts);
    }

    // Base name = title without accents, lower case, "-" for spaces, then the
    // row's suffix; titles and names are all different.
    void namingRule()
    {
        // The group is optional, so an empty remainder passes as a name without suffix.
        static const QRegularExpression suffix(u"^([_-]a[0-3])?$"_s);
        QSet<QString> titles;
        QSet<QString> names;
        for (int row = 1; row <= 380; ++row) {
            const QString title = Title(row);
            const QString name = Text(KeywordPages.at(static_cast<size_t>(row - 1)).BaseName);
            const QString expected = NameOf(title);
            // Row 367, "area indústrial", reduces to "area-industrial"; its base name
            // "area-industrial_a0" leaves "_a0", which matches.
            QVERIFY2(name.startsWith(expected) && suffix.match(name.mid(expected.size())).hasMatch(),
                     qPrintable(u"row %1: %2 for %3"_s.arg(row).arg(name, title)));
            // A suffix adds three characters, hence 41 for names against 38 for titles.
            QVERIFY2(title.size() >= 5 && title.size() <= 38 && name.size() >= 5 && name.size() <= 41,
                     qPrintable(title));
            titles.insert(title);
            // Lower case makes names that differ in case alone count as duplicates, since some
            // file systems would give them one file.
            names.insert(name.toLower());
        }
        QCOMPARE(titles.size(), 380);
        QCOMPARE(names.size(), 380);
    }

    void initialLetters()
    {
        for (int row = 1; row <= 380; ++row) {
            // Capitals start rows 1 to 135, the odd rows from 137 to 165, and rows 231 to 248 and
            // 321 to 332. Row 136, "sitio no interior", falls between the ranges and starts in
            // lower case.
            const bool capital = row <= 135 || (row >= 137 && row <= 165 && row % 2 == 1)
                || (row >= 231 && row <= 248) || (row >= 321 && row <= 332);
            QVERIFY2(Title(row).front().isUpper() == capital, qPrintable(u"row %1: %2"_s.arg(row).arg(Title(row))));
        }
    }

    void industrialAccent()
    {
        // Searching for "indústria" covers both "indústrial" and "indústriais". Odd rows have the
        // accent, such as 365 and 379.
        for (int row = 365; row <= 380; ++row)
            QCOMPARE(Title(row).contains(u"indústria"_s), row % 2 == 1);
    }

    void noNameSharedWithTownBatches()
    {
        // Collects the names of both town batches first; a keyword page with one of them would
        // claim the same file in a shared folder.
        QSet<QString> townNames;
        for (const char *name : {"towns", "town-road"}) {
            CheckedPages pages;
            QVERIFY(!PrepareBatch(SiteData::BuiltIn(), *FindBatch(QLatin1StringView(name)), 0, QString(), pages));
            for (qsizetype i = 0; i < pages.Count(); ++i)
                townNames.insert(QString::fromUtf8(pages.At(i).BaseName).toLower());
        }
        for (const KeywordRow &page : KeywordPages)
            QVERIFY2(!townNames.contains(Text(page.BaseName).toLower()), page.BaseName.data());
    }

    void runsIntoAFolder()
    {
        QTemporaryDir dir;
        QStringList names;
        // The callback appends to names by reference, so a second run with this output adds to the
        // same list.
        const PageOutput output{dir.path(), "https://www.example.com",
                                [&](const QString &name, PageOutcome) { names << name; }};
        QCOMPARE(Text(GenerateBatch(output, SiteData::BuiltIn(), *FindBatch("keywords"))), QString());
        QCOMPARE(names.size(), 380);
        QCOMPARE(names.first(), u"chacara_a1.php"_s);
        QCOMPARE(names.last(), u"areas-industriais-a-venda.php"_s);
        QCOMPARE(EntriesButRecord(dir.path()).size(), 380);
        // Row 367 as bytes: the title keeps its accent in UTF-8, the key goes to $chave_sql, and
        // lines end in CRLF.
        QVERIFY(ReadBytes(dir.filePath(u"area-industrial_a0.php"_s))
                    .contains("\t$chave = \"area ind\xC3\xBAstrial\";\r\n\t$chave_sql = \"\xC3\xA1rea\";\r\n"));

        const QByteArray before = ReadBytes(dir.filePath(u"chacara_a1.php"_s));
        QCOMPARE(Text(GenerateBatch(output, SiteData::BuiltIn(), *FindBatch("keywords"))), QString());
        // The repeated run reports its 380 pages again, 380 + 380, though the file compared below
        // keeps its bytes.
        QCOMPARE(names.size(), 760);
        QCOMPARE(ReadBytes(dir.filePath(u"chacara_a1.php"_s)), before);

        // A folder where row 200 would go ends the run there.
        QTemporaryDir blocked;
        // Index 199 is row 200. A folder holding that file name stops the page from being created.
        QVERIFY(QDir(blocked.path()).mkdir(names.at(199)));
        QStringList some;
        // Failed outcomes are left out, so the list holds just the pages that were made.
        const PageOutput second{blocked.path(), "https://www.example.com", [&](const QString &n, PageOutcome outcome) {
                                    if (outcome != PageOutcome::Failed)
                                        some << n;
                                }};
        QVERIFY(Text(GenerateBatch(second, SiteData::BuiltIn(), *FindBatch("keywords"))).startsWith(u"Cannot create file"_s));
        QCOMPARE(some, names.mid(0, 199));
        // The 199 pages made before the stop, plus the blocking folder itself.
        QCOMPARE(EntriesButRecord(blocked.path()).size(), 200);
        // Pages made before the failure are still recorded, so a run that stops early does not
        // lose track of them.
        QCOMPARE(Recorded(blocked.path()).value(u"keywords"_s).size(), 199);
    }
};

// Needs no display. The moc output is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(KeywordPagesTest)
#include "test_keywordpages.moc"
