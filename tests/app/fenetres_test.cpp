// The main window's own commands and behaviours, the options window and the progress window, on a
// started program.
#include "environnement_demarrage.h"
#include "app/Traitement.h"
#include "app/frmOptions.h"
#include "app/frmTraitementEnCours.h"
#include "recipes/LancementCueillon.h"
#include "recipes/Parametres.h"
#include "recipes/RecherchesMemorisees.h"
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

using namespace demarrage_test;

namespace {
// A class, not an alias: the name also stands for the window factory of the program.
class Fenetres : public ProgrammeDemarre {};
}

TEST_F(Fenetres, MenusBarreOutilsEtBarreDEtat)
{
    QStringList titres;
    for (QAction *a : p->menuBar()->actions())
        if (a->isVisible())
            titres << a->text();
    EXPECT_EQ(titres, (QStringList{QStringLiteral("&Recherches"), QStringLiteral("R&ecettes"), QStringLiteral("&Listes pratiques"),
                                   QStringLiteral("&Gestion"), QStringLiteral("&Options"), QStringLiteral("&Aide")}));
    EXPECT_EQ(p->action(QStringLiteral("MenuOptions_OptionsRecherche"))->text(), QStringLiteral("O&ptions diverses"));
    EXPECT_FALSE(p->action(QStringLiteral("MenuSpecial_GenreListe"))->isEnabled());
    EXPECT_FALSE(p->action(QStringLiteral("MenuReserve_RecettesPersoUnique"))->isEnabled());
    for (const char *contexte : {"MenuSelection", "MenuRecette", "MenuCopie", "MenuIngredient"})
        EXPECT_FALSE(p->menu(QString::fromLatin1(contexte))->menuAction()->isVisible()) << contexte;
    EXPECT_EQ(p->menu(QStringLiteral("MenuRecette"))->actions().size(), 12);

    QStringList cles;
    for (QAction *a : p->barreOutils()->actions())
        cles << a->data().toString();
    EXPECT_EQ(cles, (QStringList{QStringLiteral("RECHMOT"), QStringLiteral("RECHCAT"), QStringLiteral("RECHINGR"),
                                 QStringLiteral("AJOUTRECETTE"), QStringLiteral("AIDE")}));
    EXPECT_EQ(p->boutonOutils(QStringLiteral("RECHCAT"))->toolTip(), QStringLiteral("Recherche par catégorie"));

    // The checks mirror the settings of the shipped folder.
    EXPECT_EQ(p->action(QStringLiteral("MenuOptions_RechercheAuto"))->isChecked(),
              ValeurOption(QStringLiteral("RECHERCHE_INGREDIENT_AUTO")) == QLatin1String("O"));
    EXPECT_FALSE(p->action(QStringLiteral("MenuReserve_Aleatoirement"))->isChecked());
    EXPECT_FALSE(p->TimerIndexationAleatoire()->isActive());
}

// A switch turns its mark and its setting over separately; an odd stored value first becomes "O".
TEST_F(Fenetres, InterrupteursDesOptions)
{
    QAction *item = p->action(QStringLiteral("MenuOptions_RechPhotos"));
    ModifieValeurOption(QStringLiteral("AFFICHER_PHOTOS"), QStringLiteral("X"));
    const bool marque = item->isChecked();
    item->trigger();
    EXPECT_EQ(item->isChecked(), !marque);
    EXPECT_EQ(ValeurOption(QStringLiteral("AFFICHER_PHOTOS")), QStringLiteral("O"));
    item->trigger();
    EXPECT_EQ(item->isChecked(), marque);
    EXPECT_EQ(ValeurOption(QStringLiteral("AFFICHER_PHOTOS")), QStringLiteral("N"));
}

TEST_F(Fenetres, BoiteDeVersion)
{
    EXPECT_TRUE(TexteAPropos(1, 5, 2, 3, 4).endsWith(QStringLiteral("\r\n\r\n1 recette, 5 ingrédients, 2 groupes, 3 synonymes, 4 doses.")));
    EXPECT_TRUE(TexteAPropos(0, 0, 0, 0, 0).contains(QStringLiteral("\r\n\r\n0 recette, ")));
    EXPECT_TRUE(TexteAPropos(2, 0, 0, 0, 0).contains(QStringLiteral("\r\n\r\n2 recettes, ")));
    EXPECT_TRUE(TexteAPropos(2, 0, 0, 0, 0).startsWith(QStringLiteral("Mijotin - Version 1.0.0\r\n")));
    p->action(QStringLiteral("MenuOptions_APropos"))->trigger();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Information);
    EXPECT_TRUE(repondeur.vues[0].texte.contains(QString::number(NbRecettes) + QStringLiteral(" recettes, ")));
}

// Background indexing: every recipe can be drawn, the last one included; a busy program writes nothing;
// the timer only comes back while the item is checked and no job holds it.
TEST_F(Fenetres, IndexationEnFondDeTache)
{
    EXPECT_EQ(RecetteTireeEnFond(0.0, 150), 1);
    EXPECT_EQ(RecetteTireeEnFond(0.999999, 150), 150);
    EXPECT_EQ(RecetteTireeEnFond(0.5, 1), 1);
    EXPECT_EQ(RecetteTireeEnFond(0.5, 0), 0);
    EXPECT_EQ(TexteIndexationEnFond(1), QStringLiteral("Indexation : 1 recette modifiée"));
    EXPECT_EQ(TexteIndexationEnFond(2), QStringLiteral("Indexation : 2 recettes modifiées"));

    // Forget the last recipe's codes, then let a tick draw it.
    const int n = NbRecettes;
    EntreeRecette e = LitFicheRecette(n, false, false);
    ASSERT_FALSE(e.CodesIngredients.isEmpty());
    e.CodesIngredients.clear();
    e.NbIngredientsRecette = QStringLiteral("0");
    ASSERT_TRUE(EcritFicheRecette(e, n, false, false));
    ASSERT_TRUE(LitFicheRecette(n, false, false).CodesIngredients.isEmpty());
    p->alea = [] { return 0.9999999; };

    DebutTraitement();
    p->TimerIndexationAleatoire_Timer();
    EXPECT_TRUE(LitFicheRecette(n, false, false).CodesIngredients.isEmpty()) << "busy: nothing written";
    FinTraitement();

    QAction *item = p->action(QStringLiteral("MenuReserve_Aleatoirement"));
    item->trigger();
    ASSERT_TRUE(item->isChecked());
    EXPECT_TRUE(p->TimerIndexationAleatoire()->isActive());
    p->TimerIndexationAleatoire_Timer();
    EXPECT_FALSE(LitFicheRecette(n, false, false).CodesIngredients.isEmpty());
    EXPECT_EQ(p->textePanneau(1), TexteIndexationEnFond(1));
    EXPECT_EQ(NbRecettesIndexeesEnFond, 1);
    EXPECT_TRUE(p->TimerIndexationAleatoire()->isActive());

    // A job stops it; a tick that runs meanwhile does not bring it back; the job's end does.
    EXPECT_TRUE(p->ArreteIndexationAleatoire(100));
    p->TimerIndexationAleatoire_Timer();
    EXPECT_FALSE(p->TimerIndexationAleatoire()->isActive());
    p->ReprendIndexationAleatoire();
    EXPECT_TRUE(p->TimerIndexationAleatoire()->isActive());
    item->trigger();
    EXPECT_FALSE(p->TimerIndexationAleatoire()->isActive());

    // A wait for a tick that never ends gives up at its limit.
    IndexationAleatoireEnCours = true;
    EXPECT_FALSE(p->ArreteIndexationAleatoire(50));
    IndexationAleatoireEnCours = false;
}

// The normal end after a recipe change deletes both index caches and, when asked, the memorised searches.
TEST_F(Fenetres, FermetureApresModification)
{
    RecetteSauveeAvant = true;
    ModifieValeurOption(QStringLiteral("EFFACER_RECHERCHES_EN_QUITTANT"), QStringLiteral("O"));
    ASSERT_TRUE(MemoriseRecherche(QStringLiteral("Essai"), 1, 1, {1}));
    ASSERT_TRUE(QFile::exists(CheminsFichiers.CheminListeRecherches));
    ASSERT_TRUE(fermeParUtilisateur());
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTitreRecette));
    EXPECT_TRUE(LitListeRecherches().empty());
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
    EXPECT_EQ(reglage("RECETTE_SAUVEE_AVANT"), QStringLiteral("O"));

    // The next start rebuilds the indexes.
    frmPrincipal::detruit();
    remetAZero();
    ASSERT_EQ(demarre(), -1);
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    EXPECT_TRUE(Codec1252::decode(testsupport::readBytes(CheminsFichiers.CheminRapport)).contains(QStringLiteral(" - Crée index des recettes")));
}

// A close asked while a job runs is refused: nothing is saved as a normal end.
TEST_F(Fenetres, FermetureRefuseePendantUnTraitement)
{
    DebutTraitement();
    EXPECT_FALSE(p->close());
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    FinTraitement();
    EXPECT_TRUE(p->close());
    EXPECT_EQ(reglage("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
}

TEST_F(Fenetres, FenetreOptions)
{
    p->action(QStringLiteral("MenuOptions_OptionsRecherche"))->trigger();
    frmOptions *o = frmOptions::existante();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(CadreFenetre(o)->isVisible());

    // Result counts: only positive whole numbers are kept; the last one stays in force.
    const struct {
        const char *saisie;
        const char *attendu;
    } cas[] = {{"25", "25"}, {"2a", "25"}, {"0", "25"}, {"-3", "25"}, {"", "25"}, {"7", "7"}, {" 8", "7"}};
    for (const auto &c : cas) {
        o->NbResultats_RechIngred->setText(QString::fromLatin1(c.saisie));
        EXPECT_EQ(ValeurOption(QStringLiteral("NB_RESULTATS_RECH_INGR")), QString::fromLatin1(c.attendu)) << c.saisie;
    }
    o->NbResultats_RechMot->setText(QStringLiteral("40"));
    EXPECT_EQ(ValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT")), QStringLiteral("40"));

    o->EffacerRecherches->setChecked(true);
    EXPECT_EQ(ValeurOption(QStringLiteral("EFFACER_RECHERCHES_EN_QUITTANT")), QStringLiteral("O"));
    o->EffacerRecherches->setChecked(false);
    EXPECT_EQ(ValeurOption(QStringLiteral("EFFACER_RECHERCHES_EN_QUITTANT")), QStringLiteral("N"));
    const QString avant = ValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE"));
    o->ColoreIngredients->setChecked(!o->ColoreIngredients->isChecked());
    EXPECT_EQ(ValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE")), avant);
    o->Option2[2]->setChecked(true);
    EXPECT_EQ(ValeurOption(QStringLiteral("TYPE_AFFICHAGE_AU_DEMARRAGE")), QStringLiteral("2"));

    o->FenetreFerme->click();
    EXPECT_FALSE(CadreFenetre(o)->isVisible());
    EXPECT_EQ(frmOptions::existante(), o);

    // A start-up display with no button falls back to "1" instead of failing at every start.
    ReglagesFenetres r = ReglagesCharges;
    r.typeAffichageAuDemarrage = 7;
    o->AppliqueReglages(r);
    EXPECT_TRUE(o->Option2[1]->isChecked());
    EXPECT_EQ(ValeurOption(QStringLiteral("TYPE_AFFICHAGE_AU_DEMARRAGE")), QStringLiteral("1"));
}

TEST_F(Fenetres, FenetreDeTraitement)
{
    frmTraitementEnCours *t = frmTraitementEnCours::instance();
    t->AfficheTraitement(QString(), QString());
    EXPECT_FALSE(t->ArretTraitement->isVisible());
    EXPECT_TRUE(t->LabelRecherche->isVisible());
    EXPECT_EQ(t->LabelRecherche->text(), QStringLiteral("Recherche..."));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Traitement en cours..."));

    t->AfficheTraitement(QStringLiteral("Arrêter la recherche"), QStringLiteral("Voulez-vous vraiment arrêter ?"));
    EXPECT_TRUE(t->ArretTraitement->isVisible());
    EXPECT_EQ(t->ArretTraitement->text(), QStringLiteral("Arrêter la recherche"));
    repondeur.prevoitReponse(ReponseMessage::Non);
    t->ArretTraitement->click();
    EXPECT_FALSE(ArretTraitementDemande);
    EXPECT_TRUE(t->isVisible());
    repondeur.prevoitReponse(ReponseMessage::Oui);
    t->ArretTraitement->click();
    EXPECT_TRUE(ArretTraitementDemande);
    EXPECT_EQ(frmTraitementEnCours::existante(), nullptr);

    // The gauge: above 100 drawn as 100 in the caller's variable; exactly 100 hides it.
    frmTraitementEnCours *u = frmTraitementEnCours::instance();
    u->AfficheTraitement(QString(), QString());
    EXPECT_FALSE(ArretTraitementDemande);
    int pourcent = 150;
    AfficheJaugeTraitement(pourcent);
    EXPECT_EQ(pourcent, 100);
    EXPECT_TRUE(u->Jauge->isVisible());
    AfficheJaugeTraitement(100);
    EXPECT_FALSE(u->Jauge->isVisible());
    frmTraitementEnCours::decharge();

    // The busy state: disabled main window, "Prêt" at its end, one end for two beginnings.
    DebutTraitement();
    DebutTraitement();
    EXPECT_FALSE(p->isEnabled());
    FinTraitement();
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
}

// The three downloader commands reach Mijotin's side of the downloader: as shipped, no server is set and
// each one says so; with a server, but no cueillon program beside the running one, the start fails with
// the missing-file message and leaves no parameter file; the manual, absent, is first offered for download.
TEST_F(Fenetres, CommandesDuTelechargeur)
{
    const QString programme = QCoreApplication::applicationDirPath() + QStringLiteral("/cueillon");
    ASSERT_FALSE(QFile::exists(programme));
    QFile::remove(CheminsFichiers.CheminManuel);
    for (const char *item : {"MenuSpecial_TelechargePhotos", "MenuOptions_DerniereVersion", "MenuAPropos_DocComplete"}) {
        repondeur.vues.clear();
        p->action(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(repondeur.textes(), QStringList{MessageServeurAbsent()}) << item;
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion)) << item;
    }

    ModifieValeurOption(QString::fromLatin1(OPTION_ADRESSE_SERVEUR), QStringLiteral("http://127.0.0.1:1"));
    for (const char *item : {"MenuSpecial_TelechargePhotos", "MenuOptions_DerniereVersion"}) {
        repondeur.vues.clear();
        p->action(QString::fromLatin1(item))->trigger();
        ASSERT_EQ(repondeur.vues.size(), 1u) << item;
        EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Fichier ") + programme + QStringLiteral(" inexistant !"));
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion)) << item;
    }
    repondeur.vues.clear();
    QFile::remove(CheminsFichiers.CheminManuel);
    repondeur.prevoitReponse(ReponseMessage::Non);
    p->action(QStringLiteral("MenuAPropos_DocComplete"))->trigger();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.vues[0].texte.contains(QStringLiteral("documentation complète")));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion));
}
