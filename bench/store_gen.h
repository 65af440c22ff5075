// Synthetic recipe stores for the benchmarks: a program folder holding Recettes\Recettes.dat and
// Recettes\Recettes2.dat in the store's formats, with French titles, texts of 600 to 1,500 bytes made
// of a guest line, ingredient lines and preparation steps, analysed ingredient codes for most recipes,
// categories, dish types 1 to 10, some personal recipes, comments (Recettes\Commentaire.dat, keyed by
// the checksum of the text) and favourites (Tmp\Favorites.dat). The same seed gives the same files.
#pragma once
#include <QString>
#include <QtGlobal>

struct MagasinGenere {
    QString dossier;
    int nbRecettes = 0;
    qint64 octetsEntrees = 0;  // size of Recettes.dat
    qint64 octetsTextes = 0;   // size of Recettes2.dat
};

// Writes the store into `dossier` (created when missing; existing store files are replaced).
bool GenereMagasin(const QString &dossier, int nbRecettes, quint64 graine, MagasinGenere *resultat = nullptr);

// A store of that size kept between runs under the temporary folder (or $MIJOTIN_BENCH_DOSSIER):
// generated once, reused while its marker file says it is complete.
bool MagasinDeBanc(int nbRecettes, MagasinGenere &resultat);
