// Deleting a recipe from the store with everything that refers to it by number: the memorised searches
// (all dropped), the favourites and the shopping list (its entries dropped, higher numbers lowered by
// one) and its comment. The hit tree's keys are the window's (RenumerotationHits gives the order).
#pragma once
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Status texts of the steps, in order ("Mise à jour des recettes favorites...", ...); may be empty.
using StatutSuppression = std::function<void(const QString &)>;

// Deletes recipe n. The store goes first (entry and text together, crash-safe): when it cannot be
// changed nothing else is, so favourites and shopping list never point past a recipe that is still
// there. Then the favourites and shopping list are renumbered and the comment of cleCommentaire (the
// shown recipe's key, "" for none) is deleted. The memorised searches are dropped before anything.
// False when the store was left unchanged.
bool SupprimeRecette(int n, const QString &cleCommentaire, const StatutSuppression &statut = {});

// The renaming of hit keys after recipe n was deleted: every shown number m above n becomes m - 1, in
// ascending order of m, so that no key is ever held by two nodes while they are rewritten. `numeros`
// are the numbers still shown (the deleted one removed).
std::vector<std::pair<int, int>> RenumerotationHits(std::vector<int> numeros, int n);

// Status panel 3 after a deletion: h " recette" s " proposée" s (s = "s" when h >= 2).
QString TexteNombreRecettesProposees(int h);
