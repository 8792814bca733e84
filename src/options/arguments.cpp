/*
 * Turns the raw bytes of command-line arguments into QString and back. Decoding walks the bytes
 * one UTF-8 sequence at a time and gives each byte that fits no sequence a code of its own. The
 * check and the encoder look for those same codes, U+DC80 to U+DCFF, so a change to the range must
 * reach all three. UsablePath builds on both to give the file system a name it can open.
 */
#include "options/arguments.h"

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace {

// Bytes below 0x80 always decode, so only U+DC80 to U+DCFF come out of the escape: byte E9 becomes
// U+DCE9.
constexpr char16_t EscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[i], or 0.
int SequenceLength(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so neither
    // range appears here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of an argument cut off in
    // mid-sequence.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = at(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 AF gives 0x2F, below 0x800. Surrogates are refused
    // because ED B3 A9 would give U+DCE9, the very code that stands for the single byte E9.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString DecodeArgument(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = SequenceLength(bytes, i);
        if (length == 0) {
            // Only one byte is escaped before decoding tries again, so a good character straight
            // after a bad byte is kept.
            text.append(QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[i]))));
            ++i;
        } else {
            text.append(QString::fromUtf8(bytes.sliced(i, length)));
            i += length;
        }
    }
    return text;
}

QStringList DecodeArguments(const QByteArrayList &arguments)
{
    QStringList decoded;
    decoded.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        decoded.append(DecodeArgument(argument));
    return decoded;
}

bool HasUndecodableBytes(const QString &argument)
{
    for (const QChar c : argument) {
        // A valid UTF-8 argument never yields a lone low surrogate.
        if (c.isLowSurrogate() && c.unicode() >= EscapeBase + 0x80 && c.unicode() <= EscapeBase + 0xFF)
            return true;
    }
    return false;
}

QByteArray EncodeArgument(const QString &argument)
{
    if (!HasUndecodableBytes(argument))
        return argument.toUtf8();
    QByteArray bytes;
    qsizetype run = 0;
    // Runs one step past the end, so that the last stretch of ordinary text is written by the same
    // branch; the size test comes first to keep argument[i] from being read there.
    for (qsizetype i = 0; i <= argument.size(); ++i) {
        const bool escaped = i < argument.size() && argument[i].isLowSurrogate()
            && argument[i].unicode() >= EscapeBase + 0x80 && argument[i].unicode() <= EscapeBase + 0xFF;
        if (escaped || i == argument.size()) {
            bytes += QStringView(argument).sliced(run, i - run).toUtf8();
            if (escaped)
                bytes += static_cast<char>(argument[i].unicode() - EscapeBase);
            run = i + 1;
        }
    }
    return bytes;
}

QString UsablePath(const QString &argument)
{
    if (!HasUndecodableBytes(argument))
        return argument;
    // Kept open for the life of the process: the name below refers to it.
    const int fd = ::open(EncodeArgument(argument).constData(), O_PATH | O_CLOEXEC);
    // Nothing is created by this open, so a path that does not exist ends here too.
    if (fd < 0)
        return {};
    // The name is plain ASCII, such as /proc/self/fd/5, and holds only within this process.
    return u"/proc/self/fd/%1"_s.arg(fd);
}
