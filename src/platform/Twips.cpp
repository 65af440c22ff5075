/*
 * Converts between twips and pixels in floating point, then rounds and clamps the result to the
 * range of int.
 */
#include "Twips.h"
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

namespace {
int arrondi(double v)
{
    // NaN and infinities give 0; only finite values are clamped.
    if (!std::isfinite(v))
        return 0;
    const double r = std::round(v);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
}

double DpiLogique()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *ecran = QGuiApplication::primaryScreen()) {
            const double dpi = ecran->logicalDotsPerInchX();
            if (dpi > 0)
                return dpi;
        }
    return 96.0;
}

int TwipsVersPixels(double twips, double dpi)
{
    if (dpi <= 0)
        dpi = 96.0;
    // At 96 dpi a pixel is 15 twips: 1000 twips give 66.67, so 67 pixels, which convert back to
    // 1005.
    return arrondi(twips * dpi / TwipsParPouce);
}

int PixelsVersTwips(double pixels, double dpi)
{
    if (dpi <= 0)
        dpi = 96.0;
    return arrondi(pixels * TwipsParPouce / dpi);
}
