/*
 * Checks how the category tree is filled from the category index, rebuilt from the stored recipes
 * and used to search. Each test prepares or removes the index file, calls RemplitArbreCategories,
 * then reads nodes back by key or position. A click on a node ends in the recipe list window,
 * where the shown numbers are checked along with the status texts, the options and the memorised
 * searches. File paths and window links are globals, so a test has to set them up before the call
 * that uses them.
 */
#include "environnement_fenetres.h"
#include "platform/Couleurs.h"
#include "recipes/RecherchesMemorisees.h"
#include <QFile>

namespace {
using Categories = EnvironnementFenetres;

// QFile::copy does not overwrite an existing file, so the old index must be removed first or the
// copy would fail.
void copieIndex(const QString &nom = QStringLiteral("ContenusCategories.dat"))
{
    QFile::remove(CheminsFichiers.CheminContenusCategories);
    ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("windows/") + nom), CheminsFichiers.CheminContenusCategories));
}

// Flattens the tree into one string per node: parent key, >, own key, text, image, then "gras" if
// bold. Root nodes have an empty parent key, so their strings start with >. Comparing the whole
// list checks order, nesting and looks at once.
QStringList noeuds(ArbreCles *a)
{
    QStringList r;
    // Item() counts from 1, so the loop runs up to and including Count().
    for (int i = 1; i <= a->Count(); ++i) {
        Noeud n = a->Item(i);
        r << n.Parent().Key() + QLatin1Char('>') + n.Key() + QLatin1Char('|') + n.Text() + QLatin1Char('|') + n.Image()
                 + (n.Bold() ? QStringLiteral("|gras") : QString());
    }
    return r;
}
}

TEST_F(Categories, ArbreRempliDepuisLIndex)
{
    copieIndex();
    frmRechParCategories *c = frmRechParCategories::instance();
    c->RemplitArbreCategories();
    // Category nodes follow the types and come in alphabetical order over the whole tree, not type
    // by type. Their keys have a space after R- and jump from 4 to 6, so the number in a key is
    // not the position of the node. Types with categories are bold and carry their own count,
    // singular for one.
    EXPECT_EQ(noeuds(c->ListeCat), (QStringList{
                                       ">A-1| Pas de catégorie|Cat",
                                       ">A-2| Toutes les catégories [6 catégories]|Cat",
                                       ">T-1|Entrée [2 catégories]|T-1|gras",
                                       ">T-2|Plat de viande [1 catégorie]|T-2|gras",
                                       ">T-3|Dessert [2 catégories]|T-3|gras",
                                       "T-1>R- 1|Amuse-bouche|Cat",
                                       "T-3>R- 2|Crème|Cat",
                                       "T-1>R- 3|Été|Cat",
                                       "T-2>R- 4|Gibier|Cat",
                                       "T-3>R- 6|Tarte|Cat",
                                   }));
    EXPECT_EQ(c->ListeCat->Item(QStringLiteral("T-2")).ForeColor(), RGB(44, 70, 50));
    EXPECT_FALSE(c->ListeCat->isHidden());

    // An index holding only its header: singular count, no bold dish type.
    testsupport::writeBytes(CheminsFichiers.CheminContenusCategories, "Version 1\r\n");
    // The second fill must replace the nodes of the first, since the same window and tree are used
    // again.
    c->RemplitArbreCategories();
    EXPECT_EQ(c->ListeCat->Item(QStringLiteral("A-2")).Text(), QStringLiteral(" Toutes les catégories [0 catégorie]"));
    EXPECT_EQ(c->ListeCat->Item(QStringLiteral("T-1")).Text(), QStringLiteral("Entrée"));
    EXPECT_FALSE(c->ListeCat->Item(QStringLiteral("T-1")).Bold());
}

TEST_F(Categories, IndexAbsentOuMalFormeReconstruitSansQuestionAuDemarrage)
{
    ajoute(QStringLiteral("Velouté"), QStringLiteral("1"), QStringLiteral("Hiver"));
    ajoute(QStringLiteral("Civet"), QStringLiteral("2"), QStringLiteral("Hiver"), QStringLiteral("Gibier"));
    frmRechParCategories *c = frmRechParCategories::instance();
    // A null QByteArray stands for a missing file and leads to its removal; the other content is
    // written as an index to be rejected.
    for (const QByteArray &contenu : {QByteArray(), QByteArray("Version 2\r\n1/Vieux\r\n")}) {
        if (contenu.isNull())
            QFile::remove(CheminsFichiers.CheminContenusCategories);
        else
            testsupport::writeBytes(CheminsFichiers.CheminContenusCategories, contenu);
        c->RemplitArbreCategories();
        EXPECT_TRUE(repondeur.vues.empty());
        // The single category comes from the recipe Velouté; the entry "Vieux" of the rejected
        // index must not come through.
        EXPECT_EQ(c->ListeCat->Item(QStringLiteral("T-1")).Text(), QStringLiteral("Entrée [1 catégorie]"));
        // Gibier is the second category of Civet, so finding it shows that the rebuild reads both
        // category fields.
        EXPECT_EQ(c->ListeCat->Item(QStringLiteral("T-2")).Child().Text(), QStringLiteral("Gibier"));
    }

    // Once the program runs, the rebuild asks first; No keeps everything.
    c->Interactif = true;
    // This answer serves for one question. The later call in this test gets the default Yes.
    repondeur.prevoitReponse(ReponseMessage::Non);
    // Stored after the last rebuild, so the tree is out of date: type 1 still shows one category
    // after No, and two, Hiver and Été, after Yes.
    ajoute(QStringLiteral("Salade"), QStringLiteral("1"), QStringLiteral("Été"));
    c->RegenereIndexCategories();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Question);
    EXPECT_TRUE(repondeur.vues[0].texte.endsWith(QStringLiteral("Souhaitez-vous continuer ?")));
    EXPECT_EQ(c->ListeCat->Item(QStringLiteral("T-1")).Children(), 1);
    // The job's text goes where the program's state is told, the panel that "Prêt" takes back at its end.
    QStringList etat;
    LiensFenetres.AfficheStatut = [&etat](const QString &p2, const QString &p3, bool) { etat << p2 + QLatin1Char('|') + p3; };
    c->RegenereIndexCategories(); // answered Oui by default
    EXPECT_EQ(c->ListeCat->Item(QStringLiteral("T-1")).Children(), 2);
    EXPECT_EQ(etat, QStringList{QStringLiteral("Crée la liste des catégories...|")});
}

// The four recipes get the numbers 1 to 4 in the order they are added, and the expected lists
// below use these numbers.
TEST_F(Categories, ClicSurUneCategorieListeSesRecettes)
{
    ajoute(QStringLiteral("Crème brûlée"), QStringLiteral("3"), QStringLiteral("Crème"));
    ajoute(QStringLiteral("Velouté"), QStringLiteral("1"), QStringLiteral("Crème")); // same category, other type
    ajoute(QStringLiteral("Flan"), QStringLiteral("3"), QStringLiteral("Tarte"), QStringLiteral("Crème"));
    ajoute(QStringLiteral("Sans rien"), QStringLiteral("2"), QString(), QStringLiteral("Gibier"));
    copieIndex();
    frmRechParCategories *c = frmRechParCategories::instance();
    frmListeRecettes *f = frmListeRecettes::instance();
    c->RemplitArbreCategories();
    int sauvegardes = 0;
    // Counts the requests to save a pending edit. It returns false, and the search is expected to
    // go on after that.
    LiensFenetres.SauveModifRecette = [&](bool) { return ++sauvegardes, false; };

    const Noeud creme = c->ListeCat->Item(QStringLiteral("R- 2"));
    c->ListeCat_NodeClick(creme);
    // The node is Crème under type 3. Recipe 1 matches by its first category and 3 by its second,
    // while 2 has the category but belongs to type 1.
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{1, 3}));
    // The option keeps the index of the node in the tree, not its key.
    EXPECT_EQ(ValeurOption(QStringLiteral("DERNIERE_CATEGORIE_SELECTIONNEE")), QString::number(creme.Index()));
    EXPECT_EQ(sauvegardes, 1);
    EXPECT_TRUE(statuts.contains(QStringLiteral("Catégorie 'Crème' : 2 recettes en 0 sec.")));
    EXPECT_TRUE(f->ListeRecettesAffichees->Item(QStringLiteral("T-3")).Expanded());
    ASSERT_EQ(LitListeRecherches().size(), 1u);
    EXPECT_EQ(LitListeRecherches()[0].libelle, QStringLiteral("Catégorie '\"Crème\"' - Dessert"));

    // "A-1": category 1 empty, whatever the rest; "A-2": everything up to the limit; neither is memorised.
    c->ListeCat_NodeClick(c->ListeCat->Item(QStringLiteral("A-1")));
    // Recipe 4 has Gibier as second category but an empty first one, which is enough to be listed
    // here.
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{4}));
    EXPECT_TRUE(statuts.contains(QStringLiteral("Recettes sans catégories : 1 recette en 0 sec.")));
    ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"), QStringLiteral("3"));
    c->ListeCat_NodeClick(c->ListeCat->Item(QStringLiteral("A-2")));
    // With the limit at 3, recipe 4 is left out. The order is that of the tree: 2 under type 1,
    // then 1 and 3 under type 3.
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(LitListeRecherches().size(), 1u);

    // A dish-type node only expands: the list stays.
    c->ListeCat_NodeClick(c->ListeCat->Item(QStringLiteral("T-2")));
    EXPECT_TRUE(c->ListeCat->Item(QStringLiteral("T-2")).Expanded());
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{2, 1, 3}));
    // The two counters must agree after the whole series of clicks, including the one that only
    // expands a node.
    EXPECT_EQ(debuts, fins);
}
