// The search by ingredients, without its window: the choice lives in the search state of the records of
// the ingredient base (1 wanted, 2 required, 3 forbidden). The window checks the choice, gathers it into
// six lists, scores every recipe entry by its ingredient codes, keeps the best ones and lists them.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Wanted lists hold at most this many items, required and forbidden lists at most the other.
inline constexpr int NbMaxVoulus = 31;
inline constexpr int NbMaxObligatoiresOuInterdits = 21;

// A group chosen together with something inside it makes no sense: for every chosen record that is
// wanted or required, each group above it that is forbidden, wanted or required is told to the user
// (its own message for a forbidden group, another for a chosen one) and its state set back to 0 in the
// base; the pass goes on.
void ResoutConflitsGroupes();

// The choice gathered from the base, in record order.
struct SelectionIngredients {
    QStringList IngredientsVoulus, IngredientsObligatoires, IngredientsInterdits; // CleIngredient keys
    QStringList GroupesVoulus, GroupesObligatoires, GroupesInterdits;             // display names
    QString NomsSelection; // display names of every chosen record, joined by ", "
    QString Termes;        // "/" + name for every chosen record (and the names of a group's members)
    bool vide() const;
    int NbSelectionsPositives() const;
};
// Reads the choice out of the base. The result is "" when accepted, else the refusal to show ("Trop
// d'ingrédients à contrôler !" for a 32nd wanted ingredient...). With avecTermes the highlighting terms
// are gathered too.
QString CollecteSelection(SelectionIngredients &selection, bool avecTermes);

// One hit: the percentage of the recipe's ingredients that the choice covers, and the recipe number.
struct ResultatIngredients {
    qint64 pourcentage = 0;
    int numero = 0;
};
// Scores every recipe entry (1..NbRecettes, read from the entry file as bytes). A recipe is a candidate
// when its ingredient count, as a whole number, is 1 or more and its dish type is a row of
// TableTypesPlats whose entry of typesVoulus (indexed by type number) is true. It is dropped when it
// holds a forbidden item or lacks a required one, and with seLimiter when its count differs from its
// score. Score: the required items, plus each wanted ingredient's occurrences, plus for each wanted group
// the occurrences of "(g)" or, when none, of "[g]". A positive score makes a hit; with only forbidden
// items chosen every remaining candidate is a hit at 0 %. Hits in recipe order. A large store is scanned
// in tranches on several threads (ParcourtEntreesBrutesParTranches). avancement(r), on the calling
// thread, is called about every thousand recipes with the number scanned so far, and after the last one
// with its number. False when the entry file cannot be read.
bool ScoreRecettes(const SelectionIngredients &selection, const std::vector<bool> &typesVoulus, bool seLimiter,
                   std::vector<ResultatIngredients> &resultats, const std::function<void(int r)> &avancement = {});

// How many hits are shown: the limit (NB_RESULTATS_RECH_INGR as a number) or the hit count when smaller,
// but at least 1; 0 without hits.
int NombreResultatsAffiches(double limite, int nbResultats);
// Puts the best `nombre` hits first, best first, as a selection of the maxima would: for each position k
// the first hit of the highest percentage among k and the positions after it is exchanged with the hit
// at k (equal percentages further down may change order). apresPosition(k) is called after position k
// (1-based) is placed. Costs a pass over the hits plus a logarithmic step per placed position.
void TriMeilleursResultats(std::vector<ResultatIngredients> &resultats, int nombre,
                           const std::function<void(int k)> &apresPosition = {});
