#pragma once

#include "platform/FileCodePage.h"

#include <QString>

#include <bitset>
#include <memory>
#include <optional>
#include <vector>

// How the bytes of a log become text, a stretch at a time, as FileCodePage turns a whole file
// into text. A log that starts with a byte-order mark is read as the mark says; any other log
// is UTF-8 for as long as its bytes are valid UTF-8, and in the legacy code page once they are
// not (the whole log then, not only what follows).
class LogCodec
{
public:
    enum class Kind { Utf8, Legacy, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

    static LogCodec forLog(QByteArrayView start, const FileCodePage& codePage);
    // What a log taken for UTF-8 is read as once it turns out to be none.
    LogCodec legacy() const;

    Kind kind() const { return m_kind; }
    // The byte-order mark's bytes, which give no text.
    qint64 textStart() const { return m_textStart; }
    // How many bytes a line break's code unit takes: 1, 2 or 4.
    qint64 unitBytes() const;
    // Whether ASCII characters are the bytes themselves and no byte of another character is
    // ASCII, so that line breaks and ASCII words can be looked for in the bytes.
    bool keepsAscii() const
    {
        return m_kind == Kind::Utf8 || (m_kind == Kind::Legacy && (isSingleByte() || m_legacyUtf8));
    }
    // Whether each byte is one character of one code unit.
    bool isSingleByte() const { return m_kind == Kind::Legacy && !m_legacyUtf8 && m_leadBytes->none(); }

    // Decodes bytes that lie at offset in the file and start and end between characters;
    // nothing when the log is taken for UTF-8 and they are not valid UTF-8. offsets, when
    // given, receives for each code unit the position, relative to offset, of the character it
    // belongs to, and one more entry: the length of the bytes.
    std::optional<QString> decode(qint64 offset, QByteArrayView bytes, std::vector<qint32>* offsets = nullptr) const;
    // How many code units UTF-8 bytes decode to, written to out, which has room for as many
    // units as there are bytes; nothing when they are not valid UTF-8.
    std::optional<qsizetype> countUtf8Units(qint64 offset, QByteArrayView bytes, QChar* out) const;
    // The start of the character that holds position, found in bytes that lie at offset and
    // reach up to position and, where the file goes on, past it; offsetStartsOne: a character is
    // known to start at offset (the file's start always is).
    qint64 charStart(qint64 offset, QByteArrayView bytes, qint64 position, bool offsetStartsOne = false) const;
    // Whether where a character starts can only be told by reading on from a place known to start
    // one, so far back as it takes: in a code page of two-byte characters, whose second bytes may
    // look like characters of their own.
    bool needsKnownStart() const { return m_kind == Kind::Legacy && m_leadBytes->any(); }
    // How many of the bytes at offset, which start a character, end between characters, so
    // that they can be decoded on their own; all of them at the end of the file.
    qsizetype completePart(qint64 offset, QByteArrayView bytes, bool atEnd) const;

private:
    LogCodec(Kind kind, qint64 textStart, const FileCodePage& codePage);

    QString decodeUtf8(QByteArrayView bytes, std::vector<qint32>* offsets, bool* valid) const;
    QString decodeLegacy(QByteArrayView bytes, std::vector<qint32>* offsets) const;
    QString decodeWide(QByteArrayView bytes, std::vector<qint32>* offsets) const;
    QString withSecondHalves(QByteArrayView bytes, QString text, const std::vector<qint32>& starts,
                             std::vector<qint32>* offsets) const;
    QString decodeEach(QByteArrayView bytes, const std::vector<qint32>& starts, std::vector<qint32>* offsets) const;
    std::vector<qint32> legacyCharStarts(QByteArrayView bytes) const;
    qsizetype legacyCharLength(QByteArrayView bytes, qsizetype at) const;
    qint64 utf8CharStart(qint64 offset, QByteArrayView bytes, qint64 position) const;
    QStringConverter::Encoding wideEncoding() const;
    char16_t unit16(char first, char second) const;

    Kind m_kind;
    qint64 m_textStart;
    FileCodePage m_codePage;
    bool m_legacyUtf8; // the legacy code page is UTF-8 with replacement characters
    std::shared_ptr<const std::bitset<256>> m_leadBytes;
};
