#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// Where a placeholder stands in a page template decides what a value may
// hold to stand there unchanged: a quote ends a PHP string or an HTML
// attribute, a "<" opens a tag, a "$" reads a PHP variable. The template is
// PHP islands in HTML, so its placeholders are placed by reading it as PHP
// reads it first (the islands) and the browser then (the HTML around them).

enum class PlaceContext {
    // A value can stand here, without the characters the context refuses.
    HtmlText, // between tags (the text of <title> too)
    HtmlComment, // <!-- ... -->
    HtmlDoubleQuoted, // an attribute's value: name="..."
    HtmlSingleQuoted, // name='...'
    HtmlUnquoted, // name=...
    PhpDoubleQuoted, // "..." in PHP
    PhpSingleQuoted, // '...' in PHP
    // No value can stand here safely: the template itself is refused.
    PhpCode, // PHP outside a string: a comment, a heredoc, a `command` too
    PhpVariable, // within or right after a variable read in a PHP "string"
    HtmlTag, // a tag's or attribute's name, an end tag, <!DOCTYPE ...>
    HtmlScript, // <script> or <style> content, or an on... attribute
    Joined, // right after a backslash in a PHP string or a "<" in HTML
};

// True for the contexts in which a value can stand.
bool TakesValues(PlaceContext context);

// Characters a value must not hold in context (none for a refused one);
// apart from these, every context refuses control characters, "<?" and "?>".
QByteArrayView RefusedCharacters(PlaceContext context);

// "between PHP double quotes", as messages put it after "{{title}} ".
QString ContextText(PlaceContext context);

// A placeholder's bytes in the template text.
struct PlaceholderSpan {
    qsizetype Offset = 0;
    qsizetype Length = 0;
};

// The context of each placeholder (spans in text order) in text, a
// template's lines joined by LF.
QList<PlaceContext> PlaceholderContexts(QByteArrayView text, const QList<PlaceholderSpan> &placeholders);
