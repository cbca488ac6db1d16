#include "logview/LogDocument.h"

#include "logview/LineSections.h"
#include "logview/LogScan.h"
#include "logview/LogSource.h"

#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Reads larger than this go past the cache.
constexpr qint64 LargeRead = 1 << 20;
// Where the log's own line break is looked for.
constexpr qint64 LineBreakReach = 64 * 1024;
// Code units past the scan's reach are counted when asked for up to this many bytes.
constexpr qint64 CountedAtOnce = 1 << 20;

} // namespace

// The log's bytes in blocks, so that painting and moving about read each stretch once.
class BlockCache
{
public:
    explicit BlockCache(std::shared_ptr<const LogSource> source) : m_source(std::move(source)) {}

    // Bytes from..to of a log of size bytes.
    QByteArray read(qint64 from, qint64 to, qint64 size)
    {
        if (to - from > LargeRead)
            return readSource(from, to - from);
        QByteArray bytes;
        bytes.reserve(to - from);
        for (qint64 index = from / BlockSize; index * BlockSize < to; ++index) {
            const QByteArray& block = blockAt(index, size);
            const qint64 blockStart = index * BlockSize;
            const qint64 start = std::max(from, blockStart) - blockStart;
            const qint64 end = std::min(to, blockStart + block.size()) - blockStart;
            bytes.append(block.constData() + start, end - start);
        }
        return bytes;
    }

    // Blocks that reach the old end hold fewer bytes than the grown log has there.
    void forgetLast() { m_blocks.clear(); }

private:
    static constexpr qint64 BlockSize = 64 * 1024;
    static constexpr size_t MostBlocks = 32;

    struct Block
    {
        qint64 index;
        QByteArray bytes;
        quint64 used;
    };

    // Zero bytes where the log's version can no longer be read: the document shows another
    // reading of the log once it has been told.
    QByteArray readSource(qint64 from, qint64 length) const
    {
        return m_source->read(from, length).value_or(QByteArray(length, '\0'));
    }

    const QByteArray& blockAt(qint64 index, qint64 size)
    {
        ++m_clock;
        for (Block& block : m_blocks) {
            if (block.index == index) {
                block.used = m_clock;
                return block.bytes;
            }
        }
        const qint64 start = index * BlockSize;
        Block fresh{index, readSource(start, std::min(BlockSize, size - start)), m_clock};
        if (m_blocks.size() < MostBlocks) {
            m_blocks.push_back(std::move(fresh));
            return m_blocks.back().bytes;
        }
        Block& oldest = *std::min_element(m_blocks.begin(), m_blocks.end(),
                                          [](const Block& a, const Block& b) { return a.used < b.used; });
        oldest = std::move(fresh);
        return oldest.bytes;
    }

    std::shared_ptr<const LogSource> m_source;
    std::vector<Block> m_blocks;
    quint64 m_clock = 0;
};

LogDocument::LogDocument(std::shared_ptr<const LogSource> source, const FileCodePage& codePage, LogEnd end,
                         QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_cache(std::make_unique<BlockCache>(m_source)),
      m_seen(m_source->currentSize().value_or(0)), m_bytes(m_seen), m_end(end), m_codePage(codePage),
      m_codec(LogCodec::forLog({}, codePage))
{
    decideCodec();
    takeInWholeCharacters();
    m_lineBreak = firstLineBreak();
    takeInWholeCharacters(); // reading the log's start can show it is no UTF-8, which ends characters elsewhere
    startScan();
}

LogDocument::LogDocument(const QString& text, QObject* parent)
    : QObject(parent), m_codec(LogCodec::forLog({}, FileCodePage::host())), m_facts(LogFacts{})
{
    m_table.appendText(text);
    m_lineBreak = firstLineBreak();
}

LogDocument::~LogDocument()
{
    if (m_scanThread) {
        m_scanThread->requestInterruption();
        m_scanThread->wait();
    }
}

// ---- Text

void LogDocument::replace(qint64 from, qint64 to, const QString& with)
{
    from = std::clamp<qint64>(from, 0, size());
    to = std::clamp<qint64>(to, from, size());
    if (from == to && with.isEmpty())
        return;
    m_table.replace(from, to, with);
    Q_EMIT edited(from, to - from, with.size());
}

QString LogDocument::text(qint64 from, qint64 to) const
{
    return m_table.text(m_logText, from, to);
}

MappedText LogDocument::mappedText(qint64 from, qint64 to) const
{
    return m_table.mappedText(m_logText, from, to);
}

qint64 LogDocument::charStart(qint64 position) const
{
    return m_table.charStart(m_logText, position);
}

QString LogDocument::lineBreak() const
{
    return m_lineBreak;
}

// The first line break of the text as it came, so that typing does not change it.
QString LogDocument::firstLineBreak() const
{
    const QString start = text(0, charStart(std::min(size(), LineBreakReach)));
    const auto first = std::find_if(start.cbegin(), start.cend(), IsLineBreak);
    if (first == start.cend() || *first == u'\n')
        return u"\n"_s;
    return first + 1 != start.cend() && first[1] == u'\n' ? u"\r\n"_s : u"\r"_s;
}

// ---- Reading

QByteArray LogDocument::readLog(qint64 from, qint64 to) const
{
    QByteArray bytes = m_cache->read(from, to, m_bytes);
    isLost();
    return bytes;
}

bool LogDocument::isLost() const
{
    if (!m_source || !m_source->isLost())
        return false;
    if (!std::exchange(m_lostTold, true))
        QMetaObject::invokeMethod(const_cast<LogDocument*>(this), &LogDocument::lost, Qt::QueuedConnection);
    return true;
}

QByteArray LogDocument::OwnLogText::bytes(qint64 from, qint64 to) const
{
    return m_document.readLog(from, std::min(to, m_document.m_bytes));
}

// The bytes are no UTF-8: the log is read in the legacy code page from now on, and the
// text is shown anew once the call that found out is over.
void LogDocument::takeLegacy() const
{
    if (m_codec.kind() != LogCodec::Kind::Utf8)
        return;
    m_legacyWanted->store(true);
    useCodec(m_codec.legacy());
    if (!m_codec.isSingleByte())
        m_index.clear(); // the scan starts afresh and indexes again
    auto* self = const_cast<LogDocument*>(this);
    QMetaObject::invokeMethod(
        self,
        [self, counted = countedEnd()] {
            Q_EMIT self->reread();
            self->growTo(self->wholeCharactersEnd(self->m_seen)); // what was held back may be whole now
            self->tellCounted(counted);
        },
        Qt::QueuedConnection);
}

// Code units counted in one code page say nothing of another.
void LogDocument::useCodec(const LogCodec& codec) const
{
    m_codec = codec;
    m_counted.clear();
    m_scannedUnits.reset();
}

// ---- Positions and code units

qint64 LogDocument::unitsBefore(qint64 position) const
{
    qint64 units = 0;
    const std::vector<LogPiece>& pieces = m_table.pieces();
    for (qsizetype index = 0; index < qsizetype(pieces.size()) && m_table.startOf(index) < position; ++index) {
        const LogPiece& piece = pieces[size_t(index)];
        const qint64 length = std::min(piece.length, position - m_table.startOf(index));
        units += piece.isTyped() ? length : unitsAtByte(piece.start + length) - unitsAtByte(piece.start);
    }
    return units;
}

qint64 LogDocument::positionAtUnits(qint64 units) const
{
    const std::vector<LogPiece>& pieces = m_table.pieces();
    for (qsizetype index = 0; index < qsizetype(pieces.size()); ++index) {
        const LogPiece& piece = pieces[size_t(index)];
        const qint64 start = m_table.startOf(index);
        if (piece.isTyped()) {
            if (units < piece.length)
                return charStart(start + units);
            units -= piece.length;
            continue;
        }
        // The unit's byte first, so that a piece that runs on past what the scan has counted is
        // not counted to its end.
        const qint64 first = unitsAtByte(piece.start);
        const qint64 end = piece.start + piece.length;
        if (const qint64 byte = byteAtUnits(first + units); byte < end)
            return charStart(start + byte - piece.start);
        units -= unitsAtByte(end) - first;
    }
    return size();
}

qint64 LogDocument::countedEnd() const
{
    return positionOfByte(countedBytes());
}

// The log's bytes before this are counted, or few enough past the scan's reach to count at once.
qint64 LogDocument::countedBytes() const
{
    const bool fixedWidth = m_codec.isSingleByte() || m_codec.unitBytes() == 2;
    if (isScanned() || fixedWidth || m_bytes - m_index.frontier() <= CountedAtOnce)
        return m_bytes;
    return m_index.frontier();
}

// The first position whose log byte is at or after a byte: before it lie that byte's
// predecessors and what was typed among them.
qint64 LogDocument::positionOfByte(qint64 byte) const
{
    const std::vector<LogPiece>& pieces = m_table.pieces();
    for (qsizetype index = 0; index < qsizetype(pieces.size()); ++index) {
        const LogPiece& piece = pieces[size_t(index)];
        if (!piece.isTyped() && piece.start + piece.length > byte)
            return m_table.startOf(index) + std::max<qint64>(0, byte - piece.start);
    }
    return size();
}

IndexPoint LogDocument::nearestPoint(qint64 byte) const
{
    IndexPoint point = m_index.atOrBeforeByte(byte);
    const auto counted = m_counted.upper_bound(byte);
    if (counted != m_counted.cbegin() && std::prev(counted)->first > point.byte)
        point = {std::prev(counted)->first, std::prev(counted)->second};
    return point;
}

IndexPoint LogDocument::nearestPointByUnits(qint64 units) const
{
    IndexPoint point = m_index.atOrBeforeUnits(units);
    for (const auto& [byte, before] : m_counted) {
        if (before > units)
            break;
        if (byte > point.byte)
            point = {byte, before};
    }
    return point;
}

// One step of at most an index spacing from a point towards limit; a step that ends short of
// the index is kept, so that counting past the index is done once.
IndexPoint LogDocument::stepFrom(const IndexPoint& point, qint64 limit, std::vector<qint32>* offsets,
                                 QString* text) const
{
    qint64 end = std::min(limit, point.byte + LogIndex::Spacing);
    if (end < limit)
        end = std::max(m_logText.charStart(end), std::min(limit, point.byte + 1));
    const QString decoded = m_logText.decode(point.byte, end, offsets);
    const IndexPoint next{end, point.units + decoded.size()};
    if (end < limit && end > m_index.frontier())
        m_counted.emplace(next.byte, next.units);
    if (text)
        *text = decoded;
    return next;
}

qint64 LogDocument::unitsAtByte(qint64 byte) const
{
    if (m_codec.isSingleByte())
        return byte;
    if (m_codec.unitBytes() == 2)
        return (std::max<qint64>(0, byte - m_codec.textStart()) + 1) / 2; // a last odd byte is a unit too
    if (m_scannedUnits && byte == m_scanFrontier)
        return *m_scannedUnits; // as far as the scan went, as it counted it
    const LogCodec::Kind kind = m_codec.kind();
    IndexPoint point = nearestPoint(byte);
    while (point.byte < byte && m_codec.kind() == kind)
        point = stepFrom(point, byte);
    return m_codec.kind() == kind ? point.units : unitsAtByte(byte);
}

qint64 LogDocument::byteAtUnits(qint64 units) const
{
    if (m_codec.isSingleByte())
        return std::min(units, m_bytes);
    if (m_codec.unitBytes() == 2)
        return std::min(m_codec.textStart() + 2 * units, m_bytes);
    const LogCodec::Kind kind = m_codec.kind();
    IndexPoint point = nearestPointByUnits(units);
    std::vector<qint32> offsets;
    QString text;
    while (point.byte < m_bytes && m_codec.kind() == kind) {
        const IndexPoint next = stepFrom(point, m_bytes, &offsets, &text);
        if (next.units > units && m_codec.kind() == kind)
            return point.byte + offsets[size_t(units - point.units)];
        point = next;
    }
    return m_codec.kind() == kind ? m_bytes : byteAtUnits(units);
}

// ---- Growing

bool LogDocument::takeInAppended(LogEnd end)
{
    if (!m_source)
        return false;
    m_end = end;
    m_seen = std::max(m_seen, m_source->currentSize().value_or(m_seen));
    const qint64 counted = countedEnd();
    const bool grew = !isLost() && growTo(wholeCharactersEnd(m_seen));
    tellCounted(counted);
    return grew;
}

void LogDocument::tellCounted(qint64 before)
{
    if (countedEnd() > before)
        Q_EMIT counted(before, countedEnd());
}

// The code page that the log's first bytes call for, before anything of it is taken in.
void LogDocument::decideCodec()
{
    if (m_scanThread)
        m_scanThread->wait();
    m_codec = LogCodec::forLog(m_source->read(0, std::min<qint64>(4, m_seen)).value_or(QByteArray()), m_codePage);
    m_scan = std::make_unique<LogScan>(m_codec, m_legacyWanted);
}

// Before anything is shown: the log's bytes as far as their characters are whole.
void LogDocument::takeInWholeCharacters()
{
    m_bytes = wholeCharactersEnd(m_seen);
    m_cache->forgetLast();
    m_table = PieceTable();
    m_table.appendLog(0, m_bytes);
}

// Where the text of a log of so many bytes ends: at its end, or, while more may be written, at
// the start of a last character that is not whole yet. Only what can never become a character
// makes the log no UTF-8.
qint64 LogDocument::wholeCharactersEnd(qint64 size) const
{
    if (m_end == LogEnd::Final || size == 0)
        return size;
    // Too short yet to tell whether it starts with a byte-order mark.
    if (size < 4 && FileCodePage::mayStartAMark(m_source->read(0, size).value_or(QByteArray())))
        return 0;
    // Enough to find where a character starts in every code page, reading on from a known start
    // where the code page needs one and the index has one near.
    constexpr qint64 Reach = 4096;
    const qint64 known = nearestPoint(size - 1).byte;
    const bool fromKnown = m_codec.needsKnownStart() && size - known <= 2 * LogIndex::Spacing;
    const qint64 from = fromKnown ? known : std::max<qint64>(0, size - Reach);
    const std::optional<QByteArray> tail = m_source->read(from, size - from);
    if (!tail)
        return m_bytes;
    const qint64 last = m_codec.charStart(from, *tail, size - 1, fromKnown);
    return last + m_codec.completePart(last, QByteArrayView(*tail).sliced(last - from), false);
}

bool LogDocument::growTo(qint64 bytes)
{
    if (bytes <= m_bytes)
        return false;
    if (m_bytes == 0)
        decideCodec(); // nothing was taken in yet: the first bytes tell the code page now
    const qint64 old = std::exchange(m_bytes, bytes);
    m_cache->forgetLast();
    const qint64 from = size();
    m_table.appendLog(old, bytes);
    if (!m_scanThread || m_scanThread->isFinished())
        startScan();
    Q_EMIT appended(from, bytes - old);
    return true;
}

LogDocument::Snapshot LogDocument::snapshot() const
{
    return {m_source,
            m_bytes,
            m_codec,
            m_table,
            m_codec.needsKnownStart() ? m_index : LogIndex(),
            std::min(m_index.frontier(), m_bytes)};
}

// ---- Scanning

void LogDocument::startScan()
{
    if (m_scanThread)
        m_scanThread->wait();
    m_scanRunTo = m_bytes;
    m_scanThread.reset(QThread::create([this, scan = m_scan.get(), source = m_source, to = m_bytes, end = m_end] {
        scan->run(
            *source, to, end, [] { return QThread::currentThread()->isInterruptionRequested(); },
            [this](const ScanReport& report) {
                QMetaObject::invokeMethod(
                    this, [this, report] { takeReport(report); }, Qt::QueuedConnection);
            });
    }));
    // The log may have grown again while it was scanned.
    connect(m_scanThread.get(), &QThread::finished, this, [this, run = ++m_scanRuns] {
        if (run == m_scanRuns && m_scanRunTo < m_bytes && !isLost())
            startScan();
    });
    m_scanThread->start();
}

void LogDocument::takeReport(const ScanReport& report)
{
    if (isLost())
        return;
    const qint64 counted = countedEnd();
    takeIn(report);
    tellCounted(counted);
}

void LogDocument::takeIn(const ScanReport& report)
{
    if (report.restarted)
        m_index.clear();
    if (report.codec.kind() != m_codec.kind() && m_codec.kind() == LogCodec::Kind::Utf8) {
        useCodec(report.codec); // the scan found first that the log is no UTF-8
        Q_EMIT reread();
        growTo(wholeCharactersEnd(m_seen));
    }
    if (report.codec.kind() == m_codec.kind())
        m_index.add(report.points, report.frontier);
    if (!report.finished)
        return;
    m_scannedTo = report.end;
    m_scanFrontier = report.frontier;
    m_scannedUnits = report.codec.kind() == m_codec.kind() ? std::optional(report.units) : std::nullopt;
    m_facts = report.facts;
    m_counted.clear();
    Q_EMIT scanned();
}
