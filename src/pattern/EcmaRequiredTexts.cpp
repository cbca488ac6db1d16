#include "pattern/EcmaRequiredTexts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ecma_detail {

namespace {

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

} // namespace

// Children come before their parents in the tree, so one pass in order sees them first.
RequiredTexts requiredTextsOf(const PatternTree& tree, const Program& program, bool ignoreCase)
{
    std::vector<Texts> known;
    known.reserve(tree.nodes.size());
    for (const Node& node : tree.nodes)
        known.push_back(nodeTexts(known, node, program, ignoreCase));
    RequiredTexts required{{}, ignoreCase};
    if (worth(known[tree.root].anyOf).first > 0)
        required.anyOf = known[tree.root].anyOf;
    return required;
}

} // namespace ecma_detail
