// Where the windows land: on screens of 1280x800, 1600x1000 and 1920x1080, the main window and every window of the
// program open whole inside the available screen and in front of the main window's other windows, and
// stay in front after a box was answered.
#include "environnement_demarrage.h"
#include "ecran_test.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/Fenetre.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreCommentaire.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/FenetreStatistiques.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QScreen>

using namespace demarrage_test;
using testsupport::DansLaZone;

namespace {
// Boxes answered as the user answers a real one: the box takes the activation from the main window while
// it is up, and the window system gives it back when it closes.
class RepondeurModal : public RepondeurScripte {
public:
    ReponseMessage message(const DemandeDialogue &d) override
    {
        prendActivation();
        return RepondeurScripte::message(d);
    }
    std::optional<QString> saisie(const DemandeDialogue &d) override
    {
        prendActivation();
        return RepondeurScripte::saisie(d);
    }

private:
    static void prendActivation()
    {
        QWidget *avant = QApplication::activeWindow();
        QWidget boite;
        boite.setWindowTitle(QStringLiteral("Boîte"));
        boite.resize(200, 80);
        boite.show();
        boite.activateWindow();
        QCoreApplication::processEvents();
        boite.hide();
        if (avant)
            avant->activateWindow();
        QCoreApplication::processEvents();
    }
};

class Ecran : public ProgrammeDemarre {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::EcranDemande("MIJOTIN_TEST_ECRAN"));
        zone = QGuiApplication::primaryScreen()->availableGeometry();
        ProgrammeDemarre::SetUp();
        p->activateWindow();
        QCoreApplication::processEvents();
    }

    // A child window of the main window's area: shown, without a second title bar when it draws its own,
    // the active one, with no other shown window over it, whole inside the area's visible part and the
    // screen.
    ::testing::AssertionResult devant(QWidget *f, bool titrePropre = true) const
    {
        QCoreApplication::processEvents();
        auto *sous = f ? qobject_cast<QMdiSubWindow *>(CadreFenetre(f)) : nullptr;
        if (!sous || sous->mdiArea() != p->zone())
            return ::testing::AssertionFailure() << "not a child window of the main window";
        const std::string nom = f->objectName().toStdString();
        if (!sous->isVisible())
            return ::testing::AssertionFailure() << nom << " hidden";
        if (titrePropre && !(sous->windowFlags() & Qt::FramelessWindowHint))
            return ::testing::AssertionFailure() << nom << " has a frame title bar besides its own";
        if (p->zone()->activeSubWindow() != sous)
            return ::testing::AssertionFailure()
                   << nom << " not active; active: "
                   << (p->zone()->activeSubWindow() ? p->zone()->activeSubWindow()->objectName().toStdString() : "none");
        const QList<QMdiSubWindow *> pile = p->zone()->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype k = pile.indexOf(sous) + 1; k < pile.size(); ++k)
            if (pile[k]->isVisible() && pile[k]->geometry().intersects(sous->geometry()))
                return ::testing::AssertionFailure() << nom << " under " << pile[k]->objectName().toStdString();
        const QRect visible = p->zone()->viewport()->rect();
        if (!visible.contains(sous->geometry()))
            return ::testing::AssertionFailure() << nom << " beyond the area";
        const QRect ecran(p->zone()->viewport()->mapToGlobal(sous->pos()), sous->size());
        if (!zone.contains(ecran))
            return ::testing::AssertionFailure() << nom << " beyond the screen";
        return ::testing::AssertionSuccess();
    }

    // Shows the first recipe of the hit tree, as a click on it does; false when none is shown.
    static bool afficheUneRecette()
    {
        frmListeRecettes *l = frmListeRecettes::instance();
        for (int i = 1; i <= l->ListeRecettesAffichees->Count(); ++i) {
            Noeud n = l->ListeRecettesAffichees->Item(i);
            if (n.Key().startsWith(QLatin1String("R-"))) {
                l->ListeRecettesAffichees_NodeClick(n);
                QCoreApplication::processEvents();
                return l->FrameContenuRecette->isVisible();
            }
        }
        return false;
    }

    static QList<QAbstractButton *> boutonsRecette()
    {
        frmListeRecettes *l = frmListeRecettes::instance();
        return {l->CmdMaxi, l->cmdEditerRecette, l->CmdSauveRecette, l->cmdRecetteFavorite, l->cmdEffacerRecette};
    }

    // A widget's rectangle in the coordinates of the main window's area, where its child windows lie.
    QRect dansLaZoneMdi(const QWidget *w) const
    {
        return QRect(p->zone()->viewport()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
    }

    QRect zone;
};
}  // namespace

// Run by FenetresEcran.EntieresEtDevant on an offscreen screen of the size MIJOTIN_TEST_ECRAN names.
TEST_F(Ecran, DISABLED_EntieresEtDevantDansUnEcranDonne)
{
    // The main window, with the size the settings give it, frame included.
    EXPECT_TRUE(DansLaZone(*p, zone));
    EXPECT_TRUE(p->isActiveWindow());
    EXPECT_TRUE(devant(frmListeRecettes::instance(), false));

    // The statistics of the listed recipes: the statistics window in front, with one title line.
    p->MenuSpecial_Statistiques_Click();
    // The window system gives the activation back to the main window once the progress window is gone.
    p->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(devant(frmStatistiques::instance()));
    MasqueFenetre(frmStatistiques::instance());

    // A recipe shown, its buttons' captions whole; its comment window in front, clear of the buttons.
    ASSERT_TRUE(afficheUneRecette());
    EXPECT_TRUE(testsupport::LegendesEntieres(boutonsRecette()));
    LiensFenetres.AfficheCommentaire(RecetteAffichee.CleCommentaire, QStringLiteral("Recette"), QString());
    frmCommentaireRecette *commentaire = frmCommentaireRecette::instance();
    EXPECT_TRUE(devant(commentaire));
    for (QAbstractButton *b : boutonsRecette())
        EXPECT_FALSE(CadreFenetre(commentaire)->geometry().intersects(dansLaZoneMdi(b))) << b->text().toStdString();
    MasqueFenetre(commentaire);

    // The search windows, docked at the right edge of the area, leave the recipe's ingredient column and
    // its buttons in view.
    p->MenuRech_RechIngredients_Click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(CadreFenetre(frmRechParIngredients::instance())->isVisible());
    frmListeRecettes *l = frmListeRecettes::instance();
    EXPECT_TRUE(testsupport::LegendesEntieres(boutonsRecette()));
    for (QMdiSubWindow *dock : p->zone()->subWindowList()) {
        if (!dock->isVisible() || !dock->objectName().startsWith(QLatin1String("frmRech")))
            continue;
        for (const QWidget *w : {static_cast<QWidget *>(l->LstIngredientsRecette), static_cast<QWidget *>(l->FrameInfo),
                                 static_cast<QWidget *>(l->FrameRechQte), static_cast<QWidget *>(l->cmdEffacerRecette)})
            EXPECT_FALSE(dock->geometry().intersects(dansLaZoneMdi(w)))
                << dock->objectName().toStdString() << " covers " << w->metaObject()->className();
    }
    MasqueFenetre(frmRechParIngredients::instance());

    // The progress window, over the main window.
    frmTraitementEnCours *t = frmTraitementEnCours::instance();
    t->AfficheTraitement(QStringLiteral("Arrêter le traitement"), QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(t->isVisible());
    EXPECT_TRUE(DansLaZone(*t, zone));
    EXPECT_TRUE(p->frameGeometry().contains(t->frameGeometry().center()));
    frmTraitementEnCours::decharge();
    p->activateWindow();
    QCoreApplication::processEvents();

    // The import window, on each of its pages.
    p->MenuSpecial_Import_Click();
    frmImportRecette *import = frmImportRecette::instance();
    EXPECT_TRUE(devant(import, false));
    for (int onglet : {0, 1, 2}) {
        import->TabStrip1->setCurrentIndex(onglet);
        EXPECT_TRUE(devant(import, false)) << onglet;
    }
    MasqueFenetre(import);

    // The ingredient manager and editor stay in front after a box: deleting an ingredient, then
    // restructuring the base.
    RepondeurModal boites;
    p->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    frmGestionIngredient *g = frmGestionIngredient::instance();
    EXPECT_TRUE(devant(g));
    g->NomIngredientRech->setText(QStringLiteral("carotte"));
    g->RechIngredients_Click();
    // A plain ingredient, opened as a click on its node opens it: the editor deletes it, after a
    // question, and hides.
    int simple = 0;
    for (int k = 1; k <= NbIngredients && !simple; ++k) {
        const EnregIngredient e = LitIngredient(k);
        if (!e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE && !e.NOMAFFICHE.isEmpty())
            simple = k;
    }
    ASSERT_GT(simple, 0);
    OuvreEditionIngredient(simple);
    frmEditionIngredient *ed = frmEditionIngredient::instance();
    EXPECT_TRUE(devant(ed));
    ed->SupprimeIngredient->click();
    EXPECT_GE(boites.vues.size(), 1u);
    EXPECT_FALSE(ed->isVisible()) << boites.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(devant(g));
    g->ListeIngredients_NodeClick(g->ListeIngredients->Item(1));
    EXPECT_TRUE(devant(ed));
    boites.vues.clear();
    g->Restructurer->click();
    EXPECT_GE(boites.vues.size(), 1u);
    EXPECT_TRUE(devant(g)) << boites.textes().join(QStringLiteral(" | ")).toStdString();
}

TEST(FenetresEcran, EntieresEtDevant)
{
    for (const QSize taille : {QSize(1280, 800), QSize(1600, 1000), QSize(1920, 1080)})
        EXPECT_TRUE(testsupport::LanceSurEcran(taille, QStringLiteral("Ecran.DISABLED_EntieresEtDevantDansUnEcranDonne"),
                                               "MIJOTIN_TEST_ECRAN"));
}
