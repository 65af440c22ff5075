// The commands of the main window's popup menu MenuIngredient, on the node selected in the ingredient
// manager's tree: open the ingredient editor prepared for a new record of a given kind attached to the
// selected record, or for turning the selected record into another kind. None writes the base: the
// editor's save does.
#pragma once

enum class CommandeIngredient {
    CreeIngredient,
    CreeSousGroupe,
    CreeSynonymeGroupe,
    CreeSynonymeIngr,
    CreeDoseIngr,
    CreeDoseGroupe,
    DevientSynonyme,
    DevientGroupe,
    DevientDose,
    DevientIngredient,
    Autre,
};

// Runs the command; an edited node with unsaved changes is only left when the user agrees.
void ExecuteCommandeIngredient(CommandeIngredient commande);
