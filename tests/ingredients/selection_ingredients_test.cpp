// The records a tab of the ingredient choice lists, and the lookup of a typed name.
#include "ingredients/SelectionIngredients.h"
#include "outils_ingredients.h"

using namespace outils;

namespace {
QStringList elements(int tag)
{
    QStringList r;
    for (const ElementArbreSelection &e : ElementsArbreSelection(tag)) {
        const char *genre = e.genre == ElementArbreSelection::Genre::Groupe       ? "G"
                            : e.genre == ElementArbreSelection::Genre::SousGroupe ? "S"
                                                                                  : "I";
        r << QStringLiteral("%1%2<%3").arg(QLatin1String(genre)).arg(e.numero).arg(e.parent);
    }
    return r;
}
}

TEST(SelectionIngredients, NomSaisi)
{
    DossierProgramme d;
    std::vector<EnregIngredient> b;
    b.push_back(groupe(QStringLiteral("Choux"), 1));                                  // 1
    b.push_back(ingredient(QStringLiteral("Chou-fleur"), QStringLiteral("Choux-fleurs"), 1)); // 2
    b.push_back(ingredient(QStringLiteral("Chou rouge"), QString(), 1));             // 3
    b.push_back(ingredient(QStringLiteral("Pomme"), QStringLiteral("Pommes")));      // 4
    b.push_back(ingredient(QStringLiteral("Chouquette"), QString()));                // 5
    b.back().ACTIF = false;
    b.push_back(ingredient(QStringLiteral("Compote de pommes"), QString()));         // 6
    b.push_back(ingredient(QStringLiteral("Tarte aux pommes"), QString()));          // 7
    b.push_back(synonyme(QStringLiteral("Brassica"), QString(), 1, true));           // 8
    b.push_back(dose(QStringLiteral("Chou"), QString(), 2));                         // 9
    ecritBase(b);
    const std::pair<const char *, int> cas[] = {
        {"pomme", 4},       // equal to a name
        {"POMMES", 4},      // the plural
        {"chou", 1},        // the shortest name beginning with it (the group's singular, not the dose)
        {"chou r", 3},
        {"ommes", 7},       // found inside names only: the last one in file order
        {"brass", 1},       // a synonym gives the record it belongs to
        {"chouq", 0},       // marked for deletion
        {"", 0},
        {"zzz", 0},
    };
    for (const auto &[texte, attendu] : cas)
        EXPECT_EQ(TrouveIngredientSaisi(QString::fromLatin1(texte)), attendu) << texte;
}

TEST(SelectionIngredients, MembresDontLeGroupeNEstPasListe)
{
    DossierProgramme d;
    std::vector<EnregIngredient> b;
    b.push_back(groupe(QStringLiteral("Agrumes"), 1));        // 1, category 2
    b.back().CAT = 2;
    b.push_back(groupe(QStringLiteral("Boucle"), 2, 2));      // 2, its own parent
    b.back().CAT = 1;
    b.push_back(ingredient(QStringLiteral("Citron"), QString(), 1)); // 3, category 1 in a group of category 2
    b.back().CAT = 1;
    b.push_back(ingredient(QStringLiteral("Abricot"), QString()));   // 4
    b.back().CAT = 1;
    ecritBase(b);
    // The lemon is listed at the top of its own category's tab, and the looped group once.
    EXPECT_EQ(elements(1), (QStringList{"I4<0", "G2<0", "I3<0"}));
    EXPECT_EQ(elements(2), (QStringList{"G1<0"}));
    EXPECT_TRUE(elements(0).isEmpty());
}
