/*
 * Passes the export of the built-in site data to the data layer, and answers the front ends'
 * questions about separators from one table, CsvSeparators, whose first entry is the default.
 */
#include "jobs/datajob.h"

#include "data/datafolder.h"
#include "data/workbook_p.h"

#include <QCoreApplication>

JobResult RunDataExportJob(const QString &folder, const std::function<void(const QString &name)> &written,
                           char separator)
{
    return {ExportSiteData(folder, SiteData::BuiltIn(), written, separator)};
}

QStringList DataExportFiles()
{
    return DataFileNames();
}

bool IsWorkbookExport(const QString &path)
{
    return IsWorkbookPath(path);
}

namespace {

QString NameOf(const CsvSeparator &separator)
{
    return QString::fromLatin1(separator.Name.data(), static_cast<qsizetype>(separator.Name.size()));
}

} // namespace

QStringList SeparatorNames()
{
    QStringList names;
    for (const CsvSeparator &separator : CsvSeparators)
        names << NameOf(separator);
    return names;
}

QString DefaultSeparatorName()
{
    return NameOf(CsvSeparators.front());
}

std::optional<char> SeparatorNamed(QStringView name)
{
    for (const CsvSeparator &separator : CsvSeparators) {
        // The match is exact and case-sensitive: "comma" gives its character, while "Comma" falls
        // through to nullopt.
        if (name == NameOf(separator))
            return separator.Character;
    }
    return std::nullopt;
}

QString SeparatorHelp()
{
    QStringList clauses;
    for (const CsvSeparator &separator : CsvSeparators)
        clauses << QCoreApplication::translate("CommandLine", separator.Help).arg(NameOf(separator));
    // ValueClauses marks the first clause as the default, which agrees with DefaultSeparatorName
    // only while the clauses keep the table's order.
    return ValueClauses(clauses);
}
