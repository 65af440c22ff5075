// Where the windows land: on screens of 1280x800, 1600x1000 and 1920x1080, the main window and every window of the
// program open whole inside the available screen and in front of the main window's other windows, and
// stay in front after a box was answered.
#include "environnement_demarrage.h"
#include "ecran_test.h"
#include "app/frmOptions.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "platform/Shell.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "platform/widgets/Fenetre.h"
#include "windows/ChargeurImage.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreCommentaire.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreInfoIngredient.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/FenetreStatistiques.h"
#include "windows/SaisieVariables.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QScreen>
#include <functional>
#include <string_view>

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
        return entiere(sous);
    }

    // A shown child window's frame lies whole inside the visible part of the main window's area and
    // inside the screen.
    ::testing::AssertionResult entiere(const QWidget *sous) const
    {
        const std::string nom = sous->objectName().toStdString();
        const QRect visible = p->zone()->viewport()->rect();
        const QRect g = sous->geometry();
        if (!visible.contains(g))
            return ::testing::AssertionFailure() << nom << " at " << g.x() << "," << g.y() << " " << g.width() << "x"
                                                 << g.height() << " beyond the area's visible " << visible.width() << "x"
                                                 << visible.height();
        const QRect ecran(p->zone()->viewport()->mapToGlobal(sous->pos()), sous->size());
        if (!zone.contains(ecran))
            return ::testing::AssertionFailure() << nom << " beyond the screen";
        return ::testing::AssertionSuccess();
    }

    // A box of the program: whole inside the screen, over the main window, the active window.
    ::testing::AssertionResult boiteDevant(const BoitesReelles::Vue &v) const
    {
        const std::string texte = v.texte.left(40).toStdString();
        if (!zone.contains(v.cadre))
            return ::testing::AssertionFailure() << '"' << texte << "\" at " << v.cadre.x() << "," << v.cadre.y() << " "
                                                 << v.cadre.width() << "x" << v.cadre.height() << " beyond the screen";
        if (!p->frameGeometry().contains(v.cadre.center()))
            return ::testing::AssertionFailure() << '"' << texte << "\" not over the main window";
        if (!v.active)
            return ::testing::AssertionFailure() << '"' << texte << "\" not the active window";
        return ::testing::AssertionSuccess();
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
    // Each screen here leaves room for it clear of the hit list and of the recipe's ingredient column too.
    {
        frmListeRecettes *liste = frmListeRecettes::instance();
        for (const QWidget *w : {static_cast<QWidget *>(liste->ListeRecettesAffichees), static_cast<QWidget *>(liste->FrameInfo),
                                 static_cast<QWidget *>(liste->LstIngredientsRecette)})
            EXPECT_FALSE(CadreFenetre(commentaire)->geometry().intersects(dansLaZoneMdi(w))) << w->objectName().toStdString();
    }
    // A place the cook chose by dragging it is where it opens next.
    glisse(commentaire->LblNomFenetre, QPoint(10, 5), QPoint(30, 15));
    const QPoint choisie = CadreFenetre(commentaire)->pos();
    MasqueFenetre(commentaire);
    LiensFenetres.AfficheCommentaire(RecetteAffichee.CleCommentaire, QStringLiteral("Recette"), QString());
    EXPECT_EQ(CadreFenetre(commentaire)->pos(), choisie);
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE"), QStringLiteral("-1"));
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT"), QStringLiteral("-1"));
    MasqueFenetre(commentaire);

    // The search windows, docked at the right edge of the area, each whole in the area's visible part, in
    // front, and leaving the recipe's ingredient column and its buttons in view.
    frmListeRecettes *l = frmListeRecettes::instance();
    for (const char *nom : {"frmRechParMots", "frmRechParCategories", "frmRechParIngredients"}) {
        if (nom == std::string_view("frmRechParMots"))
            p->MenuRech_RechMot_Click();
        else if (nom == std::string_view("frmRechParCategories"))
            p->MenuRech_RechCateg_Click();
        else
            p->MenuRech_RechIngredients_Click();
        QWidget *f = Fenetres().fenetre(QString::fromLatin1(nom));
        ASSERT_NE(f, nullptr) << nom;
        EXPECT_TRUE(devant(f)) << nom;
        EXPECT_TRUE(testsupport::LegendesEntieres(boutonsRecette())) << nom;
        for (const QWidget *w : {static_cast<QWidget *>(l->LstIngredientsRecette), static_cast<QWidget *>(l->FrameInfo),
                                 static_cast<QWidget *>(l->FrameRechQte), static_cast<QWidget *>(l->cmdEffacerRecette)})
            EXPECT_FALSE(CadreFenetre(f)->geometry().intersects(dansLaZoneMdi(w)))
                << nom << " covers " << w->metaObject()->className();
        MasqueFenetre(f);
    }

    // The values of an ingredient, shown beside the mouse on the ingredient search's tree, whole on the
    // screen even with the mouse at the tree's bottom right corner.
    ASSERT_TRUE(MontreInfoIngredientAuCoin(p));
    EXPECT_TRUE(DansLaZone(*frmInfoIngredient::instance(), zone));
    frmInfoIngredient::masque();
    MasqueFenetre(frmRechParIngredients::instance());

    // The other windows of the area, each opened as its command opens it: whole, in front.
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(qRgb(200, 120, 40));
    QDir().mkpath(dossier + QStringLiteral("/Photos"));
    ASSERT_TRUE(photo.save(dossier + QStringLiteral("/Photos/Far_breton.jpg"), "JPEG"));
    struct Autre {
        const char *nom;
        std::function<QWidget *()> ouvre;
        bool titrePropre;
    };
    const auto commande = [this](const char *item) {
        p->action(QString::fromLatin1(item))->trigger();
        QCoreApplication::processEvents();
    };
    const Autre autres[] = {
        {"frmAjoutRecette", [&] { commande("MenuAjout_AjoutRecette"); return Fenetres().fenetre(QStringLiteral("frmAjoutRecette")); }, false},
        {"frmCommissions", [&] { commande("MenuCommission_AfficheListeCommissions"); return Fenetres().fenetre(QStringLiteral("frmCommissions")); }, false},
        {"frmOptions", [&] { commande("MenuOptions_OptionsRecherche"); return static_cast<QWidget *>(frmOptions::instance()); }, true},
        {"frmMaxi", [&] {
             afficheUneRecette();
             l->CmdMaxi->click();
             return Fenetres().fenetre(QStringLiteral("frmMaxi"));
         }, false},
        {"frmPhoto", [&] {
             // Over a shown recipe: back from the enlarged view, the list window shows again.
             MontreFenetre(l);
             afficheUneRecette();
             LiensFenetres.AffichePhotoRecette(QStringLiteral("Far breton"));
             return Fenetres().fenetre(QStringLiteral("frmPhoto"));
         }, false},
    };
    for (const Autre &a : autres) {
        QWidget *f = a.ouvre();
        ASSERT_NE(f, nullptr) << a.nom;
        EXPECT_TRUE(devant(f, a.titrePropre)) << a.nom;
        // The photo at its default place, below the recipe list, leaves the recipe's buttons in view.
        if (a.nom == std::string_view("frmPhoto"))
            for (QAbstractButton *b : boutonsRecette())
                EXPECT_FALSE(CadreFenetre(f)->geometry().intersects(dansLaZoneMdi(b)))
                    << b->text().toStdString() << " under the photo at " << CadreFenetre(f)->x() << "," << CadreFenetre(f)->y()
                    << " " << CadreFenetre(f)->width() << "x" << CadreFenetre(f)->height();
        MasqueFenetre(f);
    }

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

    // The program's boxes, shown for real: whole on the screen, over the main window, active. The export
    // (its file name asked, then what it wrote), the similar texts' thresholds, a document no application
    // opens, the about box and the picture loader's.
    {
        ShellEnregistreur shell;
        shell.resultatOuverture = ResultatOuverture::AucuneApplication;
        BoitesReelles boites;
        boites.textes = {racine.path() + QStringLiteral("/export.txt")};
        struct Boite {
            const char *quoi;
            std::function<void()> ouvre;
        };
        const Boite cas[] = {
            {"export", [&] { p->MenuSpecial_Export_Click(); }},
            {"thresholds", [&] { p->TextesRecettesDoubles_Click(); }},
            {"file to launch", [&] { p->MenuOptions_FAQ_Click(); }},
            {"about", [&] { p->MenuOptions_APropos_Click(); }},
            {"picture loader", [] { ClsPictureLoader().About(); }},
        };
        for (const Boite &b : cas) {
            const size_t avant = boites.vues.size();
            b.ouvre();
            p->activateWindow();
            QCoreApplication::processEvents();
            EXPECT_GT(boites.vues.size(), avant) << b.quoi;
            for (size_t k = avant; k < boites.vues.size(); ++k)
                EXPECT_TRUE(boiteDevant(boites.vues[k])) << b.quoi;
        }
        EXPECT_GE(boites.vues.size(), 6u);
    }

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
    // The value editor of a property, opened by a click on it beside the property tree.
    ASSERT_TRUE(OuvreSaisieValeur(ed));
    EXPECT_TRUE(devant(SaisieVariables::instance()));
    SaisieVariables::masque();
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
