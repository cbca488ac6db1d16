/*
 * Searches a byte buffer for a needle, optionally folding ASCII case. The constructor lowercases
 * the needle when folding and picks two of its positions whose bytes look rarest in logs. scan
 * tests those two bytes for sixteen candidate starts at once with SSE2 and confirms each candidate
 * with a full compare. A plain byte-by-byte loop covers the remaining starts. find runs scan
 * forward from a clamped start, while findLast hands scan to FindLastByStretches.
 */
#include "logview/ByteFinder.h"

#include "logview/FindLastByStretches.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isAsciiLetter(char byte)
{
    // OR 0x20 maps 'A'..'Z' onto 'a'..'z'. Other bytes land outside the range, for example '@'
    // becomes '`'.
    const char small = char(byte | 0x20);
    return small >= 'a' && small <= 'z';
}

char folded(char byte)
{
    return isAsciiLetter(byte) ? char(byte | 0x20) : byte;
}

// How often a byte comes in a log, roughly: higher is more often. Words, numbers, blanks and
// line breaks are everywhere; capitals, symbols and the bytes of other scripts are rarer.
int frequency(char byte)
{
    static constexpr char Common[] = " etaoinsrhldcumfpgwybv.,:-0123456789\r\n";
    // strchr also finds the terminating '\0', hence the explicit check. An earlier place in Common
    // scores higher: ' ' gives 255 and 'e' gives 254.
    if (const char* at = std::strchr(Common, byte); at && byte != '\0')
        return 255 - int(at - Common);
    if (byte >= 'A' && byte <= 'Z')
        return 120;
    if (uchar(byte) >= 0x80)
        return 60;
    return 80;
}

int frequency(char byte, bool foldAscii)
{
    if (!foldAscii || !isAsciiLetter(byte))
        return frequency(byte);
    // A folded letter counts both its cases. For example, 'e' scores 254 + 120 = 374, so it looks
    // commoner than any unfolded byte.
    return frequency(char(byte | 0x20)) + frequency(char(byte & ~0x20));
}

} // namespace

ByteFinder::ByteFinder(const QByteArray& needle, bool foldAscii) : m_needle(needle), m_foldAscii(foldAscii)
{
    if (foldAscii)
        std::transform(m_needle.begin(), m_needle.end(), m_needle.begin(), folded);
    const auto rarity = [&](qsizetype at) { return frequency(m_needle[at], foldAscii); };
    // The loop starts at 1 because m_rare begins at 0. The strict < keeps the earliest of equally
    // rare bytes.
    for (qsizetype at = 1; at < m_needle.size(); ++at) {
        if (rarity(at) < rarity(m_rare))
            m_rare = at;
    }
    // The other byte tells more where it differs from the rarest.
    const auto otherRarity = [&](qsizetype at) { return std::pair(m_needle[at] == m_needle[m_rare], rarity(at)); };
    m_other = m_rare;
    for (qsizetype at = 0; at < m_needle.size(); ++at) {
        // The pair orders by equality first, and false sorts before true, so a byte unlike the
        // rarest one is preferred. For a one-byte needle, m_other stays equal to m_rare.
        if (at != m_rare && (m_other == m_rare || otherRarity(at) < otherRarity(m_other)))
            m_other = at;
    }
}

bool ByteFinder::matchesAt(const char* at) const
{
    if (!m_foldAscii)
        return std::memcmp(at, m_needle.constData(), size_t(m_needle.size())) == 0;
    // The needle is already folded, so only the haystack byte needs folding.
    for (qsizetype index = 0; index < m_needle.size(); ++index) {
        if (folded(at[index]) != m_needle[index])
            return false;
    }
    return true;
}

#ifdef __SSE2__
namespace {

// The byte, and its other case where that counts, in every lane.
struct Lanes
{
    __m128i byte;
    __m128i other;

    Lanes(char c, bool foldAscii)
        : byte(_mm_set1_epi8(c)), other(_mm_set1_epi8(foldAscii && isAsciiLetter(c) ? char(c & ~0x20) : c))
    {
    }
    unsigned matches(const char* at) const
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Bit i is set when the byte at at+i equals either lane.
        return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, byte), _mm_cmpeq_epi8(bytes, other))));
    }
};

} // namespace
#endif

// The first place in from..last (the last place the needle fits) where it matches.
qsizetype ByteFinder::scan(QByteArrayView bytes, qsizetype from, qsizetype last) const
{
    const char* const data = bytes.data();
    qsizetype at = from;
#ifdef __SSE2__
    const Lanes rare(m_needle[m_rare], m_foldAscii);
    const Lanes other(m_needle[m_other], m_foldAscii);
    // Requiring at+15 <= last keeps all sixteen starts valid. Each load then ends before the
    // buffer's end, because m_rare and m_other are both below the needle's size.
    for (; at + 15 <= last; at += 16) {
        // A candidate needs both bytes to match. Clearing the lowest bit each turn visits starts
        // in ascending order, so the first confirmed place is the first match.
        for (unsigned candidates = rare.matches(data + at + m_rare) & other.matches(data + at + m_other);
             candidates != 0; candidates &= candidates - 1) {
            const qsizetype place = at + std::countr_zero(candidates);
            if (matchesAt(data + place))
                return place;
        }
    }
#endif
    // This loop covers the fewer than sixteen starts left over, or every start when SSE2 is not
    // available.
    for (; at <= last; ++at) {
        if (matchesAt(data + at))
            return at;
    }
    return -1;
}

qsizetype ByteFinder::find(QByteArrayView bytes, qsizetype from) const
{
    const qsizetype last = bytes.size() - m_needle.size();
    // When the haystack is shorter than the needle, last is negative, so any from exceeds it.
    if (m_needle.isEmpty() || from > last)
        return -1;
    return scan(bytes, std::max<qsizetype>(0, from), last);
}

qsizetype ByteFinder::findLast(QByteArrayView bytes, qsizetype from) const
{
    if (m_needle.isEmpty())
        return -1;
    // The last start is capped where the needle still fits. An empty needle gives -1.
    return FindLastByStretches(std::min(from, bytes.size() - m_needle.size()),
                               [&](qsizetype start, qsizetype end) { return scan(bytes, start, end); });
}
