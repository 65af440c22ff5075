// Quantity term marking: in the short phrase around an ingredient name, every word that says something
// about a quantity is recorded in the mark table and replaced by the tag of its kind ("<DOSE>",
// "<MESURE>", "<DIVERS>", "<QUANTITE>", "<QUANTITE-FRACTION>"). Positions are 1-based in the phrase.
#pragma once
#include <QString>
#include <vector>

// One mark: kind "DOSE", "MESURE", "DIVERS", "QTE" or "QTE-FRACTION"; its value (the number of a
// quantity, the QTE-TermeUnite.dat line of a measure, the upper-cased term of a "DIVERS", the record
// number of a dose); where the marked text started and how long it was (the text, not the tag).
// A position of 0 marks an entry dropped while a marker runs.
struct MarqueQuantite {
    QString genre;
    QString valeur;
    int position = 0;
    int longueur = 0;
};
using MarquesQuantite = std::vector<MarqueQuantite>;

inline const QString BaliseDose = QStringLiteral("<DOSE>");
inline const QString BaliseMesure = QStringLiteral("<MESURE>");
inline const QString BaliseDivers = QStringLiteral("<DIVERS>");
inline const QString BaliseQuantite = QStringLiteral("<QUANTITE>");
inline const QString BaliseFraction = QStringLiteral("<QUANTITE-FRACTION>");

// The markers, run in this order by the quantity analysis.
void MarqueDoses(QString &phrase, int numIngredient, MarquesQuantite &marques);
void MarqueMesures(QString &phrase, MarquesQuantite &marques);
void MarqueDivers(QString &phrase, MarquesQuantite &marques);
void MarqueQuantites(QString &phrase, MarquesQuantite &marques);
void MarqueFractions(QString &phrase, MarquesQuantite &marques);
// Resolves the overlaps among the entries after index k (the longer or containing span wins), drops
// the losers, writes the tag in place of each survivor and shifts the positions after it.
void RemplaceParBalise(QString &phrase, const QString &balise, int k, MarquesQuantite &marques);
// Subtracts d from every position greater than p, for the entries from `premier` on except `sauf`.
void DecaleMarques(int d, int sauf, int p, MarquesQuantite &marques, int premier);
// Sorts the marks by position.
void TrieMarquesQuantite(MarquesQuantite &marques);

// VB-style substring: from the 1-based start, at most n characters (n < 0: to the end); clamped to the text.
QString MilieuTexte(const QString &texte, qsizetype debut, qsizetype n = -1);
