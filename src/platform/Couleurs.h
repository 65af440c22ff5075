// Colours held as integers 0x00BBGGRR (red in the low byte), the form the program's settings,
// window code and control properties use, and their conversion to and from QColor.
#pragma once
#include <QColor>

// The integer of a colour from its red, green and blue parts; each part is taken within 0 to 255
// (a value below 0 counts as 0, above 255 as 255). RGB(255, 0, 0) is 0x0000FF, red.
constexpr int RGB(int rouge, int vert, int bleu)
{
    auto borne = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return borne(rouge) | (borne(vert) << 8) | (borne(bleu) << 16);
}

// The QColor of a 0x00BBGGRR integer, opaque. A value outside 0 to 0xFFFFFF (a negative value or
// one with a high byte) names no colour: the result is an invalid QColor, which the controls read
// as "back to the default colour".
QColor CouleurVB(int valeur);

// The 0x00BBGGRR integer of a colour (its alpha is ignored); -1 for an invalid QColor.
int ValeurCouleurVB(const QColor &couleur);
