#pragma once

// The data files' column tables, which the reading (datafolder.cpp) and the
// export (dataexport.cpp) both go by, and the files' names. In a namespace of
// their own: their short names (Column, Header, Required) are for these two
// files alone.

#include "core/failure.h"
#include "generators/batches.h"
#include "generators/sitedata.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <array>

namespace DataColumns {

// places.csv and page.php; a batch's file is its Batch::File.
extern const QString PlacesFile;
extern const QString TemplateFile;

// What a column's cells must be.
enum Rule : unsigned {
    Free = 0,
    Required = 1, // not empty
    TitleText = 2, // a page's title, or part of one: where the template puts {{title}}
    NamePiece = 4, // part of a file name
    FileName = 8, // a whole file name, but for ".php"
    KeyText = 16, // a page's SQL key: where the template puts {{sql_key}}
};

// One column of a data file: its name in the header, what its cells must be,
// and the member of the row its cell is. The header check, the reading, the
// cell checks and the export all go by these tables, so a column is one row.
// A cell that is not kept as it is (a place's batches) is turned into the row
// by Read, which says what is wrong or nothing, and back by Write.
template <typename Row> struct Column {
    const char *Name;
    unsigned Rule;
    QByteArray Row::*Member;
    MaybeFailure (*Read)(const QByteArray &cell, Row &row) = nullptr;
    QByteArray (*Write)(const Row &row) = nullptr;
};

// A place's batches cell, read into the row and written back.
MaybeFailure ReadBatches(const QByteArray &cell, SitePlace &place);
QByteArray WriteBatches(const SitePlace &place);

inline const auto PlaceColumns = std::to_array<Column<SitePlace>>({
    {"display_name", TitleText, &SitePlace::DisplayName},
    {"slug", Required | NamePiece, &SitePlace::Slug},
    {"suffix", NamePiece, &SitePlace::Suffix},
    {"sql_key", Required | KeyText, &SitePlace::SqlKey},
    {"batches", Free, nullptr, ReadBatches, WriteBatches},
});

// A batch of places by pattern (town-road.csv, towns.csv).
inline const auto VariantColumns = std::to_array<Column<SiteVariant>>({
    {"file_prefix", NamePiece, &SiteVariant::FilePrefix},
    {"file_infix", NamePiece, &SiteVariant::FileInfix},
    {"title_prefix", TitleText, &SiteVariant::TitlePrefix},
    {"title_suffix", TitleText, &SiteVariant::TitleSuffix},
});

// A batch of one page per row (keywords.csv).
inline const auto KeywordColumns = std::to_array<Column<SiteKeyword>>({
    {"title", Required | TitleText, &SiteKeyword::Title},
    {"sql_key", Required | KeyText, &SiteKeyword::SqlKey},
    {"base_name", Required | FileName, &SiteKeyword::BaseName},
});

// Calls visit with the column table and the rows of batch's file, by its
// kind, so that loading and export pick them in one place.
template <typename Rows, typename Visit> auto WithBatchFile(const Batch &batch, Rows &rows, Visit visit)
{
    return batch.TakesPlaces() ? visit(VariantColumns, rows.Variants) : visit(KeywordColumns, rows.Pages);
}

template <typename Row, size_t N> QByteArrayList Header(const std::array<Column<Row>, N> &columns)
{
    QByteArrayList names;
    for (const Column<Row> &column : columns)
        names << QByteArray(column.Name);
    return names;
}

// Where each column of a table is in a header row, which every reader of
// the data calls with the header's cells (a CSV file's first record, a
// sheet's first row). A column is found by its name, in any order, letter
// case, surrounding spaces and a byte-order mark aside; a cell with a name
// the program does not read (the operator's notes) is let be, and said once
// in Note; an empty cell is let be too, but the cells under it must be empty,
// as a cell with no name could be a value that slipped out of its column.
struct ColumnMap {
    MaybeFailure Failure; // a column missing or named twice, or no header row
    QList<qsizetype> Cells; // each column's header cell, in the table's order; -1 for a missing one
    QList<qsizetype> Unnamed; // the empty header cells
    qsizetype Width = 0; // the header's cells up to the last with a name: a row has at least these
    QString Note; // the ignored columns, named; empty when none

    // How many of the table's columns the header names.
    qsizetype Found() const;
    // A row's cells in the table's order (an empty one for a cell the row
    // does not reach).
    QByteArrayList Fields(const QByteArrayList &row) const;
};

// How many of names (the table's columns) header names, as MapColumns finds
// them: what tells a CSV file's separator.
qsizetype NamedColumns(const QByteArrayList &names, const QByteArrayList &header);

// names: the table's columns (Header); where: the header row's place, before
// each message; header: its cells, UTF-8; an empty list when there is none.
// A message shows the header row as found, its cells joined by separator.
ColumnMap MapColumns(const QString &where, const QByteArrayList &names, const QByteArrayList &header,
                     char separator = ',');

template <typename Row, size_t N>
ColumnMap MapColumns(const QString &where, const std::array<Column<Row>, N> &columns, const QByteArrayList &header,
                     char separator = ',')
{
    return MapColumns(where, Header(columns), header, separator);
}

// A batch's file name (Batch::File).
QString BatchFileName(const Batch &batch);

} // namespace DataColumns
