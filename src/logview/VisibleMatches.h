#pragma once

#include "logview/LineSections.h"
#include "logview/LogSearch.h"
#include "logview/TextFinder.h"
#include "pattern/EcmaRegex.h"

#include <variant>
#include <vector>

// What the last Find looked for, to show every match of it on screen with a light background:
// a text wherever it stands, a pattern where Find would find it, matched against whole lines.
// It looks for nothing until a search has run, and after clear(), so a box that shows it pays
// nothing then.
class VisibleMatches
{
public:
    // Nothing for a pattern Find cannot search with.
    void lookFor(const SearchRequest& request);
    void clear() { m_needle = std::monostate(); }
    bool isActive() const { return !std::holds_alternative<std::monostate>(m_needle); }

    // The matches that stand in a section, or reach into it, as positions of the document, in
    // order. A pattern is matched only in lines of up to LongestLine positions: a longer line
    // is too long to read whole for every screen, and its matches are left unmarked.
    std::vector<SearchMatch> in(const LogDocument& document, LineSections& sections, const Section& section) const;

    static constexpr qint64 LongestLine = 16 * LineSections::SectionLength;

private:
    std::vector<SearchMatch> textIn(const LogDocument& document, const TextFinder& finder,
                                    const Section& section) const;
    std::vector<SearchMatch> patternIn(const LogDocument& document, LineSections& sections, const EcmaRegex& regex,
                                       const Section& section) const;

    std::variant<std::monostate, TextFinder, EcmaRegex> m_needle;
};
