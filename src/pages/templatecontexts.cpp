// The rules of the places a placeholder can stand in a page template: the
// characters each refuses a value, and its words in messages. Which place a
// placeholder stands in is found by the scanner, in templatescanner.cpp.
#include "pages/templatecontexts.h"

#include <QCoreApplication>

// The switch in RefusedCharacters is the one table that also decides where values may stand:
// TakesValues reads an empty set as "no value fits here", not as "anything goes". ContextText
// words every place, those that take no value included, so a message can name either kind.
bool TakesValues(PlaceContext context)
{
    return !RefusedCharacters(context).isEmpty();
}

// The views point at string literals, so they stay valid after the return.
QByteArrayView RefusedCharacters(PlaceContext context)
{
    switch (context) {
    case PlaceContext::HtmlText:
        return "<&";
    // A "&" is left out because HTML decodes no character references inside a comment.
    case PlaceContext::HtmlComment:
        return "<>";
    case PlaceContext::HtmlDoubleQuoted:
        return "\"<&";
    case PlaceContext::HtmlSingleQuoted:
        return "'<&";
    case PlaceContext::HtmlUnquoted:
        // What ends or splits an unquoted value, and what starts markup.
        return " \"'=<>`&";
    // The three bytes are the quote, the backslash and the dollar sign: PHP would end the string,
    // start an escape or read a variable there.
    case PlaceContext::PhpDoubleQuoted:
        return "\"\\$";
    // PHP reads no variables here, so "$5" passes, but a trailing backslash would escape the
    // closing quote.
    case PlaceContext::PhpSingleQuoted:
        return "'\\";
    // PhpCode, PhpVariable, HtmlTag, HtmlScript and Joined end here, as does a context added
    // without a case, which therefore takes no values.
    default:
        return {};
    }
}

QString ContextText(PlaceContext context)
{
    switch (context) {
    case PlaceContext::HtmlText:
        return QCoreApplication::translate("Pages", "in HTML text");
    case PlaceContext::HtmlComment:
        return QCoreApplication::translate("Pages", "in an HTML comment");
    case PlaceContext::HtmlDoubleQuoted:
        return QCoreApplication::translate("Pages", "in an HTML attribute between double quotes");
    case PlaceContext::HtmlSingleQuoted:
        return QCoreApplication::translate("Pages", "in an HTML attribute between single quotes");
    case PlaceContext::HtmlUnquoted:
        return QCoreApplication::translate("Pages", "in an HTML attribute without quotes");
    case PlaceContext::PhpDoubleQuoted:
        return QCoreApplication::translate("Pages", "between PHP double quotes");
    case PlaceContext::PhpSingleQuoted:
        return QCoreApplication::translate("Pages", "between PHP single quotes");
    case PlaceContext::PhpCode:
        return QCoreApplication::translate("Pages",
                                           "in PHP code outside a string (a comment, heredoc or `command` included)");
    case PlaceContext::PhpVariable:
        return QCoreApplication::translate("Pages", "in or right after a variable that a PHP string reads");
    case PlaceContext::HtmlTag:
        return QCoreApplication::translate("Pages", "in an HTML tag outside an attribute's value");
    case PlaceContext::HtmlScript:
        return QCoreApplication::translate(
            "Pages", "in a script or a style (a <script> or <style> element, an on... attribute)");
    // For example, a value starting with "n" after a backslash between PHP double quotes would
    // become a line feed.
    case PlaceContext::Joined:
        return QCoreApplication::translate(
            "Pages",
            "right after a backslash in a PHP string or a \"<\" in HTML, which its first character would join");
    }
    return {};
}
