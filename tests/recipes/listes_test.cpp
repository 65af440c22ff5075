// Memorised searches, the shopping list and the favourites.
#include "environnement_recettes.h"
#include "recipes/Commissions.h"
#include "recipes/RecherchesMemorisees.h"
#include <QFile>

using testsupport::readBytes;
using testsupport::writeBytes;

// Checks three lists kept on disk beside the recipe store: memorised searches, the shopping list
// and the favourites. The tests call the store's functions, then compare the files' exact bytes or
// what the readers return, so both the format and the behaviour are pinned. Recipes are numbered
// in the order they are added, and the lists refer to them by number; that is why deletions must
// renumber. Within a test each step builds on the files left by the one before, so the order of
// the blocks matters. Messages shown to the user are read back through repondeur.
class Listes : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        // A ceiling of 100 leaves the re-shown lists whole; the first test lowers it to 2 further
        // down and then gets 2 of its 4 results.
        ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"), QStringLiteral("100"));
    }
    static QString resultat(int i) { return CheminsFichiers.CheminRechercheConservee + QString::number(i) + ".tmp"; }
};

TEST_F(Listes, RecherchesMemoriseesAuPlusVingtEtUne)
{
    // Recipes 1 to 3 share one title and recipe 4 differs, which the checks on repeated titles
    // below rely on.
    for (int i = 1; i <= 3; ++i)
        ajoute(entree(i == 3 ? QStringLiteral("Tarte") : QStringLiteral("Tarte")), "t");
    ajoute(entree(QStringLiteral("Soupe")), "t");
    ConstruitIndexTitre(false);

    ASSERT_TRUE(MemoriseRecherche(QStringLiteral("Ingrédients : sel"), 1, RechercheParIngredients, {4}));
    EXPECT_EQ(readBytes(resultat(1)), QByteArray("4\r\n"));
    // One line per search: blank-padded numbers, the file's path, then the label, separated by #.
    // Accents take one byte (é is E9), and the literal is cut after \xE9 because the d that
    // follows would be read as another hex digit.
    EXPECT_EQ(readBytes(CheminsFichiers.CheminListeRecherches),
              " 3# 1#" + QFile::encodeName(resultat(1)) + "#Ingr\xE9" "dients : sel\r\n");
    std::vector<RechercheMemorisee> l = LitListeRecherches();
    // A fatal assertion, since the next lines index the vector.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].texte, QStringLiteral("Ingrédients : sel (1 résultat)"));
    EXPECT_EQ(l[0].cleImage, QStringLiteral("R-3"));

    // 21 lines in the list: a new search drops the last line and its file, the list holds 21 again.
    for (int i = 2; i <= 21; ++i)
        ASSERT_TRUE(MemoriseRecherche(QStringLiteral("Recherche %1").arg(i), i == 2 ? 0 : 2, RechercheParMots, {1, 2}));
    // One search plus twenty makes 21. The newest comes first, so "Recherche 21" is at index 0,
    // "Recherche 2" at 19 and the very first search at 20.
    EXPECT_EQ(LitListeRecherches().size(), 21u);
    EXPECT_EQ(LitListeRecherches()[20].libelle, QStringLiteral("Ingrédients : sel"));
    // The count shown is the one passed by the caller, not the length of the list of numbers: this
    // search was given 0 along with two recipes.
    EXPECT_EQ(LitListeRecherches()[19].texte, QStringLiteral("Recherche 2 (0 résultat)"));
    EXPECT_EQ(LitListeRecherches()[0].texte, QStringLiteral("Recherche 21 (2 résultats)"));
    ASSERT_TRUE(MemoriseRecherche(QStringLiteral("Vingt-deux"), 3, RechercheParCategorie, {1, 2, 3}));
    l = LitListeRecherches();
    EXPECT_EQ(l.size(), 21u);
    EXPECT_EQ(l[20].libelle, QStringLiteral("Recherche 2"));
    // The dropped search's file number 1 is reused by the new one.
    EXPECT_EQ(QDir::fromNativeSeparators(l[0].fichier), resultat(1));
    EXPECT_EQ(readBytes(resultat(1)), QByteArray("1\r\n2\r\n3\r\n"));

    // Re-showing: equal titles in a row get " {k}" and the blue mark; numbers gone are skipped.
    writeBytes(resultat(1), "1\r\n 2 \r\n3\r\n99\r\n4\r\n");
    RechercheRelue r;
    // The argument is the 1-based line in the list, not the number in the file's name; here both
    // happen to be 1.
    ASSERT_TRUE(RelitRechercheMemorisee(1, r));
    EXPECT_EQ(r.libelle, QStringLiteral("Vingt-deux"));
    // Five lines give four results: the blanks around 2 are ignored, and 99 is past the four
    // recipes.
    ASSERT_EQ(r.resultats.size(), 4u);
    EXPECT_EQ(r.resultats[0].texte, QStringLiteral("Tarte"));
    EXPECT_EQ(r.resultats[1].texte, QStringLiteral("Tarte {2}"));
    EXPECT_EQ(r.resultats[2].texte, QStringLiteral("Tarte {3}"));
    EXPECT_TRUE(r.resultats[2].repetition);
    EXPECT_EQ(r.resultats[3].texte, QStringLiteral("Soupe"));
    // The run of equal titles ends at "Soupe", so it gets neither suffix nor mark.
    EXPECT_FALSE(r.resultats[3].repetition);
    ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"), QStringLiteral("2"));
    ASSERT_TRUE(RelitRechercheMemorisee(1, r));
    EXPECT_EQ(r.resultats.size(), 2u);
    EXPECT_EQ(TexteRechercheAffichee(2, 3), QStringLiteral("2 recettes en 3 sec."));
    EXPECT_EQ(TexteRechercheAffichee(1, 0), QStringLiteral("1 recette en 0 sec."));

    // The list holds 21 lines, so 22 is one past its end.
    EXPECT_FALSE(RelitRechercheMemorisee(22, r));
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Recherche inexistante !"));
    QFile::remove(resultat(2));
    // Finds which line names file 2, as a 1-based position; 0 means not found, hence the assertion
    // before it is used.
    const int ligne = [&] {
        const auto v = LitListeRecherches();
        for (size_t i = 0; i < v.size(); ++i)
            if (QDir::fromNativeSeparators(v[i].fichier) == resultat(2))
                return int(i) + 1;
        return 0;
    }();
    ASSERT_GT(ligne, 0);
    // The list still has the line but its file is gone, which gives a different message from a
    // line number out of range.
    EXPECT_FALSE(RelitRechercheMemorisee(ligne, r));
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Fichier de recherche inexistant !"));

    // MEMORISE_RECHERCHES "N": the list is left as it is.
    const QByteArray avant = readBytes(CheminsFichiers.CheminListeRecherches);
    ModifieValeurOption(QStringLiteral("MEMORISE_RECHERCHES"), QStringLiteral("N"));
    EXPECT_FALSE(MemoriseRecherche(QStringLiteral("x"), 0, 1, {}));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminListeRecherches), avant);

    // Erasing stops at the first missing file: file 2 is missing, file 3 stays on disk.
    SupprimeRecherchesMemorisees();
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminListeRecherches));
    EXPECT_FALSE(QFile::exists(resultat(1)));
    EXPECT_TRUE(QFile::exists(resultat(3)));
    EXPECT_TRUE(LitListeRecherches().empty());
    ModifieValeurOption(QStringLiteral("MEMORISE_RECHERCHES"), QString());
    ASSERT_TRUE(MemoriseRecherche(QStringLiteral("y"), 0, 1, {}));
    // Numbering starts again at 1, even though file 3 is still on disk.
    EXPECT_EQ(QDir::fromNativeSeparators(LitListeRecherches()[0].fichier), resultat(1));
}

TEST_F(Listes, UneLigneDeListeNeFaitSupprimerQueDesFichiersDeRecherche)
{
    const QString victime = dossier.path() + "/Recettes/Recettes.dat";
    writeBytes(victime, "precieux");
    QStringList lignes;
    // Twenty ordinary lines and the one below fill the list to its 21, so the next search has to
    // drop the last line, the one naming the recipe file.
    for (int i = 0; i < 20; ++i)
        lignes << QStringLiteral(" 1# 0#%1#L%2").arg(resultat(50 + i)).arg(i);
    lignes << QStringLiteral(" 1# 0#%1#piège").arg(victime);
    QByteArray contenu;
    for (const QString &l : lignes)
        contenu += l.toLatin1() + "\r\n";
    writeBytes(CheminsFichiers.CheminListeRecherches, contenu);
    ASSERT_TRUE(MemoriseRecherche(QStringLiteral("nouvelle"), 0, 1, {}));
    EXPECT_EQ(readBytes(victime), QByteArray("precieux"));
    // The right file name in another folder, or as a relative path, is refused.
    for (const char *chemin : {"/work/Tmp/RechercheConservee1.tmp", "Tmp/RechercheConservee1.tmp"})
        EXPECT_FALSE(EstFichierRechercheConservee(QString::fromLatin1(chemin))) << chemin;
    EXPECT_FALSE(EstFichierRechercheConservee(CheminsFichiers.CheminRechercheConservee + "1.tmp.dat"));
    // Starts with the expected prefix and ends in .tmp, yet climbs out of the folder.
    EXPECT_FALSE(EstFichierRechercheConservee(CheminsFichiers.CheminRechercheConservee + "/../../Recettes.tmp"));
    // At least one digit must stand between the prefix and the extension.
    EXPECT_FALSE(EstFichierRechercheConservee(CheminsFichiers.CheminRechercheConservee + ".tmp"));
    EXPECT_TRUE(EstFichierRechercheConservee(CheminsFichiers.CheminRechercheConservee + "12.tmp"));
}

TEST_F(Listes, ListeDeCommissions)
{
    // Missing file: every reader and editor leaves it alone.
    EXPECT_TRUE(SupprimeIngredientCommissions(QStringLiteral("sel"), QStringLiteral("T"), 1));
    EXPECT_TRUE(SupprimeRecetteCommissions(1));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminCommissions));
    EXPECT_TRUE(NoeudsArbreCommissions(-1).empty());

    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("farine"), QStringLiteral("200 g"), QStringLiteral("Crêpes"), 5));
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("lait"), QString(), QStringLiteral("Crêpes"), 5));
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sel"), QString(), QStringLiteral("Soupe"), 6));
    // The same ingredient again is kept as a separate entry, not merged with the first.
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("farine"), QStringLiteral("200 g"), QStringLiteral("Crêpes"), 5));
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("poivre"), QString(), QStringLiteral("Salade"), 2));
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminCommissions).startsWith("5\r\nCr\xEApes\r\nfarine\r\n200 g\r\n5\r\n"));

    const std::vector<NoeudCommissions> arbre = NoeudsArbreCommissions(5);
    // Entries for recipes 5, 5, 6, 5, 2 make four runs, each opened by a recipe node except the
    // second run of 5, which hangs under the existing R-5: 3 recipe nodes and 5 ingredients.
    ASSERT_EQ(arbre.size(), 8u);
    EXPECT_EQ(arbre[0].cle, QStringLiteral("R-5"));
    EXPECT_TRUE(arbre[0].deplie);
    EXPECT_EQ(arbre[1].cle, QStringLiteral("I-1"));
    EXPECT_EQ(arbre[1].texte, QStringLiteral("farine (200 g)"));
    EXPECT_EQ(arbre[2].texte, QStringLiteral("lait"));
    EXPECT_EQ(arbre[3].cle, QStringLiteral("R-6"));
    EXPECT_FALSE(arbre[3].deplie);
    EXPECT_EQ(arbre[5].cleParent, QStringLiteral("R-5"));
    EXPECT_EQ(arbre[5].cle, QStringLiteral("I-4"));
    EXPECT_EQ(IngredientsEnCommissions(5), (QStringList{"farine", "lait", "farine"}));

    // Unticking removes the first matching entry only.
    ASSERT_TRUE(SupprimeIngredientCommissions(QStringLiteral("farine"), QStringLiteral("Crêpes"), 5));
    EXPECT_EQ(IngredientsEnCommissions(5), (QStringList{"lait", "farine"}));
    // Title and number must both match; no match is still a success and removes nothing.
    ASSERT_TRUE(SupprimeIngredientCommissions(QStringLiteral("farine"), QStringLiteral("Autre titre"), 5));
    EXPECT_EQ(IngredientsEnCommissions(5).size(), 2);

    // Deleting recipe 5: its entries go, 6 becomes 5, 2 stays.
    ASSERT_TRUE(SupprimeRecetteCommissions(5));
    const auto v = LitCommissions();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].NumeroRecette, QStringLiteral("5"));
    EXPECT_EQ(v[0].TitreRecette, QStringLiteral("Soupe"));
    EXPECT_EQ(v[1].NumeroRecette, QStringLiteral("2"));
}

TEST_F(Listes, Favorites)
{
    EXPECT_FALSE(EstFavorite(12));
    EXPECT_TRUE(RenumeroteFavorites(3));
    EXPECT_TRUE(ConvertitMarquesFavorites());
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminFavorites));

    ASSERT_TRUE(MajFavori(true, 12));
    ASSERT_TRUE(MajFavori(true, 5));
    ASSERT_TRUE(MajFavori(true, 6));
    ASSERT_TRUE(MajFavori(true, 2));
    EXPECT_TRUE(EstFavorite(12));
    EXPECT_TRUE(EstFavorite(2));
    // The slashes around each number keep 1 or 2 from being found inside 12.
    EXPECT_FALSE(EstFavorite(1));
    ASSERT_TRUE(MajFavori(false, 2));
    EXPECT_FALSE(EstFavorite(2));
    EXPECT_TRUE(EstFavorite(12));
    ASSERT_TRUE(MajFavori(false, 2)); // absent: no change
    // Marks stay in the order they were added, not sorted by number.
    EXPECT_EQ(readBytes(CheminsFichiers.CheminFavorites), QByteArray("/12/\r\n/5/\r\n/6/\r\n"));

    // Deleting recipe 5 drops its mark and renumbers 6 to 5 (and 12 to 11).
    ASSERT_TRUE(RenumeroteFavorites(5));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminFavorites), QByteArray("/11/\r\n/5/\r\n"));

    // The re-sort's temporary marks are not seen until converted.
    ASSERT_TRUE(MajFavori(false, 11));
    // The third argument writes a temporary mark, which the conversion below turns into an
    // ordinary one in its place after 5.
    ASSERT_TRUE(MajFavori(true, 3, true));
    EXPECT_FALSE(EstFavorite(3));
    ASSERT_TRUE(ConvertitMarquesFavorites());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminFavorites), QByteArray("/5/\r\n/3/\r\n"));
    EXPECT_TRUE(EstFavorite(3));
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{5, 3}));

    // Four recipes: mark 3 now has a recipe behind it, mark 5 has none.
    for (int i = 1; i <= 4; ++i)
        ajoute(entree(QStringLiteral("R%1").arg(i)), "t");
    ConstruitIndexTitre(false);
    const auto favorites = RecettesFavorites();
    ASSERT_EQ(favorites.size(), 1u); // 5 is beyond the store
    EXPECT_EQ(favorites[0].first, 3);
    EXPECT_EQ(favorites[0].second.Titre, QStringLiteral("R3"));
}
