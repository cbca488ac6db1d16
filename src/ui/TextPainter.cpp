#include "ui/TextPainter.h"

#include "ui/TextScroller.h"

#include <QPainter>

TextPainter::TextPainter(const TextRows& rows, const TextScroller& scroller, const CaretModel& caret, Look look)
    : m_rows(rows), m_scroller(scroller), m_caret(caret), m_look(std::move(look))
{
}

void TextPainter::paint(QPainter& painter) const
{
    painter.setPen(m_look.palette.color(QPalette::Text));
    const Section caret = m_rows.sectionAt(m_caret.cursor());
    const TextRows::Row top = m_scroller.topRow();
    qreal y = TextScroller::Margin - m_rows.lineOf(top).y();
    for (std::optional<Section> section = top.section; section && y < m_scroller.viewSize().height();
         section = m_rows.sectionAfter(*section)) {
        paintSection(painter, *section, y, caret);
        y += m_rows.laid(*section).height;
    }
}

void TextPainter::paintSection(QPainter& painter, const Section& section, qreal y, const Section& caret) const
{
    // Rows above the top one are left out, even where they reach into the margin.
    const QRectF clip(0, TextScroller::Margin + 0.5, m_scroller.viewSize().width(), m_scroller.viewSize().height());
    const TextRows::Laid& layout = m_rows.laid(section);
    const QPointF origin(TextScroller::Margin, y);
    // The selection comes last, so the current match keeps the selection's colour.
    layout.layout->draw(&painter, origin, matchesIn(layout) + selectionIn(layout), clip);
    if (section.endsLine() && section.next >= 0 && m_caret.selectionStart() <= section.end &&
        m_caret.selectionEnd() >= section.next)
        paintSelectedLineBreak(painter, layout, y);
    if (m_look.caretShown && caret == section)
        layout.layout->drawCursor(&painter, origin, TextRows::columnOf(layout, m_caret.cursor()), 1);
}

QList<QTextLayout::FormatRange> TextPainter::selectionIn(const TextRows::Laid& layout) const
{
    const Section& section = layout.section;
    const int from = TextRows::columnOf(layout, std::max(m_caret.selectionStart(), section.start));
    const int to = TextRows::columnOf(layout, std::min(m_caret.selectionEnd(), section.end));
    if (m_caret.selectionStart() >= section.end || from >= to)
        return {};
    QTextCharFormat selected;
    selected.setBackground(selectionColour());
    selected.setForeground(m_look.palette.color(QPalette::Active, QPalette::HighlightedText));
    return {{from, to - from, selected}};
}

QList<QTextLayout::FormatRange> TextPainter::matchesIn(const TextRows::Laid& layout) const
{
    if (!m_look.matches || !m_look.matches->isActive())
        return {};
    QColor light = selectionColour();
    light.setAlphaF(0.3f);
    QTextCharFormat matched;
    matched.setBackground(light);
    const Section& section = layout.section;
    QList<QTextLayout::FormatRange> ranges;
    for (const SearchMatch& match : m_look.matches->in(m_rows.document(), m_rows.sections(), section)) {
        const int start = TextRows::columnOf(layout, std::max(match.start, section.start));
        ranges.append({start, TextRows::columnOf(layout, std::min(match.end, section.end)) - start, matched});
    }
    return ranges;
}

// A selected line break shows as a selected space after the line.
void TextPainter::paintSelectedLineBreak(QPainter& painter, const TextRows::Laid& layout, qreal y) const
{
    const QTextLine last = layout.layout->lineAt(layout.layout->lineCount() - 1);
    painter.fillRect(
        QRectF(TextScroller::Margin + last.naturalTextWidth(), y + last.y(), m_look.spaceWidth, last.height()),
        selectionColour());
}

// The selection and the marks keep their colours while another window, such as Find, has the
// focus: Windows' inactive selection colour is the face colour, which hides what was found.
QColor TextPainter::selectionColour() const
{
    return m_look.palette.color(QPalette::Active, QPalette::Highlight);
}
