// How a hit of a search is named and pictured in the hit tree, whatever search listed it.
#pragma once
#include <QString>

// Titles of consecutive hits: a hit whose title equals the title of the hit added just before it is
// named title " {k}", k = 2 for the first repetition, 3 for the next, and so on; k starts again after
// a different title. One object per filling of the tree, fed in the order the hits are added.
class SuiteTitres {
public:
    // The text of the next hit; *repete (when given) tells whether it repeats the previous title (the
    // tree shows such a hit in blue).
    QString texte(const QString &titre, bool *repete = nullptr);

private:
    bool m_premier = true;
    QString m_precedent;
    int m_repetitions = 0;
};

// The picture key of a recipe node from its ingredient count (the entry's NbIngredientsRecette): "Eto-1"
// for an empty count, 0 or less, or 1 to 6; "Eto-2" for 7 to 13; "Eto-3" above.
QString CleImageNombreIngredients(const QString &nbIngredients);
