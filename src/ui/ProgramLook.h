#pragma once

#include <QFont>
#include <QIcon>

// The program's icon: a sheet of parchment with lines of text.
QIcon ProgramIcon();

// The small UI font the windows were laid out for.
QFont DialogFont();
