// Result-tree node keys and the "ten random recipes" proposal.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QString>
#include <vector>

// A node key: its first two characters ("R-" recipe, "T-" dish type) and, in numero, the value of the
// rest of the key rounded to a whole number ("R-12" gives "R-" and 12; a blank after the prefix is
// skipped). The windows call it with the key of the node they hold.
QString DecodeCleNoeud(const QString &cle, int &numero);

// One recipe drawn.
struct RecetteTiree {
    int numero = 0;
    EntreeRecette entree;
};

// Up to ten distinct recipes (fewer when the store holds fewer) drawn at random among those whose dish
// type equals `filtre` (0 = any type). A recipe already drawn, or already found not to match the filter,
// is never drawn again, so the draw ends as soon as every recipe was tried, and at the latest after
// `delaiMs` milliseconds (5 seconds for the program). graine 0 seeds the generator from the clock.
// A recipe whose dish type is no row of TableTypesPlats (TypePlatValide gives 0) has no node to go
// under: it is skipped like one of another type. Recipes come in draw order; the window puts each under
// its dish type's node.
std::vector<RecetteTiree> TireRecettesHasard(int filtre, int delaiMs = 5000, quint64 graine = 0);
// The status text of the proposal: n " recette" s " proposée" s " au hasard".
QString TexteRecettesProposees(int n);
