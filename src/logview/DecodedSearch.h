#pragma once

#include "logview/LineSections.h"
#include "logview/LogDocument.h"
#include "logview/LogSearch.h"
#include "logview/LogSource.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

class TextFinder;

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

// The search on the document's text as it is decoded, a chunk at a time: a text anywhere, a pattern
// line by line, a line longer than a chunk given to the pattern engine in pieces. Positions are the
// document's; none is searched once stop is set.
class DecodedSearch
{
public:
    DecodedSearch(const LogDocument::Snapshot& snapshot, const std::atomic<bool>& stop)
        : m_table(snapshot.table), m_log(snapshot), m_stop(stop)
    {
    }

    std::optional<SearchMatch> textDown(const TextFinder& finder, qint64 from, qint64 limit) const;
    std::optional<SearchMatch> textUp(const TextFinder& finder, qint64 from, qint64 floor) const;
    std::optional<SearchMatch> patternDown(const EcmaRegex& regex, qint64 from, qint64 limit) const;
    std::optional<SearchMatch> patternUp(const EcmaRegex& regex, qint64 from, qint64 floor) const;

    qint64 size() const { return m_table.size(); }
    bool stopped() const { return m_stop; }
    MappedText mappedText(qint64 from, qint64 to) const { return m_table.mappedText(m_log, from, to); }
    qint64 charStart(qint64 position) const { return m_table.charStart(m_log, position); }
    qint64 chunkEnd(qint64 start) const;
    qint64 unitsBack(qint64 end, qsizetype units, qint64 floor) const;
    qint64 lineStartOf(qint64 position) const;
    qint64 lineEndOf(qint64 position) const;

private:
    QString text(qint64 from, qint64 to) const { return m_table.text(m_log, from, to); }
    qint64 chunkStart(qint64 end) const;
    qint64 unitsAhead(qint64 start, qsizetype units) const;
    qint64 lineEndBefore(qint64 lineStart) const;
    SearchMatch matchAt(qint64 start, qint64 end, qsizetype first, qsizetype last) const;

    const PieceTable& m_table;
    const SearchLogText m_log;
    const std::atomic<bool>& m_stop;
};

// Of the matches in a whole line, one after the other, the last that starts before limit and is
// not empty.
std::optional<EcmaMatch> lastMatchInLine(const EcmaRegex& regex, QStringView line, qsizetype limit);
