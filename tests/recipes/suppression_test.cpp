// Deleting a recipe: the store loses entry and text together, and every list that refers to recipes by
// number follows (favourites, shopping list), the comment goes, the memorised searches are dropped.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/RecherchesMemorisees.h"
#include "recipes/SuppressionRecette.h"

// Puts recipe 3 in all the lists at once: favourites, shopping list, comments and the hits of a
// memorised search. Its neighbours 1, 2, 4 and 5 are there to show which numbers must move after a
// deletion and which must not.
class Suppression : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        for (int i = 1; i <= 5; ++i)
            ajoute(entree(QStringLiteral("Recette %1").arg(i)), QStringLiteral("Texte %1").arg(i));
        for (int f : {2, 5, 3})
            ASSERT_TRUE(MajFavori(true, f));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sucre"), QStringLiteral("50 g"),
                                                QStringLiteral("Recette 3"), 3));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("lait"), QString(), QStringLiteral("Recette 5"), 5));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("oeufs"), QString(), QStringLiteral("Recette 1"), 1));
        ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("AAAA0003"), QStringLiteral("Très bon"), false));
        ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("AAAA0004"), QStringLiteral("Trop salé"), false));
        ASSERT_TRUE(::MemoriseRecherche(QStringLiteral("tarte"), 2, RechercheParMots, {3, 4}));
    }
};

TEST_F(Suppression, RenumeroteLesListesEtOublieLesRecherches)
{
    // Collects the progress messages passed to the callback; only the first is compared below, so
    // later wording may change freely.
    std::vector<QString> statuts;
    ASSERT_TRUE(SupprimeRecette(3, QStringLiteral("AAAA0003"), [&](const QString &t) { statuts.push_back(t); }));
    EXPECT_EQ(NbRecettes, 4);
    const std::vector<Recette> v = toutes();
    ASSERT_EQ(v.size(), 4u);
    // The vector counts from 0, so v[2] is recipe number 3: the former recipe 4 has moved down
    // with its own text.
    EXPECT_EQ(v[2].e.Titre, QStringLiteral("Recette 4"));
    EXPECT_EQ(v[2].texte, QStringLiteral("Texte 4"));
    // From {2, 5, 3}, 3 is dropped, 5 becomes 4, and 2 lies below the deleted number and stays.
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{2, 4}));
    const std::vector<EntreeCommissions> c = LitCommissions();
    ASSERT_EQ(c.size(), 2u);
    // The "sucre" entry of recipe 3 is gone, "lait" goes from 5 to 4, and "oeufs" keeps 1.
    EXPECT_EQ(c[0].NumeroRecette, QStringLiteral("4"));
    EXPECT_EQ(c[0].Ingredient, QStringLiteral("lait"));
    EXPECT_EQ(c[1].NumeroRecette, QStringLiteral("1"));
    // Comments are found by a text key, not by number, so the one for recipe 4 keeps its key
    // although the recipe is renumbered.
    EXPECT_EQ(LitCommentaire(QStringLiteral("AAAA0003")), QString());
    EXPECT_EQ(LitCommentaire(QStringLiteral("AAAA0004")), QStringLiteral("Trop salé"));
    EXPECT_TRUE(LitListeRecherches().empty());
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminListeRecherches));
    EXPECT_EQ(statuts.front(), QStringLiteral("Suppression de l'entrée de la recette..."));
    // The independent reader agrees on the store.
    const QJsonObject l = lecteurIndependant();
    EXPECT_EQ(l.value("entrees").toArray().size(), 4);
    EXPECT_EQ(l.value("textes").toArray().size(), 4);
}

TEST_F(Suppression, UnMagasinInchangeLaisseLesListesIntactes)
{
    const QByteArray favorites = testsupport::readBytes(CheminsFichiers.CheminFavorites);
    const QByteArray commissions = testsupport::readBytes(CheminsFichiers.CheminCommissions);
    // Makes the write fail at the rename step. The hook outlives the call, so it must be cleared
    // before the checks on 0 and 6; their refusal then comes from the number alone.
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &) { return e == EtapeEcriture::Renommage; };
    EXPECT_FALSE(SupprimeRecette(3, QStringLiteral("AAAA0003")));
    SimulationPanneEcriture = nullptr;
    EXPECT_EQ(NbRecettes, 5);
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminFavorites), favorites);
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminCommissions), commissions);
    EXPECT_EQ(LitCommentaire(QStringLiteral("AAAA0003")), QStringLiteral("Très bon"));
    EXPECT_FALSE(SupprimeRecette(0, QString()));
    EXPECT_FALSE(SupprimeRecette(6, QString()));
}

TEST(RenumerotationHits, LesNumerosAuDessusDescendentDansLOrdre)
{
    using V = std::vector<std::pair<int, int>>;
    // Only hits above the deleted number give an (old, new) pair, in ascending order: 3 is left
    // out, and 7 comes before 9. Applied one by one in that order, 6 leaves its place before 7
    // takes it.
    EXPECT_EQ(RenumerotationHits({9, 3, 7}, 5), (V{{7, 6}, {9, 8}}));
    EXPECT_EQ(RenumerotationHits({6, 7}, 5), (V{{6, 5}, {7, 6}}));
    EXPECT_EQ(RenumerotationHits({1, 2}, 5), V{});
    EXPECT_EQ(TexteNombreRecettesProposees(0), QStringLiteral("0 recette proposée"));
    EXPECT_EQ(TexteNombreRecettesProposees(1), QStringLiteral("1 recette proposée"));
    EXPECT_EQ(TexteNombreRecettesProposees(2), QStringLiteral("2 recettes proposées"));
}
