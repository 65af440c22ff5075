/*
 * Reads and sets a widget's geometry in twips while Qt keeps whole pixels, so a value read back
 * can differ slightly from the one set. Each single setter hands the other coordinate or dimension
 * back in pixels, unconverted, so that it does not drift.
 */
#include "windows/GeometrieTwips.h"
#include "platform/Twips.h"
#include <algorithm>

namespace twips {
namespace {
int px(double v)
{
    return TwipsVersPixels(v);
}
}
double L(const QWidget *w) { return PixelsVersTwips(w->x()); }
double T(const QWidget *w) { return PixelsVersTwips(w->y()); }
double W(const QWidget *w) { return PixelsVersTwips(w->width()); }
double H(const QWidget *w) { return PixelsVersTwips(w->height()); }
void setL(QWidget *w, double v) { w->move(px(v), w->y()); }
void setT(QWidget *w, double v) { w->move(w->x(), px(v)); }
// A negative size (a window smaller than its controls) shows the control with no size at all.
void setW(QWidget *w, double v) { w->resize(std::max(0, px(v)), w->height()); }
void setH(QWidget *w, double v) { w->resize(w->width(), std::max(0, px(v))); }
void place(QWidget *w, double l, double t, double largeur, double hauteur)
{
    // Only the sizes are held at 0 or more; a negative position is kept.
    w->setGeometry(px(l), px(t), std::max(0, px(largeur)), std::max(0, px(hauteur)));
}
}
