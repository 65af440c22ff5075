// The jobs on the recipes listed in the recipe list window's hit tree: re-analysing their ingredients
// and the ingredient statistics shown in frmStatistiques.
#pragma once

// Recipe nodes of the hit tree: its node count minus the dish-type items of Combo3.
int NbRecettesListees();
// "Pas de recette listée !" when the tree holds no recipe; otherwise analyses every listed recipe with
// the progress window (stop button "Arrêter l'analyse") and stores the codes found, then shows the list.
void IndexeRecettesListees();
// "Aucune recette de listée !" when the tree holds no recipe; otherwise counts the ingredients of the
// listed recipes with the progress window (stop button "Annuler les statistiques") and fills and shows
// frmStatistiques, or closes it when the job was stopped.
void CalculeStatistiques();
