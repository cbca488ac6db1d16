#pragma once

#include "pattern/EcmaProgram.h"

#include <QStringView>

#include <memory>

// Compiles a pattern: parses it into a tree, emits instructions from the tree, then finds the join points
// for the failure memo, links runs to the unit tests that follow them and works out the search hints.

namespace ecma_detail {

// nullptr when the pattern is malformed or uses something the engine does not support.
std::unique_ptr<const Program> compileProgram(QStringView pattern, bool ignoreCase);

} // namespace ecma_detail
