#include "platform/TextOddities.h"

#include <QChar>

#include <optional>
#include <utility>

namespace {

bool isNoText(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
        return true;
    default:
        return c == QChar::ReplacementCharacter || QChar::isNonCharacter(c);
    }
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing;
}

// The spacing accents among the modifier letters ("ˆ", "ˇ") stand for no sound of a word;
// "ʼ" is an apostrophe.
bool isSpacingAccent(char32_t c)
{
    return c >= 0x02B0 && c <= 0x02FF && c != 0x02BC;
}

bool isLetter(char32_t c)
{
    return QChar::isLetter(c) && !isSpacingAccent(c);
}

bool isSymbol(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    const bool punctuation = category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other;
    const bool symbol = category >= QChar::Symbol_Math && category <= QChar::Symbol_Other;
    return punctuation || symbol || category == QChar::Number_Other || isSpacingAccent(c);
}

// The script a letter or accent belongs to; none for those that serve every script.
std::optional<QChar::Script> scriptOf(char32_t c)
{
    if (!isLetter(c) && !isMark(c))
        return std::nullopt;
    const QChar::Script script = QChar::script(c);
    if (script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return std::nullopt;
    return script;
}

bool ofOtherScripts(char32_t a, char32_t b)
{
    const std::optional<QChar::Script> first = scriptOf(a);
    const std::optional<QChar::Script> second = scriptOf(b);
    return first && second && *first != *second;
}

bool isApostropheOrDash(char32_t c)
{
    return c == 0x2019 || c == 0x00B7 || QChar::category(c) == QChar::Punctuation_Dash;
}

// What follows a word in real text: closing punctuation, apostrophes, dashes, marks of a trade
// name, and the Greek keraia written with the tonos ("Β΄").
bool mayFollowALetter(char32_t symbol, char32_t letter)
{
    const QChar::Category category = QChar::category(symbol);
    if (category == QChar::Punctuation_Close || category == QChar::Punctuation_FinalQuote || isApostropheOrDash(symbol))
        return true;
    if (symbol == 0x2122 || symbol == 0x00AE)
        return true;
    return symbol == 0x0384 && QChar::script(letter) == QChar::Script_Greek;
}

bool letterOutOfPlace(char32_t before, char32_t c, char32_t after)
{
    if (isMark(c) && !isLetter(before) && !isMark(before))
        return true;
    if (ofOtherScripts(before, c) || ofOtherScripts(c, after))
        return true;
    if (QChar::isUpper(c) && QChar::isLower(before))
        return true;
    return QChar::isLower(c) && QChar::isUpper(before) && QChar::isUpper(after);
}

bool symbolOutOfPlace(char32_t before, char32_t c, char32_t after)
{
    if (isLetter(before) && !mayFollowALetter(c, before))
        return true;
    return isLetter(before) && isLetter(after) && !isApostropheOrDash(c);
}

// The code point at `at`, which moves past it; a lone surrogate stands for itself.
char32_t takeCodePoint(QStringView text, qsizetype& at)
{
    const QChar unit = text[at++];
    if (unit.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[at++]);
    return unit.unicode();
}

void judge(TextOddities& oddities, char32_t before, char32_t c, char32_t after)
{
    if (c < 0x80)
        return;
    if (isNoText(c))
        ++oddities.noText;
    else if (isLetter(c) || isMark(c))
        oddities.outOfPlace += letterOutOfPlace(before, c, after);
    else if (isSymbol(c))
        oddities.outOfPlace += symbolOutOfPlace(before, c, after);
}

} // namespace

TextOddities OdditiesOf(QStringView text)
{
    // Each character with the ones beside it; a blank stands before the first and after the last.
    TextOddities oddities;
    qsizetype at = 0;
    const auto next = [&] { return at < text.size() ? takeCodePoint(text, at) : char32_t(U' '); };
    char32_t before = U' ';
    char32_t c = next();
    for (bool more = !text.isEmpty(); more;) {
        more = at < text.size();
        const char32_t after = next();
        judge(oddities, before, c, after);
        before = std::exchange(c, after);
    }
    return oddities;
}
