#pragma once

#include <QFont>
#include <QIcon>

// The program's icon: a sheet of parchment with lines of text.
QIcon ProgramIcon();

// The small UI font the windows were laid out for.
QFont DialogFont();

// One look for the whole program: the dialog font for every window, menu, tooltip and
// message box, and frames whose caption sits on their border line, so the controls laid
// out under the caption stay inside the frame.
void ApplyProgramLook();
