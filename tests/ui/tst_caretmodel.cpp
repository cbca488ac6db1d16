/*
 * Tests CaretModel, which keeps an anchor and a cursor within a text and moves them by key-like
 * moves. GridRows stands in for a laid-out text: it cuts each line into fixed-width rows and
 * answers what target asks of a CaretRows, namely where a step lands, a position's x and the
 * position at another row and x. Each key case places anchor and cursor, then for each Step asks
 * target for the new place and hands it to moveTo with the step's shift flag. The place cases feed
 * positions outside the text.
 */
#include "ui/CaretModel.h"

#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rows of a fixed width over a text: each line is cut every `width` characters, a line break
// stays on its line's last row, x is the column, and words are runs of letters.
class GridRows : public CaretRows
{
public:
    // Each split line gives at least one row, even an empty one, and start skips the line's LF:
    // abcdefgh ij at width 4 gives rows (0,4), (4,8) and (8,11).
    GridRows(const QString& text, int width) : m_text(text)
    {
        qint64 start = 0;
        for (const QString& line : text.split(u'\n')) {
            for (qint64 at = 0; at == 0 || at < line.size(); at += width)
                m_rows.push_back({start + at, start + std::min<qint64>(at + width, line.size())});
            start += line.size() + 1;
        }
    }

    qint64 size() const override { return m_text.size(); }

    // Character and word moves are worked out here; RowStart gives the row's start and every other
    // move the row's end.
    qint64 stepped(qint64 position, CaretMove move) const override
    {
        const auto [start, end] = m_rows[rowOf(position)];
        switch (move) {
        case CaretMove::NextChar:
            return std::min(position + 1, size());
        case CaretMove::PreviousChar:
            return std::max<qint64>(position - 1, 0);
        case CaretMove::NextWord:
            // A word on is past the letters, then past what follows: in one two, three, from 0
            // this gives 3 then 4, and again 7 then 9.
            return skip(skip(position, 1, true), 1, false);
        case CaretMove::PreviousWord:
            // Back is past non-letters, then past letters, so from 12 inside three the caret goes
            // to 9.
            return skip(skip(position, -1, false), -1, true);
        case CaretMove::RowStart:
            return start;
        default:
            return end;
        }
    }

    qreal xOf(qint64 position) const override { return qreal(position - m_rows[rowOf(position)].first); }

    // Nothing when the row lies before the first or past the last; otherwise column x held to the
    // row's end, so from 3 one row down onto (5,6) gives min(8, 6) = 6.
    std::optional<qint64> atRowFrom(qint64 position, int rows, qreal x) const override
    {
        const qint64 row = rowOf(position) + rows;
        if (row < 0 || row >= qint64(m_rows.size()))
            return std::nullopt;
        const auto [start, end] = m_rows[size_t(row)];
        return std::min(start + qint64(x), end);
    }

private:
    // A position at the end of a wrapped row shows at the start of the next one.
    size_t rowOf(qint64 position) const
    {
        // Linear scan for the last row starting at or before the position; with rows (0,4) and
        // (4,8), position 4 falls in the second.
        size_t row = 0;
        while (row + 1 < m_rows.size() && m_rows[row + 1].first <= position)
            ++row;
        return row;
    }

    // Past the letters (or the rest) in a direction.
    qint64 skip(qint64 position, int direction, bool letters) const
    {
        // True where the character's letter-ness equals letters, so one loop skips either kind.
        const auto isLetterAt = [&](qint64 at) { return m_text.at(at).isLetter() == letters; };
        if (direction > 0)
            while (position < size() && isLetterAt(position))
                ++position;
        else
            while (position > 0 && isLetterAt(position - 1))
                --position;
        return position;
    }

    QString m_text;
    std::vector<std::pair<qint64, qint64>> m_rows; // start and end of each row, line break aside
};

// One key press of a case: the move, and whether shift is held.
struct Step
{
    CaretMove move;
    bool select = false;
};
using Steps = std::vector<Step>;

} // namespace

// Steps must be known to the meta-type system to serve as a QTest data column.
Q_DECLARE_METATYPE(Steps)

class CaretModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysMoveAndSelect_data();
    void keysMoveAndSelect();
    void placesStayWithinTheText_data();
    void placesStayWithinTheText();
};

void CaretModelTest::keysMoveAndSelect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("cursor");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<qint64>("endAnchor");
    QTest::addColumn<qint64>("endCursor");

    using enum CaretMove;
    const QString lines = u"abcd\nx\nefgh"_s; // rows 0..4, 5..6, 7..11
    const QString words = u"one two, three"_s;
    const QString tall = u"aaaa\nbbbb\ncccc\ndddd\neeee"_s; // a row every five positions
    // Width 80 keeps every line of these texts in one row.
    QTest::addRow("a character on") << words << 80 << 0LL << 0LL << Steps{{NextChar}} << 1LL << 1LL;
    QTest::addRow("a character back at the start") << words << 80 << 0LL << 0LL << Steps{{PreviousChar}} << 0LL << 0LL;
    QTest::addRow("a character on at the end") << words << 80 << 14LL << 14LL << Steps{{NextChar}} << 14LL << 14LL;
    QTest::addRow("shift selects from the anchor")
        << words << 80 << 2LL << 2LL << Steps{{NextChar, true}, {NextChar, true}} << 2LL << 4LL;
    // Without shift the move starts from the cursor, not the selection's end: 3 goes to 4 and the
    // anchor joins it.
    QTest::addRow("a move without shift drops the selection")
        << words << 80 << 0LL << 3LL << Steps{{NextChar}} << 4LL << 4LL;
    // From 5 three steps back pass the anchor at 4 and end at 2, so the selection runs 2 to 4.
    QTest::addRow("selecting back over the anchor")
        << words << 80 << 4LL << 5LL << Steps{{PreviousChar, true}, {PreviousChar, true}, {PreviousChar, true}} << 4LL
        << 2LL;
    QTest::addRow("words on") << words << 80 << 0LL << 0LL << Steps{{NextWord}, {NextWord}} << 9LL << 9LL;
    QTest::addRow("a word back, selected") << words << 80 << 12LL << 12LL << Steps{{PreviousWord, true}} << 12LL << 9LL;
    // From column 3 the first Down lands at 6, the short row's end; the next uses column 3 again
    // and lands at 10, not 8.
    QTest::addRow("down past a shorter row keeps the column")
        << lines << 80 << 3LL << 3LL << Steps{{NextRow}, {NextRow}} << 10LL << 10LL;
    QTest::addRow("up and down again come back")
        << lines << 80 << 10LL << 10LL << Steps{{PreviousRow}, {PreviousRow}, {NextRow}, {NextRow}} << 10LL << 10LL;
    // After the step left to 5 the column becomes 0, so the next Down gives 7.
    QTest::addRow("a sideways move forgets the column")
        << lines << 80 << 3LL << 3LL << Steps{{NextRow}, {PreviousChar}, {NextRow}} << 7LL << 7LL;
    // With no row above, the caret goes to 0 while shift keeps the anchor at 3.
    QTest::addRow("up from the first row goes to the start")
        << lines << 80 << 3LL << 3LL << Steps{{PreviousRow, true}} << 3LL << 0LL;
    QTest::addRow("down from the last row goes to the end")
        << lines << 80 << 8LL << 8LL << Steps{{NextRow}} << 11LL << 11LL;
    QTest::addRow("the column is kept past the end and back")
        << lines << 80 << 8LL << 8LL << Steps{{NextRow}, {PreviousRow}} << 6LL << 6LL;
    QTest::addRow("down within a wrapped line")
        << u"abcdefgh ij"_s << 4 << 1LL << 1LL << Steps{{NextRow}, {NextRow}} << 9LL << 9LL;
    // The 2 handed to target acts as the page's rows: from 2, two rows down is 10 + 2 = 12.
    QTest::addRow("a page down moves by the page's rows")
        << tall << 80 << 2LL << 2LL << Steps{{NextPage}} << 12LL << 12LL;
    QTest::addRow("a page up, selected") << tall << 80 << 22LL << 22LL << Steps{{PreviousPage, true}} << 22LL << 12LL;
    // From 17 on row (15,19) no row lies two below, so the page down goes to 24, the end, and
    // stays there.
    QTest::addRow("a page down past the end")
        << tall << 80 << 17LL << 17LL << Steps{{NextPage}, {NextPage}} << 24LL << 24LL;
    // From 6, RowStart gives 4; RowEnd then gives 8 while the anchor stays at 4.
    QTest::addRow("row start, then row end selected")
        << u"abcdefgh ij"_s << 4 << 6LL << 6LL << Steps{{RowStart}, {RowEnd, true}} << 4LL << 8LL;
    QTest::addRow("the document's end, then its start, selected")
        << lines << 80 << 6LL << 6LL << Steps{{DocumentEnd}, {DocumentStart, true}} << 11LL << 0LL;
    // An empty text still has one row (0,0), and no move leaves 0.
    QTest::addRow("an empty text") << QString() << 80 << 0LL << 0LL
                                   << Steps{{NextChar}, {NextRow}, {NextPage}, {PreviousWord}, {DocumentEnd}} << 0LL
                                   << 0LL;
}

void CaretModelTest::keysMoveAndSelect()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(qint64, anchor);
    QFETCH(qint64, cursor);
    QFETCH(Steps, steps);
    const GridRows rows(text, width);
    CaretModel caret;
    caret.place(anchor, cursor, rows.size());
    for (const Step& step : steps)
        caret.moveTo(caret.target(rows, step.move, 2), step.select, rows.size());
    QTEST(caret.anchor(), "endAnchor");
    QTEST(caret.cursor(), "endCursor");
    // The selection always runs from the smaller of anchor and cursor to the larger.
    QCOMPARE(caret.selectionStart(), std::min(caret.anchor(), caret.cursor()));
    QCOMPARE(caret.selectionEnd(), std::max(caret.anchor(), caret.cursor()));
}

// Places from outside (a search, a screen reader, a text read anew or cut short) are kept within
// the text, and each placing gives back where the caret was, for screen readers to be told.
void CaretModelTest::placesStayWithinTheText_data()
{
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("cursor");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("keptAnchor");
    QTest::addColumn<qint64>("keptCursor");

    QTest::addRow("within") << 2LL << 5LL << 10LL << 2LL << 5LL;
    // Values are clamped to 0 and size: 12 becomes 10, and in the next row -3 becomes 0.
    QTest::addRow("past the end") << 4LL << 12LL << 10LL << 4LL << 10LL;
    QTest::addRow("before the start") << -3LL << 1LL << 10LL << 0LL << 1LL;
    QTest::addRow("a text cut short under both") << 8LL << 9LL << 4LL << 4LL << 4LL;
    QTest::addRow("an emptied text") << 8LL << 0LL << 0LL << 0LL << 0LL;
}

void CaretModelTest::placesStayWithinTheText()
{
    QFETCH(qint64, anchor);
    QFETCH(qint64, cursor);
    QFETCH(qint64, size);
    CaretModel caret;
    // A first caret at 1, 1 gives the next place an earlier caret to hand back.
    caret.place(1, 1, 1);
    QCOMPARE(caret.place(anchor, cursor, size), (Caret{1, 1}));
    QTEST(caret.anchor(), "keptAnchor");
    QTEST(caret.cursor(), "keptCursor");
    const Caret placed = caret.caret();
    // A selecting move to the raw cursor is clamped to the kept cursor, so the caret stays as
    // placed.
    QCOMPARE(caret.moveTo(cursor, true, size), placed);
    QCOMPARE(caret.caret(), placed);
}

// No widgets are used, so the test runs without an application object.
QTEST_APPLESS_MAIN(CaretModelTest)
#include "tst_caretmodel.moc"
