/*
 * Checks how TextRows lays a LogDocument's text out into rows at a given width and how it steps a
 * caret through them. Each test calls rowsOf, which builds a fresh document and a fresh TextRows
 * with a fixed-pitch font and a width, and keeps both in the test object. The tests then walk the
 * rows down and back up, step the caret over line breaks and characters made of two units, follow
 * a row that wraps at a space, and look at the rows again after an edit and forget().
 */
#include "logview/LogDocument.h"
#include "ui/TextRows.h"

#include <QFontDatabase>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Lets CaretMove be used as the type of a QTest data column, as the step test's data does.
Q_DECLARE_METATYPE(CaretMove)

class TextRowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LogDocument> m_document;
    // The document and rows live here so the reference that rowsOf returns stays usable until the
    // next call.
    std::unique_ptr<TextRows> m_rows;

    TextRows& rowsOf(const QString& text, qreal width);

private Q_SLOTS:
    void rowsCoverTheTextInOrder_data();
    void rowsCoverTheTextInOrder();
    void stepsKeepLineBreaksAndCharactersWhole_data();
    void stepsKeepLineBreaksAndCharactersWhole();
    void aWrappedRowEndsBeforeTheSpaceItWrappedAt();
    void anEditIsLaidOutAnewOnceForgotten();
};

TextRows& TextRowsTest::rowsOf(const QString& text, qreal width)
{
    // Destroys the old rows before the document they were set on is replaced.
    m_rows.reset();
    m_document = std::make_unique<LogDocument>(text);
    m_rows = std::make_unique<TextRows>(nullptr);
    // A fixed-pitch font gives every character the same advance, so a test can work out a wrap
    // width from the font's metrics.
    m_rows->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_rows->setWidth(width);
    m_rows->setDocument(*m_document);
    return *m_rows;
}

void TextRowsTest::rowsCoverTheTextInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");

    const QString words = u"alpha beta gamma delta "_s.repeated(2000); // past the 16,384 characters of a section
    QTest::addRow("empty") << QString() << 200.0;
    QTest::addRow("lines of every ending") << u"one\ntwo\r\nthree\rfour\n\n\r\n"_s << 200.0;
    QTest::addRow("a line wrapped at the width") << u"one two three four five six seven eight"_s << 60.0;
    QTest::addRow("a line longer than a section, narrow") << words << 150.0;
    QTest::addRow("a line longer than a section, wide") << words + u"\r\nend"_s << 5000.0;
    QTest::addRow("a word wider than the box") << u"x"_s.repeated(300) << 40.0;
    // Twenty lines of 70,000 characters each, laid out at a wide width.
    QTest::addRow("lines beyond the layouts kept") << (u"y"_s.repeated(70000) + u'\n').repeated(20) << 3000.0;
}

// Going down row by row meets every position once and in order, rowAround agrees with the rows,
// and going up meets the same rows again.
void TextRowsTest::rowsCoverTheTextInOrder()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    const TextRows& rows = rowsOf(text, width);
    // The walk starts at the row holding position 0. Each row's [start, next) span must begin
    // where the one before it ended. An empty text gives the span [0, 0), which the size check
    // accepts.
    std::vector<TextRows::Row> down{rows.rowOf(0)};
    qint64 covered = 0;
    for (std::optional<TextRows::Row> row = down.back(); row; row = rows.nextRow(*row)) {
        // On the first pass the row is the one already in down, so isSame keeps it from being
        // added twice.
        if (!TextRows::isSame(*row, down.back()))
            down.push_back(*row);
        const auto [start, next] = rows.rowAround(rows.rowStart(*row));
        QCOMPARE(start, covered);
        QVERIFY(next > start || next == text.size());
        QVERIFY(TextRows::isSame(rows.rowOf(start), *row));
        covered = next;
    }
    QCOMPARE(covered, qint64(text.size()));
    QVERIFY(TextRows::isSame(down.back(), rows.lastRow()));
    // The walk back pops one stored row per step, so it must meet the same rows in reverse and
    // stop exactly when down is empty.
    for (std::optional<TextRows::Row> row = down.back(); row; row = rows.previousRow(*row)) {
        QVERIFY(!down.empty());
        QVERIFY(TextRows::isSame(*row, down.back()));
        down.pop_back();
    }
    QVERIFY(down.empty());
}

void TextRowsTest::stepsKeepLineBreaksAndCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<CaretMove>("move");
    QTest::addColumn<qint64>("expected");

    QTest::addRow("over a CR LF") << u"ab\r\ncd"_s << 2LL << CaretMove::NextChar << 4LL;
    QTest::addRow("back over a CR LF") << u"ab\r\ncd"_s << 4LL << CaretMove::PreviousChar << 2LL;
    QTest::addRow("back from inside a CR LF") << u"ab\r\ncd"_s << 3LL << CaretMove::PreviousChar << 2LL;
    QTest::addRow("over a lone CR") << u"ab\rcd"_s << 2LL << CaretMove::NextChar << 3LL;
    QTest::addRow("over a character of two units") << u"a\U0001F600b"_s << 1LL << CaretMove::NextChar << 3LL;
    QTest::addRow("back over a character of two units") << u"a\U0001F600b"_s << 3LL << CaretMove::PreviousChar << 1LL;
    QTest::addRow("at the end") << u"ab"_s << 2LL << CaretMove::NextChar << 2LL;
    QTest::addRow("a word on") << u"one two"_s << 0LL << CaretMove::NextWord << 4LL;
    QTest::addRow("a word back over a line break") << u"one\ntwo"_s << 4LL << CaretMove::PreviousWord << 3LL;
    // "a " repeated 10,000 times is 20,000 characters, so SectionLength falls inside the line. One
    // step back from it lands one unit before it.
    QTest::addRow("back from a section's start into the one before")
        << u"a "_s.repeated(10000) << LineSections::SectionLength << CaretMove::PreviousChar
        << LineSections::SectionLength - 1;
    QTest::addRow("a row's end on an unwrapped line") << u"one two\nthree"_s << 1LL << CaretMove::RowEnd << 7LL;
    QTest::addRow("a row's start") << u"one two\nthree"_s << 10LL << CaretMove::RowStart << 8LL;
}

void TextRowsTest::stepsKeepLineBreaksAndCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(qint64, position);
    QFETCH(CaretMove, move);
    // At a width of 100,000 no line wraps, so each row is a whole line of the text.
    QTEST(rowsOf(text, 100000).stepped(position, move), "expected");
}

void TextRowsTest::aWrappedRowEndsBeforeTheSpaceItWrappedAt()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // One unit wider than "alpha beta ", so "gamma" wraps. Row 0 spans [0, 11) and row 1 spans
    // [11, 16).
    const qreal width = QFontMetricsF(font).horizontalAdvance(u"alpha beta "_s) + 1;
    const TextRows& rows = rowsOf(u"alpha beta gamma"_s, width);
    QCOMPARE(rows.rowAround(0), std::make_pair(0LL, 11LL));
    // RowEnd stops at 10, before the space at which the row wrapped, and not at 11.
    QCOMPARE(rows.stepped(2, CaretMove::RowEnd), 10LL);
    QCOMPARE(rows.stepped(13, CaretMove::RowStart), 11LL);
    QCOMPARE(rows.stepped(13, CaretMove::RowEnd), 16LL);
    QCOMPARE(rows.atRowFrom(2, 1, rows.xOf(0)).value_or(-1), 11LL);
    // Going up from 13 with a huge x lands at row 0's end, 10.
    QCOMPARE(rows.atRowFrom(13, -1, 1e6).value_or(-1), 10LL);
    QCOMPARE(rows.atRowFrom(2, 1, 1e6).value_or(-1), 16LL);
    // There is no second row below row 0, so the result is empty.
    QVERIFY(!rows.atRowFrom(2, 2, rows.xOf(2)));
}

void TextRowsTest::anEditIsLaidOutAnewOnceForgotten()
{
    TextRows& rows = rowsOf(u"one\ntwo"_s, 200);
    QCOMPARE(rows.rowAround(5), std::make_pair(4LL, 7LL));
    // "one\n" becomes 25 characters, giving "a longer first line\nthen two": 28 units with the
    // break at 19, so the rows are [0, 20) and [20, 28).
    m_document->replace(0, 4, u"a longer first line\nthen "_s);
    rows.forget();
    QCOMPARE(rows.rowAround(5), std::make_pair(0LL, 20LL));
    QCOMPARE(rows.rowAround(22), std::make_pair(20LL, 28LL));
    QCOMPARE(rows.size(), 28LL);
}

QTEST_MAIN(TextRowsTest)
#include "tst_textrows.moc"
