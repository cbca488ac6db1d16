#pragma once

#include "platform/SystemColours.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

// The program's icon: a sheet of parchment with lines of text.
QIcon ProgramIcon();

// The small UI font the windows were laid out for.
QFont DialogFont();

// A colour of the host's scheme: on Windows the system colour itself, elsewhere the palette's
// colour nearest in meaning.
QColor SystemColourOf(SystemColour colour, const QPalette& palette);

// One look for the whole program: the dialog font for every window, menu, tooltip and
// message box, and frames whose caption sits on their border line, so the controls laid
// out under the caption stay inside the frame.
void ApplyProgramLook();
