#pragma once

#include <QtGlobal>

#include <vector>

// The tree a pattern is parsed into, which code generation and the analyses of the compiler read.

namespace ecma_detail {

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

// The whole tree, in which the parser adds every node after its children.
struct PatternTree
{
    std::vector<Node> nodes;
    qint32 root = -1;
};

} // namespace ecma_detail
