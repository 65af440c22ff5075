// The ingredient choice of the search by ingredients, as it lives in the base: which records a tab of
// the choice tree lists and in which order, and the lookup of a typed ingredient name.
#pragma once
#include "ingredients/EnregIngredient.h"
#include <QString>
#include <vector>

// One node of the choice tree, in the order the nodes are added.
struct ElementArbreSelection {
    enum class Genre {
        Groupe,     // a group shown at the top level
        SousGroupe, // a group listed among the members of another group
        Ingredient,
    };
    Genre genre = Genre::Ingredient;
    int numero = 0;   // record number (for a group, its group number)
    EnregIngredient enreg;
    int parent = 0;   // the group whose members are being added; 0 at the top level
};

// The nodes of the tab whose Tag is `tag`: 0, the summary tab, lists every active record (neither synonym
// nor dose) whose search state is above 0; another tag lists those whose category is that number. Each
// level is in alphabetical order of the names without accents and case; a group is followed by its
// members (sub-groups recursively). A member whose group is not listed itself comes at the top level,
// so that no chosen record is left out.
std::vector<ElementArbreSelection> ElementsArbreSelection(int tag);

// The record a typed name designates, 0 when none: active records that are not doses, records 1 to
// NbIngredients; names compared in upper case: the display name (not for synonyms and groups), the
// plural, the singular. An equal name wins at once; else the shortest name beginning with the text (the
// later one on equal length); else the last name containing it. A synonym gives the record it belongs to.
int TrouveIngredientSaisi(const QString &texte);

