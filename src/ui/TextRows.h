#pragma once

#include "logview/LineSections.h"
#include "logview/PieceTable.h"
#include "ui/CaretModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <unordered_map>

class LogDocument;
class QPaintDevice;

// The rows a box shows its document in: the document's lines and sections, each laid out at the
// box's width when it is first asked for and kept while the layouts hold little enough text.
// Rows wrap between words (or inside a word wider than the width), or, for the command line, only
// after a space. Knows nothing of where the box is scrolled; tells the caret how it moves.
class TextRows : public CaretRows
{
public:
    // A section laid out at the width.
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

    // Layouts measure their text as the device shows it.
    explicit TextRows(QPaintDevice* device);
    ~TextRows() override;

    // The document, which the caller keeps, from then on.
    void setDocument(const LogDocument& document);
    const LogDocument& document() const { return *m_document; }
    void setFont(const QFont& font);
    void setWidth(qreal width);
    void setWrapAtSpacesOnly(bool on);
    // After any change to the document.
    void forget();

    const Laid& laid(const Section& section) const;
    // The document's lines and sections; asking them fills their cache.
    LineSections& sections() const { return *m_sections; }
    Section sectionAt(qint64 position) const { return m_sections->at(position); }
    std::optional<Section> sectionAfter(const Section& section) const { return m_sections->after(section); }

    Row rowOf(qint64 position) const;
    // The row that shows the document's end.
    Row lastRow() const;
    std::optional<Row> nextRow(const Row& row) const;
    std::optional<Row> previousRow(const Row& row) const;
    QTextLine lineOf(const Row& row) const;
    qint64 rowStart(const Row& row) const;
    // Where the row after this one starts, or where its section ends when it is the last.
    qint64 rowEnd(const Row& row) const;
    static bool isBefore(const Row& a, const Row& b);
    static bool isSame(const Row& a, const Row& b) { return a.section.start == b.section.start && a.line == b.line; }
    // Where the row that shows a position starts, and where the next one starts (after the line
    // break, where the row ends a line), or the end.
    std::pair<qint64, qint64> rowAround(qint64 position) const;
    // The word at a position, as a double click selects it.
    std::pair<qint64, qint64> wordAt(qint64 position) const;

    static qint64 columnPosition(const Laid& laid, int column);
    static int columnOf(const Laid& laid, qint64 position);

    qint64 size() const override;
    qint64 stepped(qint64 position, CaretMove move) const override;
    qreal xOf(qint64 position) const override;
    std::optional<qint64> atRowFrom(qint64 position, int rows, qreal x) const override;

private:
    void layOut(Laid& laid) const;
    qreal wordWidth(const QString& word, const QFontMetricsF& metrics) const;
    qint64 rowEdge(qint64 position, CaretMove move) const;
    qint64 stepBack(qint64 position, QTextLayout::CursorMode mode) const;

    QPaintDevice* const m_device;
    const LogDocument* m_document = nullptr;
    std::unique_ptr<LineSections> m_sections;
    QFont m_font;
    qreal m_width = 1;
    bool m_wrapAtSpacesOnly = false;
    mutable std::unordered_map<qint64, std::unique_ptr<Laid>> m_laid;
    mutable qsizetype m_laidOut = 0; // code units in m_laid
    mutable QHash<QString, qreal> m_wordWidths;
};
