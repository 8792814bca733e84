#pragma once

#include "core/failure.h"
#include "generators/sitedata.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <string_view>

struct Batch;

// The site's data as files in one folder, to edit with a spreadsheet and a
// text editor (the column tables in datacolumns_p.h say their columns):
//   places.csv     display_name,slug,suffix,sql_key,batches
//   one file per batch (Batch::File), by the batch's kind:
//     of places by pattern (town-road.csv, towns.csv)
//                  file_prefix,file_infix,title_prefix,title_suffix
//     of one page per row (keywords.csv)
//                  title,sql_key,base_name
//   page.php       the page with {{title}}, {{sql_key}} and {{credit_url}}
// A place's batches cell lists the batches that take it, separated by spaces.
// A CSV file's fields are separated by commas or by semicolons, as its header
// row shows; its columns are found by their names there, in any order, and a
// column the program does not read (the operator's notes) is let be with a
// note. Empty columns and rows of empty cells, which spreadsheets leave, are
// let be.

// The separators of a CSV file's fields, as --separator names them: the
// reader tells a file's own from its header row, the export writes the one
// asked for. The first is the default.
struct CsvSeparator {
    char Character;
    std::string_view Name; // --separator's value
    const char *Help; // --separator's help for it: "%1: ..." (name)
};

inline constexpr std::array<CsvSeparator, 2> CsvSeparators{{
    {',', "comma", QT_TRANSLATE_NOOP("CommandLine", "%1: separate the fields of the CSV files by commas")},
    {';', "semicolon",
     QT_TRANSLATE_NOOP("CommandLine",
                       "%1: by semicolons, as a spreadsheet saves them where the comma is the decimal mark")},
}};

// Which of the data folder's files a run reads, checks and warns of: every
// one (a check of the whole folder), the template alone (one page of the page
// command's texts), or what one batch makes its pages of: the template, the
// batch's own file and, for a batch of places, the place table. A file that
// is not read cannot stop the run, nor be warned of.
struct DataFileChoice {
    enum class Files { Every, TemplateOnly, OneBatch };
    Files Read = Files::Every;
    const Batch *For = nullptr; // OneBatch's batch

    static DataFileChoice OfBatch(const Batch &batch) { return {Files::OneBatch, &batch}; }
};

// Fills data from the files in folder, or with the built-in data when folder
// is empty. Every file chosen is read and checked before anything is
// returned; a failure names FILE:LINE (and the column where it helps) and
// leaves data as it was. The files not chosen leave their part of data
// empty.
// A file that is not UTF-8 is read as Windows-1252 and named in
// Windows1252Files, in the order the files were read.
struct [[nodiscard]] SiteDataResult {
    MaybeFailure Failure;
    QStringList Windows1252Files; // their paths, as messages show them
    // One note a file whose header row has columns the program does not
    // read, naming them: they are ignored.
    QStringList Notes;
    // One warning a file (Windows1252Warning).
    QStringList Warnings() const;
    operator MaybeFailure() const { return Failure; }
};
SiteDataResult LoadSiteData(const QString &folder, SiteData &data, const DataFileChoice &files = {});

// "FILE: not UTF-8 text, so it was read as Windows-1252 ...", the warning of
// a data file read as Windows-1252.
QString Windows1252Warning(const QString &path);

// The template's file in folder (page.php), as messages name it.
QString TemplatePath(const QString &folder);

// Writes data as the files DataFileNames names into folder, which is created when missing;
// each file is replaced whole or not at all. Reports each file's name once it
// is written. The CSV files separate fields by separator: a comma, or a
// semicolon for a spreadsheet that takes the comma for the decimal mark.
// The data folder's files, in the order the export writes them: places.csv,
// each batch's file in the batch table's order, then page.php.
QStringList DataFileNames();

[[nodiscard]] MaybeFailure ExportSiteData(const QString &folder, const SiteData &data,
                                          const std::function<void(const QString &)> &written, char separator = ',');
