/*
 * Cuts a template's text into literal pieces and value slots once, then fills them for each page.
 * Parse splits the text into lines, cuts each at its placeholders, has the scanner judge where
 * each one stands, and ends with PlanFile, which flattens the lines into the list Render copies
 * from. Lines builds the same page line by line, so a change to what one of the two puts out must
 * be made in both. Neither escapes what it inserts: a value has to pass CheckValue first.
 * Rendering and checking change no member, so a page can be made on another thread meanwhile.
 */
#include "pages/pagetemplate.h"

#include "core/textlines.h"
#include "core/translation.h"
#include "pages/page.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The site's template, line by line. Line 11 holds its "ã" as UTF-8 already.
constexpr std::array<std::string_view, 55> SiteTemplate{
    "<?php", // 1
    "\t$chave = \"{{title}}\";", // 2
    "\t$chave_sql = \"{{sql_key}}\";", // 3
    "", // 4
    "\trequire_once( \"pagina.php\" );", // 5
    "", // 6
    "\tcabecalho($chave);", // 7
    "", // 8
    "\textract($_REQUEST, EXTR_SKIP);", // 9
    "", // 10
    "\t//inclui o script de conexão.", // 11
    "\tini_set(\"display_errors\", \"1\");", // 12
    "\terror_reporting(E_ALL ^ E_NOTICE);", // 13
    "", // 14
    "\trequire_once( \"../bib/classphp/_mysql.php\" );", // 15
    "?>", // 16
    "", // 17
    "<body style=\"margin-top: 0px;\">", // 18
    "<center>", // 19
    "<table width=\"940\" height=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">", // 20
    "  <tr>", // 21
    "    <td align=\"center\" valign=\"top\" bgcolor=\"#FFFFFF\">", // 22
    "    <table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">", // 23
    "      <tr>", // 24
    "\t\t  <?php", // 25
    "\t\t  \tinclude_once( \"top_noflash_seo.php\" );", // 26
    "            Busca_comum_SP( $chave );", // 27
    "\t\t  ?>", // 28
    "        </td>", // 29
    "      </tr>", // 30
    "      <tr>", // 31
    "      <td align=\"center\" valign=\"top\" bgcolor=\"#FFFFFF\">", // 32
    "\t\t<table width=\"98%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">", // 33
    "        <tr>", // 34
    "\t\t  <td align=\"center\">", // 35
    "\t\t\t<?php", // 36
    "", // 37
    "\t\t\t\tcorpo_seo( $chave, $chave_sql );", // 38
    "", // 39
    "\t\t\t?>", // 40
    "", // 41
    "          </td>", // 42
    "       </tr>", // 43
    "       </table>", // 44
    "    </td>", // 45
    "  </tr></table></td>", // 46
    "  <tr>", // 47
    "  \t<td bgcolor=\"#FFFFFF\">&nbsp;</td>", // 48
    "  </tr>", // 49
    "</table>", // 50
    "<?php include_once( \"seorodape.php\" ); ?>", // 51
    "</center>", // 52
    "<p align=\"Right\"><a href=\"{{credit_url}}\" target=\"_Blank\" STYLE=\"text-decoration: none\" >"
    "<img src=\"{{credit_url}}/ubo_dark.png\" width=\"124\" height=\"25\" border=\"0\"></a></p>", // 53
    "</body>", // 54
    "</html>", // 55
};

// Parse drops this mark from the text it reads; PlanFile and FileText put it back at the start of
// what they build.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

} // namespace

// Parsed at the first call and kept for the whole run; a local static is initialised once even
// when threads arrive together. Parse must not use the default constructor, which would come back
// here while the static is still being made.
const PageTemplate &PageTemplate::Site()
{
    static const PageTemplate site = [] {
        QByteArray text;
        for (const std::string_view line : SiteTemplate)
            text.append(line.data(), static_cast<qsizetype>(line.size())).append('\n');
        Problem problem;
        return Parse(text, problem);
    }();
    return site;
}

// The copy shares its strings and lists with the one kept by Site, as Qt containers do until one
// side changes.
PageTemplate::PageTemplate()
    : PageTemplate(Site())
{}

// On success problem is reset to its defaults. On failure it is filled and the template returned
// has no lines, so the caller has to look at problem before using the result.
PageTemplate PageTemplate::Parse(QByteArrayView text, Problem &problem)
{
    if (text.startsWith(QByteArrayView(Bom.data(), static_cast<qsizetype>(Bom.size()))))
        text = text.sliced(static_cast<qsizetype>(Bom.size()));
    // Held without their line ends, whichever the editor used: every page
    // gets CR LF.
    QByteArrayList lines;
    // Each line is copied, so the template doesn't depend on the caller's buffer afterwards.
    for (const TextLine &line : TextLines(text))
        lines.append(text.sliced(line.Start, line.Length).toByteArray());

    PageTemplate parsed{Empty{}};
    parsed.source = lines;
    parsed.fixed = lines;
    problem = {};
    bool hasTitle = false;
    // Each placeholder's place in the lines joined by LF, for the scanner.
    QList<PlaceholderSpan> spans;
    // Runs parallel to spans and parsed.uses: entry k of all three is the same placeholder, which
    // the loop over contexts relies on. Columns count bytes, so a letter of two UTF-8 bytes moves
    // those after it by two.
    QList<std::pair<int, int>> places; // line and column, from 1
    qsizetype lineStart = 0;
    // The 1 added is the LF of the joined text, and the step uses the line just finished, before
    // index moves on. With lines "ab" and "{{title}}", the second starts at 3.
    for (qsizetype index = 0; index < lines.size(); lineStart += lines[index].size() + 1, ++index) {
        const QByteArray &line = lines[index];
        QList<Piece> pieces;
        qsizetype from = 0;
        for (qsizetype open; (open = line.indexOf("{{", from)) >= 0;) {
            // Braces that don't close on the same line are ordinary text. In "a{{title}}b", open
            // is 1 and close 8, so the name is the 5 bytes from 3, the span is 9 bytes long and
            // from becomes 10, leaving "b" as the last literal.
            const qsizetype close = line.indexOf("}}", open + 2);
            if (close < 0)
                break;
            const QByteArray name = line.mid(open + 2, close - open - 2);
            Slot slot;
            // Names are compared byte for byte: "{{ title }}" with blanks is an unknown
            // placeholder.
            if (name == "title")
                slot = Title;
            else if (name == "sql_key")
                slot = SqlKey;
            else if (name == "credit_url")
                slot = CreditUrl;
            else {
                problem = {
                    static_cast<int>(index + 1), static_cast<int>(open + 1),
                    QCoreApplication::translate("Pages",
                                                "unknown placeholder {{%1}}; a template has {{title}}, {{sql_key}} and"
                                                " {{credit_url}}")
                        .arg(QString::fromUtf8(name))};
                return PageTemplate(Empty{});
            }
            hasTitle = hasTitle || slot == Title;
            spans.append({lineStart + open, close + 2 - open});
            places.append({static_cast<int>(index + 1), static_cast<int>(open + 1)});
            // HtmlText only fills the field until the scanner has seen the whole template, since a
            // line's context depends on the lines before it.
            parsed.uses.append({slot, static_cast<int>(index + 1), PlaceContext::HtmlText});
            if (open > from)
                pieces.append(Piece{Literal, line.mid(from, open - from)});
            pieces.append(Piece{slot, {}});
            from = close + 2;
        }
        if (pieces.isEmpty())
            continue;
        if (from < line.size())
            pieces.append(Piece{Literal, line.mid(from)});
        // Only the copy in fixed is emptied; source keeps the line as written for FileText.
        // Entries join filled in rising line order, which PlanFile needs.
        parsed.fixed[index].clear();
        parsed.filled.append({index, std::move(pieces)});
    }
    if (!hasTitle) {
        problem = {0, 0,
                   QCoreApplication::translate(
                       "Pages", "the template has no {{title}}, so no page would carry its search phrase")};
        return PageTemplate(Empty{});
    }
    const QList<PlaceContext> contexts = PlaceholderContexts(QByteArrayList(lines).join('\n'), spans);
    for (qsizetype k = 0; k < contexts.size(); ++k) {
        parsed.uses[k].Context = contexts[k];
        if (TakesValues(contexts[k]))
            continue;
        problem = {places[k].first, places[k].second,
                   QCoreApplication::translate("Pages", "%1 stands %2, where no value can stand unchanged")
                       .arg(SlotName(parsed.uses[k].What), ContextText(contexts[k]))};
        return PageTemplate(Empty{});
    }
    // Comes last because the plan's byte sets are drawn from the contexts settled just above.
    parsed.PlanFile();
    return parsed;
}

void PageTemplate::PlanFile()
{
    for (std::bitset<256> &bytes : lookCloser) {
        bytes.reset();
        for (unsigned c = 0; c < 0x20; ++c)
            bytes.set(c);
        // 0xC2 also leads U+00A0 to U+00BF, so a harmless "º" takes the longer check too and isn't
        // refused for that. "?" is in both "<?" and "?>", so one bit covers the two.
        for (const unsigned c : {0x7Fu, 0xC2u, unsigned('?')})
            bytes.set(c);
    }
    // A slot used in several places gathers the refused characters of them all.
    for (const Use &use : uses) {
        for (const char c : RefusedCharacters(use.Context))
            lookCloser[size_t(use.What)].set(static_cast<unsigned char>(c));
    }

    // Gathers text across line ends until a value interrupts it. Lines "a" and "b{{title}}c" give
    // three pieces: the mark with "a", CR LF and "b"; the title; then "c" with CR LF. Two
    // placeholders side by side have an empty literal between them, which adds nothing.
    QByteArray literal(Bom.data(), static_cast<qsizetype>(Bom.size()));
    auto next = filled.cbegin();
    for (qsizetype index = 0; index < fixed.size(); ++index) {
        if (next != filled.cend() && next->Index == index) {
            for (const Piece &piece : next->Pieces) {
                if (piece.What == Literal) {
                    literal += piece.Text;
                    continue;
                }
                file.append(Piece{Literal, std::exchange(literal, {})});
                file.append(piece);
            }
            ++next;
        } else {
            literal += fixed[index];
        }
        literal += "\r\n";
    }
    file.append(Piece{Literal, literal});
}

void PageTemplate::Render(QByteArray &out, QByteArrayView creditSiteUrl, QByteArrayView title,
                          QByteArrayView sqlKey) const
{
    // The order must follow the Slot enum, whose values index this array. Literal is 3, past its
    // end, so the lambda tests for it first.
    const std::array<QByteArrayView, 3> values{title, sqlKey, creditSiteUrl};
    const auto text = [&](const Piece &piece) {
        return piece.What == Literal ? QByteArrayView(piece.Text) : values[piece.What];
    };
    // The sizes are summed first, so that the copy below fills the buffer exactly. None of the
    // views passed in may point into out, which is resized and overwritten here.
    qsizetype size = 0;
    for (const Piece &piece : file)
        size += text(piece).size();
    // Within its room, a buffer of its own is resized in place.
    out.resize(size);
    // Taken after the resize, which may move the buffer.
    char *at = out.data();
    for (const Piece &piece : file) {
        const QByteArrayView part = text(piece);
        at = std::copy(part.begin(), part.end(), at);
    }
}

namespace {

// How messages name a character a value must not hold.
QString CharacterName(char c)
{
    switch (c) {
    case '"':
        return QCoreApplication::translate("Pages", "a double quote");
    case '\'':
        return QCoreApplication::translate("Pages", "a single quote");
    case '\\':
        return QCoreApplication::translate("Pages", "a backslash");
    case '$':
        return QCoreApplication::translate("Pages", "a dollar sign");
    case ' ':
        return QCoreApplication::translate("Pages", "a space");
    case '`':
        return QCoreApplication::translate("Pages", "a backquote");
    // A refused character without a case of its own is shown between double quotes, so a new one
    // needs no entry unless it would read badly that way.
    default:
        return u"\"%1\""_s.arg(QLatin1Char(c));
    }
}

} // namespace

// Expects one of the three value slots; anything else would be named {{credit_url}}.
QString PageTemplate::SlotName(Slot slot)
{
    return slot == Title ? u"{{title}}"_s : slot == SqlKey ? u"{{sql_key}}"_s : u"{{credit_url}}"_s;
}

MaybeFailure PageTemplate::CheckValue(Slot slot, QByteArrayView value, bool whole) const
{
    // An empty value has no byte to object to, yet must still reach the unquoted check at the end,
    // so it skips this shortcut. Literal has no set in lookCloser and must not index it. A marked
    // byte only sends the value on: "Why?" goes through the full checks and can still pass.
    if (slot != Literal && !value.isEmpty() && std::none_of(value.cbegin(), value.cend(), [&](char c) {
            return lookCloser[size_t(slot)].test(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    // A line break would end a PHP line or comment; other control characters
    // would reach the page's HTML and every message that shows the value.
    if (HoldsControlCharacter(value))
        return Failure::Usage(QCoreApplication::translate(
            "Pages", "must not contain control characters, such as a tab, a line break or an escape"));
    if (value.contains("<?") || value.contains("?>"))
        return Failure::Usage(
            QCoreApplication::translate("Pages", "must not contain \"<?\" or \"?>\", which open and close PHP code"));
    // Uses are in template order, so the message names the first place that refuses the value.
    for (const Use &use : uses) {
        if (use.What != slot)
            continue;
        // A lambda, so the wording is put together only once a value is refused.
        const auto standsAt = [&] {
            const QString where = origin.isEmpty()
                ? QCoreApplication::translate("Pages", "the built-in template (line %1)").arg(use.Line)
                : SourceLine{origin, use.Line}.Text();
            return QCoreApplication::translate("Pages", "%1 puts %2 %3")
                .arg(where, SlotName(slot), ContextText(use.Context));
        };
        for (const char c : RefusedCharacters(use.Context)) {
            if (value.contains(c))
                return Failure::Usage(
                    QCoreApplication::translate("Pages", "must not contain %1: %2").arg(CharacterName(c), standsAt()));
        }
        // An empty unquoted value would take the next attribute for its own.
        if (whole && value.isEmpty() && use.Context == PlaceContext::HtmlUnquoted)
            return Failure::Usage(QCoreApplication::translate("Pages", "must not be empty: %1").arg(standsAt()));
    }
    return std::nullopt;
}

// Built from source, so placeholders come out as they were written, not filled.
QByteArray PageTemplate::FileText() const
{
    QByteArray text(Bom.data(), static_cast<qsizetype>(Bom.size()));
    for (const QByteArray &line : source)
        text.append(line).append("\r\n");
    return text;
}

QByteArrayList PageTemplate::Lines(QByteArrayView creditSiteUrl, QByteArrayView title, QByteArrayView sqlKey) const
{
    const std::array<QByteArrayView, 3> values{title, sqlKey, creditSiteUrl};
    const auto text = [&](const Piece &piece) {
        return piece.What == Literal ? QByteArrayView(piece.Text) : values[piece.What];
    };
    // The fixed lines are shared by every page and never copied.
    QByteArrayList lines = fixed;
    // Only lines with placeholders are rebuilt; their entries in fixed are empty and would
    // otherwise leave gaps in the page.
    for (const FilledLine &line : filled) {
        qsizetype size = 0;
        for (const Piece &piece : line.Pieces)
            size += text(piece).size();
        // The bytes start out undefined, so size must be exactly what the loop below copies.
        QByteArray joined(size, Qt::Uninitialized);
        char *out = joined.data();
        for (const Piece &piece : line.Pieces) {
            const QByteArrayView part = text(piece);
            out = std::copy(part.begin(), part.end(), out);
        }
        lines[line.Index] = std::move(joined);
    }
    return lines;
}
