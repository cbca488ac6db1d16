#include "core/EcmaRegex.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <utility>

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

struct Program
{
    std::vector<Instruction> code;
    std::vector<UnitMatcher> matchers;
    std::vector<UnitBitmap> bitmaps;
    SearchHints hints;
    int captureCount = 0;
    int joinCount = 0;
};

} // namespace ecma_detail

using namespace ecma_detail;

namespace {

// Deeper nesting is refused. Nothing recurses on it, but no sensible pattern comes anywhere near.
constexpr int kMaxGroupNesting = 1000;
constexpr qsizetype kUnitCount = 65536;

// ---- Code unit sets ----------------------------------------------------------------------------------

bool hasUnit(const UnitBitmap& bits, char16_t c)
{
    return (bits[c >> 6] >> (c & 63)) & 1;
}

void addUnit(UnitBitmap& bits, char16_t c)
{
    bits[c >> 6] |= quint64(1) << (c & 63);
}

// Sets the bits [first, last] of a word-addressed bit row.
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

struct UnitRange
{
    char16_t first;
    char16_t last;
};

constexpr UnitRange kDigitRanges[] = {{u'0', u'9'}};
constexpr UnitRange kWordRanges[] = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
constexpr UnitRange kSpaceRanges[] = {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
                                      {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
                                      {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};
constexpr UnitRange kLineTerminatorRanges[] = {{0x000A, 0x000A}, {0x000D, 0x000D}, {0x2028, 0x2029}};

// Adds sorted, disjoint ranges, or everything outside them.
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

// \d \D \s \S \w \W; false for any other letter.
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

// The units of the set when it has at most kMaxListedUnits of them.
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

// Adds every unit that is case-equivalent to a unit already in the set.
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

// ---- Matchers ----------------------------------------------------------------------------------------

qint32 addMatcher(Program& program, const UnitMatcher& matcher)
{
    program.matchers.push_back(matcher);
    return qint32(program.matchers.size() - 1);
}

qint32 addListMatcher(Program& program, std::span<const char16_t> units)
{
    UnitMatcher matcher;
    matcher.unitCount = quint8(units.size());
    std::copy(units.begin(), units.end(), matcher.units.begin());
    return addMatcher(program, matcher);
}

qint32 internBitmap(Program& program, const UnitBitmap& bits)
{
    const auto found = std::find(program.bitmaps.begin(), program.bitmaps.end(), bits);
    if (found != program.bitmaps.end())
        return qint32(found - program.bitmaps.begin());
    program.bitmaps.push_back(bits);
    return qint32(program.bitmaps.size() - 1);
}

qint32 addSetMatcher(Program& program, const UnitBitmap& bits)
{
    if (holdsEverything(bits))
        return addMatcher(program, {.kind = UnitMatcher::Kind::Everything});
    if (const std::optional<std::vector<char16_t>> units = listedUnits(bits))
        return addListMatcher(program, *units);
    return addMatcher(program, {.kind = UnitMatcher::Kind::Bitmap, .bitmap = internBitmap(program, bits)});
}

bool unitPasses(const Program& program, const UnitMatcher& matcher, char16_t c)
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

// ---- Parsing -----------------------------------------------------------------------------------------

struct SyntaxError
{
};

enum class Repetition : quint8 { ZeroOrMore, OneOrMore, ZeroOrOne };

struct Node
{
    enum class Kind : quint8 { Empty, Unit, StartAnchor, EndAnchor, Group, Sequence, Alternation, Repeat };
    Kind kind = Kind::Empty;
    Repetition repetition = Repetition::ZeroOrMore;
    bool greedy = true;
    bool canBeEmpty = true;
    qsizetype fixedLength = 0; // -1 when matches may differ in length
    qint32 matcher = -1;
    qint32 capture = 0;           // Group: its number
    qint32 firstInnerCapture = 0; // Repeat: the captures [first, end) lie inside the repeated atom
    qint32 innerCaptureEnd = 0;
    std::vector<qint32> children{};
};

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int hexValue(char16_t c)
{
    if (isDecimalDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads the pattern grammar of ECMAScript without the "u" flag, including the Annex B leniencies
// (lone "{", "}" and "]" are literals, "\c" without a control letter is a backslash), into a tree.
// Groups are tracked on an explicit stack, so parsing does not recurse however deep they nest.
class Parser
{
public:
    Parser(QStringView pattern, bool ignoreCase, Program& program)
        : m_pattern(pattern), m_ignoreCase(ignoreCase), m_program(program)
    {
    }

    qint32 parsePattern()
    {
        std::vector<OpenGroup> open(1);
        while (!atEnd()) {
            if (accept(u'(')) {
                open.push_back(openGroup());
                if (qsizetype(open.size()) - 1 > kMaxGroupNesting)
                    throw SyntaxError{};
            } else if (accept(u')')) {
                if (open.size() == 1) // an unmatched ")"
                    throw SyntaxError{};
                OpenGroup group = std::move(open.back());
                open.pop_back();
                const qint32 firstInnerCapture = group.firstInnerCapture;
                const qint32 atom = closeGroup(std::move(group));
                open.back().terms.push_back(parseQuantifier(atom, firstInnerCapture));
            } else if (accept(u'|')) {
                finishAlternative(open.back());
            } else {
                open.back().terms.push_back(parseTerm());
            }
        }
        if (open.size() != 1) // an unterminated group
            throw SyntaxError{};
        m_program.captureCount = m_captureCount;
        return closeDisjunction(open.back());
    }

    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    // A group whose ")" has not been read yet; the pattern itself is the outermost one.
    struct OpenGroup
    {
        qint32 capture = 0;           // 0 when not capturing
        qint32 firstInnerCapture = 1; // the first capture inside, for a quantifier after the group
        std::vector<qint32> alternatives{};
        std::vector<qint32> terms{}; // of the alternative being read
    };

    bool atEnd() const { return m_pos >= m_pattern.size(); }
    char16_t peek() const { return m_pattern[m_pos].unicode(); }

    char16_t take()
    {
        if (atEnd())
            throw SyntaxError{};
        return m_pattern[m_pos++].unicode();
    }

    bool accept(char16_t c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    OpenGroup openGroup()
    {
        const qint32 firstInnerCapture = m_captureCount + 1;
        if (!accept(u'?'))
            return {.capture = ++m_captureCount, .firstInnerCapture = firstInnerCapture};
        // Of the "(?" forms only the non-capturing group is supported.
        if (!accept(u':'))
            throw SyntaxError{};
        return {.firstInnerCapture = firstInnerCapture};
    }

    qint32 closeGroup(OpenGroup group)
    {
        const qint32 capture = group.capture;
        const qint32 body = closeDisjunction(std::move(group));
        if (capture == 0)
            return body;
        return addNode({.kind = Node::Kind::Group,
                        .canBeEmpty = m_nodes[body].canBeEmpty,
                        .fixedLength = m_nodes[body].fixedLength,
                        .capture = capture,
                        .children = {body}});
    }

    qint32 closeDisjunction(OpenGroup group)
    {
        finishAlternative(group);
        if (group.alternatives.size() == 1)
            return group.alternatives.front();
        return addAlternation(std::move(group.alternatives));
    }

    void finishAlternative(OpenGroup& group)
    {
        if (group.terms.empty())
            group.alternatives.push_back(addNode(Node{}));
        else if (group.terms.size() == 1)
            group.alternatives.push_back(group.terms.front());
        else
            group.alternatives.push_back(addSequence(std::move(group.terms)));
        group.terms.clear();
    }

    // A term other than a group: an assertion, or a single-unit atom with its quantifier.
    qint32 parseTerm()
    {
        if (accept(u'^'))
            return addNode({.kind = Node::Kind::StartAnchor});
        if (accept(u'$'))
            return addNode({.kind = Node::Kind::EndAnchor});
        const qint32 atom = parseAtom();
        return parseQuantifier(atom, m_captureCount + 1); // no captures inside
    }

    qint32 parseQuantifier(qint32 atom, qint32 firstInnerCapture)
    {
        const std::optional<Repetition> repetition = acceptRepetition();
        if (!repetition)
            return atom;
        const bool greedy = !accept(u'?');
        return addRepeat(atom, *repetition, greedy, firstInnerCapture);
    }

    std::optional<Repetition> acceptRepetition()
    {
        if (accept(u'*'))
            return Repetition::ZeroOrMore;
        if (accept(u'+'))
            return Repetition::OneOrMore;
        if (accept(u'?'))
            return Repetition::ZeroOrOne;
        if (atBracedQuantifier()) // {n}, {n,} and {n,m} are not supported
            throw SyntaxError{};
        return std::nullopt;
    }

    // "{" digits ["," [digits]] "}" at the current position.
    bool atBracedQuantifier() const
    {
        qsizetype at = m_pos;
        const auto acceptDigits = [&] {
            const qsizetype start = at;
            while (at < m_pattern.size() && isDecimalDigit(m_pattern[at].unicode()))
                ++at;
            return at > start;
        };
        const auto acceptChar = [&](char16_t c) {
            if (at >= m_pattern.size() || m_pattern[at] != QChar(c))
                return false;
            ++at;
            return true;
        };
        if (!acceptChar(u'{') || !acceptDigits())
            return false;
        if (acceptChar(u','))
            acceptDigits();
        return acceptChar(u'}');
    }

    qint32 parseAtom()
    {
        if (atBracedQuantifier()) // a quantifier with nothing to repeat
            throw SyntaxError{};
        const char16_t c = take();
        switch (c) {
        case u'.':
            m_set.fill(0);
            addRanges(m_set, kLineTerminatorRanges, true);
            return addSetNode(false);
        case u'[':
            return parseClass();
        case u'\\':
            return parseAtomEscape();
        case u'*':
        case u'+':
        case u'?': // nothing to repeat
            throw SyntaxError{};
        default:
            return addLiteralNode(c);
        }
    }

    qint32 parseAtomEscape()
    {
        const char16_t c = take();
        m_set.fill(0);
        if (addClassEscape(m_set, c))
            return addSetNode(false);
        if (c == u'b' || c == u'B') // word boundaries are not supported
            throw SyntaxError{};
        return addLiteralNode(parseCharacterEscape(c, false));
    }

    // The unit that an escape other than a class escape stands for; c is the unit after the backslash.
    char16_t parseCharacterEscape(char16_t c, bool inClass)
    {
        if (c >= u'1' && c <= u'9') // backreferences and legacy octal escapes are not supported
            throw SyntaxError{};
        switch (c) {
        case u'f':
            return 0x0C;
        case u'n':
            return 0x0A;
        case u'r':
            return 0x0D;
        case u't':
            return 0x09;
        case u'v':
            return 0x0B;
        case u'0':
            if (!atEnd() && isDecimalDigit(peek())) // legacy octal escapes are not supported
                throw SyntaxError{};
            return 0;
        case u'x':
            return acceptHexDigits(2).value_or(u'x');
        case u'u':
            return acceptHexDigits(4).value_or(u'u');
        case u'c':
            return parseControlEscape(inClass);
        default:
            return c;
        }
    }

    std::optional<char16_t> acceptHexDigits(qsizetype count)
    {
        if (m_pos + count > m_pattern.size())
            return std::nullopt;
        int value = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const int digit = hexValue(m_pattern[m_pos + i].unicode());
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        m_pos += count;
        return char16_t(value);
    }

    char16_t parseControlEscape(bool inClass)
    {
        if (!atEnd()) {
            const char16_t letter = peek();
            if (isAsciiLetter(letter) || (inClass && (isDecimalDigit(letter) || letter == u'_'))) {
                ++m_pos;
                return letter % 32;
            }
        }
        // Without a control letter Annex B reads "\c" as a backslash followed by an ordinary "c".
        --m_pos;
        return u'\\';
    }

    qint32 parseClass()
    {
        const bool negated = accept(u'^');
        m_set.fill(0);
        while (!accept(u']'))
            parseClassRange();
        return addSetNode(negated);
    }

    void parseClassRange()
    {
        const std::optional<char16_t> first = parseClassAtom();
        const bool isRange = m_pos + 1 < m_pattern.size() && peek() == u'-' && m_pattern[m_pos + 1] != u']';
        if (!isRange) {
            if (first)
                addUnit(m_set, *first);
            return;
        }
        ++m_pos;
        const std::optional<char16_t> last = parseClassAtom();
        if (first && last) {
            if (*first > *last)
                throw SyntaxError{};
            fillBits(m_set.data(), *first, *last);
            return;
        }
        // Annex B: a "range" with a class escape such as \d at either end is its parts and a literal "-".
        for (const std::optional<char16_t>& unit : {first, std::optional<char16_t>(u'-'), last}) {
            if (unit)
                addUnit(m_set, *unit);
        }
    }

    // A single unit, or nullopt for a class escape, which goes into the set directly.
    std::optional<char16_t> parseClassAtom()
    {
        const char16_t c = take();
        if (c != u'\\')
            return c;
        const char16_t escaped = take();
        if (addClassEscape(m_set, escaped))
            return std::nullopt;
        if (escaped == u'b')
            return char16_t(0x08);
        return parseCharacterEscape(escaped, true);
    }

    qint32 addNode(Node node)
    {
        m_nodes.push_back(std::move(node));
        return qint32(m_nodes.size() - 1);
    }

    qint32 addUnitNode(qint32 matcher)
    {
        return addNode({.kind = Node::Kind::Unit, .canBeEmpty = false, .fixedLength = 1, .matcher = matcher});
    }

    qint32 addLiteralNode(char16_t c)
    {
        if (!m_ignoreCase || (c < 128 && !isAsciiLetter(c)))
            return addUnitNode(addListMatcher(m_program, std::span(&c, 1)));
        if (c < 128) {
            // An ASCII letter shares its canonical value only with its other case; no tables needed.
            const std::array<char16_t, 2> cases{char16_t(c | 0x20), char16_t(c & ~0x20)};
            return addUnitNode(addListMatcher(m_program, cases));
        }
        const std::span<const char16_t> equivalents = caseTables().equivalents(c);
        if (equivalents.empty())
            return addUnitNode(addListMatcher(m_program, std::span(&c, 1)));
        if (qsizetype(equivalents.size()) <= kMaxListedUnits)
            return addUnitNode(addListMatcher(m_program, equivalents));
        m_set.fill(0);
        for (const char16_t equivalent : equivalents)
            addUnit(m_set, equivalent);
        return addUnitNode(addSetMatcher(m_program, m_set));
    }

    // Turns m_set into a unit node. As in ECMAScript, a unit passes a set when a member of the set has the
    // same canonical value, and a negated set is the complement of that.
    qint32 addSetNode(bool negated)
    {
        if (m_ignoreCase)
            closeUnderCaseEquivalence(m_set);
        if (negated)
            invert(m_set);
        return addUnitNode(addSetMatcher(m_program, m_set));
    }

    qint32 addSequence(std::vector<qint32> terms)
    {
        Node sequence{.kind = Node::Kind::Sequence};
        for (const qint32 term : terms) {
            const Node& child = m_nodes[term];
            sequence.canBeEmpty = sequence.canBeEmpty && child.canBeEmpty;
            const bool bothFixed = sequence.fixedLength >= 0 && child.fixedLength >= 0;
            sequence.fixedLength = bothFixed ? sequence.fixedLength + child.fixedLength : -1;
        }
        sequence.children = std::move(terms);
        return addNode(std::move(sequence));
    }

    qint32 addAlternation(std::vector<qint32> alternatives)
    {
        Node alternation{.kind = Node::Kind::Alternation, .canBeEmpty = false};
        alternation.fixedLength = m_nodes[alternatives.front()].fixedLength;
        for (const qint32 alternative : alternatives) {
            const Node& child = m_nodes[alternative];
            alternation.canBeEmpty = alternation.canBeEmpty || child.canBeEmpty;
            if (child.fixedLength != alternation.fixedLength)
                alternation.fixedLength = -1;
        }
        alternation.children = std::move(alternatives);
        return addNode(std::move(alternation));
    }

    qint32 addRepeat(qint32 atom, Repetition repetition, bool greedy, qint32 firstInnerCapture)
    {
        // ECMAScript stops a repeat whose iteration matched nothing; refusing to repeat groups that can
        // match nothing makes every iteration consume input, which the failure memo relies on.
        if (m_nodes[atom].kind != Node::Kind::Unit && m_nodes[atom].canBeEmpty)
            throw SyntaxError{};
        return addNode({.kind = Node::Kind::Repeat,
                        .repetition = repetition,
                        .greedy = greedy,
                        .canBeEmpty = repetition != Repetition::OneOrMore,
                        .fixedLength = -1,
                        .firstInnerCapture = firstInnerCapture,
                        .innerCaptureEnd = m_captureCount + 1,
                        .children = {atom}});
    }

    QStringView m_pattern;
    qsizetype m_pos = 0;
    bool m_ignoreCase;
    Program& m_program;
    std::vector<Node> m_nodes;
    qint32 m_captureCount = 0;
    UnitBitmap m_set{}; // the set being built
};

// ---- Code generation ---------------------------------------------------------------------------------

qint32 firstSlot(qint32 capture)
{
    return 2 * (capture - 1);
}

// Turns the tree into instructions. Pending work sits on an explicit stack of tasks, each a node and how
// far its emission has got, so deep nesting costs heap rather than call stack.
class Emitter
{
public:
    Emitter(const std::vector<Node>& nodes, std::vector<Instruction>& code) : m_nodes(nodes), m_code(code) {}

    void emitPattern(qint32 root)
    {
        m_tasks.push_back({root});
        while (!m_tasks.empty()) {
            const Task task = m_tasks.back();
            m_tasks.pop_back();
            advance(task);
        }
        append({.op = Op::Match});
    }

private:
    struct Task
    {
        qint32 node;
        qint32 stage = 0;  // how many parts of the node are done
        qint32 mark = -1;  // the node's Split, or the start of its loop
        qint32 exits = -1; // alternation: the last jump to its end; each jump's target links to the one before
    };

    qint32 here() const { return qint32(m_code.size()); }

    qint32 append(const Instruction& instruction)
    {
        m_code.push_back(instruction);
        return here() - 1;
    }

    // Emits child next, then carries on with the parent as described by then.
    void emitChildThen(qint32 child, const Task& then)
    {
        m_tasks.push_back(then);
        m_tasks.push_back({child});
    }

    void advance(const Task& task)
    {
        const Node& node = m_nodes[task.node];
        switch (node.kind) {
        case Node::Kind::Empty:
            return;
        case Node::Kind::Unit:
            append({.op = Op::Unit, .a = node.matcher});
            return;
        case Node::Kind::StartAnchor:
            append({.op = Op::AssertStart});
            return;
        case Node::Kind::EndAnchor:
            append({.op = Op::AssertEnd});
            return;
        case Node::Kind::Group:
            advanceGroup(node, task);
            return;
        case Node::Kind::Sequence:
            if (task.stage < qint32(node.children.size()))
                emitChildThen(node.children[task.stage], {task.node, task.stage + 1});
            return;
        case Node::Kind::Alternation:
            advanceAlternation(node, task);
            return;
        case Node::Kind::Repeat:
            advanceRepeat(node, task);
            return;
        }
    }

    void advanceGroup(const Node& node, const Task& task)
    {
        const qint32 slot = firstSlot(node.capture);
        if (task.stage == 0) {
            append({.op = Op::Save, .a = slot});
            emitChildThen(node.children.front(), {task.node, 1});
        } else {
            append({.op = Op::Save, .a = slot + 1});
        }
    }

    // Stage 2i starts alternative i, stage 2i + 1 follows it. Every alternative but the last is entered
    // through a Split that falls back to the next one, and leaves with a jump to the end.
    void advanceAlternation(const Node& node, const Task& task)
    {
        const qint32 alternative = task.stage / 2;
        const bool isLast = alternative == qint32(node.children.size()) - 1;
        if (task.stage % 2 == 0) {
            const qint32 split = isLast ? -1 : append({.op = Op::Split});
            emitChildThen(node.children[alternative], {task.node, task.stage + 1, split, task.exits});
        } else if (!isLast) {
            const qint32 exit = append({.op = Op::Jump, .a = task.exits});
            setSplit(task.mark, task.mark + 1, here(), true);
            m_tasks.push_back({task.node, task.stage + 1, -1, exit});
        } else {
            for (qint32 exit = task.exits; exit >= 0;)
                exit = std::exchange(m_code[exit].a, here());
        }
    }

    void advanceRepeat(const Node& node, const Task& task)
    {
        const Node& atom = m_nodes[node.children.front()];
        if (atom.kind == Node::Kind::Unit && node.repetition != Repetition::ZeroOrOne) {
            append({.op = Op::Run,
                    .greedy = node.greedy,
                    .atLeastOnce = node.repetition == Repetition::OneOrMore,
                    .a = atom.matcher});
            return;
        }
        if (task.stage == 0) {
            // A loop that may be skipped starts with its Split; a loop that runs at least once ends with it.
            const qint32 mark = node.repetition == Repetition::OneOrMore ? here() : append({.op = Op::Split});
            appendCaptureReset(node);
            emitChildThen(node.children.front(), {task.node, 1, mark});
            return;
        }
        switch (node.repetition) {
        case Repetition::ZeroOrMore:
            append({.op = Op::Jump, .a = task.mark});
            setSplit(task.mark, task.mark + 1, here(), node.greedy);
            return;
        case Repetition::OneOrMore: {
            const qint32 split = append({.op = Op::Split});
            setSplit(split, task.mark, split + 1, node.greedy);
            return;
        }
        case Repetition::ZeroOrOne:
            setSplit(task.mark, task.mark + 1, here(), node.greedy);
            return;
        }
    }

    void appendCaptureReset(const Node& node)
    {
        // ECMAScript starts every iteration with the captures inside the repeated atom undefined.
        if (node.innerCaptureEnd > node.firstInnerCapture) {
            append({.op = Op::ResetCaptures,
                    .a = firstSlot(node.firstInnerCapture),
                    .b = firstSlot(node.innerCaptureEnd)});
        }
    }

    void setSplit(qint32 split, qint32 take, qint32 skip, bool preferTake)
    {
        m_code[split].a = preferTake ? take : skip;
        m_code[split].b = preferTake ? skip : take;
    }

    const std::vector<Node>& m_nodes;
    std::vector<Instruction>& m_code;
    std::vector<Task> m_tasks;
};

// ---- Program analysis --------------------------------------------------------------------------------

// Gives a memo row to every instruction that control can reach other than in sequence (jump and split
// targets) and to every run, whose optional part starts at many positions.
void assignJoinPoints(Program& program)
{
    std::vector<bool> isJoin(program.code.size(), false);
    for (qsizetype pc = 0; pc < qsizetype(program.code.size()); ++pc) {
        const Instruction& instruction = program.code[pc];
        if (instruction.op == Op::Split)
            isJoin[instruction.a] = isJoin[instruction.b] = true;
        else if (instruction.op == Op::Jump)
            isJoin[instruction.a] = true;
        else if (instruction.op == Op::Run)
            isJoin[pc] = true;
    }
    for (qsizetype pc = 0; pc < qsizetype(program.code.size()); ++pc) {
        if (isJoin[pc])
            program.code[pc].join = program.joinCount++;
    }
}

// The first instruction at or after pc that is not capture bookkeeping or a jump.
qint32 skipBookkeeping(const Program& program, qint32 pc)
{
    for (qsizetype hops = 0; hops < qsizetype(program.code.size()); ++hops) {
        const Instruction& instruction = program.code[pc];
        if (instruction.op == Op::Jump)
            pc = instruction.a;
        else if (instruction.op == Op::Save || instruction.op == Op::ResetCaptures)
            ++pc;
        else
            return pc;
    }
    return pc;
}

// The instruction that tests the next unit when execution continues at pc, or -1 when that depends on
// the path taken.
qint32 nextUnitTest(const Program& program, qint32 pc)
{
    const qint32 next = skipBookkeeping(program, pc);
    const Instruction& instruction = program.code[next];
    if (instruction.op == Op::Unit || (instruction.op == Op::Run && instruction.atLeastOnce))
        return next;
    return -1;
}

void linkRunsToContinuations(Program& program)
{
    for (qsizetype pc = 0; pc < qsizetype(program.code.size()); ++pc) {
        if (program.code[pc].op == Op::Run)
            program.code[pc].b = nextUnitTest(program, qint32(pc + 1));
    }
}

bool endsAtEndOfInput(const std::vector<Node>& nodes, const Node& root)
{
    if (root.kind == Node::Kind::EndAnchor)
        return true;
    return root.kind == Node::Kind::Sequence && nodes[root.children.back()].kind == Node::Kind::EndAnchor;
}

SearchHints computeSearchHints(const Program& program, const std::vector<Node>& nodes, const Node& root)
{
    SearchHints hints;
    const Instruction& first = program.code[skipBookkeeping(program, 0)];
    hints.anchoredAtStart = first.op == Op::AssertStart;
    if (first.op == Op::Unit || (first.op == Op::Run && first.atLeastOnce))
        hints.firstUnit = first.a;
    if (first.op == Op::Run)
        hints.leadingRun = first.a;
    if (endsAtEndOfInput(nodes, root))
        hints.lengthEndingAtEnd = root.fixedLength;
    return hints;
}

} // namespace

// ---- Matching ----------------------------------------------------------------------------------------

// A backtracking matcher with an explicit stack. Once the steps of a searcher exceed a budget linear in
// the input, it records (join point, position) states that failed: without backreferences or lookbehind
// the outcome from a state depends on nothing else, so a recorded failure holds for every later attempt
// and every later search over the same input. Only failures are recorded, never states on a successful
// path, which keeps the records valid across the searches of a global replace instead of resetting them
// per search; a state is then explored again only at the end of a match, which bounds the work by program
// size times input length. Runs record a whole range of start positions at once.
class EcmaSearcher::Engine
{
public:
    Engine(const Program& program, QStringView text)
        : m_program(program), m_text(text), m_units(text.utf16()), m_size(text.size()),
          m_stepBudget(8 * (qint64(text.size()) + 1) + 1'000'000), m_slots(2 * program.captureCount, -1),
          m_failed(program.joinCount)
    {
    }

    std::optional<EcmaMatch> next(qsizetype from)
    {
        const SearchHints& hints = m_program.hints;
        if (from < 0 || from > m_size)
            return std::nullopt;
        if (hints.anchoredAtStart)
            return from == 0 ? attemptAt(0) : std::nullopt;
        if (hints.lengthEndingAtEnd >= 0) {
            const qsizetype start = m_size - hints.lengthEndingAtEnd;
            return start >= from ? attemptAt(start) : std::nullopt;
        }
        for (qsizetype start = firstPossibleStart(from); start <= m_size;
             start = firstPossibleStart(nextStartAfterFailure(start))) {
            if (std::optional<EcmaMatch> match = attemptAt(start))
                return match;
        }
        return std::nullopt;
    }

private:
    enum class Outcome : quint8 { Advanced, Failed, Matched };

    struct State
    {
        qint32 pc;
        qsizetype pos;
    };

    struct Frame
    {
        enum class Kind : quint8 { Alternative, RestoreSlot, MarkFailed, GreedyRun, LazyRun };
        Kind kind;
        qint32 index;            // pc of an alternative or run; RestoreSlot: slot; MarkFailed: memo row
        qsizetype position;      // RestoreSlot: old value; runs: where the optional part starts
        qsizetype candidate = 0; // runs: where the continuation is being tried
        qsizetype bound = 0;     // greedy run: highest continuation position not yet recorded as failed
    };

    struct LazyStep
    {
        bool found;
        qsizetype position; // the candidate, or else the last position known to fail
    };

    // ---- Start positions ----

    qsizetype firstPossibleStart(qsizetype from) const
    {
        if (from > m_size || m_program.hints.firstUnit < 0)
            return from;
        const qsizetype found = firstPassing(m_program.hints.firstUnit, from);
        return found < m_size ? found : m_size + 1;
    }

    // A match starting right after a unit of the leading run would extend to one starting at that unit,
    // so after a failed start only the end of the run it begins can start a match.
    qsizetype nextStartAfterFailure(qsizetype start) const
    {
        return m_program.hints.leadingRun < 0 ? start + 1 : runEnd(m_program.hints.leadingRun, start, m_size) + 1;
    }

    std::optional<EcmaMatch> attemptAt(qsizetype start)
    {
        if (!attempt(start))
            return std::nullopt;
        EcmaMatch match;
        match.spans.reserve(m_program.captureCount + 1);
        match.spans.push_back({start, m_matchEnd});
        for (qsizetype slot = 0; slot < qsizetype(m_slots.size()); slot += 2) {
            const bool matched = m_slots[slot] >= 0 && m_slots[slot + 1] >= 0;
            match.spans.push_back(matched ? EcmaSpan{m_slots[slot], m_slots[slot + 1]} : EcmaSpan{});
        }
        return match;
    }

    // ---- The machine ----

    bool attempt(qsizetype start)
    {
        m_stack.clear();
        std::fill(m_slots.begin(), m_slots.end(), -1);
        State state{0, start};
        for (;;) {
            switch (execute(state)) {
            case Outcome::Advanced:
                break;
            case Outcome::Matched:
                m_matchEnd = state.pos;
                return true;
            case Outcome::Failed:
                if (!backtrack(state))
                    return false;
                break;
            }
        }
    }

    Outcome execute(State& state)
    {
        const Instruction& instruction = m_program.code[state.pc];
        countSteps(1);
        if (instruction.join >= 0 && instruction.op != Op::Run && m_remembering &&
            !enterJoinPoint(instruction.join, state.pos))
            return Outcome::Failed;
        switch (instruction.op) {
        case Op::Unit:
            return advanceIf(passes(instruction.a, state.pos), state, 1);
        case Op::Run:
            return startRun(instruction, state);
        case Op::Split:
            m_stack.push_back({Frame::Kind::Alternative, instruction.b, state.pos});
            state.pc = instruction.a;
            return Outcome::Advanced;
        case Op::Jump:
            state.pc = instruction.a;
            return Outcome::Advanced;
        case Op::Save:
            setSlot(instruction.a, state.pos);
            return advanceIf(true, state, 0);
        case Op::ResetCaptures:
            for (qint32 slot = instruction.a; slot < instruction.b; ++slot)
                setSlot(slot, -1);
            return advanceIf(true, state, 0);
        case Op::AssertStart:
            return advanceIf(state.pos == 0, state, 0);
        case Op::AssertEnd:
            return advanceIf(state.pos == m_size, state, 0);
        case Op::Match:
            return Outcome::Matched;
        }
        return Outcome::Failed;
    }

    static Outcome advanceIf(bool passed, State& state, qsizetype consumed)
    {
        if (!passed)
            return Outcome::Failed;
        ++state.pc;
        state.pos += consumed;
        return Outcome::Advanced;
    }

    void setSlot(qint32 slot, qsizetype value)
    {
        if (m_slots[slot] == value)
            return;
        m_stack.push_back({Frame::Kind::RestoreSlot, slot, m_slots[slot]});
        m_slots[slot] = value;
    }

    bool backtrack(State& state)
    {
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            countSteps(1);
            switch (frame.kind) {
            case Frame::Kind::Alternative:
                state = {frame.index, frame.position};
                m_stack.pop_back();
                return true;
            case Frame::Kind::RestoreSlot:
                m_slots[frame.index] = frame.position;
                break;
            case Frame::Kind::MarkFailed:
                recordFailures(frame.index, frame.position, frame.position);
                break;
            case Frame::Kind::GreedyRun:
                if (retreatGreedyRun(frame, state))
                    return true;
                break;
            case Frame::Kind::LazyRun:
                if (advanceLazyRun(frame, state))
                    return true;
                break;
            }
            m_stack.pop_back();
        }
        return false;
    }

    // ---- Runs ----

    Outcome startRun(const Instruction& run, State& state)
    {
        qsizetype first = state.pos;
        if (run.atLeastOnce) {
            if (!passes(run.a, first))
                return Outcome::Failed;
            ++first;
        }
        if (knownToFail(run.join, first))
            return Outcome::Failed;
        if (run.greedy) {
            const qsizetype bound = greedyRunBound(run, first);
            countSteps(bound - first);
            m_stack.push_back({Frame::Kind::GreedyRun, state.pc, first, bound + 1, bound});
            return continueRun(retreatGreedyRun(m_stack.back(), state));
        }
        m_stack.push_back({Frame::Kind::LazyRun, state.pc, first, first - 1});
        return continueRun(advanceLazyRun(m_stack.back(), state));
    }

    Outcome continueRun(bool continued)
    {
        if (continued)
            return Outcome::Advanced;
        m_stack.pop_back();
        return Outcome::Failed;
    }

    // How far a greedy run from first reaches, stopping short of positions from which the same run is
    // known to fail. The text is scanned in chunks so that the memo is only read as far as the run goes.
    qsizetype greedyRunBound(const Instruction& run, qsizetype first) const
    {
        constexpr qsizetype kChunk = 4096;
        for (qsizetype pos = first;;) {
            const qsizetype chunkEnd = std::min(m_size, pos + kChunk);
            const qsizetype limit = firstKnownFailure(run.join, std::max(pos, first + 1), chunkEnd) - 1;
            pos = runEnd(run.a, pos, limit);
            if (pos < chunkEnd || chunkEnd == m_size)
                return pos;
        }
    }

    // Shortens a greedy run to the next length after which its continuation can start.
    bool retreatGreedyRun(Frame& frame, State& state)
    {
        const Instruction& run = m_program.code[frame.index];
        const qsizetype first = frame.position;
        const qsizetype candidate = lastContinuation(run, first, frame.candidate - 1);
        if (m_remembering) {
            // The run from any position above the candidate can only end in continuations that failed.
            recordFailures(run.join, candidate + 1, frame.bound);
            frame.bound = candidate;
        }
        if (candidate < first)
            return false;
        frame.candidate = candidate;
        state = {frame.index + 1, candidate};
        return true;
    }

    // The highest position in [low, high] where the run's continuation can start, or low - 1.
    qsizetype lastContinuation(const Instruction& run, qsizetype low, qsizetype high)
    {
        if (high < low || run.b < 0)
            return high;
        const qint32 firstTest = m_program.code[run.b].a;
        qsizetype pos = std::min(high, m_size - 1);
        while ((pos = lastPassing(firstTest, low, pos)) >= low && !unitTestsPass(run.b, pos))
            --pos;
        countSteps(high - pos);
        return pos;
    }

    // Lengthens a lazy run to the next length after which its continuation can start.
    bool advanceLazyRun(Frame& frame, State& state)
    {
        const Instruction& run = m_program.code[frame.index];
        const qsizetype tried = frame.candidate;
        const bool canExtend = tried < frame.position || passes(run.a, tried);
        const LazyStep step = canExtend ? nextLazyContinuation(run, frame.position, tried + 1) : LazyStep{false, tried};
        if (!step.found) {
            recordFailures(run.join, frame.position, step.position);
            return false;
        }
        frame.candidate = step.position;
        state = {frame.index + 1, step.position};
        return true;
    }

    // The first position at or after from where the continuation can start while the run covers
    // [first, position).
    LazyStep nextLazyContinuation(const Instruction& run, qsizetype first, qsizetype from)
    {
        for (qsizetype pos = from;; ++pos) {
            countSteps(1);
            if (pos > first && knownToFail(run.join, pos))
                return {false, pos - 1};
            if (run.b < 0 || unitTestsPass(run.b, pos))
                return {true, pos};
            if (!passes(run.a, pos))
                return {false, pos};
        }
    }

    // ---- Unit scanning ----

    // Whether the text from pos passes the unit tests that necessarily come first from pc: a run's
    // mandatory unit, or a stretch of single-unit instructions. Checking a few of them here spares
    // starting the machine at positions that only share the first unit with a match.
    bool unitTestsPass(qint32 pc, qsizetype pos) const
    {
        constexpr qsizetype kLookahead = 16;
        const Instruction& first = m_program.code[pc];
        if (first.op == Op::Run)
            return passes(first.a, pos);
        for (qsizetype offset = 0; offset < kLookahead && m_program.code[pc + offset].op == Op::Unit; ++offset) {
            if (!passes(m_program.code[pc + offset].a, pos + offset))
                return false;
        }
        return true;
    }

    bool passes(qint32 matcher, qsizetype pos) const
    {
        return pos < m_size && unitPasses(m_program, m_program.matchers[matcher], m_units[pos]);
    }

    // The first position in [from, limit) whose unit fails the matcher, or limit.
    qsizetype runEnd(qint32 matcher, qsizetype from, qsizetype limit) const
    {
        if (m_program.matchers[matcher].kind == UnitMatcher::Kind::Everything)
            return std::max(from, limit);
        return visitUnitTest(m_program, matcher, [&](auto test) {
            qsizetype pos = from;
            while (pos < limit && test(m_units[pos]))
                ++pos;
            return pos;
        });
    }

    // The first position at or after from whose unit passes the matcher, or the end of text.
    qsizetype firstPassing(qint32 matcher, qsizetype from) const
    {
        const UnitMatcher& unitMatcher = m_program.matchers[matcher];
        if (unitMatcher.kind == UnitMatcher::Kind::Units && unitMatcher.unitCount == 1) {
            const qsizetype found = m_text.indexOf(QChar(unitMatcher.units[0]), from);
            return found < 0 ? m_size : found;
        }
        return visitUnitTest(m_program, matcher, [&](auto test) {
            qsizetype pos = from;
            while (pos < m_size && !test(m_units[pos]))
                ++pos;
            return pos;
        });
    }

    // The last position in [low, high] whose unit passes the matcher, or low - 1.
    qsizetype lastPassing(qint32 matcher, qsizetype low, qsizetype high) const
    {
        return visitUnitTest(m_program, matcher, [&](auto test) {
            qsizetype pos = high;
            while (pos >= low && !test(m_units[pos]))
                --pos;
            return std::max(pos, low - 1);
        });
    }

    // ---- Failure memo ----

    void countSteps(qsizetype steps)
    {
        m_steps += steps;
        if (m_steps > m_stepBudget)
            m_remembering = true;
    }

    bool enterJoinPoint(qint32 join, qsizetype pos)
    {
        if (knownToFail(join, pos))
            return false;
        m_stack.push_back({Frame::Kind::MarkFailed, join, pos});
        return true;
    }

    bool knownToFail(qint32 join, qsizetype pos) const
    {
        const std::vector<quint64>& row = m_failed[join];
        return !row.empty() && (row[pos >> 6] >> (pos & 63)) & 1;
    }

    // The first position in [low, high] recorded as failed for the join point, or high + 1.
    qsizetype firstKnownFailure(qint32 join, qsizetype low, qsizetype high) const
    {
        const std::vector<quint64>& row = m_failed[join];
        if (row.empty())
            return high + 1;
        for (qsizetype pos = low; pos <= high;) {
            const quint64 word = row[pos >> 6] >> (pos & 63);
            if (word != 0)
                return std::min(pos + std::countr_zero(word), high + 1);
            pos = (pos | 63) + 1;
        }
        return high + 1;
    }

    void recordFailures(qint32 join, qsizetype first, qsizetype last)
    {
        if (!m_remembering || last < first)
            return;
        std::vector<quint64>& row = m_failed[join];
        if (row.empty()) {
            // Rows are allocated when first needed; past the cap, failures simply go unrecorded.
            const qsizetype words = m_size / 64 + 1;
            if (m_rememberedWords + words > kMaxRememberedWords)
                return;
            row.assign(words, 0);
            m_rememberedWords += words;
        }
        fillBits(row.data(), first, last);
    }

    static constexpr qsizetype kMaxRememberedWords = qsizetype(1) << 25; // 256 MiB

    const Program& m_program;
    QStringView m_text;
    const char16_t* m_units;
    qsizetype m_size;
    qint64 m_steps = 0;
    qint64 m_stepBudget;
    bool m_remembering = false;
    std::vector<Frame> m_stack;
    std::vector<qsizetype> m_slots;
    std::vector<std::vector<quint64>> m_failed; // per join point, bit per position
    qsizetype m_rememberedWords = 0;
    qsizetype m_matchEnd = 0;
};

// ---- Public interface --------------------------------------------------------------------------------

QStringView EcmaMatch::captured(QStringView text, int group) const
{
    if (group < 0 || group >= int(spans.size()) || !spans[group].matched())
        return {};
    return text.sliced(spans[group].start, spans[group].end - spans[group].start);
}

std::optional<EcmaRegex> EcmaRegex::compile(QStringView pattern, bool ignoreCase)
{
    auto program = std::make_unique<Program>();
    try {
        Parser parser(pattern, ignoreCase, *program);
        const qint32 root = parser.parsePattern();
        Emitter(parser.nodes(), program->code).emitPattern(root);
        assignJoinPoints(*program);
        linkRunsToContinuations(*program);
        program->hints = computeSearchHints(*program, parser.nodes(), parser.nodes()[root]);
    } catch (const SyntaxError&) {
        return std::nullopt;
    }
    return EcmaRegex(std::move(program));
}

EcmaRegex::EcmaRegex(std::unique_ptr<const Program> program) : m_program(std::move(program)) {}
EcmaRegex::EcmaRegex(EcmaRegex&&) noexcept = default;
EcmaRegex& EcmaRegex::operator=(EcmaRegex&&) noexcept = default;
EcmaRegex::~EcmaRegex() = default;

int EcmaRegex::captureCount() const
{
    return m_program->captureCount;
}

std::optional<EcmaMatch> EcmaRegex::match(QStringView input, qsizetype from) const
{
    return EcmaSearcher(*this, input).next(from);
}

EcmaSearcher::EcmaSearcher(const EcmaRegex& regex, QStringView input)
    : m_engine(std::make_unique<Engine>(*regex.m_program, input))
{
}

EcmaSearcher::EcmaSearcher(EcmaSearcher&&) noexcept = default;
EcmaSearcher& EcmaSearcher::operator=(EcmaSearcher&&) noexcept = default;
EcmaSearcher::~EcmaSearcher() = default;

std::optional<EcmaMatch> EcmaSearcher::next(qsizetype from)
{
    return m_engine->next(from);
}
