#include "logview/LogSearch.h"

#include "logview/LineSections.h"
#include "logview/LogSource.h"
#include "logview/TextFinder.h"
#include "pattern/EcmaRegex.h"

#include <QThread>

#include <algorithm>

namespace {

// How many positions are read and searched at once.
constexpr qint64 ChunkLength = 1 << 18;
// Code units a position can stand for at most, to find n units back or ahead.
constexpr qint64 PositionsPerUnit = 4;

// The log as the search reads it: with a reader of its own, each stretch once.
class SearchLogText : public LogText
{
public:
    explicit SearchLogText(const LogDocument::Snapshot& snapshot)
        : m_source(snapshot.source), m_size(snapshot.logSize), m_codec(snapshot.codec)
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
    const LogCodec& codec() const override { return m_codec; }
    // As the document reads it once its scan gets there.
    void takeLegacy() const override { m_codec = m_codec.legacy(); }

private:
    const std::shared_ptr<const LogSource> m_source;
    const qint64 m_size;
    mutable LogCodec m_codec;
};

using Span = std::pair<qsizetype, qsizetype>;

// The lines of text[from, to): LF, CR LF and a lone CR each end one.
std::vector<Span> linesOf(QStringView text, qsizetype from, qsizetype to)
{
    std::vector<Span> lines;
    qsizetype start = from;
    for (qsizetype at = from; at < to; ++at) {
        if (!IsLineBreak(text[at]))
            continue;
        lines.emplace_back(start, at);
        if (text[at] == u'\r' && at + 1 < to && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    lines.emplace_back(start, to);
    return lines;
}

// The first match at or after from that is not empty.
std::optional<EcmaMatch> firstMatch(const EcmaRegex& regex, QStringView line, qsizetype from)
{
    for (qsizetype at = from; at <= line.size();) {
        std::optional<EcmaMatch> match = regex.match(line, at);
        if (!match || match->end() > match->start())
            return match;
        at = match->start() + 1;
    }
    return std::nullopt;
}

// Of the matches one after the other, as reading the line finds them, the last that starts
// before limit and is not empty.
std::optional<EcmaMatch> lastMatch(const EcmaRegex& regex, QStringView line, qsizetype limit)
{
    std::optional<EcmaMatch> last;
    for (std::optional<EcmaMatch> match = firstMatch(regex, line, 0); match && match->start() < limit;
         match = firstMatch(regex, line, match->end()))
        last = match;
    return last;
}

class Searcher
{
public:
    Searcher(const LogDocument::Snapshot& snapshot, const std::atomic<bool>& stop)
        : m_table(snapshot.table), m_log(snapshot), m_stop(stop)
    {
    }

    std::optional<SearchMatch> textDown(const TextFinder& finder, qint64 from) const;
    std::optional<SearchMatch> textUp(const TextFinder& finder, qint64 from) const;
    std::optional<SearchMatch> patternDown(const EcmaRegex& regex, qint64 from) const;
    std::optional<SearchMatch> patternUp(const EcmaRegex& regex, qint64 from) const;

private:
    qint64 size() const { return m_table.size(); }
    QString text(qint64 from, qint64 to) const { return m_table.text(m_log, from, to); }
    qint64 charStart(qint64 position) const { return m_table.charStart(m_log, position); }
    qint64 chunkEnd(qint64 start) const;
    qint64 chunkStart(qint64 end) const;
    qint64 unitsBack(qint64 end, qsizetype units, qint64 floor) const;
    qint64 unitsAhead(qint64 start, qsizetype units) const;
    qint64 lineStartOf(qint64 position) const;
    qint64 lineEndOf(qint64 position) const;
    SearchMatch matchAt(qint64 start, qint64 end, qsizetype first, qsizetype last) const;

    const PieceTable& m_table;
    const SearchLogText m_log;
    const std::atomic<bool>& m_stop;
};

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
    const MappedText tail =
        m_table.mappedText(m_log, charStart(std::max(floor, end - PositionsPerUnit * units - 8)), end);
    return tail.positions[size_t(std::max<qsizetype>(0, tail.text.size() - units))];
}

// Where the units after start end.
qint64 Searcher::unitsAhead(qint64 start, qsizetype units) const
{
    const MappedText head =
        m_table.mappedText(m_log, start, charStart(std::min(size(), start + PositionsPerUnit * units + 8)));
    return head.positions[size_t(std::min(units, head.text.size()))];
}

qint64 Searcher::lineStartOf(qint64 position) const
{
    const qint64 from = chunkStart(position);
    const MappedText before = m_table.mappedText(m_log, from, position);
    const auto found = std::find_if(before.text.crbegin(), before.text.crend(), IsLineBreak);
    return found == before.text.crend() ? from : before.positions[size_t(before.text.crend() - found)];
}

qint64 Searcher::lineEndOf(qint64 position) const
{
    const MappedText after = m_table.mappedText(m_log, position, chunkEnd(position));
    const auto found = std::find_if(after.text.cbegin(), after.text.cend(), IsLineBreak);
    return after.positions[size_t(found - after.text.cbegin())];
}

SearchMatch Searcher::matchAt(qint64 start, qint64 end, qsizetype first, qsizetype last) const
{
    const MappedText mapped = m_table.mappedText(m_log, start, end);
    return {mapped.positions[size_t(first)], mapped.positions[size_t(last)]};
}

std::optional<SearchMatch> Searcher::textDown(const TextFinder& finder, qint64 from) const
{
    for (qint64 start = from; start < size() && !m_stop;) {
        const qint64 end = chunkEnd(start);
        const QString chunk = text(start, end);
        if (const qsizetype at = finder.find(chunk); at >= 0)
            return matchAt(start, end, at, at + finder.size());
        if (end == size())
            break;
        // The next chunk takes the last units again, for a match across the cut.
        const qint64 next = unitsBack(end, finder.size() - 1, start);
        start = next > start ? next : end;
    }
    return std::nullopt;
}

std::optional<SearchMatch> Searcher::textUp(const TextFinder& finder, qint64 from) const
{
    for (qint64 end = from; end > 0 && !m_stop;) {
        const qint64 start = chunkStart(end);
        // A match that starts before the cut may run on past it.
        const qint64 reach = unitsAhead(end, finder.size() - 1);
        const QString before = text(start, end);
        if (const qsizetype at = finder.findLast(before + text(end, reach), before.size() - 1); at >= 0)
            return matchAt(start, reach, at, at + finder.size());
        end = start;
    }
    return std::nullopt;
}

std::optional<SearchMatch> Searcher::patternDown(const EcmaRegex& regex, qint64 from) const
{
    for (qint64 start = lineStartOf(from); start < size() && !m_stop;) {
        const qint64 end = chunkEnd(start);
        const QString chunk = text(start, end);
        // Whole lines only, unless one line fills the chunk.
        qsizetype whole = chunk.size();
        if (end < size()) {
            const auto lastBreak = std::find_if(chunk.crbegin(), chunk.crend(), IsLineBreak);
            if (lastBreak != chunk.crend())
                whole = chunk.crend() - lastBreak;
        }
        const qsizetype fromUnit = start < from ? text(start, from).size() : 0;
        for (const auto& [first, last] : linesOf(chunk, 0, whole)) {
            const QStringView line = QStringView(chunk).sliced(first, last - first);
            const qsizetype column = std::max<qsizetype>(0, fromUnit - first);
            if (column > line.size())
                continue;
            if (const std::optional<EcmaMatch> match = firstMatch(regex, line, column))
                return matchAt(start, end, first + match->start(), first + match->end());
        }
        start = whole == chunk.size() ? end : unitsBack(end, chunk.size() - whole, start);
    }
    return std::nullopt;
}

std::optional<SearchMatch> Searcher::patternUp(const EcmaRegex& regex, qint64 from) const
{
    for (qint64 end = lineEndOf(from); end > 0 && !m_stop;) {
        const qint64 start = chunkStart(end);
        const QString chunk = text(start, end);
        // Whole lines only, unless one line fills the chunk.
        qsizetype first = 0;
        if (start > 0) {
            const auto firstBreak = std::find_if(chunk.cbegin(), chunk.cend(), IsLineBreak);
            if (firstBreak != chunk.cend()) {
                first = firstBreak - chunk.cbegin() + 1;
                if (*firstBreak == u'\r' && first < chunk.size() && chunk[first] == u'\n')
                    ++first;
            }
        }
        const qsizetype limit = end > from ? text(start, from).size() : chunk.size();
        const std::vector<Span> lines = linesOf(chunk, first, chunk.size());
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            const QStringView text = QStringView(chunk).sliced(line->first, line->second - line->first);
            if (const std::optional<EcmaMatch> match = lastMatch(regex, text, limit - line->first))
                return matchAt(start, end, line->first + match->start(), line->first + match->end());
        }
        end = first > 0 ? unitsAhead(start, first) : start;
    }
    return std::nullopt;
}

} // namespace

LogSearch::LogSearch(QObject* parent) : QObject(parent) {}

LogSearch::~LogSearch()
{
    cancel();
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
    if (!request.pattern) {
        const TextFinder finder(request.text, request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        return request.up ? searcher.textUp(finder, from) : searcher.textDown(finder, from);
    }
    const std::optional<EcmaRegex> regex = EcmaRegex::compile(request.text, !request.matchCase);
    if (!regex)
        return std::nullopt;
    return request.up ? searcher.patternUp(*regex, from) : searcher.patternDown(*regex, from);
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
