#pragma once

#include "jobs/jobcontext.h"

#include <QString>
#include <QStringList>

#include <functional>

// Writes the built-in site data into folder (created when missing) as the
// files --data and DataFolder read, the CSV files' fields separated by
// separator (',' or ';'); written hears each file's name.
JobResult RunDataExportJob(const QString &folder, const std::function<void(const QString &name)> &written,
                           char separator = ',');

// The files the export writes, in order: "places.csv", ..., "page.php".
QStringList DataExportFiles();
