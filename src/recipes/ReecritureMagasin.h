// Rewriting the whole store in one pass: a batch of recipes replaced or removed (search and replace,
// maintenance jobs), with everything that refers to the recipes by text or number, all or nothing.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QString>
#include <map>

struct ModificationRecette {
    bool supprimee = false;     // the recipe is removed (later maintenance jobs); false = replaced
    EntreeRecette entree;       // new entry (Titre, CodesIngredients, Categorie1, Categorie2, NbIngredientsRecette, TypePlat)
    QString texteStocke;        // new stored text (the "#"-for-line-break form), without the "[Perso]" marker
    bool personnelle = false;   // personal recipe: the stored text gets the "[Perso]" marker
};

// Rewrites Recettes.dat and Recettes2.dat once each: every recipe not named in `modifications` is copied
// byte for byte, each named recipe (1-based number) is written anew or left out. The comments of changed
// texts are re-keyed from the old text's CRC to the new one (and those of removed recipes dropped) in one
// rewrite of the comment file; favourites and shopping list are renumbered when recipes are removed; all
// files are replaced together through the journal (all or nothing, even on kill -9), then the indexes
// (title index, content index) are rebuilt once and NbRecettes updated. `operation` names the job in the
// journal and the report ("remplacement", "tri", ...). A text or entry that cannot be stored is refused
// before anything is written. Returns false (and nothing changed on disk) on any failure, after telling the
// user through the dialog service.
bool ReecritMagasin(const std::map<int, ModificationRecette> &modifications, const QString &operation);
