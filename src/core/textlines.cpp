/*
 * Finds and counts line ends by one rule, CR LF being a single end.
 */
#include "core/textlines.h"

#include <algorithm>

TextLine LineAt(QByteArrayView text, qsizetype start)
{
    const auto end = std::find_if(text.begin() + start, text.end(), [](char c) { return c == '\n' || c == '\r'; });
    const qsizetype at = end - text.begin();
    qsizetype endLength = 0;
    // In "a\r\nb" from 0, at is 1 and endLength 2, so Next() gives 3.
    if (at < text.size())
        endLength = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return {start, at - start, endLength};
}

qsizetype CountLineEnds(QByteArrayView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An LF after a CR was counted with it: "\r\n\n" gives 2.
        if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
            ++count;
    }
    return count;
}
