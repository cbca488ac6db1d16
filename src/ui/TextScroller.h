#pragma once

#include "ui/TextRows.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

// Where the box is scrolled to: the row at the top of the view, what the view holds below it and
// where a position is on screen. The scroll bar follows the place in the document, not a count of
// rows, which no one knows before the log is read: its value is the top row's place, shifted
// into an int's range, and its end is the last page.
class TextScroller
{
public:
    // As much room around the text as a plain-text editor leaves.
    static constexpr qreal Margin = 4;

    struct ScrollBar
    {
        int maximum = 0;
        int pageStep = 1;
        int value = 0;
    };

    // Told after every change of the top row.
    TextScroller(const TextRows& rows, std::function<void()> scrolled);

    void setView(QSize size, qreal lineSpacing);
    QSize viewSize() const { return m_view; }
    // Rows a page key moves by.
    int pageRows() const;

    qint64 top() const { return m_top; }
    TextRows::Row topRow() const { return m_rows.rowOf(m_top); }
    void setTop(const TextRows::Row& row);
    // The place after the document changed or was read anew; past its end, the last page.
    void keepTop(qint64 top);
    void topAfterEdit(qint64 from, qint64 removed, qint64 added);
    void scrollRows(int rows);
    void jumpTo(qint64 position);
    void toLastPage() { setTop(lastPageTop()); }
    // Scrolls as little as shows the row of a position whole.
    void showPosition(qint64 position);

    ScrollBar scrollBar() const;
    // The place a value of the scroll bar stands for.
    qint64 placeOfValue(int value) const { return qint64(value) << shift(); }
    int valueOfTop() const { return int(m_top >> shift()); }

    // Where a row starts below the view's top, while it starts within the view.
    std::optional<qreal> rowTop(const TextRows::Row& row) const;
    // In the view's coordinates; empty out of view.
    QRect characterRect(qint64 position) const;
    qint64 positionAt(QPointF point) const;

private:
    qreal availableHeight() const;
    TextRows::Row lastPageTop() const;
    TextRows::Row topShowingAtBottom(const TextRows::Row& row) const;
    // Positions are shifted right by this for the scroll bar's int range.
    int shift() const;

    const TextRows& m_rows;
    const std::function<void()> m_scrolled;
    QSize m_view;
    qreal m_lineSpacing = 1;
    qint64 m_top = 0; // where the top row starts
};
