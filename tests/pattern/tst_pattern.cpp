/*
 * Tests the ECMAScript-style pattern engine through RegexReplace(input, replacement, pattern,
 * ignoreCase, global), RegexTest(input, pattern, ignoreCase, global) and EcmaRegex with its
 * searchers. Table rows pin down single behaviours: replacement where only $1 is special, dot and
 * line terminators, one-to-one case folding, lenient literals, and refused patterns that then
 * match nothing. Huge inputs check that long runs of failing starts give the right result, and
 * that remembering failures from the first step changes no match. Random runs with fixed seeds
 * check matching of text given in pieces and the required texts a pattern names.
 */
#include "RequiredText.h"
#include "pattern/EcmaRegex.h"
#include "pattern/Pattern.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// Declared before any raw string: moc stops reading a file at a raw string that contains a quote.
class PatternTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trailingBarIsRemovedOnlyAtEndOfInput_data();
    void trailingBarIsRemovedOnlyAtEndOfInput();
    void optionValuesAreExtractedWithTheFirstGroup_data();
    void optionValuesAreExtractedWithTheFirstGroup();
    void logSummaryKeepsOnlyTheDuration_data();
    void logSummaryKeepsOnlyTheDuration();
    void replaceFollowsEcmaScript_data();
    void replaceFollowsEcmaScript();
    void replacementTreatsOnlyDollarOneSpecially_data();
    void replacementTreatsOnlyDollarOneSpecially();
    void testAnswersTheSameWithAndWithoutGlobal_data();
    void testAnswersTheSameWithAndWithoutGlobal();
    void dotStopsAtLineTerminatorsWhileUniversalSetCrossesThem_data();
    void dotStopsAtLineTerminatorsWhileUniversalSetCrossesThem();
    void ignoreCaseComparesCanonicalUnits_data();
    void ignoreCaseComparesCanonicalUnits();
    void escapesAndLenientLiteralsMatchTheirUnits_data();
    void escapesAndLenientLiteralsMatchTheirUnits();
    void unsupportedOrMalformedPatternsMatchNothing_data();
    void unsupportedOrMalformedPatternsMatchNothing();
    void groupNestingIsLimitedToOneThousand_data();
    void groupNestingIsLimitedToOneThousand();
    void matchReportsSpansOfTheLeftmostMatch_data();
    void matchReportsSpansOfTheLeftmostMatch();
    void hugeAndAdversarialInputsGetTheRightAnswer_data();
    void hugeAndAdversarialInputsGetTheRightAnswer();
    void rememberingFailuresFromTheFirstStepChangesNoMatch_data();
    void rememberingFailuresFromTheFirstStepChangesNoMatch();
    // These two have no data rows: each draws its cases from a QRandomGenerator with a fixed seed,
    // so a failure repeats.
    void aTextInPiecesGivesTheMatchOfTheWholeText();
    void everyMatchHoldsARequiredText();
    void requiredTextsNameOnlyWhatEveryMatchHolds_data();
    void requiredTextsNameOnlyWhatEveryMatchHolds();
};

namespace {

// Greedy .+ before the option makes the last -o win, and one unit at least must stand before it
// and after the closing quote. The group skips leading blanks, but [^"]+ keeps trailing ones,
// leaving the \s* after it nothing. The tests call it ignoring case, which is how --O matches.
const QString kOutputOption = uR"(.+-o\s*=\s*"\s*([^"]+)\s*".+)"_s;
// The set [\s|\w|\W|\S] holds every unit, a bar among them, so unlike dot it crosses line breaks;
// its greedy first run backs off to the last "Documentation generation took", and the group takes
// what follows up to the next full stop. One unit at least must stand before the sentence and
// after the stop.
const QString kLogSummary = uR"([\s|\w|\W|\S]+Documentation generation took ([^\.]+)\.[\s|\w|\W|\S]+)"_s;

// A log of realistic lines, about targetSize units long, with the duration sentence after the first
// sentenceAfter units.
QString logText(qsizetype targetSize, qsizetype sentenceAfter)
{
    const QString line = u"2024-05-01 12:00:00 [INFO] Documenting module Module42.bas (12 procedures, 3 types)\r\n"_s;
    const QString sentence = u"Documentation generation took 17 seconds.\r\n"_s;
    // The sentence follows sentenceAfter / line.size() + 1 whole lines, so one line at least comes
    // before it even when sentenceAfter is 0; lines then fill about the rest of targetSize, and a
    // last line in capitals holds "DOCUMENTATION GENERATION" without "took".
    return line.repeated(sentenceAfter / line.size() + 1) + sentence +
           line.repeated((targetSize - sentenceAfter) / line.size()) + u"DOCUMENTATION GENERATION COMPLETE\r\n"_s;
}

QString nestedGroups(qsizetype depth, const QString& core)
{
    // For depth 2 and core "a" this gives "((a))"; group 1 is the outermost and captures the core.
    return u"("_s.repeated(depth) + core + u")"_s.repeated(depth);
}

} // namespace

// With "\|$" and global a bar is removed only where it ends the whole input: $ does not match
// before a final \n or \r, and of two bars only the last goes.
void PatternTest::trailingBarIsRemovedOnlyAtEndOfInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addRow("one bar at the end") << u"a|b|"_s << u"a|b"_s;
    QTest::addRow("only the last of two bars") << u"a||"_s << u"a|"_s;
    QTest::addRow("only a bar") << u"|"_s << u""_s;
    QTest::addRow("no bar at the end") << u"a|b"_s << u"a|b"_s;
    QTest::addRow("empty") << u""_s << u""_s;
    QTest::addRow("bar before final line feed") << u"a|\n"_s << u"a|\n"_s;
    QTest::addRow("bar before final carriage return") << u"a|\r"_s << u"a|\r"_s;
    QTest::addRow("ten thousand members") << u"Member|"_s.repeated(10000) << u"Member|"_s.repeated(10000).chopped(1);
}

void PatternTest::trailingBarIsRemovedOnlyAtEndOfInput()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The replacement is empty, so the matched bar is dropped.
    QCOMPARE(RegexReplace(input, QString(), uR"(\|$)"_s, true, true), expected);
}

// A switch pattern, where it matches, runs from the first unit to the last, so replacing with $1
// leaves only the group; where it does not match, the input comes back unchanged.
void PatternTest::optionValuesAreExtractedWithTheFirstGroup_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The switch patterns need blanks and "=" right after the name, and [\d] takes one digit only:
    // --gsp=10 gives 1. In "x --c=1 --cs=0" greedy .+ backs off past -cs, which fails at its s, to
    // -c=1.
    const QString gsp = uR"(.+-gsp\s*=\s*([\d]).*)"_s;
    const QString h = uR"(.+-h\s*=\s*([\d]).*)"_s;
    const QString c = uR"(.+-c\s*=\s*([\d]).*)"_s;
    QTest::addRow("quoted path") << kOutputOption << uR"("C:\Tools\Parchwise.exe" --o="C:\temp" --project="P" )"_s
                                 << uR"(C:\temp)"_s;
    QTest::addRow("leading blanks dropped, trailing kept") << kOutputOption << uR"(x --o="  a b  " )"_s << u"a b  "_s;
    QTest::addRow("last occurrence wins") << kOutputOption << uR"(x --o="first" --o="second" )"_s << u"second"_s;
    QTest::addRow("option in capitals") << kOutputOption << uR"(x --O="C:\out" )"_s << uR"(C:\out)"_s;
    QTest::addRow("blanks around equals sign") << kOutputOption << uR"(x --o = "v" )"_s << u"v"_s;
    // Nothing follows the closing quote, so the final .+ has no unit to take and the input stays
    // as it is.
    QTest::addRow("nothing after closing quote") << kOutputOption << uR"(x --o="v")"_s << uR"(x --o="v")"_s;
    QTest::addRow("absent option") << uR"(.+-zz\s*=\s*"\s*([^"]+)\s*".+)"_s << uR"(x --project="P" --o="x")"_s
                                   << uR"(x --project="P" --o="x")"_s;
    QTest::addRow("digit switch") << gsp << u"x --gsp=1 --cs=0 "_s << u"1"_s;
    QTest::addRow("first digit only") << gsp << u"x --gsp=10"_s << u"1"_s;
    // The only "-h" stands at units 1 and 2 and is followed by h, not "=", so nothing matches.
    QTest::addRow("longer name alone") << h << u"--hh=1"_s << u"--hh=1"_s;
    QTest::addRow("longer name after text") << h << u"x --hh=1"_s << u"x --hh=1"_s;
    QTest::addRow("prefix of a digit switch") << c << u"x --cs=1"_s << u"x --cs=1"_s;
    QTest::addRow("prefix of a quoted option") << c << uR"(x --css="a.css")"_s << uR"(x --css="a.css")"_s;
    QTest::addRow("exact name among longer ones") << c << u"x --c=1 --cs=0"_s << u"1"_s;
}

void PatternTest::optionValuesAreExtractedWithTheFirstGroup()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(RegexReplace(input, u"$1"_s, pattern, true, true), expected);
}

void PatternTest::logSummaryKeepsOnlyTheDuration_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    const QString atStart = u"Documentation generation took 4 seconds.\r\nend"_s;
    const QString stopAtEnd = u"log\r\nDocumentation generation took 4 seconds."_s;
    QTest::addRow("sentence between lines")
        << u"Start\r\nDocumentation generation took 42 seconds.\r\nDOCUMENTATION GENERATION COMPLETE\r\n"_s
        << u"42 seconds"_s;
    QTest::addRow("sentence in capitals") << u"x\nDOCUMENTATION GENERATION TOOK 12 seconds.\n"_s << u"12 seconds"_s;
    // [^\.]+ stops at the first full stop, so "3.5 seconds" gives only 3; the lone "took" on the
    // line before is passed over.
    QTest::addRow("duration up to the first full stop")
        << u"x took\nDocumentation generation took 3.5 seconds.\nend"_s << u"3"_s;
    QTest::addRow("last of two sentences")
        << u"a\nDocumentation generation took 1 s.\nDocumentation generation took 2 s.\nend"_s << u"2 s"_s;
    // [^\.] holds line breaks, so the duration runs across \r\n.
    QTest::addRow("line break inside the duration")
        << u"a\nDocumentation generation took 1 minute\r\n5 seconds.\r\n"_s << u"1 minute\r\n5 seconds"_s;
    // One unit at least must stand before the sentence, and in the next row after the stop, so
    // both come back unchanged.
    QTest::addRow("nothing before the sentence") << atStart << atStart;
    QTest::addRow("full stop as last unit") << stopAtEnd << stopAtEnd;
    QTest::addRow("empty") << u""_s << u""_s;
}

void PatternTest::logSummaryKeepsOnlyTheDuration()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    // Ignoring case, which lets the row in capitals match.
    QCOMPARE(RegexReplace(content, u"$1"_s, kLogSummary, true, true), expected);
}

void PatternTest::replaceFollowsEcmaScript_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("expected");
    // Each empty match of x* is replaced and the search steps one unit past it: matches at 0, 1, 2
    // and 3 give four dashes around three letters.
    QTest::addRow("empty matches step over one unit") << u"abc"_s << u"-"_s << u"x*"_s << false << true << u"-a-b-c-"_s;
    QTest::addRow("without global only the first") << u"abc"_s << u"-"_s << u"x*"_s << false << false << u"-abc"_s;
    QTest::addRow("first of several") << u"aaa"_s << u"b"_s << u"a"_s << false << false << u"baa"_s;
    QTest::addRow("every one with global") << u"aaa"_s << u"b"_s << u"a"_s << false << true << u"bbb"_s;
    QTest::addRow("empty pattern") << u"ab"_s << u"-"_s << u""_s << false << true << u"-a-b-"_s;
    QTest::addRow("alternatives in a group")
        << u"cat dog"_s << u"[$1]"_s << u"(cat|dog)"_s << false << true << u"[cat] [dog]"_s;
    // The first alternative that leads to a match wins, not the longest: a is taken, (c|bcd)?
    // fails at b and takes nothing, so the match is "a" alone.
    QTest::addRow("first alternative that leads to a match")
        << u"abc"_s << u"[$1]"_s << u"(a|ab)(c|bcd)?"_s << false << false << u"[a]bc"_s;
    // A repeated group's captures are reset on each pass: the second pass takes b, so group 1 is
    // unset and $1 gives nothing.
    QTest::addRow("repeat resets inner captures")
        << u"ab"_s << u"[$1]"_s << u"(?:(a)|b)+"_s << false << false << u"[]"_s;
    QTest::addRow("group outside the taken alternative")
        << u"b"_s << u"[$1]"_s << u"(a)|b"_s << false << false << u"[]"_s;
    QTest::addRow("lazy stops at the first end") << u"aXbYb"_s << u"-"_s << u"a.*?b"_s << false << false << u"-Yb"_s;
    QTest::addRow("greedy runs to the last end") << u"aXbYb"_s << u"-"_s << u"a.*b"_s << false << false << u"-"_s;
    QTest::addRow("lazy plus takes one unit") << u"aaa"_s << u"[$1]"_s << u"(a+?)"_s << false << true << u"[a][a][a]"_s;
    QTest::addRow("lazy optional prefers nothing") << u"aaa"_s << u"-"_s << u"a??"_s << false << true << u"-a-a-a-"_s;
    QTest::addRow("lazy star prefers nothing") << u"aaa"_s << u"-"_s << u"a*?"_s << false << true << u"-a-a-a-"_s;
    QTest::addRow("greedy plus") << u"xaaay"_s << u"-"_s << u"a+"_s << false << true << u"x-y"_s;
    QTest::addRow("repeated group") << u"abab"_s << u"-"_s << u"(ab)+"_s << false << true << u"-"_s;
    // a*b* matches "aab" whole, then once more empty at the end, giving two dashes.
    QTest::addRow("empty match right after a match") << u"aab"_s << u"-"_s << u"a*b*"_s << false << true << u"--"_s;
    QTest::addRow("caret only at start") << u"aaa"_s << u"-"_s << u"^a"_s << false << true << u"-aa"_s;
    QTest::addRow("lone caret") << u"abc"_s << u"-"_s << u"^"_s << false << true << u"-abc"_s;
    QTest::addRow("lone dollar") << u"abc"_s << u"-"_s << u"$"_s << false << true << u"abc-"_s;
    QTest::addRow("dollar after a line break") << u"a\nb"_s << u"-"_s << u"b$"_s << false << true << u"a\n-"_s;
    // $ matches only at the end of input; with a final \n after b it has no place next to b.
    QTest::addRow("dollar not before a final line break")
        << u"ab\n"_s << u"-"_s << u"b$"_s << false << true << u"ab\n"_s;
    QTest::addRow("non-ASCII ignoring case") << u"\u00e9t\u00e9"_s << u"-"_s << u"\u00c9"_s << true << true << u"-t-"_s;
    QTest::addRow("NUL, lone surrogate and U+FFFF") << u"ab\u0000c"_s + QChar(0xD800) + u"d\uffff"_s << u"-"_s
                                                    << uR"([\0\ud800\uffff])"_s << false << true << u"ab-c-d-"_s;
}

void PatternTest::replaceFollowsEcmaScript()
{
    QFETCH(QString, input);
    QFETCH(QString, replacement);
    QFETCH(QString, pattern);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, global);
    QFETCH(QString, expected);
    QCOMPARE(RegexReplace(input, replacement, pattern, ignoreCase, global), expected);
}

void PatternTest::replacementTreatsOnlyDollarOneSpecially_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // Only $1 is special: $2, $$ and $& are copied as they stand, and $11 is group 1 then the
    // digit 1, so <$11> gives <b1>.
    QTest::addRow("other dollar forms stay literal") << u"$2$$$&"_s << u"a$2$$$&c"_s;
    QTest::addRow("lone dollar") << u"$"_s << u"a$c"_s;
    QTest::addRow("digit after the group") << u"<$11>"_s << u"a<b1>c"_s;
    QTest::addRow("group twice") << u"$1$1"_s << u"abbc"_s;
    QTest::addRow("empty") << u""_s << u"ac"_s;
}

void PatternTest::replacementTreatsOnlyDollarOneSpecially()
{
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    // On "abc" the match is b, and group 1 holds b as well.
    QCOMPARE(RegexReplace(u"abc"_s, replacement, u"(b)"_s, false, true), expected);
}

void PatternTest::testAnswersTheSameWithAndWithoutGlobal_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("expected");
    QTest::addRow("name in capitals ignoring case") << uR"(db\s*=)"_s << u"--DB = x"_s << true << true;
    QTest::addRow("name in capitals respecting case") << uR"(db\s*=)"_s << u"--DB = x"_s << false << false;
    QTest::addRow("no equals sign") << uR"(db\s*=)"_s << u"--db x"_s << true << false;
    // The empty first alternative matches at 0, so the test is true though "b" holds no a.
    QTest::addRow("empty alternative") << u"|a"_s << u"b"_s << false << true;
}

void PatternTest::testAnswersTheSameWithAndWithoutGlobal()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, expected);
    QCOMPARE(RegexTest(input, pattern, ignoreCase, true), expected);
    QCOMPARE(RegexTest(input, pattern, ignoreCase, false), expected);
}

void PatternTest::dotStopsAtLineTerminatorsWhileUniversalSetCrossesThem_data()
{
    // One unit between a and b: among these dot refuses only line feed, carriage return, U+2028
    // and U+2029, and takes tab, U+0085 and NUL.
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("dotMatches");
    QTest::addRow("line feed") << u"\n"_s << false;
    QTest::addRow("carriage return") << u"\r"_s << false;
    QTest::addRow("line separator") << u"\u2028"_s << false;
    QTest::addRow("paragraph separator") << u"\u2029"_s << false;
    QTest::addRow("tab") << u"\t"_s << true;
    QTest::addRow("next line") << u"\u0085"_s << true;
    QTest::addRow("NUL") << QString(QChar(0)) << true;
}

void PatternTest::dotStopsAtLineTerminatorsWhileUniversalSetCrossesThem()
{
    QFETCH(QString, between);
    QFETCH(bool, dotMatches);
    const QString input = u"a"_s + between + u"b"_s;
    QCOMPARE(RegexTest(input, u"a.b"_s, true, true), dotMatches);
    // The set of \s, \w, \W and \S matches every one of them, line terminators too.
    QVERIFY(RegexTest(input, uR"(a[\s|\w|\W|\S]b)"_s, true, true));
}

void PatternTest::ignoreCaseComparesCanonicalUnits_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("expected");
    // Ignoring case compares one unit with one unit: sharp s is neither SS nor capital sharp s,
    // long s is not s and k is not the Kelvin sign, while the sigmas, ypogegrammeni and iota,
    // micro sign and capital mu go together.
    QTest::addRow("sharp s is not double S") << u"\u00df"_s << u"SS"_s << false;
    QTest::addRow("sharp s is not capital sharp s") << u"\u00df"_s << u"\u1e9e"_s << false;
    QTest::addRow("long s is not s") << u"\u017f"_s << u"s"_s << false;
    QTest::addRow("s is not long s") << u"s"_s << u"\u017f"_s << false;
    QTest::addRow("k matches K") << u"k"_s << u"K"_s << true;
    QTest::addRow("k is not the Kelvin sign") << u"k"_s << u"\u212a"_s << false;
    QTest::addRow("range matches other case") << u"[a-c]"_s << u"B"_s << true;
    QTest::addRow("capital range matches small") << u"[A-C]"_s << u"b"_s << true;
    // A negated set excludes the other case too: [^a-c] does not match B, nor [^k] K.
    QTest::addRow("negated range excludes other case") << u"[^a-c]"_s << u"B"_s << false;
    QTest::addRow("negated unit excludes other case") << u"[^k]"_s << u"K"_s << false;
    // \w stays ASCII when case is ignored, so long s is no word unit, while \W takes the Kelvin
    // sign.
    QTest::addRow("word units stay ASCII") << uR"(\w)"_s << u"\u017f"_s << false;
    QTest::addRow("non-word includes the Kelvin sign") << uR"(\W)"_s << u"\u212a"_s << true;
    QTest::addRow("final sigma matches sigma") << u"\u03c3"_s << u"\u03c2"_s << true;
    QTest::addRow("capital sigma matches final sigma") << u"\u03a3"_s << u"\u03c2"_s << true;
    QTest::addRow("ypogegrammeni matches iota") << u"\u0345"_s << u"\u03b9"_s << true;
    QTest::addRow("micro sign matches capital mu") << u"\u00b5"_s << u"\u039c"_s << true;
    QTest::addRow("accented letter") << u"\u00e9"_s << u"\u00c9"_s << true;
}

void PatternTest::ignoreCaseComparesCanonicalUnits()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(bool, expected);
    QCOMPARE(RegexTest(input, pattern, true, true), expected);
}

void PatternTest::escapesAndLenientLiteralsMatchTheirUnits_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("expected");
    QTest::addRow("tab") << uR"(\t)"_s << u"\t"_s << true;
    QTest::addRow("vertical tab") << uR"(\v)"_s << u"\v"_s << true;
    QTest::addRow("form feed") << uR"(\f)"_s << u"\f"_s << true;
    QTest::addRow("hex") << uR"(\x41)"_s << u"A"_s << true;
    QTest::addRow("unicode") << uR"(\u0041)"_s << u"A"_s << true;
    QTest::addRow("NUL") << uR"(\0)"_s << QString(QChar(0)) << true;
    QTest::addRow("control letter") << uR"(\cJ)"_s << u"\n"_s << true;
    // \c without a letter after it stands for a backslash and c; in a set \c also takes a digit,
    // and [\c1] matches U+0011.
    QTest::addRow("lone backslash c") << uR"(\c)"_s << uR"(\c)"_s << true;
    QTest::addRow("control digit in a set") << uR"([\c1])"_s << u"\u0011"_s << true;
    QTest::addRow("identity escape") << uR"(\q)"_s << u"q"_s << true;
    QTest::addRow("escaped bar") << uR"(\|)"_s << u"|"_s << true;
    QTest::addRow("escaped quote") << uR"(\")"_s << uR"(")"_s << true;
    QTest::addRow("short hex is a letter") << uR"(\xZ)"_s << u"xZ"_s << true;
    QTest::addRow("short unicode is a letter") << uR"(\u12)"_s << u"u12"_s << true;
    QTest::addRow("backspace in a set") << uR"([\b])"_s << u"\b"_s << true;
    // [\d-z] is the digits, a dash and z, no range, so y does not match.
    QTest::addRow("class escape next to a dash") << uR"([\d-z])"_s << u"-"_s << true;
    QTest::addRow("no range from a class escape") << uR"([\d-z])"_s << u"y"_s << false;
    QTest::addRow("trailing dash in a set") << u"[a-]"_s << u"-"_s << true;
    QTest::addRow("bar in a set") << u"[|]"_s << u"|"_s << true;
    // [] matches nothing and [^] any unit, a line feed too.
    QTest::addRow("empty set") << u"[]"_s << u"a"_s << false;
    QTest::addRow("negated empty set") << u"[^]"_s << u"\n"_s << true;
    // \s takes the no-break space and the byte order mark, but neither U+0085 nor U+180E.
    QTest::addRow("no-break space is white space") << uR"(\s)"_s << u"\u00a0"_s << true;
    QTest::addRow("byte order mark is white space") << uR"(\s)"_s << u"\ufeff"_s << true;
    QTest::addRow("next line is not white space") << uR"(\s)"_s << u"\u0085"_s << false;
    QTest::addRow("Mongolian vowel separator is not white space") << uR"(\s)"_s << u"\u180e"_s << false;
    QTest::addRow("lone carriage return is white space") << uR"(a\sb)"_s << u"a\rb"_s << true;
    QTest::addRow("lone surrogate") << uR"(\ud800)"_s << QString(QChar(0xD800)) << true;
    QTest::addRow("dot matches a lone surrogate") << u"."_s << QString(QChar(0xDC00)) << true;
    // Braces that make no count stay literal text.
    QTest::addRow("lone opening brace") << u"a{"_s << u"a{"_s << true;
    QTest::addRow("unfinished braces") << u"a{1"_s << u"a{1"_s << true;
    QTest::addRow("braces without a minimum") << u"a{,5}"_s << u"a{,5}"_s << true;
    QTest::addRow("braces around a letter") << u"{b}"_s << u"a{b}"_s << true;
    QTest::addRow("lone closing bracket") << u"]"_s << u"a]b"_s << true;
}

void PatternTest::escapesAndLenientLiteralsMatchTheirUnits()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(bool, expected);
    // Case counts in this test.
    QCOMPARE(RegexTest(input, pattern, false, true), expected);
}

void PatternTest::unsupportedOrMalformedPatternsMatchNothing_data()
{
    QTest::addColumn<QString>("pattern");
    // Refused: unbalanced parentheses and brackets, quantifiers on nothing or on a quantifier,
    // quantified anchors, counted repeats, lookarounds, named groups, inline flags, backreferences
    // and other digit escapes, word boundaries, a reversed range, and repeats of groups that can
    // match the empty text.
    const QString patterns[] = {
        u"("_s,      u")"_s,     u"a)"_s,       u"[a"_s,     u"a**"_s,     u"a???"_s,    u"*a"_s,
        u"+"_s,      u"?"_s,     u"^*"_s,       u"$+"_s,     u"{2}"_s,     u"a{2}"_s,    u"a{2,}"_s,
        u"a{1,3}"_s, u"(?"_s,    u"(?=a)"_s,    u"(?!a)"_s,  u"(?<=a)"_s,  u"(?<n>a)"_s, u"(?i)a"_s,
        uR"(\)"_s,   uR"(\1)"_s, uR"((a)\1)"_s, uR"(\01)"_s, uR"([\1])"_s, uR"(\b)"_s,   uR"(\B)"_s,
        u"[z-a]"_s,  u"(a*)*"_s, u"(a|)+"_s,    u"()*"_s,    u"(?:)+"_s,
    };
    for (const QString& pattern : patterns)
        QTest::addRow("%s", qPrintable(pattern)) << pattern;
}

void PatternTest::unsupportedOrMalformedPatternsMatchNothing()
{
    QFETCH(QString, pattern);
    // The input holds brackets, braces, a backslash and quotes, so a pattern read as literal text
    // would find something to change.
    const QString input = u"a(b)*[]{2}\\ \"quoted\" aaa"_s;
    // A refused pattern replaces nothing, tests false, and compile gives no EcmaRegex.
    QCOMPARE(RegexReplace(input, u"$1"_s, pattern, true, true), input);
    QVERIFY(!RegexTest(input, pattern, true, true));
    QVERIFY(!EcmaRegex::compile(pattern, false));
}

void PatternTest::groupNestingIsLimitedToOneThousand_data()
{
    QTest::addColumn<qsizetype>("depth");
    QTest::addColumn<bool>("compiles");
    QTest::addRow("one") << qsizetype(1) << true;
    QTest::addRow("one thousand") << qsizetype(1000) << true;
    QTest::addRow("one thousand and one") << qsizetype(1001) << false;
    QTest::addRow("one hundred thousand") << qsizetype(100000) << false;
}

void PatternTest::groupNestingIsLimitedToOneThousand()
{
    QFETCH(qsizetype, depth);
    QFETCH(bool, compiles);
    // Depth 1000 compiles and 1001 does not; when it compiles, group 1 is the outermost and holds
    // a, so xay becomes x[a]y, and otherwise nothing changes.
    const QString pattern = nestedGroups(depth, u"a"_s);
    QCOMPARE(RegexReplace(u"xay"_s, u"[$1]"_s, pattern, true, true), compiles ? u"x[a]y"_s : u"xay"_s);
    QCOMPARE(RegexTest(u"xay"_s, pattern, true, true), compiles);
}

void PatternTest::matchReportsSpansOfTheLeftmostMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<QList<qsizetype>>("spans"); // start and end per group, the whole match first
    // On "xb" the match is 1-2; group 1 takes no part, written -1 -1, and group 2 is 1-2.
    QTest::addRow("second alternative's group")
        << u"(a)|(b)"_s << u"xb"_s << qsizetype(0) << QList<qsizetype>{1, 2, -1, -1, 1, 2};
    QTest::addRow("skipped optional group") << u"(a)?b"_s << u"b"_s << qsizetype(0) << QList<qsizetype>{0, 1, -1, -1};
    QTest::addRow("search from an offset") << u"a"_s << u"aXa"_s << qsizetype(1) << QList<qsizetype>{2, 3};
    QTest::addRow("empty match at the end") << u"$"_s << u"ab"_s << qsizetype(0) << QList<qsizetype>{2, 2};
    QTest::addRow("last iteration's capture")
        << u"(?:(\\d)x)+"_s << u"1x2x"_s << qsizetype(0) << QList<qsizetype>{0, 4, 2, 3};
    QTest::addRow("no match") << u"x"_s << u"abc"_s << qsizetype(0) << QList<qsizetype>{};
    // From 3, past the end of "ab", even the empty pattern finds nothing.
    QTest::addRow("start beyond the end") << u""_s << u"ab"_s << qsizetype(3) << QList<qsizetype>{};
}

void PatternTest::matchReportsSpansOfTheLeftmostMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(qsizetype, from);
    QFETCH(QList<qsizetype>, spans);
    const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, false);
    QVERIFY(regex);
    const std::optional<EcmaMatch> match = regex->match(input, from);
    QList<qsizetype> actual;
    // No match gives an empty list.
    for (const EcmaSpan& span : match ? match->spans : std::vector<EcmaSpan>{})
        actual << span.start << span.end;
    QCOMPARE(actual, spans);
}

void PatternTest::hugeAndAdversarialInputsGetTheRightAnswer_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    const QString inputOption = uR"(.+-i\s*=\s*"\s*([^"]+)\s*".+)"_s;
    // An opening quote never closed, then two million blanks: no match, so the input comes back
    // whole.
    const QString unclosedQuote = u"x --i=\""_s + u" "_s.repeated(2'000'000);
    // "took" is replaced in the sentence, so nothing matches.
    const QString noSentence = logText(2'000'000, 0).replace(u"took"_s, u"needed"_s);
    const QString blanks = u" "_s.repeated(300'000);
    QTest::addRow("5 MB log, sentence near the start")
        << logText(5'000'000, 1000) << kLogSummary << u"$1"_s << u"17 seconds"_s;
    QTest::addRow("5 MB log, sentence near the end")
        << logText(5'000'000, 4'999'000) << kLogSummary << u"$1"_s << u"17 seconds"_s;
    QTest::addRow("2 MB log without the sentence") << noSentence << kLogSummary << u"$1"_s << noSentence;
    QTest::addRow("2 MB of blanks after an unclosed quote") << unclosedQuote << inputOption << u"$1"_s << unclosedQuote;
    QTest::addRow("value after a million blanks")
        << u"x --i=\""_s + u" "_s.repeated(1'000'000) + u"a\" y"_s << inputOption << u"$1"_s << u"a"_s;
    // Each start scans the blanks again unless failures are remembered; later searches still find matches.
    QTest::addRow("costly failures before greedy matches")
        << blanks + u"!ay ay z"_s << uR"(a?\s*y|z)"_s << u"#"_s << blanks + u"!# # #"_s;
    // From each blank both alternatives fail; after "!", each "ay" gives # and z gives #, the
    // blanks between them matching nothing: blanks + "!# # #", as in the greedy row.
    QTest::addRow("costly failures before lazy matches")
        << blanks + u"!ay ay z"_s << uR"(a?\s*?y|z)"_s << u"#"_s << blanks + u"!# # #"_s;
    // At each blank the first alternative fails and a*b* matches empty, so a dash goes before each
    // blank and before "!"; then "aab" gives one dash and the end one more: "-!--".
    QTest::addRow("costly failures between empty matches")
        << blanks + u"!aab"_s << uR"(c?\s*y|a*b*)"_s << u"-"_s << u"- "_s.repeated(300'000) + u"-!--"_s;
}

void PatternTest::hugeAndAdversarialInputsGetTheRightAnswer()
{
    QFETCH(QString, input);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    // Ignoring case and replacing every match.
    QCOMPARE(RegexReplace(input, replacement, pattern, true, true), expected);
}

void PatternTest::rememberingFailuresFromTheFirstStepChangesNoMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addRow("option value") << kOutputOption << u"x --o=\" a \" --o=\"b\"\" y"_s;
    QTest::addRow("log summary") << kLogSummary << logText(2000, 900);
    QTest::addRow("greedy and lazy runs") << uR"(a?\s*y|z|\s*?x)"_s << u"  ay   x  ay z x"_s;
    QTest::addRow("alternatives with groups") << u"(a|ab)(c|bcd)(d*)"_s << u"abcd abc abcdd"_s;
    QTest::addRow("empty matches") << u"a*"_s << u"baaab"_s;
}

// The memo only spares work: a search that remembers failing states from its first step finds the
// same matches, with the same groups, as one that only starts remembering on expensive inputs.
void PatternTest::rememberingFailuresFromTheFirstStepChangesNoMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    // Compiled ignoring case.
    const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, true);
    QVERIFY(regex);
    // The two runs differ only in the step budget given to EcmaSearcher: none, or 0.
    const auto allSpans = [&](std::optional<qint64> stepBudget) {
        EcmaSearcher searcher(*regex, input, stepBudget);
        QList<qsizetype> spans;
        for (std::optional<EcmaMatch> match = searcher.next(0); match;
             match = searcher.next(match->end() + (match->end() == match->start() ? 1 : 0))) {
            for (const EcmaSpan& span : match->spans)
                spans << span.start << span.end;
        }
        return spans;
    };
    const QList<qsizetype> plain = allSpans(std::nullopt);
    // Matches must exist, or the comparison would show nothing.
    QVERIFY(!plain.isEmpty());
    QCOMPARE(allSpans(0), plain);
}

namespace {

// A pattern of the engine's grammar made of random parts, over the letters a, b and c.
QString randomPattern(QRandomGenerator& random, int depth = 0)
{
    // A, the accented letter and [bB] bring case folding in; (ab)+ is a repeated group that cannot
    // match the empty text.
    static const QStringList atoms{u"a"_s,   u"b"_s,   u"c"_s, u"."_s,      u"[ab]"_s, u"[^a]"_s,
                                   u"\\w"_s, u"\\s"_s, u"A"_s, u"\u00e9"_s, u"[bB]"_s, u"(ab)+"_s};
    // Two of the eight are empty: a plain atom goes unquantified one time in four.
    static const QStringList quantifiers{QString(), QString(), u"*"_s, u"+"_s, u"?"_s, u"*?"_s, u"+?"_s, u"??"_s};
    QString pattern;
    // One to four parts.
    for (int part = 0, parts = 1 + int(random.bounded(4)); part < parts; ++part) {
        // At depths 0 and 1, one part in five is a group of two random patterns one level deeper,
        // so groups nest at most two deep.
        QString atom = depth < 2 && random.bounded(5) == 0 ? u"("_s + randomPattern(random, depth + 1) + u"|"_s +
                                                                 randomPattern(random, depth + 1) + u")"_s
                                                           : atoms[int(random.bounded(int(atoms.size())))];
        // A repeat of what can match the empty text is refused: such a group goes unrepeated.
        pattern +=
            atom + (atom.startsWith(u'(') ? QString() : quantifiers[int(random.bounded(int(quantifiers.size())))]);
    }
    // Anchors only at the top, each one time in six.
    if (depth == 0 && random.bounded(6) == 0)
        pattern.prepend(u'^');
    if (depth == 0 && random.bounded(6) == 0)
        pattern.append(u'$');
    return pattern;
}

// Up to so many characters drawn from letters.
QString randomText(QRandomGenerator& random, const QString& letters, int longest)
{
    QString text;
    // The length is drawn below longest; a and b stand twice in letters and come twice as often as
    // c.
    for (int length = int(random.bounded(longest)); text.size() < length;)
        text += letters[int(random.bounded(int(letters.size())))];
    return text;
}

} // namespace

// Given a piece at a time, cut anywhere, the text gives the same match as when it is whole.
void PatternTest::aTextInPiecesGivesTheMatchOfTheWholeText()
{
    // A fixed seed: each run draws the same patterns and texts.
    QRandomGenerator random(23);
    const QString letters = u"aabbcAB \n"_s;
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString pattern = randomPattern(random);
        const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, random.bounded(2) == 1);
        // Refused patterns, such as repeats of what can match empty, are skipped.
        if (!regex)
            continue;
        const QString text = randomText(random, letters, 40);
        // from reaches text.size() + 1, one past the end, where the whole text must give no match.
        const qsizetype from = random.bounded(int(text.size() + 2));
        // Pieces are handed out from where the search starts.
        qsizetype given = std::min(from, text.size());
        QString piece;
        const auto next = [&]() -> QStringView {
            // Pieces of one to four units, fewer at the end; once all is given, the piece is
            // empty.
            const qsizetype length = std::min<qsizetype>(text.size() - given, 1 + random.bounded(4));
            piece = text.sliced(given, length); // a piece of its own, as a reader would decode it
            given += length;
            return piece;
        };
        const std::optional<EcmaMatch> whole = regex->match(text, from);
        // The piece matcher is not run from past the end; the whole-text match must then be absent
        // too.
        const std::optional<EcmaSpan> pieces =
            from > text.size() ? std::nullopt : EcmaPieceMatcher(*regex).match(from, next);
        const QString context = pattern + u" on \""_s + text + u"\" from "_s + QString::number(from);
        QVERIFY2(whole.has_value() == pieces.has_value(), qPrintable(context));
        if (whole) {
            // Starts and ends are compared; groups are not.
            QVERIFY2(whole->start() == pieces->start && whole->end() == pieces->end, qPrintable(context));
            ++compared;
        }
    }
    // At least 500 rounds must have compared a real match, not two absences.
    QVERIFY(compared > 500);
}

// A search may look for the texts the pattern names as required and run the pattern only where
// they stand: that finds every match only if every match holds one of them.
void PatternTest::everyMatchHoldsARequiredText()
{
    // A fixed seed, as above.
    QRandomGenerator random(29);
    // The accented letters come in as well, which the required texts do not fold even when case is
    // ignored.
    const QString letters = u"aabbcAB \n\u00e9\u00c9"_s;
    int named = 0;
    for (int round = 0; round < 4000; ++round) {
        const QString pattern = randomPattern(random);
        const bool ignoreCase = random.bounded(2) == 1;
        const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, ignoreCase);
        if (!regex)
            continue;
        const EcmaRequiredTexts required = regex->requiredTexts();
        // Patterns that name no text are skipped: nothing is there to check.
        if (required.anyOf.empty())
            continue;
        ++named;
        // Ignoring case, texts are given with ASCII letters small, and HoldsRequiredText folds the
        // match the same way.
        QCOMPARE(required.asciiCaseFolded, ignoreCase);
        const QString text = randomText(random, letters, 60);
        EcmaSearcher searcher(*regex, text);
        for (std::optional<EcmaMatch> match = searcher.next(0); match;
             match = searcher.next(match->end() + (match->end() == match->start() ? 1 : 0))) {
            const QString context = pattern + u" on \""_s + text + u"\" requires "_s +
                                    QStringList(required.anyOf.cbegin(), required.anyOf.cend()).join(u", "_s);
            QVERIFY2(HoldsRequiredText(required, match->captured(text, 0)), qPrintable(context));
        }
    }
    // More than 1000 rounds must have named texts.
    QVERIFY(named > 1000);
}

// The texts named: what a search can look for first. A text that only some matches hold must
// not be named, or the search would miss the others.
void PatternTest::requiredTextsNameOnlyWhatEveryMatchHolds_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QStringList>("required");
    QTest::newRow("literal") << u"Documentation"_s << false << QStringList{u"Documentation"_s};
    // Around the dot stand "NEE" and "LE-in"; the longer, five units, is named, in small letters
    // when case is ignored.
    QTest::newRow("ASCII letters as small letters") << u"NEE.LE-in"_s << true << QStringList{u"le-in"_s};
    QTest::newRow("longest run around a wildcard") << u"NEE.LE-in"_s << false << QStringList{u"LE-in"_s};
    QTest::newRow("each alternative's text")
        << u"(error|warning): "_s << false << QStringList{u"error"_s, u"warning"_s};
    // The group with \w holds no text, so only the ": " after it is required.
    QTest::newRow("an alternative without text") << u"(error|\\w): "_s << false << QStringList{u": "_s};
    // One alternative holds no text, so a match may hold none and nothing is named.
    QTest::newRow("only alternatives, one without text") << u"error|\\d"_s << false << QStringList{};
    QTest::newRow("an empty alternative") << u"error|"_s << false << QStringList{};
    QTest::newRow("optional text") << u"(abc)?"_s << false << QStringList{};
    QTest::newRow("text after an optional one") << u"(abc)?de"_s << false << QStringList{u"de"_s};
    QTest::newRow("text repeated at least once") << u"(abc)+"_s << false << QStringList{u"abc"_s};
    // (abc)* may be absent, so only x is required.
    QTest::newRow("text repeated any times") << u"x(abc)*"_s << false << QStringList{u"x"_s};
    // The class breaks the run into ab and efg; the longer is named.
    QTest::newRow("class between texts") << u"ab[cd]efg"_s << false << QStringList{u"efg"_s};
    // Where case counts, [aA] is two texts, not one.
    QTest::newRow("class of two cases is no text where case counts") << u"[aA]"_s << false << QStringList{};
    // Ignoring case, the accented letter is outside ASCII folding and breaks the run, leaving t.
    QTest::newRow("a letter beyond ASCII ignoring case") << u"\u00e9t\u00e9"_s << true << QStringList{u"t"_s};
    QTest::newRow("a letter beyond ASCII") << u"\u00e9t\u00e9"_s << false << QStringList{u"\u00e9t\u00e9"_s};
    // Each alternative is named whole; their common start abc alone is not.
    QTest::newRow("common start of alternatives") << u"(abcx|abcy)"_s << false << QStringList{u"abcx"_s, u"abcy"_s};
    QTest::newRow("no text at all") << u"\\w+\\s*"_s << false << QStringList{};
}

void PatternTest::requiredTextsNameOnlyWhatEveryMatchHolds()
{
    QFETCH(QString, pattern);
    QFETCH(bool, ignoreCase);
    QFETCH(QStringList, required);
    const std::optional<EcmaRegex> regex = EcmaRegex::compile(pattern, ignoreCase);
    QVERIFY(regex);
    const EcmaRequiredTexts texts = regex->requiredTexts();
    // The names are compared in order, as listed.
    QCOMPARE(QStringList(texts.anyOf.cbegin(), texts.anyOf.cend()), required);
}

QTEST_GUILESS_MAIN(PatternTest)
#include "tst_pattern.moc"
