#pragma once

#include "platform/TextOddities.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <bitset>
#include <optional>

// How WideCharToMultiByte is called for a Windows code page. Most code pages take
// WC_NO_BEST_FIT_CHARS, so "ā" is not quietly written as "a", and report a replaced
// character through the used-default flag. UTF-8 (the ANSI code page under "Beta: Use
// Unicode UTF-8") and the code pages that refuse those arguments (ISO-2022, HZ, GB18030,
// ISCII, UTF-7, Symbol) get no flags, UTF-8 WC_ERR_INVALID_CHARS, and no used-default
// pointer: a replaced character is found by reading the bytes back.
struct AnsiConversion
{
    quint32 flags = 0;
    bool reportsDefaultUse = false;

    friend bool operator==(const AnsiConversion&, const AnsiConversion&) = default;
};

AnsiConversion AnsiConversionFor(quint32 codePage);

// How many bytes the character at `at` takes where UTF-8 is read with replacement characters:
// a whole valid sequence, or else the longest start of one that the bytes hold there, which
// reads as one U+FFFD (at least one byte). Every byte that is no continuation byte starts a
// character, so characters are found from any such byte on.
qsizetype Utf8CharLength(QByteArrayView bytes, qsizetype at);

// How batch files and logs are turned into text and back. Files are written in the
// host's code page: the Windows ANSI code page, and UTF-8 on hosts whose own encoding
// is UTF-8. Bytes that are no valid UTF-8 are read in the legacy code page, so a file
// written on either host reads back on the other. On a UTF-8 host the legacy code page is
// windows-1252, the ANSI code page of Western European Windows. UTF-16 and UTF-32 files
// are read when a byte-order mark says so. A file that ends inside a UTF-8 sequence is no
// UTF-8 file; bytes left over at the end of a UTF-16 or UTF-32 file read as U+FFFD.
class FileCodePage
{
public:
    static FileCodePage host();
    // One code page for writing and for reading what is not UTF-8 ("windows-1252").
    static FileCodePage named(const QString& name);

    // The byte-order mark a file starts with, if any.
    struct ByteOrderMark
    {
        QStringConverter::Encoding encoding;
        qsizetype length;
    };
    static std::optional<ByteOrderMark> byteOrderMark(QByteArrayView start);
    // Whether more bytes could still make a file that starts with these start with a longer
    // byte-order mark than they show.
    static bool mayStartAMark(QByteArrayView start);
    // How many of the last bytes start a UTF-8 sequence that more bytes could still finish;
    // 0 when the bytes end between characters, or in what no bytes could make valid.
    static qsizetype unfinishedUtf8Tail(QByteArrayView bytes);

    struct Encoded
    {
        QByteArray bytes;
        std::optional<char32_t> unencodable; // the first character the code page lacks
    };

    // The code page files are written in, as a user knows it ("windows-1252").
    QString name() const;
    Encoded encode(const QString& text) const;
    // Valid UTF-8 as UTF-8, as the log view reads logs.
    QString decode(const QByteArray& bytes) const;
    // A whole file as its writer most likely wrote it. ANSI text can happen to be valid UTF-8
    // ("PÓŁ" in windows-1250 is "P\xD3\xA3", which UTF-8 reads as "Pӣ"), so valid UTF-8 is
    // read both ways and the reading that looks more like text wins (TextOddities): the one
    // with fewer characters that are no text, then, where this host writes a legacy code page,
    // the one with fewer characters out of place, and at a draw the UTF-8 reading only when
    // that code page could hold it; a host that writes UTF-8 keeps UTF-8 at a draw.
    QString decodeAsWritten(const QByteArray& bytes) const;

    // Bytes that start at a character of the legacy code page, decoded without regard to
    // what came before them.
    QString decodeLegacy(QByteArrayView bytes) const;
    // The bytes that open a character of two bytes in the legacy code page; none in the
    // code pages of one byte a character, such as windows-1252.
    std::bitset<256> legacyLeadBytes() const;
    // Whether the legacy code page is UTF-8 itself, as Windows' ANSI code page is under "Use
    // Unicode UTF-8 for worldwide language support" (65001): what is no UTF-8 then reads as
    // UTF-8 with a U+FFFD for each broken piece (see Utf8CharLength).
    bool legacyIsUtf8() const;

private:
    FileCodePage(const QString& writeName, const QString& legacyName);

    bool writesUtf8() const;
    bool fitsWriteCodePage(const QString& text) const;
    bool prefersUtf8(const TextOddities& utf8, bool holdable, const TextOddities& legacy) const;

    QString m_writeName;  // empty: the Windows ANSI code page
    QString m_legacyName; // likewise
};
