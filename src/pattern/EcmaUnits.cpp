#include "pattern/EcmaUnits.h"

#include <QString>

#include <algorithm>
#include <bit>

// Code unit sets and case folding, which the compiler uses to build unit matchers. The case tables cover
// every code unit, so they are built once, on first use, and kept.

namespace ecma_detail {

// ---- Code unit sets ----------------------------------------------------------------------------------

namespace {

constexpr qsizetype kUnitCount = 65536;

constexpr UnitRange kDigitRanges[] = {{u'0', u'9'}};
constexpr UnitRange kWordRanges[] = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
constexpr UnitRange kSpaceRanges[] = {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
                                      {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
                                      {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};

} // namespace

void addUnit(UnitBitmap& bits, char16_t c)
{
    bits[c >> 6] |= quint64(1) << (c & 63);
}

void fillBits(quint64* words, qsizetype first, qsizetype last)
{
    if (last < first)
        return;
    const qsizetype firstWord = first >> 6;
    const qsizetype lastWord = last >> 6;
    const quint64 fromFirst = ~quint64(0) << (first & 63);
    const quint64 upToLast = ~quint64(0) >> (63 - (last & 63));
    if (firstWord == lastWord) {
        words[firstWord] |= fromFirst & upToLast;
        return;
    }
    words[firstWord] |= fromFirst;
    std::fill(words + firstWord + 1, words + lastWord, ~quint64(0));
    words[lastWord] |= upToLast;
}

void addRanges(UnitBitmap& bits, std::span<const UnitRange> ranges, bool complement)
{
    if (!complement) {
        for (const UnitRange& range : ranges)
            fillBits(bits.data(), range.first, range.last);
        return;
    }
    qsizetype next = 0;
    for (const UnitRange& range : ranges) {
        fillBits(bits.data(), next, qsizetype(range.first) - 1);
        next = qsizetype(range.last) + 1;
    }
    fillBits(bits.data(), next, kUnitCount - 1);
}

bool addClassEscape(UnitBitmap& bits, char16_t letter)
{
    switch (letter) {
    case u'd':
    case u'D':
        addRanges(bits, kDigitRanges, letter == u'D');
        return true;
    case u's':
    case u'S':
        addRanges(bits, kSpaceRanges, letter == u'S');
        return true;
    case u'w':
    case u'W':
        addRanges(bits, kWordRanges, letter == u'W');
        return true;
    default:
        return false;
    }
}

void invert(UnitBitmap& bits)
{
    for (quint64& word : bits)
        word = ~word;
}

bool holdsEverything(const UnitBitmap& bits)
{
    return std::all_of(bits.begin(), bits.end(), [](quint64 word) { return word == ~quint64(0); });
}

std::optional<std::vector<char16_t>> listedUnits(const UnitBitmap& bits)
{
    std::vector<char16_t> units;
    for (qsizetype word = 0; word < qsizetype(bits.size()); ++word) {
        for (quint64 rest = bits[word]; rest != 0; rest &= rest - 1) {
            if (qsizetype(units.size()) == kMaxListedUnits)
                return std::nullopt;
            units.push_back(char16_t(word * 64 + std::countr_zero(rest)));
        }
    }
    return units;
}

namespace {

// ---- Case folding ------------------------------------------------------------------------------------

// ECMAScript's Canonicalize without the "u" flag: the full uppercase mapping when it is a single unit and
// does not turn a non-ASCII unit into an ASCII one.
char16_t computeCanonical(char16_t c)
{
    const QChar::Category category = QChar::category(char32_t(c));
    // Full mappings that differ from the simple one exist only for lowercase and titlecase letters, so
    // every other unit without a simple mapping can skip building a string.
    if (QChar::toUpper(char32_t(c)) == c && category != QChar::Letter_Lowercase && category != QChar::Letter_Titlecase)
        return c;
    const QString upper = QString(QChar(c)).toUpper();
    if (upper.size() != 1)
        return c;
    const char16_t u = upper.front().unicode();
    return c >= 128 && u < 128 ? c : u;
}

// Canonicalize for every code unit, and the classes of units that share a canonical value.
class CaseTables
{
public:
    CaseTables()
    {
        std::vector<char16_t> canonical(kUnitCount);
        for (qsizetype c = 0; c < kUnitCount; ++c)
            canonical[c] = computeCanonical(char16_t(c));
        groupClasses(canonical);
    }

    // The units equivalent to c, c included; empty when c has no equivalents.
    std::span<const char16_t> equivalents(char16_t c) const
    {
        return m_classOf[c] < 0 ? std::span<const char16_t>() : classMembers(m_classOf[c]);
    }

    qsizetype classCount() const { return qsizetype(m_classStart.size()) - 1; }

    std::span<const char16_t> classMembers(qsizetype index) const
    {
        return std::span(m_members).subspan(m_classStart[index], m_classStart[index + 1] - m_classStart[index]);
    }

    // Whether the set holds some but not all of the units that have equivalents.
    bool splitsCasedUnits(const UnitBitmap& bits) const
    {
        quint64 held = 0;
        quint64 missed = 0;
        for (qsizetype word = 0; word < qsizetype(bits.size()); ++word) {
            held |= bits[word] & m_cased[word];
            missed |= m_cased[word] & ~bits[word];
        }
        return held != 0 && missed != 0;
    }

private:
    void groupClasses(const std::vector<char16_t>& canonical)
    {
        std::vector<qsizetype> classSizes(kUnitCount, 0);
        for (const char16_t value : canonical)
            ++classSizes[value];
        std::vector<qint16> classOfCanonical(kUnitCount, -1);
        m_classStart.push_back(0);
        for (qsizetype value = 0; value < kUnitCount; ++value) {
            if (classSizes[value] < 2)
                continue;
            classOfCanonical[value] = qint16(classCount());
            m_classStart.push_back(m_classStart.back() + classSizes[value]);
        }
        m_members.resize(m_classStart.back());
        std::vector<qsizetype> nextSlot(m_classStart.begin(), m_classStart.end() - 1);
        for (qsizetype c = 0; c < kUnitCount; ++c) {
            m_classOf[c] = classOfCanonical[canonical[c]];
            if (m_classOf[c] < 0)
                continue;
            m_members[nextSlot[m_classOf[c]]++] = char16_t(c);
            addUnit(m_cased, char16_t(c));
        }
    }

    std::array<qint16, kUnitCount> m_classOf{};
    UnitBitmap m_cased{}; // units that have equivalents
    std::vector<qsizetype> m_classStart;
    std::vector<char16_t> m_members;
};

const CaseTables& caseTables()
{
    static const CaseTables tables;
    return tables;
}

} // namespace

std::span<const char16_t> caseEquivalents(char16_t c)
{
    return caseTables().equivalents(c);
}

void closeUnderCaseEquivalence(UnitBitmap& bits)
{
    const CaseTables& tables = caseTables();
    if (!tables.splitsCasedUnits(bits)) // closed already, as most sets are
        return;
    for (qsizetype index = 0; index < tables.classCount(); ++index) {
        const std::span<const char16_t> members = tables.classMembers(index);
        if (std::any_of(members.begin(), members.end(), [&bits](char16_t c) { return hasUnit(bits, c); })) {
            for (const char16_t c : members)
                addUnit(bits, c);
        }
    }
}

} // namespace ecma_detail
