// The records of the recipe store, as the rest of the program handles them.
#pragma once
#include <QString>

// One recipe entry of Recettes\Recettes.dat: six CR LF lines, in this order.
struct EntreeRecette {
    QString Titre;                // the title
    QString CodesIngredients;     // analysed ingredient codes, "/"-joined; "" while not analysed
    QString Categorie1;           // first category name ("" when none)
    QString Categorie2;           // second category name ("" when none)
    QString NbIngredientsRecette; // number of recognised ingredients, decimal text
    QString TypePlat;             // dish-type number, decimal text ("2" when the stored line is empty)

    bool operator==(const EntreeRecette &) const = default;
};

// One record of the content index Tmp\IndexTxtRecette.tmp: byte position (1-based) of a stored text's
// "(" and the size of the whole item, frame included. Both are stored as little-endian doubles.
struct EnregIndexTexte {
    double Position = 0;
    double Taille = 0;
};
