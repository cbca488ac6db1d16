#include "pattern/EcmaRegex.h"

#include "pattern/EcmaCompiler.h"
#include "pattern/EcmaProgram.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

// The public classes and the matcher that runs a compiled program over the input.

using namespace ecma_detail;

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
    Engine(const Program& program, QStringView text, std::optional<qint64> stepBudget)
        : m_program(program), m_text(text), m_units(text.utf16()), m_size(text.size()),
          m_stepBudget(stepBudget.value_or(8 * (qint64(text.size()) + 1) + 1'000'000)),
          m_slots(2 * program.captureCount, -1), m_failed(program.joinCount)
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
    std::unique_ptr<const Program> program = compileProgram(pattern, ignoreCase);
    if (!program)
        return std::nullopt;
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

EcmaRequiredTexts EcmaRegex::requiredTexts() const
{
    EcmaRequiredTexts texts{{}, m_program->required.asciiCaseFolded};
    for (const std::u16string& text : m_program->required.anyOf)
        texts.anyOf.emplace_back(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
    return texts;
}

std::optional<EcmaMatch> EcmaRegex::match(QStringView input, qsizetype from) const
{
    return EcmaSearcher(*this, input).next(from);
}

EcmaSearcher::EcmaSearcher(const EcmaRegex& regex, QStringView input, std::optional<qint64> stepBudget)
    : m_engine(std::make_unique<Engine>(*regex.m_program, input, stepBudget))
{
}

EcmaSearcher::EcmaSearcher(EcmaSearcher&&) noexcept = default;
EcmaSearcher& EcmaSearcher::operator=(EcmaSearcher&&) noexcept = default;
EcmaSearcher::~EcmaSearcher() = default;

std::optional<EcmaMatch> EcmaSearcher::next(qsizetype from)
{
    return m_engine->next(from);
}
