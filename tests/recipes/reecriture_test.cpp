// Rewriting the store in one pass: a batch of replaced and removed recipes, with the comments re-keyed,
// the favourites and shopping list renumbered, and the indexes rebuilt; checked by the independent reader.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/ReecritureMagasin.h"
#include "shared/ClsCRC32.h"

using testsupport::readBytes;

namespace {
QString cle(const QString &texte)
{
    return clsCRC32::CRCdeChaine(texte);
}
}

class Reecriture : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        for (int i = 1; i <= 6; ++i) {
            ajoute(entree(QStringLiteral("Recette %1").arg(i), QStringLiteral("Cat %1").arg(i)),
                   QStringLiteral("Texte %1#deuxième ligne").arg(i), i == 2);
            ASSERT_TRUE(EnregistreCommentaire(cle(QStringLiteral("Texte %1#deuxième ligne").arg(i)),
                                              QStringLiteral("Avis %1").arg(i), false));
        }
        for (int f : {6, 2, 4})
            ASSERT_TRUE(MajFavori(true, f));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sel"), QString(), QStringLiteral("Recette 5"), 5));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("poivre"), QString(), QStringLiteral("Recette 3"), 3));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("thym"), QString(), QStringLiteral("Recette 1"), 1));
        avant = toutes();
    }

    // The store as the independent reader sees it: titles and texts, and no broken rule.
    void verifieLecteur(const std::vector<Recette> &attendu)
    {
        const QJsonObject l = lecteurIndependant();
        EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
        const QJsonArray entrees = l.value("entrees").toArray();
        const QJsonArray textes = l.value("textes").toArray();
        ASSERT_EQ(entrees.size(), qsizetype(attendu.size()));
        ASSERT_EQ(textes.size(), qsizetype(attendu.size()));
        for (size_t i = 0; i < attendu.size(); ++i) {
            EXPECT_EQ(entrees[i].toArray()[0].toString(), attendu[i].e.Titre);
            const QString perso = attendu[i].perso ? QStringLiteral("[Perso]") : QString();
            EXPECT_EQ(textes[i].toObject().value("corps").toString(), perso + attendu[i].texte);
        }
    }

    std::vector<Recette> avant;
};

TEST_F(Reecriture, TextesEtTitresChangesLesCommentairesSuivent)
{
    std::map<int, ModificationRecette> m;
    m[2] = {false, entree(QStringLiteral("Recette deux"), QStringLiteral("Cat 2")), QStringLiteral("Texte deux, bien plus long qu'avant#et sa suite"), true};
    m[5] = {false, entree(QStringLiteral("Recette cinq"), QStringLiteral("Cat 5")), QStringLiteral("5"), false};
    m[6] = {false, entree(QStringLiteral("Recette 6")), QStringLiteral("Texte 6#deuxième ligne"), false};
    ASSERT_TRUE(ReecritMagasin(m, QStringLiteral("remplacement")));
    EXPECT_EQ(NbRecettes, 6);
    std::vector<Recette> attendu = avant;
    for (const auto &[n, mod] : m)
        attendu[size_t(n - 1)] = {mod.entree, mod.texteStocke, mod.personnelle};
    EXPECT_TRUE(toutes() == attendu);
    verifieLecteur(attendu);
    // Each comment under its recipe's new text; unchanged texts keep theirs.
    EXPECT_EQ(LitCommentaire(cle(m[2].texteStocke)), QStringLiteral("Avis 2"));
    EXPECT_EQ(LitCommentaire(cle(m[5].texteStocke)), QStringLiteral("Avis 5"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 5#deuxième ligne"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 6#deuxième ligne"))), QStringLiteral("Avis 6"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 1#deuxième ligne"))), QStringLiteral("Avis 1"));
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{6, 2, 4}));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    // A new start finds the same store.
    recharge();
    EXPECT_TRUE(toutes() == attendu);
}

TEST_F(Reecriture, DesSuppressionsRenumerotentFavoritesEtCommissions)
{
    std::map<int, ModificationRecette> m;
    m[1].supprimee = true;
    m[3] = {false, entree(QStringLiteral("Recette trois")), QStringLiteral("Texte trois"), false};
    m[4].supprimee = true;
    ASSERT_TRUE(ReecritMagasin(m, QStringLiteral("tri")));
    EXPECT_EQ(NbRecettes, 4);
    const std::vector<Recette> attendu = {avant[1], {entree(QStringLiteral("Recette trois")), QStringLiteral("Texte trois"), false},
                                          avant[4], avant[5]};
    EXPECT_TRUE(toutes() == attendu);
    verifieLecteur(attendu);
    // 6 -> 4, 2 -> 1, 4 removed; 5 -> 3, 3 -> 2, 1 removed.
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{4, 1}));
    const std::vector<EntreeCommissions> c = LitCommissions();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].NumeroRecette, QStringLiteral("3"));
    EXPECT_EQ(c[0].Ingredient, QStringLiteral("sel"));
    EXPECT_EQ(c[1].NumeroRecette, QStringLiteral("2"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 1#deuxième ligne"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 4#deuxième ligne"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte trois"))), QStringLiteral("Avis 3"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 2#deuxième ligne"))), QStringLiteral("Avis 2"));
}

TEST_F(Reecriture, UnLotRefuseNeChangeRien)
{
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    const QByteArray commentaires = readBytes(CheminsFichiers.CheminCommentaire);
    std::map<int, ModificationRecette> m;
    m[1] = {false, entree(QStringLiteral("Bon")), QStringLiteral("Bon texte"), false};
    // A character the files cannot hold, a number outside the store, a text no frame can announce, a
    // refused write: each refused, with a message, nothing written.
    m[2] = {false, entree(QStringLiteral("Mauvais")), QStringLiteral("☺"), false};
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    m.erase(2);
    m[7].supprimee = true;
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    m.erase(7);
    m[3] = {false, entree(QStringLiteral("Long")), QString(1000000, QLatin1Char('a')), false};
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    m.erase(3);
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        return e == EtapeEcriture::Synchronisation && c == CheminsFichiers.CheminCommentaire;
    };
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    SimulationPanneEcriture = nullptr;
    EXPECT_EQ(repondeur.textes().size(), 4);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textes);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire), commentaires);
    EXPECT_EQ(NbRecettes, 6);
    EXPECT_TRUE(toutes() == avant);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
}
