#pragma once

#include "logview/ByteFinder.h"
#include "logview/LogDocument.h"

#include <optional>
#include <vector>

// The part of a document that a search may read as bytes: the log's own bytes, untouched by
// edits, where they are its text's own: UTF-8 as far as the scan has found it to be UTF-8, or a
// code page in which every ASCII byte is that ASCII character (one of one byte a character, or
// UTF-8 read with replacement characters), where only ASCII texts are looked for. Positions are
// bytes there. It is read without the check of the log's version after each read: the search
// asks holdsVersion() once it is through.
class RawLog
{
public:
    // Nothing when the document has no such part.
    static std::optional<RawLog> of(const LogDocument::Snapshot& snapshot);

    qint64 start() const { return m_start; }
    qint64 end() const { return m_end; }
    const LogCodec& codec() const { return m_codec; }

    // What finds a text's bytes here; nothing where its bytes do not tell it. foldAscii: an ASCII
    // letter stands for both its cases.
    std::optional<ByteFinder> finderFor(const QString& text, bool foldAscii) const;
    // The bytes of the characters that are no ASCII letters but match one of a text's ASCII
    // letters where case is folded as Find folds it (KELVIN SIGN, LATIN SMALL LETTER LONG S):
    // where they stand, a text looked for without regard to case cannot be compared as bytes.
    std::vector<QByteArray> foldingInto(const QString& text) const;

    // The bytes from..to, as far as they lie in the part; empty when they cannot be read.
    QByteArray read(qint64 from, qint64 to) const;
    // The start of the character that holds a byte.
    qint64 charStart(qint64 byte) const;
    // Whether everything read was of the log's version, and still is.
    bool holdsVersion() const { return m_source->holdsVersion(); }

private:
    RawLog(std::shared_ptr<const LogSource> source, const LogCodec& codec, qint64 start, qint64 end)
        : m_source(std::move(source)), m_codec(codec), m_start(start), m_end(end)
    {
    }

    std::shared_ptr<const LogSource> m_source;
    LogCodec m_codec;
    qint64 m_start;
    qint64 m_end;
};

// Bytes of the raw part read at once, with what a search asks of them.
struct RawBlock
{
    qint64 offset = 0;
    QByteArray bytes;

    qint64 end() const { return offset + bytes.size(); }
    // Where the text of the line that holds a byte starts, and where it ends (its line break),
    // as far as the block tells; nothing where the line reaches past it.
    std::optional<qint64> lineStart(qint64 byte, const RawLog& raw) const;
    std::optional<qint64> lineEnd(qint64 byte, qint64 documentSize) const;
    // The text of from..to, which lie in the block between characters.
    MappedText mappedText(qint64 from, qint64 to, const LogCodec& codec) const;
};
