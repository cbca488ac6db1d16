#include "ui/AccessibleNews.h"

#include "logview/LogDocument.h"
#include "ui/AccessibleText.h"

#include <QAccessible>

namespace {

// Screen readers are told the text of a change up to this many bytes, and beyond it only that
// the text changed.
constexpr qint64 LongestTold = 1 << 20;

} // namespace

int AccessibleNews::offset(qint64 position) const
{
    return AccessibleText::interfaceOffset(m_document->unitsBefore(std::min(position, m_document->countedEnd())));
}

void AccessibleNews::caretMoved(Caret before, Caret now) const
{
    if (!QAccessible::isActive() || before == now)
        return;
    const int cursor = offset(now.cursor);
    if (now.cursor != now.anchor || before.cursor != before.anchor) {
        QAccessibleTextSelectionEvent selection(m_box, offset(std::min(now.cursor, now.anchor)),
                                                offset(std::max(now.cursor, now.anchor)));
        selection.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent moved(m_box, cursor);
    QAccessible::updateAccessibility(&moved);
}

// The event names no text, so screen readers ask again for what they need.
void AccessibleNews::replaced() const
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent replaced(m_box, 0, QString(), QString());
    QAccessible::updateAccessibility(&replaced);
}

void AccessibleNews::removed(qint64 start, qint64 end) const
{
    tell<QAccessibleTextRemoveEvent>(start, end);
}

void AccessibleNews::inserted(qint64 start, qint64 end) const
{
    tell<QAccessibleTextInsertEvent>(start, end);
}

template <typename Event> void AccessibleNews::tell(qint64 start, qint64 end) const
{
    end = std::min(end, m_document->countedEnd());
    if (!QAccessible::isActive() || start >= end)
        return;
    Event event(m_box, offset(start), toldText(start, end));
    QAccessible::updateAccessibility(&event);
}

// Beyond what a screen reader can take in, only where the change is: it asks for the text.
QString AccessibleNews::toldText(qint64 start, qint64 end) const
{
    return end - start > LongestTold ? QString() : m_document->text(start, end);
}
