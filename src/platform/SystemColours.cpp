/*
 * Reads a scheme colour with GetSysColor and repacks it into 0xRRGGBB; other hosts get none.
 */
#include "platform/SystemColours.h"

#ifdef _WIN32
#include <windows.h>

std::optional<quint32> WindowsSystemColour(SystemColour colour)
{
    const COLORREF rgb = GetSysColor(int(colour));
    return quint32(GetRValue(rgb)) << 16 | quint32(GetGValue(rgb)) << 8 | quint32(GetBValue(rgb));
}

#else

std::optional<quint32> WindowsSystemColour(SystemColour)
{
    return std::nullopt;
}

#endif
