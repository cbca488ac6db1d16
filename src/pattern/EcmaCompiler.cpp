#include "pattern/EcmaCompiler.h"

#include "pattern/EcmaUnits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The passes behind compileProgram. Pattern errors surface as a SyntaxError thrown anywhere in the parser
// and caught once, in compileProgram.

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

// ---- Required texts ----------------------------------------------------------------------------------

// Texts longer than this are cut: a piece of a text every match holds is held too.
constexpr size_t kMaxRequiredText = 64;
// More alternatives than this are not worth looking for one by one.
constexpr size_t kMaxRequiredAlternatives = 8;

using Text = std::u16string;
using AnyOf = std::vector<Text>; // every match holds one of them; empty: none is known

// What the analysis knows of a node's matches.
struct Texts
{
    bool exact = false; // every match is `text`
    Text text;
    Text prefix; // every match starts with it
    Text suffix; // and ends with it
    AnyOf anyOf;
};

// How much a set of texts narrows a search: its shortest text, and fewer texts at a draw.
std::pair<size_t, qsizetype> worth(const AnyOf& texts)
{
    if (texts.empty())
        return {0, 0};
    const auto shortest = std::min_element(texts.cbegin(), texts.cend(),
                                           [](const Text& a, const Text& b) { return a.size() < b.size(); });
    return {shortest->size(), -qsizetype(texts.size())};
}

void keepBetter(AnyOf& best, const AnyOf& candidate)
{
    if (worth(candidate) > worth(best))
        best = candidate;
}

Texts exactly(Text text)
{
    if (text.size() > kMaxRequiredText)
        return {false,
                {},
                text.substr(0, kMaxRequiredText),
                text.substr(text.size() - kMaxRequiredText),
                {text.substr(0, kMaxRequiredText)}};
    return {true, text, text, text, {text}};
}

// The unit a literal matcher stands for, with an ASCII letter's two cases as its small letter
// where case is ignored; nothing for any other matcher.
std::optional<char16_t> literalUnit(const Program& program, qint32 matcher, bool ignoreCase)
{
    const UnitMatcher& unit = program.matchers[matcher];
    if (unit.kind != UnitMatcher::Kind::Units)
        return std::nullopt;
    if (unit.unitCount == 1)
        return unit.units[0];
    const char16_t small = unit.units[0] | 0x20;
    const bool asciiLetter = small >= u'a' && small <= u'z';
    if (ignoreCase && unit.unitCount == 2 && asciiLetter && (unit.units[0] ^ unit.units[1]) == 0x20)
        return small;
    return std::nullopt;
}

Text commonPrefix(const Text& a, const Text& b)
{
    return a.substr(0, size_t(std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend()).first - a.cbegin()));
}

Text commonSuffix(const Text& a, const Text& b)
{
    return a.substr(a.size() -
                    size_t(std::mismatch(a.crbegin(), a.crend(), b.crbegin(), b.crend()).first - a.crbegin()));
}

// Runs of exact texts joined with the prefix and suffix of what lies between them.
Texts sequenceTexts(const std::vector<Texts>& known, const Node& node)
{
    Texts result;
    result.exact = true;
    AnyOf best;
    Text run;
    bool leading = true;
    for (const qint32 child : node.children) {
        const Texts& texts = known[child];
        if (texts.exact) {
            run += texts.text;
            result.text += texts.text;
            if (leading)
                result.prefix += texts.text;
            continue;
        }
        run += texts.prefix;
        keepBetter(best, {run.substr(0, kMaxRequiredText)});
        keepBetter(best, texts.anyOf);
        if (leading)
            result.prefix += texts.prefix;
        leading = false;
        result.exact = false;
        run = texts.suffix;
    }
    keepBetter(best, {run.substr(std::max<size_t>(run.size(), kMaxRequiredText) - kMaxRequiredText)});
    if (result.exact)
        return exactly(result.text);
    result.text.clear();
    result.suffix = run.substr(std::max<size_t>(run.size(), kMaxRequiredText) - kMaxRequiredText);
    result.prefix = result.prefix.substr(0, kMaxRequiredText);
    result.anyOf = best;
    return result;
}

// One text of each alternative, or what they all start or end with.
Texts alternationTexts(const std::vector<Texts>& known, const Node& node)
{
    Texts result;
    bool everyOneNeedsText = true;
    for (size_t index = 0; index < node.children.size(); ++index) {
        const Texts& texts = known[node.children[index]];
        result.prefix = index == 0 ? texts.prefix : commonPrefix(result.prefix, texts.prefix);
        result.suffix = index == 0 ? texts.suffix : commonSuffix(result.suffix, texts.suffix);
        everyOneNeedsText = everyOneNeedsText && worth(texts.anyOf).first > 0;
        for (const Text& text : texts.anyOf) {
            if (std::find(result.anyOf.cbegin(), result.anyOf.cend(), text) == result.anyOf.cend())
                result.anyOf.push_back(text);
        }
    }
    // An alternative that needs no text lets a match hold none of the others'.
    if (!everyOneNeedsText || result.anyOf.size() > kMaxRequiredAlternatives)
        result.anyOf.clear();
    keepBetter(result.anyOf, {result.prefix});
    keepBetter(result.anyOf, {result.suffix});
    return result;
}

Texts nodeTexts(const std::vector<Texts>& known, const Node& node, const Program& program, bool ignoreCase)
{
    switch (node.kind) {
    case Node::Kind::Empty:
    case Node::Kind::StartAnchor:
    case Node::Kind::EndAnchor:
        return exactly({});
    case Node::Kind::Unit:
        if (const std::optional<char16_t> unit = literalUnit(program, node.matcher, ignoreCase))
            return exactly(Text(1, *unit));
        return {};
    case Node::Kind::Group:
        return known[node.children.front()];
    case Node::Kind::Sequence:
        return sequenceTexts(known, node);
    case Node::Kind::Alternation:
        return alternationTexts(known, node);
    case Node::Kind::Repeat: {
        if (node.repetition != Repetition::OneOrMore)
            return {};
        const Texts& atom = known[node.children.front()];
        return {false, {}, atom.prefix, atom.suffix, atom.anyOf};
    }
    }
    return {};
}

// The parser adds every node after its children, so one pass in order sees children first.
RequiredTexts requiredTexts(const std::vector<Node>& nodes, qint32 root, const Program& program, bool ignoreCase)
{
    std::vector<Texts> known;
    known.reserve(nodes.size());
    for (const Node& node : nodes)
        known.push_back(nodeTexts(known, node, program, ignoreCase));
    RequiredTexts required{{}, ignoreCase};
    if (worth(known[root].anyOf).first > 0)
        required.anyOf = known[root].anyOf;
    return required;
}

} // namespace

std::unique_ptr<const Program> compileProgram(QStringView pattern, bool ignoreCase)
{
    auto program = std::make_unique<Program>();
    try {
        Parser parser(pattern, ignoreCase, *program);
        const qint32 root = parser.parsePattern();
        Emitter(parser.nodes(), program->code).emitPattern(root);
        assignJoinPoints(*program);
        linkRunsToContinuations(*program);
        program->hints = computeSearchHints(*program, parser.nodes(), parser.nodes()[root]);
        program->required = requiredTexts(parser.nodes(), root, *program, ignoreCase);
    } catch (const SyntaxError&) {
        return nullptr;
    }
    return program;
}

} // namespace ecma_detail
