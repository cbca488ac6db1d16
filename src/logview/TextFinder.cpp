/*
 * Implements TextFinder's search: the constructor works out which code units can stand for the
 * needle's first and last units, and the scans use them to rule places out before a full compare.
 * find scans forward from a start, and findLast passes scanForward, as a callback over a start and
 * a last place, to FindLastByStretches. With SSE2, eight places are tested at once; the remainder
 * go one at a time. When either edge has no usable units, or more than MostAlternatives, both
 * lists are cleared and every place gets a full compare.
 */
#include "logview/TextFinder.h"

#include "logview/FindLastByStretches.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The code units whose case folding is that of unit; nothing when a unit alone does not say.
std::vector<char16_t> unitsFoldingLike(char16_t unit, Qt::CaseSensitivity cs)
{
    if (QChar::isSurrogate(unit))
        return {};
    if (cs == Qt::CaseSensitive)
        return {unit};
    const char16_t folded = QChar(unit).toCaseFolded().unicode();
    std::vector<char16_t> units;
    // Every 16-bit value is folded, so a case-insensitive call costs 65536 foldings; surrogates
    // are skipped because a lone one has no folding of its own.
    for (char32_t candidate = 0; candidate <= 0xFFFF; ++candidate) {
        if (!QChar::isSurrogate(candidate) && QChar(char16_t(candidate)).toCaseFolded().unicode() == folded)
            units.push_back(char16_t(candidate));
    }
    return units;
}

constexpr size_t MostAlternatives = 4;

#ifdef __SSE2__
// A bit for every unit of the 8 at units that is one of alternatives.
unsigned sameAsAny(__m128i units, const std::vector<char16_t>& alternatives)
{
    __m128i any = _mm_setzero_si128();
    for (const char16_t alternative : alternatives)
        any = _mm_or_si128(any, _mm_cmpeq_epi16(units, _mm_set1_epi16(short(alternative))));
    // movemask gives two bits per 16-bit lane; keeping only the even bits leaves one bit per unit.
    // For example, a hit in unit 3 sets bits 6 and 7, and bit 6 is kept.
    return unsigned(_mm_movemask_epi8(any)) & 0x5555u;
}

__m128i load8(const QChar* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
#endif

} // namespace

TextFinder::TextFinder(const QString& needle, Qt::CaseSensitivity cs) : m_needle(needle), m_cs(cs)
{
    if (needle.isEmpty())
        return;
    m_firsts = unitsFoldingLike(needle.front().unicode(), cs);
    m_lasts = unitsFoldingLike(needle.back().unicode(), cs);
    if (m_firsts.empty() || m_lasts.empty() || m_firsts.size() > MostAlternatives ||
        m_lasts.size() > MostAlternatives) {
        m_firsts.clear();
        m_lasts.clear();
    }
}

bool TextFinder::matchesAt(QStringView text, qsizetype at) const
{
    return text.sliced(at, m_needle.size()).compare(m_needle, m_cs) == 0;
}

bool TextFinder::edgesMatch(QStringView text, qsizetype at) const
{
    if (m_firsts.empty())
        return true;
    const auto holds = [](const std::vector<char16_t>& units, QChar unit) {
        return std::find(units.cbegin(), units.cend(), unit.unicode()) != units.cend();
    };
    return holds(m_firsts, text[at]) && holds(m_lasts, text[at + m_needle.size() - 1]);
}

// The first place in from..last whose first and last units fit and whose whole text matches.
qsizetype TextFinder::scanForward(QStringView text, qsizetype from, qsizetype last) const
{
    qsizetype at = from;
#ifdef __SSE2__
    if (!m_firsts.empty()) {
        const qsizetype tail = m_needle.size() - 1;
        // at + 8 <= last + 1 means at + 7 <= last, so the load at at + tail reads no further than
        // the text's last unit, since last + tail is size - 1.
        for (; at + 8 <= last + 1; at += 8) {
            unsigned candidates =
                sameAsAny(load8(text.data() + at), m_firsts) & sameAsAny(load8(text.data() + at + tail), m_lasts);
            while (candidates != 0) {
                // Halving turns the kept even bit back into a unit index: bit 6 gives place at +
                // 3.
                const qsizetype place = at + std::countr_zero(candidates) / 2;
                if (matchesAt(text, place))
                    return place;
                // Clears the lowest set bit, so candidates are tried in order and the first match
                // wins.
                candidates &= candidates - 1;
            }
        }
    }
#endif
    // Handles the places left after the blocks, or all of them without SSE2 or edge lists.
    for (; at <= last; ++at) {
        if (edgesMatch(text, at) && matchesAt(text, at))
            return at;
    }
    return -1;
}

qsizetype TextFinder::find(QStringView text, qsizetype from) const
{
    const qsizetype last = text.size() - m_needle.size();
    // An empty needle never matches; a negative from is raised to 0 below.
    if (m_needle.isEmpty() || from > last)
        return -1;
    return scanForward(text, std::max<qsizetype>(0, from), last);
}

qsizetype TextFinder::findLast(QStringView text, qsizetype from) const
{
    if (m_needle.isEmpty())
        return -1;
    return FindLastByStretches(std::min(from, text.size() - m_needle.size()),
                               [&](qsizetype start, qsizetype end) { return scanForward(text, start, end); });
}
