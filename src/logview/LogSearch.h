#pragma once

#include "logview/LogDocument.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class EcmaRegex;
struct EcmaMatch;
class QThread;

// What Find looks for: a text, with or without regard to case, or, as a pattern of the
// program's own pattern engine, a match within one line; downwards or upwards.
struct SearchRequest
{
    QString text;
    bool matchCase = false;
    bool pattern = false;
    bool up = false;
};

struct SearchMatch
{
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const SearchMatch&, const SearchMatch&) = default;
};

// Searches a document in a thread of its own, so the window never waits for it, also while
// the document is still being scanned. Downwards it finds the first match that starts at or
// after a position, upwards the last that starts before it. A pattern never matches the empty
// text here (there would be nothing to select), and it is matched against each whole line, "^"
// and "$" being the line's own start and end; a line too long to decode at once is given to the
// pattern engine in pieces.
class LogSearch : public QObject
{
    Q_OBJECT

public:
    explicit LogSearch(QObject* parent = nullptr);
    ~LogSearch() override;

    // Gives up a search still running and starts this one.
    void start(const LogDocument& document, const SearchRequest& request, qint64 from);
    void cancel();

    // The search itself, as the thread runs it.
    static std::optional<SearchMatch> findIn(const LogDocument::Snapshot& snapshot, const SearchRequest& request,
                                             qint64 from, const std::atomic<bool>& stop);
    // Whether a pattern is one the pattern engine takes.
    static bool isValidPattern(const QString& pattern);
    // A pattern's first match in a whole line at or after from that is not empty: one that
    // would be empty is passed over, and the line searched on from the next unit.
    static std::optional<EcmaMatch> firstMatchInLine(const EcmaRegex& regex, QStringView line, qsizetype from);

Q_SIGNALS:
    void found(qint64 start, qint64 end);
    void notFound();

private:
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
    int m_search = 0;
};
