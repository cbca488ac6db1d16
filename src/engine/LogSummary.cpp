#include "engine/LogSummary.h"

#include "pattern/Pattern.h"

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

const QString UnreadableLogText = u"<unable to read contents of log file>"_s;

namespace {

const QString CompletionMarker = u"DOCUMENTATION GENERATION COMPLETE"_s;
const QString DurationPattern = uR"([\s|\w|\W|\S]+Documentation generation took ([^\.]+)\.[\s|\w|\W|\S]+)"_s;
const QString Unknown = u"Unknown"_s;

// The summary is one line: line breaks in the duration read as spaces, and a duration
// that runs on for pages (a sentence whose full stop never came) is cut short.
constexpr qsizetype LongestDuration = 200;
static_assert(LogFacts::DurationPrefix > 2 * LongestDuration, "a duration's prefix gives its line");

QString asOneShortLine(QString duration)
{
    duration.replace(u"\r\n"_s, u" "_s);
    for (const char16_t lineBreak : {u'\r', u'\n', char16_t(QChar::LineSeparator), char16_t(QChar::ParagraphSeparator)})
        duration.replace(lineBreak, u' ');
    if (duration.size() <= LongestDuration)
        return duration;
    const qsizetype cut = duration[LongestDuration - 1].isHighSurrogate() ? LongestDuration - 1 : LongestDuration;
    return duration.left(cut) + u'\u2026';
}

// A skipping search: the marker is long and a log may run to hundreds of megabytes.
bool holdsCompletionMarker(const QString& content)
{
    const std::boyer_moore_horspool_searcher marker(CompletionMarker.cbegin(), CompletionMarker.cend());
    return std::search(content.cbegin(), content.cend(), marker) != content.cend();
}

QString statusLine(const QString& timeTaken, const QString& completed)
{
    return u"Time Taken: "_s + timeTaken + u"       Documentation Process Completed?: "_s + completed;
}

// The duration of the last duration sentence, when one matches. A match spans the whole
// content and leaves only the duration, so an unshortened result means there was none.
std::optional<QString> durationOf(const QString& content)
{
    const QString duration = RegexReplace(content, u"$1"_s, DurationPattern, true, true);
    if (duration.size() == content.size())
        return std::nullopt;
    return duration;
}

} // namespace

QString LogStatusLine(const QString& logText)
{
    if (logText.isEmpty())
        return statusLine(Unknown, Unknown);
    const bool completed = holdsCompletionMarker(logText);
    return StatusLineOf({completed, completed ? durationOf(logText) : std::nullopt});
}

QString StatusLineOf(const LogFacts& facts)
{
    if (!facts.completed)
        return statusLine(Unknown, u"No"_s);
    return statusLine(asOneShortLine(facts.duration.value_or(Unknown)), u"Yes"_s);
}
