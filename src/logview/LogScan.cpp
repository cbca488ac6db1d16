/*
 * Runs one pass over a log's bytes in reads of up to sixteen slices, cut back to whole characters,
 * and scans each slice in turn. At the start of each slice it may set an index point, then counts
 * the slice's code units and feeds the status-line summary. It hands the caller reports of new
 * points now and then, and one more when the run ends. When UTF-8 fails, in the bytes or through
 * the shared flag, the scan either keeps what it has read as single-byte text or starts over from
 * byte zero, and marks the next report as restarted.
 */
#include "logview/LogScan.h"

#include "logview/LogSource.h"

#include <algorithm>

namespace {

constexpr qint64 SlicesPerRead = 16;
constexpr size_t PointsPerReport = 256;

} // namespace

LogScan::LogScan(const LogCodec& codec, std::shared_ptr<const std::atomic<bool>> legacyWanted, qint64 slice)
    : m_codec(codec), m_legacyWanted(std::move(legacyWanted)), m_slice(std::max<qint64>(4, slice))
{
    // Slices below 4 bytes are raised to 4, so every slice leaves room for a multi-byte character.
    startAfresh(codec);
}

void LogScan::startAfresh(const LogCodec& codec)
{
    m_codec = codec;
    m_position = m_units = 0;
    m_nextPoint = 0;
    m_points.clear();
    // Codecs that keep ASCII are summarised over raw bytes, from after any byte-order mark; all
    // others over decoded UTF-16.
    if (codec.keepsAscii())
        m_summary = ByteSummary(codec.textStart());
    else
        m_summary = UnitSummary(0);
}

// UTF-8 gives way to the legacy code page. Where each byte is a character and no byte-order
// mark came first, what has been read holds as it stands; otherwise the log is read afresh.
void LogScan::turnLegacy()
{
    const LogCodec legacy = m_codec.legacy();
    // Kept in place only when the legacy codec has one byte per character and no byte-order mark
    // was skipped.
    if (legacy.isSingleByte() && m_codec.textStart() == 0) {
        m_codec = legacy;
        // Units now equal bytes. For example, 300 bytes read means 300 units, and with 128-byte
        // slices the points become {0,0}, {128,128} and {256,256}.
        m_units = m_position;
        // Every byte a character now: the points so far, reported or not, give way to these.
        m_points.clear();
        for (qint64 byte = 0; byte < m_position; byte += m_slice)
            m_points.push_back({byte, byte});
        m_restarted = true;
        return;
    }
    // Position goes back to 0, so the loop in run reads the log again from its start.
    startAfresh(legacy);
    m_restarted = true;
}

bool LogScan::run(const LogSource& source, qint64 to, LogEnd end, const std::function<bool()>& stop,
                  const std::function<void(ScanReport)>& report)
{
    while (m_position < to) {
        if (stop())
            return false;
        // Another reader may have found first that the log is not UTF-8; the shared flag is
        // checked only while the codec is still UTF-8.
        if (m_codec.kind() == LogCodec::Kind::Utf8 && m_legacyWanted && m_legacyWanted->load())
            turnLegacy();
        // With the default 64 KiB slices, one read is at most 1 MiB.
        const qint64 length = std::min(m_slice * SlicesPerRead, to - m_position);
        const std::optional<QByteArray> read = source.read(m_position, length);
        if (!read)
            return false;
        const QByteArray& bytes = *read;
        const bool atEnd = m_position + length == to;
        // Only a Final log's last read may treat its trailing bytes as complete; otherwise whole
        // stops before a partial character.
        qsizetype whole = m_codec.completePart(m_position, bytes, atEnd && end == LogEnd::Final);
        if (whole == 0 && atEnd && end == LogEnd::MayGrow)
            break; // a character not written whole yet: the next run takes it
        // A run of bytes holding no character end is scanned as it stands, so the scan still moves
        // forward.
        if (whole == 0)
            whole = bytes.size(); // no character ends in it: it is taken as it is
        // When scanChunk returns false, the codec changed and no report goes out; the next
        // iteration goes on from m_position, which is unchanged or back at 0. At 256 points, about
        // 16 MiB of 64 KiB slices, or after a restart, the new points are handed over.
        if (scanChunk(m_position, QByteArrayView(bytes).first(whole)) &&
            (m_points.size() >= PointsPerReport || m_restarted))
            report(takeReport(to, false));
    }
    // A break on a partial last character still reaches this final report, with frontier at that
    // character's start.
    report(takeReport(to, true));
    return true;
}

// The chunk in slices, an index point before each; false when the code page changed on the way.
bool LogScan::scanChunk(qint64 offset, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = std::min<qsizetype>(m_slice, bytes.size() - at);
        // Every slice but the chunk's last is cut back to whole characters, keeping at least one
        // byte so the loop always advances; the chunk's end was already cut to whole characters in
        // run.
        if (at + length < bytes.size())
            length = std::max<qsizetype>(1, m_codec.completePart(offset + at, bytes.sliced(at, length), false));
        if (!scanSlice(offset + at, bytes.sliced(at, length)))
            return false;
        at += length;
    }
    return true;
}

bool LogScan::scanSlice(qint64 offset, QByteArrayView bytes)
{
    // A point goes at the first slice start at or past m_nextPoint, holding the units counted
    // before it.
    if (offset >= m_nextPoint) {
        m_points.push_back({offset, m_units});
        m_nextPoint = offset + m_slice;
    }
    if (!m_codec.keepsAscii())
        scanUnits(offset, bytes);
    else if (!scanBytes(offset, bytes)) {
        turnLegacy();
        return false;
    }
    m_position = offset + bytes.size();
    return true;
}

bool LogScan::scanBytes(qint64 offset, QByteArrayView bytes)
{
    if (m_codec.kind() == LogCodec::Kind::Utf8) {
        m_scratch.resize(std::max(m_scratch.size(), size_t(bytes.size())));
        // nullopt means these bytes are not valid UTF-8, and the caller turns to the legacy code
        // page.
        const std::optional<qsizetype> units = m_codec.countUtf8Units(offset, bytes, m_scratch.data());
        if (!units)
            return false;
        m_units += *units;
    } else {
        m_units += m_codec.isSingleByte() ? bytes.size() : m_codec.decode(offset, bytes).value_or(QString()).size();
    }
    std::get<ByteSummary>(m_summary).feed(bytes.data(), bytes.size());
    return true;
}

void LogScan::scanUnits(qint64 offset, QByteArrayView bytes)
{
    const QString text = m_codec.decode(offset, bytes).value_or(QString());
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    m_units += text.size();
    std::get<UnitSummary>(m_summary).feed(units, text.size());
}

ScanReport LogScan::takeReport(qint64 to, bool finished)
{
    // The restart flag is cleared and the points moved out, so each report carries only what came
    // after the previous one.
    ScanReport report{
        std::exchange(m_restarted, false), m_codec, std::exchange(m_points, {}), m_position, to, finished, 0, {}};
    if (report.finished) {
        report.units = m_units;
        report.facts = facts();
    }
    return report;
}

LogFacts LogScan::facts() const
{
    if (const auto* units = std::get_if<UnitSummary>(&m_summary)) {
        const auto& duration = units->duration();
        // The buffer is copied as UTF-16 units, with nothing stripped.
        if (!duration) // as it stands: fromStdU16String would take a leading U+FEFF for a byte-order mark
            return {units->completed(), std::nullopt};
        return {units->completed(),
                QString(reinterpret_cast<const QChar*>(duration->data()), qsizetype(duration->size()))};
    }
    const ByteSummary& bytes = std::get<ByteSummary>(m_summary);
    if (!bytes.duration())
        return {bytes.completed(), std::nullopt};
    // A duration cut short may end inside a character, which is left out.
    QByteArrayView duration(bytes.duration()->data(), qsizetype(bytes.duration()->size()));
    // Trailing bytes of a character cut short are dropped before decoding.
    duration = duration.first(m_codec.completePart(m_codec.textStart(), duration, false));
    const std::optional<QString> text = m_codec.decode(m_codec.textStart(), duration);
    // If this codec cannot decode the duration, the legacy code page's decoding is used.
    return {bytes.completed(), text.value_or(m_codec.legacy().decode(0, duration).value_or(QString()))};
}

ScanReport LogScan::scanAll(const QByteArray& bytes, const FileCodePage& codePage, qint64 slice)
{
    const MemoryLogSource source(bytes);
    // The codec is chosen from at most the first four bytes; no legacy flag is shared and stop
    // never fires.
    LogScan scan(LogCodec::forLog(QByteArrayView(bytes).first(std::min<qsizetype>(4, bytes.size())), codePage), nullptr,
                 slice);
    std::vector<IndexPoint> points;
    ScanReport last{false, scan.m_codec, {}, 0, 0, false, 0, {}};
    scan.run(
        source, bytes.size(), LogEnd::Final, [] { return false; },
        [&](const ScanReport& report) {
            // After a restart, the points gathered so far belong to the abandoned reading and are
            // dropped.
            if (report.restarted)
                points.clear();
            points.insert(points.end(), report.points.cbegin(), report.points.cend());
            last = report;
        });
    // The final report holds only its own batch of points, so the full gathered list replaces
    // them.
    last.points = std::move(points);
    return last;
}
