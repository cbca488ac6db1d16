#pragma once

#include <QString>

// Pattern matching with ECMAScript regular-expression semantics. Each call compiles
// its pattern afresh; nothing is kept between calls. A pattern that does not compile
// matches nothing.

// Replaces the matches of pattern in input. In the replacement "$1" stands for the
// text of the first capturing group; every other character stands for itself.
QString RegexReplace(const QString& input, const QString& replacement, const QString& pattern, bool ignoreCase,
                     bool global);

// Whether pattern matches anywhere in input. The global flag makes no difference.
bool RegexTest(const QString& input, const QString& pattern, bool ignoreCase, bool global);
