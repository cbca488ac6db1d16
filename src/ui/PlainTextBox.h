#pragma once

#include "logview/LineSections.h"
#include "logview/LogDocument.h"
#include "logview/LogSearch.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>
#include <unordered_map>

class QTextLayout;
class QTextLine;

// A multi-line plain-text box for a text of any size: it shows a LogDocument and lays out only
// the lines in view, so a log of gigabytes opens, scrolls, takes typing and is read by screen
// readers at once, also while the document is still being scanned. Lines wrap at the box's
// width between words (or, where a word is wider than the box, inside it). The scroll bar
// follows the place in the document; its arrows, pages and the wheel move by rows, as in a
// plain-text editor. Screen readers read the text row by row, as it is shown. Text appended to
// a growing document comes into view while the view shows the end, as in a terminal.
class PlainTextBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PlainTextBox(QWidget* parent = nullptr);
    ~PlainTextBox() override;

    // Shows a document, which the caller keeps, from its start.
    void setDocument(LogDocument* document);
    // Shows another reading of the same log instead of the document: the view keeps its place,
    // the caret and the selection where the new text allows, and a search goes on in it.
    void showAnew(LogDocument* document);
    // Rows end only after a space (or inside a word wider than the box), not after a hyphen
    // or a slash.
    void setWrapAtSpacesOnly(bool on);
    // A read-only box shows, selects and copies, and takes no typing, pasting or deleting.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    LogDocument* document() const { return m_document; }

    // Positions are the document's.
    qint64 cursorPosition() const { return m_cursor; }
    void setCursorPosition(qint64 position);
    // Selects anchor..cursor and scrolls the cursor into view.
    void setSelection(qint64 anchor, qint64 cursor);
    qint64 selectionStart() const { return std::min(m_cursor, m_anchor); }
    qint64 selectionEnd() const { return std::max(m_cursor, m_anchor); }
    qint64 anchorPosition() const { return m_anchor; }
    QString selectedText() const;
    // Replaces the selection, as typing or pasting does.
    void insert(const QString& text);

    // Looks for a text from the selection: downwards from its end, upwards from its start, in a
    // thread of its own. A match is selected and scrolled into view; searchFinished says whether
    // there was one.
    void find(const SearchRequest& request);

    void selectAll();
    void copy() const;
    void cut();
    void paste();
    void deleteSelection();

    // Where a character lies on the screen, in the viewport's coordinates; empty when it is
    // out of view. And the position shown at a point of the viewport.
    QRect characterRect(qint64 position) const;
    qint64 positionAt(QPointF point) const;
    // Scrolls a position into view; the caret stays where it is.
    void showPosition(qint64 position);
    // Where the row that shows a position starts, and where the next one starts (after the
    // line break, where the row ends a line), or the end.
    std::pair<qint64, qint64> rowAround(qint64 position) const;

Q_SIGNALS:
    void searchFinished(bool found);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    // A section laid out at the box's width.
    struct Laid
    {
        Section section;
        MappedText text;
        std::unique_ptr<QTextLayout> layout;
        qreal height = 0;
    };
    // A row on screen: one line of a section's layout.
    struct Row
    {
        Section section;
        int line = 0;
    };

    const Laid& laid(const Section& section) const;
    Row rowOf(qint64 position) const;
    std::optional<Row> nextRow(const Row& row) const;
    std::optional<Row> previousRow(const Row& row) const;
    QTextLine lineOf(const Row& row) const;
    qint64 rowStart(const Row& row) const;
    void layOut(Laid& laid) const;
    qint64 columnPosition(const Laid& laid, int column) const;
    int columnOf(const Laid& laid, qint64 position) const;
    bool isBefore(const Row& a, const Row& b) const;

    qreal textWidth() const;
    qreal availableHeight() const;
    int pageRows() const;
    void forgetLayouts();
    qreal wordWidth(const QString& word, const QFontMetricsF& metrics) const;
    void setTop(const Row& row);
    Row lastPageTop() const;
    Row topShowingAtBottom(const Row& row) const;
    void scrollRows(int rows);
    void jumpTo(qint64 position);
    void scrollBarAction(int action);
    void updateScrollBar();
    void ensureCaretVisible() { showPosition(m_cursor); }
    std::optional<qreal> rowTop(const Row& row) const;
    QRectF caretRect() const;

    qint64 moved(qint64 position, Move move);
    qint64 stepped(qint64 position, Move move) const;
    qint64 rowMoved(qint64 position, int rows);
    qint64 rowEdge(qint64 position, Move move) const;
    bool handleMove(QKeyEvent* event);
    bool handleEdit(QKeyEvent* event);
    void moveCursor(qint64 position, bool select);
    void placeCursor(qint64 anchor, qint64 cursor);
    int accessibleOffset(qint64 position) const;
    void tellCursorMoved(qint64 oldCursor, qint64 oldAnchor) const;
    void tellRemoved(qint64 start, qint64 end);
    void tellInserted(qint64 start, qint64 end);
    QString toldText(qint64 start, qint64 end) const;
    void tellTextReplaced();
    void deleteFromCaret(Move move);
    void restartBlink();
    QPoint menuPlace() const;
    void showContextMenu(QPoint where);

    void keepPlace(qint64 top, qint64 cursor, qint64 anchor);
    void documentEdited(qint64 from, qint64 removed, qint64 added);
    void documentReread();
    void documentAppended(qint64 from);

    QPointer<LogDocument> m_document;
    std::unique_ptr<LogDocument> m_empty; // shown until a document is set
    std::unique_ptr<LineSections> m_sections;
    mutable std::unordered_map<qint64, std::unique_ptr<Laid>> m_laid;
    mutable qsizetype m_laidOut = 0; // code units in m_laid
    mutable QHash<QString, qreal> m_wordWidths;
    qint64 m_top = 0; // where the top row starts
    int m_shift = 0;  // positions are shifted right by this for the scroll bar's int range
    qint64 m_cursor = 0;
    qint64 m_anchor = 0;
    std::optional<qreal> m_rowX; // where up and down keep the caret
    bool m_caretShown = false;
    QBasicTimer m_blink;
    LogSearch m_search;
    std::optional<SearchRequest> m_searching;
    bool m_wrapAtSpacesOnly = false;
    bool m_readOnly = false;
};
