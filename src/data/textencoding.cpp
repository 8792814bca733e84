// The text of a data file: Windows-1252 read by hand, and where a text
// stops being UTF-8 (datafolder.cpp's DataFile::Read decides which applies).
#include "data/textencoding_p.h"

// Windows-1252 text as UTF-16. Qt's own converters know Unicode and Latin-1
// alone (QStringConverter::encodingForName has no "windows-1252"); any other
// name depends on whether Qt was built with ICU. Windows-1252 is Latin-1 but
// for 0x80-0x9F, so those 32 code points are mapped here; the five it leaves
// undefined stay the C1 control characters of the same value, as Windows
// reads them, and are refused as any control character in a cell is
// (HoldsControlCharacter).
QString FromWindows1252(QByteArrayView bytes)
{
    static constexpr char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

Utf8Scan ScanUtf8(QByteArrayView text)
{
    Utf8Scan scan;
    qsizetype i = 0;
    while (i < text.size() && (scan.FirstBad < 0 || !scan.MultiByte)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length and the range of its second byte.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : low;
            high = c == 0xED ? 0x9F : high;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : low;
            high = c == 0xF4 ? 0x8F : high;
        }
        bool sound = length > 0 && i + length <= text.size();
        for (int k = 1; sound && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            sound = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        }
        if (sound) {
            scan.MultiByte = true;
            i += length;
        } else {
            if (scan.FirstBad < 0)
                scan.FirstBad = i;
            ++i;
        }
    }
    return scan;
}
