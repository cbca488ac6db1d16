/*
 * Keeps the caret and the anchor, and works out where keys take the caret over any CaretRows. Row
 * and page moves go through rowMoved, which takes x once and keeps it in m_rowX across successive
 * moves; every other move forgets it. place clamps both ends into 0..size and returns the previous
 * caret through std::exchange.
 */
#include "ui/CaretModel.h"

#include <utility>

int CaretModel::rowsOf(CaretMove move, int pageRows)
{
    // Zero marks a move that is not by rows; NextPage with 24 page rows gives 24.
    switch (move) {
    case CaretMove::NextRow:
        return 1;
    case CaretMove::PreviousRow:
        return -1;
    case CaretMove::NextPage:
        return pageRows;
    case CaretMove::PreviousPage:
        return -pageRows;
    default:
        return 0;
    }
}

qint64 CaretModel::target(const CaretRows& rows, CaretMove move, int pageRows)
{
    if (const int count = rowsOf(move, pageRows); count != 0)
        return rowMoved(rows, count);
    m_rowX.reset();
    switch (move) {
    case CaretMove::DocumentStart:
        return 0;
    case CaretMove::DocumentEnd:
        return rows.size();
    default:
        return rows.stepped(m_caret.cursor, move);
    }
}

// Past the first or the last row the caret goes to the text's start or end, and keeps its x for
// the way back.
qint64 CaretModel::rowMoved(const CaretRows& rows, int count)
{
    if (!m_rowX)
        m_rowX = rows.xOf(m_caret.cursor);
    if (const std::optional<qint64> there = rows.atRowFrom(m_caret.cursor, count, *m_rowX))
        return *there;
    return count > 0 ? rows.size() : 0;
}

Caret CaretModel::moveTo(qint64 position, bool select, qint64 size)
{
    return place(select ? m_caret.anchor : position, position, size);
}

Caret CaretModel::place(qint64 anchor, qint64 cursor, qint64 size)
{
    return std::exchange(m_caret, {std::clamp<qint64>(cursor, 0, size), std::clamp<qint64>(anchor, 0, size)});
}
