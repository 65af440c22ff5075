// Control geometry in twips, as the windows' layouts compute it: Left, Top, Width and Height of a control
// inside its parent, read and set in twips through the one pixel conversion.
#pragma once
#include <QWidget>

namespace twips {
double L(const QWidget *w);
double T(const QWidget *w);
double W(const QWidget *w);
double H(const QWidget *w);
void setL(QWidget *w, double v);
void setT(QWidget *w, double v);
void setW(QWidget *w, double v);
void setH(QWidget *w, double v);
void place(QWidget *w, double l, double t, double largeur, double hauteur);
}
