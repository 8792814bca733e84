#pragma once

#include <QByteArrayView>
#include <QList>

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
};

// The text's lines, in order. A line end after the last line starts no line
// of its own; an empty text has none.
QList<TextLine> TextLines(QByteArrayView text);

// How many line ends text holds, CR LF counting once.
qsizetype CountLineEnds(QByteArrayView text);
