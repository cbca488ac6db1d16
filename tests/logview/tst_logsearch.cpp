#include "LogModel.h"
#include "logview/LogSearch.h"
#include "logview/LogSource.h"
#include "pattern/EcmaRegex.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SearchRequest)

class LogSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textIsFoundAsQStringFindsIt_data();
    void textIsFoundAsQStringFindsIt();
    void matchesAcrossTheCutsOfTheBytesReadAreFound_data();
    void matchesAcrossTheCutsOfTheBytesReadAreFound();
    void patternsMatchWithinLines();
    void findsAcrossChunksAndEdits();
    void patternsSeeWholeLinesHoweverLong_data();
    void patternsSeeWholeLinesHoweverLong();
    void searchRunsAwayFromTheCaller();
    void aSearchReadsTheLogWhileItGrows();
};

namespace {

const FileCodePage Legacy = FileCodePage::named(u"windows-1252"_s);
// Long enough for any search of these tests, also under Wine.
constexpr qint64 SearchDeadline = 60000;

std::unique_ptr<LogDocument> documentOf(const QByteArray& bytes)
{
    return std::make_unique<LogDocument>(std::make_shared<MemoryLogSource>(bytes), Legacy, LogEnd::Final);
}

// The search in a thread of its own, given a deadline, so that one that never ends fails.
std::optional<SearchMatch> find(const LogDocument& document, const SearchRequest& request, qint64 from)
{
    return logmodel::findWithin(document, request, from, SearchDeadline);
}

// The match as code units of the whole text, for comparing with a QString.
std::optional<std::pair<qint64, qint64>> inUnits(const LogDocument& document, const std::optional<SearchMatch>& match)
{
    if (!match)
        return std::nullopt;
    return std::pair(document.unitsBefore(match->start), document.unitsBefore(match->end));
}

QByteArray sampleLog()
{
    QByteArray log;
    const char* const words[] = {
        "Module", "module", "MODULE", "caf\xc3\xa9", "CAF\xc3\x89", "x",  "\xe2\x84\xaa", "k",
        "\r\n",   "\n",     "\r",     " ",           ".",           "ab", "aab",          "\xf0\x9f\x98\x80"};
    QRandomGenerator random(11);
    for (int word = 0; word < 3000; ++word)
        log += words[random.bounded(int(std::size(words)))];
    return log;
}

} // namespace

void LogSearchTest::textIsFoundAsQStringFindsIt_data()
{
    QTest::addColumn<bool>("scanned");
    QTest::newRow("while the log is scanned: its text") << false;
    QTest::newRow("once it is known to be UTF-8: its bytes") << true;
}

// Downwards the first place at or after the caret, upwards the last before it, with and
// without regard to case, exactly where QString finds them.
void LogSearchTest::textIsFoundAsQStringFindsIt()
{
    QFETCH(bool, scanned);
    const QByteArray bytes = sampleLog();
    const auto document = documentOf(bytes);
    if (scanned)
        QVERIFY(logmodel::waitForScan(*document, SearchDeadline));
    const QString text = QString::fromUtf8(bytes);
    QRandomGenerator random(5);
    const QStringList needles{u"module"_s, u"Module"_s, u"caf\u00e9"_s,  u"K"_s,     u"\r\nx"_s,
                              u"aab"_s,    u"ab"_s,     u"\U0001F600"_s, u"absent"_s};
    for (int round = 0; round < 300; ++round) {
        const QString needle = needles[random.bounded(int(needles.size()))];
        const bool matchCase = random.bounded(2) == 1;
        const bool up = random.bounded(2) == 1;
        const qsizetype from = random.bounded(int(text.size() + 1));
        if (from < text.size() && text[from].isLowSurrogate())
            continue;
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const qsizetype expected =
            up ? (from == 0 ? -1 : text.lastIndexOf(needle, from - 1, cs)) : text.indexOf(needle, from, cs);
        const auto found =
            inUnits(*document, find(*document, {needle, matchCase, false, up}, document->positionAtUnits(from)));
        QCOMPARE(found.has_value(), expected >= 0);
        if (found)
            QCOMPARE(*found, (std::pair<qint64, qint64>(expected, expected + needle.size())));
    }
}

namespace {

// Bytes read at once where a log is searched as bytes.
constexpr qsizetype BytesReadAtOnce = 1 << 18;
// Where the text looked for is written: the first block read from before it ends inside it.
constexpr qsizetype Written = 300000;

// Lines of words of one to four bytes a character, so that the cuts fall inside characters too.
QByteArray filler(qsizetype size)
{
    const char* const words[] = {"log", "\xce\xb1\xce\xb2", "\xe2\x82\xac", "\xf0\x9f\x98\x80", " ", " ", "\r\n"};
    QRandomGenerator random(3);
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += words[random.bounded(int(std::size(words)))];
    return bytes;
}

} // namespace

void LogSearchTest::matchesAcrossTheCutsOfTheBytesReadAreFound_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<SearchRequest>("request");
    const auto text = [](const QString& needle, bool matchCase) {
        return SearchRequest{needle, matchCase, false, false};
    };
    const auto pattern = [](const QString& needle, bool matchCase) {
        return SearchRequest{needle, matchCase, true, false};
    };
    QTest::newRow("ASCII, case") << u"Needle-in"_s << text(u"Needle-in"_s, true);
    QTest::newRow("ASCII, other case") << u"NEEDLE-in"_s << text(u"needle-IN"_s, false);
    QTest::newRow("ASCII symbols are no letters") << u"x`y X@Y"_s << text(u"x@y"_s, false);
    QTest::newRow("KELVIN SIGN for k") << u"\u212Ailo"_s << text(u"kilo"_s, false);
    QTest::newRow("LONG S for s") << u"\u017Ftop"_s << text(u"STOP"_s, false);
    // Such characters take more bytes than the letters they stand for, also at the end.
    QTest::newRow("KELVIN SIGN after a letter") << u"a\u212A"_s << text(u"AK"_s, false);
    QTest::newRow("LONG S after a letter") << u"a\u017F"_s << text(u"AS"_s, false);
    QTest::newRow("beyond ASCII, case") << u"caf\u00e9\u20ac"_s << text(u"caf\u00e9\u20ac"_s, true);
    QTest::newRow("beyond ASCII, other case") << u"caf\u00e9"_s << text(u"CAF\u00c9"_s, false);
    QTest::newRow("four bytes") << u"\U0001F600x"_s << text(u"\U0001F600x"_s, true);
    QTest::newRow("pattern, case") << u"NEEDLE-in"_s << pattern(u"NEE.LE-in"_s, true);
    QTest::newRow("pattern, other case") << u"NEEdLE-IN"_s << pattern(u"nee.le-in"_s, false);
    QTest::newRow("pattern of alternatives") << u"warn42"_s << pattern(u"(error|warn)[0-9]+"_s, true);
    QTest::newRow("pattern, text held in part") << u"warn"_s << pattern(u"(error|warn)[0-9]+"_s, true);
    QTest::newRow("pattern, an alternative without text") << u"12345"_s << pattern(u"(error|[0-9])[0-9]+"_s, true);
    QTest::newRow("pattern beyond ASCII") << u"caf\u00e9 \u20ac"_s << pattern(u"\u00e9.\u20ac"_s, true);
}

// A log searched as bytes is read a stretch at a time, each cut where a character starts: a
// match across a cut, downwards from just before the cut a first stretch ends at, and upwards
// from just after the one it starts at, is found as in the whole text.
void LogSearchTest::matchesAcrossTheCutsOfTheBytesReadAreFound()
{
    QFETCH(QString, written);
    QFETCH(SearchRequest, request);
    QByteArray bytes = filler(2 * Written);
    const QByteArray needle = written.toUtf8();
    qsizetype at = Written;
    while ((bytes[at] & 0xC0) == 0x80)
        ++at;
    bytes.insert(at, needle);
    const QString text = QString::fromUtf8(bytes);
    const auto document = documentOf(bytes);
    QVERIFY(logmodel::waitForScan(*document, SearchDeadline));
    for (const bool up : {false, true}) {
        request.up = up;
        // A cut moves back to where a character starts: at most three bytes.
        const qsizetype firstFrom = up ? at + BytesReadAtOnce - 1 : at - BytesReadAtOnce - 1;
        for (qsizetype from = firstFrom; from < firstFrom + needle.size() + 4; ++from) {
            if ((bytes[from] & 0xC0) == 0x80)
                continue; // inside a character
            const qsizetype fromUnit = QString::fromUtf8(bytes.first(from)).size();
            const auto found = inUnits(*document, find(*document, request, from));
            const logmodel::UnitMatch expected = logmodel::naiveFind(text, request, fromUnit);
            QVERIFY2(found == expected,
                     qPrintable(u"%1 from byte %2: found at unit %3, not %4"_s.arg(up ? u"up"_s : u"down"_s)
                                    .arg(from)
                                    .arg(found ? found->first : -1)
                                    .arg(expected ? expected->first : -1)));
        }
    }
}

void LogSearchTest::patternsMatchWithinLines()
{
    const auto document = documentOf("first line 12\r\nsecond 345 line\nthird\r6789 end"_ba);
    const auto text = [&](const std::optional<SearchMatch>& match) {
        return match ? document->text(match->start, match->end) : u"(none)"_s;
    };
    QCOMPARE(text(find(*document, {u"[0-9]+"_s, false, true, false}, 0)), u"12"_s);
    QCOMPARE(text(find(*document, {u"[0-9]+"_s, false, true, false}, 14)), u"345"_s);
    QCOMPARE(text(find(*document, {u"[0-9]+"_s, false, true, true}, document->size())), u"6789"_s);
    QCOMPARE(text(find(*document, {u"^[a-z]+$"_s, false, true, false}, 0)), u"third"_s);
    QCOMPARE(text(find(*document, {u"LINE$"_s, false, true, false}, 0)), u"line"_s);
    QCOMPARE(find(*document, {u"LINE$"_s, true, true, false}, 0), std::nullopt);
    QCOMPARE(text(find(*document, {u"e\\s+s"_s, false, true, false}, 0)), u"(none)"_s); // no match across lines
    QCOMPARE(text(find(*document, {u"x*"_s, false, true, false}, 0)), u"(none)"_s);     // empty matches are skipped
    QCOMPARE(text(find(*document, {u"d.*?e"_s, false, true, true}, 30)), u"d 345 line"_s);
}

// Matches straddle the chunks a large log is read in, and stand in typed text too.
void LogSearchTest::findsAcrossChunksAndEdits()
{
    QByteArray bytes = QByteArray(3 << 20, 'a');
    for (qsizetype at = (1 << 20) - 2; at + 5 < bytes.size(); at += 1 << 20)
        bytes.replace(at, 5, "NEEDL");
    const auto document = documentOf(bytes);
    document->replace(document->size() - 10, document->size() - 10, u"NEEDLE typed"_s);
    QList<qint64> starts;
    for (std::optional<SearchMatch> match = find(*document, {u"needl"_s, false, false, false}, 0); match;
         match = find(*document, {u"needl"_s, false, false, false}, match->end))
        starts.append(match->start);
    QCOMPARE(starts, (QList<qint64>{(1 << 20) - 2, (2 << 20) - 2, (3 << 20) - 10}));
    QCOMPARE(find(*document, {u"EDLE t"_s, true, false, true}, document->size())->start, (3 << 20) - 8);
    QCOMPARE(find(*document, {u"aN"_s, true, true, true}, document->size())->start, (3 << 20) - 11);
}

void LogSearchTest::patternsSeeWholeLinesHoweverLong_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<SearchRequest>("request");
    QTest::addColumn<qint64>("from");       // -1: the end
    QTest::addColumn<qint64>("matchStart"); // -1: no match
    QTest::addColumn<qint64>("matchEnd");
    const QByteArray longLineAfterFirst = "first\n" + QByteArray(300000, 'b') + "\nsecond\n";
    QTest::addRow("up past a line longer than a chunk")
        << longLineAfterFirst << SearchRequest{u"fir.t"_s, false, true, true} << qint64(-1) << qint64(0) << qint64(5);
    QTest::addRow("up, its only line break just before the chunk's end")
        << "first\n" + QByteArray((1 << 18) - 1, 'b') + "\nsecond"_ba << SearchRequest{u"fir.t"_s, false, true, true}
        << qint64(-1) << qint64(0) << qint64(5);
    QTest::addRow("up, in a line longer than a chunk")
        << longLineAfterFirst << SearchRequest{u"b+"_s, false, true, true} << qint64(-1) << qint64(6) << qint64(300006);
    QByteArray xyz = QByteArray(400000, 'a');
    xyz.replace(262143, 3, "XYZ");
    for (const bool up : {false, true}) {
        const qint64 from = up ? -1 : 0;
        const QString way = up ? u" up"_s : u" down"_s;
        QTest::addRow("%s", qPrintable(u"across a chunk's cut"_s + way))
            << xyz << SearchRequest{u"X.Z"_s, true, true, up} << from << qint64(262143) << qint64(262146);
        QTest::addRow("%s", qPrintable(u"no line starts at a chunk's cut"_s + way))
            << xyz << SearchRequest{u"^YZ"_s, true, true, up} << from << qint64(-1) << qint64(-1);
        QTest::addRow("%s", qPrintable(u"no line ends at a chunk's cut"_s + way))
            << xyz << SearchRequest{u"aX$"_s, true, true, up} << from << qint64(-1) << qint64(-1);
        QTest::addRow("%s", qPrintable(u"the whole line"_s + way))
            << xyz << SearchRequest{u"^a*XYZa+$"_s, true, true, up} << from << qint64(0) << qint64(400000);
    }
    QTest::addRow("down from inside a long line: its start is no line start")
        << xyz << SearchRequest{u"^a"_s, true, true, false} << qint64(300000) << qint64(-1) << qint64(-1);
    QTest::addRow("up before a place in a long line")
        << xyz << SearchRequest{u"a"_s, true, true, true} << qint64(262143) << qint64(262142) << qint64(262143);
}

// A pattern is matched against each whole line, however long, and "^" and "$" are the line's
// own start and end: nowhere else in it, wherever the log is read in chunks.
void LogSearchTest::patternsSeeWholeLinesHoweverLong()
{
    QFETCH(QByteArray, log);
    QFETCH(SearchRequest, request);
    QFETCH(qint64, from);
    QFETCH(qint64, matchStart);
    QFETCH(qint64, matchEnd);
    const auto document = documentOf(log);
    const std::optional<SearchMatch> found = find(*document, request, from < 0 ? document->size() : from);
    const std::optional<SearchMatch> expected =
        matchStart < 0 ? std::nullopt : std::optional(SearchMatch{matchStart, matchEnd});
    QCOMPARE(found, expected);
}

void LogSearchTest::searchRunsAwayFromTheCaller()
{
    const auto document = documentOf("one two one"_ba);
    LogSearch search;
    QSignalSpy found(&search, &LogSearch::found);
    QSignalSpy notFound(&search, &LogSearch::notFound);
    search.start(*document, {u"one"_s, false, false, false}, 1);
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first(), (QVariantList{8, 11}));
    search.start(*document, {u"three"_s, false, false, false}, 0);
    QTRY_COMPARE(notFound.size(), 1);
    search.start(*document, {u"one"_s, false, false, false}, 0);
    search.cancel();
    QTest::qWait(50);
    QCOMPARE(found.size(), 1);
}

// The search thread reads the log while the window's thread takes in what the writer adds: what
// the search reads is the log as it was when it started (a data race here is for
// ThreadSanitizer to find).
void LogSearchTest::aSearchReadsTheLogWhileItGrows()
{
    auto source = std::make_shared<MemoryLogSource>(QByteArray(16 << 20, 'a') + "needle\n");
    LogDocument document(source, Legacy, LogEnd::MayGrow);
    LogSearch search;
    QSignalSpy found(&search, &LogSearch::found);
    search.start(document, {u"needle"_s, false, false, false}, 0);
    while (found.isEmpty()) {
        source->append(QByteArray(4096, 'b') + "\n");
        QTest::qWait(1);
    }
    QCOMPARE(found.first(), (QVariantList{16 << 20, (16 << 20) + 6}));
}

QTEST_GUILESS_MAIN(LogSearchTest)
#include "tst_logsearch.moc"
