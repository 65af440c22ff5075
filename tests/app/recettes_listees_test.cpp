// The main window's commands on the whole store and on the listed recipes: similar texts, ingredient
// statistics, re-indexing and the category index.
#include "environnement_demarrage.h"
#include "app/FenetresRecettes.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "platform/widgets/ArbreCles.h"
#include "recipes/SuiviTraitement.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreStatistiques.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include "platform/Shell.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RecettesSimilaires.h"
#include <QAction>
#include <QFile>

using namespace demarrage_test;

namespace {
class RecettesListees : public ProgrammeDemarre {
protected:
    void TearDown() override
    {
        // A responder declared inside a test is already destroyed when TearDown runs, so the
        // fixture's own one is installed again before the base class shuts the program down and
        // possibly asks something.
        InstalleRepondeurDialogues(&repondeur);
        ProgrammeDemarre::TearDown();
    }
    // Keeps the calls made to the shell in `appels`, so a test can count the documents opened and
    // read the verb used.
    ShellEnregistreur shell;
};

// Answers the thresholds, pressing the progress window's stop button on the first box.
class RepondeurQuiArrete : public RepondeurScripte {
public:
    // The stop comes before the scripted answer is given: the command receives a valid threshold
    // and finds the stop already asked for. The progress window may not exist, hence the test on
    // `existante()`.
    std::optional<QString> saisie(const DemandeDialogue &d) override
    {
        if (vues.empty() && frmTraitementEnCours::existante())
            frmTraitementEnCours::existante()->ArretTraitement_Click();
        return RepondeurScripte::saisie(d);
    }
};
}

TEST_F(RecettesListees, TextesSimilairesDuMagasinEntier)
{
    // A copy of the first recipe under another title.
    EntreeRecette e;
    QString texte;
    bool perso = false;
    // The text read here is stored again unchanged under the new title, so the pair must score 100
    // %, well above the threshold of 95 answered below.
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    const QString titre = e.Titre;
    e.Titre = QStringLiteral("Copie de la première");
    ASSERT_TRUE(AjouteRecetteMagasin(e, texte, false));

    // Answers are used in the order they are queued: 95 ends up in TauxSimilariteMini, checked
    // below, and 0 answers the second box.
    repondeur.prevoitSaisie(QStringLiteral("95"));
    repondeur.prevoitSaisie(QStringLiteral("0"));
    p->action(QStringLiteral("TextesRecettesDoubles"))->trigger();
    const QByteArray rapport = testsupport::readBytes(CheminsFichiers.CheminRecettesSimilaires);
    // The leading line break pins the entry to the start of a line, and the search stops before
    // the accented letter so that it does not depend on how the report encodes it.
    EXPECT_TRUE(rapport.contains("\r\n(100 %) Copie de la premi")) << rapport.left(400).toStdString();
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(TauxSimilariteMini, 95);

    // Stopped at the thresholds: nothing reported, nothing claimed, nothing left behind.
    RepondeurQuiArrete arrete;
    // The same two answers as in the first run, so the stop alone accounts for the different
    // outcome.
    arrete.prevoitSaisie(QStringLiteral("95"));
    arrete.prevoitSaisie(QStringLiteral("0"));
    p->action(QStringLiteral("TextesRecettesDoubles"))->trigger();
    EXPECT_TRUE(ArretTraitementDemande);
    // The first run wrote this report, so its absence shows that the stopped run also leaves no
    // older result to be taken for its own.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesSimilaires));
    EXPECT_FALSE(arrete.textes().contains(QStringLiteral("Aucune recette similaire !")));
    // Still the single call of the first run: the stopped one opened nothing.
    EXPECT_EQ(shell.appels.size(), 1u);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
}

namespace {
// Lists recipes 1..n of the store under their dish types, alone in the hit tree.
void listeRecettes(const std::vector<int> &numeros)
{
    frmListeRecettes *f = frmListeRecettes::instance();
    // Refilling the tree first provides the "T-" nodes that the recipes are attached to below;
    // with an empty list of numbers, only those nodes are there.
    f->RemplitArbreTypes();
    for (int n : numeros) {
        const EntreeRecette e = LitFicheRecette(n, false, false);
        ASSERT_TRUE(f->ListeRecettesAffichees->Add(QStringLiteral("T-") + e.TypePlat, Relation::Enfant,
                                                   QStringLiteral("R-%1").arg(n), e.Titre));
    }
}

// The code the analysis writes for a record, as the statistics look it up.
QString code(int numero, bool groupe)
{
    // The function passed last gives the display name of another ingredient by its number, which
    // the code of an ingredient belonging to a group needs.
    return CodeIngredientRecette(LitIngredient(numero), groupe, [](int n) { return LitIngredient(n).NOMAFFICHE; });
}
}

TEST_F(RecettesListees, StatistiquesDesRecettesListees)
{
    // Only dish types listed: the message, nothing computed.
    listeRecettes({});
    p->action(QStringLiteral("MenuSpecial_Statistiques"))->trigger();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Aucune recette de listée !"));
    EXPECT_EQ(repondeur.vues.back().icone, IconeMessage::Exclamation);

    // A group and an ingredient of a group from the base.
    int groupe = 0, ingredient = 0;
    // Numbers start at 1, so 0 means "not found yet"; the search ends as soon as both are known.
    for (int j = 1; j <= NbIngredients && (!groupe || !ingredient); ++j) {
        const EnregIngredient e = LitIngredient(j);
        if (!groupe && e.ESTGROUPE && !e.NOMAFFICHE.isEmpty())
            groupe = j;
        // Groups, synonyms and doses are passed over, and a group is required, so that the code
        // built from this record opens with a parenthesis, as asserted below.
        if (!ingredient && !e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE && e.GROUPE > 0)
            ingredient = j;
    }
    ASSERT_TRUE(groupe && ingredient);
    const QString g = code(groupe, true), i = code(ingredient, false);
    ASSERT_TRUE(i.startsWith(QLatin1Char('('))) << i.toStdString();
    struct Fiche {
        QString codes, nombre;
    };
    // The ingredient counts in the first three records and the group in the first only, since the
    // second is cut at its empty field: 3 and 1 against 4 give 75 % and 25 %. The unknown name
    // gets no line. The counts "2", "2" and "45" give two recipes with 2 ingredients and one above
    // 30; the empty count gives no line.
    const Fiche fiches[] = {
        {QLatin1Char('/') + g + QLatin1Char('/') + i + QLatin1Char('/'), QStringLiteral("2")},
        {QLatin1Char('/') + i + QStringLiteral("//") + g + QLatin1Char('/'), QStringLiteral("2")}, // stops at the empty field
        {QLatin1Char('/') + i + QStringLiteral("/Inconnu/"), QStringLiteral("45")},
        {QString(), QString()},
    };
    std::vector<int> numeros;
    for (const Fiche &f : fiches) {
        // Starting from recipe 1 gives each record a dish type already in use, which listing it in
        // the tree needs.
        EntreeRecette e = LitFicheRecette(1, false, false);
        e.Titre = QStringLiteral("Statistique %1").arg(numeros.size());
        e.CodesIngredients = f.codes;
        e.NbIngredientsRecette = f.nombre;
        ASSERT_TRUE(AjouteRecetteMagasin(e, QStringLiteral("Texte."), false));
        // A recipe is added at the end of the store, so the new total is also its number.
        numeros.push_back(NbRecettes);
    }
    listeRecettes(numeros);
    p->action(QStringLiteral("MenuSpecial_Statistiques"))->trigger();
    frmStatistiques *f = frmStatistiques::instance();
    EXPECT_TRUE(CadreFenetre(f)->isVisible());
    auto lignes = [](QListWidget *l) {
        QStringList r;
        for (int k = 0; k < l->count(); ++k)
            r << l->item(k)->text();
        return r;
    };
    // The most frequent ingredient comes first.
    EXPECT_EQ(lignes(f->List6), (QStringList{LitIngredient(ingredient).NOMAFFICHE + QStringLiteral(" (75 %)"),
                                              LitIngredient(groupe).NOMAFFICHE + QStringLiteral(" (25 %)")}));
    EXPECT_EQ(lignes(f->List7), (QStringList{QStringLiteral("2 recettes contenant 2 ingrédients"),
                                              QStringLiteral("1 recette avec plus de 30 ingrédients")}));
    // The record without codes is counted too: all four listed recipes are the base.
    EXPECT_EQ(f->Label11[2]->text(), QStringLiteral("Ces statistiques sont basées sur les 4 recettes listées."));
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    // The computation must leave nothing behind in this field of the ingredient base.
    EXPECT_EQ(LitIngredient(ingredient).RESERVE, 0);

    // Visible: the menu leaves it; closed and reopened, the lists stay; a stop shows nothing.
    f->List6->clear();
    p->action(QStringLiteral("MenuSpecial_Statistiques"))->trigger();
    EXPECT_EQ(f->List6->count(), 0);
    f->FenetreFerme_Click();
    EXPECT_FALSE(CadreFenetre(f)->isVisible());
    EXPECT_EQ(f->List7->count(), 2);
    // The stop hook is shared by the whole program, so it is saved and put back right after the
    // command; otherwise the computation started by the button below would stop as well.
    const auto arret = SuiviTraitementsLongs.arret;
    SuiviTraitementsLongs.arret = [] { return true; };
    p->action(QStringLiteral("MenuSpecial_Statistiques"))->trigger();
    SuiviTraitementsLongs.arret = arret;
    EXPECT_FALSE(CadreFenetre(f)->isVisible());
    // Still empty since the manual clearing, so the stopped run filled in no partial result.
    EXPECT_EQ(f->List6->count(), 0);
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    // Its own button computes again.
    f->LanceCalcul->click();
    EXPECT_TRUE(CadreFenetre(f)->isVisible());
    EXPECT_EQ(f->List6->count(), 2);
}

TEST_F(RecettesListees, IndexationDesRecettesListees)
{
    listeRecettes({});
    repondeur.prevoitReponse(ReponseMessage::Oui);
    p->action(QStringLiteral("MenuSpecial_IndexerIngr"))->trigger();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Pas de recette listée !"));
    // The confirmation is the message just before the last: it is asked first, and the empty list
    // is only reported after a yes.
    EXPECT_TRUE(repondeur.textes().at(repondeur.textes().size() - 2).startsWith(
        QStringLiteral("Cette fonction déclenche la recherche automatique d'ingrédients sur la liste des recettes "
                       "affichées.\rElle n'est")));

    // Two recipes whose codes were forgotten.
    for (int n : {1, 2}) {
        // With the codes emptied on disk, finding some later proves that the command wrote them.
        EntreeRecette e = LitFicheRecette(n, false, false);
        e.CodesIngredients.clear();
        ASSERT_TRUE(EcritFicheRecette(e, n, false, false));
    }
    listeRecettes({1, 2});
    repondeur.prevoitReponse(ReponseMessage::Non);
    p->action(QStringLiteral("MenuSpecial_IndexerIngr"))->trigger();
    // A refusal must leave the records untouched.
    EXPECT_TRUE(LitFicheRecette(1, false, false).CodesIngredients.isEmpty());

    QAction *fond = p->action(QStringLiteral("MenuReserve_Aleatoirement"));
    fond->trigger();
    // The timer has to be running beforehand, or finding it inactive after the command would prove
    // nothing.
    ASSERT_TRUE(p->TimerIndexationAleatoire()->isActive());
    repondeur.prevoitReponse(ReponseMessage::Oui);
    p->action(QStringLiteral("MenuSpecial_IndexerIngr"))->trigger();
    EXPECT_FALSE(LitFicheRecette(1, false, false).CodesIngredients.isEmpty());
    EXPECT_FALSE(LitFicheRecette(2, false, false).CodesIngredients.isEmpty());
    EXPECT_FALSE(p->TimerIndexationAleatoire()->isActive()) << "stays off";
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    fond->trigger();
}

TEST_F(RecettesListees, ReconstructionDesCategories)
{
    QFile::remove(CheminsFichiers.CheminContenusCategories);
    // The index is cut down to its version line, a single line break, so more than two afterwards
    // means that entries were written again.
    testsupport::writeBytes(CheminsFichiers.CheminContenusCategories, "Version 1\r\n");
    repondeur.prevoitReponse(ReponseMessage::Oui);
    p->action(QStringLiteral("MenuSpecial_ConstrCateg"))->trigger();
    EXPECT_TRUE(repondeur.textes().last().startsWith(QStringLiteral("Cette fonction regénère l'index des catégories")));
    EXPECT_GT(testsupport::readBytes(CheminsFichiers.CheminContenusCategories).count('\n'), 2);
}
