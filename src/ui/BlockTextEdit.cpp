/*
 * A scrolling multi-line editor over a BlockText that lays each block out with a fresh QTextLayout
 * whenever it is needed and keeps none between calls. Whole-text positions become a block and a
 * column through placeOf and turn back through positionOf. The vertical scroll bar's value is the
 * index of the block at the top, and painting, hit testing and caret placement all sum block
 * heights down from there. Keys go first to handleMove, which maps standard keys to a Move and
 * calls moveCursor, then to handleEdit, whose edits all end in insert replacing the selection.
 * m_cursor and m_anchor are the selection's two ends, m_rowX is the x that up and down keep, and
 * m_blink toggles m_caretShown.
 */
#include "ui/BlockTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

// Used on every side: drawing and hit testing offset by it, and the usable width and height lose
// it twice.
constexpr qreal Margin = 4; // as much room around the text as a plain-text editor leaves

// The row that shows a column; a column past the text is on the last row.
QTextLine rowAt(const QTextLayout& layout, qsizetype column)
{
    const QTextLine row = layout.lineForTextPosition(int(column));
    return row.isValid() ? row : layout.lineAt(layout.lineCount() - 1);
}

} // namespace

BlockTextEdit::BlockTextEdit(QWidget* parent) : QAbstractScrollArea(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    // Lines wrap to textWidth, so nothing needs horizontal scrolling; with the vertical bar always
    // shown, its appearing never changes the viewport width the rows wrap to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Sets the range for the default, still empty text.
    updateScrollRange();
}

BlockTextEdit::~BlockTextEdit() = default;

void BlockTextEdit::setText(BlockText text)
{
    m_text = std::move(text);
    m_cursor = m_anchor = 0;
    // The remembered x belongs to the old text.
    m_rowX.reset();
    // The range must be set before setTopBlock, whose clamp reads the new maximum.
    updateScrollRange();
    setTopBlock(0);
    viewport()->update();
}

void BlockTextEdit::setCursorPosition(qsizetype position)
{
    // Out-of-range positions land at an end, so -5 becomes 0; the selection collapses and the view
    // scrolls to the caret.
    moveCursor(std::clamp<qsizetype>(position, 0, m_text.size()), false);
}

QString BlockTextEdit::selectedText() const
{
    // mid, not sliced: a selection of the whole text shares it instead of copying it.
    return m_text.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

void BlockTextEdit::selectAll()
{
    m_anchor = 0;
    m_cursor = m_text.size();
    viewport()->update();
}

void BlockTextEdit::copy() const
{
    // With nothing selected the clipboard keeps what it had.
    if (selectionStart() != selectionEnd())
        QGuiApplication::clipboard()->setText(selectedText());
}

void BlockTextEdit::cut()
{
    // Copying must come first, because deleteSelection empties the selection.
    copy();
    deleteSelection();
}

void BlockTextEdit::paste()
{
    // The clipboard's text replaces the selection; an empty clipboard just deletes it.
    insert(QGuiApplication::clipboard()->text());
}

void BlockTextEdit::deleteSelection()
{
    // The selection is replaced with nothing; with an empty selection the text is unchanged and
    // the caret stays put.
    insert(QString());
}

std::unique_ptr<QTextLayout> BlockTextEdit::layoutOf(qsizetype block) const
{
    // Each call shapes the block anew and the caller owns the result; the viewport is the paint
    // device, so metrics match where it is drawn.
    auto layout = std::make_unique<QTextLayout>(m_text.blockText(block), font(), viewport());
    QTextOption option;
    // Breaks at word boundaries, and inside a word only when the word alone is wider than the row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    // Rows are stacked from y = 0 at full textWidth, so the bounding rect's height is the block's
    // height as painted.
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(textWidth());
        row.setPosition({0, y});
        y += row.height();
    }
    layout->endLayout();
    return layout;
}

qreal BlockTextEdit::blockHeight(qsizetype block) const
{
    // Lays out the whole block just to measure it; every walk over blocks pays this once per
    // block.
    return layoutOf(block)->boundingRect().height();
}

qreal BlockTextEdit::textWidth() const
{
    // At least 1, so a viewport narrower than both margins still lays out: a width of 6 gives 6 -
    // 8 = -2, so 1.
    return std::max<qreal>(1, viewport()->width() - 2 * Margin);
}

qreal BlockTextEdit::availableHeight() const
{
    // Can go negative for a tiny viewport; topShowingAtBottom then adds no block above.
    return viewport()->height() - 2 * Margin;
}

BlockTextEdit::Place BlockTextEdit::placeOf(qsizetype position) const
{
    const qsizetype block = m_text.blockOf(position);
    const qsizetype start = m_text.blockStart(block);
    // A position past the block's end is clamped to its last column, so the column never exceeds
    // the block's length.
    return {block, std::min(position, m_text.blockEnd(block)) - start};
}

qsizetype BlockTextEdit::positionOf(qsizetype block, qsizetype column) const
{
    // No clamping: the caller keeps the column within 0..block length.
    return m_text.blockStart(block) + column;
}

qsizetype BlockTextEdit::topBlock() const
{
    // The value counts blocks, not pixels, so every scroll step moves by whole blocks.
    return verticalScrollBar()->value();
}

void BlockTextEdit::setTopBlock(qsizetype block)
{
    // Clamped so the last block never scrolls above the place where it fills the bottom; changing
    // the value repaints through scrollContentsBy.
    verticalScrollBar()->setValue(int(std::clamp<qsizetype>(block, 0, verticalScrollBar()->maximum())));
}

// The highest top block that still shows the block down to bottomInBlock.
qsizetype BlockTextEdit::topShowingAtBottom(qsizetype block, qreal bottomInBlock) const
{
    // Blocks above are added only while they fit whole. With availableHeight 100, bottomInBlock 30
    // and two blocks above of height 40, used becomes 70 and the next would make 110, so the
    // result is block - 1.
    qreal used = bottomInBlock;
    qsizetype top = block;
    while (top > 0) {
        const qreal height = blockHeight(top - 1);
        if (used + height > availableHeight())
            break;
        used += height;
        --top;
    }
    return top;
}

void BlockTextEdit::updateScrollRange()
{
    const qsizetype last = m_text.blockCount() - 1;
    QScrollBar* bar = verticalScrollBar();
    // The maximum is the highest top block that still shows the whole last block, so the text's
    // end can sit at the viewport's bottom but go no higher.
    bar->setRange(0, int(topShowingAtBottom(last, blockHeight(last))));
    // The page step counts rows that fit, not blocks: 392 pixels at a line spacing of 16 give 24,
    // and moved uses it as a row count for the page keys.
    bar->setPageStep(std::max(1, int(availableHeight() / fontMetrics().lineSpacing())));
}

// How far below the viewport's top the block starts, while it starts within the viewport.
std::optional<qreal> BlockTextEdit::blockTop(qsizetype block) const
{
    // Blocks above the top one and blocks that start below the viewport both give none.
    if (block < topBlock())
        return std::nullopt;
    qreal y = Margin;
    // Sums heights from the top block: with heights of 20 and 30 above it, a block starts at 4 +
    // 20 + 30 = 54.
    for (qsizetype above = topBlock(); above < block; ++above) {
        y += blockHeight(above);
        if (y > viewport()->height())
            return std::nullopt;
    }
    return y;
}

void BlockTextEdit::ensureCaretVisible()
{
    const Place caret = placeOf(m_cursor);
    // A caret above the view scrolls its block to the top at once, with no layout needed.
    if (caret.block < topBlock()) {
        setTopBlock(caret.block);
        return;
    }
    const auto layout = layoutOf(caret.block);
    // Only the caret's row must fit, not its whole block, so a tall block can stay partly below
    // the bottom.
    const QTextLine row = rowAt(*layout, caret.column);
    const qreal rowBottom = row.y() + row.height();
    const std::optional<qreal> top = blockTop(caret.block);
    // When the block starts out of view, or the row crosses the bottom margin, the top becomes the
    // highest block that still shows down to that row's bottom.
    if (!top || *top + rowBottom > viewport()->height() - Margin)
        setTopBlock(topShowingAtBottom(caret.block, rowBottom));
}

QRectF BlockTextEdit::caretRect() const
{
    const Place caret = placeOf(m_cursor);
    const std::optional<qreal> top = blockTop(caret.block);
    if (!top)
        return {};
    const auto layout = layoutOf(caret.block);
    const QTextLine row = rowAt(*layout, caret.column);
    // A one-pixel-wide bar at the caret's x within its row, in viewport coordinates.
    return {Margin + row.cursorToX(int(caret.column)), *top + row.y(), 1, row.height()};
}

qsizetype BlockTextEdit::positionAt(QPointF point) const
{
    // Points above the text map to its first visible row; x is left to xToCursor, which stops at
    // the row's ends.
    const qreal y = std::clamp<qreal>(point.y(), Margin, viewport()->height());
    qreal blockY = Margin;
    for (qsizetype block = topBlock(); block < m_text.blockCount(); ++block) {
        const auto layout = layoutOf(block);
        const qreal height = layout->boundingRect().height();
        // The first block reaching below y is chosen, and the last block takes any y below all of
        // them; rows inside it are chosen the same way.
        if (y < blockY + height || block + 1 == m_text.blockCount()) {
            for (int index = 0; index < layout->lineCount(); ++index) {
                const QTextLine row = layout->lineAt(index);
                if (y < blockY + row.y() + row.height() || index + 1 == layout->lineCount())
                    return positionOf(block, row.xToCursor(point.x() - Margin));
            }
        }
        blockY += height;
    }
    // Reached when the loop returns nothing, for example when the top block lies past the last
    // one.
    return m_text.size();
}

void BlockTextEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(palette().highlight());
    selected.setForeground(palette().highlightedText());
    const Place caret = placeOf(m_cursor);

    qreal y = Margin;
    // Stops at the first block that starts below the viewport, so only blocks in view are laid
    // out.
    for (qsizetype block = topBlock(); block < m_text.blockCount() && y < viewport()->height(); ++block) {
        const auto layout = layoutOf(block);
        const qsizetype start = m_text.blockStart(block);
        const qsizetype end = m_text.blockEnd(block);
        // The selection is clipped to this block and made block-relative: a selection of 3..20
        // over a block at 10..15 gives a range starting at 0 with length 5.
        const qsizetype from = std::max(selectionStart(), start);
        const qsizetype to = std::min(selectionEnd(), end);
        QList<QTextLayout::FormatRange> selections;
        if (from < to)
            selections.append({int(from - start), int(to - from), selected});
        layout->draw(&painter, {Margin, y}, selections);
        // A selected line break shows as a selected space after the line.
        if (m_text.endsLine(block) && selectionStart() <= end && selectionEnd() > end) {
            // The break counts as selected only when the selection starts at or before the block's
            // end and reaches past it.
            const QTextLine last = layout->lineAt(layout->lineCount() - 1);
            painter.fillRect(QRectF(Margin + last.naturalTextWidth(), y + last.y(),
                                    fontMetrics().horizontalAdvance(u' '), last.height()),
                             palette().highlight());
        }
        // The caret is drawn only in the blink's on phase and while the box has focus.
        if (block == caret.block && m_caretShown && hasFocus())
            layout->drawCursor(&painter, {Margin, y}, int(caret.column), 1);
        // Advances by the same height blockHeight gives, which keeps painting in step with
        // blockTop and positionAt.
        y += layout->boundingRect().height();
    }
}

void BlockTextEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width rewraps every block, which changes the heights and so the scroll maximum and the
    // page step.
    updateScrollRange();
}

void BlockTextEdit::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the block heights and the line spacing behind the page step.
    if (event->type() == QEvent::FontChange)
        updateScrollRange();
}

void BlockTextEdit::scrollContentsBy(int, int)
{
    // The deltas are ignored, because each paint starts afresh from topBlock.
    viewport()->update();
}

void BlockTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Moves are tried before edits; a handled key shows the caret solidly again while typing.
    if (handleMove(event) || handleEdit(event)) {
        event->accept();
        restartBlink();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool BlockTextEdit::handleMove(QKeyEvent* event)
{
    struct KeyMove
    {
        QKeySequence::StandardKey key;
        Move move;
        bool select;
    };
    // Each standard key comes in a moving and a selecting form, and the first matching entry wins.
    static const KeyMove keyMoves[] = {
        {QKeySequence::MoveToNextChar, Move::NextChar, false},
        {QKeySequence::SelectNextChar, Move::NextChar, true},
        {QKeySequence::MoveToPreviousChar, Move::PreviousChar, false},
        {QKeySequence::SelectPreviousChar, Move::PreviousChar, true},
        {QKeySequence::MoveToNextWord, Move::NextWord, false},
        {QKeySequence::SelectNextWord, Move::NextWord, true},
        {QKeySequence::MoveToPreviousWord, Move::PreviousWord, false},
        {QKeySequence::SelectPreviousWord, Move::PreviousWord, true},
        {QKeySequence::MoveToNextLine, Move::NextRow, false},
        {QKeySequence::SelectNextLine, Move::NextRow, true},
        {QKeySequence::MoveToPreviousLine, Move::PreviousRow, false},
        {QKeySequence::SelectPreviousLine, Move::PreviousRow, true},
        {QKeySequence::MoveToNextPage, Move::NextPage, false},
        {QKeySequence::SelectNextPage, Move::NextPage, true},
        {QKeySequence::MoveToPreviousPage, Move::PreviousPage, false},
        {QKeySequence::SelectPreviousPage, Move::PreviousPage, true},
        {QKeySequence::MoveToStartOfLine, Move::RowStart, false},
        {QKeySequence::SelectStartOfLine, Move::RowStart, true},
        {QKeySequence::MoveToEndOfLine, Move::RowEnd, false},
        {QKeySequence::SelectEndOfLine, Move::RowEnd, true},
        {QKeySequence::MoveToStartOfDocument, Move::DocumentStart, false},
        {QKeySequence::SelectStartOfDocument, Move::DocumentStart, true},
        {QKeySequence::MoveToEndOfDocument, Move::DocumentEnd, false},
        {QKeySequence::SelectEndOfDocument, Move::DocumentEnd, true},
    };
    for (const KeyMove& keyMove : keyMoves) {
        if (event->matches(keyMove.key)) {
            moveCursor(moved(m_cursor, keyMove.move), keyMove.select);
            return true;
        }
    }
    return false;
}

bool BlockTextEdit::handleEdit(QKeyEvent* event)
{
    // Shortcuts are checked before plain text, so a key such as Copy is never typed as its control
    // character.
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
        insert(m_text.lineBreak());
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        deleteFromCaret(Move::PreviousChar);
    else if (event->matches(QKeySequence::Delete))
        deleteFromCaret(Move::NextChar);
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        deleteFromCaret(Move::PreviousWord);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        deleteFromCaret(Move::NextWord);
    else if (!event->text().isEmpty() && event->text().front().category() != QChar::Other_Control)
        insert(event->text());
    else
        return false;
    return true;
}

qsizetype BlockTextEdit::moved(qsizetype position, Move move)
{
    // The page step is a row count here, as updateScrollRange sets it.
    const int pageRows = verticalScrollBar()->pageStep();
    switch (move) {
    case Move::NextRow:
        return rowMoved(position, 1);
    case Move::PreviousRow:
        return rowMoved(position, -1);
    case Move::NextPage:
    case Move::PreviousPage: {
        // The text moves with the caret, as a page key moves both.
        const qsizetype target = rowMoved(position, move == Move::NextPage ? pageRows : -pageRows);
        // The top moves by as many blocks as the caret crossed, so a caret going from block 40 to
        // 64 takes a top of 30 to 54.
        setTopBlock(topBlock() + placeOf(target).block - placeOf(position).block);
        return target;
    }
    default:
        // Any move other than up, down and the page keys forgets the remembered x.
        m_rowX.reset();
        return stepped(position, move);
    }
}

qsizetype BlockTextEdit::stepped(qsizetype position, Move move) const
{
    const Place place = placeOf(position);
    // Word moves skip by words and the rest by characters, as the layout's cursor positions allow,
    // so a step never splits a character cluster.
    const QTextLayout::CursorMode mode =
        move == Move::NextWord || move == Move::PreviousWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    const auto length = [this](qsizetype block) { return m_text.blockEnd(block) - m_text.blockStart(block); };
    switch (move) {
    case Move::NextChar:
    case Move::NextWord:
        if (place.column < length(place.block))
            return positionOf(place.block, layoutOf(place.block)->nextCursorPosition(int(place.column), mode));
        // At a block's end the step jumps to the next block's start; at the end of the last block
        // the caret stays.
        return place.block + 1 < m_text.blockCount() ? m_text.blockStart(place.block + 1) : position;
    case Move::PreviousChar:
    case Move::PreviousWord:
        if (place.column > 0)
            return positionOf(place.block, layoutOf(place.block)->previousCursorPosition(int(place.column), mode));
        if (place.block == 0)
            return 0;
        // After a line break the caret lands at the end of the previous block's text, before the
        // break.
        if (m_text.endsLine(place.block - 1))
            return m_text.blockEnd(place.block - 1);
        // Otherwise the step is taken inside the previous block, back from its end by one cursor
        // position or one word.
        return positionOf(place.block - 1,
                          layoutOf(place.block - 1)->previousCursorPosition(int(length(place.block - 1)), mode));
    case Move::RowStart:
    case Move::RowEnd:
        return rowEdge(position, move);
    case Move::DocumentStart:
        return 0;
    default:
        // Row and page moves go to rowMoved instead, so this branch serves DocumentEnd.
        return m_text.size();
    }
}

// Up and down keep the caret near the column it started from, across blocks.
qsizetype BlockTextEdit::rowMoved(qsizetype position, int rows)
{
    Place place = placeOf(position);
    auto layout = layoutOf(place.block);
    int row = rowAt(*layout, place.column).lineNumber();
    // x is taken only on the first of successive up and down moves, so passing a short row does
    // not lose the column.
    if (!m_rowX)
        m_rowX = layout->lineAt(row).cursorToX(int(place.column));
    const int step = rows < 0 ? -1 : 1;
    // Steps one row at a time and crosses into neighbouring blocks: from row 2 of a 3-row block,
    // moving 2 rows down reaches row 0 and then row 1 of the next block.
    for (int moved = 0; moved != rows; moved += step) {
        row += step;
        if (row < 0) {
            // At the text's edges the caret goes to its start or end, and m_rowX is kept for the
            // way back.
            if (place.block == 0)
                return 0;
            layout = layoutOf(--place.block);
            row = layout->lineCount() - 1;
        } else if (row >= layout->lineCount()) {
            if (place.block + 1 == m_text.blockCount())
                return m_text.size();
            layout = layoutOf(++place.block);
            row = 0;
        }
    }
    // xToCursor gives the column nearest the remembered x on the target row.
    return positionOf(place.block, layout->lineAt(row).xToCursor(*m_rowX));
}

qsizetype BlockTextEdit::rowEdge(qsizetype position, Move move) const
{
    const Place place = placeOf(position);
    const auto layout = layoutOf(place.block);
    const QTextLine row = rowAt(*layout, place.column);
    if (move == Move::RowStart)
        return positionOf(place.block, row.textStart());
    qsizetype end = row.textStart() + row.textLength();
    // A wrapped row ends with the space it wrapped at; the caret stays before it, on the row.
    if (row.lineNumber() + 1 < layout->lineCount() && end > row.textStart() && layout->text().at(end - 1).isSpace())
        --end;
    return positionOf(place.block, end);
}

void BlockTextEdit::moveCursor(qsizetype position, bool select)
{
    m_cursor = position;
    // Without select the anchor comes along and the selection collapses.
    if (!select)
        m_anchor = position;
    // Scrolls before repainting, so the caret is drawn in the new view.
    ensureCaretVisible();
    viewport()->update();
}

void BlockTextEdit::insert(const QString& text)
{
    const qsizetype start = selectionStart();
    m_text.replace(start, selectionEnd(), text);
    // The caret ends after the inserted text: typing "ab" over a selection from 5 to 9 leaves it
    // at 7.
    m_cursor = m_anchor = start + text.size();
    m_rowX.reset();
    // The range is recomputed before ensureCaretVisible, whose setTopBlock clamps to it.
    updateScrollRange();
    ensureCaretVisible();
    viewport()->update();
}

void BlockTextEdit::deleteFromCaret(Move move)
{
    if (selectionStart() == selectionEnd())
        m_anchor = stepped(m_cursor, move);
    deleteSelection();
}

void BlockTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text is inserted like typed text and replaces the selection; the event is accepted
    // either way.
    if (!event->commitString().isEmpty())
        insert(event->commitString());
    event->accept();
}

QVariant BlockTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // The input method places its window at this rectangle, which is empty when the caret is
        // out of view.
        return caretRect().toRect();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void BlockTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_rowX.reset();
    // A click forgets the remembered x; with Shift the existing anchor stays, so the click extends
    // the selection.
    moveCursor(positionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
    restartBlink();
}

void BlockTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Dragging past an edge scrolls, so a selection can grow beyond what is in view.
    const QPointF point = event->position();
    // Each move event past an edge scrolls by one block.
    if (point.y() < 0)
        setTopBlock(topBlock() - 1);
    else if (point.y() > viewport()->height())
        setTopBlock(topBlock() + 1);
    // Only the cursor moves, and the anchor stays where the press put it, so the selection grows
    // with the drag; the view is not made to follow the caret here.
    m_cursor = positionAt(point);
    viewport()->update();
}

void BlockTextEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Place place = placeOf(positionAt(event->position()));
    const QString text = m_text.blockText(place.block);
    // Words are found within the clicked block only.
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(place.column);
    const bool atWordStart = words.isAtBoundary() && words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
    // A click at a word's start keeps that start, otherwise the previous boundary is used: in "foo
    // bar", column 5 gives a start of 4 and an end of 7, which selects "bar".
    const qsizetype start = atWordStart ? place.column : words.toPreviousBoundary();
    words.setPosition(place.column);
    const qsizetype end = words.toNextBoundary();
    // A missing boundary reads as -1, so the start becomes 0 and the end the block's length.
    m_anchor = positionOf(place.block, std::max<qsizetype>(start, 0));
    m_cursor = positionOf(place.block, end < 0 ? text.size() : end);
    viewport()->update();
}

void BlockTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Cut, Copy and Delete need a selection and Paste needs clipboard text; Select All is always
    // enabled.
    const bool selection = selectionStart() != selectionEnd();
    QMenu menu(this);
    menu.addAction(tr("Cu&t"), this, &BlockTextEdit::cut)->setEnabled(selection);
    menu.addAction(tr("&Copy"), this, &BlockTextEdit::copy)->setEnabled(selection);
    menu.addAction(tr("&Paste"), this, &BlockTextEdit::paste)
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction(tr("Delete"), this, &BlockTextEdit::deleteSelection)->setEnabled(selection);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &BlockTextEdit::selectAll);
    menu.exec(event->globalPos());
}

void BlockTextEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Gaining focus shows the caret and starts the blink.
    restartBlink();
}

void BlockTextEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Losing focus stops the blink and hides the caret.
    m_blink.stop();
    m_caretShown = false;
    viewport()->update();
}

void BlockTextEdit::timerEvent(QTimerEvent* event)
{
    // Other timers go to the base class.
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Each tick flips the caret's visibility.
    m_caretShown = !m_caretShown;
    viewport()->update();
}

void BlockTextEdit::restartBlink()
{
    m_caretShown = true;
    // Each phase lasts half the flash time, so 1000 ms gives 500 ms shown and 500 ms hidden; a
    // flash time of 0 or less, or no focus, stops the blink with the caret left shown.
    const int interval = QApplication::cursorFlashTime() / 2;
    if (interval > 0 && hasFocus())
        m_blink.start(interval, this);
    else
        m_blink.stop();
    viewport()->update();
}
