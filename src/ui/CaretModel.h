#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>

// The ways the caret moves by keys.
enum class CaretMove {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    RowStart,
    RowEnd,
    DocumentStart,
    DocumentEnd
};

// What the caret moves over: the text's positions as its rows show them.
class CaretRows
{
public:
    virtual ~CaretRows() = default;

    virtual qint64 size() const = 0;
    // Where a step by a character or a word, or to an edge of its row, takes a position.
    virtual qint64 stepped(qint64 position, CaretMove move) const = 0;
    // How far into its row a position is shown.
    virtual qreal xOf(qint64 position) const = 0;
    // The position shown nearest to x on the row that lies `rows` rows below a position's (above, where
    // negative); none where the text ends first.
    virtual std::optional<qint64> atRowFrom(qint64 position, int rows, qreal x) const = 0;
};

// The caret and the other end of the selection.
struct Caret
{
    qint64 cursor = 0;
    qint64 anchor = 0;

    friend bool operator==(const Caret&, const Caret&) = default;
};

// The caret and the selection as positions of the text, and how keys move them over its rows. It
// knows no widget: the box asks it where a key takes the caret and tells it where the caret goes.
class CaretModel
{
public:
    qint64 cursor() const { return m_caret.cursor; }
    qint64 anchor() const { return m_caret.anchor; }
    Caret caret() const { return m_caret; }
    qint64 selectionStart() const { return std::min(m_caret.cursor, m_caret.anchor); }
    qint64 selectionEnd() const { return std::max(m_caret.cursor, m_caret.anchor); }
    bool hasSelection() const { return m_caret.cursor != m_caret.anchor; }

    // Where a key takes the caret. Up, down and the page keys keep the caret near the x it
    // started from; every other move forgets it.
    qint64 target(const CaretRows& rows, CaretMove move, int pageRows);
    // Moves the caret; the anchor stays where it is when the selection grows, and comes along
    // otherwise. Gives back where both were.
    Caret moveTo(qint64 position, bool select, qint64 size);
    // Places both ends, each kept within 0..size. Gives back where they were.
    Caret place(qint64 anchor, qint64 cursor, qint64 size);
    // After the caret was put somewhere by other means than up and down.
    void forgetColumn() { m_rowX.reset(); }

    static bool movesByPage(CaretMove move) { return move == CaretMove::NextPage || move == CaretMove::PreviousPage; }
    static int rowsOf(CaretMove move, int pageRows);

private:
    qint64 rowMoved(const CaretRows& rows, int count);

    Caret m_caret;
    std::optional<qreal> m_rowX; // where up and down keep the caret
};
