// The import's add step: the work file's recipes reach the store files as the single-recipe writers
// would write them, each field in its own recipe even when an imported line held a lone CR.
#include "environnement_recettes.h"
#include "platform/Codec1252.h"
#include "recipes/ImportRecettes.h"

using testsupport::readBytes;
using testsupport::writeBytes;

TEST_F(DossierRecettes, AjoutDUnImportCommeLesEcrituresRecetteParRecette)
{
    ASSERT_TRUE(AjouteRecetteMagasin(entree(QStringLiteral("Base"), QStringLiteral("A"), QStringLiteral("1")),
                                     QStringLiteral("Texte de base"), false));
    const QByteArray entreesAvant = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textesAvant = readBytes(CheminsFichiers.CheminRecettes2);
    // Lines of the import file end with CR LF; a lone CR inside a title and inside a text stays in the line.
    const QString source = dossier.filePath(QStringLiteral("import.txt"));
    ASSERT_TRUE(writeBytes(source, Codec1252::encode(QStringLiteral(
                                       "#Sauce\r\n>1Fête\r\n>2Œufs\r\nŒufs\rmimosa\r\n6 œufs\rdurs#Cuire.\r\n-\r\n"
                                       "#Dessert\r\n>1Été\r\n>2\r\nTarte\r\nPâte\r\n-\r\n"))));
    const QVector<TypePlatImport> types = {{QStringLiteral("Sauce"), QStringLiteral("T-2")},
                                           {QStringLiteral("Dessert"), QStringLiteral("T-3")},
                                           {QStringLiteral("Autre"), QStringLiteral("T-9")}};
    const ResultatImport lu = LitImportRecettes(source, ReglagesImport(), types);
    ASSERT_EQ(lu.recettes.size(), 2);
    ASSERT_TRUE(EcritTravailImport(CheminsFichiers.CheminImportRecettes, lu.recettes));

    std::vector<std::pair<int, EntreeRecette>> vues;
    std::vector<std::pair<QString, QString>> comparees;
    ASSERT_EQ(AjouteRecettesImportees(
                  CheminsFichiers.CheminImportRecettes, [&](int n, const EntreeRecette &e) { vues.emplace_back(n, e); },
                  [&](const QString &texte, const QString &titre) {
                      comparees.emplace_back(texte, titre);
                      return true;
                  }),
              2);
    ASSERT_EQ(NbRecettes, 3);

    // The bytes the single-recipe writers give for the same recipes.
    QByteArray entrees = entreesAvant, textes = textesAvant;
    for (const RecetteImportee &r : lu.recettes) {
        entrees += OctetsEntreeRecette(
            EntreeRecette{r.titre, QString(), r.categorie1, r.categorie2, QStringLiteral("0"), r.numeroType()});
        textes += OctetsTexteRecette(r.texteStocke(), true);
    }
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textes);

    const std::vector<Recette> lues = toutes();
    EXPECT_EQ(lues[1].e, (EntreeRecette{QStringLiteral("Œufs mimosa"), QString(), QStringLiteral("Fête"), QStringLiteral("Œufs"),
                                        QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(lues[1].texte, QStringLiteral("6 œufs\rdurs#Cuire."));
    EXPECT_TRUE(lues[1].perso);
    EXPECT_EQ(lues[2].e, (EntreeRecette{QStringLiteral("Tarte"), QString(), QStringLiteral("Été"), QString(),
                                        QStringLiteral("0"), QStringLiteral("3")}));
    EXPECT_EQ(lues[2].texte, QStringLiteral("Pâte"));

    ASSERT_EQ(vues.size(), 2u);
    EXPECT_EQ(vues[0].first, 2);
    EXPECT_EQ(vues[0].second.Titre, QStringLiteral("Œufs\rmimosa"));
    EXPECT_EQ(vues[1].first, 3);
    EXPECT_EQ(vues[1].second.TypePlat, QStringLiteral("3"));
    ASSERT_EQ(comparees.size(), 2u);
    EXPECT_EQ(comparees[0].first, QStringLiteral("6 œufs\rdurs\r\nCuire."));
    EXPECT_EQ(comparees[1], (std::pair<QString, QString>{QStringLiteral("Pâte"), QStringLiteral("Tarte")}));
}

// A text longer than a frame can announce (six digits) never reaches the store: the add refuses the whole
// batch, names the recipe and writes nothing, so the store stays readable; the longest text that fits is
// stored and read back whole.
TEST_F(DossierRecettes, TexteTropLongPourUnCadreRefuseAvantToutAjout)
{
    ASSERT_TRUE(AjouteRecetteMagasin(entree(QStringLiteral("Base"), QStringLiteral("A"), QStringLiteral("1")),
                                     QStringLiteral("Texte de base"), false));
    const QByteArray entreesAvant = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textesAvant = readBytes(CheminsFichiers.CheminRecettes2);
    const QByteArray trop = QByteArray(999999 - 7 + 1, 'x');
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminImportRecettes, "Court\r\nT-2\r\n[Perso]court\r\nA\r\n\r\n"
                                                                 "Tr\xe8s long\r\nT-2\r\n[Perso]" + trop + "\r\nA\r\n\r\n"));
    EXPECT_EQ(AjouteRecettesImportees(CheminsFichiers.CheminImportRecettes, {}), 0);
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral(
                                      "La recette « Très long » ne peut pas être enregistrée : son texte dépasse 999999 caractères.")});
    EXPECT_EQ(NbRecettes, 1);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entreesAvant);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textesAvant);
    // The single-text writer refuses it too.
    bool fait = true;
    double suivant = 1;
    EXPECT_FALSE(EcritTexteRecette(QString(999999 - 7 + 1, QLatin1Char('y')), CheminsFichiers.CheminRecettes2, fait, true,
                                   false, 0, suivant));
    EXPECT_FALSE(fait);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textesAvant);

    // Six digits exactly: stored, and a new start reads it back whole.
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminImportRecettes, "Juste\r\nT-2\r\n[Perso]" + trop.left(trop.size() - 1)
                                                                 + "\r\nA\r\n\r\n"));
    ASSERT_EQ(AjouteRecettesImportees(CheminsFichiers.CheminImportRecettes, {}), 1);
    recharge();
    ASSERT_EQ(NbRecettes, 2);
    const std::vector<Recette> lues = toutes();
    EXPECT_EQ(lues[1].texte.size(), 999999 - 7);
    EXPECT_TRUE(lues[1].perso);
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminRecettes2).contains("(999999)[Perso]xxx"));
}
