/*
 * Tests LogStatusLine, which sums up an engine log's decoded text as a time-taken and completed
 * status line, against LogScan::scanAll, which reaches the same facts by reading the log's bytes
 * in slices. The table rows fix the rules: the completion marker counts only in capitals, and the
 * duration comes from the last "Documentation generation took" sentence, found in any letter case,
 * up to its full stop. Line breaks in the duration read as spaces, and a long duration is cut at
 * 200 characters plus an ellipsis. A random round then compares both paths across code pages and
 * slice sizes.
 */
#include "engine/LogSummary.h"
#include "logview/LogScan.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

class LogSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusLineSummarisesTheLog_data();
    void statusLineSummarisesTheLog();
    void unreadableLogSaysSoAndKnowsNothing();
    void scanFindsWhatThePatternFinds_data();
    void scanFindsWhatThePatternFinds();
};

namespace {

// Matched exactly and with case; a mixed-case copy is not a marker.
const QString Marker = u"DOCUMENTATION GENERATION COMPLETE"_s;

QString completed(const QString& timeTaken)
{
    return u"Time Taken: "_s + timeTaken + u"       Documentation Process Completed?: Yes"_s;
}

// A log that is not completed always shows an Unknown time, even when a duration sentence is
// present.
const QString NotCompleted = u"Time Taken: Unknown       Documentation Process Completed?: No"_s;
// The result for an empty or unreadable log, where even completion is not known.
const QString NothingKnown = u"Time Taken: Unknown       Documentation Process Completed?: Unknown"_s;

// The status line from a scan of the log's bytes, which never holds the whole text; slice is
// how many bytes the scan takes at a time.
QString scannedStatusLine(const QByteArray& bytes, const FileCodePage& codePage, qint64 slice = 65536)
{
    return StatusLineOf(LogScan::scanAll(bytes, codePage, slice).facts);
}

// A log made of pieces that the summary's rules turn on, in any order.
QByteArray randomLog(QRandomGenerator& random)
{
    // The pieces include partial sentences and markers, every kind of line break, broken and
    // complete multi-byte sequences, and a 4100-byte run longer than any slice, so matches and
    // characters fall across slice edges.
    static const QByteArray pieces[] = {"Documentation generation took ",
                                        "documentation GENERATION TOOK ",
                                        "Documentation generation took",
                                        "DOCUMENTATION GENERATION COMPLETE",
                                        "DOCUMENTATION GENERATION COMPLET",
                                        ".",
                                        "..",
                                        "\r\n",
                                        "\n",
                                        "\r",
                                        " ",
                                        "42 seconds",
                                        "3.5",
                                        "x",
                                        "caf\xc3\xa9",
                                        "\xe9",
                                        "\xf0\x9f\x98\x80",
                                        "\xc3",
                                        QByteArray(4100, 'y'),
                                        "\xef\xbb\xbf",
                                        "took ",
                                        "Documentation "};
    // bounded(8) == 0 puts a three-byte prefix on about one log in eight; the same bytes also
    // appear among the pieces, so the scan meets them both at the start and in the middle.
    QByteArray log = random.bounded(8) == 0 ? "\xef\xbb\xbf"_ba : QByteArray();
    // Up to 29 pieces are used; zero pieces give an empty log, which the caller skips.
    for (int count = random.bounded(30); count > 0; --count)
        log += pieces[random.bounded(int(std::size(pieces)))];
    return log;
}

} // namespace

void LogSummaryTest::statusLineSummarisesTheLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("statusLine");

    QTest::addRow("three lines") << "Start\r\nDocumentation generation took 42 seconds.\r\n"
                                    "DOCUMENTATION GENERATION COMPLETE"_ba
                                 << completed(u"42 seconds"_s);
    QTest::addRow("marker in mixed case is no marker")
        << "Start\nDocumentation generation took 42 seconds.\nDocumentation Generation Complete\n"_ba << NotCompleted;
    QTest::addRow("duration sentence in capitals")
        << "Start\nDOCUMENTATION GENERATION TOOK 12 seconds.\nDOCUMENTATION GENERATION COMPLETE\n"_ba
        << completed(u"12 seconds"_s);
    // "3.5 seconds" gives "3", because the first full stop ends the duration.
    QTest::addRow("decimal point ends the duration")
        << "Start\nDocumentation generation took 3.5 seconds.\nDOCUMENTATION GENERATION COMPLETE\n"_ba
        << completed(u"3"_s);
    QTest::addRow("last of two sentences") << "Start\nDocumentation generation took 1 minute.\n"
                                              "Documentation generation took 2 minutes.\n"
                                              "DOCUMENTATION GENERATION COMPLETE\n"_ba
                                           << completed(u"2 minutes"_s);
    // The marker may come before the sentence; only its presence matters.
    QTest::addRow("marker after the last sentence counts too")
        << "DOCUMENTATION GENERATION COMPLETE\nDocumentation generation took 9 seconds.\n"_ba
        << completed(u"9 seconds"_s);
    QTest::addRow("sentence without marker")
        << "Start\nDocumentation generation took 42 seconds.\nEnd\n"_ba << NotCompleted;
    QTest::addRow("marker without sentence")
        << "Start\nDOCUMENTATION GENERATION COMPLETE\n"_ba << completed(u"Unknown"_s);
    // A sentence with nothing before it gives an Unknown duration.
    QTest::addRow("sentence at the very start")
        << "Documentation generation took 42 seconds.\nDOCUMENTATION GENERATION COMPLETE\n"_ba
        << completed(u"Unknown"_s);
    // With nothing after the full stop the duration is Unknown.
    QTest::addRow("full stop as the last character")
        << "DOCUMENTATION GENERATION COMPLETE\nDocumentation generation took 42 seconds."_ba << completed(u"Unknown"_s);
    QTest::addRow("line breaks in the duration read as spaces")
        << "Start\nDocumentation generation took 2\r\nminutes\n17 seconds.\nDOCUMENTATION GENERATION COMPLETE\n"_ba
        << completed(u"2 minutes 17 seconds"_s);
    QTest::addRow("line and paragraph separators in the duration read as spaces")
        << "Start\nDocumentation generation took 2\xe2\x80\xa8minutes\xe2\x80\xa9"
           "17 seconds.\nDOCUMENTATION GENERATION "
           "COMPLETE\n"_ba
        << completed(u"2 minutes 17 seconds"_s);
    // 5000 x's are cut to the first 200 followed by an ellipsis.
    QTest::addRow("runaway duration is cut short")
        << "Start\nDocumentation generation took " + QByteArray(5000, 'x') + ".\n" + Marker.toLatin1()
        << completed(QString(200, u'x') + u'\u2026');
    // Only the 199 x's are kept, because the character after them is not split to reach 200.
    QTest::addRow("runaway duration is not cut inside a character")
        << "Start\nDocumentation generation took " + QByteArray(199, 'x') + "\xf0\x9f\x98\x80 and on.\n" +
               Marker.toLatin1()
        << completed(QString(199, u'x') + u'\u2026');
    QTest::addRow("invalid bytes") << "\x81\xff\xfe Start\x00\nDocumentation generation took 5 \xe9seconds.\n\xc3"
                                      "DOCUMENTATION GENERATION COMPLETE\x8f\n"_ba
                                   << completed(u"5 \u00e9seconds"_s);
    QTest::addRow("only a line break") << "\n"_ba << NotCompleted;
    QTest::addRow("empty") << QByteArray() << NothingKnown;
}

void LogSummaryTest::statusLineSummarisesTheLog()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, statusLine);
    // Both paths decode with the host code page; an empty log is checked only through
    // LogStatusLine.
    QCOMPARE(LogStatusLine(FileCodePage::host().decode(log)), statusLine);
    if (!log.isEmpty())
        QCOMPARE(scannedStatusLine(log, FileCodePage::host()), statusLine);
}

void LogSummaryTest::unreadableLogSaysSoAndKnowsNothing()
{
    QCOMPARE(LogStatusLine({}), NothingKnown);
}

void LogSummaryTest::scanFindsWhatThePatternFinds_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<bool>("utf16");
    QTest::addRow("windows-1252") << u"windows-1252"_s << false;
    QTest::addRow("Shift_JIS (windows-932)") << u"windows-932"_s << false;
    QTest::addRow("UTF-16 with its mark") << u"windows-1252"_s << true;
}

// The scan's status line is the pattern facility's, on random logs read in slices of random
// sizes, so that every text the rules look for also falls across slices.
void LogSummaryTest::scanFindsWhatThePatternFinds()
{
    QFETCH(QString, codePage);
    QFETCH(bool, utf16);
    const FileCodePage pages = FileCodePage::named(codePage);
    // The fixed seed 3 makes every run replay the same 1500 logs and slice sizes.
    QRandomGenerator random(3);
    for (int round = 0; round < 1500; ++round) {
        QByteArray log = randomLog(random);
        if (utf16) {
            const QString text = QString::fromUtf8(log);
            // The UTF-8 log is re-encoded as UTF-16 code units in host byte order behind a
            // two-byte mark, so the decode and the scan both read the same UTF-16 bytes.
            log = "\xff\xfe"_ba + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        const QString text = pages.decode(log);
        // Logs that decode to empty text are skipped, as the empty log is in
        // statusLineSummarisesTheLog.
        if (text.isEmpty())
            continue;
        // Slices of 4 to 63 bytes put the 4100-byte piece, and many shorter pieces, across slice
        // edges.
        const qint64 slice = 4 + random.bounded(60);
        QCOMPARE(scannedStatusLine(log, pages, slice), LogStatusLine(text));
    }
}

QTEST_APPLESS_MAIN(LogSummaryTest)
#include "tst_logsummary.moc"
