#pragma once

#include <QStringView>

#include <compare>

// How little a text looks like what a person wrote, as a measure to tell two readings of the
// same bytes apart. Only the characters beyond ASCII are judged, each once, by itself and by
// the characters beside it; two readings of one file share the rest.
struct TextOddities
{
    // Characters that are no text at all: controls, unassigned code points, private use,
    // noncharacters and U+FFFD.
    qsizetype noText = 0;
    // Characters out of place among their neighbours: a letter beside a letter of another
    // script, a capital right after a small letter, a small letter between two capitals, an
    // accent with nothing to sit on, and a symbol right after a letter or between two letters
    // (closing quotes, apostrophes, dashes, "™" and "®" follow a word in real text).
    qsizetype outOfPlace = 0;

    friend auto operator<=>(const TextOddities&, const TextOddities&) = default;
};

TextOddities OdditiesOf(QStringView text);
