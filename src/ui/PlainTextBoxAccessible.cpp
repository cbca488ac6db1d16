// What screen readers ask a PlainTextBox.

#include "ui/AccessibleText.h"
#include "ui/PlainTextBox.h"

namespace {

// The box as screen readers see it: its text in code units, read where they ask.
class PlainTextBoxAccessible : public AccessibleText
{
public:
    // The widget handed to AccessibleText is the box, which the casts in box() rely on.
    explicit PlainTextBoxAccessible(PlainTextBox* box) : AccessibleText(box) {}

protected:
    // The static cast holds because accessibleFor only builds this interface for a PlainTextBox.
    PlainTextBox* box() const { return static_cast<PlainTextBox*>(widget()); }
    const LogDocument& document() const { return *box()->document(); }
    // The text as far as its code units are counted, so that no question waits for a count.
    qint64 position(qint64 offset) const { return document().positionAtUnits(std::min(offset, length())); }
    // Converts a document position to a code-unit offset. Positions past the counted end are
    // clamped to it, so a late position reads as length() rather than waiting for more text to be
    // counted.
    qint64 offset(qint64 position) const { return document().unitsBefore(std::min(position, document().countedEnd())); }

    // Only the counted text is reported, so a screen reader's offsets stay within what unitsBefore
    // already knows.
    qint64 length() const override { return document().unitsBefore(document().countedEnd()); }
    // Both offsets become positions, each clamped to length() by position(), so a range that runs
    // past the end is cut short rather than read past it.
    QString textIn(qint64 start, qint64 end) const override { return document().text(position(start), position(end)); }
    Range lineAround(qint64 at) const override
    {
        // The box's row gives a start and next position, and both are turned back into offsets for
        // the reader.
        const auto [start, next] = box()->rowAround(position(at));
        return {offset(start), offset(next)};
    }
    bool isReadOnly() const override { return box()->isReadOnly(); }
    qint64 caret() const override { return offset(box()->cursorPosition()); }
    qint64 anchor() const override { return offset(box()->anchorPosition()); }
    // The anchor and caret keep their order, so a selection made backwards stays backwards in the
    // box.
    void select(qint64 anchor, qint64 caret) override { box()->setSelection(position(anchor), position(caret)); }
    QRect rectOf(qint64 at) const override
    {
        const QRect rect = box()->characterRect(position(at));
        // An empty character rectangle is reported as a null QRect. Otherwise its corner is mapped
        // from viewport to screen coordinates and its size is kept.
        return rect.isEmpty() ? QRect() : QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    qint64 offsetAtScreen(QPoint point) const override
    {
        return offset(box()->positionAt(box()->viewport()->mapFromGlobal(point)));
    }
    void show(qint64 at) override { box()->showPosition(position(at)); }
    void replaceIn(qint64 start, qint64 end, const QString& text) override
    {
        // The range is selected and then replaced through the box's own insert, which replaces the
        // selection.
        box()->setSelection(position(start), position(end));
        box()->insert(text);
    }
};

} // namespace

QAccessibleInterface* PlainTextBox::accessibleFor(const QString& className, QObject* object)
{
    // Other classes, null objects and non-widgets get null, and only then does the static cast
    // run.
    if (className != QLatin1StringView(PlainTextBox::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    return new PlainTextBoxAccessible(static_cast<PlainTextBox*>(object));
}
