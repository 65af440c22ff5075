// The favourite recipes listed in the hit tree of the recipe list window (the main window's
// "Liste des recettes favorites").
#pragma once

// Lists the recipes of the favourites file under their dish types; "Aucune recette favorite
// mémorisée !" when the file is empty or absent. Favourites whose number is no longer in the store,
// or whose dish type has no root, are not shown.
void AfficheFavorites();
