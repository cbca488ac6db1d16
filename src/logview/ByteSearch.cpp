#include "logview/ByteSearch.h"

namespace {

// How many bytes are searched as bytes at once: as many as stay in the processor's cache.
constexpr qint64 RawBlockLength = 1 << 18;

// The texts a pattern requires, found among the raw bytes of from..to (whole within it) a window
// at a time, downwards or upwards. Each window is read with a margin on both sides, so that the
// line of a text found in it mostly lies in the bytes read too.
class RequiredScan
{
public:
    RequiredScan(const std::vector<ByteFinder>& texts, const RawLog& raw, qint64 from, qint64 to,
                 const std::atomic<bool>& stop)
        : m_texts(texts), m_raw(raw), m_from(from), m_to(to), m_stop(stop)
    {
    }

    // The first place at or after `at` where one of the texts stands.
    std::optional<qint64> next(qint64 at)
    {
        while (at < m_to && !m_stop) {
            if (at < m_windowStart || at >= m_windowEnd)
                load(at, std::min(m_to, at + RawBlockLength));
            if (m_block.bytes.isEmpty())
                return std::nullopt;
            std::optional<qint64> first;
            for (const ByteFinder& text : m_texts) {
                const qsizetype found = text.find(m_block.bytes, at - m_block.offset);
                const qint64 place = m_block.offset + found;
                if (found >= 0 && place < m_windowEnd && place + text.size() <= m_to && (!first || place < *first))
                    first = place;
            }
            if (first)
                return first;
            at = m_windowEnd;
        }
        return std::nullopt;
    }

    // The last place before `at` where one of the texts stands.
    std::optional<qint64> previous(qint64 at)
    {
        while (at > m_from && !m_stop) {
            if (at <= m_windowStart || at > m_windowEnd)
                load(std::max(m_from, at - RawBlockLength), at);
            if (m_block.bytes.isEmpty())
                return std::nullopt;
            std::optional<qint64> last;
            for (const ByteFinder& text : m_texts) {
                const qsizetype found = text.findLast(m_block.bytes, at - 1 - m_block.offset);
                const qint64 place = m_block.offset + found;
                if (found >= 0 && place >= m_from && place + text.size() <= m_to && (!last || place > *last))
                    last = place;
            }
            if (last)
                return last;
            at = m_windowStart;
        }
        return std::nullopt;
    }

    const RawBlock& block() const { return m_block; }

private:
    // Far enough for most lines, and farther than any text required.
    static constexpr qint64 Margin = 4096;

    void load(qint64 start, qint64 end)
    {
        m_windowStart = start;
        m_windowEnd = end;
        const qint64 offset = std::max(m_raw.start(), start - Margin);
        m_block = {offset, m_raw.read(offset, end + Margin)};
    }

    const std::vector<ByteFinder>& m_texts;
    const RawLog& m_raw;
    const qint64 m_from;
    const qint64 m_to;
    const std::atomic<bool>& m_stop;
    qint64 m_windowStart = -1;
    qint64 m_windowEnd = -1;
    RawBlock m_block;
};

} // namespace

// Where the log can be read as bytes, its bytes are searched; a match that runs on past them,
// and what lies beyond, are searched as text.
std::optional<SearchMatch> ByteSearch::textDown(const TextNeedle& needle, qint64 from) const
{
    if (!needle.bytes || from >= m_raw->end())
        return m_text.textDown(needle.text, from, m_text.size());
    if (auto match = bytesDown(needle, std::max(from, m_raw->start()), m_raw->end()))
        return match;
    const qint64 end = m_raw->end();
    return end < m_text.size()
               ? m_text.textDown(needle.text, std::max(from, m_text.unitsBack(end, needle.text.size() - 1, from)),
                                 m_text.size())
               : std::nullopt;
}

std::optional<SearchMatch> ByteSearch::textUp(const TextNeedle& needle, qint64 from) const
{
    if (!needle.bytes || from <= m_raw->start())
        return m_text.textUp(needle.text, from, 0);
    const qint64 end = std::min(from, m_raw->end());
    const qint64 tail = end < m_text.size() ? m_text.unitsBack(end, needle.text.size() - 1, m_raw->start()) : end;
    if (auto match = m_text.textUp(needle.text, from, tail))
        return match;
    return bytesUp(needle, m_raw->start(), end);
}

// The first match that lies whole in from..to, a block of bytes at a time. A block that holds a
// character that folds into one of the needle's letters is searched as text.
std::optional<SearchMatch> ByteSearch::bytesDown(const TextNeedle& needle, qint64 from, qint64 to) const
{
    const qint64 length = needle.bytes->size();
    const qint64 reach = needle.longestMatch() - 1; // past the block, for a match that starts in it
    for (qint64 start = from; to - start >= length && !m_stop;) {
        const qint64 end = to - start > RawBlockLength ? m_raw->charStart(start + RawBlockLength) : to;
        const QByteArray block = m_raw->read(start, std::min(to, end + reach));
        if (block.isEmpty())
            return std::nullopt; // the log can no longer be read: the window reads it anew
        if (needle.foldsIn(block)) {
            if (auto match = m_text.textDown(needle.text, start, end))
                return match;
        } else if (const qsizetype at = needle.bytes->find(block); at >= 0 && start + at < end) {
            return SearchMatch{start + at, start + at + length};
        }
        start = end;
    }
    return std::nullopt;
}

// The last match that lies whole in from..to, as bytesDown finds the first.
std::optional<SearchMatch> ByteSearch::bytesUp(const TextNeedle& needle, qint64 from, qint64 to) const
{
    const qint64 length = needle.bytes->size();
    const qint64 reach = needle.longestMatch() - 1;
    for (qint64 end = to; end - from >= 1 && !m_stop;) {
        const qint64 start = end - from > RawBlockLength ? m_raw->charStart(end - RawBlockLength) : from;
        const QByteArray block = m_raw->read(start, std::min(to, end + reach));
        if (block.isEmpty())
            return std::nullopt;
        if (needle.foldsIn(block)) {
            if (auto match = m_text.textUp(needle.text, end, start))
                return match;
        } else if (const qsizetype at = needle.bytes->findLast(block, end - 1 - start); at >= 0) {
            return SearchMatch{start + at, start + at + length};
        }
        end = start;
    }
    return std::nullopt;
}

// Lines that lie whole among the log's raw bytes start before this.
qint64 ByteSearch::rawLinesEnd() const
{
    return m_raw->end() >= m_text.size() ? m_text.size() : m_text.lineStartOf(m_raw->end());
}

// The text of the line that holds a byte: its start and where its line break is, from the
// block's bytes where they reach, else from the text.
std::pair<qint64, qint64> ByteSearch::lineAround(const RawBlock& block, qint64 byte) const
{
    const std::optional<qint64> start = block.lineStart(byte, *m_raw);
    const std::optional<qint64> end = block.lineEnd(byte, m_text.size());
    return {start ? *start : m_text.lineStartOf(byte), end ? *end : m_text.lineEndOf(byte)};
}

// The first match at or after from in a line, decoded from the block where it lies in it.
std::optional<SearchMatch> ByteSearch::firstInLine(const EcmaRegex& regex, const RawBlock& block,
                                                   std::pair<qint64, qint64> line, qint64 from) const
{
    const auto [start, end] = line;
    if (start < block.offset || end > block.end())
        return m_text.patternDown(regex, from, start + 1);
    const MappedText text = block.mappedText(start, end, m_raw->codec());
    const auto match = LogSearch::firstMatchInLine(regex, text.text, text.unitAt(from));
    return match ? std::optional(
                       SearchMatch{text.positions[size_t(match->start())], text.positions[size_t(match->end())]})
                 : std::nullopt;
}

std::optional<SearchMatch> ByteSearch::lastInLine(const EcmaRegex& regex, const RawBlock& block,
                                                  std::pair<qint64, qint64> line) const
{
    const auto [start, end] = line;
    if (start < block.offset || end > block.end())
        return m_text.patternUp(regex, end, start);
    const MappedText text = block.mappedText(start, end, m_raw->codec());
    const auto match = lastMatchInLine(regex, text.text, text.text.size());
    return match ? std::optional(
                       SearchMatch{text.positions[size_t(match->start())], text.positions[size_t(match->end())]})
                 : std::nullopt;
}

// Only the lines that hold one of the texts every match holds are matched against the pattern,
// where they lie among the log's raw bytes; the lines beyond, line by line.
std::optional<SearchMatch> ByteSearch::patternDown(const PatternNeedle& needle, qint64 from) const
{
    if (needle.required.empty() || from >= m_raw->end())
        return m_text.patternDown(needle.regex, from, m_text.size());
    const qint64 linesEnd = rawLinesEnd();
    const qint64 first = std::max(from, m_raw->start());
    RequiredScan texts(needle.required, *m_raw, first, linesEnd, m_stop);
    for (qint64 at = first; !m_stop;) {
        const std::optional<qint64> hit = texts.next(at);
        if (!hit)
            break;
        const std::pair<qint64, qint64> line = lineAround(texts.block(), *hit);
        if (auto match = firstInLine(needle.regex, texts.block(), line, std::max(from, line.first)))
            return match;
        at = line.second + 1;
    }
    return linesEnd < m_text.size() ? m_text.patternDown(needle.regex, std::max(from, linesEnd), m_text.size())
                                    : std::nullopt;
}

// The line that holds from and the lines beyond the raw bytes' line by line, then, upwards, the
// lines that hold one of the texts every match holds.
std::optional<SearchMatch> ByteSearch::patternUp(const PatternNeedle& needle, qint64 from) const
{
    if (needle.required.empty() || from <= m_raw->start())
        return m_text.patternUp(needle.regex, from, 0);
    const qint64 floor = std::min(rawLinesEnd(), m_text.lineStartOf(from));
    if (auto match = m_text.patternUp(needle.regex, from, floor))
        return match;
    RequiredScan texts(needle.required, *m_raw, m_raw->start(), floor, m_stop);
    for (qint64 at = floor; !m_stop;) {
        const std::optional<qint64> hit = texts.previous(at);
        if (!hit)
            break;
        const std::pair<qint64, qint64> line = lineAround(texts.block(), *hit);
        if (auto match = lastInLine(needle.regex, texts.block(), line))
            return match;
        at = line.first;
    }
    return std::nullopt;
}
