#pragma once

#include "pattern/EcmaRegex.h"

#include <algorithm>

// Whether a match holds one of the texts its pattern requires: as they stand, or, where the
// pattern ignores case, with ASCII letters in either case (and nothing else folded).
inline bool HoldsRequiredText(const EcmaRequiredTexts& required, QStringView match)
{
    const auto folded = [&](QStringView text) {
        QString lower = text.toString();
        if (required.asciiCaseFolded)
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() | 0x20) : c; });
        return lower;
    };
    const QString text = folded(match);
    return std::any_of(required.anyOf.cbegin(), required.anyOf.cend(),
                       [&](const QString& needed) { return text.contains(needed); });
}
