#include "pattern/EcmaRegex.h"

#include "pattern/EcmaProgram.h"

#include <vector>

// Matching a text given in pieces. The backtracking matcher needs the whole text at hand; this one
// runs the same program over the text one unit at a time, keeping every way the program can be
// part-way through a match in the order the backtracking matcher would try them (Pike's method): a
// way that reaches the end of the program stops those tried after it, and the ways tried before it
// go on, for a match they would prefer. Without backreferences or lookarounds, and with no repeat
// of something that can match the empty text, that gives the backtracking matcher's match, in
// memory that depends on the program alone and in work linear in the text.

using namespace ecma_detail;

namespace {

// Where a way through the program stands between two units: an instruction, and for a run whether
// the unit it must take at least once has been taken.
using State = qint32;

State stateAt(qint32 pc, bool taken = false)
{
    return pc * 2 + (taken ? 1 : 0);
}

struct Way
{
    State state;
    qint64 start; // where its match started
};

// A way that waits for a unit: the test the unit must pass, and where it goes then.
struct Waiting
{
    qint32 matcher;
    State next;
    qint64 start;
};

} // namespace

class EcmaPieceMatcher::Machine
{
public:
    explicit Machine(const Program& program) : m_program(program), m_visited(program.code.size() * 2, 0) {}

    std::optional<EcmaSpan> match(qint64 from, const std::function<QStringView()>& next)
    {
        m_next = &next;
        m_piece = {};
        m_at = 0;
        m_match.reset();
        m_ways.clear();
        for (qint64 position = from;; ++position) {
            const bool atEnd = !haveUnit();
            if (m_ways.empty() && !mayStartAt(position))
                return m_match;
            if (m_ways.empty() && !atEnd && skipToPossibleStart(position))
                continue; // the piece held no possible start: the next one is looked at
            if (mayStartAt(position))
                m_ways.push_back({stateAt(0), position});
            follow(position, atEnd);
            if (atEnd)
                return m_match;
            step(m_piece[m_at++]);
        }
    }

private:
    bool haveUnit()
    {
        while (m_at == m_piece.size()) {
            m_piece = (*m_next)();
            m_at = 0;
            if (m_piece.isEmpty())
                return false;
        }
        return true;
    }

    bool mayStartAt(qint64 position) const { return !m_match && (!m_program.hints.anchoredAtStart || position == 0); }

    // Past the units of the piece that no match can start with; false when it reached one.
    bool skipToPossibleStart(qint64& position)
    {
        const qint32 first = m_program.hints.firstUnit;
        if (first < 0)
            return false;
        const UnitMatcher& matcher = m_program.matchers[first];
        while (m_at < m_piece.size() && !unitPasses(m_program, matcher, m_piece[m_at].unicode())) {
            ++m_at;
            ++position;
        }
        if (m_at < m_piece.size())
            return false;
        --position; // the loop moves on by one
        return true;
    }

    // Every way from the given ones to a unit test or the end of the program, in the order of
    // preference, at a position; a way that reaches the end makes the match and stops the rest.
    void follow(qint64 position, bool atEnd)
    {
        ++m_generation;
        m_waiting.clear();
        for (const Way& way : m_ways) {
            m_stack.push_back({way, -1});
            while (!m_stack.empty()) {
                const Pending pending = m_stack.back();
                m_stack.pop_back();
                if (pending.matcher >= 0) {
                    m_waiting.push_back({pending.matcher, pending.way.state, pending.way.start});
                    continue;
                }
                if (!visit(pending.way.state))
                    continue;
                if (reachesEnd(pending.way, position, atEnd)) {
                    m_match = EcmaSpan{pending.way.start, position};
                    m_stack.clear();
                    return;
                }
            }
        }
    }

    bool visit(State state)
    {
        if (m_visited[size_t(state)] == m_generation)
            return false;
        m_visited[size_t(state)] = m_generation;
        return true;
    }

    // Takes one instruction of a way; true when it is the end of the program.
    bool reachesEnd(const Way& way, qint64 position, bool atEnd)
    {
        const qint32 pc = way.state / 2;
        const Instruction& instruction = m_program.code[size_t(pc)];
        const auto then = [&](qint32 next) { m_stack.push_back({{stateAt(next), way.start}, -1}); };
        switch (instruction.op) {
        case Op::Unit:
            m_waiting.push_back({instruction.a, stateAt(pc + 1), way.start});
            break;
        case Op::Run:
            takeRun(instruction, way, pc);
            break;
        case Op::Split: // the preferred way comes off the stack first
            then(instruction.b);
            then(instruction.a);
            break;
        case Op::Jump:
            then(instruction.a);
            break;
        case Op::Save:
        case Op::ResetCaptures:
            then(pc + 1);
            break;
        case Op::AssertStart:
            if (position == 0)
                then(pc + 1);
            break;
        case Op::AssertEnd:
            if (atEnd)
                then(pc + 1);
            break;
        case Op::Match:
            return true;
        }
        return false;
    }

    // A run takes one more unit or ends, greedy runs preferring the unit; the unit it must take
    // at least once comes first.
    void takeRun(const Instruction& run, const Way& way, qint32 pc)
    {
        const bool taken = way.state % 2 == 1;
        const Pending more{{stateAt(pc, true), way.start}, run.a};
        if (run.atLeastOnce && !taken) {
            m_stack.push_back(more);
            return;
        }
        const Pending end{{stateAt(pc + 1), way.start}, -1};
        m_stack.push_back(run.greedy ? end : more);
        m_stack.push_back(run.greedy ? more : end);
    }

    // The ways that the unit lets on.
    void step(QChar unit)
    {
        m_ways.clear();
        for (const Waiting& waiting : m_waiting) {
            if (unitPasses(m_program, m_program.matchers[size_t(waiting.matcher)], unit.unicode()))
                m_ways.push_back({waiting.next, waiting.start});
        }
    }

    // A way still to be followed, or, with a matcher, one to wait for a unit in the order it came.
    struct Pending
    {
        Way way;
        qint32 matcher;
    };

    const Program& m_program;
    const std::function<QStringView()>* m_next = nullptr;
    QStringView m_piece;
    qsizetype m_at = 0;
    std::optional<EcmaSpan> m_match;
    std::vector<Way> m_ways; // at the position, in the order of preference
    std::vector<Pending> m_stack;
    std::vector<Waiting> m_waiting;
    std::vector<quint64> m_visited; // per state, the generation that last reached it
    quint64 m_generation = 0;
};

EcmaPieceMatcher::EcmaPieceMatcher(const EcmaRegex& regex) : m_machine(std::make_unique<Machine>(*regex.m_program)) {}
EcmaPieceMatcher::EcmaPieceMatcher(EcmaPieceMatcher&&) noexcept = default;
EcmaPieceMatcher::~EcmaPieceMatcher() = default;

std::optional<EcmaSpan> EcmaPieceMatcher::match(qint64 from, const std::function<QStringView()>& next)
{
    return m_machine->match(from, next);
}
