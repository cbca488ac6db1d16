/*
 * Tests LogDocument against reference results: each case either decodes the same bytes with
 * FileCodePage::decode or applies the same edits to a plain QString, then compares the document's
 * text, its mapping between byte positions and code units, its index points and its status line
 * with that reference. Documents sit over a MemoryLogSource, so the growing-log cases can append
 * bytes and call takeInAppended, first with LogEnd::MayGrow and finally with LogEnd::Final. Checks
 * that need scan results first poll isScanned with QTRY_VERIFY, which runs the event loop until it
 * holds or times out. LineSections is checked over the same documents, both for splitting text
 * into lines and for cutting long lines into pieces.
 */
#include "engine/LogSummary.h"
#include "logview/LineSections.h"
#include "logview/LogDocument.h"
#include "logview/LogScan.h"
#include "logview/LogSource.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Qt Test case; each private slot is one test, and a slot named with a _data suffix supplies the
// rows for the slot of the same name without it.
class LogDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textIsTheDecodedLog_data();
    void textIsTheDecodedLog();
    void positionsAndCodeUnitsCorrespond_data();
    void positionsAndCodeUnitsCorrespond();
    void indexPointsAgreeWithTheText_data();
    void indexPointsAgreeWithTheText();
    void editsKeepTheTextAQStringWouldHold();
    void appendedBytesAreTakenInAfterTheEdits();
    void aCharacterCutAtTheEndOfAGrowingLogIsHeldBack_data();
    void aCharacterCutAtTheEndOfAGrowingLogIsHeldBack();
    void lineBreakForNewLinesIsTheLogsOwn_data();
    void lineBreakForNewLinesIsTheLogsOwn();
    void sectionsAreTheLines_data();
    void sectionsAreTheLines();
    void longLinesAreCutWhereWordsStart_data();
    void longLinesAreCutWhereWordsStart();
};

namespace {

// Code page used when a test names none; documentOf and the index and edit tests all read their
// logs with it.
const FileCodePage Legacy = FileCodePage::named(u"windows-1252"_s);

// Builds a document over an in-memory copy of the bytes, marked LogEnd::Final so the log counts as
// complete and a character cut at the end is not held back.
std::unique_ptr<LogDocument> documentOf(const QByteArray& bytes, const FileCodePage& codePage = Legacy)
{
    return std::make_unique<LogDocument>(std::make_shared<MemoryLogSource>(bytes), codePage, LogEnd::Final);
}

// Builds a log of numbered lines, each holding the same multi-byte UTF-8 characters, so the whole
// log is UTF-8 unless a caller appends something that is not.
QByteArray mixedLog(int lines)
{
    QByteArray log;
    for (int line = 0; line < lines; ++line) {
        log += "line " + QByteArray::number(line) + " caf\xc3\xa9 \xf0\x9f\x98\x80";
        log += line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r";
    }
    return log;
}

// Every kind of broken UTF-8 among whole characters of every length.
const QByteArray BrokenUtf8 = "caf\xe9 \xe2\x82\xac \xf0\x9f\x98\x80 \xe2\x82! \xc3( \xed\xa0\x80 \xf4\x90\x80\x80 "
                              "\xe0\x80 \x80\x80 \xc0\xaf \xf0\x9f\x98 end\r\n";

} // namespace

void LogDocumentTest::textIsTheDecodedLog_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codePage");

    QTest::addRow("UTF-8, every line break") << "a\r\nb\nc\rd\xc3\xa9"_ba << u"windows-1252"_s;
    QTest::addRow("legacy") << "Caf\xe9\r\n"_ba << u"windows-1252"_s;
    // The one byte that is not UTF-8 comes after 20000 lines, so a reading settled from the start
    // of the log alone would give a different text from the whole-file decode.
    QTest::addRow("no UTF-8 far into the log") << mixedLog(20000) + "\xe9" << u"windows-1252"_s;
    QTest::addRow("unfinished sequence at the end") << "caf\xc3\xa9 \xe9"_ba << u"windows-1252"_s;
    QTest::addRow("one byte of a sequence") << "\xc3"_ba << u"windows-1252"_s;
    QTest::addRow("UTF-8 mark") << "\xef\xbb\xbf"
                                   "abc\r\n\xef\xbb\xbf"_ba
                                << u"windows-1252"_s;
    QTest::addRow("UTF-8 mark, no UTF-8") << "\xef\xbb\xbf"
                                             "ab\xe9"_ba
                                          << u"windows-1252"_s;
    // The literals hold zero bytes, so the length is passed explicitly; without it QByteArray
    // would stop at the first zero byte.
    QTest::addRow("UTF-16LE") << QByteArray("\xff\xfe"
                                            "a\0\r\0\n\0\x3d\xd8\x00\xde",
                                            10)
                              << u"windows-1252"_s;
    QTest::addRow("UTF-16BE, cut short") << QByteArray("\xfe\xff\0a\0\n\0", 7) << u"windows-1252"_s;
    QTest::addRow("UTF-32LE") << QByteArray("\xff\xfe\0\0a\0\0\0\0\xf6\x01\0\n\0\0\0", 16) << u"windows-1252"_s;
    QTest::addRow("zero bytes") << QByteArray("a\0z", 3) << u"windows-1252"_s;
    QTest::addRow("Shift_JIS (windows-932)")
        << "\x93\xfa\x96\x7b\x8c\xea\r\n\x83\x5c\x83\x74\x83\x67\xe9"_ba << u"windows-932"_s;
    // UTF-8 bytes in a log whose code page is multi-byte, so the result depends on which reading
    // the document picks for the whole file.
    QTest::addRow("UTF-8 in a two-byte code page") << "\xe6\x97\xa5\xe6\x9c\xac\r\n"_ba << u"windows-932"_s;
    QTest::addRow("legacy code page UTF-8 (65001)") << BrokenUtf8 << u"UTF-8"_s;
    QTest::addRow("legacy code page UTF-8, far into the log") << mixedLog(20000) + BrokenUtf8 << u"UTF-8"_s;
#ifdef Q_OS_WIN
    // This row exists only on Windows, where that code page name is expected to resolve.
    QTest::addRow("code page 65001") << BrokenUtf8 << u"windows-65001"_s;
#endif
}

// Whatever the log holds, the document's text is what the host's decoding gives for the
// whole file, and the status line is what the pattern facility gives for that text.
void LogDocumentTest::textIsTheDecodedLog()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codePage);
    const FileCodePage pages = FileCodePage::named(codePage);
    // The whole-file decode is the reference that every other check in this test is measured
    // against.
    const QString expected = pages.decode(bytes);
    const auto document = documentOf(bytes, pages);
    QTRY_VERIFY(document->isScanned());
    QCOMPARE(document->text(0, document->size()), expected);
    // unitsBefore at the end position must equal the length of the decoded text in UTF-16 code
    // units.
    QCOMPARE(document->unitsBefore(document->size()), expected.size());
    // The status line is compared only when the decoded text is not empty.
    if (!expected.isEmpty())
        QCOMPARE(StatusLineOf(*document->facts()), LogStatusLine(expected));
}

void LogDocumentTest::positionsAndCodeUnitsCorrespond_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Under windows-1252 every byte is one code unit, so in the long row byte 6 is also unit 6
    // once the trailing byte makes the whole log a legacy reading.
    QTest::addColumn<qint64>("at");      // where text is typed, a byte between characters
    QTest::addColumn<qsizetype>("unit"); // where it stands in the text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("codePage");
    const QString cp1252 = u"windows-1252"_s;
    QTest::addRow("UTF-8") << mixedLog(40) << qint64(0) << qsizetype(0) << QString() << cp1252;
    QTest::addRow("legacy") << mixedLog(40) + "\xe9" << qint64(0) << qsizetype(0) << QString() << cp1252;
    QTest::addRow("UTF-16") << QByteArray("\xff\xfe"
                                          "a\0\r\0\n\0\x3d\xd8\x00\xde"
                                          "b\0",
                                          12)
                            << qint64(0) << qsizetype(0) << QString() << cp1252;
    QTest::addRow("UTF-8 mark") << "\xef\xbb\xbf" + mixedLog(5) << qint64(0) << qsizetype(0) << QString() << cp1252;
    // ASCII-only bytes, so byte 2 and unit 2 coincide; the typed text holds a character needing a
    // surrogate pair, which tests mapping inside typed pieces.
    QTest::addRow("typed surrogate pair") << "ab\r\ncd"_ba << qint64(2) << qsizetype(2) << u"x\U0001F600y"_s << cp1252;
    // Past the stretch the document reads when it opens, for its line break.
    QTest::addRow("no UTF-8 past a typed piece, read before the scan tells")
        << "caf\xc3\xa9 " + QByteArray(70000, 'x') + "\xe9" << qint64(6) << qsizetype(6) << u"t"_s << cp1252;
    QTest::addRow("legacy code page UTF-8 (65001)")
        << BrokenUtf8 + mixedLog(3) << qint64(0) << qsizetype(0) << QString() << u"UTF-8"_s;
}

// Each code unit of the text maps to the position of its character, and back; the text is
// always one reading of the log, also when the first read finds that it is no UTF-8.
void LogDocumentTest::positionsAndCodeUnitsCorrespond()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, at);
    QFETCH(qsizetype, unit);
    QFETCH(QString, typed);
    QFETCH(QString, codePage);
    const FileCodePage pages = FileCodePage::named(codePage);
    // The reference is the decoded file with the typed string inserted at the matching unit; rows
    // with an empty string test only the mapping of the untouched log.
    const QString expected = pages.decode(bytes).insert(unit, typed);
    const auto document = documentOf(bytes, pages);
    document->replace(at, at, typed);
    QCOMPARE(document->text(0, document->size()), expected);
    // Every unit near the ends, every few in between.
    for (qsizetype unit = 0; unit <= expected.size(); unit += unit < 64 || expected.size() - unit < 64 ? 1 : 61) {
        const qint64 position = document->positionAtUnits(unit);
        // A unit that is a low surrogate lies inside a pair; positionAtUnits then yields the
        // pair's start, so unitsBefore reports one unit less.
        const bool secondHalf = unit > 0 && unit < expected.size() && expected[unit].isLowSurrogate();
        QCOMPARE(document->unitsBefore(position), secondHalf ? unit - 1 : unit);
        QCOMPARE(document->text(0, position), expected.left(document->unitsBefore(position)));
        // Every position returned by positionAtUnits must already be a character start.
        QCOMPARE(document->charStart(position), position);
    }
    const MappedText mapped = document->mappedText(0, document->size());
    QCOMPARE(mapped.text, expected);
    // mappedText must give, for each code unit, the same position that positionAtUnits gives.
    for (qsizetype unit = 0; unit < expected.size(); ++unit)
        QCOMPARE(mapped.positions[size_t(unit)], document->positionAtUnits(unit));
}

void LogDocumentTest::indexPointsAgreeWithTheText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("slice"); // of the scan; 0: the document's own
    QTest::addRow("UTF-8") << mixedLog(30000) << qint64(0);
    // Past the first report of index points, which counted UTF-8.
    QTest::addRow("no UTF-8 after many index points") << mixedLog(20000) + "\xe9" << qint64(1000);
}

// Each index point counts the code units of the text before it.
void LogDocumentTest::indexPointsAgreeWithTheText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, slice);
    const auto document = documentOf(bytes);
    QTRY_VERIFY(document->isScanned());
    const std::vector<IndexPoint> points =
        slice == 0 ? document->index().points() : LogScan::scanAll(bytes, Legacy, slice).points;
    // Requires enough points that the check covers more than the first few.
    QVERIFY(points.size() > 5);
    for (const IndexPoint& point : points)
        QCOMPARE(point.units, document->codec().decode(0, bytes.first(point.byte))->size());
}

// Random replacements, checked against a QString that takes the same ones.
void LogDocumentTest::editsKeepTheTextAQStringWouldHold()
{
    const QByteArray bytes = mixedLog(200);
    const auto document = documentOf(bytes);
    QString expected = Legacy.decode(bytes);
    // A fixed seed makes the 400 edits the same on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    // The empty string makes some edits pure deletions; the line breaks and the surrogate-pair
    // character stress line tracking and unit mapping.
    const QStringList insertions{u"x"_s, u"\r\n"_s, u"\r"_s, u"\n"_s, u"\u00e9t\u00e9 "_s, u"\U0001F600"_s, QString()};
    // Moves a unit inside a surrogate pair back to the pair's start, so each edit replaces whole
    // characters in both the document and the QString.
    const auto charBoundary = [&](qsizetype unit) {
        return unit > 0 && unit < expected.size() && expected[unit].isLowSurrogate() ? unit - 1 : unit;
    };
    for (int edit = 0; edit < 400; ++edit) {
        // bounded(size + 1) gives 0 to size inclusive, so insertions at the very end are included.
        const qsizetype from = charBoundary(random.bounded(int(expected.size() + 1)));
        // The range spans at most 29 units and is clamped to the end; since from is already a
        // boundary, pulling to back never puts it before from.
        const qsizetype to = charBoundary(std::min(expected.size(), from + random.bounded(30)));
        const QString with = insertions[random.bounded(int(insertions.size()))];
        document->replace(document->positionAtUnits(from), document->positionAtUnits(to), with);
        expected.replace(from, to - from, with);
        // The length is checked after every edit, the full text only every 20 edits and once at
        // the end, to keep the run short.
        QCOMPARE(document->unitsBefore(document->size()), expected.size());
        if (edit % 20 == 0)
            QCOMPARE(document->text(0, document->size()), expected);
    }
    QCOMPARE(document->text(0, document->size()), expected);
}

void LogDocumentTest::appendedBytesAreTakenInAfterTheEdits()
{
    auto source = std::make_shared<MemoryLogSource>("Start\r\n"_ba);
    LogDocument document(source, Legacy, LogEnd::Final);
    QTRY_VERIFY(document.isScanned());
    // The scanned text so far gives no completed fact.
    QCOMPARE(document.facts()->completed, false);
    // Typed text at the end, then a replaced first character, so the appended bytes must land
    // after edits at both ends.
    document.replace(document.size(), document.size(), u"typed"_s);
    document.replace(0, 1, u"s"_s);
    QSignalSpy appended(&document, &LogDocument::appended);

    // Returns false while the source holds nothing new.
    QVERIFY(!document.takeInAppended());
    source->append("Documentation generation took 3 s.\r\nDOCUMENTATION GENERATION COMPLETE\r\n");
    QVERIFY(document.takeInAppended());
    QCOMPARE(appended.size(), 1);
    // The edits survive and the new bytes follow the typed text, as if appended to the edited
    // document.
    QCOMPARE(document.text(0, document.size()),
             u"start\r\ntypedDocumentation generation took 3 s.\r\nDOCUMENTATION GENERATION COMPLETE\r\n"_s);
    QTRY_VERIFY(document.isScanned());
    // After the rescan the status line reflects the appended lines.
    QCOMPARE(StatusLineOf(*document.facts()), u"Time Taken: 3 s       Documentation Process Completed?: Yes"_s);
}

void LogDocumentTest::aCharacterCutAtTheEndOfAGrowingLogIsHeldBack_data()
{
    QTest::addColumn<QByteArrayList>("writes"); // as the writer flushes them
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QStringList>("shown"); // after each write
    QTest::addColumn<QString>("complete");  // once the writer has ended
    const QString cp1252 = u"windows-1252"_s;
    QTest::addRow("a flush inside a character")
        << QByteArrayList{"Documenting caf\xc3", "\xa9 done\n"} << cp1252
        << QStringList{u"Documenting caf"_s, u"Documenting caf\u00e9 done\n"_s} << u"Documenting caf\u00e9 done\n"_s;
    QTest::addRow("four bytes in three flushes")
        << QByteArrayList{"a\xf0\x9f", "\x98", "\x80 b"} << cp1252 << QStringList{u"a"_s, u"a"_s, u"a\U0001F600 b"_s}
        << u"a\U0001F600 b"_s;
    // The row name says the log is read as no UTF-8 only when it completes; while it may grow, the
    // lone trailing byte is simply not shown.
    QTest::addRow("never finished: no UTF-8 once the log is complete")
        << QByteArrayList{"caf\xc3"} << cp1252 << QStringList{u"caf"_s} << u"caf\u00c3"_s;
    // A sequence that can never become a valid character needs no waiting, so the first shown text
    // is already the legacy reading.
    QTest::addRow("what can never be a character: no UTF-8 at once")
        << QByteArrayList{"caf\xc3\xa9 \xf4\x90", "\x80"} << cp1252
        << QStringList{u"caf\u00c3\u00a9 \u00f4\u0090"_s, u"caf\u00c3\u00a9 \u00f4\u0090\u20ac"_s}
        << u"caf\u00c3\u00a9 \u00f4\u0090\u20ac"_s;
    QTest::addRow("UTF-16, a unit cut in two") << QByteArrayList{QByteArray("\xff\xfe"
                                                                            "a\0b",
                                                                            5),
                                                                 QByteArray("\0", 1)}
                                               << cp1252 << QStringList{u"a"_s, u"ab"_s} << u"ab"_s;
    QTest::addRow("UTF-16, a surrogate pair cut in two")
        << QByteArrayList{QByteArray("\xff\xfe"
                                     "a\0\x3d\xd8",
                                     6),
                          QByteArray("\x00\xde", 2)}
        << cp1252 << QStringList{u"a"_s, u"a\U0001F600"_s} << u"a\U0001F600"_s;
    QTest::addRow("Shift_JIS, a lead byte at the end")
        << QByteArrayList{"\x93\xfa\x96\x7b\r\n\x83", "\x5c"} << u"windows-932"_s
        << QStringList{u"\u65e5\u672c\r\n"_s, u"\u65e5\u672c\r\n\u30bd"_s} << u"\u65e5\u672c\r\n\u30bd"_s;
}

// The writer of a log flushes where its buffer is full, which can be inside a character: the
// document shows the log without that character until its other bytes come, instead of taking
// the whole log for no UTF-8. Only once the log is complete does a character never finished
// count, as it does for the whole file.
void LogDocumentTest::aCharacterCutAtTheEndOfAGrowingLogIsHeldBack()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QString, codePage);
    QFETCH(QStringList, shown);
    QFETCH(QString, complete);
    const FileCodePage pages = FileCodePage::named(codePage);
    auto source = std::make_shared<MemoryLogSource>(writes.first());
    // LogEnd::MayGrow is what lets the document hold back a character cut at the end of the bytes
    // it has.
    LogDocument document(source, pages, LogEnd::MayGrow);
    for (qsizetype write = 0; write < writes.size(); ++write) {
        if (write > 0) {
            source->append(writes[write]);
            document.takeInAppended();
        }
        QTRY_VERIFY(document.isScanned());
        // After each write, the text and its unit count must match the expected text for that many
        // writes.
        QCOMPARE(document.text(0, document.size()), shown[write]);
        QCOMPARE(document.unitsBefore(document.size()), shown[write].size());
    }
    // Marking the log final makes any held-back bytes count, as in a whole-file decode.
    document.takeInAppended(LogEnd::Final);
    QTRY_VERIFY(document.isScanned());
    QCOMPARE(document.text(0, document.size()), complete);
    // Ties the expected final text to the reference decode of all writes joined.
    QCOMPARE(complete, pages.decode(writes.join()));
}

void LogDocumentTest::lineBreakForNewLinesIsTheLogsOwn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lineBreak");
    QTest::addRow("CR LF") << "a\r\nb\n"_ba << u"\r\n"_s;
    QTest::addRow("LF") << "a\nb\r\n"_ba << u"\n"_s;
    QTest::addRow("CR") << "a\rb"_ba << u"\r"_s;
    // A log with no line break yields LF.
    QTest::addRow("none") << "a"_ba << u"\n"_s;
}

void LogDocumentTest::lineBreakForNewLinesIsTheLogsOwn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lineBreak);
    QCOMPARE(documentOf(bytes)->lineBreak(), lineBreak);
}

using Spans = QList<QPair<QString, QString>>; // each section's text and the line break after it

void LogDocumentTest::sectionsAreTheLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Spans>("sections");
    QTest::addRow("every line break") << "a\r\nb\nc\rd"_ba
                                      << Spans{{u"a"_s, u"\r\n"_s}, {u"b"_s, u"\n"_s}, {u"c"_s, u"\r"_s}, {u"d"_s, {}}};
    QTest::addRow("an empty last line") << "a\r\n"_ba << Spans{{u"a"_s, u"\r\n"_s}, {QString(), {}}};
    QTest::addRow("empty lines, CR then CR LF")
        << "\r\r\n\n"_ba << Spans{{{}, u"\r"_s}, {{}, u"\r\n"_s}, {{}, u"\n"_s}, {{}, {}}};
    QTest::addRow("LF CR is two line breaks") << "a\n\rb"_ba << Spans{{u"a"_s, u"\n"_s}, {{}, u"\r"_s}, {u"b"_s, {}}};
    // An empty log still has one empty section.
    QTest::addRow("empty") << QByteArray() << Spans{{{}, {}}};
    QTest::addRow("UTF-16") << QByteArray("\xff\xfe"
                                          "a\0\r\0\n\0b\0",
                                          10)
                            << Spans{{u"a"_s, u"\r\n"_s}, {u"b"_s, {}}};
}

void LogDocumentTest::sectionsAreTheLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Spans, sections);
    const auto document = documentOf(bytes);
    LineSections lines(*document);
    Spans found;
    std::optional<Section> section = lines.at(0);
    for (; section; section = lines.after(*section)) {
        // A negative next marks the last section, so its line break is taken as empty.
        const qint64 next = section->next < 0 ? section->end : section->next;
        found.append({document->text(section->start, section->end), document->text(section->end, next)});
        // Every position from start to end inclusive, the end included, must map to this section.
        for (qint64 position = section->start; position <= section->end; ++position)
            QCOMPARE(lines.at(position), *section);
        // before and after must be inverses wherever a previous section exists.
        if (const std::optional<Section> previous = lines.before(*section))
            QCOMPARE(lines.after(*previous), section);
    }
    QCOMPARE(found, sections);
}

void LogDocumentTest::longLinesAreCutWhereWordsStart_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("words");
    QString prose;
    // Builds blank-separated words until the text holds at least 100000 code units.
    for (int word = 0; prose.size() < 100000; ++word)
        prose += u"word%1 "_s.arg(word * 7919 % 100000);
    QTest::addRow("words") << prose << true;
    QTest::addRow("no blanks") << QString(70000, u'x') << false;
    // Runs of 16000 and 9000 units without blanks force cuts that cannot fall where a word starts,
    // so pieces need not end in a blank.
    QTest::addRow("a long word at a cut")
        << QString(16000, u'a') + u" "_s + QString(9000, u'b') + u" c "_s + prose << false;
}

void LogDocumentTest::longLinesAreCutWhereWordsStart()
{
    QFETCH(QString, line);
    QFETCH(bool, words);
    // The long line sits between two short ones, so its pieces are found between ordinary line
    // sections.
    const QString text = u"short\r\n"_s + line + u"\r\nshort"_s;
    const auto document = documentOf(text.toUtf8());
    LineSections lines(*document);
    QString joined;
    // Starts from the section after the first short line, which is the first piece of the long
    // line.
    std::optional<Section> section = lines.after(lines.at(0));
    for (; section && !section->endsLine(); section = lines.after(*section)) {
        // No piece may be longer than twice LineSections::SectionLength.
        QVERIFY(section->end - section->start <= 2 * LineSections::SectionLength);
        QCOMPARE(lines.at(section->start), *section);
        QCOMPARE(lines.at((section->start + section->end) / 2), *section);
        QCOMPARE(lines.after(*lines.before(*section)), section);
        const QString piece = document->text(section->start, section->end);
        if (words)
            QVERIFY(piece.endsWith(u' '));
        joined += piece;
    }
    // The loop must stop on the section that ends the line, not run off the end.
    QVERIFY(section);
    joined += document->text(section->start, section->end);
    // Joining the pieces must give back the whole line, so cutting neither drops nor duplicates
    // text.
    QCOMPARE(joined, line);
}

// Runs the tests with a non-GUI application object, which is enough for the signals and event loop
// these tests use.
QTEST_GUILESS_MAIN(LogDocumentTest)
#include "tst_logdocument.moc"
