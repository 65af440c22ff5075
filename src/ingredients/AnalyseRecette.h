// The recipe analysis: finds the ingredients of the base in a recipe text, keeps one hit per
// ingredient, finds the quantity written next to each, and gives the ingredient codes of the recipe
// entry, the ingredient count, the guests and the "<param" lines of the dietetic page.
//
// Three versions of the text: the reference text (the caller's text after the word rules, when asked,
// with every run of blanks reduced to one; positions of the hits are positions in it), the prepared
// text (the reference with a blank in front and behind, protected phrases marked, punctuation and
// CR LF turned into blanks: position p of the prepared text is position p - 1 of the reference), and
// the caller's text. Positions count CR LF as two characters, as the recipe text box does.
#pragma once
#include "ingredients/EnregIngredient.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class ListeAuto;
struct EntreeRecette;

// One hit of an ingredient name in the text.
struct OccurrenceIngredient {
    int enregistrement = 0;        // the record the hit counts for (an ingredient, a group's default
                                   // ingredient, a synonym's record); -1 when the hit was dropped
    int enregistrementTrouve = 0;  // the record whose name was found
    int position = 0;              // 1-based position of the name in the reference text
    int longueur = 0;              // length of the name found
    int groupe = 0;                // GROUPE of the found record, as a whole number
    int groupeSansDefaut = 0;      // the group number when the hit is a group without a default
                                   // ingredient, else 0
    bool garde() const { return enregistrement != -1; }
};

// The quantity found for one counted record.
struct QuantiteIngredient {
    QString grammes;      // weight in grams as text, "0" when no weight could be derived
    int enregistrement = 0;
    QString detail;       // the quantity in its own unit ("0.5 litre / 500 ml", "3 u"), "" for grams
    QString poids;        // grammes & " g" (and " (" dose ")" for grams of a dose), "" without weight
};

struct OptionsAnalyse {
    bool appliquerRegles = false;   // apply RCT-MotsARemplacer.dat first
    bool chercherQuantites = false; // run the quantity pass and build the "<param" lines
    bool chercherConvives = false;  // count the guests in the prepared text
};

struct ResultatAnalyse {
    QString texteReference;
    QString textePrepare;
    bool texteModifieParRegles = false; // the word rules changed the text (only the display and save
                                        // paths mark the recipe as edited)
    QString codes;                      // "/(Top)(Sub)Name/[Group]/..." or "" when nothing was found
    int nbIngredients = 0;
    QList<int> ingredients;             // record numbers, in the order of the codes
    std::vector<OccurrenceIngredient> occurrences; // hit k is occurrences[k - 1], dropped ones included
    std::vector<QuantiteIngredient> quantites;     // in the order of the hits
    // The "<param" lines produced, each after CR LF, then one final CR LF; "" when no weight was found.
    // Commas are points; names are escaped for HTML (& " < >).
    QString donneesDietetiques;
    QString convives;                   // the guests as text, "?" when unknown (when asked)

    // The first quantity row of a record, or nullptr.
    const QuantiteIngredient *quantiteDe(int enregistrement) const;
};

// Analyses a recipe text (line breaks as CR LF). Holds the base in memory for its length unless a
// batch already does.
ResultatAnalyse AnalyseRecette(const QString &texte, const OptionsAnalyse &options);

// A batch of analyses (indexing, re-analysis of the whole store): the base is read once, and the
// index of its names built once, for the life of the batch. Stored texts ("#" for line breaks) go
// through analyseTexteStocke, so that bulk runs store the same codes as the display.
class LotAnalyse {
public:
    LotAnalyse();
    ~LotAnalyse();
    LotAnalyse(const LotAnalyse &) = delete;
    LotAnalyse &operator=(const LotAnalyse &) = delete;
    ResultatAnalyse analyse(const QString &texte, const OptionsAnalyse &options);
    ResultatAnalyse analyseTexteStocke(const QString &texteStocke, const OptionsAnalyse &options);

private:
    struct Prive;
    Prive *d;
};

// A stored recipe text with its "#" line marks turned into CR LF, as the display shows it.
QString TexteStockeEnTexteAnalyse(const QString &texteStocke);

// ---- The routines as the rest of the program calls them ----

// The "<param" lines of the last analysis, completed by the display (CompleteDonneesDietetiques).
extern QString DonneesDietetiques;
// Hits, quantities and guests of the last analysis run through AnalyseTexteRecette.
extern ResultatAnalyse DerniereAnalyse;
// Called by AnalyseTexteRecette when asked to colour (the recipe window installs ColoreAnalyse here).
extern std::function<void()> ColorationAnalyse;
// Shows a text in the status bar (installed by the main window; empty: nothing shown).
extern std::function<void(const QString &)> StatutAnalyse;

// Analyses `texte` (which then holds the prepared text), fills `liste` with the record numbers and gives
// the codes and the count; with chercheQuantites appends the "<param" lines to DonneesDietetiques as it
// was on entry. `inutilise` is passed by the recipe window and never read.
void AnalyseTexteRecette(QString &texte, bool appliqueRegles, QString &codes, int &nbIngredients, ListeAuto &liste,
                         int inutilise, bool chercheQuantites, bool colore);
// The code the analysis writes into CodesIngredients for a record: "[" + its display name + "]" for a
// group listed without a default ingredient (commeGroupe); otherwise its display name preceded by the
// display names of its group chain, each in parentheses, from the top group down. nomAffiche gives the
// display name of a record number.
QString CodeIngredientRecette(const EnregIngredient &e, bool commeGroupe, const std::function<QString(int numero)> &nomAffiche);
// Writes the codes and the count into the recipe entry through the store when either differs; true when
// it stored.
bool EnregistreIngredientsRecette(int numRecette, const QString &codes, int nbIngredients, EntreeRecette &entree);
// Appends the guests line and the recipe-name line to non-empty "<param" lines, as the dietetic page
// reads them; the title is escaped for HTML.
void CompleteDonneesDietetiques(QString &donnees, const QString &convives, const QString &titre);
// & " < > as HTML entities.
QString EchappeHtml(const QString &texte);

// Splits search terms for highlighting and for the search by words: the terms are upper-cased; split
// into blank-separated words (runs of blanks count as one), the words stand at indexes 1..n of the
// result and indexes 0 and n + 1 stay empty; not split, the whole text stands at index 1 of three.
// Users read indexes 1 to size - 2.
void DecoupeEnMots(QStringList &mots, const QString &texte, bool decoupe);
