#pragma once

#include "logview/LogCodec.h"

#include <QString>

#include <vector>

// A stretch of a document: bytes of the log, or text typed or pasted in.
struct LogPiece
{
    qint64 start = 0; // in the log's bytes, or in text
    qint64 length = 0;
    QString text; // null for the log's bytes

    bool isTyped() const { return !text.isNull(); }
};

// A stretch of a document's text with, for each code unit, the position of the character
// it belongs to, and one entry more: the position where the stretch ends.
struct MappedText
{
    QString text;
    std::vector<qint64> positions;

    qint64 end() const { return positions.back(); }
    // The first unit at or after a position; text.size() at the end.
    qsizetype unitAt(qint64 position) const;
};

// How the log's bytes read as text, for the piece table to ask. A log taken for UTF-8 that
// turns out to be none is read in the legacy code page from then on.
class LogText
{
public:
    virtual ~LogText() = default;
    // The text of bytes from..to, which start and end between characters; offsets as
    // LogCodec::decode gives them.
    QString decode(qint64 from, qint64 to, std::vector<qint32>* offsets = nullptr) const;
    // The start of the character that holds a byte.
    qint64 charStart(qint64 byte) const;
    // Which reading of the bytes decode() gives now; it changes once at most, when a log taken
    // for UTF-8 turns out to be none.
    LogCodec::Kind reading() const { return codec().kind(); }

protected:
    // The bytes from..to; past the log's end there may be fewer, or zero bytes.
    virtual QByteArray bytes(qint64 from, qint64 to) const = 0;
    // A byte at or before this one where a character is known to start: an index point.
    virtual qint64 knownStart(qint64 byte) const = 0;
    virtual const LogCodec& codec() const = 0;
    // The bytes are no UTF-8: codec() gives the legacy code page from now on.
    virtual void takeLegacy() const = 0;
};

// A document's text as pieces of the log and of typed text, so that an edit anywhere costs
// the same in a log of any size. A position counts the log's bytes where its text stands and
// code units where typed text does.
class PieceTable
{
public:
    qint64 size() const { return m_size; }
    const std::vector<LogPiece>& pieces() const { return m_pieces; }
    qint64 startOf(qsizetype piece) const { return m_starts[size_t(piece)]; }
    // The piece that holds a position; the number of pieces at the end.
    qsizetype pieceAt(qint64 position) const;

    // Adds bytes of the log at the end.
    void appendLog(qint64 from, qint64 to);
    void appendText(const QString& text);
    void replace(qint64 from, qint64 to, const QString& with);

    QString text(const LogText& log, qint64 from, qint64 to) const;
    MappedText mappedText(const LogText& log, qint64 from, qint64 to) const;
    qint64 charStart(const LogText& log, qint64 position) const;

private:
    QString textOnce(const LogText& log, qint64 from, qint64 to) const;
    MappedText mappedTextOnce(const LogText& log, qint64 from, qint64 to) const;
    qsizetype splitAt(qint64 position);
    bool extendTyping(qint64 position, const QString& with);
    void recountStarts();

    std::vector<LogPiece> m_pieces;
    std::vector<qint64> m_starts; // of each piece
    qint64 m_size = 0;
};
