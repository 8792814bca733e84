#pragma once

#include "core/failure.h"
#include "pages/templatecontexts.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <array>
#include <bitset>

// The text of a landing page with {{title}}, {{sql_key}} and {{credit_url}}
// where the page's own texts go. Held as lines without their line ends: the
// page writer adds the byte-order mark and CR LF.
class PageTemplate
{
public:
    // The site's template of 55 lines.
    PageTemplate();

    // What a placeholder stands for.
    enum Slot { Title, SqlKey, CreditUrl, Literal };

    struct Problem {
        int Line = 0; // 0: the template as a whole
        int Column = 0; // 0: the whole line
        QString Text;
    };
    // Reads a template: UTF-8 with or without a byte-order mark, CR LF, LF
    // or CR line ends, the last line with or without one. Every placeholder
    // must be one of the three, {{title}} must be there, and each must stand
    // where a value can (templatecontexts.h).
    static PageTemplate Parse(QByteArrayView text, Problem &problem);

    // The template's file, as messages name it; empty for the built-in one.
    void SetOrigin(const QString &path) { origin = path; }

    // Whether value can stand unchanged wherever the template puts slot:
    // nothing when it can, else a usage failure worded to follow the value
    // ("must not contain a single quote: data/page.php:2 puts {{title}}
    // between PHP single quotes"). Control characters (U+0000-U+001F,
    // U+007F-U+009F), "<?" and "?>" are refused wherever it stands. A part
    // of a value (a cell that is part of a title) is not whole: only the
    // whole value must not be empty where that matters.
    [[nodiscard]] MaybeFailure CheckValue(Slot slot, QByteArrayView value, bool whole = true) const;

    // The template as a file: byte-order mark, each line ended by CR LF.
    QByteArray FileText() const;

    // The page's lines, UTF-8, with the texts inserted unchanged.
    QByteArrayList Lines(QByteArrayView creditSiteUrl, QByteArrayView title, QByteArrayView sqlKey) const;
    // The page's file into out, as Utf8WithBom(Lines(...)) makes it: a batch
    // makes every page into one buffer, which keeps its room from page to
    // page, so a page costs no allocation.
    void Render(QByteArray &out, QByteArrayView creditSiteUrl, QByteArrayView title, QByteArrayView sqlKey) const;

private:
    struct Empty {};
    explicit PageTemplate(Empty) {}
    static const PageTemplate &Site();
    static QString SlotName(Slot slot); // "{{title}}"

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
    // The whole file, byte-order mark and line ends included, as literals
    // and the places the values go; Render's plan.
    QList<Piece> file;
    void PlanFile();
    // Where each placeholder stands, in template order.
    struct Use {
        Slot What;
        int Line;
        PlaceContext Context;
    };
    QList<Use> uses;
    // For each slot, the bytes CheckValue looks at more closely: control
    // characters, the lead byte of U+0080-U+009F, those of "<?" and "?>",
    // and each character refused where the slot stands. A value with none of
    // them passes in one pass over its bytes, as almost every value does.
    // Until the template is planned, every byte.
    std::array<std::bitset<256>, 3> lookCloser{~std::bitset<256>(), ~std::bitset<256>(), ~std::bitset<256>()};
    QString origin;
};
