// The pattern engine against the program's own patterns. Each input is taken twice, as UTF-8 text and
// as raw UTF-16 code units, and every pattern the program uses runs over it through RegexReplace and
// RegexTest. The answers must keep the promises the callers rely on, must not change when the engine
// remembers failing states from its first step instead of only on expensive searches, and must equal
// what PCRE2 (behind QRegularExpression) gives for the same pattern spelled out with ECMAScript's meaning.

#include "FuzzSupport.h"
#include "pattern/EcmaRegex.h"
#include "pattern/Pattern.h"

#include <QRegularExpression>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

enum class Family { QuotedOption, Switch, Presence, TrailingBar, LogSummary };

struct ProgramPattern
{
    QString ecma;
    QString replacement;
    Family family;
    EcmaRegex compiled;
    QRegularExpression oracle;
};

// ---- The same pattern for PCRE2 ----------------------------------------------------------------------

QString hex(uint unit)
{
    return u"\\x{%1}"_s.arg(unit, 0, 16);
}

QString spaceClassBody()
{
    QString body;
    for (const fuzz::UnitRange& range : fuzz::EcmaSpaceRanges)
        body += hex(range.first) + u'-' + hex(range.last);
    return body;
}

// Everything outside \s, code points beyond the BMP included, since PCRE2 takes a surrogate pair as one.
QString nonSpaceClassBody()
{
    QString body;
    uint next = 0;
    for (const fuzz::UnitRange& range : fuzz::EcmaSpaceRanges) {
        if (range.first > next)
            body += hex(next) + u'-' + hex(range.first - 1u);
        next = range.last + 1u;
    }
    return body + hex(next) + u'-' + hex(0x10FFFF);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// ECMAScript without the "u" flag, matching regardless of case, in PCRE2 terms: an ASCII letter matches
// its two ASCII cases and nothing else (Canonicalize never maps a non-ASCII unit to ASCII), "\s" and "\S"
// follow ECMAScript's white space, "." stops at its four line terminators and "$" is the end of input
// only. "\w", "\W" and "\d" already mean the same in PCRE2 without Unicode properties.
QString pcreFor(const QString& ecma)
{
    QString pcre;
    bool inSet = false;
    for (qsizetype i = 0; i < ecma.size(); ++i) {
        const QChar c = ecma.at(i);
        if (c == u'\\') {
            const QChar escaped = ecma.at(++i);
            if (escaped == u's' || escaped == u'S') {
                const QString body = escaped == u's' ? spaceClassBody() : nonSpaceClassBody();
                pcre += inSet ? body : u'[' + body + u']';
            } else {
                pcre += u'\\' + QString(escaped);
            }
        } else if (isAsciiLetter(c)) {
            const QString cases = QString(c.toLower()) + c.toUpper();
            pcre += inSet ? cases : u'[' + cases + u']';
        } else if (inSet) {
            inSet = c != u']';
            pcre += c;
        } else if (c == u'[') {
            inSet = true;
            pcre += c;
        } else if (c == u'.') {
            pcre += u"[^\\n\\r\\x{2028}\\x{2029}]"_s;
        } else if (c == u'$') {
            pcre += u"\\z"_s;
        } else {
            pcre += c;
        }
    }
    return pcre;
}

ProgramPattern programPattern(const QString& ecma, const QString& replacement, Family family)
{
    std::optional<EcmaRegex> compiled = EcmaRegex::compile(ecma, true);
    if (!compiled)
        fuzz::fail("the engine refuses one of the program's patterns", ecma);
    QRegularExpression oracle(pcreFor(ecma));
    if (!oracle.isValid())
        fuzz::fail("PCRE2 refuses the translated pattern", ecma + u" -> "_s + oracle.pattern());
    return {ecma, replacement, family, std::move(*compiled), oracle};
}

// Every pattern the program runs: the batch-file reader's quoted options and switches and its two
// database tests, the composer's trailing bar and the log summary's duration.
std::vector<ProgramPattern> makeProgramPatterns()
{
    // The reader's ".+" and ".*" take any character but CR and LF, which end the line.
    const QString someOfLine = uR"([^\r\n]+)"_s;
    const QString restOfLine = uR"([^\r\n]*)"_s;
    std::vector<ProgramPattern> patterns;
    const auto quoted = [&](const QString& option, const QString& tail) {
        const QString pattern = someOfLine + u'-' + option + uR"(\s*=\s*"\s*([^"]+)\s*")"_s + tail;
        patterns.push_back(programPattern(pattern, u"$1"_s, Family::QuotedOption));
    };
    for (const QString& option : {u"i"_s, u"o"_s, u"htmlhelpprog"_s, u"project"_s, u"css"_s})
        quoted(option, someOfLine);
    for (const QString& option : {u"db"_s, u"databasetypes"_s, u"dsn"_s})
        quoted(option, restOfLine);
    for (const QString& option :
         {u"gsp"_s, u"v"_s, u"cs"_s, u"l"_s, u"c"_s, u"h"_s, u"hh"_s, u"txt"_s, u"e"_s, u"displaydescriptions"_s}) {
        const QString pattern = someOfLine + u'-' + option + uR"(\s*=\s*([\d]))"_s + restOfLine;
        patterns.push_back(programPattern(pattern, u"$1"_s, Family::Switch));
    }
    patterns.push_back(programPattern(uR"(db\s*=)"_s, QString(), Family::Presence));
    patterns.push_back(programPattern(uR"(dsn\s*=)"_s, QString(), Family::Presence));
    patterns.push_back(programPattern(uR"(\|$)"_s, QString(), Family::TrailingBar));
    patterns.push_back(programPattern(uR"([\s|\w|\W|\S]+Documentation generation took ([^\.]+)\.[\s|\w|\W|\S]+)"_s,
                                      u"$1"_s, Family::LogSummary));
    return patterns;
}

const std::vector<ProgramPattern>& programPatterns()
{
    static const std::vector<ProgramPattern> patterns = makeProgramPatterns();
    return patterns;
}

// "$1" stands for the group's text, as in RegexReplace.
QString replacementFor(const ProgramPattern& pattern, QStringView group)
{
    return QString(pattern.replacement).replace(u"$1"_s, group.toString());
}

// ---- The oracle --------------------------------------------------------------------------------------

// PCRE2 gives up on a match that needs more than its match limit, and Qt only says so with a warning;
// such an input is not compared.
bool pcreGaveUp = false;

void noteQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(u"PCRE"_s))
        pcreGaveUp = true;
    else
        std::fprintf(stderr, "%s\n", fuzz::shown(message).constData());
}

// PCRE2's answer is only comparable for valid UTF-16 (it refuses lone surrogates) of moderate length
// (its backtracking is quadratic on these patterns, and the engine's failure memo is what is tested on
// longer inputs, by the promises alone).
constexpr qsizetype OracleLimit = 4096;

std::optional<QString> oracleReplace(const ProgramPattern& pattern, const QString& input)
{
    pcreGaveUp = false;
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = pattern.oracle.globalMatch(input);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(input).sliced(copied, match.capturedStart() - copied);
        result += replacementFor(pattern, match.capturedView(1));
        copied = match.capturedEnd();
    }
    result += QStringView(input).sliced(copied);
    return pcreGaveUp ? std::nullopt : std::optional(result);
}

// ---- The failure memo at work -----------------------------------------------------------------------

// RegexReplace's global replace, on a searcher that remembers failing states from its first step.
QString replaceRememberingFailures(const ProgramPattern& pattern, const QString& input)
{
    EcmaSearcher searcher(pattern.compiled, input, 0);
    QString result;
    qsizetype copied = 0;
    for (std::optional<EcmaMatch> match = searcher.next(0); match;
         match = searcher.next(match->end() + (match->end() == match->start() ? 1 : 0))) {
        result += QStringView(input).sliced(copied, match->start() - copied);
        result += replacementFor(pattern, match->captured(input, 1));
        copied = match->end();
    }
    result += QStringView(input).sliced(copied);
    return result;
}

// ---- The checks --------------------------------------------------------------------------------------

bool isSingleLine(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

QString report(const ProgramPattern& pattern, const QString& input, const QString& replaced)
{
    return u"pattern: "_s + pattern.ecma + u"\ninput:   "_s + input + u"\nresult:  "_s + replaced;
}

// What the callers rely on, whatever the length of the input.
void checkPromises(const ProgramPattern& pattern, const QString& input, const QString& replaced)
{
    const QString detail = report(pattern, input, replaced);
    const bool found = replaced != input;
    switch (pattern.family) {
    case Family::QuotedOption:
        // A whole-line match leaves exactly the value, which cannot hold a double quote.
        if (found && isSingleLine(input)) {
            fuzz::require(!replaced.isEmpty() && !replaced.contains(u'"') && input.contains(replaced),
                          "a quoted option's pattern left more than a value", detail);
        }
        return;
    case Family::Switch:
        if (found && isSingleLine(input)) {
            fuzz::require(replaced.size() == 1 && replaced.front().unicode() >= u'0' && replaced.front() <= u'9',
                          "a switch's pattern left more than one digit", detail);
        }
        return;
    case Family::TrailingBar:
        fuzz::require(replaced == (input.endsWith(u'|') ? input.chopped(1) : input),
                      "the trailing-bar pattern removed something else than one final bar", detail);
        return;
    case Family::LogSummary:
        // The universal sets at both ends take the whole log, so only the duration remains.
        if (found)
            fuzz::require(!replaced.isEmpty() && !replaced.contains(u'.'), "the log summary left more than a duration",
                          detail);
        return;
    case Family::Presence:
        return;
    }
}

// The first match of the text given whole, and given in pieces of a few units, as a long line is.
bool piecesGiveTheSameMatch(const ProgramPattern& pattern, const QString& input)
{
    const std::optional<EcmaMatch> whole = pattern.compiled.match(input);
    qsizetype given = 0;
    const auto next = [&]() -> QStringView {
        const qsizetype length = std::min<qsizetype>(input.size() - given, 1 + given % 7);
        given += length;
        return QStringView(input).sliced(given - length, length);
    };
    const std::optional<EcmaSpan> pieces = EcmaPieceMatcher(pattern.compiled).match(0, next);
    if (!whole || !pieces)
        return whole.has_value() == pieces.has_value();
    return whole->start() == pieces->start && whole->end() == pieces->end;
}

void checkPattern(const ProgramPattern& pattern, const QString& input)
{
    const QString replaced = RegexReplace(input, pattern.replacement, pattern.ecma, true, true);
    const bool found = RegexTest(input, pattern.ecma, true, true);
    const QString detail = report(pattern, input, replaced);
    // None of the program's patterns can leave a match unchanged, so a match always changes the text.
    fuzz::require(found == (replaced != input), "RegexTest and RegexReplace disagree", detail);
    checkPromises(pattern, input, replaced);
    fuzz::require(replaceRememberingFailures(pattern, input) == replaced, "the failure memo changes the answer",
                  detail);
    fuzz::require(piecesGiveTheSameMatch(pattern, input), "a text in pieces gives another match", detail);
    if (input.size() > OracleLimit || !input.isValidUtf16())
        return;
    if (const std::optional<QString> expected = oracleReplace(pattern, input))
        fuzz::require(replaced == *expected, "the engine differs from PCRE2", detail + u"\npcre2:   "_s + *expected);
}

void checkAllPatterns(const QString& input)
{
    for (const ProgramPattern& pattern : programPatterns())
        checkPattern(pattern, input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(noteQtMessage);
    programPatterns();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkAllPatterns(fuzz::utf8Text(data, size));
    checkAllPatterns(fuzz::utf16Units(data, size));
    return 0;
}
