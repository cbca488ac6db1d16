#pragma once

#include <QtGlobal>

#include <algorithm>

// The last match that starts at or before last, where scan(from, to) gives the first match
// starting in [from, to], or -1. It goes backwards in stretches that are each searched
// forwards, so a finder's fast forward loop serves both ways.
template <typename Scan> qsizetype FindLastByStretches(qsizetype last, Scan scan)
{
    constexpr qsizetype Stretch = 4096;
    for (qsizetype end = last; end >= 0; end -= Stretch) {
        qsizetype found = -1;
        for (qsizetype at = scan(std::max<qsizetype>(0, end - Stretch + 1), end); at >= 0;
             at = at < end ? scan(at + 1, end) : -1)
            found = at;
        if (found >= 0)
            return found;
    }
    return -1;
}
