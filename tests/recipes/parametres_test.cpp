// Settings load and save: window placement against the screen, defaults, stored file sizes, the
// rebuild flag, and a damaged Init.dat that loses nothing.
#include "environnement_recettes.h"
#include "ingredients/BaseIngredients.h"
#include "recipes/Parametres.h"
#include "shared/FonctionsFichier.h"
#include <QFile>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
constexpr int kLargeur = 19200;
constexpr int kHauteur = 14400;
}

class Parametres : public DossierRecettes {
protected:
    void init(const QByteArray &contenu)
    {
        writeBytes(CheminsFichiers.CheminInit, contenu);
    }
    static QString valeur(const char *cle) { return ValeurOption(QString::fromLatin1(cle)); }
};

TEST_F(Parametres, FenetresPlaceesContreLEcranAvecUnInitVide)
{
    EXPECT_FALSE(ChargeParametres(kLargeur, kHauteur));
    const ReglagesFenetres &r = ReglagesCharges;
    EXPECT_EQ(r.principale.hauteur, kHauteur - 200);
    EXPECT_EQ(r.principale.largeur, kLargeur - 200);
    EXPECT_EQ(r.principale.gauche, 50);
    EXPECT_EQ(r.principale.haut, 50);
    EXPECT_EQ(r.listeRecettes.hauteur, qRound((kHauteur - 200) * 0.6));
    EXPECT_EQ(r.listeRecettes.largeur, qRound((kLargeur - 200) * 0.7));
    EXPECT_EQ(r.listeRecettes.gauche, 100);
    EXPECT_EQ(r.listeRecettes.haut, 100);
    EXPECT_EQ(valeur("COMMENTAIRE_POS_HAUT"), QStringLiteral("-1"));
    EXPECT_EQ(valeur("PHOTO_HAUTEUR"), QStringLiteral("4000"));
    EXPECT_EQ(valeur("PHOTO_POS_HAUT"), QString::number(100 + r.listeRecettes.hauteur + 60));
    EXPECT_EQ(valeur("TYPE_AFFICHAGE_AU_DEMARRAGE"), QStringLiteral("1"));
    EXPECT_EQ(valeur("DERNIERE_CATEGORIE_SELECTIONNEE"), QStringLiteral("-1"));
    EXPECT_EQ(valeur("PHOTO_LEGENDE"), QStringLiteral("O"));
    EXPECT_TRUE(DernierArretNormal);
    // Loading writes nothing.
    EXPECT_EQ(readBytes(CheminsFichiers.CheminInit), QByteArray());
}

TEST_F(Parametres, PositionsHorsEcranEtTaillesPlafonnees)
{
    init("LOGICIEL_POS_GAUCHE=-10\r\nLOGICIEL_POS_HAUT=99999\r\nLOGICIEL_HAUTEUR=50000\r\nLOGICIEL_LARGEUR=9000\r\n"
         "LISTERECETTE_POS_GAUCHE=-10\r\nLISTERECETTE_POS_HAUT=99999\r\nLISTERECETTE_LARGEUR=20000\r\n"
         "PHOTO_LEGENDE=N\r\nTYPE_AFFICHAGE_AU_DEMARRAGE=2\r\nRECHERCHE_QUANTITES=O\r\nNBRE_INGREDIENTS=1234\r\n");
    ChargeParametres(kLargeur, kHauteur);
    const ReglagesFenetres &r = ReglagesCharges;
    EXPECT_EQ(r.principale.gauche, 50);
    EXPECT_EQ(r.principale.haut, 50);
    EXPECT_EQ(r.principale.hauteur, kHauteur - 200);
    EXPECT_EQ(r.principale.largeur, 9000);
    EXPECT_EQ(r.listeRecettes.gauche, -10);
    EXPECT_EQ(r.listeRecettes.haut, 0);
    EXPECT_EQ(r.listeRecettes.largeur, 9000);
    EXPECT_EQ(r.typeAffichageAuDemarrage, 2);
    EXPECT_TRUE(r.rechercheQuantites);
    EXPECT_EQ(NbIngredients, 1234);
    EXPECT_EQ(valeur("PHOTO_LEGENDE"), QStringLiteral("O"));
    ModeAdministrateur = true;
    ChargeParametres(kLargeur, kHauteur);
    EXPECT_EQ(valeur("PHOTO_LEGENDE"), QStringLiteral("N"));
}

TEST_F(Parametres, TaillesStockeesEtIndicateurDeReconstruction)
{
    writeBytes(CheminsFichiers.CheminRecettes, QByteArray("T\r\n\r\n\r\n\r\n0\r\n1\r\n"));
    writeBytes(CheminsFichiers.CheminRecettes2, QByteArray("(1)x"));
    writeBytes(CheminsFichiers.CheminIngredIndex, QByteArray(332, '\0'));
    RecetteSauveeAvant = true;
    NbIngredients = 1;
    ChargeParametres(kLargeur, kHauteur);
    NbIngredients = 1;
    SauveParametres();
    const QString init = QString::fromLatin1(readBytes(CheminsFichiers.CheminInit));
    EXPECT_TRUE(init.contains(QStringLiteral("TAILLE_FICHIER_TITRE_RECETTES=15\r\n")));
    EXPECT_TRUE(init.contains(QStringLiteral("TAILLE_FICHIER_CONTENU_RECETTES=4\r\n")));
    EXPECT_TRUE(init.contains(QStringLiteral("TAILLE_FICHIER_INGREDIENTS=332\r\n")));
    EXPECT_TRUE(init.contains(QStringLiteral("RECETTE_SAUVEE_AVANT=O\r\n")));
    EXPECT_TRUE(init.contains(QStringLiteral("NBRE_INGREDIENTS=1\r\n")));

    // Same sizes: both caches stay; the rebuild flag follows RECETTE_SAUVEE_AVANT even after a normal stop.
    writeBytes(CheminsFichiers.CheminIndexTitreRecette, "x");
    writeBytes(CheminsFichiers.CheminIndexTxtRecette, "x");
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
    SauveParametres();
    EXPECT_TRUE(ChargeParametres(kLargeur, kHauteur));
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminIndexTitreRecette));
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    EXPECT_EQ(NbIngredients, 1);

    // One byte more or less: the matching cache goes, the ingredient count is recounted.
    writeBytes(CheminsFichiers.CheminRecettes, QByteArray("T\r\n\r\n\r\n\r\n0\r\n12\r\n"));
    writeBytes(CheminsFichiers.CheminIngredIndex, QByteArray(331, '\0'));
    RecetteSauveeAvant = false;
    SauveParametres();
    writeBytes(CheminsFichiers.CheminRecettes, QByteArray("T\r\n\r\n\r\n\r\n0\r\n1\r\n"));
    writeBytes(CheminsFichiers.CheminIngredIndex, QByteArray(332, '\0'));
    EXPECT_FALSE(ChargeParametres(kLargeur, kHauteur));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTitreRecette));
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    EXPECT_EQ(NbIngredients, 0);

    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    SauveParametres();
    EXPECT_TRUE(ChargeParametres(kLargeur, kHauteur));
    EXPECT_FALSE(DernierArretNormal);
}

TEST_F(Parametres, GeometrieSauveeSeulementFenetreNormale)
{
    init("LOGICIEL_HAUTEUR=7000\r\n");
    ChargeParametres(kLargeur, kHauteur);
    EtatPrincipalePourSauvegarde = [] { return EtatFenetrePrincipale{false, {1, 2, 3, 4}}; };
    SauveParametres();
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminInit).contains("LOGICIEL_HAUTEUR=7000\r\n"));
    EtatPrincipalePourSauvegarde = [] { return EtatFenetrePrincipale{true, {10, 20, 3000, 4000}}; };
    SauveParametres();
    const QByteArray init = readBytes(CheminsFichiers.CheminInit);
    EXPECT_TRUE(init.contains("LOGICIEL_HAUTEUR=4000\r\nLOGICIEL_LARGEUR=3000\r\nLOGICIEL_POS_GAUCHE=10\r\n"
                              "LOGICIEL_POS_HAUT=20\r\n"));
    EtatPrincipalePourSauvegarde = nullptr;
}

TEST_F(Parametres, InitEndommageSignaleSansRienPerdre)
{
    init("NB_RESULTATS_RECH_MOT=150\r\nCLE_INCONNUE=1\r\nRECHERCHE_QUANTITES=O\r\n\x01\x02 garbage\r\n"
         "MEMORISE_RECHERCHES=N\r\n");
    ChargeParametres(kLargeur, kHauteur);
    ASSERT_FALSE(repondeur.vues.empty());
    EXPECT_EQ(repondeur.textes()[0], QStringLiteral("Variable inconnue : CLE_INCONNUE"));
    EXPECT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(valeur("NB_RESULTATS_RECH_MOT"), QStringLiteral("150"));
    EXPECT_EQ(valeur("RECHERCHE_QUANTITES"), QStringLiteral("O"));
    EXPECT_EQ(valeur("MEMORISE_RECHERCHES"), QStringLiteral("N"));
    EXPECT_TRUE(ReglagesCharges.rechercheQuantites);
    SauveParametres();
    const QByteArray sauve = readBytes(CheminsFichiers.CheminInit);
    EXPECT_TRUE(sauve.contains("NB_RESULTATS_RECH_MOT=150\r\n"));
    EXPECT_TRUE(sauve.contains("MEMORISE_RECHERCHES=N\r\n"));
    EXPECT_FALSE(sauve.contains("CLE_INCONNUE"));
}
