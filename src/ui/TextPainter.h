#pragma once

#include "logview/VisibleMatches.h"
#include "ui/CaretModel.h"
#include "ui/TextRows.h"

#include <QPalette>

class QPainter;
class TextScroller;

// Draws the rows in view: the text, the matches of the last Find, the selection (a selected
// line break as a selected space after its line) and the caret, each section laid out once and
// drawn whole.
class TextPainter
{
public:
    struct Look
    {
        QPalette palette;
        qreal spaceWidth = 0;
        bool caretShown = false;
        // After a Find, its matches in view get a light background; none before.
        const VisibleMatches* matches = nullptr;
    };

    TextPainter(const TextRows& rows, const TextScroller& scroller, const CaretModel& caret, Look look);

    void paint(QPainter& painter) const;

private:
    // The section that holds the caret draws it.
    void paintSection(QPainter& painter, const Section& section, qreal y, const Section& caret) const;
    QList<QTextLayout::FormatRange> selectionIn(const TextRows::Laid& layout) const;
    QList<QTextLayout::FormatRange> matchesIn(const TextRows::Laid& layout) const;
    void paintSelectedLineBreak(QPainter& painter, const TextRows::Laid& layout, qreal y) const;
    QColor selectionColour() const;

    const TextRows& m_rows;
    const TextScroller& m_scroller;
    const CaretModel& m_caret;
    const Look m_look;
};
