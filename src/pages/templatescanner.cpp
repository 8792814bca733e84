// A small scanner of a page template, written by hand: Qt has no HTML or
// PHP tokenizer, and an HTML parser (libxml2's, html5 ones) drops or mangles
// the PHP islands that matter most here. The template is one small file
// read once a run, so a state machine that knows only what decides a
// value's fate is enough: PHP's strings, comments and heredocs, and HTML's
// text, comments, tags and attribute values. What it cannot place safely
// (PHP code, a tag's name, script and style) it reports as such, and the
// template is refused there rather than guessed at.
// What each context refuses a value, and its words, are in templatecontexts.cpp.
#include "pages/templatecontexts.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A character that may start a PHP name: bytes of UTF-8 letters included.
bool StartsName(char c)
{
    return IsLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool InName(char c)
{
    return StartsName(c) || (c >= '0' && c <= '9');
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

enum class Html {
    Text,
    Comment, // <!-- ... -->
    Markup, // <!DOCTYPE ...>, </td>: up to ">"
    TagName,
    Tag, // between attributes
    AttributeName,
    AfterAttributeName,
    BeforeValue,
    DoubleQuoted,
    SingleQuoted,
    Unquoted,
    RawText, // <script> or <style> content, up to its end tag
};

enum class Php {
    Code,
    Double, // "..."
    Variable, // $name in "...", or $name->name
    Index, // [...] after $name in "..."
    Braces, // {$...} or ${...} in "..."
    Single, // '...'
    Backtick, // `...`, a shell command
    LineComment, // // or #, to the end of the line or ?>
    BlockComment, // /* ... */
    Heredoc, // <<<NAME ... NAME
};

class Scanner
{
public:
    explicit Scanner(QByteArrayView text)
        : text(text)
    {}

    // Reads from where the last call stopped up to at, the start of a
    // placeholder, and says where it stands.
    PlaceContext ReadTo(qsizetype at)
    {
        joined = false;
        while (i < at)
            Step(at);
        // After a backslash that would escape the value's first character,
        // or after a "<" that the value could make a tag or "<?" of.
        if (joined || (!inPhp && at > 0 && text[at - 1] == '<'))
            return PlaceContext::Joined;
        return Context();
    }

    // Steps over a placeholder: for the text around it, it is a value.
    void Skip(qsizetype length)
    {
        i += length;
        if (!inPhp && html == Html::BeforeValue)
            html = Html::Unquoted;
    }

private:
    bool At(const char *what) const { return text.sliced(i).startsWith(what); }

    bool AtCaseless(QByteArrayView what) const
    {
        if (text.size() - i < what.size())
            return false;
        for (qsizetype k = 0; k < what.size(); ++k) {
            if (Lower(text[i + k]) != what[k])
                return false;
        }
        return true;
    }

    char Next(qsizetype ahead = 1) const { return i + ahead < text.size() ? text[i + ahead] : '\0'; }

    PlaceContext Context() const
    {
        if (inPhp) {
            switch (php) {
            case Php::Double:
                return PlaceContext::PhpDoubleQuoted;
            case Php::Single:
                return PlaceContext::PhpSingleQuoted;
            case Php::Variable:
            case Php::Index:
            case Php::Braces:
                return PlaceContext::PhpVariable;
            default:
                return PlaceContext::PhpCode;
            }
        }
        switch (html) {
        case Html::Text:
            return PlaceContext::HtmlText;
        case Html::Comment:
            return PlaceContext::HtmlComment;
        case Html::DoubleQuoted:
        case Html::SingleQuoted:
        case Html::BeforeValue:
        case Html::Unquoted:
            if (attribute.startsWith("on"))
                return PlaceContext::HtmlScript;
            return html == Html::DoubleQuoted ? PlaceContext::HtmlDoubleQuoted
                : html == Html::SingleQuoted  ? PlaceContext::HtmlSingleQuoted
                                              : PlaceContext::HtmlUnquoted;
        case Html::RawText:
            return PlaceContext::HtmlScript;
        default:
            return PlaceContext::HtmlTag;
        }
    }

    // One step, never past limit (a placeholder's start).
    void Step(qsizetype limit)
    {
        if (inPhp)
            StepPhp();
        else if (At("<?"))
            // PHP runs first: an island opens anywhere in the HTML, inside
            // an attribute's value too, and the HTML goes on after it as it was.
            inPhp = true, php = Php::Code, i += 2;
        else
            StepHtml();
        if (i > limit)
            i = limit, joined = true;
    }

    void StepHtml()
    {
        const char c = text[i];
        switch (html) {
        case Html::Text:
            if (At("<!--"))
                html = Html::Comment, i += 4;
            else if (c == '<' && Next() == '/' && IsLetter(Next(2)))
                html = Html::Markup, i += 2;
            else if (c == '<' && Next() == '!')
                html = Html::Markup, i += 2;
            else if (c == '<' && IsLetter(Next()))
                html = Html::TagName, tag.clear(), i += 1;
            else
                ++i;
            return;
        case Html::Comment:
            if (At("-->"))
                html = Html::Text, i += 3;
            else
                ++i;
            return;
        case Html::Markup:
            if (c == '>')
                html = Html::Text;
            ++i;
            return;
        case Html::TagName:
            if (IsSpace(c) || c == '/')
                html = Html::Tag, ++i;
            else if (c == '>')
                EndOfTag();
            else
                tag.append(Lower(c)), ++i;
            return;
        case Html::Tag:
        case Html::AfterAttributeName:
            if (c == '>')
                EndOfTag();
            else if (c == '=' && html == Html::AfterAttributeName)
                html = Html::BeforeValue, ++i;
            else if (IsSpace(c) || c == '/')
                ++i;
            else
                html = Html::AttributeName, attribute.clear();
            return;
        case Html::AttributeName:
            if (c == '=')
                html = Html::BeforeValue, ++i;
            else if (c == '>')
                EndOfTag();
            else if (IsSpace(c) || c == '/')
                html = Html::AfterAttributeName, ++i;
            else
                attribute.append(Lower(c)), ++i;
            return;
        case Html::BeforeValue:
            if (c == '"')
                html = Html::DoubleQuoted, ++i;
            else if (c == '\'')
                html = Html::SingleQuoted, ++i;
            else if (c == '>')
                EndOfTag();
            else if (IsSpace(c))
                ++i;
            else
                html = Html::Unquoted;
            return;
        case Html::DoubleQuoted:
        case Html::SingleQuoted:
            if (c == (html == Html::DoubleQuoted ? '"' : '\''))
                html = Html::Tag;
            ++i;
            return;
        case Html::Unquoted:
            if (c == '>')
                EndOfTag();
            else if (IsSpace(c))
                html = Html::Tag, ++i;
            else
                ++i;
            return;
        case Html::RawText:
            if (c == '<' && Next() == '/') {
                ++i;
                if (AtCaseless("/" + tag))
                    html = Html::Markup;
            } else {
                ++i;
            }
            return;
        }
    }

    void EndOfTag()
    {
        ++i;
        html = tag == "script" || tag == "style" ? Html::RawText : Html::Text;
        attribute.clear();
    }

    void StepPhp()
    {
        const char c = text[i];
        switch (php) {
        case Php::Code:
            if (At("?>"))
                inPhp = false, i += 2;
            else if (c == '"')
                php = Php::Double, ++i;
            else if (c == '\'')
                php = Php::Single, ++i;
            else if (c == '`')
                php = Php::Backtick, ++i;
            else if (At("//") || (c == '#' && Next() != '['))
                php = Php::LineComment, ++i;
            else if (At("/*"))
                php = Php::BlockComment, i += 2;
            else if (At("<<<"))
                StartHeredoc();
            else
                ++i;
            return;
        case Php::Double:
            if (c == '\\')
                i += 2;
            else if (c == '"')
                php = Php::Code, ++i;
            else if (c == '$' && StartsName(Next()))
                php = Php::Variable, ++i;
            else if ((c == '{' && Next() == '$') || (c == '$' && Next() == '{'))
                php = Php::Braces, depth = 1, i += 2;
            else
                ++i;
            return;
        case Php::Variable:
            if (InName(c))
                ++i;
            else if (c == '[')
                php = Php::Index, ++i;
            else if (c == '-' && Next() == '>' && StartsName(Next(2)))
                i += 2;
            else
                php = Php::Double;
            return;
        case Php::Index:
            if (c == ']')
                php = Php::Double;
            ++i;
            return;
        case Php::Braces:
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                php = Php::Double;
            ++i;
            return;
        case Php::Single:
        case Php::Backtick:
            if (c == '\\')
                i += 2;
            else if (c == (php == Php::Single ? '\'' : '`'))
                php = Php::Code, ++i;
            else
                ++i;
            return;
        case Php::LineComment:
            if (At("?>"))
                inPhp = false, i += 2;
            else if (c == '\n')
                php = Php::Code, ++i;
            else
                ++i;
            return;
        case Php::BlockComment:
            if (At("*/"))
                php = Php::Code, i += 2;
            else
                ++i;
            return;
        case Php::Heredoc:
            if (c == '\n' && EndsHeredoc(i + 1))
                php = Php::Code;
            ++i;
            return;
        }
    }

    // <<<NAME, <<<"NAME" or <<<'NAME': the text runs to a line that starts
    // with NAME, spaces before it allowed.
    void StartHeredoc()
    {
        qsizetype k = i + 3;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t'))
            ++k;
        const char quote = k < text.size() && (text[k] == '"' || text[k] == '\'') ? text[k] : '\0';
        if (quote)
            ++k;
        const qsizetype start = k;
        while (k < text.size() && InName(text[k]))
            ++k;
        if (k == start) {
            i += 3; // "<<<" without a name: not a heredoc, PHP refuses it
            return;
        }
        heredoc = text.sliced(start, k - start).toByteArray();
        php = Php::Heredoc;
        i = k;
    }

    bool EndsHeredoc(qsizetype line) const
    {
        while (line < text.size() && (text[line] == ' ' || text[line] == '\t'))
            ++line;
        return text.sliced(line).startsWith(heredoc)
            && (line + heredoc.size() == text.size() || !InName(text[line + heredoc.size()]));
    }

    QByteArrayView text;
    qsizetype i = 0;
    bool inPhp = false;
    Html html = Html::Text;
    Php php = Php::Code;
    QByteArray tag; // the open tag's name, lower case
    QByteArray attribute; // the attribute being read, lower case
    QByteArray heredoc; // its closing name
    int depth = 0; // of braces, in Php::Braces
    bool joined = false; // a step went past the placeholder's start
};

} // namespace

QList<PlaceContext> PlaceholderContexts(QByteArrayView text, const QList<PlaceholderSpan> &placeholders)
{
    QList<PlaceContext> contexts;
    contexts.reserve(placeholders.size());
    Scanner scanner(text);
    for (const PlaceholderSpan &placeholder : placeholders) {
        contexts.append(scanner.ReadTo(placeholder.Offset));
        scanner.Skip(placeholder.Length);
    }
    return contexts;
}
