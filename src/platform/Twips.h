// Window geometry kept in the settings is in twips (1/1440 inch); the screen works in pixels.
// The conversion uses the logical DPI of the primary screen (96 when there is no screen).
#pragma once

// Twips per inch.
inline constexpr int TwipsParPouce = 1440;

// Logical dots per inch of the primary screen.
double DpiLogique();
// Twips to pixels, rounded to the nearest pixel.
int TwipsVersPixels(double twips, double dpi = DpiLogique());
// Pixels to twips, rounded to the nearest twip.
int PixelsVersTwips(double pixels, double dpi = DpiLogique());
