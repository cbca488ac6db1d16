#include "logview/SummaryScanner.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

namespace {

using namespace Qt::StringLiterals;

constexpr QLatin1StringView Marker = "DOCUMENTATION GENERATION COMPLETE"_L1;
// The sentence's words without the space after "took", so that the skipping search looks at
// the rare "k"; the space is checked on its own.
constexpr QLatin1StringView Sentence = "documentation generation took"_L1;
constexpr qsizetype SentenceLength = 30; // with the space
constexpr qsizetype Overlap = 40;        // more than the longest text looked for

template <typename Unit> char16_t unitOf(Unit unit)
{
    if constexpr (sizeof(Unit) == 1)
        return uchar(unit);
    else
        return unit;
}

// ECMAScript's ignore-case matches an ASCII letter only with its other case.
char16_t foldAscii(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

// A Boyer-Moore-Horspool search for an ASCII needle.
class AsciiSearch
{
public:
    AsciiSearch(QLatin1StringView needle, bool foldCase) : m_needle(needle), m_foldCase(foldCase)
    {
        m_skip.fill(quint8(needle.size()));
        for (qsizetype at = 0; at + 1 < needle.size(); ++at)
            m_skip[key(uchar(needle[at].toLatin1()))] = quint8(needle.size() - 1 - at);
    }

    template <typename Unit> qsizetype find(const std::basic_string<Unit>& text, qsizetype from) const
    {
        const qsizetype length = m_needle.size();
        for (qsizetype at = from; at + length <= qsizetype(text.size());
             at += m_skip[key(unitOf(text[size_t(at + length - 1)]))]) {
            if (matchesAt(text, at))
                return at;
        }
        return -1;
    }

private:
    uchar key(char16_t unit) const { return unit < 0x80 ? uchar(m_foldCase ? foldAscii(unit) : unit) : 0; }

    template <typename Unit> bool matchesAt(const std::basic_string<Unit>& text, qsizetype at) const
    {
        for (qsizetype index = m_needle.size() - 1; index >= 0; --index) {
            const char16_t unit = unitOf(text[size_t(at + index)]);
            if ((m_foldCase ? foldAscii(unit) : unit) != uchar(m_needle[index].toLatin1()))
                return false;
        }
        return true;
    }

    QLatin1StringView m_needle;
    bool m_foldCase;
    std::array<quint8, 128> m_skip{};
};

const AsciiSearch& markerSearch()
{
    static const AsciiSearch search(Marker, false);
    return search;
}

const AsciiSearch& sentenceSearch()
{
    static const AsciiSearch search(Sentence, true);
    return search;
}

} // namespace

template <typename Unit> void SummaryScanner<Unit>::feed(const Unit* units, qsizetype count)
{
    if (count <= 0)
        return;
    // A full stop that was the last unit so far is followed by one now.
    if (m_unconfirmed)
        m_duration = std::exchange(m_unconfirmed, std::nullopt);
    // The previous stretch's last units go first, so that no text is missed where two meet.
    Units window;
    window.reserve(m_tail.size() + size_t(count));
    window.append(m_tail).append(units, size_t(count));
    const qint64 windowStart = m_position - qint64(m_tail.size());
    const qsizetype fresh = qsizetype(m_tail.size());
    findMarker(window);

    qsizetype followed = fresh;
    for (qsizetype at = sentenceSearch().find(window, 0); at >= 0;
         at = sentenceSearch().find(window, at + Sentence.size())) {
        if (at + SentenceLength >= qsizetype(window.size()))
            break; // found again with the next stretch, with the character after it
        if (at + SentenceLength < fresh || unitOf(window[size_t(at + Sentence.size())]) != u' ')
            continue; // seen with the previous stretch, or not the sentence
        // A sentence whose full stop comes at once is no match; an earlier one may still be.
        if (windowStart + at < m_textStart + 1 || unitOf(window[size_t(at + SentenceLength)]) == u'.')
            continue;
        followed = followCandidate(window, followed, at);
        takeCandidate(windowStart + at + SentenceLength);
    }
    followCandidate(window, followed, qsizetype(window.size()));

    m_position += count;
    m_tail = window.substr(window.size() - std::min<size_t>(window.size(), Overlap));
}

template <typename Unit> void SummaryScanner<Unit>::findMarker(const Units& window)
{
    if (!m_completed)
        m_completed = markerSearch().find(window, 0) >= 0;
}

template <typename Unit> void SummaryScanner<Unit>::takeCandidate(qint64 durationStart)
{
    m_candidate = Candidate{durationStart, {}};
}

// Takes the candidate's duration from the units from..to of the window, up to its full stop.
// Returns where the next look begins.
template <typename Unit>
qsizetype SummaryScanner<Unit>::followCandidate(const Units& window, qsizetype from, qsizetype to)
{
    if (!m_candidate)
        return to;
    const qint64 windowStart = m_position - qint64(m_tail.size());
    const qsizetype start = std::max<qsizetype>(from, qsizetype(m_candidate->durationStart - windowStart));
    if (start >= to)
        return to;
    const auto begin = window.cbegin() + start;
    const auto stop = std::find_if(begin, window.cbegin() + to, [](Unit unit) { return unitOf(unit) == u'.'; });
    Units& duration = m_candidate->duration;
    const size_t room = size_t(CaptureLimit) - std::min(duration.size(), size_t(CaptureLimit));
    duration.append(begin, begin + std::min<qsizetype>(stop - begin, qsizetype(room)));
    if (stop == window.cbegin() + to)
        return to;
    // The pattern wants at least one character after the full stop.
    const qsizetype stopAt = stop - window.cbegin();
    if (stopAt + 1 < qsizetype(window.size()))
        m_duration = std::move(duration);
    else
        m_unconfirmed = std::move(duration);
    m_candidate.reset();
    return stopAt + 1;
}

template class SummaryScanner<char>;
template class SummaryScanner<char16_t>;
