// CSV through libcsv, a small, long-stable C parser that Debian packages.
// It tells neither where a record starts nor where an error is, so this
// wrapper counts the lines itself, as core/textlines.h does: libcsv reports
// every CR and every LF outside a field (CSV_REPALL_NL), and line ends inside
// quoted fields are in the field's bytes. Its strict mode refuses stray quotes; a parse error stops it
// after the byte at fault, which gives the error's line.
#include "data/csv.h"

#include "core/textlines.h"

#include <QCoreApplication>

#include <csv.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Collector {
    QList<CsvRecord> records;
    QByteArrayList fields;
    int line = 1; // the line the parser has reached
    int recordLine = 1; // the line the record being read started on
    bool inRecord = false;
    bool afterCr = false; // the last thing reported was a CR: an LF now ends no line
};

void OnField(void *data, size_t size, void *context)
{
    auto *collector = static_cast<Collector *>(context);
    if (!collector->inRecord) {
        collector->inRecord = true;
        collector->recordLine = collector->line;
    }
    const QByteArray field =
        size == 0 ? QByteArray("") : QByteArray(static_cast<const char *>(data), static_cast<qsizetype>(size));
    collector->line += static_cast<int>(CountLineEnds(field));
    collector->afterCr = false;
    collector->fields.append(field);
}

void OnLineEnd(int terminator, void *context)
{
    auto *collector = static_cast<Collector *>(context);
    if (collector->inRecord) {
        collector->records.append({collector->recordLine, std::move(collector->fields)});
        collector->fields.clear();
        collector->inRecord = false;
    }
    // The LF of a CR LF comes as a call of its own.
    if (terminator == CSV_CR || (terminator == CSV_LF && !collector->afterCr))
        ++collector->line;
    collector->afterCr = terminator == CSV_CR;
}

// Spaces are data: "Chácara a venda " keeps its last space.
int NoSpace(unsigned char)
{
    return 0;
}

} // namespace

CsvText ParseCsv(QByteArrayView text, char separator)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
        return {{}, 1, QCoreApplication::translate("SiteData", "out of memory")};
    const std::unique_ptr<csv_parser, void (*)(csv_parser *)> release(&parser, csv_free);
    csv_set_space_func(&parser, NoSpace);
    csv_set_delim(&parser, static_cast<unsigned char>(separator));

    Collector collector;
    const size_t size = static_cast<size_t>(text.size());
    const size_t parsed = csv_parse(&parser, text.data(), size, OnField, OnLineEnd, &collector);
    if (parsed < size) {
        const int line = 1 + static_cast<int>(CountLineEnds(text.first(static_cast<qsizetype>(parsed))));
        if (csv_error(&parser) != CSV_EPARSE)
            return {{}, line, QString::fromLatin1(csv_strerror(csv_error(&parser)))};
        return {{},
                line,
                QCoreApplication::translate(
                    "SiteData",
                    "a quote inside a field that does not begin with one, or text after a closing quote"
                    " (a field holding a quote is written \"like \"\"this\"\"\")")};
    }
    const int openedOn = collector.inRecord ? collector.recordLine : collector.line;
    if (csv_fini(&parser, OnField, OnLineEnd, &collector) != 0)
        return {{}, openedOn, QCoreApplication::translate("SiteData", "a quoted field that is never closed")};
    return {std::move(collector.records), 0, {}};
}

QByteArray CsvLine(const QByteArrayList &fields, char separator)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QByteArray &field = fields[i];
        if (i > 0)
            line.append(separator);
        const bool edgeSpace = !field.isEmpty()
            && (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t');
        if (!edgeSpace && !field.contains(separator) && !field.contains('"') && !field.contains('\n')
            && !field.contains('\r')) {
            line.append(field);
            continue;
        }
        line.append('"');
        for (const char c : field) {
            if (c == '"')
                line.append('"');
            line.append(c);
        }
        line.append('"');
    }
    return line;
}
