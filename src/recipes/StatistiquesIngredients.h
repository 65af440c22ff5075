// Ingredient statistics of a list of recipes: how often each ingredient (or group) of the base occurs
// in their analysed codes, and how many recipes have each number of ingredients. The counters live in
// memory for one run; the ingredient base is only read.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

struct ResultatStatistiques {
    int scannees = 0;        // recipes read
    bool arrete = false;     // the stop request ended the run
    QStringList classement;  // at most 200 lines: display name " (" percent " %)", most frequent first
    QStringList repartition; // "n recette(s) contenant k ingrédient(s)" / "n recette(s) avec plus de 30
                             // ingrédients", largest count first
};

// Counts over the recipes of those numbers (numbers outside 1..NbRecettes are read as unreadable
// recipes and count as scanned with nothing). Each "/"-separated code of CodesIngredients, from the
// first until the first empty one, is matched to the base record whose code the analysis writes (a
// group as "[name]", an ingredient as its group chain and name); the first record wins when two give
// the same code. Progress through SuiviTraitementsLongs: gauge = scanned / nbListees x 100, status
// "Statistiques :  n recette(s) scannée(s)", stop honoured between two recipes.
ResultatStatistiques StatistiquesRecettes(const std::vector<int> &numeros, int nbListees);
