#include "core/escaping.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Whether c is shown as it is, whatever comes before it.
bool ShownAsItIs(char16_t c, bool backslash)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && !(c >= 0xDC80 && c <= 0xDCFF)
        && !(c == u'\\' && backslash);
}

QString EscapedText(QStringView text, bool backslash)
{
    // Most text needs no escape: a batch shows every page's name.
    const auto plain = std::find_if_not(text.begin(), text.end(),
                                        [backslash](QChar c) { return ShownAsItIs(c.unicode(), backslash); });
    QString shown;
    shown.reserve(text.size());
    shown.append(text.first(plain - text.begin()));
    for (qsizetype i = plain - text.begin(); i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n')
            shown.append(u"\\n"_s);
        else if (c == u'\t')
            shown.append(u"\\t"_s);
        else if (c == u'\r')
            shown.append(u"\\r"_s);
        else if (c == u'\\' && backslash)
            shown.append(u"\\\\"_s);
        else if (c < 0x20 || c == 0x7F)
            shown.append(u"\\x%1"_s.arg(uint(c), 2, 16, QChar(u'0')));
        else if (c >= 0x80 && c <= 0x9F)
            shown.append(u"\\u%1"_s.arg(uint(c), 4, 16, QChar(u'0')));
        else if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate()))
            // A lone surrogate in this range carries a byte of an argument
            // that is not UTF-8 (options/arguments.h).
            shown.append(u"\\x%1"_s.arg(uint(c) - 0xDC00, 2, 16, QChar(u'0')));
        else
            shown.append(QChar(c));
    }
    return shown;
}

// The length of the UTF-8 sequence its lead byte announces, or 0 for a byte
// that cannot begin one.
int AnnouncedLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

} // namespace

QString Escaped(QStringView text)
{
    return EscapedText(text, false);
}

QString EscapedName(QStringView name)
{
    return EscapedText(name, true);
}

bool ListedAsItIs(QByteArrayView name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; });
}

QString EscapedName(QByteArrayView name)
{
    if (ListedAsItIs(name))
        return QString::fromLatin1(name);
    // Decoded as arguments are: each byte outside valid UTF-8 becomes the
    // lone surrogate that EscapedText shows as that byte.
    QString decoded;
    decoded.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        const int length = AnnouncedLength(static_cast<unsigned char>(name[i]));
        if (length > 0 && i + length <= name.size() && name.sliced(i, length).isValidUtf8()) {
            decoded.append(QString::fromUtf8(name.sliced(i, length)));
            i += length;
        } else {
            decoded.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(name[i]))));
            ++i;
        }
    }
    return EscapedText(decoded, true);
}

QString Quoted(QStringView value)
{
    constexpr qsizetype limit = 80;
    qsizetype characters = 0;
    qsizetype cut = 0;
    while (cut < value.size() && characters < limit) {
        cut += value[cut].isHighSurrogate() && cut + 1 < value.size() && value[cut + 1].isLowSurrogate() ? 2 : 1;
        ++characters;
    }
    if (cut == value.size())
        return u'"' + Escaped(value) + u'"';
    return u'"' + Escaped(value.first(cut)) + u"…\""_s;
}
