#pragma once

#include "pattern/EcmaProgram.h"
#include "pattern/EcmaTree.h"

#include <QStringView>

namespace ecma_detail {

// A malformed pattern, or one that uses something the engine does not support. It is thrown anywhere in
// the parser and caught once, in compileProgram.
struct SyntaxError
{
};

// Parses a pattern into a tree, adding the unit matchers its atoms test to program; throws SyntaxError.
PatternTree parsePattern(QStringView pattern, bool ignoreCase, Program& program);

} // namespace ecma_detail
