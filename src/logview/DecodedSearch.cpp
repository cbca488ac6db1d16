#include "logview/DecodedSearch.h"

#include "logview/TextFinder.h"
#include "pattern/EcmaRegex.h"

#include <algorithm>
#include <functional>

namespace {

// How many positions are read and searched at once.
constexpr qint64 ChunkLength = 1 << 18;
// Code units a position can stand for at most, to find n units back or ahead.
constexpr qint64 PositionsPerUnit = 4;

// A line of a stretch of text: its units start..end, and where the next line starts, after its
// line break (LF, CR LF or a lone CR); -1 when the stretch ends before any line break does.
struct Line
{
    qsizetype start;
    qsizetype end;
    qsizetype next;
};

std::vector<Line> linesOf(QStringView text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!IsLineBreak(text[at]))
            continue;
        const bool crLf = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
        lines.push_back({start, at, at + (crLf ? 2 : 1)});
        start = lines.back().next;
        at = start - 1;
    }
    lines.push_back({start, text.size(), -1});
    return lines;
}

// A line too long to decode whole, read a stretch at a time from its start, for the pattern
// engine to take in pieces. Its units count from the line's start.
class LongLine
{
public:
    LongLine(const DecodedSearch& searcher, qint64 start) : m_searcher(searcher), m_stretches{{0, start}} {}

    // The line's text from a unit on, a stretch at a time; nothing more past its end.
    std::function<QStringView()> piecesFrom(qint64 unit)
    {
        return [this, unit]() mutable -> QStringView {
            if (!load(unit))
                return {};
            const QStringView piece = QStringView(m_text.text).sliced(unit - m_units);
            unit += piece.size();
            return piece;
        };
    }
    qint64 positionOf(qint64 unit);
    // The first unit at or after a position of the line; its length past its end.
    qint64 unitAt(qint64 position);
    // Nothing until the line has been read to its end.
    std::optional<qint64> length() const { return m_length; }
    // Where the line's text ends, and where the next line starts (the document's end, if none).
    qint64 end();
    qint64 next();

private:
    struct Stretch
    {
        qint64 units;
        qint64 position;
    };

    bool load(qint64 unit);
    void read(size_t stretch);
    void endAt(qsizetype lineBreak);

    const DecodedSearch& m_searcher;
    std::vector<Stretch> m_stretches; // where each stretch read so far starts
    size_t m_current = size_t(-1);
    qint64 m_units = 0; // of the current stretch
    MappedText m_text;  // the current stretch, up to the line's end
    std::optional<qint64> m_length;
    qint64 m_end = -1;
    qint64 m_next = -1;
};

std::optional<EcmaMatch> firstMatch(const EcmaRegex& regex, QStringView line, qsizetype from)
{
    return LogSearch::firstMatchInLine(regex, line, from);
}

std::optional<EcmaSpan> firstMatch(EcmaPieceMatcher& matcher, LongLine& line, qint64 from)
{
    for (qint64 at = from; !line.length() || at <= *line.length();) {
        std::optional<EcmaSpan> match = matcher.match(at, line.piecesFrom(at));
        if (!match || match->end > match->start)
            return match;
        at = match->start + 1;
    }
    return std::nullopt;
}

EcmaSpan spanOf(const EcmaMatch& match)
{
    return match.spans.front();
}

EcmaSpan spanOf(const EcmaSpan& span)
{
    return span;
}

// Of the matches one after the other, as reading the line finds them, the last that starts
// before limit and is not empty.
template <typename Matcher, typename Text> auto lastMatch(Matcher& matcher, Text& line, qint64 limit)
{
    decltype(firstMatch(matcher, line, 0)) last;
    for (auto match = firstMatch(matcher, line, 0); match && spanOf(*match).start < limit;
         match = firstMatch(matcher, line, spanOf(*match).end))
        last = match;
    return last;
}

// ---- A long line

void LongLine::read(size_t stretch)
{
    m_current = stretch;
    const auto [units, position] = m_stretches[stretch];
    const qint64 end = m_searcher.chunkEnd(position);
    m_units = units;
    m_text = m_searcher.mappedText(position, end);
    const auto found = std::find_if(m_text.text.cbegin(), m_text.text.cend(), IsLineBreak);
    if (found != m_text.text.cend()) {
        endAt(found - m_text.text.cbegin());
    } else if (end == m_searcher.size()) {
        m_length = units + m_text.text.size();
        m_end = m_next = end;
    } else if (stretch + 1 == m_stretches.size()) {
        m_stretches.push_back({units + m_text.text.size(), end});
    }
}

// The line ends at a line break of the current stretch, where its text is cut.
void LongLine::endAt(qsizetype lineBreak)
{
    const QString& text = m_text.text;
    m_length = m_units + lineBreak;
    m_end = m_text.positions[size_t(lineBreak)];
    m_next = m_text.positions[size_t(lineBreak) + 1];
    if (text[lineBreak] == u'\r' && m_next < m_searcher.size()) {
        const MappedText after =
            m_searcher.mappedText(m_next, m_searcher.charStart(std::min(m_searcher.size(), m_next + 8)));
        if (after.text.startsWith(u'\n'))
            m_next = after.positions[1];
    }
    m_text.text.truncate(lineBreak);
    m_text.positions.resize(size_t(lineBreak) + 1);
}

// Makes the stretch that holds a unit the current one; false past the line's end.
bool LongLine::load(qint64 unit)
{
    if (m_searcher.stopped() || (m_length && unit >= *m_length))
        return false;
    if (m_current < m_stretches.size() && unit >= m_units && unit < m_units + m_text.text.size())
        return true;
    auto stretch = std::upper_bound(m_stretches.cbegin(), m_stretches.cend(), unit,
                                    [](qint64 wanted, const Stretch& at) { return wanted < at.units; });
    for (size_t index = size_t(stretch - m_stretches.cbegin()) - 1;; ++index) {
        read(index);
        if (unit < m_units + m_text.text.size())
            return true;
        if (m_searcher.stopped() || m_length)
            return false;
    }
}

qint64 LongLine::positionOf(qint64 unit)
{
    return load(unit) ? m_text.positions[size_t(unit - m_units)] : end();
}

qint64 LongLine::unitAt(qint64 position)
{
    auto stretch = std::upper_bound(m_stretches.cbegin(), m_stretches.cend(), position,
                                    [](qint64 wanted, const Stretch& at) { return wanted < at.position; });
    for (size_t index = size_t(stretch - m_stretches.cbegin()) - 1; !m_searcher.stopped(); ++index) {
        read(index);
        if (position < m_text.end() || m_length)
            return m_units + m_text.unitAt(position);
    }
    return 0;
}

qint64 LongLine::end()
{
    while (!m_length && !m_searcher.stopped())
        read(m_stretches.size() - 1);
    return m_end;
}

qint64 LongLine::next()
{
    end();
    return m_next;
}

} // namespace

std::optional<EcmaMatch> lastMatchInLine(const EcmaRegex& regex, QStringView line, qsizetype limit)
{
    return lastMatch(regex, line, limit);
}

qint64 DecodedSearch::chunkEnd(qint64 start) const
{
    const qint64 end = charStart(std::min(size(), start + ChunkLength));
    return end > start ? end : std::min(size(), start + ChunkLength);
}

qint64 DecodedSearch::chunkStart(qint64 end) const
{
    const qint64 start = charStart(std::max<qint64>(0, end - ChunkLength));
    return start < end ? start : std::max<qint64>(0, end - ChunkLength);
}

// Where the last units before end start, not before floor.
qint64 DecodedSearch::unitsBack(qint64 end, qsizetype units, qint64 floor) const
{
    const MappedText tail = mappedText(charStart(std::max(floor, end - PositionsPerUnit * units - 8)), end);
    return tail.positions[size_t(std::max<qsizetype>(0, tail.text.size() - units))];
}

// Where the units after start end.
qint64 DecodedSearch::unitsAhead(qint64 start, qsizetype units) const
{
    const MappedText head = mappedText(start, charStart(std::min(size(), start + PositionsPerUnit * units + 8)));
    return head.positions[size_t(std::min(units, head.text.size()))];
}

// Where the line that holds a position starts, however far back.
qint64 DecodedSearch::lineStartOf(qint64 position) const
{
    for (qint64 end = position; end > 0 && !m_stop;) {
        const qint64 start = chunkStart(end);
        const MappedText before = mappedText(start, end);
        const auto found = std::find_if(before.text.crbegin(), before.text.crend(), IsLineBreak);
        if (found != before.text.crend())
            return before.positions[size_t(before.text.crend() - found)];
        end = start;
    }
    return 0;
}

// Where the text of the line that holds a position ends, however far on.
qint64 DecodedSearch::lineEndOf(qint64 position) const
{
    for (qint64 start = position; start < size() && !m_stop;) {
        const qint64 end = chunkEnd(start);
        const MappedText after = mappedText(start, end);
        const auto found = std::find_if(after.text.cbegin(), after.text.cend(), IsLineBreak);
        if (found != after.text.cend())
            return after.positions[size_t(found - after.text.cbegin())];
        start = end;
    }
    return size();
}

// Where the text of the line before the one that starts at lineStart ends.
qint64 DecodedSearch::lineEndBefore(qint64 lineStart) const
{
    if (lineStart == 0)
        return 0;
    const MappedText before = mappedText(charStart(std::max<qint64>(0, lineStart - 8)), lineStart);
    const qsizetype last = before.text.size() - 1;
    const bool crLf = last > 0 && before.text[last] == u'\n' && before.text[last - 1] == u'\r';
    return before.positions[size_t(crLf ? last - 1 : last)];
}

SearchMatch DecodedSearch::matchAt(qint64 start, qint64 end, qsizetype first, qsizetype last) const
{
    const MappedText mapped = mappedText(start, end);
    return {mapped.positions[size_t(first)], mapped.positions[size_t(last)]};
}

// The first match that starts in from..limit, however far it runs on.
std::optional<SearchMatch> DecodedSearch::textDown(const TextFinder& finder, qint64 from, qint64 limit) const
{
    for (qint64 start = from; start < limit && !m_stop;) {
        const qint64 end = std::min(chunkEnd(start), limit);
        // A match that starts before the cut may run on past it.
        const qint64 reach = end < size() ? unitsAhead(end, finder.size() - 1) : end;
        const QString before = text(start, end);
        if (const qsizetype at = finder.find(before + text(end, reach)); at >= 0 && at < before.size())
            return matchAt(start, reach, at, at + finder.size());
        start = end;
    }
    return std::nullopt;
}

// The last match that starts in floor..from, however far it runs on.
std::optional<SearchMatch> DecodedSearch::textUp(const TextFinder& finder, qint64 from, qint64 floor) const
{
    for (qint64 end = from; end > floor && !m_stop;) {
        const qint64 start = std::max(floor, chunkStart(end));
        const qint64 reach = unitsAhead(end, finder.size() - 1);
        const QString before = text(start, end);
        if (const qsizetype at = finder.findLast(before + text(end, reach), before.size() - 1); at >= 0)
            return matchAt(start, reach, at, at + finder.size());
        end = start;
    }
    return std::nullopt;
}

// Line by line from the one that holds from, up to the lines that start at limit: the lines of a
// chunk at once, a line longer than a chunk in pieces.
std::optional<SearchMatch> DecodedSearch::patternDown(const EcmaRegex& regex, qint64 from, qint64 limit) const
{
    for (qint64 start = lineStartOf(from); start < limit && !m_stop;) {
        const qint64 end = chunkEnd(start);
        const MappedText chunk = mappedText(start, end);
        const qsizetype fromUnit = chunk.unitAt(from);
        qint64 next = end;
        for (const Line& line : linesOf(chunk.text)) {
            if (chunk.positions[size_t(line.start)] >= limit)
                return std::nullopt;
            if (line.next < 0 && end < size()) { // the line runs on past the chunk
                if (line.start > 0) {
                    next = chunk.positions[size_t(line.start)];
                    break;
                }
                LongLine whole(*this, start);
                EcmaPieceMatcher matcher(regex);
                if (const auto match = firstMatch(matcher, whole, from > start ? whole.unitAt(from) : 0))
                    return SearchMatch{whole.positionOf(match->start), whole.positionOf(match->end)};
                next = whole.next();
                break;
            }
            const QStringView text = QStringView(chunk.text).sliced(line.start, line.end - line.start);
            const qsizetype column = std::max<qsizetype>(0, fromUnit - line.start);
            if (const auto match = column <= text.size() ? firstMatch(regex, text, column) : std::nullopt)
                return SearchMatch{chunk.positions[size_t(line.start + match->start())],
                                   chunk.positions[size_t(line.start + match->end())]};
        }
        start = next;
    }
    return std::nullopt;
}

// Line by line from the one that holds from back to the one that starts at floor, as
// patternDown goes on.
std::optional<SearchMatch> DecodedSearch::patternUp(const EcmaRegex& regex, qint64 from, qint64 floor) const
{
    for (qint64 end = lineEndOf(from); !m_stop;) {
        const qint64 start = chunkStart(end);
        const MappedText chunk = mappedText(start, end);
        const qsizetype limit = chunk.unitAt(from);
        const std::vector<Line> lines = linesOf(chunk.text);
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            const QStringView text = QStringView(chunk.text).sliced(line->start, line->end - line->start);
            if (line->start > 0 || start == 0) {
                if (chunk.positions[size_t(line->start)] < floor)
                    return std::nullopt;
                if (const auto match = lastMatch(regex, text, limit - line->start))
                    return SearchMatch{chunk.positions[size_t(line->start + match->start())],
                                       chunk.positions[size_t(line->start + match->end())]};
            }
        }
        if (start == 0)
            break;
        if (lines.size() > 1) { // the first line may start before the chunk: the next one ends with it
            end = chunk.positions[size_t(lines.front().end)];
            continue;
        }
        const qint64 lineStart = lineStartOf(end); // of a line longer than a chunk
        if (lineStart < floor)
            break;
        LongLine whole(*this, lineStart);
        EcmaPieceMatcher matcher(regex);
        if (const auto match = lastMatch(matcher, whole, whole.unitAt(from)))
            return SearchMatch{whole.positionOf(match->start), whole.positionOf(match->end)};
        if (lineStart == 0)
            break;
        end = lineEndBefore(lineStart);
    }
    return std::nullopt;
}
