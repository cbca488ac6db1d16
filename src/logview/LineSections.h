#pragma once

#include <QChar>

#include <map>
#include <optional>

class LogDocument;

// LF, CR LF and a lone CR each end a line; a code unit of either is part of a line break.
inline bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// What the box lays out at once: a line, or a section of a line too long to lay out whole.
// Its text runs from start to end; the next section starts at next, after the line break
// where the line ends, or -1 at the document's end.
struct Section
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 next = -1;

    bool endsLine() const { return next != end; }
    friend bool operator==(const Section&, const Section&) = default;
};

// Cuts the document into lines and sections, looking only at the text near a position, so
// that any place of a log of any size is found at once. LF, CR LF and a lone CR each end a
// line. A line longer than SectionLength is cut where a word starts (a character after a
// space or tab), at the first word start at or after each multiple of SectionLength, so the
// box never lays out more than about twice that at once; a row then ends there early. The cuts
// depend only on the text around them: SectionLength / 2 before and SectionLength / 4 after
// must hold no line break, so lines shorter than SectionLength / 2 are never cut, and a word
// longer than SectionLength / 4 is cut where the multiple falls.
class LineSections
{
public:
    static constexpr qint64 SectionLength = 16384;

    explicit LineSections(const LogDocument& document) : m_document(document) {}

    // After any change to the document.
    void clear();
    // The section that shows a position; a line's line break shows at its last section's end.
    Section at(qint64 position);
    std::optional<Section> after(const Section& section);
    std::optional<Section> before(const Section& section);

private:
    struct LineEnd
    {
        qint64 end;
        qint64 next;
    };

    qint64 outsideLineBreak(qint64 position) const;
    std::optional<qint64> lineStartBefore(qint64 position, qint64 reach) const;
    std::optional<LineEnd> lineEndAfter(qint64 position, qint64 reach) const;
    qint64 afterLf(qint64 position) const;
    std::optional<qint64> cutAt(qint64 multiple);
    Section sectionFrom(qint64 start);

    const LogDocument& m_document;
    std::map<qint64, std::optional<qint64>> m_cuts;
    std::map<qint64, Section> m_sections;
};
