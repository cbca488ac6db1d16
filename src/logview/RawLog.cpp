/*
 * Lets a search read the log's own bytes directly, and only when the document is still a single
 * untyped piece of the log starting at byte 0 and its codec keeps ASCII as ASCII. RawLog fixes the
 * searchable range start..end and turns a text into a ByteFinder. RawBlock works on one block read
 * from that range: it finds line bounds inside the block and decodes stretches of it into
 * MappedText.
 */
#include "logview/RawLog.h"

#include "logview/LineSections.h"

#include <QChar>

#include <algorithm>

namespace {

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isContinuation(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

bool isLineBreak(char byte)
{
    return byte == '\n' || byte == '\r';
}

// The characters beyond ASCII that Find, folding case as QString does, takes for an ASCII letter.
const std::vector<char32_t>& foldingIntoAscii()
{
    // Built once, on the first call, by walking every code point above ASCII, so that first call
    // pays for a pass over all of Unicode.
    static const std::vector<char32_t> characters = [] {
        std::vector<char32_t> found;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (!QChar::isSurrogate(c) && QChar::toCaseFolded(c) < 0x80)
                found.push_back(c);
        }
        return found;
    }();
    return characters;
}

} // namespace

std::optional<RawLog> RawLog::of(const LogDocument::Snapshot& snapshot)
{
    const std::vector<LogPiece>& pieces = snapshot.table.pieces();
    if (pieces.size() != 1 || pieces.front().isTyped() || pieces.front().start != 0 || !snapshot.codec.keepsAscii())
        return std::nullopt;
    // UTF-8 counts only as far as the scan has confirmed it; another code page counts up to the
    // log's size. Either way the range is then capped at the table's size.
    const qint64 end = snapshot.codec.kind() == LogCodec::Kind::Utf8 ? snapshot.scanned : snapshot.logSize;
    const qint64 start = snapshot.codec.textStart();
    if (end <= start)
        return std::nullopt;
    return RawLog(snapshot.source, snapshot.codec, start, std::min(end, snapshot.table.size()));
}

std::optional<ByteFinder> RawLog::finderFor(const QString& text, bool foldAscii) const
{
    if (text.isEmpty())
        return std::nullopt;
    if (isAscii(text))
        return ByteFinder(text.toLatin1(), foldAscii);
    const bool wholeCharacters = std::none_of(text.cbegin(), text.cend(), [&](QChar c) {
        const qsizetype at = &c - text.constData();
        return (c.isHighSurrogate() && !(at + 1 < text.size() && text[at + 1].isLowSurrogate())) ||
               (c.isLowSurrogate() && !(at > 0 && text[at - 1].isHighSurrogate()));
    });
    // A text beyond ASCII is matched as bytes only in UTF-8, where every character has a single
    // byte form.
    if (m_codec.kind() != LogCodec::Kind::Utf8 || !wholeCharacters)
        return std::nullopt;
    return ByteFinder(text.toUtf8(), foldAscii);
}

std::vector<QByteArray> RawLog::foldingInto(const QString& text) const
{
    std::vector<QByteArray> characters;
    for (const char32_t c : foldingIntoAscii()) {
        // The folded value is below 0x80, so it fits one code unit. The character is kept only if
        // some unit of the text folds to the same letter.
        const char16_t folded = char16_t(QChar::toCaseFolded(c));
        if (!std::any_of(text.cbegin(), text.cend(), [&](QChar unit) { return unit.toCaseFolded() == folded; }))
            continue;
        if (m_codec.isSingleByte()) {
            // In a one-byte code page, each high byte that decodes to exactly this character is a
            // byte form of it.
            for (int byte = 0x80; byte < 0x100; ++byte) {
                const QByteArray one(1, char(byte));
                if (m_codec.decode(0, one).value_or(QString()) == QString::fromUcs4(&c, 1))
                    characters.push_back(one);
            }
        } else {
            characters.push_back(QString::fromUcs4(&c, 1).toUtf8());
        }
    }
    return characters;
}

QByteArray RawLog::read(qint64 from, qint64 to) const
{
    from = std::max(from, m_start);
    to = std::min(to, m_end);
    if (to <= from)
        return {};
    QByteArray bytes(to - from, Qt::Uninitialized);
    // readUnchecked skips the version check, and a failed read yields an empty array rather than
    // partial bytes.
    return m_source->readUnchecked(from, to - from, bytes.data()) ? bytes : QByteArray();
}

// Back over the continuation bytes before it: at most three in UTF-8.
qint64 RawLog::charStart(qint64 byte) const
{
    if (m_codec.isSingleByte() || byte <= m_start || byte >= m_end)
        return byte;
    // At most three continuation bytes precede a byte in UTF-8. For example, if bytes 8 to 10 read
    // as lead, continuation, continuation, then at steps 10, 9 and stops at 8. The size check
    // stops the loop early when the read came back short.
    const qint64 from = std::max(m_start, byte - 3);
    const QByteArray before = read(from, byte + 1);
    qint64 at = byte;
    while (at > from && at - from < before.size() && isContinuation(before[qsizetype(at - from)]))
        --at;
    return at;
}

std::optional<qint64> RawBlock::lineStart(qint64 byte, const RawLog& raw) const
{
    const auto begin = bytes.cbegin();
    const auto from = begin + (byte - offset);
    // found.base() points just past the line break, so the line's text starts there. With no break
    // in the block, the line start is known only if the block begins at or before the raw range's
    // start.
    const auto found = std::find_if(std::make_reverse_iterator(from), bytes.crend(), isLineBreak);
    if (found != bytes.crend())
        return offset + (found.base() - begin);
    return offset <= raw.start() ? std::optional(raw.start()) : std::nullopt;
}

std::optional<qint64> RawBlock::lineEnd(qint64 byte, qint64 documentSize) const
{
    const auto found = std::find_if(bytes.cbegin() + (byte - offset), bytes.cend(), isLineBreak);
    if (found != bytes.cend())
        return offset + (found - bytes.cbegin());
    // With no break ahead, the line ends at the document's end only if the block reaches it.
    return end() >= documentSize ? std::optional(documentSize) : std::nullopt;
}

MappedText RawBlock::mappedText(qint64 from, qint64 to, const LogCodec& codec) const
{
    std::vector<qint32> offsets;
    MappedText mapped;
    // A decode that fails gives empty text and no positions.
    mapped.text =
        codec.decode(from, QByteArrayView(bytes).sliced(from - offset, to - from), &offsets).value_or(QString());
    mapped.positions.reserve(offsets.size());
    for (const qint32 at : offsets)
        mapped.positions.push_back(from + at);
    return mapped;
}
