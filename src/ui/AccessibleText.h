#pragma once

#include <QAccessibleWidget>

#include <algorithm>
#include <climits>
#include <utility>

// What a text box tells screen readers and automation through Qt's accessible text interface:
// its text, the character count, text at an offset by character, word, sentence and line, the
// caret and the selection, all in code units of the text as the box holds it, and edits. Each
// box answers a few plain questions; this class turns them into the interface, so a box whose
// text is a log of gigabytes answers by reading only what is asked for.
class AccessibleText : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleText(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // No more code units than this are handed over at once: a screen reader asks for what it
    // reads, and a log may hold gigabytes. Offsets past INT_MAX, which Qt's interface cannot
    // name, are out of its reach.
    static constexpr int LongestText = 1 << 20;
    // An offset as the interface names it: INT_MAX for any beyond.
    static int interfaceOffset(qint64 offset) { return int(std::min<qint64>(offset, INT_MAX)); }

protected:
    using Range = std::pair<qint64, qint64>;

    virtual bool isReadOnly() const { return false; }
    virtual qint64 length() const = 0;
    virtual QString textIn(qint64 start, qint64 end) const = 0;
    // The line that holds an offset, its line break included.
    virtual Range lineAround(qint64 offset) const = 0;
    virtual qint64 caret() const = 0;
    virtual qint64 anchor() const = 0;
    virtual void select(qint64 anchor, qint64 caret) = 0;
    // In screen coordinates; empty when out of view.
    virtual QRect rectOf(qint64 offset) const = 0;
    virtual qint64 offsetAtScreen(QPoint point) const = 0;
    // Scrolls an offset into view.
    virtual void show(qint64 offset) = 0;
    virtual void replaceIn(qint64 start, qint64 end, const QString& text) = 0;

private:
    Range segmentAt(qint64 offset, QAccessible::TextBoundaryType boundaryType) const;
    QString segmentText(Range range, int* startOffset, int* endOffset) const;
    int clamped(int offset) const;
};
