// Settings load and save: window placement against the screen, defaults, stored file sizes, the
// rebuild flag, and a damaged Init.dat that loses nothing.
#include "environnement_recettes.h"
#include "ingredients/BaseIngredients.h"
#include "recipes/Parametres.h"
#include "shared/FonctionsFichier.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
// Each load in these tests gets this same screen size, so the expected positions and sizes follow
// from these two numbers.
constexpr int kLargeur = 19200;
constexpr int kHauteur = 14400;
}

// A test writes Init.dat, calls ChargeParametres, then looks at two results of the load: the
// option table, read as text through valeur, and the typed settings in ReglagesCharges.
// SauveParametres closes the circle by writing the table back to Init.dat.
class Parametres : public DossierRecettes {
protected:
    // The bytes go to the file as given, so each line must bring its own "\r\n".
    void init(const QByteArray &contenu)
    {
        writeBytes(CheminsFichiers.CheminInit, contenu);
    }
    static QString valeur(const char *cle) { return ValeurOption(QString::fromLatin1(cle)); }
};

TEST_F(Parametres, FenetresPlaceesContreLEcranAvecUnInitVide)
{
    // The returned value is the rebuild flag. With nothing stored, the last stop counts as normal
    // and no recipe as saved before, so it is false.
    EXPECT_FALSE(ChargeParametres(kLargeur, kHauteur));
    const ReglagesFenetres &r = ReglagesCharges;
    // The main window defaults to the screen less 200 each way: 14200 high and 19000 wide.
    EXPECT_EQ(r.principale.hauteur, kHauteur - 200);
    EXPECT_EQ(r.principale.largeur, kLargeur - 200);
    EXPECT_EQ(r.principale.gauche, 50);
    EXPECT_EQ(r.principale.haut, 50);
    // The recipe list takes its share of the main window, not of the screen: 14200 * 0.6 = 8520
    // high and 19000 * 0.7 = 13300 wide.
    EXPECT_EQ(r.listeRecettes.hauteur, qRound((kHauteur - 200) * 0.6));
    EXPECT_EQ(r.listeRecettes.largeur, qRound((kLargeur - 200) * 0.7));
    EXPECT_EQ(r.listeRecettes.gauche, 100);
    EXPECT_EQ(r.listeRecettes.haut, 100);
    EXPECT_EQ(valeur("COMMENTAIRE_POS_HAUT"), QStringLiteral("-1"));
    EXPECT_EQ(valeur("PHOTO_HAUTEUR"), QStringLiteral("4000"));
    // The photo goes 60 below the bottom edge of the recipe list: 100 + 8520 + 60 = 8680.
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
    // Each value tries one limit on a screen of 19200 by 14400: a left edge below 0, a top edge
    // past the bottom, a height above the screen, and a width of 9000 that fits and must be kept.
    init("LOGICIEL_POS_GAUCHE=-10\r\nLOGICIEL_POS_HAUT=99999\r\nLOGICIEL_HAUTEUR=50000\r\nLOGICIEL_LARGEUR=9000\r\n"
         "LISTERECETTE_POS_GAUCHE=-10\r\nLISTERECETTE_POS_HAUT=99999\r\nLISTERECETTE_LARGEUR=20000\r\n"
         "PHOTO_LEGENDE=N\r\nTYPE_AFFICHAGE_AU_DEMARRAGE=2\r\nRECHERCHE_QUANTITES=O\r\nNBRE_INGREDIENTS=1234\r\n");
    ChargeParametres(kLargeur, kHauteur);
    const ReglagesFenetres &r = ReglagesCharges;
    EXPECT_EQ(r.principale.gauche, 50);
    EXPECT_EQ(r.principale.haut, 50);
    EXPECT_EQ(r.principale.hauteur, kHauteur - 200);
    EXPECT_EQ(r.principale.largeur, 9000);
    // The recipe list follows other rules than the main window: its left edge of -10 is kept, its
    // top of 99999 falls back to 0 instead of 50, and its width of 20000 comes down to 9000, the
    // width of the main window.
    EXPECT_EQ(r.listeRecettes.gauche, -10);
    EXPECT_EQ(r.listeRecettes.haut, 0);
    EXPECT_EQ(r.listeRecettes.largeur, 9000);
    EXPECT_EQ(r.typeAffichageAuDemarrage, 2);
    EXPECT_TRUE(r.rechercheQuantites);
    EXPECT_EQ(NbIngredients, 1234);
    EXPECT_EQ(valeur("PHOTO_LEGENDE"), QStringLiteral("O"));
    // The file says PHOTO_LEGENDE=N, yet the load above gave "O": the stored value counts only in
    // administrator mode. The second load reads the same file, as nothing was saved in between.
    ModeAdministrateur = true;
    ChargeParametres(kLargeur, kHauteur);
    EXPECT_EQ(valeur("PHOTO_LEGENDE"), QStringLiteral("N"));
}

TEST_F(Parametres, TaillesStockeesEtIndicateurDeReconstruction)
{
    // The sizes expected below are those of these contents: 3 bytes for "T" and its line end, 6
    // for three empty lines, 3 for "0" and 3 for "1" make 15, and "(1)x" makes 4.
    writeBytes(CheminsFichiers.CheminRecettes, QByteArray("T\r\n\r\n\r\n\r\n0\r\n1\r\n"));
    writeBytes(CheminsFichiers.CheminRecettes2, QByteArray("(1)x"));
    writeBytes(CheminsFichiers.CheminIngredIndex, QByteArray(332, '\0'));
    RecetteSauveeAvant = true;
    NbIngredients = 1;
    ChargeParametres(kLargeur, kHauteur);
    // Set again because the load replaces the count, and the save must write NBRE_INGREDIENTS=1.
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
    // With a normal stop stored, the true returned by the next load can only come from
    // RECETTE_SAUVEE_AVANT.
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
    // The save records the sizes the files have at that moment, 16 and 331. Putting the former
    // contents back afterwards makes the disk disagree with the record, by one byte less for the
    // recipes and one more for the ingredients.
    SauveParametres();
    writeBytes(CheminsFichiers.CheminRecettes, QByteArray("T\r\n\r\n\r\n\r\n0\r\n1\r\n"));
    writeBytes(CheminsFichiers.CheminIngredIndex, QByteArray(332, '\0'));
    // A size that differs drops a cache but does not raise the rebuild flag: the last stop is
    // still stored as normal and RecetteSauveeAvant was saved as false.
    EXPECT_FALSE(ChargeParametres(kLargeur, kHauteur));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTitreRecette));
    // CheminRecettes2 was not touched, so its recorded size still matches and the text index
    // survives while the title index is removed.
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    EXPECT_EQ(NbIngredients, 0);

    // The other cause of a rebuild, tested alone: RECETTE_SAUVEE_AVANT is off, and the abnormal
    // stop is enough to make the load return true.
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    SauveParametres();
    EXPECT_TRUE(ChargeParametres(kLargeur, kHauteur));
    EXPECT_FALSE(DernierArretNormal);
}

TEST_F(Parametres, GeometrieSauveeSeulementFenetreNormale)
{
    init("LOGICIEL_HAUTEUR=7000\r\n");
    ChargeParametres(kLargeur, kHauteur);
    // SauveParametres asks this callback for the window at the time of the save. The leading false
    // says that the window is not in its normal state, so 1, 2, 3, 4 must not replace the stored
    // height of 7000.
    EtatPrincipalePourSauvegarde = [] { return EtatFenetrePrincipale{false, {1, 2, 3, 4}}; };
    SauveParametres();
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminInit).contains("LOGICIEL_HAUTEUR=7000\r\n"));
    // The four numbers are left, top, width and height, in that order, whereas the file lists
    // height first: 4000, 3000, 10, 20.
    EtatPrincipalePourSauvegarde = [] { return EtatFenetrePrincipale{true, {10, 20, 3000, 4000}}; };
    SauveParametres();
    const QByteArray init = readBytes(CheminsFichiers.CheminInit);
    EXPECT_TRUE(init.contains("LOGICIEL_HAUTEUR=4000\r\nLOGICIEL_LARGEUR=3000\r\nLOGICIEL_POS_GAUCHE=10\r\n"
                              "LOGICIEL_POS_HAUT=20\r\n"));
    // Cleared so that no later save calls the lambda above.
    EtatPrincipalePourSauvegarde = nullptr;
}

TEST_F(Parametres, InitEndommageSignaleSansRienPerdre)
{
    // The sound file comes first: it shows that a full read leaves no copy, so the copy found
    // further down is due to the damage.
    init("NB_DEMARRAGES=7\r\n");
    ChargeParametres(kLargeur, kHauteur);
    EXPECT_TRUE(ReglagesLusEnEntier());
    EXPECT_TRUE(CopieReglagesEndommages().isEmpty());

    // The unknown key and the binary line stand between good settings, so MEMORISE_RECHERCHES at
    // the end proves that reading goes on after both.
    const QByteArray abime = "NB_RESULTATS_RECH_MOT=150\r\nCLE_INCONNUE=1\r\nRECHERCHE_QUANTITES=O\r\n\x01\x02 garbage\r\n"
                             "MEMORISE_RECHERCHES=N\r\n";
    init(abime);
    ChargeParametres(kLargeur, kHauteur);
    // Not read whole: the file as it was is kept in Tmp under a dated name before any save.
    EXPECT_FALSE(ReglagesLusEnEntier());
    const QString copie = CopieReglagesEndommages();
    EXPECT_TRUE(QFileInfo(copie).fileName().startsWith(QStringLiteral("Init (endommagé "))) << copie.toStdString();
    EXPECT_EQ(QFileInfo(copie).absolutePath(), QFileInfo(CheminsFichiers.CheminRapport).absolutePath());
    EXPECT_EQ(readBytes(copie), abime);
    ASSERT_FALSE(repondeur.vues.empty());
    EXPECT_EQ(repondeur.textes()[0], QStringLiteral("Variable inconnue : CLE_INCONNUE"));
    // One box for two bad lines: the unknown key is reported, the binary line adds no message of
    // its own.
    EXPECT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(valeur("NB_RESULTATS_RECH_MOT"), QStringLiteral("150"));
    EXPECT_EQ(valeur("RECHERCHE_QUANTITES"), QStringLiteral("O"));
    EXPECT_EQ(valeur("MEMORISE_RECHERCHES"), QStringLiteral("N"));
    EXPECT_TRUE(ReglagesCharges.rechercheQuantites);
    // The save rewrites Init.dat from the table, so the unknown key disappears from it. It can
    // still be found in the copy, which is why the copy has to be made during the load.
    SauveParametres();
    const QByteArray sauve = readBytes(CheminsFichiers.CheminInit);
    EXPECT_TRUE(sauve.contains("NB_RESULTATS_RECH_MOT=150\r\n"));
    EXPECT_TRUE(sauve.contains("MEMORISE_RECHERCHES=N\r\n"));
    EXPECT_FALSE(sauve.contains("CLE_INCONNUE"));
}

// Option definitions that cannot be loaded (truncated between or inside a line, an unknown type, a binary
// file, missing, a folder in their place) or values that cannot be read: the load says why and applies
// nothing, the save writes nothing, and Init.dat keeps every value until the files are mended.
TEST_F(Parametres, DefinitionsInutilisablesNeVidentJamaisLesReglages)
{
    const QByteArray valeurs = "LOGICIEL_HAUTEUR=7000\r\nPHOTO_POS_GAUCHE=555\r\nNB_RESULTATS_RECH_MOT=150\r\n"
                               "NB_DEMARRAGES=41\r\nDERNIER_ARRET_NORMAL=O\r\n";
    const QByteArray bonnes = readBytes(testsupport::fixture(QStringLiteral("recipes/ListeOptions.dat")));
    const QString &definitions = CheminsFichiers.CheminListeOptions;
    // One way of spoiling the files. prepare does the damage on top of a sound pair, and cause is
    // compared with the end of the reason only, so the text before it is left unchecked.
    struct Cas {
        const char *nom;
        std::function<void()> prepare;
        QString cause;           // expected end of the reason
        QStringList boitesAvant; // the loader's own message, when a line stops it
    };
    // f is captured by value because it is a parameter and is gone once this lambda returns. A
    // reference to it would dangle by the time prepare runs.
    auto fixture = [&](const char *f) {
        return [&definitions, f] { writeBytes(definitions, readBytes(testsupport::fixture(QString::fromLatin1(f)))); };
    };
    const Cas cas[] = {
        {"coupe entre deux lignes", fixture("recipes/ListeOptions-coupe-entre-lignes.dat"),
         QStringLiteral(" est incomplet : la variable PHOTO_POS_GAUCHE n'y est pas définie."), {}},
        {"coupe dans une ligne", fixture("recipes/ListeOptions-coupe-en-ligne.dat"),
         QStringLiteral(" est endommagé : une de ses lignes est incorrecte."),
         {QStringLiteral("L'option [PHOTO_PO n'a pas de variable.")}},
        {"type inconnu", fixture("recipes/ListeOptions-type-inconnu.dat"),
         QStringLiteral(" est endommagé : une de ses lignes est incorrecte."),
         {QStringLiteral("L'option xphoto_pos_haut[DATE][PHOTO_POS_HAUT] utilise un type non géré")}},
        {"binaire", fixture("recipes/ListeOptions-binaire.dat"),
         QStringLiteral(" n'est pas un fichier texte : il ne contient pas de définitions d'options."), {}},
        {"absent", [&] { QFile::remove(definitions); }, QStringLiteral(" est illisible : il n'existe plus."), {}},
        {"dossier à sa place",
         [&] {
             // The file must go first, since mkdir fails when the name is taken.
             QFile::remove(definitions);
             QDir().mkdir(definitions);
         },
         QStringLiteral(" est illisible : un dossier porte son nom."), {}},
        {"valeurs illisibles",
         [&] {
             QFile::remove(CheminsFichiers.CheminInit);
             QDir().mkdir(CheminsFichiers.CheminInit);
         },
         QStringLiteral(" est illisible : un dossier porte son nom."), {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // An earlier case may have left a folder under either name, and a file cannot be written
        // over a folder. When the path holds an ordinary file, removeRecursively does nothing and
        // writeBytes replaces the content.
        QDir(definitions).removeRecursively();
        QDir(CheminsFichiers.CheminInit).removeRecursively();
        writeBytes(definitions, bonnes);
        init(valeurs);
        c.prepare();
        // Emptied for each case, so that the boxes counted below belong to this load alone.
        repondeur.vues.clear();

        EXPECT_FALSE(ChargeParametres(kLargeur, kHauteur));
        EXPECT_TRUE(EchecChargementParametres().endsWith(c.cause)) << EchecChargementParametres().toStdString();
        // No box per missing variable: only the loader's own message about the bad line.
        EXPECT_EQ(repondeur.textes(), c.boitesAvant);
        SauveParametres();
        // The number of boxes has not moved since the load: the save that writes nothing is silent
        // too.
        EXPECT_TRUE(repondeur.vues.size() == size_t(c.boitesAvant.size()));
        // In the last case a folder stands in place of Init.dat, so there are no bytes to compare.
        if (QFileInfo(CheminsFichiers.CheminInit).isFile()) {
            EXPECT_EQ(readBytes(CheminsFichiers.CheminInit), valeurs);
        }

        // Mended definitions: the values are all there.
        QDir(definitions).removeRecursively();
        QDir(CheminsFichiers.CheminInit).removeRecursively();
        writeBytes(definitions, bonnes);
        init(valeurs);
        ChargeParametres(kLargeur, kHauteur);
        // A successful load also clears the reason left by the failed one.
        EXPECT_EQ(EchecChargementParametres(), QString());
        EXPECT_EQ(valeur("PHOTO_POS_GAUCHE"), QStringLiteral("555"));
        EXPECT_EQ(valeur("NB_DEMARRAGES"), QStringLiteral("41"));
        EXPECT_EQ(ReglagesCharges.nbResultatsRechMot, QStringLiteral("150"));
    }
}
