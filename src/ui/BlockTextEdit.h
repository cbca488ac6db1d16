#pragma once

#include "ui/BlockText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <memory>

class QTextLayout;

// A multi-line text box for texts of any size: it lays out only the blocks in view, so
// a log of hundreds of megabytes scrolls, selects, copies and takes typing at once. The
// scroll bar moves by blocks, as in a plain-text editor; lines wrap at the box's width.
class BlockTextEdit : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit BlockTextEdit(QWidget* parent = nullptr);
    ~BlockTextEdit() override;

    // Shows a new text with the caret at its start.
    void setText(BlockText text);
    const QString& toPlainText() const { return m_text.text(); }
    qsizetype cursorPosition() const { return m_cursor; }
    void setCursorPosition(qsizetype position);
    QString selectedText() const;

    void selectAll();
    void copy() const;
    void cut();
    void paste();
    void deleteSelection();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    enum class Move {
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
    struct Place // a position as a block and a column within it
    {
        qsizetype block;
        qsizetype column;
    };

    std::unique_ptr<QTextLayout> layoutOf(qsizetype block) const;
    qreal blockHeight(qsizetype block) const;
    qreal textWidth() const;
    qreal availableHeight() const;
    Place placeOf(qsizetype position) const;
    qsizetype positionOf(qsizetype block, qsizetype column) const;
    qsizetype topBlock() const;
    void setTopBlock(qsizetype block);
    qsizetype topShowingAtBottom(qsizetype block, qreal bottomInBlock) const;
    void updateScrollRange();
    void ensureCaretVisible();
    std::optional<qreal> blockTop(qsizetype block) const;
    QRectF caretRect() const;
    qsizetype positionAt(QPointF point) const;

    qsizetype moved(qsizetype position, Move move);
    qsizetype stepped(qsizetype position, Move move) const;
    qsizetype rowMoved(qsizetype position, int rows);
    qsizetype rowEdge(qsizetype position, Move move) const;
    bool handleMove(QKeyEvent* event);
    bool handleEdit(QKeyEvent* event);
    void moveCursor(qsizetype position, bool select);
    void insert(const QString& text);
    void deleteFromCaret(Move move);

    qsizetype selectionStart() const { return std::min(m_cursor, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_cursor, m_anchor); }
    void restartBlink();

    BlockText m_text;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    std::optional<qreal> m_rowX; // where up and down keep the caret
    bool m_caretShown = false;
    QBasicTimer m_blink;
};
