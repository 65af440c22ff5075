// The comment window, the photo window and the enlarged view in the started program: made by the
// window factory inside the main window's area and reached through the windows' services.
#include "environnement_demarrage.h"
#include "app/FenetresRecettes.h"
#include "app/Traitement.h"
#include "platform/Twips.h"
#include "platform/Shell.h"
#include "shared/TableOptions.h"
#include "windows/FenetreCommentaire.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetrePhoto.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

using namespace demarrage_test;

namespace {
class FenetresRecette : public ProgrammeDemarre {
protected:
    static QMdiSubWindow *sousFenetre(const char *nom)
    {
        QWidget *f = Fenetres().fenetre(QString::fromLatin1(nom));
        return f ? qobject_cast<QMdiSubWindow *>(f->parentWidget()) : nullptr;
    }
};
}

TEST_F(FenetresRecette, FenetresDansLaZoneEtPlaceesAuDemarrage)
{
    QMdiSubWindow *commentaire = sousFenetre("frmCommentaireRecette");
    ASSERT_NE(commentaire, nullptr);
    EXPECT_EQ(commentaire->mdiArea(), p->zone());
    EXPECT_TRUE(commentaire->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(commentaire->isVisible());

    QMdiSubWindow *maxi = sousFenetre("frmMaxi");
    ASSERT_NE(maxi, nullptr);
    EXPECT_FALSE(maxi->isVisible());
    EXPECT_EQ(maxi->pos(), QPoint(TwipsVersPixels(100), TwipsVersPixels(100)));
    // Nine tenths of the main window's size, frame included.
    EXPECT_EQ(maxi->width(), int(0.9 * p->frameGeometry().width()));
    // The photo window, of the busy list, was made hidden by the start-up's first job.
    QMdiSubWindow *photo = sousFenetre("frmPhoto");
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->isVisible());
}

TEST_F(FenetresRecette, CommentaireOuvertEtMasqueParLesServices)
{
    LiensFenetres.AfficheCommentaire(QStringLiteral("0BADCAFE"), QStringLiteral("Far breton"), QStringLiteral("Bon*Très bon"));
    frmCommentaireRecette *f = frmCommentaireRecette::instance();
    EXPECT_TRUE(sousFenetre("frmCommentaireRecette")->isVisible());
    EXPECT_EQ(f->Text1->toPlainText(), QStringLiteral("Bon\nTrès bon"));
    f->AjouteCommentaire_Click();
    EXPECT_TRUE(QFileInfo(chemin(QStringLiteral("Recettes\\Commentaire.dat"))).size() > 0);

    // Dragged by its title label: the sub-window moves with the mouse and its place is remembered.
    QMdiSubWindow *cadre = sousFenetre("frmCommentaireRecette");
    const QPoint avant = cadre->pos();
    glisse(f->LblNomFenetre, QPoint(10, 5), QPoint(40, 25));
    EXPECT_EQ(cadre->pos(), avant + QPoint(30, 20));
    EXPECT_EQ(ValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE")), QString::number(PixelsVersTwips(cadre->x())));
    EXPECT_EQ(ValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT")), QString::number(PixelsVersTwips(cadre->y())));

    LiensFenetres.MasqueCommentaire();
    EXPECT_FALSE(sousFenetre("frmCommentaireRecette")->isVisible());

    // Shown again while the recipe list is the active window: the comment comes in front of it.
    p->zone()->setActiveSubWindow(sousFenetre("frmListeRecettes"));
    LiensFenetres.AfficheCommentaire(QStringLiteral("0BADCAFE"), QStringLiteral("Far breton"), QString());
    EXPECT_EQ(p->zone()->subWindowList(QMdiArea::StackingOrder).last(), sousFenetre("frmCommentaireRecette"));
    EXPECT_EQ(p->zone()->activeSubWindow(), sousFenetre("frmCommentaireRecette"));
}

TEST_F(FenetresRecette, FenetresATitrePropreSansBarreDeTitre)
{
    Fenetres().afficheRechParMots();
    for (const char *nom : {"frmRechParCategories", "frmRechParIngredients", "frmRechParMots", "frmCommentaireRecette"}) {
        QMdiSubWindow *s = sousFenetre(nom);
        ASSERT_NE(s, nullptr) << nom;
        EXPECT_TRUE(s->windowFlags() & Qt::FramelessWindowHint) << nom;
    }
    EXPECT_FALSE(sousFenetre("frmListeRecettes")->windowFlags() & Qt::FramelessWindowHint);
}

// Disabling the windows for a job takes the keys away: its end gives them back to the control that held
// them, unless the job brought another child window to the front.
TEST_F(FenetresRecette, LeTraitementRendLeClavier)
{
    // The main window is the active one, as the user's window is.
    p->activateWindow();
    QCoreApplication::processEvents();
    Fenetres().afficheRechParMots();
    QWidget *texte = Fenetres().fenetre(QStringLiteral("frmRechParMots"))->findChild<QWidget *>(QStringLiteral("TextCherche"));
    ASSERT_NE(texte, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), texte);
    DebutTraitement();
    EXPECT_NE(QApplication::focusWidget(), texte);
    FinTraitement();
    EXPECT_EQ(QApplication::focusWidget(), texte);

    DebutTraitement();
    MontreFenetre(Fenetres().fenetreCreee(QStringLiteral("frmCommentaireRecette")));
    FinTraitement();
    EXPECT_EQ(p->zone()->subWindowList(QMdiArea::StackingOrder).last(), sousFenetre("frmCommentaireRecette"));
    EXPECT_NE(QApplication::focusWidget(), texte);
}

TEST_F(FenetresRecette, PanneauDAccueil)
{
    QWidget *liste = Fenetres().fenetre(QStringLiteral("frmListeRecettes"));
    auto *label7 = liste->findChild<QLabel *>(QStringLiteral("Label7"));
    auto *infos = liste->findChild<QLabel *>(QStringLiteral("LabelInfosMijotin"));
    auto *image = liste->findChild<QLabel *>(QStringLiteral("ImageCuistot"));
    ASSERT_TRUE(label7 && infos && image);
    EXPECT_EQ(label7->text(), QStringLiteral("Cliquez sur une recette pour l'afficher."));
    EXPECT_EQ(infos->text(), QStringLiteral("Mijotin - %1 recettes").arg(NbRecettes));
    EXPECT_FALSE(image->pixmap().isNull());

    // Its bottom line opens the maker's site in the browser.
    ModifieValeurOption(QStringLiteral("ADRESSE_SERVEUR_TELECHARGEMENT"), QStringLiteral("http://serveur.example:8080"));
    ShellEnregistreur shell;
    frmListeRecettes::instance()->Label7_Click();
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(shell.appels[0].cible, QStringLiteral("http://serveur.example:8080"));
}

TEST_F(FenetresRecette, RechercheParIngredientsDonneLeFocusALaSaisie)
{
    p->activateWindow();
    Fenetres().afficheRechParIngredients();
    QWidget *f = Fenetres().fenetre(QStringLiteral("frmRechParIngredients"));
    QWidget *saisie = f->findChild<QWidget *>(QStringLiteral("IngredientRech"));
    ASSERT_NE(saisie, nullptr);
    EXPECT_EQ(f->focusWidget(), saisie);
}

TEST_F(FenetresRecette, PhotoDeLaRecetteDansSaSousFenetre)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 40));
    QDir().mkpath(dossier + QStringLiteral("/Photos"));
    ASSERT_TRUE(image.save(dossier + QStringLiteral("/Photos/Far_breton.jpg"), "JPEG"));

    EXPECT_TRUE(LiensFenetres.PhotoRecetteExiste(QStringLiteral("Far breton")));
    EXPECT_FALSE(LiensFenetres.PhotoRecetteExiste(QStringLiteral("Kig ha farz")));
    LiensFenetres.AffichePhotoRecette(QStringLiteral("Far breton"));
    QMdiSubWindow *photo = sousFenetre("frmPhoto");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->mdiArea(), p->zone());
    EXPECT_TRUE(photo->isVisible());
    EXPECT_EQ(photo->windowTitle(), QStringLiteral("Far breton"));
    EXPECT_EQ(frmPhoto::instance()->Image1->toolTip(), QStringLiteral("Far_breton.jpg"));
    EXPECT_NEAR(double(photo->width()) / photo->height(), 1.5, 0.05);

    LiensFenetres.AffichePhotoRecette(QStringLiteral("Kig ha farz"));
    EXPECT_FALSE(photo->isVisible());

    // The caption follows the reserved menu's check mark.
    QAction *legende = p->action(QStringLiteral("MenuReserve_LegendePhoto"));
    legende->setChecked(false);
    EXPECT_FALSE(liens::MenuReserveLegendePhoto());
    legende->setChecked(true);
    EXPECT_TRUE(liens::MenuReserveLegendePhoto());
}
