#include "logview/LineSections.h"

#include "logview/LogDocument.h"

#include <algorithm>

namespace {

constexpr qint64 Length = LineSections::SectionLength;
// How far a line's start or end is looked for before a cut must lie nearer.
constexpr qint64 Reach = 3 * Length;
constexpr qint64 FirstLook = 512;
// Sections and cuts found are kept up to this many, the screens near what was shown lately.
constexpr size_t MostKept = 4096;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

void LineSections::clear()
{
    m_cuts.clear();
    m_sections.clear();
}

// A position between the CR and the LF of one line break stands for the line's end.
qint64 LineSections::outsideLineBreak(qint64 position) const
{
    if (position <= 0 || position >= m_document.size())
        return position;
    const MappedText near = m_document.mappedText(m_document.charStart(std::max<qint64>(0, position - 4)),
                                                  m_document.charStart(std::min(m_document.size(), position + 8)));
    const qsizetype unit = near.unitAt(position);
    if (unit > 0 && unit < near.text.size() && near.text[unit] == u'\n' && near.text[unit - 1] == u'\r')
        return near.positions[size_t(unit - 1)];
    return position;
}

// Where the line that holds a position starts, if that is within reach.
std::optional<qint64> LineSections::lineStartBefore(qint64 position, qint64 reach) const
{
    for (qint64 look = FirstLook;; look *= 8) {
        const qint64 from = m_document.charStart(std::max<qint64>(0, position - std::min(look, reach)));
        const MappedText near = m_document.mappedText(from, position);
        const auto found = std::find_if(near.text.crbegin(), near.text.crend(), IsLineBreak);
        if (found != near.text.crend())
            return near.positions[size_t(near.text.crend() - found)];
        if (from == 0)
            return 0;
        if (look >= reach)
            return std::nullopt;
    }
}

// Where the line that holds a position ends and the next one starts, if that is within reach.
std::optional<LineSections::LineEnd> LineSections::lineEndAfter(qint64 position, qint64 reach) const
{
    for (qint64 look = FirstLook;; look *= 8) {
        const qint64 to = m_document.charStart(std::min(m_document.size(), position + std::min(look, reach)));
        const MappedText near = m_document.mappedText(position, to);
        const auto found = std::find_if(near.text.cbegin(), near.text.cend(), IsLineBreak);
        if (found != near.text.cend()) {
            const size_t at = size_t(found - near.text.cbegin());
            const qint64 next = near.positions[at + 1];
            return LineEnd{near.positions[at], *found == u'\r' ? afterLf(next) : next};
        }
        if (to == m_document.size())
            return LineEnd{to, -1};
        if (look >= reach)
            return std::nullopt;
    }
}

// Past an LF at a position, which makes one line break with the CR before it.
qint64 LineSections::afterLf(qint64 position) const
{
    if (position >= m_document.size())
        return position;
    const MappedText next =
        m_document.mappedText(position, m_document.charStart(std::min(m_document.size(), position + 8)));
    return !next.text.isEmpty() && next.text[0] == u'\n' ? next.positions[1] : position;
}

// The cut near a multiple of SectionLength, if the line there is long enough for one.
std::optional<qint64> LineSections::cutAt(qint64 multiple)
{
    if (const auto known = m_cuts.find(multiple); known != m_cuts.end())
        return known->second;
    std::optional<qint64> cut;
    const qint64 from = m_document.charStart(std::max<qint64>(0, multiple - Length / 2));
    const MappedText near =
        m_document.mappedText(from, m_document.charStart(std::min(m_document.size(), multiple + Length / 4)));
    if (multiple - Length / 2 > 0 && std::none_of(near.text.cbegin(), near.text.cend(), IsLineBreak)) {
        const qsizetype first = near.unitAt(m_document.charStart(multiple));
        cut = near.positions[size_t(first)];
        for (qsizetype unit = std::max<qsizetype>(first, 1); unit < near.text.size(); ++unit) {
            if (!isBlank(near.text[unit]) && isBlank(near.text[unit - 1])) {
                cut = near.positions[size_t(unit)];
                break;
            }
        }
    }
    if (m_cuts.size() >= MostKept)
        m_cuts.clear();
    m_cuts.emplace(multiple, cut);
    return cut;
}

Section LineSections::at(qint64 position)
{
    position = outsideLineBreak(std::clamp<qint64>(position, 0, m_document.size()));
    const std::optional<qint64> lineStart = lineStartBefore(position, Reach);
    qint64 start = lineStart.value_or(-1);
    for (qint64 multiple = position / Length * Length; multiple >= Length && multiple > position - Reach;
         multiple -= Length) {
        if (lineStart && multiple - Length / 2 < *lineStart)
            break;
        if (const std::optional<qint64> cut = cutAt(multiple); cut && *cut <= position) {
            start = std::max(start, *cut);
            break;
        }
    }
    if (start < 0) // not for text as it is cut, only should the document change under us
        start = m_document.charStart(std::max<qint64>(0, position - Length));
    return sectionFrom(start);
}

Section LineSections::sectionFrom(qint64 start)
{
    if (const auto known = m_sections.find(start); known != m_sections.end())
        return known->second;
    const std::optional<LineEnd> lineEnd = lineEndAfter(start, Reach);
    const qint64 limit = lineEnd ? lineEnd->end : start + Reach;
    Section section{start, limit, lineEnd ? lineEnd->next : limit};
    for (qint64 multiple = std::max<qint64>(Length, (start + Length / 4) / Length * Length); multiple < limit;
         multiple += Length) {
        if (const std::optional<qint64> cut = cutAt(multiple); cut && *cut > start && *cut < limit) {
            section.end = section.next = *cut;
            break;
        }
    }
    if (!lineEnd && section.end == limit) // as above: a cut always comes first
        section.end = section.next = m_document.charStart(limit);
    if (m_sections.size() >= MostKept)
        m_sections.clear();
    m_sections.emplace(start, section);
    return section;
}

std::optional<Section> LineSections::after(const Section& section)
{
    if (section.next < 0)
        return std::nullopt;
    return sectionFrom(section.next);
}

std::optional<Section> LineSections::before(const Section& section)
{
    if (section.start == 0)
        return std::nullopt;
    return at(m_document.charStart(section.start - 1));
}
