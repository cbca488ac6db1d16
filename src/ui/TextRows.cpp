#include "ui/TextRows.h"

#include "logview/LogDocument.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace {

// Layouts are kept while they hold no more text than this, a few screens of long lines.
constexpr qsizetype MostLaidOut = 1 << 20;
// Widths of the command line's words are kept for as many words as a long line holds.
constexpr qsizetype MostWordsKnown = 1 << 14;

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

} // namespace

TextRows::TextRows(QPaintDevice* device) : m_device(device) {}

TextRows::~TextRows() = default;

void TextRows::setDocument(const LogDocument& document)
{
    m_document = &document;
    m_sections = std::make_unique<LineSections>(document);
    forget();
}

void TextRows::setFont(const QFont& font)
{
    m_font = font;
    m_wordWidths.clear();
    forget();
}

void TextRows::setWidth(qreal width)
{
    m_width = width;
    forget();
}

void TextRows::setWrapAtSpacesOnly(bool on)
{
    m_wrapAtSpacesOnly = on;
    forget();
}

void TextRows::forget()
{
    m_laid.clear();
    m_laidOut = 0;
    if (m_sections)
        m_sections->clear();
}

// Words keep their widths from one keystroke to the next, so a line laid out again after an
// edit measures only the words the edit made.
qreal TextRows::wordWidth(const QString& word, const QFontMetricsF& metrics) const
{
    if (const auto known = m_wordWidths.constFind(word); known != m_wordWidths.cend())
        return *known;
    if (m_wordWidths.size() > MostWordsKnown)
        m_wordWidths.clear();
    return m_wordWidths[word] = metrics.horizontalAdvance(word);
}

const TextRows::Laid& TextRows::laid(const Section& section) const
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

void TextRows::layOut(Laid& laid) const
{
    laid.layout = std::make_unique<QTextLayout>(laid.text.text, m_font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    const QFontMetricsF metrics(m_font);
    const auto widthOf = [&](const QString& word) { return wordWidth(word, metrics); };
    const std::vector<qsizetype> rows =
        m_wrapAtSpacesOnly ? rowLengthsAtSpaces(laid.text.text, metrics, widthOf, m_width) : std::vector<qsizetype>();
    laid.layout->beginLayout();
    size_t row = 0;
    qsizetype rowEnd = 0;
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine(), ++row) {
        if (m_wrapAtSpacesOnly) {
            rowEnd += row < rows.size() ? rows[row] : 0;
            fillRow(line, int(rowEnd - line.textStart()));
        } else {
            line.setLineWidth(m_width);
        }
        line.setPosition({0, laid.height});
        laid.height += line.height();
    }
    laid.layout->endLayout();
}

qint64 TextRows::columnPosition(const Laid& laid, int column)
{
    return laid.text.positions[size_t(std::clamp<qsizetype>(column, 0, laid.text.text.size()))];
}

int TextRows::columnOf(const Laid& laid, qint64 position)
{
    return int(laid.text.unitAt(std::min(position, laid.section.end)));
}

TextRows::Row TextRows::rowOf(qint64 position) const
{
    const Section section = m_sections->at(position);
    const Laid& layout = laid(section);
    return {section, lineAt(*layout.layout, columnOf(layout, position)).lineNumber()};
}

TextRows::Row TextRows::lastRow() const
{
    const Section last = m_sections->at(size());
    return Row{last, laid(last).layout->lineCount() - 1};
}

std::optional<TextRows::Row> TextRows::nextRow(const Row& row) const
{
    if (row.line + 1 < laid(row.section).layout->lineCount())
        return Row{row.section, row.line + 1};
    const std::optional<Section> next = m_sections->after(row.section);
    if (!next)
        return std::nullopt;
    return Row{*next, 0};
}

std::optional<TextRows::Row> TextRows::previousRow(const Row& row) const
{
    if (row.line > 0)
        return Row{row.section, row.line - 1};
    const std::optional<Section> previous = m_sections->before(row.section);
    if (!previous)
        return std::nullopt;
    return Row{*previous, laid(*previous).layout->lineCount() - 1};
}

QTextLine TextRows::lineOf(const Row& row) const
{
    return laid(row.section).layout->lineAt(row.line);
}

qint64 TextRows::rowStart(const Row& row) const
{
    return columnPosition(laid(row.section), lineOf(row).textStart());
}

qint64 TextRows::rowEnd(const Row& row) const
{
    return row.line + 1 < laid(row.section).layout->lineCount() ? rowStart(Row{row.section, row.line + 1})
                                                                : row.section.end;
}

bool TextRows::isBefore(const Row& a, const Row& b)
{
    return a.section.start < b.section.start || (a.section.start == b.section.start && a.line < b.line);
}

std::pair<qint64, qint64> TextRows::rowAround(qint64 position) const
{
    const Row row = rowOf(position);
    if (const std::optional<Row> next = nextRow(row); next && next->line > 0)
        return {rowStart(row), rowStart(*next)};
    return {rowStart(row), row.section.next < 0 ? row.section.end : row.section.next};
}

std::pair<qint64, qint64> TextRows::wordAt(qint64 position) const
{
    const Laid& layout = laid(m_sections->at(position));
    const int column = columnOf(layout, position);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, layout.text.text);
    words.setPosition(column);
    const bool atWordStart = words.isAtBoundary() && words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
    const qsizetype start = atWordStart ? column : words.toPreviousBoundary();
    words.setPosition(column);
    const qsizetype end = words.toNextBoundary();
    return {columnPosition(layout, int(std::max<qsizetype>(start, 0))),
            columnPosition(layout, int(end < 0 ? layout.text.text.size() : end))};
}

// ---- How the caret moves over the rows

qint64 TextRows::size() const
{
    return m_document->size();
}

qint64 TextRows::stepped(qint64 position, CaretMove move) const
{
    const Section section = m_sections->at(position);
    const Laid& layout = laid(section);
    const int column = columnOf(layout, position);
    const QTextLayout::CursorMode mode = move == CaretMove::NextWord || move == CaretMove::PreviousWord
                                             ? QTextLayout::SkipWords
                                             : QTextLayout::SkipCharacters;
    switch (move) {
    case CaretMove::NextChar:
    case CaretMove::NextWord:
        if (column < layout.text.text.size())
            return columnPosition(layout, layout.layout->nextCursorPosition(column, mode));
        return section.next >= 0 ? section.next : position;
    case CaretMove::PreviousChar:
    case CaretMove::PreviousWord:
        return stepBack(position, mode);
    case CaretMove::RowStart:
    case CaretMove::RowEnd:
        return rowEdge(position, move);
    case CaretMove::DocumentStart:
        return 0;
    default:
        return size();
    }
}

qint64 TextRows::stepBack(qint64 position, QTextLayout::CursorMode mode) const
{
    const Section section = m_sections->at(position);
    const Laid& layout = laid(section);
    const int column = columnOf(layout, position);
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

qint64 TextRows::rowEdge(qint64 position, CaretMove move) const
{
    const Row row = rowOf(position);
    const Laid& layout = laid(row.section);
    const QTextLine line = lineOf(row);
    if (move == CaretMove::RowStart)
        return columnPosition(layout, line.textStart());
    int end = line.textStart() + line.textLength();
    // A wrapped row ends with the space it wrapped at; the caret stays before it, on the row.
    if (row.line + 1 < layout.layout->lineCount() && end > line.textStart() && layout.text.text.at(end - 1).isSpace())
        --end;
    return columnPosition(layout, end);
}

qreal TextRows::xOf(qint64 position) const
{
    const Row row = rowOf(position);
    return lineOf(row).cursorToX(columnOf(laid(row.section), position));
}

std::optional<qint64> TextRows::atRowFrom(qint64 position, int rows, qreal x) const
{
    Row row = rowOf(position);
    for (int step = rows < 0 ? -1 : 1; rows != 0; rows -= step) {
        const std::optional<Row> next = step > 0 ? nextRow(row) : previousRow(row);
        if (!next)
            return std::nullopt;
        row = *next;
    }
    return columnPosition(laid(row.section), lineOf(row).xToCursor(x));
}
