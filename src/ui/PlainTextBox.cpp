#include "ui/PlainTextBox.h"

#include "ui/AccessibleText.h"

#include <QAccessible>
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
#include <functional>
#include <new>

namespace {

constexpr qreal Margin = 4; // as much room around the text as a plain-text editor leaves
constexpr int WheelRows = 3;
// Layouts are kept while they hold no more text than this, a few screens of long lines.
constexpr qsizetype MostLaidOut = 1 << 20;
constexpr qint64 LargestScrollValue = 1 << 30;
// Widths of the command line's words are kept for as many words as a long line holds.
constexpr qsizetype MostWordsKnown = 1 << 14;
// Screen readers are told the text of a change up to this many bytes, and beyond it only that
// the text changed.
constexpr qint64 LongestTold = 1 << 20;

// The row that shows a column; a column past the text is on the last row.
QTextLine lineAt(const QTextLayout& layout, int column)
{
    const QTextLine line = layout.lineForTextPosition(column);
    return line.isValid() ? line : layout.lineAt(layout.lineCount() - 1);
}

// A word with the spaces after it, the only places where a row of the command line may end.
struct SpacedWord
{
    qsizetype letters = 0; // the word's characters
    qsizetype length = 0;  // with its spaces
    qreal shown = 0;       // the width of the word alone
    qreal spaces = 0;      // the width of its spaces
};

using WordWidth = std::function<qreal(const QString&)>;

// The text's words, each measured once: a row's width is the sum of its words', so rows are
// found without measuring the text again for every place where one might end.
std::vector<SpacedWord> spacedWords(const QString& text, const QFontMetricsF& metrics, const WordWidth& widthOf)
{
    std::vector<SpacedWord> words;
    const qreal spaceWidth = metrics.horizontalAdvance(u' ');
    for (qsizetype start = 0; start < text.size();) {
        qsizetype letters = 0;
        while (start + letters < text.size() && text[start + letters] != u' ')
            ++letters;
        qsizetype length = letters;
        while (start + length < text.size() && text[start + length] == u' ')
            ++length;
        const QString word = text.sliced(start, letters);
        words.push_back({letters, length, widthOf(word), spaceWidth * qreal(length - letters)});
        start += length;
    }
    return words;
}

// Where each character of a word ends, measured a character at a time: enough to cut a word
// wider than a row, and in one pass however long the word.
std::vector<qreal> characterEnds(QStringView letters, const QFontMetricsF& metrics)
{
    std::vector<qreal> ends(size_t(letters.size()) + 1);
    for (qsizetype at = 0; at < letters.size();) {
        const qsizetype size = letters[at].isHighSurrogate() && at + 1 < letters.size() ? 2 : 1;
        const qreal end = ends[size_t(at)] + metrics.horizontalAdvance(letters.sliced(at, size).toString());
        for (qsizetype unit = 1; unit <= size; ++unit)
            ends[size_t(at + unit)] = end;
        at += size;
    }
    return ends;
}

// How many characters each row holds when rows end only after a space: as many words as fit
// the width, the spaces that end a row aside. A word wider than a row is cut where it fills it.
std::vector<qsizetype> rowLengthsAtSpaces(const QString& text, const QFontMetricsF& metrics, const WordWidth& widthOf,
                                          qreal width)
{
    std::vector<qsizetype> rows;
    qsizetype start = 0;  // of the row being filled
    qsizetype length = 0; // of the row so far
    qreal filled = 0;     // its width so far, spaces included
    const auto endRow = [&] {
        rows.push_back(length);
        start += length;
        length = 0;
        filled = 0;
    };
    for (SpacedWord word : spacedWords(text, metrics, widthOf)) {
        if (length > 0 && filled + word.shown > width)
            endRow();
        if (length == 0 && word.shown > width) {
            const QStringView letters = QStringView(text).sliced(start, word.letters); // start moves as rows end
            const std::vector<qreal> ends = characterEnds(letters, metrics);
            qsizetype from = 0;
            while (ends[size_t(word.letters)] - ends[size_t(from)] > width) {
                qsizetype to = from + 1; // one character at least
                while (to < word.letters && ends[size_t(to + 1)] - ends[size_t(from)] <= width)
                    ++to;
                while (to < word.letters && letters[to].isLowSurrogate())
                    ++to;
                length = to - from;
                endRow();
                from = to;
            }
            word.shown = ends[size_t(word.letters)] - ends[size_t(from)];
            word.letters -= from;
            word.length -= from;
        }
        length += word.length;
        filled += word.shown + word.spaces;
    }
    if (length > 0)
        rows.push_back(length);
    return rows;
}

// Lays out a row of exactly `length` characters where it can. QTextLine counts a row's columns in
// glyph clusters, not characters: where the font joins letters into one glyph ("fi", "fl"), the
// row would run on past the space it was to end at and be cut after the next "-", and a tab
// counts as several columns. So the count is corrected until the row holds its characters; a row
// that cannot end inside a joined glyph ends next to it.
void fillRow(QTextLine& line, int length)
{
    int columns = std::max(length, 0);
    line.setNumColumns(columns);
    for (int tries = 0; tries < 4 && length > 0 && line.textLength() != length; ++tries) {
        columns = std::max(1, columns + length - line.textLength());
        line.setNumColumns(columns);
    }
}

// The box as screen readers see it: its text in code units, read where they ask.
class PlainTextBoxAccessible : public AccessibleText
{
public:
    explicit PlainTextBoxAccessible(PlainTextBox* box) : AccessibleText(box) {}

protected:
    PlainTextBox* box() const { return static_cast<PlainTextBox*>(widget()); }
    const LogDocument& document() const { return *box()->document(); }
    // The text as far as its code units are counted, so that no question waits for a count.
    qint64 position(qint64 offset) const { return document().positionAtUnits(std::min(offset, length())); }
    qint64 offset(qint64 position) const { return document().unitsBefore(std::min(position, document().countedEnd())); }

    qint64 length() const override { return document().unitsBefore(document().countedEnd()); }
    QString textIn(qint64 start, qint64 end) const override { return document().text(position(start), position(end)); }
    Range lineAround(qint64 at) const override
    {
        const auto [start, next] = box()->rowAround(position(at));
        return {offset(start), offset(next)};
    }
    bool isReadOnly() const override { return box()->isReadOnly(); }
    qint64 caret() const override { return offset(box()->cursorPosition()); }
    qint64 anchor() const override { return offset(box()->anchorPosition()); }
    void select(qint64 anchor, qint64 caret) override { box()->setSelection(position(anchor), position(caret)); }
    QRect rectOf(qint64 at) const override
    {
        const QRect rect = box()->characterRect(position(at));
        return rect.isEmpty() ? QRect() : QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    qint64 offsetAtScreen(QPoint point) const override
    {
        return offset(box()->positionAt(box()->viewport()->mapFromGlobal(point)));
    }
    void show(qint64 at) override { box()->showPosition(position(at)); }
    void replaceIn(qint64 start, qint64 end, const QString& text) override
    {
        box()->setSelection(position(start), position(end));
        box()->insert(text);
    }
};

QAccessibleInterface* accessiblePlainTextBox(const QString& className, QObject* object)
{
    if (className != QLatin1StringView(PlainTextBox::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    return new PlainTextBoxAccessible(static_cast<PlainTextBox*>(object));
}

} // namespace

PlainTextBox::PlainTextBox(QWidget* parent)
    : QAbstractScrollArea(parent), m_empty(std::make_unique<LogDocument>(QString()))
{
    static const bool accessible = (QAccessible::installFactory(accessiblePlainTextBox), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &PlainTextBox::scrollBarAction);
    // A search that met a log that could no longer be read goes on in the log's new reading.
    connect(&m_search, &LogSearch::found, this, [this](qint64 start, qint64 end) {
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
    setDocument(m_empty.get());
}

PlainTextBox::~PlainTextBox() = default;

void PlainTextBox::setWrapAtSpacesOnly(bool on)
{
    m_wrapAtSpacesOnly = on;
    forgetLayouts();
    viewport()->update();
}

void PlainTextBox::setDocument(LogDocument* document)
{
    m_search.cancel();
    m_searching.reset();
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_sections = std::make_unique<LineSections>(*document);
    forgetLayouts();
    m_cursor = m_anchor = m_top = 0;
    m_rowX.reset();
    connect(document, &LogDocument::edited, this, &PlainTextBox::documentEdited);
    connect(document, &LogDocument::reread, this, &PlainTextBox::documentReread);
    connect(document, &LogDocument::appended, this, &PlainTextBox::documentAppended);
    connect(document, &LogDocument::counted, this, &PlainTextBox::tellInserted);
    updateScrollBar();
    viewport()->update();
    tellTextReplaced();
}

void PlainTextBox::showAnew(LogDocument* document)
{
    const qint64 top = m_top;
    const qint64 cursor = m_cursor;
    const qint64 anchor = m_anchor;
    const std::optional<SearchRequest> searching = m_searching;
    setDocument(document);
    keepPlace(top, cursor, anchor);
    if (searching)
        find(*searching);
}

// ---- Layout

// Words keep their widths from one keystroke to the next, so a line laid out again after an
// edit measures only the words the edit made.
qreal PlainTextBox::wordWidth(const QString& word, const QFontMetricsF& metrics) const
{
    if (const auto known = m_wordWidths.constFind(word); known != m_wordWidths.cend())
        return *known;
    if (m_wordWidths.size() > MostWordsKnown)
        m_wordWidths.clear();
    return m_wordWidths[word] = metrics.horizontalAdvance(word);
}

void PlainTextBox::forgetLayouts()
{
    m_laid.clear();
    m_laidOut = 0;
    if (m_sections)
        m_sections->clear();
}

const PlainTextBox::Laid& PlainTextBox::laid(const Section& section) const
{
    if (const auto known = m_laid.find(section.start); known != m_laid.end() && known->second->section == section)
        return *known->second;
    if (m_laidOut > MostLaidOut) {
        m_laid.clear();
        m_laidOut = 0;
    }
    auto fresh = std::make_unique<Laid>();
    fresh->section = section;
    fresh->text = m_document->mappedText(section.start, section.end);
    layOut(*fresh);
    m_laidOut += fresh->text.text.size() + 1;
    return *(m_laid[section.start] = std::move(fresh));
}

void PlainTextBox::layOut(Laid& laid) const
{
    laid.layout = std::make_unique<QTextLayout>(laid.text.text, font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    const QFontMetricsF metrics(font());
    const auto widthOf = [&](const QString& word) { return wordWidth(word, metrics); };
    const std::vector<qsizetype> rows = m_wrapAtSpacesOnly
                                            ? rowLengthsAtSpaces(laid.text.text, metrics, widthOf, textWidth())
                                            : std::vector<qsizetype>();
    laid.layout->beginLayout();
    size_t row = 0;
    qsizetype rowEnd = 0;
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine(), ++row) {
        if (m_wrapAtSpacesOnly) {
            rowEnd += row < rows.size() ? rows[row] : 0;
            fillRow(line, int(rowEnd - line.textStart()));
        } else {
            line.setLineWidth(textWidth());
        }
        line.setPosition({0, laid.height});
        laid.height += line.height();
    }
    laid.layout->endLayout();
}

qint64 PlainTextBox::columnPosition(const Laid& laid, int column) const
{
    return laid.text.positions[size_t(std::clamp<qsizetype>(column, 0, laid.text.text.size()))];
}

int PlainTextBox::columnOf(const Laid& laid, qint64 position) const
{
    return int(laid.text.unitAt(std::min(position, laid.section.end)));
}

PlainTextBox::Row PlainTextBox::rowOf(qint64 position) const
{
    const Section section = m_sections->at(position);
    const Laid& layout = laid(section);
    return {section, lineAt(*layout.layout, columnOf(layout, position)).lineNumber()};
}

std::optional<PlainTextBox::Row> PlainTextBox::nextRow(const Row& row) const
{
    if (row.line + 1 < laid(row.section).layout->lineCount())
        return Row{row.section, row.line + 1};
    const std::optional<Section> next = m_sections->after(row.section);
    if (!next)
        return std::nullopt;
    return Row{*next, 0};
}

std::optional<PlainTextBox::Row> PlainTextBox::previousRow(const Row& row) const
{
    if (row.line > 0)
        return Row{row.section, row.line - 1};
    const std::optional<Section> previous = m_sections->before(row.section);
    if (!previous)
        return std::nullopt;
    return Row{*previous, laid(*previous).layout->lineCount() - 1};
}

QTextLine PlainTextBox::lineOf(const Row& row) const
{
    return laid(row.section).layout->lineAt(row.line);
}

qint64 PlainTextBox::rowStart(const Row& row) const
{
    return columnPosition(laid(row.section), lineOf(row).textStart());
}

bool PlainTextBox::isBefore(const Row& a, const Row& b) const
{
    return a.section.start < b.section.start || (a.section.start == b.section.start && a.line < b.line);
}

qreal PlainTextBox::textWidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * Margin);
}

qreal PlainTextBox::availableHeight() const
{
    return viewport()->height() - 2 * Margin;
}

int PlainTextBox::pageRows() const
{
    return std::max(1, int(availableHeight() / fontMetrics().lineSpacing()));
}

// ---- Scrolling

// The highest row that still shows the given row at the bottom.
PlainTextBox::Row PlainTextBox::topShowingAtBottom(const Row& row) const
{
    qreal used = lineOf(row).height();
    Row top = row;
    for (std::optional<Row> above = previousRow(top); above; above = previousRow(top)) {
        used += lineOf(*above).height();
        if (used > availableHeight())
            break;
        top = *above;
    }
    return top;
}

PlainTextBox::Row PlainTextBox::lastPageTop() const
{
    const Section last = m_sections->at(m_document->size());
    return topShowingAtBottom(Row{last, laid(last).layout->lineCount() - 1});
}

void PlainTextBox::setTop(const Row& row)
{
    const Row last = lastPageTop();
    m_top = rowStart(isBefore(last, row) ? last : row);
    updateScrollBar();
    viewport()->update();
}

void PlainTextBox::scrollRows(int rows)
{
    Row top = rowOf(m_top);
    for (; rows > 0; --rows) {
        const std::optional<Row> next = nextRow(top);
        if (!next)
            break;
        top = *next;
    }
    for (; rows < 0; ++rows) {
        const std::optional<Row> previous = previousRow(top);
        if (!previous)
            break;
        top = *previous;
    }
    setTop(top);
}

void PlainTextBox::jumpTo(qint64 position)
{
    setTop(rowOf(m_document->charStart(std::clamp<qint64>(position, 0, m_document->size()))));
}

// The scroll bar's value is the top row's place in the document, shifted into an int's range;
// its end is the last page.
void PlainTextBox::updateScrollBar()
{
    m_shift = 0;
    while ((m_document->size() >> m_shift) >= LargestScrollValue)
        ++m_shift;
    qint64 bottom = m_top;
    qreal used = 0;
    for (std::optional<Row> row = rowOf(m_top); row && used < availableHeight(); row = nextRow(*row)) {
        used += lineOf(*row).height();
        bottom = row->line + 1 < laid(row->section).layout->lineCount() ? rowStart(Row{row->section, row->line + 1})
                                                                        : row->section.end;
    }
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker quiet(bar);
    bar->setRange(0, int(rowStart(lastPageTop()) >> m_shift));
    bar->setPageStep(std::max(1, int((bottom - m_top) >> m_shift)));
    bar->setValue(int(m_top >> m_shift));
}

void PlainTextBox::scrollBarAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        scrollRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        scrollRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        scrollRows(pageRows());
        break;
    case QAbstractSlider::SliderPageStepSub:
        scrollRows(-pageRows());
        break;
    case QAbstractSlider::SliderToMinimum:
        jumpTo(0);
        break;
    case QAbstractSlider::SliderToMaximum:
        setTop(lastPageTop());
        break;
    case QAbstractSlider::SliderMove:
        jumpTo(qint64(verticalScrollBar()->sliderPosition()) << m_shift);
        return;
    default:
        return;
    }
    verticalScrollBar()->setSliderPosition(int(m_top >> m_shift));
}

void PlainTextBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PlainTextBox::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollRows(-steps * WheelRows);
    event->accept();
}

// The wheel over the scroll bar moves rows too, not a sliver of the document.
bool PlainTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// How far below the viewport's top a row starts, while it starts within the viewport.
std::optional<qreal> PlainTextBox::rowTop(const Row& row) const
{
    const Row top = rowOf(m_top);
    if (isBefore(row, top))
        return std::nullopt;
    qreal y = Margin;
    for (std::optional<Row> at = top; at; at = nextRow(*at)) {
        if (at->section.start == row.section.start && at->line == row.line)
            return y;
        y += lineOf(*at).height();
        if (y > viewport()->height())
            break;
    }
    return std::nullopt;
}

void PlainTextBox::showPosition(qint64 position)
{
    const Row row = rowOf(position);
    if (isBefore(row, rowOf(m_top))) {
        setTop(row);
        return;
    }
    const std::optional<qreal> top = rowTop(row);
    if (!top || *top + lineOf(row).height() > viewport()->height() - Margin)
        setTop(topShowingAtBottom(row));
}

std::pair<qint64, qint64> PlainTextBox::rowAround(qint64 position) const
{
    const Row row = rowOf(position);
    if (const std::optional<Row> next = nextRow(row); next && next->line > 0)
        return {rowStart(row), rowStart(*next)};
    return {rowStart(row), row.section.next < 0 ? row.section.end : row.section.next};
}

QRectF PlainTextBox::caretRect() const
{
    QRect caret = characterRect(m_cursor);
    caret.setWidth(1);
    return caret;
}

QRect PlainTextBox::characterRect(qint64 position) const
{
    const Row row = rowOf(position);
    const std::optional<qreal> top = rowTop(row);
    if (!top)
        return {};
    const Laid& layout = laid(row.section);
    const QTextLine line = lineOf(row);
    const int column = columnOf(layout, position);
    const qreal left = line.cursorToX(column);
    const qreal right = column < layout.text.text.size() ? line.cursorToX(column + 1) : left + 1;
    return QRectF(Margin + left, *top, std::max<qreal>(1, right - left), line.height()).toAlignedRect();
}

qint64 PlainTextBox::positionAt(QPointF point) const
{
    const qreal y = std::max<qreal>(point.y(), Margin);
    qreal rowY = Margin;
    std::optional<Row> row = rowOf(m_top);
    for (std::optional<Row> next = nextRow(*row); next && rowY + lineOf(*row).height() <= y; next = nextRow(*row)) {
        rowY += lineOf(*row).height();
        row = next;
    }
    const Laid& layout = laid(row->section);
    return columnPosition(layout, lineOf(*row).xToCursor(point.x() - Margin));
}

// ---- Painting

void PlainTextBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(palette().highlight());
    selected.setForeground(palette().highlightedText());
    // Rows above the top one are left out, even where they reach into the margin.
    const QRectF clip(0, Margin + 0.5, viewport()->width(), viewport()->height());
    const Section caret = m_sections->at(m_cursor);

    const Row top = rowOf(m_top);
    qreal y = Margin - lineOf(top).y();
    for (std::optional<Section> section = top.section; section && y < viewport()->height();
         section = m_sections->after(*section)) {
        const Laid& layout = laid(*section);
        const int from = columnOf(layout, std::max(selectionStart(), section->start));
        const int to = columnOf(layout, std::min(selectionEnd(), section->end));
        QList<QTextLayout::FormatRange> selections;
        if (selectionStart() < section->end && from < to)
            selections.append({from, to - from, selected});
        layout.layout->draw(&painter, {Margin, y}, selections, clip);
        // A selected line break shows as a selected space after the line.
        if (section->endsLine() && section->next >= 0 && selectionStart() <= section->end &&
            selectionEnd() >= section->next) {
            const QTextLine last = layout.layout->lineAt(layout.layout->lineCount() - 1);
            painter.fillRect(QRectF(Margin + last.naturalTextWidth(), y + last.y(),
                                    fontMetrics().horizontalAdvance(u' '), last.height()),
                             palette().highlight());
        }
        if (m_caretShown && hasFocus() && caret == *section)
            layout.layout->drawCursor(&painter, {Margin, y}, columnOf(layout, m_cursor), 1);
        y += layout.height;
    }
}

void PlainTextBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    forgetLayouts();
    updateScrollBar();
}

void PlainTextBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_wordWidths.clear();
        forgetLayouts();
        updateScrollBar();
    }
}

// ---- Keys

void PlainTextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        showContextMenu(menuPlace());
        event->accept();
        return;
    }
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
        Move move;
        bool select;
    };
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

bool PlainTextBox::handleEdit(QKeyEvent* event)
{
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

qint64 PlainTextBox::moved(qint64 position, Move move)
{
    switch (move) {
    case Move::NextRow:
        return rowMoved(position, 1);
    case Move::PreviousRow:
        return rowMoved(position, -1);
    case Move::NextPage:
    case Move::PreviousPage: {
        // The text moves with the caret, as a page key moves both.
        const int rows = move == Move::NextPage ? pageRows() : -pageRows();
        const qint64 target = rowMoved(position, rows);
        scrollRows(rows);
        return target;
    }
    default:
        m_rowX.reset();
        return stepped(position, move);
    }
}

qint64 PlainTextBox::stepped(qint64 position, Move move) const
{
    const Section section = m_sections->at(position);
    const Laid& layout = laid(section);
    const int column = columnOf(layout, position);
    const QTextLayout::CursorMode mode =
        move == Move::NextWord || move == Move::PreviousWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    switch (move) {
    case Move::NextChar:
    case Move::NextWord:
        if (column < layout.text.text.size())
            return columnPosition(layout, layout.layout->nextCursorPosition(column, mode));
        return section.next >= 0 ? section.next : position;
    case Move::PreviousChar:
    case Move::PreviousWord: {
        if (position > section.end) // between the CR and the LF of a line break
            return section.end;
        if (column > 0)
            return columnPosition(layout, layout.layout->previousCursorPosition(column, mode));
        const std::optional<Section> previous = m_sections->before(section);
        if (!previous)
            return 0;
        if (previous->endsLine())
            return previous->end;
        const Laid& before = laid(*previous);
        return columnPosition(before, before.layout->previousCursorPosition(int(before.text.text.size()), mode));
    }
    case Move::RowStart:
    case Move::RowEnd:
        return rowEdge(position, move);
    case Move::DocumentStart:
        return 0;
    default:
        return m_document->size();
    }
}

// Up and down keep the caret near the x it started from, across sections.
qint64 PlainTextBox::rowMoved(qint64 position, int rows)
{
    Row row = rowOf(position);
    if (!m_rowX)
        m_rowX = lineOf(row).cursorToX(columnOf(laid(row.section), position));
    for (int step = rows < 0 ? -1 : 1; rows != 0; rows -= step) {
        const std::optional<Row> next = step > 0 ? nextRow(row) : previousRow(row);
        if (!next)
            return step > 0 ? m_document->size() : 0;
        row = *next;
    }
    return columnPosition(laid(row.section), lineOf(row).xToCursor(*m_rowX));
}

qint64 PlainTextBox::rowEdge(qint64 position, Move move) const
{
    const Row row = rowOf(position);
    const Laid& layout = laid(row.section);
    const QTextLine line = lineOf(row);
    if (move == Move::RowStart)
        return columnPosition(layout, line.textStart());
    int end = line.textStart() + line.textLength();
    // A wrapped row ends with the space it wrapped at; the caret stays before it, on the row.
    if (row.line + 1 < layout.layout->lineCount() && end > line.textStart() && layout.text.text.at(end - 1).isSpace())
        --end;
    return columnPosition(layout, end);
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
    placeCursor(select ? m_anchor : position, position);
    ensureCaretVisible();
}

void PlainTextBox::placeCursor(qint64 anchor, qint64 cursor)
{
    const qint64 oldCursor = std::exchange(m_cursor, std::clamp<qint64>(cursor, 0, m_document->size()));
    const qint64 oldAnchor = std::exchange(m_anchor, std::clamp<qint64>(anchor, 0, m_document->size()));
    viewport()->update();
    tellCursorMoved(oldCursor, oldAnchor);
}

// Screen readers hear of the caret, the selection and edits in code units of the whole text.
int PlainTextBox::accessibleOffset(qint64 position) const
{
    return AccessibleText::interfaceOffset(m_document->unitsBefore(std::min(position, m_document->countedEnd())));
}

void PlainTextBox::tellCursorMoved(qint64 oldCursor, qint64 oldAnchor) const
{
    if (!QAccessible::isActive() || (oldCursor == m_cursor && oldAnchor == m_anchor))
        return;
    auto* self = const_cast<PlainTextBox*>(this);
    const int cursor = accessibleOffset(m_cursor);
    if (m_cursor != m_anchor || oldCursor != oldAnchor) {
        QAccessibleTextSelectionEvent selection(self, accessibleOffset(selectionStart()),
                                                accessibleOffset(selectionEnd()));
        selection.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent moved(self, cursor);
    QAccessible::updateAccessibility(&moved);
}

QString PlainTextBox::selectedText() const
{
    return m_document->text(selectionStart(), selectionEnd());
}

void PlainTextBox::find(const SearchRequest& request)
{
    m_searching = request;
    m_search.start(*m_document, request, request.up ? selectionStart() : selectionEnd());
}

void PlainTextBox::selectAll()
{
    placeCursor(0, m_document->size());
}

void PlainTextBox::copy() const
{
    if (selectionStart() == selectionEnd())
        return;
    try {
        QGuiApplication::clipboard()->setText(selectedText());
    } catch (const std::bad_alloc&) {
        QApplication::beep(); // more text than memory holds: the clipboard stays as it was
    }
}

void PlainTextBox::cut()
{
    if (m_readOnly)
        return;
    copy();
    deleteSelection();
}

void PlainTextBox::paste()
{
    insert(QGuiApplication::clipboard()->text());
}

void PlainTextBox::deleteSelection()
{
    insert(QString());
}

void PlainTextBox::insert(const QString& text)
{
    if (m_readOnly)
        return;
    const qint64 start = selectionStart();
    const qint64 end = selectionEnd();
    tellRemoved(start, end);
    m_document->replace(start, end, text);
    m_rowX.reset();
    placeCursor(start + text.size(), start + text.size());
    tellInserted(start, start + text.size());
    ensureCaretVisible();
}

// The whole text may read differently now: the event names no text, so screen readers ask
// again for what they need.
void PlainTextBox::tellTextReplaced()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent replaced(this, 0, QString(), QString());
    QAccessible::updateAccessibility(&replaced);
}

// Screen readers know the text as far as its code units are counted (see countedEnd): of a
// change, they are told the part that lies there, with its text as long as they can take in.
void PlainTextBox::tellRemoved(qint64 start, qint64 end)
{
    end = std::min(end, m_document->countedEnd());
    if (!QAccessible::isActive() || start >= end)
        return;
    QAccessibleTextRemoveEvent removed(this, accessibleOffset(start), toldText(start, end));
    QAccessible::updateAccessibility(&removed);
}

// The text that now stands at start..end, as tellRemoved tells a removal.
void PlainTextBox::tellInserted(qint64 start, qint64 end)
{
    end = std::min(end, m_document->countedEnd());
    if (!QAccessible::isActive() || start >= end)
        return;
    QAccessibleTextInsertEvent inserted(this, accessibleOffset(start), toldText(start, end));
    QAccessible::updateAccessibility(&inserted);
}

// Beyond what a screen reader can take in, only where the change is: it asks for the text.
QString PlainTextBox::toldText(qint64 start, qint64 end) const
{
    return end - start > LongestTold ? QString() : m_document->text(start, end);
}

void PlainTextBox::deleteFromCaret(Move move)
{
    if (selectionStart() == selectionEnd())
        m_anchor = stepped(m_cursor, move);
    deleteSelection();
}

void PlainTextBox::documentEdited(qint64 from, qint64 removed, qint64 added)
{
    forgetLayouts();
    // A search of the text as it was would find places that have moved.
    if (m_searching)
        find(*m_searching);
    if (m_top > from)
        m_top = m_top >= from + removed ? m_top + added - removed : from;
    m_top = rowStart(rowOf(m_document->charStart(m_top)));
    updateScrollBar();
    viewport()->update();
}

// The places as near as the text allows; a view past its end shows its last page.
void PlainTextBox::keepPlace(qint64 top, qint64 cursor, qint64 anchor)
{
    const auto inText = [this](qint64 position) {
        return m_document->charStart(std::min(position, m_document->size()));
    };
    m_cursor = inText(cursor);
    m_anchor = inText(anchor);
    setTop(rowOf(inText(top)));
}

// The log turned out to be no UTF-8: the same bytes read as other characters.
void PlainTextBox::documentReread()
{
    forgetLayouts();
    keepPlace(m_top, m_cursor, m_anchor);
    tellTextReplaced();
}

// A caret at the old end moves on to the new one; a view that showed the old end follows.
void PlainTextBox::documentAppended(qint64 from)
{
    forgetLayouts();
    const bool endInView = !characterRect(from).isEmpty();
    if (m_cursor == from && m_anchor == from)
        placeCursor(m_document->size(), m_document->size());
    if (endInView)
        showPosition(m_document->size());
    updateScrollBar();
    viewport()->update();
}

// ---- Input methods, mouse, menu, focus

void PlainTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        insert(event->commitString());
    event->accept();
}

QVariant PlainTextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImReadOnly:
        return m_readOnly;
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
    m_rowX.reset();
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
        scrollRows(-1);
    else if (point.y() > viewport()->height())
        scrollRows(1);
    placeCursor(m_anchor, positionAt(point));
}

void PlainTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qint64 position = positionAt(event->position());
    const Laid& layout = laid(m_sections->at(position));
    const int column = columnOf(layout, position);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, layout.text.text);
    words.setPosition(column);
    const bool atWordStart = words.isAtBoundary() && words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
    const qsizetype start = atWordStart ? column : words.toPreviousBoundary();
    words.setPosition(column);
    const qsizetype end = words.toNextBoundary();
    placeCursor(columnPosition(layout, int(std::max<qsizetype>(start, 0))),
                columnPosition(layout, int(end < 0 ? layout.text.text.size() : end)));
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
    const QRect caret = characterRect(m_cursor);
    return viewport()->mapToGlobal(caret.isEmpty() ? QPoint(int(Margin), int(Margin)) : caret.bottomLeft());
}

// The box's own commands, then those its window gave it (QWidget::addAction).
void PlainTextBox::showContextMenu(QPoint where)
{
    const bool selection = selectionStart() != selectionEnd();
    QMenu menu(this);
    if (!m_readOnly)
        menu.addAction(tr("Cu&t"), this, &PlainTextBox::cut)->setEnabled(selection);
    menu.addAction(tr("&Copy"), this, &PlainTextBox::copy)->setEnabled(selection);
    if (!m_readOnly) {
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
    m_caretShown = !m_caretShown;
    viewport()->update();
}

void PlainTextBox::restartBlink()
{
    m_caretShown = true;
    const int interval = QApplication::cursorFlashTime() / 2;
    if (interval > 0 && hasFocus())
        m_blink.start(interval, this);
    else
        m_blink.stop();
    viewport()->update();
}
