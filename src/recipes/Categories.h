// The category index Structure\ContenusCategories.dat: the header "Version 1", then every distinct pair
// of dish type and category name found in the store, as "<type>/<name>" lines in ascending order of
// their unaccented, case-folded form. The category search window builds its tree from it.
#pragma once
#include "recipes/RecettesHasard.h"
#include <QString>
#include <array>
#include <functional>
#include <vector>

// One category line of the index, as the tree shows it.
struct LigneCategorie {
    int numero = 0;   // 1-based line number after the header
    int type = 0;     // dish-type number (the value of the text before the first "/")
    QString nom;      // the text after the first "/"
    QString cle;      // tree key: "R-" followed by the number with one leading blank
};

// The index as read for the tree.
struct ContenuCategories {
    int total = 0;                          // every category line read (count of the "A-2" node)
    std::vector<LigneCategorie> lignes;     // lines whose dish type is a row of TableTypesPlats
    std::array<int, 16> parType{};          // per dish type 1..15: its number of category lines shown
};

// Rebuilds Structure\ContenusCategories.dat from every entry of the store (both categories of each
// entry, empty ones skipped). The window asks its question, shows its status and refills its tree.
bool EcritIndexCategories();
// True when the first line reads as the header: at least 9 characters, "Version" first, "1" from the
// 9th character on.
bool EnTeteCategoriesValide(const QString &premiereLigne);
// Reads the index for the tree; a missing file, or one whose header is wrong (deleted first), is
// rebuilt before being read. An empty file reads as no lines. Lines whose dish type is not a row of
// TableTypesPlats (above the count, or 0 and below) are counted in `total` but not listed.
bool LitIndexCategories(ContenuCategories &contenu);
// " [" n " catégorie" ("s" from 2 on) "]": the count suffix of the tree's nodes.
QString SuffixeNombreCategories(int n);
// The row number (decimal text) of the first row of TableTypesPlats whose key is "T-" followed by the
// text; "" when none.
QString ChercheNumeroType(const QString &typePlat);
// The dish type of a TypePlat text when it is a row of TableTypesPlats (1..count); 0 otherwise: such a
// recipe has no node in the hit tree and the fillers leave it out instead of failing.
int TypePlatValide(const QString &typePlat);
// The same for a dish-type number already read (a bulk scan reads it from the stored bytes).
int TypePlatValide(double valeur);
// The same against a row count read beforehand (the scan's threads do not read the table).
int TypePlatValide(double valeur, int nbTypes);

// Stores new categories and a new dish type (the key "T-" + number chosen in the window) into entry n.
// typeChange is set when the number differs from the entry's TypePlat (compared as text): the window
// then moves the recipe's node. RecetteSauveeAvant becomes true. False when nothing was written.
bool MajCategoriesRecette(int n, const QString &cleType, const QString &categorie1, const QString &categorie2,
                          bool &typeChange);

// Selection codes of the category search: recipes without category, and every recipe.
inline const QString CodeSansCategorie = QStringLiteral("100");
inline const QString CodeToutesCategories = QStringLiteral("200");
// The recipes of a category search, in store order, at most `limite`: every recipe for "200", those whose
// category 1 is empty for "100", else those whose category 1 or 2 equals the category (exact comparison)
// and whose dish type is the code. apresEntree(i) is called after entry i was looked at, for the gauge.
std::vector<RecetteTiree> RecettesDeCategorie(const QString &categorie, const QString &code, int limite,
                                              const std::function<void(int i)> &apresEntree = {});
