// Ingredient categories: Structure\ListeCategories.dat, records of three lines (code, name, label) read
// to the end of the file. A name "dispo" marks a vacant slot: it takes a number but no tab and no row
// content. A label "-" means the same as the name. The search-by-ingredients window makes one tab per
// category; the ingredient editor lists the names.
#pragma once
#include <QString>
#include <array>
#include <vector>

// Rows 1..20 (row i = record i of the file, vacant slots included); columns 0 name, 1 label, 2 code.
inline constexpr int NbMaxCategoriesIngredients = 20;
struct TableDesCategoriesIngredients {
    float Nb = 0; // records read, vacant slots included
    std::array<std::array<QString, 3>, NbMaxCategoriesIngredients + 1> Lignes;
};
extern TableDesCategoriesIngredients TableCategoriesIngredients;

// One category tab: caption and Tag.
struct OngletCategorieIngredient {
    QString nom;
    QString code;
};

// One record of the category file: code, name and label ("-" read as the name).
struct CategorieIngredient {
    QString code, nom, libelle;
};
// The records of the file in file order, vacant slots included, at most the first twenty. False when
// the file does not exist or cannot be read.
bool LitListeCategories(std::vector<CategorieIngredient> &categories);

// Fills TableCategoriesIngredients from the file and gives the tabs to add, in file order. Records after
// the twentieth are not read (the table has no row for them). False when the file does not exist (the
// window reports it and the program ends).
bool LitCategoriesIngredients(std::vector<OngletCategorieIngredient> &onglets);
// The label (column 1) of the row whose code is that number; "Non trouvé !" when none.
QString NomCategorieIngredient(int code);
// The row (1..Nb) whose code column equals the text; 0 when none.
int LigneCategorieIngredient(const QString &code);
