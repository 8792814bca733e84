// The workbook module: OpenDocument spreadsheets written through
// libodsstream, and read through QuaZip and Qt's XML reader. Its only entry
// point hands out the codec (workbook_p.h).
//
// libodsstream's own reader is not used: it drops the <text:s/>, <text:tab/>
// and <text:line-break/> of a cell's text, and a spreadsheet writes every
// space that begins a cell, or follows another, as <text:s/> (" a venda"
// came back from LibreOffice as "a venda"); and it takes a row the file
// repeats (table:number-rows-repeated, as a spreadsheet writes identical
// rows) for one, so rows would be lost and the rows after misnumbered.

#include "data/workbook_p.h"

#include "workbookmodule.h"

#include <odsdocwriter.h>
#include <odsexception.h>
#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QXmlStreamReader>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// As many columns and rows as LibreOffice and Excel give a sheet: a file
// that claims more is not one they saved, and would spell out cells without
// end.
constexpr qsizetype MostColumns = 16384;
constexpr qint64 MostRows = 1048576;

const auto TableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0"_s;
const auto TextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0"_s;
const auto OfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0"_s;

// A repeat count (table:number-rows-repeated and -columns-repeated): 1 when
// absent.
qint64 Repeats(const QXmlStreamAttributes &attributes, const QString &name)
{
    const QStringView value = attributes.value(TableNs, name);
    if (value.isEmpty())
        return 1;
    bool ok = false;
    const qint64 count = value.toLongLong(&ok);
    return ok && count > 0 ? count : -1;
}

class ContentReader
{
public:
    ContentReader(QIODevice *content, const QStringList &wanted, QList<WorkbookSheet> &sheets)
        : xml(content)
        , wanted(wanted)
        , sheets(sheets)
    {}

    QString Read()
    {
        while (More()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.namespaceUri() == TableNs && xml.name() == u"table")
                ReadTable();
            else if (xml.namespaceUri() != OfficeNs || xml.name() == u"annotation")
                xml.skipCurrentElement();
            // Other office: elements (the body, the spreadsheet) are gone into.
        }
        if (problem.isEmpty() && xml.hasError())
            problem = xml.errorString();
        return problem;
    }

private:
    // A table's rows, wherever they are inside it (in row groups or header
    // rows, too); the other elements (columns, shapes) are let be.
    void ReadTable()
    {
        const QString name = xml.attributes().value(TableNs, u"name"_s).toString();
        WorkbookSheet *sheet = nullptr;
        if (wanted.contains(name)) {
            sheets.append(WorkbookSheet{name, {}});
            sheet = &sheets.last();
        }
        qint64 row = 0;
        int depth = 0;
        while (More()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (depth-- == 0)
                    return;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.namespaceUri() != TableNs) {
                xml.skipCurrentElement();
            } else if (xml.name() == u"table-row") {
                const qint64 repeats = Repeats(xml.attributes(), u"number-rows-repeated"_s);
                QList<WorkbookCell> cells = ReadRow();
                if (repeats < 0 || row + repeats > MostRows) {
                    Refuse(QCoreApplication::translate("SiteData",
                                                       "sheet %1 has more rows than LibreOffice or Excel allow")
                               .arg(name));
                    return;
                }
                for (qint64 copy = 0; copy < repeats; ++copy) {
                    ++row;
                    // Rows of empty cells, which a spreadsheet repeats by the
                    // thousand, are only counted.
                    if (sheet != nullptr && !cells.isEmpty())
                        sheet->Rows.append(WorkbookRow{int(row), cells});
                }
            } else if (xml.name() == u"table-rows" || xml.name() == u"table-row-group"
                       || xml.name() == u"table-header-rows") {
                ++depth;
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    // A row's cells, the empty ones at its end left out.
    QList<WorkbookCell> ReadRow()
    {
        QList<WorkbookCell> cells;
        qsizetype column = 0;
        qsizetype empty = 0; // empty cells not yet added: only a cell with something in it adds them
        while (problem.isEmpty() && xml.readNextStartElement()) {
            if (xml.namespaceUri() != TableNs
                || (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 repeats = Repeats(xml.attributes(), u"number-columns-repeated"_s);
            const QString type = xml.attributes().value(OfficeNs, u"value-type"_s).toString();
            const QString text = ReadCellText();
            if (repeats < 0 || column + repeats > MostColumns) {
                Refuse(QCoreApplication::translate("SiteData",
                                                   "a row has more columns than LibreOffice or Excel allow"));
                break;
            }
            column += repeats;
            if (text.isEmpty() && (type.isEmpty() || type == u"string")) {
                empty += repeats;
                continue;
            }
            for (; empty > 0; --empty)
                cells.append(WorkbookCell{});
            for (qint64 copy = 0; copy < repeats; ++copy)
                cells.append(WorkbookCell{text, type});
        }
        return cells;
    }

    // A cell's text as the spreadsheet shows it: its paragraphs one a line,
    // each with its spaces, tabs and line breaks; a comment on the cell is
    // not its text.
    QString ReadCellText()
    {
        QString text;
        bool first = true;
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() == TextNs && (xml.name() == u"p" || xml.name() == u"h")) {
                if (!first)
                    text += u'\n';
                first = false;
                ReadParagraph(text);
            } else {
                xml.skipCurrentElement();
            }
        }
        return text;
    }

    void ReadParagraph(QString &text)
    {
        while (More()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Characters) {
                text += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                return;
            } else if (token == QXmlStreamReader::StartElement) {
                if (xml.namespaceUri() != TextNs || xml.name() == u"note" || xml.name() == u"ruby-text") {
                    xml.skipCurrentElement();
                } else if (xml.name() == u"s") {
                    const QStringView count = xml.attributes().value(TextNs, u"c"_s);
                    const int spaces = count.isEmpty() ? 1 : count.toInt();
                    if (spaces < 1 || spaces > 65536) {
                        Refuse(QCoreApplication::translate("SiteData", "a cell's text is too long"));
                        xml.raiseError(problem);
                        return;
                    }
                    text += QString(spaces, u' ');
                    xml.skipCurrentElement();
                } else if (xml.name() == u"tab") {
                    text += u'\t';
                    xml.skipCurrentElement();
                } else if (xml.name() == u"line-break") {
                    text += u'\n';
                    xml.skipCurrentElement();
                } else {
                    // A span, a link, a field: its text is the cell's.
                    ReadParagraph(text);
                }
            }
        }
    }

    // Whether to read on. A content.xml that cannot be unpacked (a
    // damaged file) ends early, and the XML reader, waiting for more of a
    // device that is not at its end, would say neither that it is at the
    // end nor anything but that error, however often it is asked.
    bool More() const { return problem.isEmpty() && !xml.atEnd() && !xml.hasError(); }

    void Refuse(const QString &why)
    {
        if (problem.isEmpty())
            problem = why;
    }

    QXmlStreamReader xml;
    const QStringList &wanted;
    QList<WorkbookSheet> &sheets;
    QString problem;
};

QString ReadWorkbook(const QByteArray &file, const QStringList &wanted, QList<WorkbookSheet> &sheets)
{
    QByteArray bytes = file;
    QBuffer device(&bytes);
    QuaZip zip(&device);
    if (!zip.open(QuaZip::mdUnzip))
        return QCoreApplication::translate("SiteData", "not a zip archive (zip error %1)").arg(zip.getZipError());
    if (!zip.setCurrentFile(u"content.xml"_s))
        return QCoreApplication::translate("SiteData", "it holds no content.xml");
    QuaZipFile content(&zip);
    if (!content.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("SiteData", "cannot unpack content.xml (zip error %1)")
            .arg(content.getZipError());
    QList<WorkbookSheet> read;
    const QString problem = ContentReader(&content, wanted, read).Read();
    if (content.getZipError() != UNZ_OK)
        return QCoreApplication::translate("SiteData", "cannot unpack content.xml (zip error %1)")
            .arg(content.getZipError());
    if (!problem.isEmpty())
        return problem;
    sheets = std::move(read);
    return {};
}

QString WriteWorkbook(const QList<WorkbookSheet> &sheets, QByteArray &file)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    try {
        OdsDocWriter writer(&device);
        for (const WorkbookSheet &sheet : sheets) {
            writer.writeSheet(sheet.Name);
            for (const WorkbookRow &row : sheet.Rows) {
                writer.writeLine();
                // Every cell a text cell, so that a spreadsheet keeps 007;
                // but a number's, which only the tests write, to make what a
                // spreadsheet makes of 007.
                for (const WorkbookCell &cell : row.Cells) {
                    if (cell.Type == u"float")
                        writer.writeCell(cell.Text.toDouble());
                    else
                        writer.writeCell(cell.Text);
                }
            }
        }
        writer.close();
    } catch (const OdsException &problem) {
        return problem.qwhat();
    } catch (const std::exception &problem) {
        return QString::fromLocal8Bit(problem.what());
    }
    file = std::move(bytes);
    return {};
}

const WorkbookCodec Codec{ReadWorkbook, WriteWorkbook};

} // namespace

extern "C" __attribute__((visibility("default"))) const WorkbookCodec *LandingPagesWorkbookCodec()
{
    // The library's exceptions print their message through qDebug() as they
    // are made; the message reaches the operator once, in the failure.
    QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, false);
    return &Codec;
}
