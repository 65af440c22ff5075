// The rule files of the recipe analysis (Structure\RCT-*.dat and Structure\QTE-*.dat): Windows-1252
// line files, ";" in the first character marks a comment, TAB separates fields.
// Each file is read once and kept with its identity (device, inode, size, modification time); before
// every use the identity is checked again, so an edited file takes effect at once. A missing file
// reads as an empty one.
#pragma once
#include "recipes/MiseAJourRecette.h"
#include <QString>
#include <QStringList>
#include <vector>

// A pair of lines: the sought text, then its replacement (read right after, whatever it holds).
struct PaireRegle {
    QString cherche;
    QString remplacement;
    QString chercheMaj;   // cherche upper-cased, to test quickly whether a text holds it
    bool contientCherche; // the replacement holds the sought text (ignoring case)
};
// A term of QTE-TermeUnite.dat: term TAB factor TAB unit TAB marker.
struct TermeUnite {
    QString ligne;        // the whole line: the value of a "MESURE" mark
    QString terme;
    QString termeMaj;
};
// A term of QTE-TermeQte.dat or QTE-TermeFractions.dat: term TAB value; of QTE-TermeDivers.dat: the
// line upper-cased (value unused).
struct TermeValeur {
    QString terme;
    QString termeMaj;
    QString valeur;
};
// A pair of QTE-StructurePhrase.dat or QTE-FusionQte.dat: a structure line and its calculation.
struct StructureCalcul {
    QString structure;
    QString structureMaj;
    QString calcul;
};
// A line of RCT-NbConvives.dat: word TAB number.
struct MotConvives {
    QString mot;          // field 1, as written
    QString nombre;       // field 2, the result
};

// Rule files are a few kilobytes of hand-edited text: a larger file, or a longer line, is a mistake (a
// wrong file copied in place). Such a file is reported and ignored, such a line reported and skipped;
// so are a file holding a NUL byte (not a text file) and, in the TAB-field files (QTE-TermeUnite,
// QTE-TermeQte, QTE-TermeFractions, RCT-NbConvives), a rule line without a TAB. The report is one
// French message box naming the file and the first faulty line, shown once for each version of the file.
inline constexpr qint64 TailleMaxiFichierRegles = 64 * 1024;
inline constexpr int LongueurMaxiLigneRegles = 1000;
// The word replacements never grow a text past the longest text the store keeps; the quantity
// replacements never grow their phrase (a few words around one ingredient) past this size.
inline constexpr qsizetype TailleMaxiTexteRegles = TailleMaxiRecette;
inline constexpr qsizetype TailleMaxiPhraseQuantite = 1000;

// Parsed content of the rule files, read (or checked) now.
const std::vector<PaireRegle> &ReglesMotsARemplacer();     // RCT-MotsARemplacer.dat
const std::vector<TermeValeur> &ReglesMotsAEviter();       // RCT-MotsAEviter.dat (terme, termeMaj)
const std::vector<PaireRegle> &ReglesMotsQuantite();       // QTE-MotsARemplacer.dat
const std::vector<MotConvives> &ReglesNbConvives();        // RCT-NbConvives.dat
const std::vector<TermeUnite> &TermesUnite();              // QTE-TermeUnite.dat
const std::vector<TermeValeur> &TermesQuantite();          // QTE-TermeQte.dat
const std::vector<TermeValeur> &TermesFractions();         // QTE-TermeFractions.dat
const std::vector<TermeValeur> &TermesDivers();            // QTE-TermeDivers.dat
const std::vector<StructureCalcul> &StructuresPhrase();    // QTE-StructurePhrase.dat
const std::vector<StructureCalcul> &FusionsQuantite();     // QTE-FusionQte.dat

// Applies the word replacements of RCT-MotsARemplacer.dat (ignoring case), each pair again and again
// until it replaces nothing (a pair whose replacement holds its sought text: once; a pair that keeps
// replacing: 100 times at most; the whole pass: 2,000 replacements at most). A replacement never grows
// the text past TailleMaxiTexteRegles: past it, the places left are not replaced. True when the
// text changed: the display and save paths then mark the recipe as edited; the engine itself sets no
// window state.
bool RemplaceMotsRecette(QString &texte);
// Marks every protected phrase of RCT-MotsAEviter.dat as "[!" phrase "!]"; the markers never add more
// than TailleMaxiTexteRegles characters.
void ProtegeMotsAEviter(QString &texte);
// Applies the replacements of QTE-MotsARemplacer.dat once each, never growing the phrase past
// TailleMaxiPhraseQuantite.
void RemplaceMotsQuantite(QString &phrase);
// The number of guests written in the text, as text, or "?".
QString ChercheNbConvives(const QString &texte);
