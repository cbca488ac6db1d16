#include "logview/LogSearch.h"

#include "logview/LineSections.h"
#include "logview/LogSource.h"
#include "logview/RawLog.h"
#include "logview/TextFinder.h"
#include "pattern/EcmaRegex.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// How many positions are read and searched at once.
constexpr qint64 ChunkLength = 1 << 18;
// How many bytes are searched as bytes at once: as many as stay in the processor's cache.
constexpr qint64 RawBlockLength = 1 << 18;
// Code units a position can stand for at most, to find n units back or ahead.
constexpr qint64 PositionsPerUnit = 4;

// The log as the search reads it, from its own thread: the version the document showed.
class SearchLogText : public LogText
{
public:
    explicit SearchLogText(const LogDocument::Snapshot& snapshot)
        : m_source(snapshot.source), m_size(snapshot.logSize), m_index(snapshot.index), m_codec(snapshot.codec)
    {
    }

protected:
    // Zero bytes where the log's version can no longer be read: the document is read anew then,
    // and the search with it.
    QByteArray bytes(qint64 from, qint64 to) const override
    {
        to = std::min(to, m_size);
        if (to <= from)
            return {};
        return m_source->read(from, to - from).value_or(QByteArray(to - from, '\0'));
    }
    qint64 knownStart(qint64 byte) const override { return m_index.atOrBeforeByte(byte).byte; }
    const LogCodec& codec() const override { return m_codec; }
    // As the document reads it once its scan gets there.
    void takeLegacy() const override { m_codec = m_codec.legacy(); }

private:
    const std::shared_ptr<const LogSource> m_source;
    const qint64 m_size;
    const LogIndex& m_index;
    mutable LogCodec m_codec;
};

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

class Searcher;

// A line too long to decode whole, read a stretch at a time from its start, for the pattern
// engine to take in pieces. Its units count from the line's start.
class LongLine
{
public:
    LongLine(const Searcher& searcher, qint64 start) : m_searcher(searcher), m_stretches{{0, start}} {}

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

    const Searcher& m_searcher;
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

// A text to look for, and its bytes where the log can be searched as bytes: with regard to
// case, or, without, where it is ASCII (other letters fold in more ways than bytes tell).
struct TextNeedle
{
    TextFinder text;
    std::optional<ByteFinder> bytes;
    std::vector<QByteArray> foldingInto; // characters that match its letters where case is folded

    TextNeedle(const QString& needle, bool matchCase, const std::optional<RawLog>& raw)
        : text(needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)
    {
        const bool ascii = std::all_of(needle.cbegin(), needle.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!raw || !(matchCase || ascii))
            return;
        bytes = raw->finderFor(needle, !matchCase);
        if (!matchCase)
            foldingInto = raw->foldingInto(needle);
    }
    // Whether bytes hold a character that matches one of the needle's letters as no byte of it does.
    bool foldsIn(QByteArrayView block) const
    {
        return std::any_of(foldingInto.cbegin(), foldingInto.cend(),
                           [&](const QByteArray& character) { return holds(block, character); });
    }

private:
    // These characters are rare, and the C library's memchr is the fastest pass there is over
    // bytes that stay in the cache.
    static bool holds(QByteArrayView block, QByteArrayView character)
    {
        const char* const end = block.data() + block.size();
        for (const char* at = block.data(); at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, character.front(), size_t(end - at)));
            if (!at)
                return false;
            if (end - at >= character.size() && std::memcmp(at, character.data(), size_t(character.size())) == 0)
                return true;
        }
        return false;
    }
};

// A pattern, and the bytes of the texts of which every match holds one, where the log can be
// searched as bytes; none where it cannot, or the pattern needs no such text.
struct PatternNeedle
{
    EcmaRegex regex;
    std::vector<ByteFinder> required;

    PatternNeedle(EcmaRegex compiled, const std::optional<RawLog>& raw) : regex(std::move(compiled))
    {
        const EcmaRequiredTexts texts = regex.requiredTexts();
        for (const QString& text : texts.anyOf) {
            std::optional<ByteFinder> finder = raw ? raw->finderFor(text, texts.asciiCaseFolded) : std::nullopt;
            if (!finder) {
                required.clear();
                return;
            }
            required.push_back(std::move(*finder));
        }
    }
    qsizetype longestRequired() const
    {
        qsizetype longest = 0;
        for (const ByteFinder& finder : required)
            longest = std::max(longest, finder.size());
        return longest;
    }
};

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

class Searcher
{
public:
    Searcher(const LogDocument::Snapshot& snapshot, const std::atomic<bool>& stop)
        : m_table(snapshot.table), m_log(snapshot), m_raw(RawLog::of(snapshot)), m_stop(stop)
    {
    }

    const std::optional<RawLog>& raw() const { return m_raw; }
    std::optional<SearchMatch> textDown(const TextNeedle& needle, qint64 from) const;
    std::optional<SearchMatch> textUp(const TextNeedle& needle, qint64 from) const;
    std::optional<SearchMatch> patternDown(const PatternNeedle& needle, qint64 from) const;
    std::optional<SearchMatch> patternUp(const PatternNeedle& needle, qint64 from) const;

    qint64 size() const { return m_table.size(); }
    bool stopped() const { return m_stop; }
    MappedText mappedText(qint64 from, qint64 to) const { return m_table.mappedText(m_log, from, to); }
    qint64 charStart(qint64 position) const { return m_table.charStart(m_log, position); }
    qint64 chunkEnd(qint64 start) const;

private:
    QString text(qint64 from, qint64 to) const { return m_table.text(m_log, from, to); }
    qint64 chunkStart(qint64 end) const;
    qint64 unitsBack(qint64 end, qsizetype units, qint64 floor) const;
    qint64 unitsAhead(qint64 start, qsizetype units) const;
    qint64 lineStartOf(qint64 position) const;
    qint64 lineEndOf(qint64 position) const;
    qint64 lineEndBefore(qint64 lineStart) const;
    SearchMatch matchAt(qint64 start, qint64 end, qsizetype first, qsizetype last) const;

    std::optional<SearchMatch> textDown(const TextFinder& finder, qint64 from, qint64 limit) const;
    std::optional<SearchMatch> textUp(const TextFinder& finder, qint64 from, qint64 floor) const;
    std::optional<SearchMatch> bytesDown(const TextNeedle& needle, qint64 from, qint64 to) const;
    std::optional<SearchMatch> bytesUp(const TextNeedle& needle, qint64 from, qint64 to) const;
    std::optional<SearchMatch> patternDown(const EcmaRegex& regex, qint64 from, qint64 limit) const;
    std::optional<SearchMatch> patternUp(const EcmaRegex& regex, qint64 from, qint64 floor) const;
    std::optional<qint64> requiredDown(const PatternNeedle& needle, RawBlock& block, qint64 from, qint64 to) const;
    std::optional<qint64> requiredUp(const PatternNeedle& needle, RawBlock& block, qint64 from, qint64 to) const;
    std::pair<qint64, qint64> lineAround(const RawBlock& block, qint64 byte) const;
    std::optional<SearchMatch> firstInLine(const EcmaRegex& regex, const RawBlock& block,
                                           std::pair<qint64, qint64> line, qint64 from) const;
    std::optional<SearchMatch> lastInLine(const EcmaRegex& regex, const RawBlock& block,
                                          std::pair<qint64, qint64> line) const;
    qint64 rawLinesEnd() const;

    const PieceTable& m_table;
    const SearchLogText m_log;
    const std::optional<RawLog> m_raw;
    const std::atomic<bool>& m_stop;
};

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

// ---- Searching

qint64 Searcher::chunkEnd(qint64 start) const
{
    const qint64 end = charStart(std::min(size(), start + ChunkLength));
    return end > start ? end : std::min(size(), start + ChunkLength);
}

qint64 Searcher::chunkStart(qint64 end) const
{
    const qint64 start = charStart(std::max<qint64>(0, end - ChunkLength));
    return start < end ? start : std::max<qint64>(0, end - ChunkLength);
}

// Where the last units before end start, not before floor.
qint64 Searcher::unitsBack(qint64 end, qsizetype units, qint64 floor) const
{
    const MappedText tail = mappedText(charStart(std::max(floor, end - PositionsPerUnit * units - 8)), end);
    return tail.positions[size_t(std::max<qsizetype>(0, tail.text.size() - units))];
}

// Where the units after start end.
qint64 Searcher::unitsAhead(qint64 start, qsizetype units) const
{
    const MappedText head = mappedText(start, charStart(std::min(size(), start + PositionsPerUnit * units + 8)));
    return head.positions[size_t(std::min(units, head.text.size()))];
}

// Where the line that holds a position starts, however far back.
qint64 Searcher::lineStartOf(qint64 position) const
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
qint64 Searcher::lineEndOf(qint64 position) const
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
qint64 Searcher::lineEndBefore(qint64 lineStart) const
{
    if (lineStart == 0)
        return 0;
    const MappedText before = mappedText(charStart(std::max<qint64>(0, lineStart - 8)), lineStart);
    const qsizetype last = before.text.size() - 1;
    const bool crLf = last > 0 && before.text[last] == u'\n' && before.text[last - 1] == u'\r';
    return before.positions[size_t(crLf ? last - 1 : last)];
}

SearchMatch Searcher::matchAt(qint64 start, qint64 end, qsizetype first, qsizetype last) const
{
    const MappedText mapped = mappedText(start, end);
    return {mapped.positions[size_t(first)], mapped.positions[size_t(last)]};
}

// The first match that starts in from..limit, however far it runs on.
std::optional<SearchMatch> Searcher::textDown(const TextFinder& finder, qint64 from, qint64 limit) const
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
std::optional<SearchMatch> Searcher::textUp(const TextFinder& finder, qint64 from, qint64 floor) const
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

// Where the log can be read as bytes, its bytes are searched; a match that runs on past them,
// and what lies beyond, are searched as text.
std::optional<SearchMatch> Searcher::textDown(const TextNeedle& needle, qint64 from) const
{
    if (!needle.bytes || from >= m_raw->end())
        return textDown(needle.text, from, size());
    if (auto match = bytesDown(needle, std::max(from, m_raw->start()), m_raw->end()))
        return match;
    const qint64 end = m_raw->end();
    return end < size() ? textDown(needle.text, std::max(from, unitsBack(end, needle.text.size() - 1, from)), size())
                        : std::nullopt;
}

std::optional<SearchMatch> Searcher::textUp(const TextNeedle& needle, qint64 from) const
{
    if (!needle.bytes || from <= m_raw->start())
        return textUp(needle.text, from, 0);
    const qint64 end = std::min(from, m_raw->end());
    const qint64 tail = end < size() ? unitsBack(end, needle.text.size() - 1, m_raw->start()) : end;
    if (auto match = textUp(needle.text, from, tail))
        return match;
    return bytesUp(needle, m_raw->start(), end);
}

// The first match that lies whole in from..to, a block of bytes at a time. A block that holds a
// character that folds into one of the needle's letters is searched as text.
std::optional<SearchMatch> Searcher::bytesDown(const TextNeedle& needle, qint64 from, qint64 to) const
{
    const qint64 length = needle.bytes->size();
    for (qint64 start = from; to - start >= length && !m_stop;) {
        const qint64 end = to - start > RawBlockLength ? m_raw->charStart(start + RawBlockLength) : to;
        const QByteArray block = m_raw->read(start, std::min(to, end + length - 1));
        if (block.isEmpty())
            return std::nullopt; // the log can no longer be read: the window reads it anew
        if (needle.foldsIn(block)) {
            if (auto match = textDown(needle.text, start, end))
                return match;
        } else if (const qsizetype at = needle.bytes->find(block); at >= 0 && start + at < end) {
            return SearchMatch{start + at, start + at + length};
        }
        start = end;
    }
    return std::nullopt;
}

// The last match that lies whole in from..to, as bytesDown finds the first.
std::optional<SearchMatch> Searcher::bytesUp(const TextNeedle& needle, qint64 from, qint64 to) const
{
    const qint64 length = needle.bytes->size();
    for (qint64 end = to; end - from >= 1 && !m_stop;) {
        const qint64 start = end - from > RawBlockLength ? m_raw->charStart(end - RawBlockLength) : from;
        const QByteArray block = m_raw->read(start, std::min(to, end + length - 1));
        if (block.isEmpty())
            return std::nullopt;
        if (needle.foldsIn(block)) {
            if (auto match = textUp(needle.text, end, start))
                return match;
        } else if (const qsizetype at = needle.bytes->findLast(block, end - 1 - start); at >= 0) {
            return SearchMatch{start + at, start + at + length};
        }
        end = start;
    }
    return std::nullopt;
}

// Line by line from the one that holds from, up to the lines that start at limit: the lines of a
// chunk at once, a line longer than a chunk in pieces.
std::optional<SearchMatch> Searcher::patternDown(const EcmaRegex& regex, qint64 from, qint64 limit) const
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
std::optional<SearchMatch> Searcher::patternUp(const EcmaRegex& regex, qint64 from, qint64 floor) const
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

// Lines that lie whole among the log's raw bytes start before this.
qint64 Searcher::rawLinesEnd() const
{
    return m_raw->end() >= size() ? size() : lineStartOf(m_raw->end());
}

// The text of the line that holds a byte: its start and where its line break is, from the
// block's bytes where they reach, else from the text.
std::pair<qint64, qint64> Searcher::lineAround(const RawBlock& block, qint64 byte) const
{
    const std::optional<qint64> start = block.lineStart(byte, *m_raw);
    const std::optional<qint64> end = block.lineEnd(byte, size());
    return {start ? *start : lineStartOf(byte), end ? *end : lineEndOf(byte)};
}

// The first match at or after from in a line, decoded from the block where it lies in it.
std::optional<SearchMatch> Searcher::firstInLine(const EcmaRegex& regex, const RawBlock& block,
                                                 std::pair<qint64, qint64> line, qint64 from) const
{
    const auto [start, end] = line;
    if (start < block.offset || end > block.end())
        return patternDown(regex, from, start + 1);
    const MappedText text = block.mappedText(start, end, m_raw->codec());
    const auto match = firstMatch(regex, text.text, text.unitAt(from));
    return match ? std::optional(
                       SearchMatch{text.positions[size_t(match->start())], text.positions[size_t(match->end())]})
                 : std::nullopt;
}

std::optional<SearchMatch> Searcher::lastInLine(const EcmaRegex& regex, const RawBlock& block,
                                                std::pair<qint64, qint64> line) const
{
    const auto [start, end] = line;
    if (start < block.offset || end > block.end())
        return patternUp(regex, end, start);
    const MappedText text = block.mappedText(start, end, m_raw->codec());
    const auto match = lastMatch(regex, text.text, text.text.size());
    return match ? std::optional(
                       SearchMatch{text.positions[size_t(match->start())], text.positions[size_t(match->end())]})
                 : std::nullopt;
}

// Only the lines that hold one of the texts every match holds are matched against the pattern,
// where they lie among the log's raw bytes; the lines beyond, line by line.
std::optional<SearchMatch> Searcher::patternDown(const PatternNeedle& needle, qint64 from) const
{
    if (needle.required.empty() || from >= m_raw->end())
        return patternDown(needle.regex, from, size());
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
    return linesEnd < size() ? patternDown(needle.regex, std::max(from, linesEnd), size()) : std::nullopt;
}

// The line that holds from and the lines beyond the raw bytes' line by line, then, upwards, the
// lines that hold one of the texts every match holds.
std::optional<SearchMatch> Searcher::patternUp(const PatternNeedle& needle, qint64 from) const
{
    if (needle.required.empty() || from <= m_raw->start())
        return patternUp(needle.regex, from, 0);
    const qint64 floor = std::min(rawLinesEnd(), lineStartOf(from));
    if (auto match = patternUp(needle.regex, from, floor))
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

} // namespace

LogSearch::LogSearch(QObject* parent) : QObject(parent) {}

LogSearch::~LogSearch()
{
    cancel();
}

std::optional<EcmaMatch> LogSearch::firstMatchInLine(const EcmaRegex& regex, QStringView line, qsizetype from)
{
    for (qsizetype at = from; at <= line.size();) {
        std::optional<EcmaMatch> match = regex.match(line, at);
        if (!match || match->end() > match->start())
            return match;
        at = match->start() + 1;
    }
    return std::nullopt;
}

bool LogSearch::isValidPattern(const QString& pattern)
{
    return EcmaRegex::compile(pattern, false).has_value();
}

std::optional<SearchMatch> LogSearch::findIn(const LogDocument::Snapshot& snapshot, const SearchRequest& request,
                                             qint64 from, const std::atomic<bool>& stop)
{
    if (request.text.isEmpty())
        return std::nullopt;
    const Searcher searcher(snapshot, stop);
    from = std::clamp<qint64>(from, 0, snapshot.table.size());
    std::optional<SearchMatch> match;
    if (!request.pattern) {
        const TextNeedle needle(request.text, request.matchCase, searcher.raw());
        match = request.up ? searcher.textUp(needle, from) : searcher.textDown(needle, from);
    } else if (std::optional<EcmaRegex> regex = EcmaRegex::compile(request.text, !request.matchCase)) {
        const PatternNeedle needle(std::move(*regex), searcher.raw());
        match = request.up ? searcher.patternUp(needle, from) : searcher.patternDown(needle, from);
    }
    // The log's bytes read as they are must still be its version's: otherwise it is read anew.
    if (searcher.raw() && !searcher.raw()->holdsVersion())
        return std::nullopt;
    return match;
}

void LogSearch::start(const LogDocument& document, const SearchRequest& request, qint64 from)
{
    cancel();
    const int search = m_search;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_thread.reset(QThread::create([this, search, snapshot = document.snapshot(), request, from, stop = m_stop] {
        const std::optional<SearchMatch> match = findIn(snapshot, request, from, *stop);
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, search, match] {
                if (search != m_search)
                    return;
                if (match)
                    Q_EMIT found(match->start, match->end);
                else
                    Q_EMIT notFound();
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
}

void LogSearch::cancel()
{
    ++m_search; // a result already on its way is let go
    if (!m_thread)
        return;
    m_stop->store(true);
    m_thread->wait();
    m_thread.reset();
}
