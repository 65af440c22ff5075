// Progress gauge drawn into a picture box (a QLabel showing a pixmap): a bar filled from the left
// edge over a percentage of the box's width, with a caption centred on it. The box keeps the text
// form of the last percentage drawn in its "Tag" property, so a repeated percentage draws nothing.
// The fill colour is the box's "CouleurRemplissage" property (a QColor; the palette's highlight
// colour when unset); the background is the palette's window colour, the caption uses the box's font
// and its palette's window-text colour.
//
// Also the font fitting of a word-wrapped label.
#pragma once
#include <QColor>
#include <QString>

class QLabel;

// Name of the property holding the last percentage drawn, as " 50" (a blank before non-negative numbers).
inline constexpr const char *ProprieteTagJauge = "Tag";
inline constexpr const char *ProprieteCouleurRemplissage = "CouleurRemplissage";

// Sets the colour of the bar.
void CouleurRemplissageJauge(QLabel *boite, const QColor &couleur);

// Draws the gauge at the percentage with the caption, unless the box already shows that percentage.
void AfficheJauge(QLabel *boite, int pourcentage, const QString &legende);
// Shows the box and draws the gauge at 0 without caption.
void InitialiseJauge(QLabel *boite);
// Hides the box.
void MasqueJauge(QLabel *boite);

// Puts the text into the label and sets the label's font to the largest size, in steps of 0.5 point
// from 8, at which the text, wrapped at its blanks, fits the label's width and height. tailleMaxi
// below 1 means no maximum. A text that does not fit at 8 points gets 7.5. An empty text changes nothing.
void AjusteTaillePolice(QLabel *etiquette, const QString &texte, int tailleMaxi);
