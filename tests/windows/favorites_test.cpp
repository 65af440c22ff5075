// The favourites listed in the hit tree.
#include "environnement_fenetres.h"
#include "recipes/Commissions.h"
#include "windows/Favorites.h"

using Favorites = EnvironnementFenetres;

// Recipes are numbered in the order they are added, 1 to 4. The favourites file holds one number
// per line between slashes.
TEST_F(Favorites, ListeesSousLeurTypeEtNumerosDisparusIgnores)
{
    ajoute(QStringLiteral("Velouté"), QStringLiteral("1"));
    ajoute(QStringLiteral("Daube"), QStringLiteral("2"));
    ajoute(QStringLiteral("Far breton"), QStringLiteral("3"));
    ajoute(QStringLiteral("Hors table"), QStringLiteral("12"));
    // 9 is past the store, 4 has a dish type with no root, 3 is marked twice.
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminFavorites, "/3/\r\n/9/\r\n/1/\r\n/4/\r\n/3/\r\n"));
    AfficheFavorites();
    EXPECT_TRUE(repondeur.vues.empty());
    ArbreCles *a = frmListeRecettes::instance()->ListeRecettesAffichees;
    QStringList cles;
    // The tree also holds the dish type roots, so the loop keeps the recipe nodes and writes each
    // with its parent's key.
    for (int i = 1; i <= a->Count(); ++i)
        if (a->Item(i).Key().startsWith(QLatin1String("R-")))
            cles << a->Item(i).Parent().Key() + QLatin1Char('>') + a->Item(i).Key() + QLatin1Char(':') + a->Item(i).Text();
    // Sorted because the test is about which recipes stand under which type, not about their order
    // in the tree.
    cles.sort();
    EXPECT_EQ(cles, (QStringList{"T-1>R-1:Velouté", "T-3>R-3:Far breton"}));
    EXPECT_TRUE(a->isVisibleTo(frmListeRecettes::instance()));
    EXPECT_EQ(statuts.last(), QStringLiteral("Recettes favorites"));
    EXPECT_EQ(debuts, 1);
    EXPECT_EQ(fins, 1);
}

TEST_F(Favorites, FichierVideOuAbsent)
{
    // First without the file, then with an empty one: both must lead to the same message.
    for (bool present : {false, true}) {
        repondeur.vues.clear();
        QFile::remove(CheminsFichiers.CheminFavorites);
        if (present) {
            ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminFavorites, QByteArray()));
        }
        AfficheFavorites();
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Aucune recette favorite mémorisée !"));
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
        // The message comes before any start of processing is signalled, so there is nothing to
        // end either.
        EXPECT_EQ(debuts, 0);
    }
}
