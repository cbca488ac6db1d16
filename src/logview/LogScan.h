#pragma once

#include "logview/LogCodec.h"
#include "logview/LogFacts.h"
#include "logview/LogIndex.h"
#include "logview/LogSource.h"
#include "logview/SummaryScanner.h"

#include <QChar>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// What one look at a scan in progress tells.
struct ScanReport
{
    bool restarted = false; // the log is read afresh in another code page: points so far are void
    LogCodec codec;
    std::vector<IndexPoint> points;
    qint64 frontier = 0;
    qint64 end = 0; // the end the run was given
    // Once the run has read all it can of that: up to the end, or, while the log may grow, up to
    // a last character not yet written whole.
    bool finished = false;
    qint64 units = 0;
    LogFacts facts;
};

// One pass over a log: it decides the code page, indexes the log and finds what its status
// line is made of, a stretch at a time, so that it can stop at any stretch and go on over
// bytes the log gains later.
class LogScan
{
public:
    // legacyWanted: set by whoever finds first that the log is no UTF-8. The log is read a
    // slice at a time, with an index point before each; tests use small slices.
    LogScan(const LogCodec& codec, std::shared_ptr<const std::atomic<bool>> legacyWanted,
            qint64 slice = LogIndex::Spacing);

    // Reads on up to byte `to`, which is the log's end for now. Reports now and then, and
    // once finished. False when stop answered true first, or the log could not be read.
    bool run(const LogSource& source, qint64 to, LogEnd end, const std::function<bool()>& stop,
             const std::function<void(ScanReport)>& report);

    qint64 position() const { return m_position; }

    // A whole log held in memory, scanned at once: the last report, with every index point.
    static ScanReport scanAll(const QByteArray& bytes, const FileCodePage& codePage, qint64 slice = LogIndex::Spacing);

private:
    using ByteSummary = SummaryScanner<char>;
    using UnitSummary = SummaryScanner<char16_t>;

    void startAfresh(const LogCodec& codec);
    void turnLegacy();
    bool scanChunk(qint64 offset, QByteArrayView bytes);
    bool scanSlice(qint64 offset, QByteArrayView bytes);
    bool scanBytes(qint64 offset, QByteArrayView bytes);
    void scanUnits(qint64 offset, QByteArrayView bytes);
    ScanReport takeReport(qint64 to, bool finished);
    LogFacts facts() const;

    LogCodec m_codec;
    std::shared_ptr<const std::atomic<bool>> m_legacyWanted;
    const qint64 m_slice;
    qint64 m_position = 0;
    qint64 m_units = 0;
    qint64 m_nextPoint = 0;
    bool m_restarted = false;
    std::variant<ByteSummary, UnitSummary> m_summary;
    std::vector<IndexPoint> m_points;
    std::vector<QChar> m_scratch;
};
