#include "engine/LogSummary.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LogSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusLineSummarisesTheLog_data();
    void statusLineSummarisesTheLog();
    void contentIsTheDecodedLog_data();
    void contentIsTheDecodedLog();
    void unreadableLogSaysSoAndKnowsNothing();
};

namespace {

const QString Marker = u"DOCUMENTATION GENERATION COMPLETE"_s;

QString completed(const QString& timeTaken)
{
    return u"Time Taken: "_s + timeTaken + u"       Documentation Process Completed?: Yes"_s;
}

const QString NotCompleted = u"Time Taken: Unknown       Documentation Process Completed?: No"_s;
const QString NothingKnown = u"Time Taken: Unknown       Documentation Process Completed?: Unknown"_s;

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
    QTest::addRow("decimal point ends the duration")
        << "Start\nDocumentation generation took 3.5 seconds.\nDOCUMENTATION GENERATION COMPLETE\n"_ba
        << completed(u"3"_s);
    QTest::addRow("last of two sentences") << "Start\nDocumentation generation took 1 minute.\n"
                                              "Documentation generation took 2 minutes.\n"
                                              "DOCUMENTATION GENERATION COMPLETE\n"_ba
                                           << completed(u"2 minutes"_s);
    QTest::addRow("marker after the last sentence counts too")
        << "DOCUMENTATION GENERATION COMPLETE\nDocumentation generation took 9 seconds.\n"_ba
        << completed(u"9 seconds"_s);
    QTest::addRow("sentence without marker")
        << "Start\nDocumentation generation took 42 seconds.\nEnd\n"_ba << NotCompleted;
    QTest::addRow("marker without sentence")
        << "Start\nDOCUMENTATION GENERATION COMPLETE\n"_ba << completed(u"Unknown"_s);
    QTest::addRow("sentence at the very start")
        << "Documentation generation took 42 seconds.\nDOCUMENTATION GENERATION COMPLETE\n"_ba
        << completed(u"Unknown"_s);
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
    QTest::addRow("runaway duration is cut short")
        << "Start\nDocumentation generation took " + QByteArray(5000, 'x') + ".\n" + Marker.toLatin1()
        << completed(QString(200, u'x') + u'\u2026');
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
    QCOMPARE(LogStatusLine(LogText({log, {}}, FileCodePage::host())), statusLine);
}

void LogSummaryTest::contentIsTheDecodedLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("content");

    QTest::addRow("UTF-8") << "Caf\xc3\xa9\r\nDone.\r\n"_ba << u"Caf\u00e9\r\nDone.\r\n"_s;
    QTest::addRow("not UTF-8: the legacy code page") << "Caf\xe9\r\n"_ba << u"Caf\u00e9\r\n"_s;
    QTest::addRow("zero bytes stay") << "a\x00z"_ba << u"a\u0000z"_s;
    QTest::addRow("empty") << QByteArray() << UnreadableLogText;
}

void LogSummaryTest::contentIsTheDecodedLog()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, content);
    QCOMPARE(LogBoxText(LogText({log, {}}, FileCodePage::named(u"windows-1252"_s))), content);
}

void LogSummaryTest::unreadableLogSaysSoAndKnowsNothing()
{
    const QString text = LogText({std::nullopt, u"Sharing violation"_s}, FileCodePage::host());
    QCOMPARE(LogBoxText(text), u"<unable to read contents of log file>"_s);
    QCOMPARE(LogStatusLine(text), NothingKnown);
}

QTEST_APPLESS_MAIN(LogSummaryTest)
#include "tst_logsummary.moc"
