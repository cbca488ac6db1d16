#include "pattern/EcmaCompiler.h"

#include "pattern/EcmaParser.h"
#include "pattern/EcmaRequiredTexts.h"

#include <algorithm>
#include <vector>

// The passes behind compileProgram after parsing: code generation and the analyses of the program.

namespace ecma_detail {

namespace {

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

std::unique_ptr<const Program> compileProgram(QStringView pattern, bool ignoreCase)
{
    auto program = std::make_unique<Program>();
    try {
        const PatternTree tree = parsePattern(pattern, ignoreCase, *program);
        Emitter(tree.nodes, program->code).emitPattern(tree.root);
        assignJoinPoints(*program);
        linkRunsToContinuations(*program);
        program->hints = computeSearchHints(*program, tree.nodes, tree.nodes[tree.root]);
        program->required = requiredTextsOf(tree, *program, ignoreCase);
    } catch (const SyntaxError&) {
        return nullptr;
    }
    return program;
}

} // namespace ecma_detail
