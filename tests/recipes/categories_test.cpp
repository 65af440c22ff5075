// The category index, dish-type lookups, node keys and the random proposal.
#include "environnement_recettes.h"
#include "recipes/Categories.h"
#include "recipes/RecettesHasard.h"
#include <QFile>
#include <set>

using testsupport::readBytes;
using testsupport::writeBytes;

// Adds a dish-type table of four rows to the recipe folder of the base fixture. The tests lean on
// its size: types 1 to 4 have a row, while 0, 5 or 9 have none.
class Categories : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        // The table is a global, so it is emptied before it is filled. Rows start at 1, which is
        // why noms begins with an unused empty name; row 3 gets the key "T-3".
        TableTypesPlats = {};
        TableTypesPlats.Nb = 4;
        const char *noms[] = {"", "Entrée", "Plat", "Dessert", "Boisson"};
        for (int i = 1; i <= 4; ++i)
            TableTypesPlats.Lignes[size_t(i)] = {QString::fromUtf8(noms[i]), QStringLiteral("T-%1").arg(i)};
    }
};

// Seven recipes give five index lines. Lines sort by type number, then by category without regard
// to accents or case, so Été falls between apéritif and Fêtes. The second category of a recipe
// gets a line of its own, under the same type.
TEST_F(Categories, IndexTrieSansAccentsNiDoublons)
{
    ajoute(entree(QStringLiteral("a"), QStringLiteral("Été"), "2", QString(), QStringLiteral("apéritif")), "t");
    ajoute(entree(QStringLiteral("b"), QStringLiteral("Été"), "2"), "t");        // same pair right after: once
    ajoute(entree(QStringLiteral("c"), QString(), "1"), "t");                    // no category: nothing
    ajoute(entree(QStringLiteral("d"), QStringLiteral("Fromages"), "3"), "t");
    ajoute(entree(QStringLiteral("e"), QStringLiteral("Été"), "2"), "t");        // met again later: sort removes it
    ajoute(entree(QStringLiteral("f"), QStringLiteral("Fêtes"), "02"), "t");    // type read as its number
    ajoute(entree(QStringLiteral("g"), QStringLiteral("Hors type"), "9"), "t");
    ConstruitIndexTitre(false);
    ASSERT_TRUE(EcritIndexCategories());
    // The expected text is UTF-8 in the source but the index holds one byte per accented letter,
    // hence the conversion.
    EXPECT_EQ(readBytes(CheminsFichiers.CheminContenusCategories),
              QString::fromUtf8("Version 1\r\n2/apéritif\r\n2/Été\r\n2/Fêtes\r\n3/Fromages\r\n9/Hors type\r\n")
                  .toLatin1());

    ContenuCategories c;
    ASSERT_TRUE(LitIndexCategories(c));
    EXPECT_EQ(c.total, 5);
    ASSERT_EQ(c.lignes.size(), 4u); // type 9 counted, not listed
    // Keys number the listed lines from 1 in file order, with a blank before the digit.
    EXPECT_EQ(c.lignes[0].cle, QStringLiteral("R- 1"));
    EXPECT_EQ(c.lignes[3].cle, QStringLiteral("R- 4"));
    EXPECT_EQ(c.lignes[3].nom, QStringLiteral("Fromages"));
    // Type 2 has apéritif, Été and Fêtes; the 02 of recipe f counts there too.
    EXPECT_EQ(c.parType[2], 3);
    EXPECT_EQ(c.parType[3], 1);
    // The suffix is given the total, so it says 5 although four lines are listed.
    EXPECT_EQ(SuffixeNombreCategories(c.total), QStringLiteral(" [5 catégories]"));
    EXPECT_EQ(SuffixeNombreCategories(1), QStringLiteral(" [1 catégorie]"));
}

TEST_F(Categories, ChaqueLigneUneSeuleFoisMemeEntreGraphiesDeMemeCle)
{
    // Two spellings of one key, alternating: every line is listed once.
    for (const char *c : {"Été", "ete", "Été", "ete", "Été"})
        ajoute(entree(QStringLiteral("r"), QString::fromUtf8(c), "2"), "t");
    ConstruitIndexTitre(false);
    ASSERT_TRUE(EcritIndexCategories());
    const QByteArray index = readBytes(CheminsFichiers.CheminContenusCategories);
    // Three line ends are the header and the two spellings. Comparing neighbours alone would not
    // do: both spellings sort as equal, so the five lines could stay alternating and none would be
    // dropped.
    EXPECT_EQ(index.count("\r\n"), 3) << index.constData();
    EXPECT_EQ(index.count(QString::fromUtf8("2/Été\r\n").toLatin1()), 1);
    EXPECT_EQ(index.count("2/ete\r\n"), 1);
}

// The store has one category, Soupes, so a total of 1 means the index was rebuilt from the
// recipes, and another total means the file was taken as it stood.
TEST_F(Categories, EnTeteInvalideOuFichierAbsentRegenere)
{
    ajoute(entree(QStringLiteral("a"), QStringLiteral("Soupes"), "1"), "t");
    ConstruitIndexTitre(false);
    struct Cas {
        const char *contenu; // nullptr: no file
        int total;
    };
    // A wrong or missing version number forces a rebuild: the Version 2 file has two lines but
    // gives 1. A valid header with no lines is kept and gives 0, and so does an empty file. A
    // semicolon after Version is accepted like a space.
    const Cas cas[] = {{nullptr, 1},          {"Version 2\r\n1/X\r\n1/Y\r\n", 1}, {"Version\r\n", 1},
                       {"Version 1\r\n", 0},  {"", 0},                             {"Version;1\r\n0/zéro\r\n-1/x\r\n", 2}};
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.contenu ? k.contenu : "absent");
        // The file of the previous case goes first, so that the case without contents really
        // starts with none.
        QFile::remove(CheminsFichiers.CheminContenusCategories);
        if (k.contenu)
            writeBytes(CheminsFichiers.CheminContenusCategories, QString::fromUtf8(k.contenu).toLatin1());
        ContenuCategories c;
        ASSERT_TRUE(LitIndexCategories(c));
        EXPECT_EQ(c.total, k.total);
    }
    // Types 0 and -1 are counted, never listed (no node to hang them under).
    ContenuCategories c;
    // Reads the file left by the last case of the loop, so that case has to stay last: after a
    // rebuild, Soupes would be listed under type 1.
    LitIndexCategories(c);
    EXPECT_TRUE(c.lignes.empty());
}

TEST_F(Categories, TypesPlatsEtClesDeNoeud)
{
    // A type with a row comes back as its number in text form, one without as an empty string.
    EXPECT_EQ(ChercheNumeroType(QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(ChercheNumeroType(QStringLiteral("7")), QString());
    EXPECT_EQ(TypePlatValide(QStringLiteral("4")), 4);
    // 0 stands for a type that is not valid. 2.5 is refused as a whole, not cut down to 2.
    for (const char *t : {"0", "5", "-1", "abc", "2.5", ""})
        EXPECT_EQ(TypePlatValide(QString::fromLatin1(t)), 0) << t;
    // The prefix is returned with its dash and the number goes into n. A blank before the digits,
    // as in the keys of the category index, is skipped.
    int n = 0;
    EXPECT_EQ(DecodeCleNoeud(QStringLiteral("R-12"), n), QStringLiteral("R-"));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(DecodeCleNoeud(QStringLiteral("T-3"), n), QStringLiteral("T-"));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(DecodeCleNoeud(QStringLiteral("I- 5"), n), QStringLiteral("I-"));
    EXPECT_EQ(n, 5);
}

TEST_F(Categories, MiseAJourDesCategoriesDUneRecette)
{
    ajoute(entree(QStringLiteral("a"), QStringLiteral("Avant"), "2"), "t");
    ajoute(entree(QStringLiteral("b")), "t");
    ConstruitIndexTitre(false);
    // Starts as true so that the first call has to clear it.
    bool change = true;
    ASSERT_TRUE(MajCategoriesRecette(1, QStringLiteral("T-2"), QStringLiteral("Après"), QString(), change));
    // The flag speaks of the dish type alone: the category went from Avant to Après, but the type
    // stayed 2.
    EXPECT_FALSE(change);
    ASSERT_TRUE(MajCategoriesRecette(1, QStringLiteral("T-3"), QStringLiteral("Après"), QStringLiteral("Deux"), change));
    EXPECT_TRUE(change);
    const EntreeRecette e = LitFicheRecette(1, false, false);
    EXPECT_EQ(e.Categorie1, QStringLiteral("Après"));
    EXPECT_EQ(e.Categorie2, QStringLiteral("Deux"));
    // The type is given as a node key, "T-3", and stored as the bare number.
    EXPECT_EQ(e.TypePlat, QStringLiteral("3"));
    EXPECT_EQ(LitFicheRecette(2, false, false).Titre, QStringLiteral("b"));
    // The store holds two recipes, so number 5 is refused.
    EXPECT_FALSE(MajCategoriesRecette(5, QStringLiteral("T-3"), QString(), QString(), change));
}

TEST_F(Categories, DixRecettesAuHasardDistinctes)
{
    // The first argument is the dish type to keep, 0 for no filter, and the last one is the seed.
    // An empty store gives an empty draw.
    EXPECT_TRUE(TireRecettesHasard(0, 5000, 1).empty());
    EXPECT_EQ(TexteRecettesProposees(0), QStringLiteral("0 recette proposée au hasard"));
    for (int i = 1; i <= 3; ++i)
        ajoute(entree(QStringLiteral("R%1").arg(i), QString(), QString::number(i)), "t");
    ConstruitIndexTitre(false);
    // With fewer than ten recipes the draw returns them all.
    EXPECT_EQ(TireRecettesHasard(0, 5000, 7).size(), 3u);
    for (int i = 4; i <= 30; ++i)
        ajoute(entree(QStringLiteral("R%1").arg(i), QString(), QString::number(1 + i % 3)), "t");
    ConstruitIndexTitre(false);
    for (quint64 graine : {1u, 2u, 3u}) {
        const auto v = TireRecettesHasard(0, 5000, graine);
        ASSERT_EQ(v.size(), 10u);
        std::set<int> vus;
        for (const RecetteTiree &r : v) {
            // insert reports false for a number already in the set, so a recipe drawn twice fails
            // here.
            EXPECT_TRUE(vus.insert(r.numero).second);
            // Titles carry the recipe number, which shows that the entry returned belongs to the
            // number drawn.
            EXPECT_EQ(r.entree.Titre, QStringLiteral("R%1").arg(r.numero));
        }
    }
    // A filter keeps only its dish type; a filter matching nothing ends once every recipe was tried.
    for (const RecetteTiree &r : TireRecettesHasard(2, 5000, 4))
        EXPECT_EQ(r.entree.TypePlat, QStringLiteral("2"));
    // The recipes made above have types 1 to 3, so type 9 matches none.
    EXPECT_TRUE(TireRecettesHasard(9, 60000, 5).empty());
    // The channel has to be 0 after the draws, including the one that found nothing.
    EXPECT_EQ(CanalFichierTitre, 0);
    EXPECT_EQ(TexteRecettesProposees(10), QStringLiteral("10 recettes proposées au hasard"));
}

TEST_F(Categories, HasardSansLesTypesHorsTable)
{
    // Dish types that are no row of the table (0, above the count, not a number) are never drawn.
    for (const char *t : {"0", "5", "99", "x", "-1"})
        ajoute(entree(QStringLiteral("Perdue %1").arg(QLatin1String(t)), QString(), QString::fromLatin1(t)), "t");
    ajoute(entree(QStringLiteral("Bonne"), QString(), QStringLiteral("4")), "t");
    ConstruitIndexTitre(false);
    for (quint64 graine : {1u, 2u, 3u}) {
        const auto v = TireRecettesHasard(0, 5000, graine);
        // Filter 0 therefore means any type of the table, not any recipe: of six recipes the last
        // alone can be drawn, whatever the seed, and the recipe whose type is 0 does not match.
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].numero, 6);
    }
}

// A recipe belongs to a category through its first or its second one, provided the dish type
// matches too. Case counts here, unlike in the sorting of the index.
TEST_F(Categories, RecettesDUneCategorie)
{
    ajoute(entree(QStringLiteral("a"), QStringLiteral("Crème"), QStringLiteral("3")), "t");
    ajoute(entree(QStringLiteral("b"), QStringLiteral("crème"), QStringLiteral("3")), "t"); // case differs
    ajoute(entree(QStringLiteral("c"), QStringLiteral("Tarte"), QStringLiteral("3"), QString(), QStringLiteral("Crème")), "t");
    ajoute(entree(QStringLiteral("d"), QStringLiteral("Crème"), QStringLiteral("1")), "t");
    ajoute(entree(QStringLiteral("e"), QString(), QStringLiteral("2"), QString(), QStringLiteral("Crème")), "t");
    ConstruitIndexTitre(false);
    auto numeros = [](const std::vector<RecetteTiree> &v) {
        std::vector<int> r;
        for (const RecetteTiree &t : v)
            r.push_back(t.numero);
        return r;
    };
    // Recipe 3 matches by its second category; 2 is left out for its small letter and 4 for its
    // type.
    EXPECT_EQ(numeros(RecettesDeCategorie(QStringLiteral("Crème"), QStringLiteral("3"), 100)), (std::vector<int>{1, 3}));
    EXPECT_EQ(numeros(RecettesDeCategorie(QStringLiteral("Crème"), QStringLiteral("2"), 100)), (std::vector<int>{5}));
    // Having no category means an empty first one: recipe 5 is found although its second category
    // is Crème.
    EXPECT_EQ(numeros(RecettesDeCategorie(QString(), CodeSansCategorie, 100)), (std::vector<int>{5}));
    // The last number is a limit on the results, which come in store order; 0 gives none.
    EXPECT_EQ(numeros(RecettesDeCategorie(QString(), CodeToutesCategories, 3)), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(RecettesDeCategorie(QString(), CodeToutesCategories, 0).empty());
    int vus = 0;
    // The callback receives the numbers of the recipes as the walk reaches them. Recipe 1 already
    // fills the limit of 1, so 2 to 5 are not visited and vus stays at 1.
    RecettesDeCategorie(QStringLiteral("Crème"), QStringLiteral("3"), 1, [&](int i) { vus = i; });
    EXPECT_EQ(vus, 1); // stops at the limit
}

// A store large enough to be walked in several tranches gives the index a single walk gives: lines met
// in several tranches once, and spellings of one key in the order of their first appearance in the store
// (the sort keeps equal keys in the order it is given them).
TEST_F(Categories, IndexEnTranchesCommeEnUnSeulParcours)
{
    std::vector<RecetteAAjouter> recettes;
    const char *graphies[] = {"Été", "ete", "ÉTÉ", "Eté"};
    for (int i = 0; i < 10000; ++i) {
        RecetteAAjouter r;
        // The first half meets the spellings in one order, the second half in the reverse order.
        const int g = i < 5000 ? (i / 7) % 4 : 3 - (i / 7) % 4;
        // Types cycle through 1 to 3. The first half uses second categories 0 to 49, the second
        // half 0 to 60, so many lines come up in both halves and have to be merged.
        r.entree = entree(QStringLiteral("R%1").arg(i), QString::fromUtf8(graphies[g]), QString::number(1 + i % 3),
                          QString(), QStringLiteral("Catégorie %1").arg(i < 5000 ? i % 50 : (i * 7) % 61));
        r.texteStocke = QStringLiteral("texte");
        recettes.push_back(r);
    }
    ASSERT_TRUE(AjouteRecettesMagasin(recettes));
    // Dropping the caches and counting again gives the entries' starts, which the walk in tranches
    // needs.
    OublieCachesMagasin();
    ASSERT_TRUE(ComptabiliseRecettes());
    ASSERT_EQ(NbRecettes, 10000);
    ASSERT_TRUE(EcritIndexCategories());
    // Kept in memory because the second run writes to the same file.
    const QByteArray enTranches = readBytes(CheminsFichiers.CheminContenusCategories);
    // Without the entries' starts of the count, the walk is one pass on the calling thread.
    const int n = NbRecettes;
    OublieCachesMagasin();
    // The count is put back by hand, since ComptabiliseRecettes would bring the starts back with
    // it and the second walk would be in tranches too.
    NbRecettes = n;
    ASSERT_TRUE(EcritIndexCategories());
    EXPECT_EQ(enTranches, readBytes(CheminsFichiers.CheminContenusCategories));
    // The header, then for each of the three types four spellings and 61 numbered categories: 1 +
    // 12 + 183 = 196 lines. Categories 0 to 49 of the first half are among the 61.
    EXPECT_EQ(enTranches.count("\r\n"), 1 + 3 * 4 + 3 * 61);
    EXPECT_TRUE(enTranches.startsWith(QString::fromUtf8("Version 1\r\n1/Catégorie 0\r\n").toLatin1())) << enTranches.left(80).constData();
}
