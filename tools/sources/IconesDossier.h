// The pictures of the tree and combo icons of the default program folder, drawn here with QPainter:
// small plain pictograms on a transparent background, one per file name of the icon lists.
#pragma once
#include <QImage>
#include <QString>

inline constexpr int TailleIcone = 32;

// The picture for an icon file name of Icones/ListeIconesParams.dat or Icones/ListeIconesPlats.dat
// ("photo.png", "etoile-2.png", "plat-soupe.png"...). A name this drawer does not know gets a plain
// plate, tinted after the name, so that every listed file exists.
QImage DessineIcone(const QString &nomFichier);
