/*
 * Keeps the view's top as a document position (where the top row starts) and finds the row again
 * through TextRows each time it is needed, so a relaid document never leaves a stale row behind.
 * Every scroll ends in setTop, which keeps the top no later than the last page's top and then
 * calls the scrolled callback. Heights come from each row's laid-out line, summed while walking
 * rows with nextRow and previousRow, so setView must have given the view's size before pages, the
 * scroll bar or screen positions mean anything. Scroll bar numbers are document positions shifted
 * right until they fit an int.
 */
#include "ui/TextScroller.h"

#include "logview/LogDocument.h"

#include <algorithm>
#include <utility>

namespace {

// 2^30: positions are shifted right until the document size falls below this. A size of 3·2^30
// needs a shift of 2, because 3·2^30 >> 1 is still 1.5·2^30.
constexpr qint64 LargestScrollValue = 1 << 30;

} // namespace

TextScroller::TextScroller(const TextRows& rows, std::function<void()> scrolled)
    : m_rows(rows), m_scrolled(std::move(scrolled))
{
}

void TextScroller::setView(QSize size, qreal lineSpacing)
{
    m_view = size;
    m_lineSpacing = lineSpacing;
}

qreal TextScroller::availableHeight() const
{
    return m_view.height() - 2 * Margin;
}

int TextScroller::pageRows() const
{
    // At least one row, even in a view shorter than a line, so a page key always moves. For
    // example, 392 / 18 is 21.7, which gives 21.
    return std::max(1, int(availableHeight() / m_lineSpacing));
}

// The highest row that still shows the given row at the bottom.
TextRows::Row TextScroller::topShowingAtBottom(const TextRows::Row& row) const
{
    // The row's own height counts first. A row above is taken only while the total still fits, so
    // the top returned shows every row down to this one whole. A row taller than the view comes
    // back as its own top.
    qreal used = m_rows.lineOf(row).height();
    TextRows::Row top = row;
    for (std::optional<TextRows::Row> above = m_rows.previousRow(top); above; above = m_rows.previousRow(top)) {
        used += m_rows.lineOf(*above).height();
        if (used > availableHeight())
            break;
        top = *above;
    }
    return top;
}

TextRows::Row TextScroller::lastPageTop() const
{
    return topShowingAtBottom(m_rows.lastRow());
}

void TextScroller::setTop(const TextRows::Row& row)
{
    const TextRows::Row last = lastPageTop();
    // A top past the last page's top would leave empty room below the end, so it becomes the last
    // page's top.
    m_top = m_rows.rowStart(TextRows::isBefore(last, row) ? last : row);
    // Called even when the top has not changed.
    m_scrolled();
}

void TextScroller::keepTop(qint64 top)
{
    const LogDocument& document = m_rows.document();
    // A place past the end is cut to the document's size and snapped to a character's start;
    // setTop then brings it to the last page.
    setTop(m_rows.rowOf(document.charStart(std::min(top, document.size()))));
}

// The top row stays on the text it showed; one inside the edit moves to where the edit starts.
void TextScroller::topAfterEdit(qint64 from, qint64 removed, qint64 added)
{
    // For an edit at 100 that removes 10 and adds 4: a top at 150 moves to 144, a top at 105
    // inside the removed text goes to 100, and a top at 100 or before stays. The top then snaps to
    // its row's start, since the edit may rewrap rows. Unlike setTop, this does not call the
    // scrolled callback.
    if (m_top > from)
        m_top = m_top >= from + removed ? m_top + added - removed : from;
    m_top = m_rows.rowStart(m_rows.rowOf(m_rows.document().charStart(m_top)));
}

void TextScroller::scrollRows(int rows)
{
    TextRows::Row top = topRow();
    // Stops early at the document's first or last row; setTop still limits the result to the last
    // page.
    for (; rows > 0; --rows) {
        const std::optional<TextRows::Row> next = m_rows.nextRow(top);
        if (!next)
            break;
        top = *next;
    }
    for (; rows < 0; ++rows) {
        const std::optional<TextRows::Row> previous = m_rows.previousRow(top);
        if (!previous)
            break;
        top = *previous;
    }
    setTop(top);
}

void TextScroller::jumpTo(qint64 position)
{
    const LogDocument& document = m_rows.document();
    setTop(m_rows.rowOf(document.charStart(std::clamp<qint64>(position, 0, document.size()))));
}

void TextScroller::showPosition(qint64 position)
{
    const TextRows::Row row = m_rows.rowOf(position);
    // A row above the view becomes the top. A row starting below the view, or ending past the
    // bottom margin, becomes the bottom row.
    if (TextRows::isBefore(row, topRow())) {
        setTop(row);
        return;
    }
    const std::optional<qreal> top = rowTop(row);
    if (!top || *top + m_rows.lineOf(row).height() > m_view.height() - Margin)
        setTop(topShowingAtBottom(row));
}

int TextScroller::shift() const
{
    int shift = 0;
    while ((m_rows.size() >> shift) >= LargestScrollValue)
        ++shift;
    return shift;
}

TextScroller::ScrollBar TextScroller::scrollBar() const
{
    qint64 bottom = m_top;
    qreal used = 0;
    // Sums rows from the top until the view is full. The last row counted may show only in part,
    // and its end is the page's end.
    for (std::optional<TextRows::Row> row = topRow(); row && used < availableHeight(); row = m_rows.nextRow(*row)) {
        used += m_rows.lineOf(*row).height();
        bottom = m_rows.rowEnd(*row);
    }
    const int shifted = shift();
    // The maximum is the last page's top, which matches the limit setTop keeps. The page step
    // stays at least 1 even for an empty page.
    return {int(m_rows.rowStart(lastPageTop()) >> shifted), std::max(1, int((bottom - m_top) >> shifted)),
            int(m_top >> shifted)};
}

std::optional<qreal> TextScroller::rowTop(const TextRows::Row& row) const
{
    const TextRows::Row top = topRow();
    if (TextRows::isBefore(row, top))
        return std::nullopt;
    qreal y = Margin;
    for (std::optional<TextRows::Row> at = top; at; at = m_rows.nextRow(*at)) {
        if (TextRows::isSame(*at, row))
            return y;
        y += m_rows.lineOf(*at).height();
        // Stops once past the view's bottom, so rows far below the view cost no walk.
        if (y > m_view.height())
            break;
    }
    return std::nullopt;
}

QRect TextScroller::characterRect(qint64 position) const
{
    const TextRows::Row row = m_rows.rowOf(position);
    const std::optional<qreal> top = rowTop(row);
    if (!top)
        return {};
    const TextRows::Laid& layout = m_rows.laid(row.section);
    const QTextLine line = m_rows.lineOf(row);
    const int column = TextRows::columnOf(layout, position);
    const qreal left = line.cursorToX(column);
    // At the section's end there is no next character, so the rectangle gets a width of one pixel.
    const qreal right = column < layout.text.text.size() ? line.cursorToX(column + 1) : left + 1;
    return QRectF(Margin + left, *top, std::max<qreal>(1, right - left), line.height()).toAlignedRect();
}

qint64 TextScroller::positionAt(QPointF point) const
{
    // Points above the top margin count as the first row. The walk stops at the last row, so
    // points below the text fall on it.
    const qreal y = std::max<qreal>(point.y(), Margin);
    qreal rowY = Margin;
    TextRows::Row row = topRow();
    for (std::optional<TextRows::Row> next = m_rows.nextRow(row); next && rowY + m_rows.lineOf(row).height() <= y;
         next = m_rows.nextRow(row)) {
        rowY += m_rows.lineOf(row).height();
        row = *next;
    }
    return TextRows::columnPosition(m_rows.laid(row.section), m_rows.lineOf(row).xToCursor(point.x() - Margin));
}
