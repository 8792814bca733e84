// The data files' names, how a header row gives the columns, and the one
// cell that is not kept as it is (a place's batches); the column tables
// themselves are in datacolumns_p.h.
#include "core/escaping.h"
#include "core/translation.h"
#include "data/datacolumns_p.h"
#include "data/datafolder.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace DataColumns {

const QString PlacesFile = u"places.csv"_s;
const QString TemplateFile = u"page.php"_s;

// A place's batches cell: the names of the batches that take it, separated
// by spaces.
MaybeFailure ReadBatches(const QByteArray &cell, SitePlace &place)
{
    for (const QByteArray &name : cell.simplified().split(' ')) {
        if (name.isEmpty())
            continue;
        const Batch *batch = FindBatch(QString::fromUtf8(name));
        if (batch == nullptr || !batch->TakesPlaces())
            return Failure::Plain(QCoreApplication::translate("SiteData",
                                                              "batches names %1, which is no batch of places; the"
                                                              " batches that take places are %2")
                                      .arg(Quoted(QString::fromUtf8(name)), PlaceBatchNames()));
        place.Batches << QString::fromUtf8(name);
    }
    return std::nullopt;
}

QByteArray WriteBatches(const SitePlace &place)
{
    return place.Batches.join(u' ').toUtf8();
}

namespace {

// A header cell as it is compared with the columns' names, which are ASCII
// and in lower case: without surrounding spaces or a byte-order mark (a file
// saved twice over can keep a second one), ASCII letters in lower case, so
// that no other letter can turn into one of a name.
QByteArray HeaderName(QByteArray cell)
{
    cell = cell.trimmed();
    while (cell.startsWith("\xEF\xBB\xBF"))
        cell = cell.sliced(3).trimmed();
    return cell.toLower();
}

// A name as two names are compared for nearness: in lower case, without
// accents ("Título" is "titulo"), a space or a dash as "_".
QString Folded(const QByteArray &name)
{
    QString folded;
    for (const QChar c : QString::fromUtf8(name).normalized(QString::NormalizationForm_D).toLower()) {
        if (!c.isMark())
            folded += c == u' ' || c == u'-' ? u'_' : c;
    }
    return folded;
}

// The edit distance (Levenshtein) of a and b, or limit + 1 when it is more.
// Written here: it compares a header cell with a handful of short names,
// which needs no library.
qsizetype Distance(QStringView a, QStringView b, qsizetype limit)
{
    if (std::abs(a.size() - b.size()) > limit)
        return limit + 1;
    QList<qsizetype> previous(b.size() + 1);
    QList<qsizetype> current(b.size() + 1);
    std::iota(previous.begin(), previous.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], limit + 1);
}

// How near a folded cell is to a column's name, or to a word of it ("nome"
// is a letter from the "name" of display_name); -1 when it is not near:
// more letters apart than a third of the word (one at least).
qsizetype Nearness(const QString &cell, const QByteArray &name)
{
    QByteArrayList words = name.split('_');
    if (words.size() > 1)
        words.prepend(name);
    qsizetype nearest = -1;
    for (const QByteArray &word : words) {
        const qsizetype limit = std::max<qsizetype>(1, (word.size() + 1) / 3);
        const qsizetype distance = Distance(cell, QString::fromLatin1(word), limit);
        if (distance <= limit && (nearest < 0 || distance < nearest))
            nearest = distance;
    }
    return nearest;
}

// At most this many ignored columns are named in the note; a header row may
// hold thousands.
constexpr qsizetype NamedIgnored = 10;

// The longest cell, in bytes, that can be near a column's name: twice the
// longest name's length, accents and all; and how many ignored cells are
// looked at for one near a missing column's name.
constexpr qsizetype NearNameBytes = 48;
constexpr qsizetype GuessedAmong = 100;

} // namespace

qsizetype ColumnMap::Found() const
{
    return std::count_if(Cells.cbegin(), Cells.cend(), [](qsizetype cell) { return cell >= 0; });
}

qsizetype NamedColumns(const QByteArrayList &names, const QByteArrayList &header)
{
    QList<bool> found(names.size(), false);
    for (const QByteArray &cell : header) {
        const qsizetype column = names.indexOf(HeaderName(cell));
        if (column >= 0)
            found[column] = true;
    }
    return found.count(true);
}

QByteArrayList ColumnMap::Fields(const QByteArrayList &row) const
{
    QByteArrayList fields;
    fields.reserve(Cells.size());
    for (const qsizetype cell : Cells)
        fields << row.value(cell);
    return fields;
}

ColumnMap MapColumns(const QString &where, const QByteArrayList &names, const QByteArrayList &header, char separator)
{
    ColumnMap map;
    map.Cells.fill(-1, names.size());
    const auto fail = [&where](const QString &problem) { return Failure::Plain(where + u": "_s + problem); };
    QStringList columns;
    for (const QByteArray &name : names)
        columns << QString::fromLatin1(name);
    if (header.isEmpty()) {
        map.Failure = fail(QCoreApplication::translate("SiteData",
                                                       "the header row is missing; it must name the columns %1,"
                                                       " in any order")
                               .arg(AndList(columns)));
        return map;
    }

    QList<qsizetype> unknown;
    MaybeFailure twice;
    for (qsizetype cell = 0; cell < header.size(); ++cell) {
        const QByteArray name = HeaderName(header[cell]);
        if (name.isEmpty()) {
            map.Unnamed << cell;
            continue;
        }
        map.Width = cell + 1;
        const qsizetype column = names.indexOf(name);
        if (column < 0) {
            unknown << cell;
        } else if (map.Cells[column] < 0) {
            map.Cells[column] = cell;
        } else if (!twice) {
            twice = fail(QCoreApplication::translate("SiteData", "the header row names %1 twice, in columns %2 and %3")
                             .arg(columns[column], LocaleNumber(map.Cells[column] + 1), LocaleNumber(cell + 1)));
        }
    }

    if (!unknown.isEmpty()) {
        QStringList named;
        for (qsizetype i = 0; i < std::min(unknown.size(), NamedIgnored); ++i)
            named << Quoted(QString::fromUtf8(header[unknown[i]]).trimmed());
        if (unknown.size() > NamedIgnored)
            named << QCoreApplication::translate("SiteData", "%Ln more", nullptr, int(unknown.size() - NamedIgnored));
        map.Note = where + u": "_s
            + QCoreApplication::translate("SiteData", "ignored %Ln column(s) the program does not read: %1", nullptr,
                                          int(unknown.size()))
                  .arg(AndList(named));
    }

    // Each missing column with the ignored cell nearest its name, if one
    // is near: "nome" for display_name, "Sufixo" for suffix. A long cell is
    // near no name; the cells looked at are the first few ignored, as a
    // header row of thousands is no file of this program's at all.
    QList<std::pair<qsizetype, QString>> folded;
    if (map.Found() < names.size()) {
        for (const qsizetype cell : unknown.first(std::min(unknown.size(), GuessedAmong))) {
            const QByteArray name = HeaderName(header[cell]);
            if (name.size() <= NearNameBytes)
                folded.append({cell, Folded(name)});
        }
    }
    QStringList missing;
    for (qsizetype column = 0; column < names.size(); ++column) {
        if (map.Cells[column] >= 0)
            continue;
        qsizetype nearest = -1;
        qsizetype guess = -1;
        for (const auto &[cell, name] : folded) {
            const qsizetype distance = Nearness(name, names[column]);
            if (distance >= 0 && (nearest < 0 || distance < nearest)) {
                nearest = distance;
                guess = cell;
            }
        }
        missing << (guess < 0 ? columns[column]
                              : QCoreApplication::translate("SiteData", "%1 (is %2 meant as %1?)")
                                    .arg(columns[column], Quoted(QString::fromUtf8(header[guess]).trimmed())));
    }
    if (!missing.isEmpty()) {
        // The cells as found, each unquoted: the row quoted once.
        QByteArray row = header.join(separator);
        map.Failure =
            fail(QCoreApplication::translate("SiteData", "the header row lacks %Ln column(s), %1; the row is %2",
                                             nullptr, int(missing.size()))
                     .arg(AndList(missing), Quoted(QString::fromUtf8(row))));
    } else {
        map.Failure = twice;
    }
    return map;
}

QString BatchFileName(const Batch &batch)
{
    return QString::fromLatin1(batch.File.data(), static_cast<qsizetype>(batch.File.size()));
}

} // namespace DataColumns

using namespace DataColumns;

QStringList DataFileNames()
{
    QStringList names{PlacesFile};
    for (const Batch &batch : Batches)
        names << BatchFileName(batch);
    return names << TemplateFile;
}
