#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The pattern engine: regular expressions with the meaning ECMAScript gives them without the "u" flag,
// matched on UTF-16 code units ("$" only at the end of the input, "." not across \n \r U+2028 U+2029,
// "|" an ordinary character inside a set, ignore-case by ECMAScript's Canonicalize). Matching backtracks
// the way ECMAScript does (leftmost match, alternatives in order, greedy repeats give back one unit at a
// time), keeps its backtrack stack on the heap, and once a search turns expensive it remembers which
// states failed, so the work for one pattern grows linearly with the input: no input can make it hang,
// overflow the stack or give up.
//
// compile() refuses what this engine does not support: braced quantifiers {n,m}, backreferences,
// lookarounds, named groups, \b and \B, legacy octal escapes, quantifiers on groups that can match the
// empty string, and groups nested deeper than 1000 levels. The program's own patterns need none of them.
//
// Why an engine of our own: the program's patterns start with a greedy run of any character and are
// matched against whole batch-file lines and logs of any size. QRegularExpression (PCRE2 with its JIT)
// took 5.9 s for an option pattern on a 1 MB line and 1.7 s for the log pattern on a 100 MB log without
// a match (this engine: 0.05 ms for the log), and its match limit turns long backtracking into a silent
// "no match"; Boost.Regex has a complexity limit that throws instead. Both also need "$" and "."
// translated to the ECMAScript meaning.

struct EcmaSpan
{
    qsizetype start = -1; // -1 when the group did not take part in the match
    qsizetype end = -1;

    bool matched() const { return start >= 0; }
};

struct EcmaMatch
{
    std::vector<EcmaSpan> spans; // [0] is the whole match, [i] capturing group i

    qsizetype start() const { return spans.front().start; }
    qsizetype end() const { return spans.front().end; }
    // The text of a group; empty when the group did not take part or does not exist.
    QStringView captured(QStringView text, int group) const;
};

// Texts of which every match of a pattern holds at least one, whole: where none of them stands,
// the pattern matches nothing, so a search can look for them first, as fast as the text can be
// read. Where the pattern ignores case, an ASCII letter in them (given as a small letter) stands
// for both its cases, and no other character for more than itself (ECMAScript's Canonicalize
// takes no other character to an ASCII letter). Empty when the pattern needs no text that can
// be named so.
struct EcmaRequiredTexts
{
    std::vector<QString> anyOf;
    bool asciiCaseFolded = false;
};

namespace ecma_detail {
struct Program;
}

class EcmaRegex
{
public:
    // nullopt when the pattern is malformed or uses something this engine does not support.
    static std::optional<EcmaRegex> compile(QStringView pattern, bool ignoreCase);

    EcmaRegex(EcmaRegex&&) noexcept;
    EcmaRegex& operator=(EcmaRegex&&) noexcept;
    ~EcmaRegex();

    int captureCount() const;
    EcmaRequiredTexts requiredTexts() const;
    // The leftmost match that starts at or after from.
    std::optional<EcmaMatch> match(QStringView input, qsizetype from = 0) const;

private:
    friend class EcmaSearcher;
    friend class EcmaPieceMatcher;
    explicit EcmaRegex(std::unique_ptr<const ecma_detail::Program> program);

    std::unique_ptr<const ecma_detail::Program> m_program;
};

// Searches of one regex in a text too long to hold at once, given a piece at a time: each gives
// the span of the match that EcmaRegex::match would give on the whole text. Memory does not grow
// with the text, and the work grows linearly with it. The regex must outlive the matcher.
class EcmaPieceMatcher
{
public:
    explicit EcmaPieceMatcher(const EcmaRegex& regex);
    EcmaPieceMatcher(EcmaPieceMatcher&&) noexcept;
    ~EcmaPieceMatcher();

    // `next` gives the text from `from` on, each piece going on where the last one ended (and
    // staying valid until the next call), and an empty piece at the text's end.
    std::optional<EcmaSpan> match(qint64 from, const std::function<QStringView()>& next);

private:
    class Machine;
    std::unique_ptr<Machine> m_machine;
};

// Successive searches of one regex over one input, as a global replace does them. What an expensive
// search learns about failing states carries over to the later searches. The regex and the input must
// outlive the searcher.
class EcmaSearcher
{
public:
    // Failing states are remembered once the searches have taken stepBudget steps; by default a
    // budget linear in the input, so that only expensive searches pay for the memo. Tests and
    // fuzzing pass 0 to put the memo to work on small inputs.
    EcmaSearcher(const EcmaRegex& regex, QStringView input, std::optional<qint64> stepBudget = std::nullopt);
    EcmaSearcher(EcmaSearcher&&) noexcept;
    EcmaSearcher& operator=(EcmaSearcher&&) noexcept;
    ~EcmaSearcher();

    // The leftmost match that starts at or after from.
    std::optional<EcmaMatch> next(qsizetype from);

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
};
