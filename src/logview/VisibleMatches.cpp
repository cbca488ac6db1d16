#include "logview/VisibleMatches.h"

#include "logview/LogDocument.h"

#include <algorithm>

namespace {

// Positions a code unit takes at most: bytes of a character of the log.
constexpr qint64 PositionsPerUnit = 4;

// The line that holds a section, from its first section's start to its last one's end; nothing
// where it is longer than so many positions.
std::optional<std::pair<qint64, qint64>> lineOf(LineSections& sections, const Section& section, qint64 longest)
{
    Section first = section;
    for (std::optional<Section> before = sections.before(first); before && !before->endsLine();
         before = sections.before(first)) {
        first = *before;
        if (section.end - first.start > longest)
            return std::nullopt;
    }
    Section last = section;
    for (std::optional<Section> after; !last.endsLine() && (after = sections.after(last));) {
        last = *after;
        if (last.end - first.start > longest)
            return std::nullopt;
    }
    return std::pair(first.start, last.end);
}

bool overlaps(const SearchMatch& match, const Section& section)
{
    return match.end > section.start && match.start < section.end;
}

} // namespace

void VisibleMatches::lookFor(const SearchRequest& request)
{
    if (!request.pattern)
        m_needle = TextFinder(request.text, request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    else if (std::optional<EcmaRegex> regex = EcmaRegex::compile(request.text, !request.matchCase))
        m_needle = std::move(*regex);
    else
        clear();
}

std::vector<SearchMatch> VisibleMatches::in(const LogDocument& document, LineSections& sections,
                                            const Section& section) const
{
    if (const auto* finder = std::get_if<TextFinder>(&m_needle))
        return textIn(document, *finder, section);
    if (const auto* regex = std::get_if<EcmaRegex>(&m_needle))
        return patternIn(document, sections, *regex, section);
    return {};
}

// A text may run across line breaks and sections: the section is read with as much around it as
// the text is long.
std::vector<SearchMatch> VisibleMatches::textIn(const LogDocument& document, const TextFinder& finder,
                                                const Section& section) const
{
    const qint64 reach = PositionsPerUnit * (finder.size() - 1);
    const qint64 from = document.charStart(std::max<qint64>(0, section.start - reach));
    const qint64 to =
        section.end + reach >= document.size() ? document.size() : document.charStart(section.end + reach);
    const MappedText text = document.mappedText(from, to);
    std::vector<SearchMatch> matches;
    for (qsizetype at = finder.find(text.text); at >= 0; at = finder.find(text.text, at + 1)) {
        const SearchMatch match{text.positions[size_t(at)], text.positions[size_t(at + finder.size())]};
        if (overlaps(match, section))
            matches.push_back(match);
    }
    return matches;
}

// One match after another along the line, as Find Next goes.
std::vector<SearchMatch> VisibleMatches::patternIn(const LogDocument& document, LineSections& sections,
                                                   const EcmaRegex& regex, const Section& section) const
{
    const std::optional<std::pair<qint64, qint64>> line = lineOf(sections, section, LongestLine);
    if (!line)
        return {};
    const MappedText text = document.mappedText(line->first, line->second);
    std::vector<SearchMatch> matches;
    for (auto found = LogSearch::firstMatchInLine(regex, text.text, 0); found;
         found = LogSearch::firstMatchInLine(regex, text.text, found->end())) {
        const SearchMatch match{text.positions[size_t(found->start())], text.positions[size_t(found->end())]};
        if (match.start >= section.end)
            break;
        if (overlaps(match, section))
            matches.push_back(match);
    }
    return matches;
}
