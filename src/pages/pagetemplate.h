#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

// The text of a landing page with {{title}}, {{sql_key}} and {{credit_url}}
// where the page's own texts go. Held as lines without their line ends: the
// page writer adds the byte-order mark and CR LF.
class PageTemplate
{
public:
    // The site's template of 55 lines.
    PageTemplate();

    struct Problem {
        int Line = 0; // 0: the template as a whole
        int Column = 0; // 0: the whole line
        QString Text;
    };
    // Reads a template: UTF-8 with or without a byte-order mark, CR LF, LF
    // or CR line ends, the last line with or without one. Every placeholder
    // must be one of the three, and {{title}} must be there.
    static PageTemplate Parse(QByteArrayView text, Problem &problem);

    // The template as a file: byte-order mark, each line ended by CR LF.
    QByteArray FileText() const;

    // The page's lines, UTF-8, with the texts inserted unchanged.
    QByteArrayList Lines(QByteArrayView creditSiteUrl, QByteArrayView title, QByteArrayView sqlKey) const;

private:
    struct Empty {};
    explicit PageTemplate(Empty) {}
    static const PageTemplate &Site();

    enum Slot { Title, SqlKey, CreditUrl, Literal };
    struct Piece {
        Slot What;
        QByteArray Text; // for Literal
    };
    struct FilledLine {
        qsizetype Index;
        QList<Piece> Pieces;
    };

    QByteArrayList source; // as written, placeholders and all
    QByteArrayList fixed; // ready for the page; lines with placeholders left empty
    QList<FilledLine> filled;
};
