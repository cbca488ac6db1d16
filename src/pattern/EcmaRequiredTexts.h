#pragma once

#include "pattern/EcmaProgram.h"
#include "pattern/EcmaTree.h"

namespace ecma_detail {

// The literal texts of which every match of a pattern holds one, so that a search can look for them
// first; none where the pattern needs no such text. ignoreCase: ASCII letters stand for both cases.
RequiredTexts requiredTextsOf(const PatternTree& tree, const Program& program, bool ignoreCase);

} // namespace ecma_detail
