#pragma once

#include "jobs/jobcontext.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Writes the built-in site data into folder (created when missing) as the
// files --data and DataFolder read, the CSV files' fields separated by
// separator (',' or ';'); written hears each file's name.
JobResult RunDataExportJob(const QString &folder, const std::function<void(const QString &name)> &written,
                           char separator = ',');

// The files the export writes, in order: "places.csv", ..., "page.php".
QStringList DataExportFiles();

// Whether the export's folder names a workbook instead (FILE.ods), which
// RunDataExportJob writes with page.php beside it.
bool IsWorkbookExport(const QString &path);

// The separators' names in the table's order ("comma", "semicolon"), the
// default's (the first), and the character a name stands for (nothing for a
// name that is no separator's), for the front ends' words.
QStringList SeparatorNames();
QString DefaultSeparatorName();
std::optional<char> SeparatorNamed(QStringView name);

// --separator's help, one clause per separator of the table.
QString SeparatorHelp();
