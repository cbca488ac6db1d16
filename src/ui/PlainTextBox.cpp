/*
 * A scroll area that shows, scrolls, edits and searches one LogDocument by handing each job to a
 * member. TextScroller decides where the view is and the scroll bar only mirrors it. Keys become
 * CaretModel moves or TextEditing edits, and every edit goes through showAfterEdit. Signals from
 * the document make the box forget its row layouts and keep the caret, view and search in the new
 * text. setDocument resets all of this and must run before anything else is shown, which the
 * constructor does with an empty document.
 */
#include "ui/PlainTextBox.h"

#include "ui/TextPainter.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Rows moved per wheel notch, which is 120 units of angleDelta.
constexpr int WheelRows = 3;

} // namespace

// Members are built in declaration order. m_scroller takes m_rows, and m_editing takes m_caret and
// m_news, so those must stay declared before them. m_empty gives the box a document before any is
// set.
PlainTextBox::PlainTextBox(QWidget* parent)
    : QAbstractScrollArea(parent), m_empty(std::make_unique<LogDocument>(QString())), m_rows(viewport()),
      m_scroller(m_rows, [this] { scrolled(); }), m_news(this), m_editing(m_caret, m_news)
{
    static const bool accessible = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // The filter sends the wheel over the scroll bar to wheelEvent (see eventFilter).
    verticalScrollBar()->installEventFilter(this);
    // The bar's own value is set with its signals blocked (updateScrollBar), so only actions of
    // the user arrive here.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &PlainTextBox::scrollBarAction);
    // A search that met a log that could no longer be read goes on in the log's new reading.
    connect(&m_search, &LogSearch::found, this, [this](qint64 start, qint64 end) {
        // While the document is lost, the result is dropped and m_searching is kept, so showAnew
        // can start the search again in the new reading.
        if (m_document->isLost())
            return;
        m_searching.reset();
        setSelection(start, end);
        Q_EMIT searchFinished(true);
    });
    connect(&m_search, &LogSearch::notFound, this, [this] {
        if (m_document->isLost())
            return;
        m_searching.reset();
        Q_EMIT searchFinished(false);
    });
    // The font comes before syncView, which measures with it. The document comes last, once the
    // view has its size.
    m_rows.setFont(font());
    syncView();
    setDocument(m_empty.get());
}

PlainTextBox::~PlainTextBox() = default;

void PlainTextBox::setWrapAtSpacesOnly(bool on)
{
    m_rows.setWrapAtSpacesOnly(on);
    viewport()->update();
}

void PlainTextBox::setDocument(LogDocument* document)
{
    // Results of a search in the old document must not select text in the new one.
    m_search.cancel();
    m_searching.reset();
    // Only the old document's links to this box are cut. A QPointer that is null because the
    // document is gone skips this.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_rows.setDocument(*document);
    m_news.setDocument(*document);
    m_editing.setDocument(*document);
    m_caret.place(0, 0, 0);
    m_caret.forgetColumn();
    m_scroller.keepTop(0);
    connect(document, &LogDocument::edited, this, &PlainTextBox::documentEdited);
    connect(document, &LogDocument::reread, this, &PlainTextBox::documentReread);
    connect(document, &LogDocument::appended, this, &PlainTextBox::documentAppended);
    connect(document, &LogDocument::counted, this, [this](qint64 from, qint64 to) { m_news.inserted(from, to); });
    m_news.replaced();
}

void PlainTextBox::showAnew(LogDocument* document)
{
    // Saved first, because setDocument resets the scroll, the caret and the search. keepPlace then
    // fits them to the new text.
    const qint64 top = m_scroller.top();
    const Caret caret = m_caret.caret();
    const std::optional<SearchRequest> searching = m_searching;
    setDocument(document);
    keepPlace(top, caret.cursor, caret.anchor);
    if (searching)
        find(*searching);
}

// ---- Scrolling

// The view's size and font, which the rows are laid out and the pages counted with.
void PlainTextBox::syncView()
{
    // Both margins are taken off, with at least 1 left, so a viewport narrower than the margins
    // never gives the rows a zero or negative width.
    m_rows.setWidth(std::max<qreal>(1, viewport()->width() - 2 * TextScroller::Margin));
    m_scroller.setView(viewport()->size(), fontMetrics().lineSpacing());
}

void PlainTextBox::scrolled()
{
    updateScrollBar();
    viewport()->update();
}

void PlainTextBox::updateScrollBar()
{
    const TextScroller::ScrollBar figures = m_scroller.scrollBar();
    QScrollBar* bar = verticalScrollBar();
    // Blocked, so the scroller's own figures do not come back into the scroll area as a scroll of
    // their own.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, figures.maximum);
    bar->setPageStep(figures.pageStep);
    bar->setValue(figures.value);
}

void PlainTextBox::scrollBarAction(int action)
{
    // actionTriggered comes before the bar applies its step. Each case moves the scroller by rows,
    // and setSliderPosition below replaces the bar's step with the scroller's new top.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        m_scroller.scrollRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        m_scroller.scrollRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_scroller.scrollRows(m_scroller.pageRows());
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_scroller.scrollRows(-m_scroller.pageRows());
        break;
    case QAbstractSlider::SliderToMinimum:
        m_scroller.jumpTo(0);
        break;
    case QAbstractSlider::SliderToMaximum:
        m_scroller.toLastPage();
        break;
    case QAbstractSlider::SliderMove:
        // A drag maps the slider position to a place in the document and keeps the position the
        // user dragged to, so it returns before the override.
        m_scroller.jumpTo(m_scroller.placeOfValue(verticalScrollBar()->sliderPosition()));
        return;
    default:
        return;
    }
    verticalScrollBar()->setSliderPosition(m_scroller.valueOfTop());
}

// The offsets are ignored because the scroller holds the place; only a repaint is needed.
void PlainTextBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PlainTextBox::wheelEvent(QWheelEvent* event)
{
    // One notch up gives steps 1 and scrolls 3 rows up. Integer division drops part-notch deltas,
    // e.g. 60 gives 0 and no scroll. The event is accepted anyway, so it does not reach the
    // parent.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        m_scroller.scrollRows(-steps * WheelRows);
    event->accept();
}

// The wheel over the scroll bar moves rows too, not a sliver of the document.
bool PlainTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Returning true keeps the bar from also moving by its own step.
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void PlainTextBox::showPosition(qint64 position)
{
    m_scroller.showPosition(position);
}

QRect PlainTextBox::characterRect(qint64 position) const
{
    return m_scroller.characterRect(position);
}

qint64 PlainTextBox::positionAt(QPointF point) const
{
    return m_scroller.positionAt(point);
}

QRectF PlainTextBox::caretRect() const
{
    QRect caret = characterRect(m_caret.cursor());
    // The caret is the character's box narrowed to one pixel, as input methods are told
    // (ImCursorRectangle).
    caret.setWidth(1);
    return caret;
}

// ---- Painting

void PlainTextBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The caret is drawn only in the shown phase of the blink and while the box has focus.
    const TextPainter::Look look{palette(), qreal(fontMetrics().horizontalAdvance(u' ')), m_caretShown && hasFocus(),
                                 &m_matches};
    TextPainter(m_rows, m_scroller, m_caret, look).paint(painter);
}

void PlainTextBox::resizeEvent(QResizeEvent* event)
{
    // The base class goes first; then the rows and pages are measured for the new size.
    QAbstractScrollArea::resizeEvent(event);
    syncView();
    updateScrollBar();
}

void PlainTextBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_rows.setFont(font());
        syncView();
        updateScrollBar();
    }
}

// ---- Keys

void PlainTextBox::keyPressEvent(QKeyEvent* event)
{
    // Shift alone, with the keypad flag ignored, opens the menu; any other modifier makes it an
    // ordinary key.
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        showContextMenu(menuPlace());
        event->accept();
        return;
    }
    // Moves are tried before edits. A handled key restarts the blink, so the caret is visible
    // right after it.
    if (handleMove(event) || handleEdit(event)) {
        event->accept();
        restartBlink();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool PlainTextBox::handleMove(QKeyEvent* event)
{
    struct KeyMove
    {
        QKeySequence::StandardKey key;
        CaretMove move;
        bool select;
    };
    // The first entry whose sequence matches wins. The table is built once, on first use.
    static const KeyMove keyMoves[] = {
        {QKeySequence::MoveToNextChar, CaretMove::NextChar, false},
        {QKeySequence::SelectNextChar, CaretMove::NextChar, true},
        {QKeySequence::MoveToPreviousChar, CaretMove::PreviousChar, false},
        {QKeySequence::SelectPreviousChar, CaretMove::PreviousChar, true},
        {QKeySequence::MoveToNextWord, CaretMove::NextWord, false},
        {QKeySequence::SelectNextWord, CaretMove::NextWord, true},
        {QKeySequence::MoveToPreviousWord, CaretMove::PreviousWord, false},
        {QKeySequence::SelectPreviousWord, CaretMove::PreviousWord, true},
        {QKeySequence::MoveToNextLine, CaretMove::NextRow, false},
        {QKeySequence::SelectNextLine, CaretMove::NextRow, true},
        {QKeySequence::MoveToPreviousLine, CaretMove::PreviousRow, false},
        {QKeySequence::SelectPreviousLine, CaretMove::PreviousRow, true},
        {QKeySequence::MoveToNextPage, CaretMove::NextPage, false},
        {QKeySequence::SelectNextPage, CaretMove::NextPage, true},
        {QKeySequence::MoveToPreviousPage, CaretMove::PreviousPage, false},
        {QKeySequence::SelectPreviousPage, CaretMove::PreviousPage, true},
        {QKeySequence::MoveToStartOfLine, CaretMove::RowStart, false},
        {QKeySequence::SelectStartOfLine, CaretMove::RowStart, true},
        {QKeySequence::MoveToEndOfLine, CaretMove::RowEnd, false},
        {QKeySequence::SelectEndOfLine, CaretMove::RowEnd, true},
        {QKeySequence::MoveToStartOfDocument, CaretMove::DocumentStart, false},
        {QKeySequence::SelectStartOfDocument, CaretMove::DocumentStart, true},
        {QKeySequence::MoveToEndOfDocument, CaretMove::DocumentEnd, false},
        {QKeySequence::SelectEndOfDocument, CaretMove::DocumentEnd, true},
    };
    for (const KeyMove& keyMove : keyMoves) {
        if (event->matches(keyMove.key)) {
            // The target is worked out from the rows before a page move scrolls the view.
            const qint64 target = m_caret.target(m_rows, keyMove.move, m_scroller.pageRows());
            // The text moves with the caret, as a page key moves both.
            if (CaretModel::movesByPage(keyMove.move))
                m_scroller.scrollRows(CaretModel::rowsOf(keyMove.move, m_scroller.pageRows()));
            moveCursor(target, keyMove.select);
            return true;
        }
    }
    return false;
}

bool PlainTextBox::handleEdit(QKeyEvent* event)
{
    // Named shortcuts are checked first and plain text last. Backspace counts with Shift or no
    // modifier. Typed text starting with a control character, such as some Ctrl combinations give,
    // is passed on to the base class.
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator))
        insert(m_document->lineBreak());
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        deleteFromCaret(CaretMove::PreviousChar);
    else if (event->matches(QKeySequence::Delete))
        deleteFromCaret(CaretMove::NextChar);
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        deleteFromCaret(CaretMove::PreviousWord);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        deleteFromCaret(CaretMove::NextWord);
    else if (!event->text().isEmpty() && event->text().front().category() != QChar::Other_Control)
        insert(event->text());
    else
        return false;
    return true;
}

// ---- Caret, selection and edits

void PlainTextBox::setCursorPosition(qint64 position)
{
    moveCursor(m_document->charStart(position), false);
}

void PlainTextBox::setSelection(qint64 anchor, qint64 cursor)
{
    placeCursor(m_document->charStart(anchor), m_document->charStart(cursor));
    ensureCaretVisible();
}

void PlainTextBox::moveCursor(qint64 position, bool select)
{
    // Selecting keeps the anchor and stretches the selection to the position; otherwise the anchor
    // moves there too and the selection closes.
    placeCursor(select ? m_caret.anchor() : position, position);
    ensureCaretVisible();
}

void PlainTextBox::placeCursor(qint64 anchor, qint64 cursor)
{
    // place returns the caret as it was, so m_news gets both the old and the new one.
    const Caret before = m_caret.place(anchor, cursor, m_document->size());
    viewport()->update();
    m_news.caretMoved(before, m_caret.caret());
}

QString PlainTextBox::selectedText() const
{
    return m_editing.selectedText();
}

void PlainTextBox::find(const SearchRequest& request)
{
    m_searching = request;
    // Searching up from the start and down from the end keeps the match already selected from
    // being found again.
    m_search.start(*m_document, request, request.up ? selectionStart() : selectionEnd());
}

void PlainTextBox::showMatches(const std::optional<SearchRequest>& request)
{
    if (request)
        m_matches.lookFor(*request);
    else
        m_matches.clear();
    viewport()->update();
}

void PlainTextBox::selectAll()
{
    placeCursor(0, m_document->size());
}

void PlainTextBox::cut()
{
    showAfterEdit(m_editing.cut());
}

void PlainTextBox::paste()
{
    showAfterEdit(m_editing.paste());
}

void PlainTextBox::deleteSelection()
{
    // Deleting is inserting empty text over the selection.
    insert(QString());
}

void PlainTextBox::insert(const QString& text)
{
    showAfterEdit(m_editing.insert(text));
}

void PlainTextBox::deleteFromCaret(CaretMove move)
{
    showAfterEdit(m_editing.deleteFromCaret(m_rows, move));
}

void PlainTextBox::showAfterEdit(bool changed)
{
    // An edit that changed nothing, e.g. in a read-only box, neither repaints nor scrolls.
    if (!changed)
        return;
    viewport()->update();
    ensureCaretVisible();
}

void PlainTextBox::documentEdited(qint64 from, qint64 removed, qint64 added)
{
    // Row layouts hold positions the edit has moved, so they are dropped. topAfterEdit then shifts
    // the top by what was removed and added.
    m_rows.forget();
    // A search of the text as it was would find places that have moved.
    if (m_searching)
        find(*m_searching);
    m_scroller.topAfterEdit(from, removed, added);
    updateScrollBar();
    viewport()->update();
}

// The places as near as the text allows; a view past its end shows its last page.
void PlainTextBox::keepPlace(qint64 top, qint64 cursor, qint64 anchor)
{
    const auto inText = [this](qint64 position) {
        // A position past the end is clamped to the size, then passed through charStart.
        return m_document->charStart(std::min(position, m_document->size()));
    };
    m_caret.place(inText(anchor), inText(cursor), m_document->size());
    m_scroller.keepTop(top);
}

// The log turned out to be no UTF-8: the same bytes read as other characters.
void PlainTextBox::documentReread()
{
    m_rows.forget();
    keepPlace(m_scroller.top(), m_caret.cursor(), m_caret.anchor());
    m_news.replaced();
}

// A caret at the old end moves on to the new one; a view that showed the old end follows.
void PlainTextBox::documentAppended(qint64 from)
{
    m_rows.forget();
    // Checked before anything moves. An empty rect means the old end was out of view. Only a caret
    // with no selection sitting at the old end moves on; a selection ending there stays.
    const bool endInView = !characterRect(from).isEmpty();
    if (m_caret.cursor() == from && m_caret.anchor() == from)
        placeCursor(m_document->size(), m_document->size());
    if (endInView)
        showPosition(m_document->size());
    updateScrollBar();
    viewport()->update();
}

// ---- Input methods, mouse, menu, focus

void PlainTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Preedit text is not shown; only committed text is inserted.
    if (!event->commitString().isEmpty())
        insert(event->commitString());
    event->accept();
}

QVariant PlainTextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        // A read-only box tells input methods it takes no text.
        return !isReadOnly();
    case Qt::ImReadOnly:
        return isReadOnly();
    case Qt::ImCursorRectangle:
        return caretRect().toRect();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void PlainTextBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A click drops the remembered column, so up and down start from the clicked column. Shift
    // extends the selection.
    m_caret.forgetColumn();
    moveCursor(positionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
    restartBlink();
}

void PlainTextBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Dragging past an edge scrolls, so a selection can grow beyond what is in view.
    const QPointF point = event->position();
    if (point.y() < 0)
        m_scroller.scrollRows(-1);
    else if (point.y() > viewport()->height())
        m_scroller.scrollRows(1);
    // The anchor set on press stays. Each move event past an edge scrolls one row, so the scroll
    // goes on only while the mouse moves.
    placeCursor(m_caret.anchor(), positionAt(point));
}

void PlainTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto [start, end] = m_rows.wordAt(positionAt(event->position()));
    placeCursor(start, end);
}

// The menu key comes as a context menu event from the keyboard (the window system makes one of
// it), and so does Shift+F10 on Windows; elsewhere Shift+F10 is taken as a key (keyPressEvent).
// The menu opens at the caret then, or at the top of the text when the caret is out of view.
void PlainTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->reason() == QContextMenuEvent::Keyboard ? menuPlace() : event->globalPos());
}

QPoint PlainTextBox::menuPlace() const
{
    const QRect caret = characterRect(m_caret.cursor());
    // The menu opens at the bottom left of the caret's character, or at the margin corner when the
    // caret is out of view.
    return viewport()->mapToGlobal(caret.isEmpty() ? QPoint(int(TextScroller::Margin), int(TextScroller::Margin))
                                                   : caret.bottomLeft());
}

// The box's own commands, then those its window gave it (QWidget::addAction).
void PlainTextBox::showContextMenu(QPoint where)
{
    // Cut, Paste and Delete appear only in an editable box. Cut, Copy and Delete need a selection,
    // and Paste needs text on the clipboard.
    const bool selection = selectionStart() != selectionEnd();
    QMenu menu(this);
    if (!isReadOnly())
        menu.addAction(tr("Cu&t"), this, &PlainTextBox::cut)->setEnabled(selection);
    menu.addAction(tr("&Copy"), this, &PlainTextBox::copy)->setEnabled(selection);
    if (!isReadOnly()) {
        menu.addAction(tr("&Paste"), this, &PlainTextBox::paste)
            ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
        menu.addAction(tr("Delete"), this, &PlainTextBox::deleteSelection)->setEnabled(selection);
    }
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &PlainTextBox::selectAll);
    if (!actions().isEmpty()) {
        menu.addSeparator();
        menu.addActions(actions());
    }
    // exec blocks until the menu closes; the menu lives on the stack only for that time.
    menu.exec(where);
}

void PlainTextBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void PlainTextBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Without focus the caret is hidden and stops blinking until focus returns.
    m_blink.stop();
    m_caretShown = false;
    viewport()->update();
}

void PlainTextBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Each tick flips the caret between shown and hidden.
    m_caretShown = !m_caretShown;
    viewport()->update();
}

void PlainTextBox::restartBlink()
{
    m_caretShown = true;
    // Half the flash time, since one flash is one shown phase and one hidden phase: 1000 ms gives
    // a flip every 500 ms. A zero or negative flash time stops the timer and leaves the caret
    // shown.
    const int interval = QApplication::cursorFlashTime() / 2;
    if (interval > 0 && hasFocus())
        m_blink.start(interval, this);
    else
        m_blink.stop();
    viewport()->update();
}
