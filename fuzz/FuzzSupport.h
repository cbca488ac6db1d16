#pragma once

// What the fuzz targets share: turning bytes into text, ECMAScript's white space (spelled out here
// apart from the pattern engine, so the targets check the engine instead of trusting it) and a check
// that stops the run with a readable report, which libFuzzer then keeps as a crash.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Invalid sequences become U+FFFD, so the text never holds half of a surrogate pair.
inline QString utf8Text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Every two bytes one code unit, lone surrogates included; an odd last byte is dropped.
inline QString utf16Units(const uint8_t* data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    return text;
}

struct UnitRange
{
    char16_t first;
    char16_t last;
};

// ECMAScript's WhiteSpace and LineTerminator: what "\s" matches.
inline constexpr UnitRange EcmaSpaceRanges[] = {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
                                                {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
                                                {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};

// What "." does not match.
inline bool isEcmaLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Text shown in a report: every unit outside printable ASCII as \uXXXX.
inline QByteArray shown(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

[[noreturn]] inline void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "\n*** %s\n%s\n", what, shown(detail).constData());
    std::abort();
}

inline void require(bool holds, const char* what, const QString& detail = QString())
{
    if (!holds)
        fail(what, detail);
}

} // namespace fuzz
