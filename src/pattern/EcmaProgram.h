#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// The compiled form of a pattern, which the compiler builds and the matcher runs: unit matchers,
// instructions and search hints. The tests a matcher makes on a single unit sit here too, inline, since
// the matcher's scanning loops run them for every unit they pass over.

namespace ecma_detail {

// 65536 bits, one per code unit.
using UnitBitmap = std::array<quint64, 1024>;

constexpr qsizetype kMaxListedUnits = 4;

// A test for a single code unit: a short list of units, a bitmap, or "any unit".
struct UnitMatcher
{
    enum class Kind : quint8 { Units, Bitmap, Everything };
    Kind kind = Kind::Units;
    quint8 unitCount = 0; // Units: no units means nothing matches
    std::array<char16_t, kMaxListedUnits> units{};
    qint32 bitmap = -1;
};

enum class Op : quint8 { Unit, Run, Split, Jump, Save, ResetCaptures, AssertStart, AssertEnd, Match };

// Unit and Run test one unit with matcher a. A Run repeats it without upper bound in one instruction;
// its b is the instruction that tests the unit after the run (-1: not known in advance), which lets the
// run skip lengths whose continuation cannot start. Split continues at a and keeps b for backtracking.
// Save stores the position in capture slot a; ResetCaptures clears slots [a, b).
struct Instruction
{
    Op op = Op::Match;
    bool greedy = true;
    bool atLeastOnce = false;
    qint32 a = -1;
    qint32 b = -1;
    qint32 join = -1; // row of the failure memo; -1 when control only ever arrives here in sequence
};

struct SearchHints
{
    bool anchoredAtStart = false;
    qsizetype lengthEndingAtEnd = -1; // >= 0: every match has this length and ends at the end of input
    qint32 firstUnit = -1;            // matcher the first unit of every match passes
    qint32 leadingRun = -1;           // matcher of an unbounded repeat that every match starts with
};

// Texts of which every match holds one (EcmaRegex::requiredTexts).
struct RequiredTexts
{
    std::vector<std::u16string> anyOf;
    bool asciiCaseFolded = false;
};

struct Program
{
    std::vector<Instruction> code;
    std::vector<UnitMatcher> matchers;
    std::vector<UnitBitmap> bitmaps;
    SearchHints hints;
    RequiredTexts required;
    int captureCount = 0;
    int joinCount = 0;
};

inline bool hasUnit(const UnitBitmap& bits, char16_t c)
{
    return (bits[c >> 6] >> (c & 63)) & 1;
}

// Sets the bits [first, last] of a word-addressed bit row.
void fillBits(quint64* words, qsizetype first, qsizetype last);

inline bool unitPasses(const Program& program, const UnitMatcher& matcher, char16_t c)
{
    switch (matcher.kind) {
    case UnitMatcher::Kind::Everything:
        return true;
    case UnitMatcher::Kind::Bitmap:
        return hasUnit(program.bitmaps[matcher.bitmap], c);
    case UnitMatcher::Kind::Units:
        break;
    }
    const auto end = matcher.units.begin() + matcher.unitCount;
    return std::find(matcher.units.begin(), end, c) != end;
}

// Calls visit with a cheap predicate for the matcher, so that scanning loops get compiled once per kind.
template <typename Visitor> qsizetype visitUnitTest(const Program& program, qint32 matcherIndex, Visitor&& visit)
{
    const UnitMatcher& matcher = program.matchers[matcherIndex];
    if (matcher.kind == UnitMatcher::Kind::Bitmap) {
        const UnitBitmap& bits = program.bitmaps[matcher.bitmap];
        return visit([&bits](char16_t c) { return hasUnit(bits, c); });
    }
    if (matcher.kind == UnitMatcher::Kind::Units && matcher.unitCount == 1) {
        const char16_t only = matcher.units[0];
        return visit([only](char16_t c) { return c == only; });
    }
    if (matcher.kind == UnitMatcher::Kind::Units && matcher.unitCount == 2) {
        const char16_t one = matcher.units[0];
        const char16_t other = matcher.units[1];
        return visit([one, other](char16_t c) { return c == one || c == other; });
    }
    return visit([&program, &matcher](char16_t c) { return unitPasses(program, matcher, c); });
}

} // namespace ecma_detail
