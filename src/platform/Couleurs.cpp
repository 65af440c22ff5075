/*
 * Converts between QColor and integers with red in the low byte: 0x0080FF gives red 255, green
 * 128, blue 0.
 */
#include "platform/Couleurs.h"

QColor CouleurVB(int valeur)
{
    if (valeur < 0 || valeur > 0xFFFFFF)
        return QColor();
    return QColor(valeur & 0xFF, (valeur >> 8) & 0xFF, (valeur >> 16) & 0xFF);
}

int ValeurCouleurVB(const QColor &couleur)
{
    if (!couleur.isValid())
        return -1;
    const QColor rgb = couleur.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}
