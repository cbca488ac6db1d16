/*
 * Turns the few plain questions a text box answers into Qt's accessible text and editable text
 * interfaces. Offsets arriving from the interface are clamped to 0..characterCount, and offsets
 * handed out pass through interfaceOffset, so they never exceed INT_MAX. Words, sentences and
 * characters are found by running QTextBoundaryFinder over a window of at most SegmentReach units
 * on each side of the offset, kept inside the line from lineAround; the text before or after an
 * offset is the segment next to the one at it. Every text request is capped at LongestText units,
 * and edits go through replaceText to replaceIn.
 */
#include "ui/AccessibleText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// How much text around an offset is read to find the word or sentence there.
constexpr qint64 SegmentReach = 4096;

// Any other boundary type, the character boundary among them, is found by grapheme, so a character
// never splits a surrogate pair or a combining sequence.
QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType boundaryType)
{
    switch (boundaryType) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

} // namespace

AccessibleText::AccessibleText(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

void* AccessibleText::interface_cast(QAccessible::InterfaceType type)
{
    // Qt asks through interface_cast for the interfaces; the same object serves both text
    // interfaces.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleText::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !isReadOnly();
    state.readOnly = isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString AccessibleText::text(QAccessible::Text type) const
{
    // The value is capped like any other text request, so a large log reports only its first
    // LongestText units.
    if (type == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(type);
}

int AccessibleText::clamped(int offset) const
{
    // characterCount is at most INT_MAX, so the clamp never yields an offset the interface cannot
    // name.
    return std::clamp(offset, 0, characterCount());
}

void AccessibleText::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Outputs stay 0..0 for any index but 0 and when caret and anchor meet; the ends are ordered
    // because the caret may lie before the anchor.
    if (selectionIndex != 0 || caret() == anchor())
        return;
    *startOffset = interfaceOffset(std::min(caret(), anchor()));
    *endOffset = interfaceOffset(std::max(caret(), anchor()));
}

int AccessibleText::selectionCount() const
{
    return caret() == anchor() ? 0 : 1;
}

void AccessibleText::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleText::removeSelection(int selectionIndex)
{
    // The selection collapses onto the caret, so the cursor stays where it was.
    if (selectionIndex == 0)
        select(caret(), caret());
}

void AccessibleText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // select takes anchor then caret, so endOffset becomes the caret position.
    if (selectionIndex == 0)
        select(clamped(startOffset), clamped(endOffset));
}

int AccessibleText::cursorPosition() const
{
    return interfaceOffset(caret());
}

void AccessibleText::setCursorPosition(int position)
{
    select(clamped(position), clamped(position));
}

QString AccessibleText::text(int startOffset, int endOffset) const
{
    const int start = clamped(startOffset);
    // The end is kept between start and start plus LongestText: a request for 0..5000000 returns
    // only the first 1048576 units, and an end before start gives empty text.
    return textIn(start, std::clamp<qint64>(clamped(endOffset), start, qint64(start) + LongestText));
}

int AccessibleText::characterCount() const
{
    return interfaceOffset(length());
}

// The character, word, sentence or line at an offset.
AccessibleText::Range AccessibleText::segmentAt(qint64 offset, QAccessible::TextBoundaryType boundaryType) const
{
    // Line and paragraph both mean the line from lineAround, its line break included.
    const Range line = lineAround(offset);
    switch (boundaryType) {
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return line;
    case QAccessible::NoBoundary:
        return {0, characterCount()};
    default:
        break;
    }
    const qint64 from = std::max(line.first, offset - SegmentReach);
    const QString around = textIn(from, std::min(line.second, offset + SegmentReach));
    QTextBoundaryFinder finder(finderType(boundaryType), around);
    finder.setPosition(qsizetype(offset - from));
    // toPreviousBoundary gives -1 when there is none, which the max below turns into the window's
    // start; a -1 from toNextBoundary means the window's end.
    const qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(qsizetype(offset - from));
    const qsizetype end = finder.toNextBoundary();
    return {from + std::max<qsizetype>(0, start), from + (end < 0 ? around.size() : end)};
}

QString AccessibleText::segmentText(Range range, int* startOffset, int* endOffset) const
{
    *startOffset = interfaceOffset(range.first);
    *endOffset = interfaceOffset(range.second);
    // text caps the result again, so a segment longer than LongestText is cut while its reported
    // end stays whole.
    return text(*startOffset, *endOffset);
}

QString AccessibleText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // The offset equal to characterCount is allowed, which asks for the segment at the end of the
    // text; the outputs stay -1 when nothing is found.
    if (offset < 0 || offset > characterCount())
        return {};
    return segmentText(segmentAt(offset, boundaryType), startOffset, endOffset);
}

QString AccessibleText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset <= 0 || offset > characterCount() || boundaryType == QAccessible::NoBoundary)
        return {};
    const Range here = segmentAt(offset, boundaryType);
    if (here.first <= 0)
        return {};
    // The segment before is the one holding the unit just before the segment at the offset begins.
    return segmentText(segmentAt(here.first - 1, boundaryType), startOffset, endOffset);
}

QString AccessibleText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset >= characterCount() || boundaryType == QAccessible::NoBoundary)
        return {};
    const Range here = segmentAt(offset, boundaryType);
    if (here.second >= characterCount())
        return {};
    // The segment after is the one starting where the segment at the offset ends.
    return segmentText(segmentAt(here.second, boundaryType), startOffset, endOffset);
}

QRect AccessibleText::characterRect(int offset) const
{
    return rectOf(clamped(offset));
}

int AccessibleText::offsetAtPoint(const QPoint& point) const
{
    return interfaceOffset(offsetAtScreen(point));
}

void AccessibleText::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(endIndex);
    // Only the start is scrolled into view; endIndex is not used.
    show(clamped(startIndex));
}

QString AccessibleText::attributes(int offset, int* startOffset, int* endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    // One run spanning the whole text, with no attributes.
    return {};
}

void AccessibleText::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void AccessibleText::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleText::replaceText(int startOffset, int endOffset, const QString& text)
{
    const int start = clamped(startOffset);
    // An end before the start is raised to it, so a reversed range inserts at the start instead of
    // removing anything.
    replaceIn(start, std::max(start, clamped(endOffset)), text);
}
