#pragma once

#include <QByteArrayView>

#include <iterator>

// Text files come from editors and spreadsheets of every system: CR LF, LF
// and a lone CR (old Mac editors, some spreadsheet exports) each end a line,
// mixed in one file too. Every reader of the program's text files counts
// lines this way, so that a message's line number is the one an editor shows.

// One line of a text: its bytes are text.sliced(Start, Length); EndLength
// bytes (0, 1 or 2) of line end follow them.
struct TextLine {
    qsizetype Start = 0;
    qsizetype Length = 0;
    qsizetype EndLength = 0;

    qsizetype Next() const { return Start + Length + EndLength; }
};

// The line of text that begins at start (start < text.size()).
TextLine LineAt(QByteArrayView text, qsizetype start);

// The lines of a text, in order, found as they are walked: a settings file
// of a hundred million empty lines costs no list. A line end after the last
// line starts no line of its own; an empty text has none.
class TextLines
{
public:
    explicit TextLines(QByteArrayView text)
        : text(text)
    {}

    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TextLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const TextLine *;
        using reference = const TextLine &;

        Iterator() = default;
        Iterator(QByteArrayView text, qsizetype start)
            : text(text)
            , line(start < text.size() ? LineAt(text, start) : TextLine{text.size(), 0, 0})
        {}
        const TextLine &operator*() const { return line; }
        const TextLine *operator->() const { return &line; }
        Iterator &operator++()
        {
            *this = Iterator(text, line.Next());
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator &other) const { return line.Start == other.line.Start; }

    private:
        QByteArrayView text;
        TextLine line;
    };

    Iterator begin() const { return Iterator(text, 0); }
    Iterator end() const { return Iterator(text, text.size()); }

private:
    QByteArrayView text;
};

// How many line ends text holds, CR LF counting once.
qsizetype CountLineEnds(QByteArrayView text);
