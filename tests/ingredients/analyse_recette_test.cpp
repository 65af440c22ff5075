// The recipe analysis: the walk-through recipe, the search rules of the hits, protected zones, codes,
// and writing the codes back into the recipe entry.
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "outils_ingredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ListeAuto.h"
#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace outils;

namespace {
// The walk-through base:
//  1 Produits laitiers (group 1)   2 Laits (group 2 in 1)   3 Lait (in Laits)   4 Farine   5 Œuf
std::vector<EnregIngredient> baseExemple()
{
    return {
        groupe(QStringLiteral("Produits laitiers"), 1),
        groupe(QStringLiteral("Laits"), 2, 1),
        ingredient(QStringLiteral("Lait"), QStringLiteral("laits"), 2, 64, 3.6, 3.2, 4.8, -1, 1.03, 10),
        ingredient(QStringLiteral("Farine"), QStringLiteral("farines"), 0, 364, 1, 10, 76),
        ingredient(QStringLiteral("Œuf"), QStringLiteral("œufs"), 0, 140, 10, 12, -1, 50),
    };
}

QStringList texteHits(const ResultatAnalyse &r)
{
    QStringList l;
    for (const OccurrenceIngredient &o : r.occurrences)
        l << QStringLiteral("%1:%2@%3+%4").arg(o.enregistrement).arg(o.enregistrementTrouve).arg(o.position).arg(o.longueur);
    return l;
}

ResultatAnalyse analyse(const QString &texte, bool quantites = false)
{
    OptionsAnalyse o;
    o.chercherQuantites = quantites;
    return AnalyseRecette(texte, o);
}
}

// "Pour 4 personnes: 200 g de farine, 3 oeufs, 1/2 litre de lait", step by step.
TEST(AnalyseRecette, WalkThrough)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseExemple());
    RepondeurScripte boites;

    const QString texte = QStringLiteral("Pour 4 personnes: 200 g de farine, 3 oeufs, 1/2 litre de lait");
    OptionsAnalyse o;
    o.appliquerRegles = true;
    o.chercherQuantites = true;
    o.chercherConvives = true;
    const ResultatAnalyse r = AnalyseRecette(texte, o);

    // The rules turn "oeufs" into "œufs"; the reference keeps the punctuation.
    EXPECT_TRUE(r.texteModifieParRegles);
    EXPECT_EQ(r.texteReference, QStringLiteral("Pour 4 personnes: 200 g de farine, 3 œufs, 1/2 litre de lait"));
    EXPECT_EQ(r.textePrepare, QStringLiteral(" Pour 4 personnes  200 g de farine  3 œufs  1 2 litre de lait "));
    // Hits in search order (ingredient zone: Lait, Farine, Œuf); positions in the reference text.
    EXPECT_EQ(texteHits(r), (QStringList{QStringLiteral("3:3@57+4"), QStringLiteral("4:4@28+6"),
                                         QStringLiteral("5:5@38+4")}));
    EXPECT_EQ(r.texteReference.mid(57 - 1, 4), QStringLiteral("lait"));
    EXPECT_EQ(r.texteReference.mid(28 - 1, 6), QStringLiteral("farine"));
    EXPECT_EQ(r.texteReference.mid(38 - 1, 4), QStringLiteral("œufs"));

    EXPECT_EQ(r.codes, QStringLiteral("/Farine/(Produits laitiers)(Laits)Lait/Œuf/"));
    EXPECT_EQ(r.nbIngredients, 3);
    EXPECT_EQ(r.ingredients, (QList<int>{4, 3, 5}));
    EXPECT_EQ(r.convives, QStringLiteral("4"));

    ASSERT_EQ(r.quantites.size(), 3u);
    const QuantiteIngredient *lait = r.quantiteDe(3);
    const QuantiteIngredient *farine = r.quantiteDe(4);
    const QuantiteIngredient *oeuf = r.quantiteDe(5);
    ASSERT_TRUE(lait && farine && oeuf);
    EXPECT_EQ(lait->detail, QStringLiteral("0.5 litre / 500 ml"));
    EXPECT_EQ(lait->grammes, QStringLiteral("515"));  // 500 ml x 1.03 g/ml
    EXPECT_EQ(lait->poids, QStringLiteral("515 g"));
    EXPECT_EQ(farine->detail, QString());
    EXPECT_EQ(farine->grammes, QStringLiteral("200"));
    EXPECT_EQ(farine->poids, QStringLiteral("200 g"));
    EXPECT_EQ(oeuf->detail, QStringLiteral("3 u"));
    EXPECT_EQ(oeuf->grammes, QStringLiteral("150")); // 3 x 50 g
    EXPECT_EQ(oeuf->poids, QStringLiteral("150 g"));

    // One "<param" line per weight, in the order of the hits; the weight after the loss rate (Lait
    // loses 10 %); calories, fats, proteins, carbohydrates; an unknown value (-1) leaves its place empty.
    const QString lignes = QStringLiteral(
        "\r\n<param name = \"1\" value = \"463.5/g./Lait/64/3.6/3.2/4.8\">"
        "\r\n<param name = \"2\" value = \"200/g./Farine/364/1/10/76\">"
        "\r\n<param name = \"3\" value = \"150/g./Œuf/140/10/12/\">\r\n");
    EXPECT_EQ(r.donneesDietetiques, lignes);
    // The recipe window completes them with the guests and the recipe name (escaped for HTML).
    QString complet = r.donneesDietetiques;
    CompleteDonneesDietetiques(complet, r.convives, QStringLiteral("Crêpes \"maison\" & <lait>"));
    EXPECT_EQ(complet, lignes + QStringLiteral("<param name = \"ConvivesRecette\" value = \"4\"> \r\n"
                                               "<param name = \"NomRecette\" value = \"Crêpes &quot;maison&quot; "
                                               "&amp; &lt;lait&gt;\">"));
    EXPECT_TRUE(boites.vues.empty());

    // The routine as the recipe window calls it: the text comes back prepared, the list in code order,
    // the lines appended to what DonneesDietetiques held.
    QString t = texte;
    QString codes;
    int nb = 0;
    ListeAuto liste;
    liste.AjoutElement(QStringLiteral("old"));
    DonneesDietetiques = QStringLiteral("\r\n");
    AnalyseTexteRecette(t, true, codes, nb, liste, 0, true, false);
    EXPECT_EQ(t, r.textePrepare);
    EXPECT_EQ(codes, r.codes);
    EXPECT_EQ(nb, 3);
    EXPECT_EQ(liste.NbElementsListe(), 3);
    EXPECT_EQ(liste.RenvoieElement(0), QStringLiteral("4"));
    EXPECT_EQ(DonneesDietetiques, QStringLiteral("\r\n") + lignes);
    EXPECT_EQ(DerniereAnalyse.occurrences.size(), 3u);

    // Without quantities the lines are not touched; a text without weights empties them.
    AnalyseTexteRecette(t = texte, true, codes, nb, liste, 0, false, false);
    EXPECT_EQ(DonneesDietetiques, QStringLiteral("\r\n") + lignes);
    AnalyseTexteRecette(t = QStringLiteral("du sel"), false, codes, nb, liste, 0, true, false);
    EXPECT_EQ(DonneesDietetiques, QString());
    EXPECT_EQ(codes, QString()); // nothing found: empty, not a lone "/"
    EXPECT_EQ(nb, 0);
}

TEST(AnalyseRecette, SameIngredientTwiceAndSynonyms)
{
    DossierProgramme d;
    ecritBase({
        ingredient(QStringLiteral("Tomate"), QStringLiteral("tomates")),
        ingredient(QStringLiteral("Pomme"), QStringLiteral("pommes")),
        ingredient(QStringLiteral("Pomme de terre"), QStringLiteral("pommes de terre")),
        synonyme(QStringLiteral("patate"), QStringLiteral("patates"), 3),
    });
    // Counted once, at the first occurrence; the synonym counts for its record and is dropped as a
    // duplicate; "pomme" inside "pommes de terre" is dropped as contained in the longer hit.
    const ResultatAnalyse r = analyse(QStringLiteral("2 tomates et 1 tomate, 3 pommes de terre, 2 patates"));
    EXPECT_EQ(texteHits(r), (QStringList{QStringLiteral("1:1@3+7"), QStringLiteral("-1:1@16+6"),
                                         QStringLiteral("-1:2@26+6"), QStringLiteral("3:3@26+15"),
                                         QStringLiteral("-1:4@45+7")}));
    EXPECT_EQ(r.codes, QStringLiteral("/Pomme de terre/Tomate/"));
    EXPECT_EQ(r.ingredients, (QList<int>{3, 1}));
}

TEST(AnalyseRecette, ProtectedAndBracketedZones)
{
    DossierProgramme d;
    ecritBase({ingredient(QStringLiteral("Lait"), QString()), ingredient(QStringLiteral("Sel"), QString()),
               ingredient(QStringLiteral("Coco"), QString())});
    testsupport::writeBytes(CheminsFichiers.CheminRctMotsAEviter,
                            Codec1252::encode(QStringLiteral("lait de coco\r\nde coco\r\n")));
    // Inside a protected phrase the name is not counted; occurrences before and after it are (the
    // later one here dropped as the same ingredient twice).
    ResultatAnalyse r = analyse(QStringLiteral("lait, lait de coco, lait"));
    EXPECT_EQ(texteHits(r), (QStringList{QStringLiteral("1:1@1+4"), QStringLiteral("-1:1@21+4")}));
    r = analyse(QStringLiteral("du lait de coco puis du lait"));
    EXPECT_EQ(texteHits(r), QStringList{QStringLiteral("1:1@25+4")});
    // Inside ordinary brackets the occurrence is skipped and the next one is still found.
    r = analyse(QStringLiteral("[sel] et sel"));
    EXPECT_EQ(texteHits(r), QStringList{QStringLiteral("2:2@10+3")});
    // Nested protected phrases: every removed marker counts, so "sel" right after stays a hit.
    r = analyse(QStringLiteral("lait de coco sel"));
    EXPECT_EQ(texteHits(r), QStringList{QStringLiteral("2:2@14+3")});
    r = analyse(QStringLiteral("lait de coco lait de coco sel"));
    EXPECT_EQ(texteHits(r), QStringList{QStringLiteral("2:2@27+3")});
    // Markers typed in the recipe itself are ordinary brackets: positions stay those of the text.
    r = analyse(QStringLiteral("[!sel!] sel"));
    EXPECT_EQ(texteHits(r), QStringList{QStringLiteral("2:2@9+3")});
    EXPECT_EQ(r.textePrepare, QStringLiteral(" [!sel!] sel "));
}

// A qualifier such as "séché" makes another food of a food, but not of a spice, an herb or a condiment,
// whose categories are known by their names in the category list, whatever their codes.
TEST(AnalyseRecette, DriedSpicesKnownByTheirCategoryNames)
{
    struct Cas {
        const char *liste; // the category file: code, name, label
        float categorieOrigan, categorieBouillon, categorieTomate;
    };
    const Cas cas[] = {
        {"12\r\nCondiments\r\n-\r\n13\r\nÉpices\r\n-\r\n1\r\nLégumes\r\n-\r\n", 13, 12, 1},
        {"3\r\nÉpices\r\nÉpices et herbes\r\n7\r\nCondiments\r\nSauces et bouillons\r\n12\r\nLégumes\r\n-\r\n", 3, 7, 12},
        {"4\r\nAromates\r\n-\r\n5\r\nSauces\r\nCondiments et bouillons\r\n13\r\nLégumes\r\n-\r\n", 4, 5, 13},
        {"1\r\nHerbes\r\n-\r\n2\r\ncondiment\r\n-\r\n20\r\nLégumes\r\n-\r\n", 1, 2, 20},
    };
    for (const Cas &c : cas) {
        DossierProgramme d;
        auto avecCategorie = [](EnregIngredient e, float categorie) {
            e.CAT = categorie;
            return e;
        };
        ecritBase({avecCategorie(ingredient(QStringLiteral("Origan"), QString()), c.categorieOrigan),
                   avecCategorie(ingredient(QStringLiteral("Bouillon"), QStringLiteral("bouillons")), c.categorieBouillon),
                   avecCategorie(ingredient(QStringLiteral("Tomate"), QStringLiteral("tomates")), c.categorieTomate)});
        testsupport::writeBytes(CheminsFichiers.CheminListeCategories, Codec1252::encode(QString::fromUtf8(c.liste)));
        const ResultatAnalyse r = analyse(QStringLiteral("1 c. à café d'origan séché, 1 bouillon concentré, 4 tomates séchées"));
        EXPECT_EQ(r.codes, QStringLiteral("/Bouillon/Origan/")) << c.liste;
    }
}

TEST(AnalyseRecette, GroupsAndDefaults)
{
    DossierProgramme d;
    // 1 Légumes (no default)  2 Racines (in 1, no default)  3 Fruits (default 6)
    // 4 Poireau (1)  5 Carotte (2)  6 Pomme (3)  7 Légume: synonym of group 1
    ecritBase({
        groupe(QStringLiteral("Légumes"), 1, -1, -1, QStringLiteral("légumes")),
        groupe(QStringLiteral("Racines"), 2, 1),
        groupe(QStringLiteral("Fruits"), 3, -1, 6),
        ingredient(QStringLiteral("Poireau"), QStringLiteral("poireaux"), 1),
        ingredient(QStringLiteral("Carotte"), QStringLiteral("carottes"), 2),
        ingredient(QStringLiteral("Pomme"), QStringLiteral("pommes"), 3),
        synonyme(QStringLiteral("verdure"), QString(), 1, true),
    });
    // The group after one of its ingredients counts for nothing; before it, both count.
    ResultatAnalyse r = analyse(QStringLiteral("des carottes et les légumes"));
    EXPECT_EQ(r.codes, QStringLiteral("/(Légumes)(Racines)Carotte/"));
    r = analyse(QStringLiteral("les légumes: des carottes"));
    EXPECT_EQ(r.codes, QStringLiteral("/(Légumes)(Racines)Carotte/[Légumes]/"));
    // A group with a default ingredient counts as that ingredient; a synonym of a group as the group.
    r = analyse(QStringLiteral("des fruits et de la verdure"));
    // Sorted by the plain lower-case name: "legumes" before "pomme".
    EXPECT_EQ(r.codes, QStringLiteral("/[Légumes]/(Fruits)Pomme/"));
    EXPECT_EQ(r.ingredients, (QList<int>{1, 6}));
}

TEST(AnalyseRecette, SingularAndPluralAtTheSamePlace)
{
    DossierProgramme d;
    ecritBase({ingredient(QStringLiteral("Riz"), QStringLiteral("riz")),
               ingredient(QStringLiteral("Noix"), QStringLiteral("noix de coco"))});
    const ResultatAnalyse r = analyse(QStringLiteral("riz et noix de coco"));
    EXPECT_EQ(texteHits(r), (QStringList{QStringLiteral("1:1@1+3"), QStringLiteral("2:2@8+12")}));
}

// Bulk callers hand over stored texts: "#" must become a line break, or "farine#3" is never found.
TEST(AnalyseRecette, StoredTextsAndBatches)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseExemple());
    LotAnalyse lot;
    OptionsAnalyse o;
    o.appliquerRegles = true;
    const ResultatAnalyse r = lot.analyseTexteStocke(QStringLiteral("200 g de farine#3 oeufs"), o);
    EXPECT_EQ(r.codes, QStringLiteral("/Farine/Œuf/"));
    EXPECT_EQ(r.texteReference, QStringLiteral("200 g de farine\r\n3 œufs"));
    // A change of the base during the batch is seen at once.
    EnregIngredient e = LitIngredient(4);
    e.ACTIF = false;
    ASSERT_TRUE(EcritIngredient(4, e));
    EXPECT_EQ(lot.analyseTexteStocke(QStringLiteral("200 g de farine#3 oeufs"), o).codes, QStringLiteral("/Œuf/"));
}

TEST(AnalyseRecette, CodesWrittenBackThroughTheStore)
{
    DossierProgramme d;
    QDir(d.dir.path()).mkpath(QStringLiteral("Recettes"));
    testsupport::writeBytes(CheminsFichiers.CheminRecettes, QByteArray());
    testsupport::writeBytes(CheminsFichiers.CheminRecettes2, QByteArray());
    OublieCachesMagasin();
    NbRecettes = 0;
    RecetteSauveeAvant = false;
    const EntreeRecette e{QStringLiteral("Crêpes"), QString(), QString(), QString(), QStringLiteral("0"),
                          QStringLiteral("2")};
    ASSERT_TRUE(AjouteRecetteMagasin(e, QStringLiteral("200 g de farine#3 oeufs"), false));
    QStringList statuts;
    StatutAnalyse = [&](const QString &s) { statuts << s; };

    EntreeRecette lue = LitFicheRecette(1, false, false);
    EXPECT_TRUE(EnregistreIngredientsRecette(1, QStringLiteral("/Farine/Œuf/"), 2, lue));
    EXPECT_EQ(statuts, (QStringList{QStringLiteral("Mise à jour des ingrédients..."), QStringLiteral("Prêt")}));
    EXPECT_TRUE(RecetteSauveeAvant);
    OublieCachesMagasin();
    const EntreeRecette relue = LitFicheRecette(1, false, false);
    EXPECT_EQ(relue.CodesIngredients, QStringLiteral("/Farine/Œuf/"));
    EXPECT_EQ(relue.NbIngredientsRecette, QStringLiteral("2"));
    EXPECT_EQ(relue, lue);
    // Unchanged: nothing written.
    const QByteArray avant = testsupport::readBytes(CheminsFichiers.CheminRecettes);
    statuts.clear();
    EXPECT_FALSE(EnregistreIngredientsRecette(1, QStringLiteral("/Farine/Œuf/"), 2, lue));
    EXPECT_TRUE(statuts.isEmpty());
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminRecettes), avant);
    StatutAnalyse = nullptr;
    OublieCachesMagasin();
}

TEST(AnalyseRecette, AnalysisLogInAdministratorMode)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseExemple());
    ModeAdministrateur = true;
    testsupport::writeBytes(CheminsFichiers.CheminLogAnalyse, "old analysis\r\n");
    analyse(QStringLiteral("200 g de farine, du lait"), true);
    ModeAdministrateur = false;
    const QString log = Codec1252::decode(testsupport::readBytes(CheminsFichiers.CheminLogAnalyse));
    EXPECT_TRUE(log.startsWith(QStringLiteral("  Analyse de la recette : \r\n200 g de farine, du lait\r\n\r\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n + Farine\t\t\t\tdans la phrase \"200 g de <INGREDIENT>\"\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("   Structure retenue          : <QUANTITE> <MESURE> de <INGREDIENT>\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" ! Quantité de l'ingrédient 'Lait' non trouvée !\r\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("old analysis")));
}

TEST(AnalyseRecette, DecoupeEnMots)
{
    struct Cas {
        QString texte;
        bool decoupe;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"crème  fraîche   épaisse", true, {"", "CRÈME", "FRAÎCHE", "ÉPAISSE", ""}},
        {" bœuf ", true, {"", "", "BŒUF", ""}},
        {"", true, {"", ""}},
        {"crème  fraîche", false, {"", "CRÈME  FRAÎCHE", ""}},
    };
    for (const Cas &c : cas) {
        QStringList mots{"reste"};
        DecoupeEnMots(mots, c.texte, c.decoupe);
        EXPECT_EQ(mots, c.attendu) << c.texte.toStdString();
    }
}
