#pragma once

#include "pattern/EcmaProgram.h"

#include <optional>
#include <span>
#include <vector>

// Sets of code units as bitmaps: ranges, the class escapes \d \s \w and their complements, and the case
// equivalence that ECMAScript's Canonicalize defines, which matching without case sensitivity needs.

namespace ecma_detail {

void addUnit(UnitBitmap& bits, char16_t c);

struct UnitRange
{
    char16_t first;
    char16_t last;
};

inline constexpr UnitRange kLineTerminatorRanges[] = {{0x000A, 0x000A}, {0x000D, 0x000D}, {0x2028, 0x2029}};

// Adds sorted, disjoint ranges, or everything outside them.
void addRanges(UnitBitmap& bits, std::span<const UnitRange> ranges, bool complement);
// \d \D \s \S \w \W; false for any other letter.
bool addClassEscape(UnitBitmap& bits, char16_t letter);
void invert(UnitBitmap& bits);
bool holdsEverything(const UnitBitmap& bits);
// The units of the set when it has at most kMaxListedUnits of them.
std::optional<std::vector<char16_t>> listedUnits(const UnitBitmap& bits);

// The units that share c's canonical value, c included; empty when c has no equivalents.
std::span<const char16_t> caseEquivalents(char16_t c);
// Adds every unit that is case-equivalent to a unit already in the set.
void closeUnderCaseEquivalence(UnitBitmap& bits);

} // namespace ecma_detail
