#pragma once

// The percent-encoding of address paths, for address.cpp and the run alone.
// It runs a few times per page over a million pages, so each file that uses
// it gets its own copy (internal linkage) and calls it directly, as when the
// run and the encoding were one file.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <string_view>

// Bytes that stand for themselves in an address path.
static constexpr std::array<bool, 256> AddressSafe = [] {
    std::array<bool, 256> safe{};
    for (int c = 'A'; c <= 'Z'; ++c)
        safe[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        safe[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        safe[c] = true;
    for (const char c : std::string_view("-._~!$&'()*+,;=:@/"))
        safe[static_cast<unsigned char>(c)] = true;
    return safe;
}();

static inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Appends a path percent-encoded and XML-escaped. Written by hand rather than
// with QUrl::toPercentEncoding because it runs once per page over a million
// pages and copies runs of plain bytes at once; keepEscapes keeps "%XX" as
// typed (a base address), where a page's "%" is always a byte of its name.
static inline void AppendPath(QByteArray &out, QByteArrayView path, bool keepEscapes = false)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const char *run = path.data();
    const char *const end = run + path.size();
    for (const char *p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (AddressSafe[byte] && byte != '&' && byte != '\'')
            continue;
        if (keepEscapes && byte == '%' && end - p > 2 && IsHexDigit(p[1]) && IsHexDigit(p[2]))
            continue;
        out.append(run, p - run);
        run = p + 1;
        if (byte == '&') {
            out.append("&amp;", 5);
        } else if (byte == '\'') {
            out.append("&apos;", 6);
        } else {
            const char escaped[3] = {'%', Hex[byte >> 4], Hex[byte & 0xF]};
            out.append(escaped, 3);
        }
    }
    out.append(run, end - run);
}

// The encoded base, then prefix "/" name encoded: a page's address.
static inline void AppendLocation(QByteArray &out, QByteArrayView encodedBase, QByteArrayView prefix,
                                  QByteArrayView name)
{
    out.append(encodedBase);
    AppendPath(out, prefix);
    out.append('/');
    AppendPath(out, name);
}

// The characters of an address as AppendLocation wrote it, counted as the
// address itself: each "&amp;" or "&apos;" is one character, and so is each
// UTF-8 sequence.
static inline qsizetype AddressLength(QByteArrayView written)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const auto byte = static_cast<unsigned char>(written[i]);
        if ((byte & 0xC0) != 0x80)
            ++length;
        if (byte != '&')
            continue;
        const QByteArrayView rest = written.sliced(i + 1);
        if (rest.startsWith("amp;"))
            i += 4;
        else if (rest.startsWith("apos;"))
            i += 5;
    }
    return length;
}
