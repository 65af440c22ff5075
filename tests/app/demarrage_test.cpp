// The start-up sequence on copies of the default folder: essential files, first start, the settings that
// tell a running program from a crashed one, backups offered after a crash, single instance, a folder
// that cannot be written, administrator mode and the dish-type list.
#include "environnement_demarrage.h"
#include "app/frmOptions.h"
#include "platform/widgets/ListeImages.h"
#include "recipes/FichierBrut.h"
#include "recipes/Rapport.h"
#include <QAction>
#include <QDirIterator>
#include <QMap>
#include <QMenu>
#include <random>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

using namespace demarrage_test;

namespace {
const char *const kEssentiels[] = {
    "Structure\\QTE-TermeFractions.dat", "Structure\\QTE-StructurePhrase.dat", "Structure\\QTE-FusionQte.dat",
    "Structure\\IngredIndex.dat",        "Structure\\ListeCategories.dat",     "Structure\\RCT-MotsAEviter.dat",
    "Structure\\RCT-MotsARemplacer.dat", "Structure\\QTE-MotsARemplacer.dat",  "Structure\\RCT-NbConvives.dat",
    "Structure\\QTE-TermeQte.dat",       "Structure\\QTE-TermeUnite.dat",      "Structure\\QTE-TermeDivers.dat",
    "Icones\\ListeIconesParams.dat",     "Icones\\ListeIconesPlats.dat",       "Parametres\\ListeOptions.dat",
    "Parametres\\Init.dat",
};
}

// Removing essential file k and every later one must name file k: the files are tested in their order,
// and the start-up ends at the first missing one without touching the settings.
TEST_F(Demarrage, SeizeFichiersEssentielsTestesDansLOrdre)
{
    const QString modele = racine.path() + QStringLiteral("/Modele");
    ASSERT_TRUE(copieArbre(dossier, modele));
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(kEssentiels[k]);
        QDir(dossier).removeRecursively();
        ASSERT_TRUE(copieArbre(modele, dossier));
        for (int j = k; j < 16; ++j)
            ASSERT_TRUE(QFile::remove(chemin(QString::fromLatin1(kEssentiels[j]))));
        repondeur.vues.clear();
        EXPECT_EQ(demarre(), 1);
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(repondeur.vues[0].texte,
                  QStringLiteral("Fichier ") + chemin(QString::fromLatin1(kEssentiels[k])) + QStringLiteral(" absent."));
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
        EXPECT_FALSE(frmPrincipal::existante() && frmPrincipal::existante()->isVisible());
        EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("Tmp\\Rapport.tmp"))));
        simuleArretBrutal();
    }
}

// A normal run: no question on the first start of the shipped folder, the start counted, "N" while the
// program runs, "O" once the user closed the main window; the report traces the steps.
TEST_F(Demarrage, PremierDemarrageEtArretNormal)
{
    const int avant = int(LitNombre(reglage("NB_DEMARRAGES")));
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(issue, IssueDemarrage::Demarre);
    EXPECT_TRUE(repondeur.textes().isEmpty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(reglage("NB_DEMARRAGES"), QString::number(std::max(avant, 0) + 1));
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));

    frmPrincipal *p = frmPrincipal::existante();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_GT(NbRecettes, 1);
    EXPECT_TRUE(p->windowTitle().startsWith(QStringLiteral("Mijotin (") + QString::number(NbRecettes) + QStringLiteral(" recettes) - v.")));
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    EXPECT_FALSE(p->menu(QStringLiteral("MenuReserve"))->menuAction()->isVisible());

    // One random-recipe item per dish type, after "Tous types de plat confondus".
    ASSERT_GE(TableTypesPlats.Nb, 1);
    ASSERT_EQ(p->MenuRech_HasardType().size(), TableTypesPlats.Nb + 1);
    EXPECT_EQ(p->MenuRech_HasardType()[0]->text(), QStringLiteral("Tous types de plat confondus"));
    for (int i = 1; i <= TableTypesPlats.Nb; ++i) {
        EXPECT_EQ(p->MenuRech_HasardType()[i]->text(),
                  QStringLiteral("\"") + TableTypesPlats.Lignes[i].Nom + QStringLiteral("\" seulement"));
        EXPECT_EQ(p->MenuRech_HasardType()[i]->data().toString(), QStringLiteral("T-%1").arg(i));
        EXPECT_TRUE(ImageListePrincipale().Exists(QStringLiteral("T-%1").arg(i)));
        EXPECT_TRUE(ImagePlats().Exists(QStringLiteral("T-%1").arg(i)));
    }
    EXPECT_TRUE(ImageListePrincipale().Exists(QStringLiteral("Eto-1")));

    const QStringList rapport = Codec1252::decode(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Rapport.tmp"))))
                                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(rapport.size(), 10);
    EXPECT_TRUE(rapport.first().endsWith(QStringLiteral(" - Chargement")));
    EXPECT_TRUE(rapport.last().endsWith(QStringLiteral(" - Démarré")));

    // A second copy on the same folder ends at once, silently, without touching a file.
    {
        const QByteArray init = testsupport::readBytes(chemin(QStringLiteral("Parametres\\Init.dat")));
        const QByteArray trace = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Rapport.tmp")));
        InstanceUnique seconde;
        EXPECT_EQ(seconde.prend(dossier), InstanceUnique::Etat::AutreInstance);
        EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Parametres\\Init.dat"))), init);
        EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Rapport.tmp"))), trace);
    }

    ASSERT_TRUE(fermeParUtilisateur());
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
    EXPECT_EQ(reglage("NB_DEMARRAGES"), QString::number(std::max(avant, 0) + 1));
    EXPECT_FALSE(VerrouDossier().tenue());

    // The next start asks nothing either and counts one more start.
    remetAZero();
    frmPrincipal::detruit();
    ASSERT_EQ(demarre(), -1);
    EXPECT_TRUE(repondeur.textes().isEmpty());
    EXPECT_EQ(reglage("NB_DEMARRAGES"), QString::number(std::max(avant, 0) + 2));
}

// A copy already holding the folder: the start-up ends at once, silently, with nothing written.
TEST_F(Demarrage, SecondeInstanceSArreteSansMessage)
{
    InstanceUnique premiere;
    ASSERT_EQ(premiere.prend(dossier), InstanceUnique::Etat::Obtenue);
    const QByteArray init = testsupport::readBytes(chemin(QStringLiteral("Parametres\\Init.dat")));
    EXPECT_EQ(demarre(), -1);
    EXPECT_EQ(issue, IssueDemarrage::AutreInstance);
    EXPECT_TRUE(repondeur.vues.empty());
    EXPECT_EQ(frmPrincipal::existante(), nullptr);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Parametres\\Init.dat"))), init);
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("Tmp\\Rapport.tmp"))));
}

// A crash (no unload) leaves "N": the next start offers the backups. No keeps the store and the old
// backups; Yes restores them and ends the program.
TEST_F(Demarrage, ArretBrutalProposeLaSauvegarde)
{
    ASSERT_EQ(demarre(), -1);
    const QByteArray sauvegarde = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat")));
    ASSERT_FALSE(sauvegarde.isEmpty());
    simuleArretBrutal();

    // The store changes behind the backups' back, then the program crashed again.
    EntreeRecette e;
    e.Titre = QStringLiteral("Recette ajoutée");
    e.TypePlat = QStringLiteral("1");
    RemplitCheminsFichiers(dossier);
    ComptabiliseRecettes();
    CreeIndexRecettes();
    ASSERT_TRUE(AjouteRecetteMagasin(e, QStringLiteral("Texte."), true));
    const int nombre = NbRecettes;
    remetAZero();

    // The question says what the backup holds against the store, and what Yes throws away; Enter (the
    // answer when none is planned) keeps the store.
    const QDateTime date = std::max(QFileInfo(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat"))).lastModified(),
                                    QFileInfo(chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"))).lastModified());
    const auto milliers = [](int n) {
        QString t = QString::number(n);
        for (qsizetype i = t.size() - 3; i > 0; i -= 3)
            t.insert(i, QLatin1Char(' '));
        return t;
    };
    const QString question =
        QStringLiteral("Le logiciel n'a pas quitté correctement la dernière fois.\r\n\r\nVoulez-vous récupérer la "
                       "sauvegarde ?\r\n\r\nLa sauvegarde date du ")
        + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") + date.toString(QStringLiteral("HH:mm"))
        + QStringLiteral(" et contient ") + milliers(nombre - 1) + QStringLiteral(" recettes ; le magasin actuel en contient ")
        + milliers(nombre) + QStringLiteral(".\r\nLes modifications faites depuis seront perdues.");
    ASSERT_EQ(demarre(), -1);
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, question);
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Question);
    EXPECT_EQ(repondeur.vues[0].boutons, BoutonsMessage::OuiNon);
    EXPECT_EQ(repondeur.vues[0].boutonDefaut, 2);
    EXPECT_EQ(NbRecettes, nombre);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat"))), sauvegarde);
    simuleArretBrutal();

    // Yes: the store as it was is kept aside in Tmp, the backups come back, the program ends.
    const QByteArray entrees = testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat")));
    repondeur.vues.clear();
    repondeur.prevoitReponse(ReponseMessage::Oui);
    EXPECT_GE(demarre(), 0);  // the restore ends the program
    EXPECT_EQ(repondeur.vues[0].texte, question);
    EXPECT_TRUE(repondeur.textes().last().startsWith(QStringLiteral("Sauvegarde récupérée. Relancez le logiciel\r\n\r\n")));
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), sauvegarde);
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
    const QStringList copies =
        QDir(dossier + QStringLiteral("/Tmp")).entryList({QStringLiteral("Recettes (avant *).dat")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\") + copies[0])), entrees);
    EXPECT_TRUE(repondeur.textes().last().contains(chemin(QStringLiteral("Tmp\\") + copies[0])));
}

// A change of the store that a crash cut in the middle (an add: the entry written, not the text) is undone
// at the next start, before the recipes are counted, and said in the report; the store is whole again
// without any repair message.
TEST_F(Demarrage, ChangementInterrompuRattrapeAvantLeCompte)
{
    ASSERT_EQ(demarre(), -1);
    const QByteArray entrees = testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat")));
    const int nombre = NbRecettes;
    ASSERT_TRUE(fermeParUtilisateur());
    simuleArretBrutal();

    struct Mort {};
    RemplitCheminsFichiers(dossier);
    ComptabiliseRecettes();
    CreeIndexRecettes();
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        if (e == EtapeEcriture::Ajout && c == CheminsFichiers.CheminRecettes2)
            throw Mort{};
        return false;
    };
    EntreeRecette e;
    e.Titre = QStringLiteral("Recette à moitié ajoutée");
    EXPECT_THROW(AjouteRecetteMagasin(e, QStringLiteral("Texte."), false), Mort);
    SimulationPanneEcriture = nullptr;
    ASSERT_NE(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), entrees);
    remetAZero();

    repondeur.vues.clear();
    ASSERT_EQ(demarre(), -1);
    EXPECT_TRUE(repondeur.textes().isEmpty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(NbRecettes, nombre);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), entrees);
    const QByteArray rapport = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Rapport.tmp")));
    EXPECT_TRUE(rapport.contains(" - Op\xe9ration \xab ajout \xbb interrompue : annul\xe9" "e\r\n")) << rapport.toStdString();
    EXPECT_LT(rapport.indexOf("interrompue"), rapport.indexOf(" - Compte recettes"));
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("Tmp\\JournalMagasin.tmp"))));
}

// A folder that cannot be created or written: one clear French message, a clean end, no settings written.
TEST_F(Demarrage, DossierNonModifiable)
{
    // Below a plain file, the folder can never be created (whatever the user's rights).
    ASSERT_TRUE(testsupport::writeBytes(racine.path() + QStringLiteral("/fichier"), "x"));
    dossier = racine.path() + QStringLiteral("/fichier/Mijotin");
    EXPECT_EQ(demarre(), 1);
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.vues[0].texte.contains(QStringLiteral("ne peut pas être modifié"))) << repondeur.vues[0].texte.toStdString();
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
    EXPECT_EQ(frmPrincipal::existante(), nullptr);

    // A read-only folder (only meaningful for a user whose rights the system enforces).
    dossier = racine.path() + QStringLiteral("/Mijotin");
    const QByteArray init = testsupport::readBytes(chemin(QStringLiteral("Parametres\\Init.dat")));
    for (const char *d : {"", "/Tmp", "/Recettes", "/Parametres"})
        QFile::setPermissions(dossier + QString::fromLatin1(d), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile essai(dossier + QStringLiteral("/essai"));
    const bool droitsAppliques = !essai.open(QIODevice::WriteOnly);
    essai.close();
    essai.remove();
    if (droitsAppliques) {
        repondeur.vues.clear();
        EXPECT_EQ(demarre(), 1);
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_TRUE(repondeur.vues[0].texte.contains(QStringLiteral("ne peut pas être modifié")));
        EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Parametres\\Init.dat"))), init);
    }
    for (const char *d : {"", "/Tmp", "/Recettes", "/Parametres"})
        QFile::setPermissions(dossier + QString::fromLatin1(d), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A missing or empty folder is filled from the shipped default folder first.
TEST_F(Demarrage, DossierVideRempliDepuisLeDossierParDefaut)
{
    dossier = racine.path() + QStringLiteral("/Nouveau");
    ASSERT_EQ(demarre(), -1);
    EXPECT_TRUE(QFileInfo::exists(chemin(QStringLiteral("Structure\\IngredIndex.dat"))));
    EXPECT_TRUE(repondeur.vues.empty());
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
}

// Admin.txt switches the reserved menu on only when it holds the phrase exactly.
TEST_F(Demarrage, ModeAdministrateur)
{
    const struct {
        QByteArray contenu;
        bool attendu;
    } cas[] = {
        {Codec1252::encode(PhraseAccesAdministrateur()), true},
        {Codec1252::encode(PhraseAccesAdministrateur()) + "\r\n", false},
        {QByteArray("autre chose"), false},
    };
    for (const auto &c : cas) {
        ASSERT_TRUE(testsupport::writeBytes(chemin(QStringLiteral("Admin.txt")), c.contenu));
        ASSERT_EQ(demarre(), -1);
        EXPECT_EQ(ModeAdministrateur, c.attendu);
        frmPrincipal *p = frmPrincipal::existante();
        EXPECT_EQ(p->menu(QStringLiteral("MenuReserve"))->menuAction()->isVisible(), c.attendu);
        EXPECT_EQ(p->action(QStringLiteral("Separation2"))->isVisible(), c.attendu);
        ASSERT_TRUE(fermeEtOublie());
    }
}

// The dish-type list: at most 15 types; the key and the row follow the line count; a broken line is
// skipped with a message; a missing icon ends the program.
TEST_F(Demarrage, ListeDesTypesDePlats)
{
    RemplitCheminsFichiers(dossier);
    const QString liste = CheminsFichiers.CheminListeIconesPlats;
    const QStringList icones = QDir(dossier + QStringLiteral("/Icones")).entryList({QStringLiteral("*.png")});
    ASSERT_FALSE(icones.isEmpty());
    const QString icone = icones.first();
    QString texte;
    for (int i = 1; i <= 20; ++i)
        texte += QStringLiteral("Type %1=%2#%3#%2\r\n").arg(i).arg(icone).arg(i == 2 ? 7 : (i == 3 ? 40 : i));
    ASSERT_TRUE(testsupport::writeBytes(liste, Codec1252::encode(texte)));
    ImagePlats().Clear();
    AjouteIconesListePlats();
    EXPECT_TRUE(repondeur.vues.empty());
    ASSERT_EQ(TableTypesPlats.Nb, 15);
    EXPECT_EQ(TableTypesPlats.Lignes[2].Nom, QStringLiteral("Type 2"));
    EXPECT_EQ(TableTypesPlats.Lignes[3].Nom, QStringLiteral("Type 3"));
    EXPECT_EQ(TableTypesPlats.Lignes[15].Cle, QStringLiteral("T-15"));
    EXPECT_EQ(ImagePlats().Count(), 15);

    texte = QStringLiteral("Entrée=%1#1#%1\r\nsans egal\r\n=%1#2#%1\r\nPlat=%1#3#%1\r\n").arg(icone);
    ASSERT_TRUE(testsupport::writeBytes(liste, Codec1252::encode(texte)));
    ImagePlats().Clear();
    AjouteIconesListePlats();
    ASSERT_EQ(TableTypesPlats.Nb, 2);
    EXPECT_EQ(TableTypesPlats.Lignes[2].Nom, QStringLiteral("Plat"));
    EXPECT_EQ(TableTypesPlats.Lignes[2].Cle, QStringLiteral("T-2"));
    EXPECT_EQ(repondeur.vues.size(), 2u);

    ASSERT_TRUE(testsupport::writeBytes(liste, Codec1252::encode(QStringLiteral("Entrée=absente.png#1#absente.png\r\n"))));
    repondeur.vues.clear();
    EXPECT_EQ(ExecuteAvecFin([] { AjouteIconesListePlats(); }), 1);
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Icône ") + DossierLogiciel + QStringLiteral("Icones/absente.png inexistante !"));
}

namespace {
QStringList lignesRapport(const QString &chemin)
{
    return Codec1252::decode(testsupport::readBytes(chemin)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}

// Option definitions that cannot be loaded: the start-up says why, traces it in the report and ends, and
// Init.dat keeps the user's values byte for byte; mended definitions start with every value kept.
TEST_F(Demarrage, DefinitionsDOptionsInutilisablesArretentSansToucherAuxReglages)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString definitions = chemin(QStringLiteral("Parametres\\ListeOptions.dat"));
    const QString init = chemin(QStringLiteral("Parametres\\Init.dat"));
    const QByteArray bonnes = testsupport::readBytes(definitions);
    const QByteArray valeurs = testsupport::readBytes(init);
    ASSERT_TRUE(valeurs.contains("DERNIER_ARRET_NORMAL=O\r\n"));
    for (const char *fixture : {"recipes/ListeOptions-coupe-entre-lignes.dat", "recipes/ListeOptions-binaire.dat",
                                "recipes/ListeOptions-type-inconnu.dat"}) {
        SCOPED_TRACE(fixture);
        ASSERT_TRUE(testsupport::writeBytes(definitions, testsupport::readBytes(testsupport::fixture(QString::fromLatin1(fixture)))));
        repondeur.vues.clear();
        EXPECT_EQ(demarre(), 1);
        ASSERT_FALSE(repondeur.vues.empty());
        const QString message = repondeur.vues.back().texte;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Le fichier des options ") + definitions)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Les réglages enregistrés dans ") + init
                                     + QStringLiteral(" sont conservés tels quels. Remettez en place un fichier correct, "
                                                      "puis relancez Mijotin.\r\n\r\nMijotin va s'arrêter.")))
            << message.toStdString();
        EXPECT_EQ(repondeur.vues.back().icone, IconeMessage::Critique);
        EXPECT_EQ(testsupport::readBytes(init), valeurs);
        const QStringList rapport = lignesRapport(chemin(QStringLiteral("Tmp\\Rapport.tmp")));
        ASSERT_FALSE(rapport.isEmpty());
        EXPECT_TRUE(rapport.last().contains(QStringLiteral(" - Réglages non chargés : Le fichier des options ")))
            << rapport.last().toStdString();
        EXPECT_FALSE(frmPrincipal::existante() && frmPrincipal::existante()->isVisible());
        simuleArretBrutal();
    }
    ASSERT_TRUE(testsupport::writeBytes(definitions, bonnes));
    repondeur.vues.clear();
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
}

// A data file the program cannot read (a folder or a named pipe in its place) is named as unreadable, the
// start-up ends before writing anything, and the backups are not moved over the store.
TEST_F(Demarrage, FichierIllisibleNommeSansRestaurerNiEcrire)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString sauvegarde2 = chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"));
    const QByteArray copie2 = testsupport::readBytes(sauvegarde2);
    ASSERT_FALSE(copie2.isEmpty());
    const QString init = chemin(QStringLiteral("Parametres\\Init.dat"));
    const QByteArray valeurs = testsupport::readBytes(init);
    const QString mis = racine.path() + QStringLiteral("/de-cote");

    struct Cas {
        const char *fichier;
        bool tube;
        const char *cause;
    } const cas[] = {
        {"Recettes\\Recettes2.dat", false, "un dossier porte son nom"},
        {"Recettes\\Recettes.dat", true, "ce n'est pas un fichier ordinaire"},
        {"Structure\\RCT-MotsAEviter.dat", false, "un dossier porte son nom"},
        {"Parametres\\Init.dat", true, "ce n'est pas un fichier ordinaire"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString f = chemin(QString::fromLatin1(c.fichier));
        ASSERT_TRUE(QFile::rename(f, mis));
        if (c.tube)
            ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0644), 0);
        else
            ASSERT_TRUE(QDir().mkdir(f));
        repondeur.vues.clear();
        EXPECT_EQ(demarre(), 1);
        ASSERT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Le fichier ") + f + QStringLiteral(" est illisible : ")
                                               + QString::fromUtf8(c.cause)
                                               + QStringLiteral(".\r\n\r\nMijotin va s'arrêter sans modifier ce fichier. "
                                                                "Rendez-le lisible, puis relancez le logiciel."));
        EXPECT_EQ(testsupport::readBytes(sauvegarde2), copie2);
        simuleArretBrutal();
        if (c.tube)
            ASSERT_TRUE(QFile::remove(f));
        else
            ASSERT_TRUE(QDir().rmdir(f));
        ASSERT_TRUE(QFile::rename(mis, f));
        EXPECT_EQ(testsupport::readBytes(init), valeurs);
    }
}

// An ingredient base without a record, or whose last record is cut short, is said, naming the file, and
// the program ends through its normal end before it writes anything: no file of the folder changes.
TEST_F(Demarrage, BaseIngredientsVideOuTronqueeArreteSansRienEcrire)
{
    const auto contenu = [this] {
        QMap<QString, QByteArray> fichiers;
        QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!it.fileName().startsWith(QLatin1String(NomFichierVerrou)))
                fichiers.insert(f, testsupport::readBytes(f));
        }
        return fichiers;
    };
    const QString base = chemin(QStringLiteral("Structure\\IngredIndex.dat"));
    struct Cas {
        const char *fixture, *defaut;
    } const cas[] = {
        {"IngredIndex-vide.dat", " est vide : il ne contient aucun ingrédient."},
        {"IngredIndex-tronque.dat", " est incomplet : sa taille (814 octets) n'est pas un multiple de 332 octets, la "
                                    "taille d'un ingrédient ; le dernier ingrédient est tronqué."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.fixture);
        ASSERT_TRUE(QFile::remove(base));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIJOTIN_FIXTURES "/ingredients/bases/") + QLatin1String(c.fixture), base));
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
        const QMap<QString, QByteArray> avant = contenu();
        repondeur.vues.clear();
        EXPECT_EQ(demarre(), 1);
        ASSERT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Le fichier des ingrédients ") + base + QString::fromUtf8(c.defaut)
                                               + QStringLiteral("\r\n\r\nMijotin va s'arrêter sans modifier ce fichier. "
                                                                "Remettez en place un fichier des ingrédients complet, "
                                                                "puis relancez le logiciel."));
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
        EXPECT_FALSE(frmPrincipal::existante() && frmPrincipal::existante()->isVisible());
        EXPECT_TRUE(contenu() == avant);
        simuleArretBrutal();
    }
}

// Caches kept from a normal run whose records were swapped (right size, wrong content) are rebuilt at the
// next start, traced in the report, and the recipes read right.
TEST_F(Demarrage, CachesDIndexNonConformesReconstruits)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString titres = chemin(QStringLiteral("Tmp\\IndexTitreRecette.tmp"));
    const QString textes = chemin(QStringLiteral("Tmp\\IndexTxtRecette.tmp"));
    const QByteArray bonTitres = testsupport::readBytes(titres);
    const QByteArray bonTextes = testsupport::readBytes(textes);
    ASSERT_GE(bonTitres.size(), 3 * 20);
    ASSERT_GE(bonTextes.size(), 4 * 16);

    // Records 1 and 2 swapped in one cache, then in the other.
    const auto echange = [](QByteArray b, int taille) {
        const QByteArray un = b.mid(0, taille);
        b.replace(0, taille, b.mid(taille, taille));
        b.replace(taille, taille, un);
        return b;
    };
    for (const bool titre : {true, false}) {
        SCOPED_TRACE(titre ? "index des titres" : "index des textes");
        if (titre)
            ASSERT_TRUE(testsupport::writeBytes(titres, echange(bonTitres, 20)));
        else
            ASSERT_TRUE(testsupport::writeBytes(textes, echange(bonTextes, 16)));
        repondeur.vues.clear();
        ASSERT_EQ(demarre(), -1);
        EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(testsupport::readBytes(titres), bonTitres);
        EXPECT_EQ(testsupport::readBytes(textes), bonTextes);
        const QStringList rapport = lignesRapport(chemin(QStringLiteral("Tmp\\Rapport.tmp")));
        EXPECT_TRUE(rapport.filter(QStringLiteral(" - Index des recettes non conformes")).size() == 1);
        EntreeRecette e;
        QString texte;
        bool perso = false;
        ASSERT_TRUE(LitRecette(2, e, texte, perso));
        ASSERT_TRUE(fermeEtOublie());
    }
    // Caches that fit are taken as they are.
    ASSERT_EQ(demarre(), -1);
    EXPECT_TRUE(lignesRapport(chemin(QStringLiteral("Tmp\\Rapport.tmp"))).filter(QStringLiteral("non conformes")).isEmpty());
}

namespace {
// The copies kept aside in Tmp: file names matching the pattern, sorted.
QStringList copiesDeCote(const QString &dossier, const QString &motif)
{
    return QDir(dossier + QStringLiteral("/Tmp")).entryList({motif}, QDir::Files, QDir::Name);
}
}

// A settings file turned to random bytes is no first start: its load stops at the first bad line, yet the
// start does not offer to delete the recipe files as an old installation's; the damaged file is said and
// kept in Tmp before the defaults replace it, and the safety copy keeps the backups whole.
TEST_F(Demarrage, InitEndommageNEstPasUnPremierDemarrage)
{
    ASSERT_EQ(demarre(), -1);
    const int nombre = NbRecettes;
    ASSERT_GT(nombre, 1);
    ASSERT_TRUE(fermeEtOublie());
    const QByteArray entrees = testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat")));
    const QByteArray textes = testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat")));
    const QByteArray sauvegarde = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat")));
    const QByteArray sauvegarde2 = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat")));
    ASSERT_EQ(sauvegarde, entrees);
    ASSERT_EQ(sauvegarde2, textes);

    std::mt19937 alea(20261213);
    QByteArray hasard(4096, '\0');
    for (char &c : hasard)
        c = char(alea() & 0xFF);
    const QString init = chemin(QStringLiteral("Parametres\\Init.dat"));
    ASSERT_TRUE(testsupport::writeBytes(init, hasard));
    for (int i = 0; i < 20; ++i)
        repondeur.prevoitReponse(ReponseMessage::Non);
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();

    for (const QString &t : repondeur.textes())
        EXPECT_FALSE(t.contains(QStringLiteral("ancien fichier de recettes"))) << t.toStdString();
    EXPECT_EQ(NbRecettes, nombre);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), entrees);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat"))), textes);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat"))), sauvegarde);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"))), sauvegarde2);

    // The damaged file, byte for byte, in Tmp under a dated name, and the box that says where.
    const QStringList copies = copiesDeCote(dossier, QStringLiteral("Init (endommagé *).dat"));
    ASSERT_EQ(copies.size(), 1) << copies.join(QStringLiteral(", ")).toStdString();
    const QString copie = chemin(QStringLiteral("Tmp\\") + copies[0]);
    EXPECT_EQ(testsupport::readBytes(copie), hasard);
    const QStringList avis = repondeur.textes().filter(QStringLiteral("Le fichier des réglages "));
    ASSERT_EQ(avis.size(), 1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(avis[0].startsWith(QStringLiteral("Le fichier des réglages ") + init)) << avis[0].toStdString();
    EXPECT_TRUE(avis[0].contains(copie)) << avis[0].toStdString();
    // The settings written again whole; the next start is an ordinary one.
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    EXPECT_EQ(reglage("NB_DEMARRAGES"), QStringLiteral("1"));
    ASSERT_TRUE(fermeEtOublie());
    repondeur.vues.clear();
    ASSERT_EQ(demarre(), -1);
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(NbRecettes, nombre);
}

// A settings file found damaged at start after start: only the three most recent damaged files are kept in
// Tmp, as the store's copies are, and the work file of a keeping cut short goes at the next start.
TEST_F(Demarrage, InitEndommageCopiesLimiteesAuxPlusRecentes)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString init = chemin(QStringLiteral("Parametres\\Init.dat"));
    const QString travail = donnees::TravailCopieDeCote(init, dossier + QStringLiteral("/Tmp"));
    std::vector<QByteArray> abimes;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::mt19937 alea(20261214 + i);
        QByteArray hasard(1024, '\0');
        for (char &c : hasard)
            c = char(alea() & 0xFF);
        abimes.push_back(hasard);
        ASSERT_TRUE(testsupport::writeBytes(init, abimes.back()));
        ASSERT_TRUE(testsupport::writeBytes(travail, "coupé"));
        for (int k = 0; k < 20; ++k)
            repondeur.prevoitReponse(ReponseMessage::Non);
        ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(fermeEtOublie());
        repondeur.reponses.clear();
        EXPECT_FALSE(QFile::exists(travail));
        const QStringList copies = copiesDeCote(dossier, QStringLiteral("Init (*).dat"));
        EXPECT_EQ(copies.size(), qsizetype(std::min(i + 1, 3))) << copies.join(QStringLiteral(", ")).toStdString();
        std::set<QByteArray> gardes;
        for (const QString &c : copies)
            gardes.insert(testsupport::readBytes(chemin(QStringLiteral("Tmp\\") + c)));
        for (int k = std::max(0, i - 2); k <= i; ++k)
            EXPECT_TRUE(gardes.count(abimes[size_t(k)])) << k;
    }
}

// A true first start over an old recipe file still asks, and No empties the store; the safety copy of that
// start leaves the old backups as they were instead of emptying them.
TEST_F(Demarrage, PremierDemarrageNonGardeLesSauvegardes)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QByteArray sauvegarde = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat")));
    const QByteArray sauvegarde2 = testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat")));
    ASSERT_FALSE(sauvegarde.isEmpty());
    const QString init = chemin(QStringLiteral("Parametres\\Init.dat"));
    QByteArray valeurs = testsupport::readBytes(init);
    const qsizetype k = valeurs.indexOf("NB_DEMARRAGES=");
    ASSERT_GE(k, 0);
    valeurs.replace(k, valeurs.indexOf("\r\n", k) - k, "NB_DEMARRAGES=0");
    ASSERT_TRUE(testsupport::writeBytes(init, valeurs));
    // Deleting "to the trash" stays inside the scratch folder.
    const QByteArray ancienXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (racine.path() + QStringLiteral("/xdg")).toLocal8Bit());

    repondeur.prevoitReponse(ReponseMessage::Non);
    ASSERT_EQ(demarre(), -1);
    if (ancienXdg.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", ancienXdg);
    ASSERT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(repondeur.textes()[0].startsWith(QStringLiteral("Mijotin a trouvé un ancien fichier de recettes")));
    EXPECT_EQ(NbRecettes, 0);
    EXPECT_EQ(QFileInfo(chemin(QStringLiteral("Recettes\\Recettes.dat"))).size(), 0);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat"))), sauvegarde);
    EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"))), sauvegarde2);
}

// A damaged store is kept in Tmp, under dated names, before anything changes it, and the message says
// where. Entries and texts out of step are brought in step as the start does it, never by throwing the
// store away for the backups; only a count that fails (an entry cut short) restores the backups.
TEST_F(Demarrage, MagasinAbimeMisDeCoteAvantToutChangement)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const auto abime = [](const char *nom) {
        return testsupport::readBytes(testsupport::fixture(QStringLiteral("recipes/magasin-abime/") + QString::fromLatin1(nom)));
    };
    const QByteArray entrees = abime("Recettes.dat"), textes = abime("Recettes2.dat");
    const QByteArray sauvegarde = abime("Recettes (sauvegarde).dat"), sauvegarde2 = abime("Recettes2 (sauvegarde).dat");
    const QByteArray entreesDeux = abime("Recettes-entree-manquante.dat"), textesDeux = abime("Recettes2-texte-manquant.dat");
    const struct Cas {
        const char *nom;
        QByteArray entrees, textes;   // the damaged store
        const char *message;          // how the first box begins
        bool restaure;                // the backups put back (the program then ends)
        QByteArray entreesApres, textesApres;
    } cas[] = {
        {"octets en trop", entrees, abime("Recettes2-octets-en-trop.dat"),
         "Le fichier des textes de recettes ", false, entrees, textes},
        {"entrée manquante", entreesDeux, textes, "Le nombre de textes de recette va être ramené de 3 à 2.", false,
         entreesDeux, textesDeux},
        {"texte manquant", entrees, textesDeux, "Le nombre de recette va être ramené de 3 à 2.", false, entreesDeux,
         textesDeux},
        {"entrée coupée", abime("Recettes-entree-coupee.dat"), textes,
         "Le logiciel a détecté un problème dans la lecture des recettes. La sauvegarde va être récupérée.", true,
         sauvegarde, sauvegarde2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        for (const QString &f : copiesDeCote(dossier, QStringLiteral("Recettes* (avant *).dat")))
            ASSERT_TRUE(QFile::remove(chemin(QStringLiteral("Tmp\\") + f)));
        ASSERT_TRUE(testsupport::writeBytes(chemin(QStringLiteral("Recettes\\Recettes.dat")), c.entrees));
        ASSERT_TRUE(testsupport::writeBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat")), c.textes));
        ASSERT_TRUE(testsupport::writeBytes(chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat")), sauvegarde));
        ASSERT_TRUE(testsupport::writeBytes(chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat")), sauvegarde2));
        repondeur.vues.clear();
        const int fin = demarre();
        EXPECT_EQ(fin >= 0, c.restaure) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        ASSERT_FALSE(repondeur.vues.empty());
        EXPECT_TRUE(repondeur.textes()[0].startsWith(QString::fromUtf8(c.message)))
            << repondeur.textes().join(QStringLiteral(" | ")).toStdString();

        // The damaged pair as it was, in Tmp, named in the last box. A repair keeps the backups as they were
        // too, since the next safety copy replaces them; a restore puts them in place.
        QStringList copies = copiesDeCote(dossier, QStringLiteral("Recettes* (avant *).dat"));
        const QStringList copiesSauvegardes = copies.filter(QStringLiteral("(sauvegarde) ("));
        for (const QString &s : copiesSauvegardes)
            copies.removeAll(s);
        ASSERT_EQ(copies.size(), 2) << copies.join(QStringLiteral(", ")).toStdString();
        ASSERT_EQ(copiesSauvegardes.size(), c.restaure ? 0 : 2) << copiesSauvegardes.join(QStringLiteral(", ")).toStdString();
        if (!c.restaure) {
            EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\") + copiesSauvegardes[0])), sauvegarde);
            EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\") + copiesSauvegardes[1])), sauvegarde2);
        }
        const QString copieEntrees = chemin(QStringLiteral("Tmp\\") + copies[0]);
        const QString copieTextes = chemin(QStringLiteral("Tmp\\") + copies[1]);
        EXPECT_TRUE(copies[1].startsWith(QStringLiteral("Recettes2 (")));
        EXPECT_EQ(testsupport::readBytes(copieEntrees), c.entrees);
        EXPECT_EQ(testsupport::readBytes(copieTextes), c.textes);
        const QString dit = repondeur.textes().filter(copieEntrees).value(0);
        EXPECT_TRUE(dit.contains(copieTextes)) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();

        EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), c.entreesApres);
        EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat"))), c.textesApres);
        if (c.restaure) {
            simuleArretBrutal();
        } else {
            EXPECT_EQ(NbRecettes, int(c.entreesApres.count("\r\n") / 6));
            ASSERT_TRUE(fermeEtOublie());
        }
        // The store as it was left starts without a word.
        repondeur.vues.clear();
        ASSERT_EQ(demarre(), -1);
        EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(fermeEtOublie());
    }
}

namespace {
// Where each framed text of a text file begins, read with nothing but the frame rule: "(" or "[", the
// body's length in digits, ")" or "]", the body.
std::vector<qsizetype> debutsTextes(const QByteArray &t)
{
    std::vector<qsizetype> debuts;
    qsizetype p = 0;
    while (p < t.size() && (t[p] == '(' || t[p] == '[')) {
        const qsizetype f = t.indexOf(t[p] == '(' ? ')' : ']', p);
        if (f < 0)
            break;
        debuts.push_back(p);
        p = f + 1 + t.mid(p + 1, f - p - 1).toLongLong();
    }
    return debuts;
}

// The text file with two bytes changed at the start of the frame of its middle text, its size unchanged;
// *numero receives that recipe's number.
QByteArray texteAbimeAuMilieu(QByteArray t, int *numero)
{
    const std::vector<qsizetype> debuts = debutsTextes(t);
    const size_t milieu = debuts.size() / 2;
    t[debuts[milieu]] = 'x';
    t[debuts[milieu] + 1] = 'x';
    *numero = int(milieu) + 1;
    return t;
}
}

// Two bytes changed at the start of a text's frame halfway through Recettes2.dat, its size unchanged: the
// start-up check finds it before the safety copy copies anything, keeps the damaged pair aside and
// restores the good backups once; the next starts find the store whole, say nothing and restore nothing.
TEST_F(Demarrage, TexteAbimeAuMilieuTrouveAvantLaCopieDeSecurite)
{
    // Two normal runs: the backups are the store, the caches fit it.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(demarre(), -1);
        ASSERT_TRUE(fermeEtOublie());
    }
    const QString entrees = chemin(QStringLiteral("Recettes\\Recettes.dat"));
    const QString textes = chemin(QStringLiteral("Recettes\\Recettes2.dat"));
    const QString copie = chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat"));
    const QString copie2 = chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"));
    const QByteArray bonnesEntrees = testsupport::readBytes(entrees), bonsTextes = testsupport::readBytes(textes);
    ASSERT_EQ(testsupport::readBytes(copie2), bonsTextes);
    ASSERT_GE(debutsTextes(bonsTextes).size(), 10u);
    int numero = 0;
    const QByteArray abime = texteAbimeAuMilieu(bonsTextes, &numero);
    ASSERT_TRUE(testsupport::writeBytes(textes, abime));

    int restaurations = 0;
    for (int demarrage = 1; demarrage <= 3; ++demarrage) {
        SCOPED_TRACE(demarrage);
        repondeur.vues.clear();
        const int fin = demarre();
        const QStringList dits = repondeur.textes();
        const int restaure = int(dits.filter(QStringLiteral("Sauvegarde récupérée")).size());
        restaurations += restaure;
        // The backups never take the damaged text, and hold every recipe.
        EXPECT_EQ(testsupport::readBytes(copie2), bonsTextes);
        EXPECT_EQ(testsupport::readBytes(copie), bonnesEntrees);
        if (demarrage == 1) {
            EXPECT_GE(fin, 0) << dits.join(QStringLiteral(" | ")).toStdString();
            ASSERT_EQ(restaure, 1) << dits.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(dits[0], QStringLiteral("Erreur lors de la création de l'index : le fichier recette est corrompu !"));
            // The damaged pair is kept in Tmp, as it was.
            const QStringList gardes = copiesDeCote(dossier, QStringLiteral("Recettes2 (avant *).dat"));
            ASSERT_EQ(gardes.size(), 1);
            EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\") + gardes[0])), abime);
            simuleArretBrutal();
        } else {
            EXPECT_EQ(fin, -1);
            EXPECT_TRUE(dits.isEmpty()) << dits.join(QStringLiteral(" | ")).toStdString();
            ASSERT_TRUE(fermeEtOublie());
        }
        // The live store keeps every recipe, the damaged one read back from the backup.
        EXPECT_EQ(testsupport::readBytes(textes), bonsTextes);
        EXPECT_EQ(testsupport::readBytes(entrees), bonnesEntrees);
    }
    EXPECT_EQ(restaurations, 1);
    EXPECT_EQ(copiesDeCote(dossier, QStringLiteral("Recettes* (avant *).dat")).size(), 2u);
}

namespace {
qint64 dateModifDe(const QString &f)
{
    struct stat st;
    return ::stat(QFile::encodeName(f).constData(), &st) == 0
               ? qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec
               : 0;
}

bool changeDateModif(const QString &f, qint64 ns)
{
    const struct timespec t[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000LL), long(ns % 1000000000LL)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), t, 0) == 0;
}
}

// A start reads Recettes2.dat whole only when it is not the file last seen whole, whose identity (inode,
// size, date to the nanosecond) Tmp\TextesEntiers.tmp keeps. A text damaged after that is still never
// copied into a backup: with the identity changed, the start-up check finds it; with the identity kept
// (same size, in place, its date put back), the safety copy's own read finds it, the backups are kept,
// the record is dropped, and the next start's check finds the damage.
TEST_F(Demarrage, TexteAbimeJamaisCopieQuelleQueSoitSonIdentite)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString textes = chemin(QStringLiteral("Recettes\\Recettes2.dat"));
    const QString copie2 = chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"));
    const QString fiche = chemin(QStringLiteral("Tmp\\TextesEntiers.tmp"));
    const QString rapport = chemin(QStringLiteral("Tmp\\Rapport.tmp"));
    const QByteArray bons = testsupport::readBytes(textes);
    int numero = 0;
    const QByteArray abime = texteAbimeAuMilieu(bons, &numero);
    // Dates older than the clock's grain, so that a whole view is kept on disk.
    const qint64 ancienne = dateModifDe(textes) - 3600 * 1000000000LL - 123456789;
    const struct {
        const char *nom;
        bool identiteGardee;
    } cas[] = {{"identité changée", false}, {"identité gardée, date remise", true}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        // The good store, seen whole by a start: the record names it, and the next start reads nothing.
        ASSERT_TRUE(testsupport::writeBytes(textes, bons));
        ASSERT_TRUE(changeDateModif(textes, ancienne));
        ASSERT_EQ(demarre(), -1);
        ASSERT_TRUE(fermeEtOublie());
        ASSERT_EQ(testsupport::readBytes(copie2), bons);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(textes).constData(), &st), 0);
        EXPECT_EQ(testsupport::readBytes(fiche), QByteArray::number(quint64(st.st_dev)) + ' '
                                                     + QByteArray::number(quint64(st.st_ino)) + ' '
                                                     + QByteArray::number(bons.size()) + ' '
                                                     + QByteArray::number(ancienne) + "\r\n");

        // Damaged in place, same size; the backups made out of date, so that the safety copy runs.
        ASSERT_TRUE(testsupport::writeBytes(textes, abime));
        if (c.identiteGardee)
            ASSERT_TRUE(changeDateModif(textes, ancienne));
        ASSERT_TRUE(changeDateModif(copie2, ancienne - 7200 * 1000000000LL));
        repondeur.vues.clear();
        const int fin = demarre();
        EXPECT_EQ(testsupport::readBytes(copie2), bons);
        if (c.identiteGardee) {
            // Not read at start-up: the copy's read found it.
            EXPECT_EQ(fin, -1);
            EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(testsupport::readBytes(rapport).contains(" - Textes des recettes endommag"));
            EXPECT_FALSE(QFile::exists(fiche));
            ASSERT_TRUE(fermeEtOublie());
            EXPECT_EQ(testsupport::readBytes(copie2), bons);
            repondeur.vues.clear();
            demarre();
        }
        // The start-up check: the damage found, the good backups put back.
        const QStringList dits = repondeur.textes();
        ASSERT_FALSE(dits.isEmpty());
        EXPECT_EQ(dits[0], QStringLiteral("Erreur lors de la création de l'index : le fichier recette est corrompu !"));
        EXPECT_EQ(testsupport::readBytes(copie2), bons);
        simuleArretBrutal();
        EXPECT_EQ(testsupport::readBytes(textes), bons);
        for (const QString &f : copiesDeCote(dossier, QStringLiteral("Recettes* (avant *).dat")))
            ASSERT_TRUE(QFile::remove(chemin(QStringLiteral("Tmp\\") + f)));
        // The crash's question answered: the next start runs as any.
        ASSERT_EQ(demarre(), -1);
        ASSERT_TRUE(fermeEtOublie());
    }
}

// The same damage with no good copy anywhere (the backup damaged the same way, or missing), the content
// index kept from the last run or not: nothing is restored, every text is kept (the damaged one framed
// again around its bytes, which here gives it back whole), the damaged text is named, the store as it was
// is kept aside, and the next start finds nothing to say.
TEST_F(Demarrage, TexteAbimeSansCopieIntacteGardeLesTextes)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString entrees = chemin(QStringLiteral("Recettes\\Recettes.dat"));
    const QString textes = chemin(QStringLiteral("Recettes\\Recettes2.dat"));
    const QString copie = chemin(QStringLiteral("Tmp\\Recettes (sauvegarde).dat"));
    const QString copie2 = chemin(QStringLiteral("Tmp\\Recettes2 (sauvegarde).dat"));
    const QString index = chemin(QStringLiteral("Tmp\\IndexTxtRecette.tmp"));
    const QByteArray bonnesEntrees = testsupport::readBytes(entrees), bonsTextes = testsupport::readBytes(textes);
    const QByteArray bonIndex = testsupport::readBytes(index);
    int numero = 0;
    const QByteArray abime = texteAbimeAuMilieu(bonsTextes, &numero);
    const int nombre = int(debutsTextes(bonsTextes).size());
    const struct {
        const char *nom;
        bool copieAbimee; // else missing
        bool indexGarde;
    } cas[] = {{"copie abîmée, index gardé", true, true},
               {"copie abîmée, index à refaire", true, false},
               {"copie absente, index gardé", false, true}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        for (const QString &f : copiesDeCote(dossier, QStringLiteral("Recettes* (avant *).dat")))
            ASSERT_TRUE(QFile::remove(chemin(QStringLiteral("Tmp\\") + f)));
        ASSERT_TRUE(testsupport::writeBytes(entrees, bonnesEntrees));
        ASSERT_TRUE(testsupport::writeBytes(textes, abime));
        ASSERT_TRUE(testsupport::writeBytes(index, bonIndex));
        if (!c.indexGarde)
            ASSERT_TRUE(QFile::remove(index));
        if (c.copieAbimee) {
            ASSERT_TRUE(testsupport::writeBytes(copie, bonnesEntrees));
            ASSERT_TRUE(testsupport::writeBytes(copie2, abime));
        } else {
            QFile::remove(copie);
            QFile::remove(copie2);
        }
        repondeur.vues.clear();
        ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        const QStringList dits = repondeur.textes();
        ASSERT_EQ(dits.size(), 1) << dits.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(dits[0].startsWith(QStringLiteral("Le fichier des textes de recettes ")
                                       + QDir::toNativeSeparators(textes)
                                       + QStringLiteral(" est endommagé, et aucune copie de sauvegarde intacte ne "
                                                        "peut le remplacer.\r\nLe texte de la recette n° ")
                                       + QString::number(numero) + QStringLiteral(" a été remis en état")))
            << dits[0].toStdString();
        const QStringList gardes = copiesDeCote(dossier, QStringLiteral("Recettes2 (avant *).dat"));
        ASSERT_EQ(gardes.size(), 1);
        EXPECT_EQ(testsupport::readBytes(chemin(QStringLiteral("Tmp\\") + gardes[0])), abime);
        EXPECT_TRUE(dits[0].contains(QDir::toNativeSeparators(chemin(QStringLiteral("Tmp\\") + gardes[0]))));
        EXPECT_EQ(NbRecettes, nombre);
        EXPECT_EQ(testsupport::readBytes(textes), bonsTextes);
        EXPECT_EQ(testsupport::readBytes(entrees), bonnesEntrees);
        ASSERT_TRUE(fermeEtOublie());
        // The next start says nothing, and its safety copy now holds the whole store.
        repondeur.vues.clear();
        ASSERT_EQ(demarre(), -1);
        EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(testsupport::readBytes(copie2), bonsTextes);
        ASSERT_TRUE(fermeEtOublie());
    }
}

namespace {
// The six-line entries of an entry file written with CR LF, each with its line ends.
QList<QByteArray> entreesDe(const QByteArray &fichier)
{
    QList<QByteArray> entrees;
    qsizetype debut = 0, p = 0;
    for (int lignes = 0; (p = fichier.indexOf("\r\n", p)) >= 0;) {
        p += 2;
        if (++lignes % 6 == 0) {
            entrees.append(fichier.mid(debut, p - debut));
            debut = p;
        }
    }
    return entrees;
}
}

// Every start counts the entry file again, whatever it kept from the last one: an entry file changed
// behind the program's back, with its size, its date and its inode kept or not, gives its own count and
// entry starts, the title index made again for them, and each recipe its own title.
TEST_F(Demarrage, FichierDesEntreesChangeRecompte)
{
    ASSERT_EQ(demarre(), -1);
    ASSERT_TRUE(fermeEtOublie());
    const QString entrees = chemin(QStringLiteral("Recettes\\Recettes.dat"));
    const QByteArray bonnes = testsupport::readBytes(entrees);
    const QList<QByteArray> liste = entreesDe(bonnes);
    ASSERT_GE(liste.size(), 3);
    ASSERT_EQ(liste.join(), bonnes);
    ASSERT_NE(liste[0].size(), liste[1].size());
    const qint64 date = dateModifDe(entrees) - 3600 * 1000000000LL;
    // The first two entries swapped: the same size, other entry starts.
    QList<QByteArray> echangees = liste;
    echangees.swapItemsAt(0, 1);
    // The first title longer: another size.
    QList<QByteArray> allongees = liste;
    allongees[0].insert(allongees[0].indexOf("\r\n"), " bis");
    const struct {
        const char *nom;
        QList<QByteArray> contenu;
        bool remplace; // a new file renamed over the old one (another inode)
        bool dateRemise;
    } cas[] = {{"même taille, date remise", echangees, false, true},
               {"autre taille", allongees, false, false},
               {"fichier remplacé, même taille et date", echangees, true, true},
               {"contenu d'origine, date remise", liste, false, true}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        // A start on the store as it is: its caches are valid and its date is old.
        ASSERT_TRUE(testsupport::writeBytes(entrees, bonnes));
        ASSERT_TRUE(changeDateModif(entrees, date));
        ASSERT_EQ(demarre(), -1);
        ASSERT_TRUE(fermeEtOublie());
        struct stat avant;
        ASSERT_EQ(::stat(QFile::encodeName(entrees).constData(), &avant), 0);

        if (c.remplace) {
            ASSERT_TRUE(testsupport::writeBytes(entrees + QStringLiteral(".neuf"), c.contenu.join()));
            ASSERT_TRUE(QFile::remove(entrees));
            ASSERT_TRUE(QFile::rename(entrees + QStringLiteral(".neuf"), entrees));
        } else {
            ASSERT_TRUE(testsupport::writeBytes(entrees, c.contenu.join()));
        }
        if (c.dateRemise)
            ASSERT_TRUE(changeDateModif(entrees, date));
        struct stat apres;
        ASSERT_EQ(::stat(QFile::encodeName(entrees).constData(), &apres), 0);
        EXPECT_EQ(apres.st_ino == avant.st_ino, !c.remplace);

        repondeur.vues.clear();
        ASSERT_EQ(demarre(), -1);
        EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(NbRecettes, liste.size());
        // The title index names each entry's start in the file as it is now: a length, then " " and the
        // position counted from 1.
        const QByteArray titres = testsupport::readBytes(chemin(QStringLiteral("Tmp\\IndexTitreRecette.tmp")));
        ASSERT_EQ(titres.size(), liste.size() * 20);
        qint64 debut = 0;
        for (qsizetype i = 0; i < c.contenu.size(); ++i) {
            const QByteArray attendu = ' ' + QByteArray::number(debut + 1);
            EXPECT_EQ(titres.mid(i * 20 + 2, attendu.size()), attendu) << i;
            EXPECT_EQ(int(quint8(titres[i * 20])) | int(quint8(titres[i * 20 + 1])) << 8, int(attendu.size())) << i;
            debut += c.contenu[i].size();
        }
        for (const int n : {1, 2, 3, int(liste.size())}) {
            SCOPED_TRACE(n);
            EntreeRecette e;
            QString texte;
            bool perso = false;
            ASSERT_TRUE(LitRecette(n, e, texte, perso));
            const QByteArray &brute = c.contenu[n - 1];
            EXPECT_EQ(e.Titre, Codec1252::decode(brute.left(brute.indexOf("\r\n"))));
        }
        ASSERT_TRUE(fermeEtOublie());
    }
}
