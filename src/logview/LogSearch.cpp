/*
 * Finds text or pattern matches in a copy of the document on a worker thread and sends the result
 * back to the object's own thread as found or notFound. Each start first cancels the previous
 * search. A counter tags every search, so a result posted by a replaced search is ignored when it
 * arrives.
 */
#include "logview/LogSearch.h"

#include "logview/ByteSearch.h"
#include "logview/DecodedSearch.h"
#include "pattern/EcmaRegex.h"

#include <QThread>

#include <algorithm>

LogSearch::LogSearch(QObject* parent) : QObject(parent) {}

LogSearch::~LogSearch()
{
    cancel();
}

std::optional<EcmaMatch> LogSearch::firstMatchInLine(const EcmaRegex& regex, QStringView line, qsizetype from)
{
    // The loop runs up to line.size() inclusive, so a match starting at the line's end is tried.
    // For example, "a*" on "bab" gives an empty match at 0, so the search retries at 1 and returns
    // "a".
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
    const DecodedSearch decoded(snapshot, stop);
    const ByteSearch searcher(snapshot, decoded, stop);
    // Out-of-range starts are clamped to the text's ends; a pattern that fails to compile leaves
    // match empty.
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
    // The snapshot is copied into the thread, so edits made afterwards do not change what it
    // reads.
    m_thread.reset(QThread::create([this, search, snapshot = document.snapshot(), request, from, stop = m_stop] {
        const std::optional<SearchMatch> match = findIn(snapshot, request, from, *stop);
        if (stop->load())
            return;
        // Queued, so the signal is emitted on this object's thread, where m_search is compared.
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
    // Waits until the thread has ended before it is released, including from the destructor, so
    // the thread never outlives this object.
    m_thread->wait();
    m_thread.reset();
}
