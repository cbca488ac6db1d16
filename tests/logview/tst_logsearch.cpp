#include "logview/LogSearch.h"
#include "logview/LogSource.h"
#include "pattern/EcmaRegex.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class LogSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textIsFoundAsQStringFindsIt();
    void patternsMatchWithinLines();
    void findsAcrossChunksAndEdits();
    void searchRunsAwayFromTheCaller();
};

namespace {

const FileCodePage Legacy = FileCodePage::named(u"windows-1252"_s);

std::unique_ptr<LogDocument> documentOf(const QByteArray& bytes)
{
    return std::make_unique<LogDocument>(std::make_shared<MemoryLogSource>(bytes), Legacy, LogEnd::Final);
}

std::optional<SearchMatch> find(const LogDocument& document, const SearchRequest& request, qint64 from)
{
    const std::atomic<bool> stop = false;
    return LogSearch::findIn(document.snapshot(), request, from, stop);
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

// Downwards the first place at or after the caret, upwards the last before it, with and
// without regard to case, exactly where QString finds them.
void LogSearchTest::textIsFoundAsQStringFindsIt()
{
    const QByteArray bytes = sampleLog();
    const auto document = documentOf(bytes);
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

QTEST_GUILESS_MAIN(LogSearchTest)
#include "tst_logsearch.moc"
