#include "pattern/EcmaParser.h"

#include "pattern/EcmaUnits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ecma_detail {

namespace {

// Deeper nesting is refused. Nothing recurses on it, but no sensible pattern comes anywhere near.
constexpr int kMaxGroupNesting = 1000;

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

    std::vector<Node> takeNodes() { return std::move(m_nodes); }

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
        const std::span<const char16_t> equivalents = caseEquivalents(c);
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

} // namespace

PatternTree parsePattern(QStringView pattern, bool ignoreCase, Program& program)
{
    Parser parser(pattern, ignoreCase, program);
    const qint32 root = parser.parsePattern();
    return {parser.takeNodes(), root};
}

} // namespace ecma_detail
