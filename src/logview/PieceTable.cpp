#include "logview/PieceTable.h"

#include "logview/LogIndex.h"

#include <algorithm>

namespace {

// How much of the log is decoded at once where a long stretch is asked for.
constexpr qint64 DecodeSlice = 1 << 20;

// Far enough back to find the start of a character in every code page, nearly always.
constexpr qint64 CharSearchReach = 4096;
// How far back a known start is read from: beyond an index point's spacing.
constexpr qint64 KnownStartReach = 2 * LogIndex::Spacing;

// Whether a code unit of a text is the second half of a surrogate pair.
bool isSecondHalf(const QString& text, qsizetype at)
{
    return at > 0 && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
}

// What read() gives, all of it in one reading of the log: a log found to be no UTF-8 part way
// through is read again from the start.
template <typename Read> auto inOneReading(const LogText& log, const Read& read)
{
    const LogCodec::Kind before = log.reading();
    auto result = read();
    return log.reading() == before ? result : read();
}

} // namespace

QString LogText::decode(qint64 from, qint64 to, std::vector<qint32>* offsets) const
{
    const QByteArray read = bytes(from, to);
    if (std::optional<QString> text = codec().decode(from, read, offsets))
        return *text;
    takeLegacy();
    return codec().decode(from, read, offsets).value_or(QString());
}

qint64 LogText::charStart(qint64 byte) const
{
    qint64 from = std::max<qint64>(0, byte - CharSearchReach);
    if (!codec().needsKnownStart())
        return codec().charStart(from, bytes(from, byte + 4), byte);
    // Reading on from a known start, unless that lies farther back than the index ever leaves it.
    const qint64 known = knownStart(byte);
    if (byte - known <= KnownStartReach)
        from = known;
    return codec().charStart(from, bytes(from, byte + 4), byte, from == known);
}

qsizetype MappedText::unitAt(qint64 position) const
{
    return std::lower_bound(positions.cbegin(), positions.cend() - 1, position) - positions.cbegin();
}

qsizetype PieceTable::pieceAt(qint64 position) const
{
    if (position >= m_size)
        return qsizetype(m_pieces.size());
    return std::upper_bound(m_starts.cbegin(), m_starts.cend(), position) - m_starts.cbegin() - 1;
}

void PieceTable::recountStarts()
{
    m_starts.resize(m_pieces.size());
    qint64 start = 0;
    for (size_t index = 0; index < m_pieces.size(); ++index) {
        m_starts[index] = start;
        start += m_pieces[index].length;
    }
    m_size = start;
}

void PieceTable::appendLog(qint64 from, qint64 to)
{
    if (to <= from)
        return;
    LogPiece* last = m_pieces.empty() ? nullptr : &m_pieces.back();
    if (last && !last->isTyped() && last->start + last->length == from)
        last->length += to - from;
    else
        m_pieces.push_back({from, to - from, {}});
    recountStarts();
}

void PieceTable::appendText(const QString& text)
{
    replace(m_size, m_size, text);
}

// Splits the piece that holds a position there; returns the piece that starts at it.
qsizetype PieceTable::splitAt(qint64 position)
{
    const qsizetype index = pieceAt(position);
    if (index == qsizetype(m_pieces.size()) || m_starts[size_t(index)] == position)
        return index;
    const qint64 offset = position - m_starts[size_t(index)];
    LogPiece tail = m_pieces[size_t(index)];
    tail.start += offset;
    tail.length -= offset;
    m_pieces[size_t(index)].length = offset;
    m_pieces.insert(m_pieces.begin() + index + 1, std::move(tail));
    m_starts.insert(m_starts.begin() + index + 1, position);
    return index + 1;
}

// Typing on at the end of what was typed last grows that piece instead of adding one.
bool PieceTable::extendTyping(qint64 position, const QString& with)
{
    const qsizetype index = pieceAt(position) - 1;
    if (index < 0 || index >= qsizetype(m_pieces.size()))
        return false;
    LogPiece& piece = m_pieces[size_t(index)];
    if (!piece.isTyped() || m_starts[size_t(index)] + piece.length != position ||
        piece.start + piece.length != piece.text.size())
        return false;
    piece.text.append(with);
    piece.length += with.size();
    return true;
}

void PieceTable::replace(qint64 from, qint64 to, const QString& with)
{
    if (from == to && with.isEmpty())
        return;
    if (from != to || !extendTyping(from, with)) {
        const qsizetype first = splitAt(from);
        const qsizetype last = splitAt(to);
        m_pieces.erase(m_pieces.begin() + first, m_pieces.begin() + last);
        if (!with.isEmpty())
            m_pieces.insert(m_pieces.begin() + first, LogPiece{0, with.size(), with});
    }
    recountStarts();
}

QString PieceTable::text(const LogText& log, qint64 from, qint64 to) const
{
    return inOneReading(log, [&] { return textOnce(log, from, to); });
}

MappedText PieceTable::mappedText(const LogText& log, qint64 from, qint64 to) const
{
    return inOneReading(log, [&] { return mappedTextOnce(log, from, to); });
}

QString PieceTable::textOnce(const LogText& log, qint64 from, qint64 to) const
{
    QString text;
    to = std::min(to, m_size);
    for (qsizetype index = pieceAt(from); index < qsizetype(m_pieces.size()) && m_starts[size_t(index)] < to; ++index) {
        const LogPiece& piece = m_pieces[size_t(index)];
        const qint64 start = m_starts[size_t(index)];
        const qint64 begin = piece.start + std::max(from, start) - start;
        const qint64 end = piece.start + std::min(to, start + piece.length) - start;
        if (piece.isTyped()) {
            text += QStringView(piece.text).sliced(begin, end - begin);
            continue;
        }
        // A long stretch in slices, so that its bytes are never held whole.
        for (qint64 at = begin; at < end;) {
            qint64 stop = std::min(end, at + DecodeSlice);
            if (stop < end)
                stop = log.charStart(stop);
            if (stop <= at)
                stop = std::min(end, at + DecodeSlice);
            text += log.decode(at, stop);
            at = stop;
        }
    }
    return text;
}

MappedText PieceTable::mappedTextOnce(const LogText& log, qint64 from, qint64 to) const
{
    MappedText mapped;
    to = std::min(to, m_size);
    // No character takes fewer positions than code units.
    mapped.text.reserve(std::max<qint64>(0, to - from));
    mapped.positions.reserve(size_t(std::max<qint64>(0, to - from)) + 1);
    std::vector<qint32> offsets;
    for (qsizetype index = pieceAt(from); index < qsizetype(m_pieces.size()) && m_starts[size_t(index)] < to; ++index) {
        const LogPiece& piece = m_pieces[size_t(index)];
        const qint64 start = m_starts[size_t(index)];
        const qint64 begin = std::max(from, start) - start;
        const qint64 end = std::min(to, start + piece.length) - start;
        if (piece.isTyped()) {
            mapped.text += QStringView(piece.text).sliced(piece.start + begin, end - begin);
            for (qint64 at = begin; at < end; ++at)
                mapped.positions.push_back(start +
                                           (at > 0 && isSecondHalf(piece.text, piece.start + at) ? at - 1 : at));
            continue;
        }
        mapped.text += log.decode(piece.start + begin, piece.start + end, &offsets);
        for (size_t unit = 0; unit + 1 < offsets.size(); ++unit)
            mapped.positions.push_back(start + begin + offsets[unit]);
    }
    mapped.positions.push_back(std::max(from, to));
    return mapped;
}

qint64 PieceTable::charStart(const LogText& log, qint64 position) const
{
    position = std::clamp<qint64>(position, 0, m_size);
    const qsizetype index = pieceAt(position);
    if (index == qsizetype(m_pieces.size()))
        return position;
    const LogPiece& piece = m_pieces[size_t(index)];
    const qint64 start = m_starts[size_t(index)];
    const qint64 offset = position - start;
    if (piece.isTyped()) {
        return offset > 0 && isSecondHalf(piece.text, piece.start + offset) ? position - 1 : position;
    }
    return std::max(start, start + log.charStart(piece.start + offset) - piece.start);
}
