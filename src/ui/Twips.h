#pragma once

#include <QRect>

// Layouts are given in twips (1/1440 inch); 15 twips make one device-independent
// pixel, so Qt scales them on high-DPI screens.
constexpr int Twips(int twips)
{
    return (twips * 2 + 15) / 30; // rounded to the nearest pixel
}

constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}
