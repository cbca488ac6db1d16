#pragma once

#include <QtGlobal>

#include <optional>

// Colours of the Windows colour scheme, by the index GetSysColor takes.
enum class SystemColour { InactiveTitleBar = 3, WindowBackground = 5, InactiveBorder = 11 };

// The colour the Windows scheme gives, as 0xRRGGBB; none on other hosts.
std::optional<quint32> WindowsSystemColour(SystemColour colour);
