/*
 * Checks that VisibleMatches marks, in the section of a log on screen, the matches Find would find
 * there. Each row builds a finished log from a QString, lets VisibleMatches look for a request,
 * takes the section holding a given code unit, and compares the matches there as code-unit ranges
 * of the whole text. A second test checks that nothing is marked before lookFor or after clear,
 * when isActive is false.
 */
#include "logview/LogSource.h"
#include "logview/VisibleMatches.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets SearchRequest be a column of QTest data rows and be read with QFETCH.
Q_DECLARE_METATYPE(SearchRequest)

class VisibleMatchesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesInASectionAreFindsMatches_data();
    void matchesInASectionAreFindsMatches();
    void nothingIsMarkedUntilASearchOrAfterClear();
};

namespace {

// The matches of a section, as code units of the whole text: "start-end".
QStringList marked(const VisibleMatches& matches, const LogDocument& document, qint64 positionInSection)
{
    LineSections sections(document);
    QStringList units;
    // sections.at picks the section holding the position; unitsBefore turns each match back into
    // QString indices, so "1-4" names code units 1 to 4.
    for (const SearchMatch& match : matches.in(document, sections, sections.at(positionInSection)))
        units.append(u"%1-%2"_s.arg(document.unitsBefore(match.start)).arg(document.unitsBefore(match.end)));
    return units;
}

std::unique_ptr<LogDocument> documentOf(const QString& text)
{
    // The log holds the text's UTF-8 bytes; positionAtUnits and unitsBefore convert between its
    // positions and QString code units.
    return std::make_unique<LogDocument>(std::make_shared<MemoryLogSource>(text.toUtf8()), FileCodePage::host(),
                                         LogEnd::Final);
}

} // namespace

void VisibleMatchesTest::matchesInASectionAreFindsMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchRequest>("request");
    QTest::addColumn<qsizetype>("unitInSection"); // a code unit of the section shown
    QTest::addColumn<QStringList>("expected");
    // The shown section is the second, holding the last unit: "^x" cannot match there, as no line
    // starts inside it, nor "x$", as the line ends in b; only "x\s*b" matches, as "xb" from
    // SectionLength + 2 to + 4.
    const QString longLine = u"x"_s + QString(LineSections::SectionLength, u'a') + u" x"_s + QString(3000, u'b');
    // Longer than VisibleMatches::LongestLine: a pattern runs over no part of it, while plain text
    // is still found, its x at size - 2.
    const QString tooLong = QString(VisibleMatches::LongestLine + 10, u'a') + u" x\n"_s;
    // The error on the second line, at 18-23, is not listed: the section at unit 0 ends with the
    // first line.
    QTest::newRow("every one, in any case")
        << u"Error error ERROR\nerror"_s << SearchRequest{u"error"_s, false, false, false} << qsizetype(0)
        << QStringList{u"0-5"_s, u"6-11"_s, u"12-17"_s};
    QTest::newRow("Match case") << u"Error error ERROR\nerror"_s << SearchRequest{u"error"_s, true, false, false}
                                << qsizetype(0) << QStringList{u"6-11"_s};
    // The emoji takes two code units, 4 and 5, so the second match starts at 7.
    QTest::newRow("text beyond ASCII, in other case")
        << u"\u00e9t\u00e9 \U0001F600 \u00c9T\u00c9"_s << SearchRequest{u"\u00c9t\u00e9"_s, false, false, false}
        << qsizetype(0) << QStringList{u"0-3"_s, u"7-10"_s};
    // Unit 4 is the x of the second line; the match from 1 to 4 starts on the line before and
    // still counts, as it reaches into the section.
    QTest::newRow("text across a line break, from the line before")
        << u"xa\nbx"_s << SearchRequest{u"a\nb"_s, true, false, false} << qsizetype(4) << QStringList{u"1-4"_s};
    QTest::newRow("pattern: a line's start is no other place")
        << u"12 34\n56"_s << SearchRequest{u"^\\d+"_s, false, true, false} << qsizetype(0) << QStringList{u"0-2"_s};
    QTest::newRow("pattern on the next line")
        << u"12 34\n56"_s << SearchRequest{u"^\\d+"_s, false, true, false} << qsizetype(7) << QStringList{u"6-8"_s};
    // The empty matches of a* at 0, 3 and 4 are dropped; only "aa" at 1-3 is kept.
    QTest::newRow("pattern: empty matches are none")
        << u"baab"_s << SearchRequest{u"a*"_s, false, true, false} << qsizetype(0) << QStringList{u"1-3"_s};
    QTest::newRow("pattern: one match after another, as Find Next goes")
        << u"aaaa"_s << SearchRequest{u"aa"_s, false, true, false} << qsizetype(0) << QStringList{u"0-2"_s, u"2-4"_s};
    QTest::newRow("pattern in a long line's second section: no line starts there")
        << longLine << SearchRequest{u"^x|x$|x\\s*b"_s, false, true, false} << qsizetype(longLine.size() - 1)
        << QStringList{u"%1-%2"_s.arg(LineSections::SectionLength + 2).arg(LineSections::SectionLength + 4)};
    QTest::newRow("pattern in a line too long to read whole")
        << tooLong << SearchRequest{u"x"_s, false, true, false} << qsizetype(tooLong.size() - 2) << QStringList{};
    QTest::newRow("text in a line too long for a pattern")
        << tooLong << SearchRequest{u"x"_s, false, false, false} << qsizetype(tooLong.size() - 2)
        << QStringList{u"%1-%2"_s.arg(tooLong.size() - 2).arg(tooLong.size() - 1)};
    // "((" does not compile, so nothing is marked.
    QTest::newRow("a pattern Find cannot search with")
        << u"(("_s << SearchRequest{u"(("_s, false, true, false} << qsizetype(0) << QStringList{};
}

// Every match of what Find looked for, as Find finds them, where they stand in the section on
// screen or reach into it.
void VisibleMatchesTest::matchesInASectionAreFindsMatches()
{
    QFETCH(QString, text);
    QFETCH(SearchRequest, request);
    QFETCH(qsizetype, unitInSection);
    QFETCH(QStringList, expected);
    const auto document = documentOf(text);
    VisibleMatches matches;
    matches.lookFor(request);
    QCOMPARE(marked(matches, *document, document->positionAtUnits(unitInSection)), expected);
}

void VisibleMatchesTest::nothingIsMarkedUntilASearchOrAfterClear()
{
    const auto document = documentOf(u"error"_s);
    VisibleMatches matches;
    QVERIFY(!matches.isActive());
    QCOMPARE(marked(matches, *document, 0), QStringList{});
    matches.lookFor({u"error"_s, false, false, false});
    QCOMPARE(marked(matches, *document, 0), QStringList{u"0-5"_s});
    matches.clear();
    QVERIFY(!matches.isActive());
    QCOMPARE(marked(matches, *document, 0), QStringList{});
}

QTEST_GUILESS_MAIN(VisibleMatchesTest)
#include "tst_visiblematches.moc"
