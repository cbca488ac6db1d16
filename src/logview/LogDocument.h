#pragma once

#include "logview/LogCodec.h"
#include "logview/LogFacts.h"
#include "logview/LogIndex.h"
#include "logview/LogSource.h"
#include "logview/PieceTable.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BlockCache;
class LogScan;
class QThread;
struct ScanReport;

// The text of a log as the viewer holds it: the log's bytes, read in stretches as they are
// asked for and decoded on the way, with what the user has typed kept apart in a table of
// pieces, so that an edit costs the same at any size and the log itself is never written.
//
// A position is a place between two characters: where the log's text stands it counts the
// log's bytes, where typed text stands its code units. The log is scanned once in the
// background: that decides its code page (it can turn out to be no UTF-8 after all, which
// rereads the whole text), indexes where its characters lie, and finds what its status line
// is made of.
class LogDocument : public QObject
{
    Q_OBJECT

public:
    // A log, as far as it has been written now.
    LogDocument(std::shared_ptr<const LogSource> source, const FileCodePage& codePage, LogEnd end,
                QObject* parent = nullptr);
    // A document of a text alone.
    explicit LogDocument(const QString& text, QObject* parent = nullptr);
    ~LogDocument() override;

    qint64 size() const { return m_table.size(); }
    // from and to lie between characters.
    QString text(qint64 from, qint64 to) const;
    MappedText mappedText(qint64 from, qint64 to) const;
    // The start of the character that holds a position.
    qint64 charStart(qint64 position) const;
    void replace(qint64 from, qint64 to, const QString& with);
    // The line break the log uses itself (its first one), for a line the user adds.
    QString lineBreak() const;

    // Code units of text before a position, as a QString of the whole text would count them.
    qint64 unitsBefore(qint64 position) const;
    // The position of the character that holds a code unit; size() past the end.
    qint64 positionAtUnits(qint64 units) const;
    // How far code units are counted already, so that the two above answer at once for any
    // place before: the end, or, while the scan is still on its way through a log whose
    // characters take varying numbers of bytes, the place it has reached. It grows as the scan
    // goes on, which counted() tells.
    qint64 countedEnd() const;

    const LogCodec& codec() const { return m_codec; }
    const LogIndex& index() const { return m_index; }
    // Whether the version of the log that the document shows can no longer be read: it was cut
    // short or written anew. The first to find out makes the document tell lost().
    bool isLost() const;

    // Whether the scan has reached the log's end, and what it found there.
    bool isScanned() const { return m_scannedTo == m_bytes; }
    const std::optional<LogFacts>& facts() const { return m_facts; }

    // Takes in the bytes appended to the log since it was opened or last grew: they are
    // shown after everything else and scanned; edits and positions before them stay.
    // False when the document has not grown.
    bool takeInAppended(LogEnd end = LogEnd::MayGrow);

    // What a search reads in a thread of its own: the document as it stands.
    struct Snapshot
    {
        std::shared_ptr<const LogSource> source;
        qint64 logSize = 0; // how much of the log the document holds
        LogCodec codec;
        PieceTable table;
        LogIndex index; // where the codec needs places known to start a character
        // How far the scan has read the log in the codec's code page: as far as a UTF-8 log's
        // bytes are known to be UTF-8.
        qint64 scanned = 0;
    };
    Snapshot snapshot() const;

Q_SIGNALS:
    // removed characters at from gave way to added ones (both counted as positions).
    void edited(qint64 from, qint64 removed, qint64 added);
    // The whole text reads anew: the log turned out to be no UTF-8.
    void reread();
    void appended(qint64 from, qint64 added);
    void scanned();
    // The code units from..to (positions) are counted now.
    void counted(qint64 from, qint64 to);
    // The log can no longer be read as it was: only a new reading of it shows it.
    void lost();

private:
    // The log's text as the document reads it.
    class OwnLogText : public LogText
    {
    public:
        explicit OwnLogText(const LogDocument& document) : m_document(document) {}

    protected:
        QByteArray bytes(qint64 from, qint64 to) const override;
        qint64 knownStart(qint64 byte) const override { return m_document.nearestPoint(byte).byte; }
        const LogCodec& codec() const override { return m_document.m_codec; }
        void takeLegacy() const override { m_document.takeLegacy(); }

    private:
        const LogDocument& m_document;
    };

    QByteArray readLog(qint64 from, qint64 to) const;
    void decideCodec();
    void takeInWholeCharacters();
    qint64 wholeCharactersEnd(qint64 size) const;
    bool growTo(qint64 bytes);
    void tellCounted(qint64 before);
    QString firstLineBreak() const;
    void takeLegacy() const;
    void useCodec(const LogCodec& codec) const;
    qint64 countedBytes() const;
    qint64 positionOfByte(qint64 byte) const;
    qint64 unitsAtByte(qint64 byte) const;
    qint64 byteAtUnits(qint64 units) const;
    IndexPoint nearestPoint(qint64 byte) const;
    IndexPoint nearestPointByUnits(qint64 units) const;
    IndexPoint stepFrom(const IndexPoint& point, qint64 limit, std::vector<qint32>* offsets = nullptr,
                        QString* text = nullptr) const;

    void startScan();
    void takeReport(const ScanReport& report);
    void takeIn(const ScanReport& report);

    std::shared_ptr<const LogSource> m_source;
    std::unique_ptr<BlockCache> m_cache;
    qint64 m_seen = 0;  // how far the log reached when last looked at
    qint64 m_bytes = 0; // how much of that the document holds
    LogEnd m_end = LogEnd::MayGrow;
    FileCodePage m_codePage = FileCodePage::host();
    mutable LogCodec m_codec;
    mutable LogIndex m_index;
    mutable std::map<qint64, qint64> m_counted; // byte -> units, counted past the index on request
    const std::shared_ptr<std::atomic<bool>> m_legacyWanted = std::make_shared<std::atomic<bool>>(false);

    PieceTable m_table;
    QString m_lineBreak;
    const OwnLogText m_logText{*this};

    std::unique_ptr<LogScan> m_scan;
    std::unique_ptr<QThread> m_scanThread;
    int m_scanRuns = 0;     // the latest run's finish alone may start the next
    qint64 m_scanRunTo = 0; // how far the latest run was to read
    qint64 m_scannedTo = 0; // how far the last run that ended was to read
    qint64 m_scanFrontier = 0;
    mutable std::optional<qint64> m_scannedUnits; // code units of the log up to m_scanFrontier
    std::optional<LogFacts> m_facts;
    mutable bool m_lostTold = false;
};
