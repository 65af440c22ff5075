// The shopping list Tmp\Commissions.dat (entries of four lines: recipe number, recipe title, ingredient,
// quantity) and the favourites Tmp\Favorites.dat (one mark "/n/" per line; "[n]" only while the recipes
// are re-sorted). Both refer to recipes by number and are renumbered when a recipe is deleted.
// Every rewrite goes through a work file in the Tmp folder that is renamed over the file.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TransactionMagasin;

// One shopping-list entry.
struct EntreeCommissions {
    QString NumeroRecette;  // line 1, plain decimal text
    QString TitreRecette;   // line 2
    QString Ingredient;     // line 3, as shown in the recipe's ingredient tree
    QString Quantite;       // line 4, the quantities joined by " ou ", or ""
};

// Appends an entry (the file is created when missing). False when it could not be written.
bool AjouteIngredientCommissions(const QString &ingredient, const QString &quantite, const QString &titre,
                                 int numero);
// Removes the first entry of that recipe number, title and ingredient (exact comparison).
bool SupprimeIngredientCommissions(const QString &ingredient, const QString &titre, int numero);
// After recipe n was deleted: drops its entries and lowers the numbers above n by one.
bool SupprimeRecetteCommissions(int n);
// The entries in file order (empty when the file does not exist).
std::vector<EntreeCommissions> LitCommissions();

// Removes the entry of that 1-based ordinal (its place in the file); numero receives its recipe number.
// False when there is no such entry or the file could not be rewritten.
bool SupprimeEntreeCommissions(int ordinal, int &numero);
// Removes every entry of recipe n, in one rewrite of the file. False when the file could not be rewritten.
bool SupprimeEntreesRecetteCommissions(int numero);
// The recipe numbers of the list (Val of line 1), in order of first appearance.
std::vector<int> NumerosRecettesCommissions();

// A node of the shopping-list tree.
struct NoeudCommissions {
    QString cle;        // "R-" + line 1 for a recipe, "I-" + the entry's ordinal (1, 2, ...) for an ingredient
    QString texte;      // the title; the ingredient, followed by " (" quantity ")" when there is one
    QString cleParent;  // "" for a recipe node
    bool deplie = false; // the recipe node of the number asked
};
// The tree, in the order ChargeArbreCommissions adds the nodes; the recipe node whose number equals
// numeroADeplier (-1: none) is marked expanded.
std::vector<NoeudCommissions> NoeudsArbreCommissions(int numeroADeplier);
// The ingredient texts (line 3) of the entries of recipe n, for ticking its ingredient tree.
QStringList IngredientsEnCommissions(int numero);

// Favourites.
// True when the mark "/n/" occurs in the favourites file (a "[n]" mark is not seen).
bool EstFavorite(int numero);
// Adds the mark of n as a line, or removes its first occurrence with its CR LF. temporaire uses "[n]".
bool MajFavori(bool ajoute, int numero, bool temporaire = false);
// After recipe n was deleted: drops its mark and writes "/m-1/" for every mark m above n.
bool RenumeroteFavorites(int numero);
// Turns every "[n]" line back into "/n/" (end of the re-sort).
bool ConvertitMarquesFavorites();
// Adds to a change of several files the favourites and the shopping list renumbered: nouveauNumero gives
// the new number of a recipe (0: removed, its marks and entries dropped). Absent files are left alone;
// a file in which nothing changes is not rewritten. videCommissions: the shopping list is emptied instead.
void RenumeroteListesRecettes(TransactionMagasin &transaction, const std::function<int(int)> &nouveauNumero,
                              bool videCommissions = false);
// The recipe numbers of the favourites file, in file order (the number between the first and the last
// character of each line).
std::vector<int> NumerosFavorites();
// The favourites that exist in the store (1..NbRecettes), with their entries, in file order.
std::vector<std::pair<int, EntreeRecette>> RecettesFavorites();
