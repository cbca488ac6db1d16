#include "pattern/Pattern.h"

#include "pattern/EcmaRegex.h"

namespace {

// "$1" becomes the text of the first group; every other character, "$" included, is copied as is.
void appendReplacement(QString& result, QStringView replacement, QStringView input, const EcmaMatch& match)
{
    const QStringView group = match.captured(input, 1);
    qsizetype copied = 0;
    for (qsizetype found = replacement.indexOf(u"$1"); found >= 0; found = replacement.indexOf(u"$1", copied)) {
        result.append(replacement.sliced(copied, found - copied));
        result.append(group);
        copied = found + 2;
    }
    result.append(replacement.sliced(copied));
}

// Where the search after a match resumes: an empty match steps over one unit, as ECMAScript does.
qsizetype resumePosition(const EcmaMatch& match)
{
    return match.end() == match.start() ? match.end() + 1 : match.end();
}

} // namespace

QString RegexReplace(const QString& input, const QString& replacement, const QString& pattern, bool ignoreCase,
                     bool global)
{
    const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, ignoreCase);
    if (!regex)
        return input;
    EcmaSearcher searcher(*regex, input);
    std::optional<EcmaMatch> match = searcher.next(0);
    if (!match)
        return input;
    QString result;
    result.reserve(input.size());
    qsizetype copied = 0;
    while (match) {
        result.append(QStringView(input).sliced(copied, match->start() - copied));
        appendReplacement(result, replacement, input, *match);
        copied = match->end();
        match = global ? searcher.next(resumePosition(*match)) : std::nullopt;
    }
    result.append(QStringView(input).sliced(copied));
    return result;
}

// The global flag only matters for stateful regex objects; a fresh search always starts at the beginning.
bool RegexTest(const QString& input, const QString& pattern, bool ignoreCase, bool /*global*/)
{
    const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, ignoreCase);
    return regex && regex->match(input).has_value();
}
