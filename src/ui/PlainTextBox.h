#pragma once

#include "logview/LogDocument.h"
#include "logview/LogSearch.h"
#include "logview/VisibleMatches.h"
#include "ui/AccessibleNews.h"
#include "ui/CaretModel.h"
#include "ui/TextEditing.h"
#include "ui/TextRows.h"
#include "ui/TextScroller.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>

#include <memory>
#include <optional>

class QAccessibleInterface;

// A multi-line plain-text box for a text of any size: it shows a LogDocument and lays out only
// the lines in view, so a log of gigabytes opens, scrolls, takes typing and is read by screen
// readers at once, also while the document is still being scanned. Lines wrap at the box's
// width between words (or, where a word is wider than the box, inside it). The scroll bar
// follows the place in the document; its arrows, pages and the wheel move by rows, as in a
// plain-text editor. Screen readers read the text row by row, as it is shown. Text appended to
// a growing document comes into view while the view shows the end, as in a terminal.
//
// The box puts together its parts: the rows of the document and their layouts (TextRows), the
// caret and the selection (CaretModel), the edits (TextEditing), where it is scrolled to
// (TextScroller), the painting (TextPainter), and what screen readers are told and asked
// (AccessibleNews, PlainTextBoxAccessible). It holds the keys, the mouse, the menu and the search.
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
    void setReadOnly(bool on) { m_editing.setReadOnly(on); }
    bool isReadOnly() const { return m_editing.isReadOnly(); }
    LogDocument* document() const { return m_document; }

    // Positions are the document's.
    qint64 cursorPosition() const { return m_caret.cursor(); }
    void setCursorPosition(qint64 position);
    // Selects anchor..cursor and scrolls the cursor into view.
    void setSelection(qint64 anchor, qint64 cursor);
    qint64 selectionStart() const { return m_caret.selectionStart(); }
    qint64 selectionEnd() const { return m_caret.selectionEnd(); }
    qint64 anchorPosition() const { return m_caret.anchor(); }
    QString selectedText() const;
    // Replaces the selection, as typing or pasting does.
    void insert(const QString& text);

    // Looks for a text from the selection: downwards from its end, upwards from its start, in a
    // thread of its own. A match is selected and scrolled into view; searchFinished says whether
    // there was one.
    void find(const SearchRequest& request);
    // Marks every match of a request in view with a light background; nothing: none.
    void showMatches(const std::optional<SearchRequest>& request);
    bool showsMatches() const { return m_matches.isActive(); }

    void selectAll();
    void copy() const { m_editing.copy(); }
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
    std::pair<qint64, qint64> rowAround(qint64 position) const { return m_rows.rowAround(position); }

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
    // What screen readers are given for a box (in PlainTextBoxAccessible.cpp).
    static QAccessibleInterface* accessibleFor(const QString& className, QObject* object);
    void syncView();
    void scrolled();
    void updateScrollBar();
    void scrollBarAction(int action);
    void ensureCaretVisible() { showPosition(m_caret.cursor()); }
    QRectF caretRect() const;

    bool handleMove(QKeyEvent* event);
    bool handleEdit(QKeyEvent* event);
    void moveCursor(qint64 position, bool select);
    void placeCursor(qint64 anchor, qint64 cursor);
    void deleteFromCaret(CaretMove move);
    // An edit shows where the caret went.
    void showAfterEdit(bool changed);
    void restartBlink();
    QPoint menuPlace() const;
    void showContextMenu(QPoint where);

    void keepPlace(qint64 top, qint64 cursor, qint64 anchor);
    void documentEdited(qint64 from, qint64 removed, qint64 added);
    void documentReread();
    void documentAppended(qint64 from);

    QPointer<LogDocument> m_document;
    std::unique_ptr<LogDocument> m_empty; // shown until a document is set
    TextRows m_rows;
    TextScroller m_scroller;
    CaretModel m_caret;
    AccessibleNews m_news;
    TextEditing m_editing;
    bool m_caretShown = false;
    QBasicTimer m_blink;
    LogSearch m_search;
    std::optional<SearchRequest> m_searching;
    VisibleMatches m_matches;
};
