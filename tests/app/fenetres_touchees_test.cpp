// The windows the start-up only touches: after a start on a copy of the default folder each exists,
// hidden in the main window's area, with the controls the start-up sets.
#include "environnement_demarrage.h"
#include "app/Traitement.h"
#include "platform/Twips.h"
#include "platform/widgets/ComboImage.h"
#include "windows/FenetreAjoutRecette.h"
#include "windows/FenetreCommissions.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParMots.h"
#include "windows/FenetreStatistiques.h"
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include "platform/widgets/TexteRiche.h"
#include "recipes/MagasinRecettes.h"
#include <QComboBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

using namespace demarrage_test;

namespace {
// Google Test builds a new fixture object for each test, so changes one test makes to the windows
// don't reach the next through the fixture. The tests compare positions in twips while Qt reports
// pixels; the helper below does that conversion in one place.
class FenetresTouchees : public ProgrammeDemarre {
protected:
    // Where a window's frame sits inside the main window's area, in twips.
    static QPoint positionTwips(QWidget *fenetre)
    {
        // The frame is measured, not the window inside it: a child's x() and y() are relative to
        // its parent, so the inner window's own position would say nothing about its place in the
        // area.
        const QWidget *c = CadreFenetre(fenetre);
        return {PixelsVersTwips(c->x()), PixelsVersTwips(c->y())};
    }
};

// These strings are the factory's lookup keys and also the expected object names. A name added
// here goes through all three loops of the next test.
const char *const kTouchees[] = {"frmAjoutRecette", "frmImportRecette", "frmCommissions", "frmRechParMots",
                                 "frmStatistiques"};
}

TEST_F(FenetresTouchees, CreeesCacheesDansLaZoneEtSuiventLEtatOccupe)
{
    for (const char *nom : kTouchees) {
        // Names the window in any failure message, since the assertions in this loop don't print
        // it themselves.
        SCOPED_TRACE(nom);
        QWidget *f = Fenetres().fenetre(QString::fromLatin1(nom));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->objectName(), QString::fromLatin1(nom));
        // The cast gives null if the window has no parent or sits directly in another kind of
        // widget, so this also proves that it was placed in a sub-window.
        auto *sous = qobject_cast<QMdiSubWindow *>(f->parentWidget());
        ASSERT_NE(sous, nullptr);
        EXPECT_FALSE(sous->isVisible());
        EXPECT_TRUE(f->isEnabled());
    }
    // The enabled state is read before, during and after the job. isEnabled() is also false when
    // an ancestor is disabled, so the check holds whether the window or something above it was
    // switched off.
    DebutTraitement();
    for (const char *nom : kTouchees)
        EXPECT_FALSE(Fenetres().fenetre(QString::fromLatin1(nom))->isEnabled()) << nom;
    FinTraitement();
    for (const char *nom : kTouchees)
        EXPECT_TRUE(Fenetres().fenetre(QString::fromLatin1(nom))->isEnabled()) << nom;
}

TEST_F(FenetresTouchees, NouvelleRecetteAvecLesTypesDePlatAuTiers)
{
    frmAjoutRecette *f = frmAjoutRecette::instance();
    ComboImage *c = f->Combo3;
    // An empty table would make the loop below pass without testing anything.
    ASSERT_GT(TableTypesPlats.Nb, 0);
    ASSERT_EQ(c->count(), TableTypesPlats.Nb);
    EXPECT_EQ(c->count(), frmListeRecettes::instance()->Combo3->count());
    // Addresses are compared: the combo must point at the recipe list window's own image list, not
    // at an equal copy.
    EXPECT_EQ(c->ImageList(), &frmListeRecettes::instance()->ImagePlats);
    // Table rows count from 1 and combo entries from 0. For i = 1, entry 0 must have the key "T-1"
    // and the name held in row 1.
    for (int i = 1; i <= TableTypesPlats.Nb; ++i) {
        EXPECT_EQ(c->Cle(i - 1), QStringLiteral("T-%1").arg(i));
        EXPECT_EQ(c->itemText(i - 1), TableTypesPlats.Lignes[size_t(i)].Nom);
        EXPECT_FALSE(c->itemIcon(i - 1).isNull()) << i;
    }
    EXPECT_EQ(c->currentIndex(), 0);

    // A third of the free width from the left, centred from the top.
    const QWidget *cadre = CadreFenetre(f);
    const QPoint pos = positionTwips(f);
    // Free space is the main window's outer size less the dialog's frame. With 15000 and 9000
    // twips, 6000 are free and the left edge is expected near 2000. The tolerance of 20 absorbs
    // pixel rounding, one pixel being 15 twips at 96 dpi.
    const int libreL = PixelsVersTwips(p->frameGeometry().width()) - PixelsVersTwips(cadre->width());
    const int libreH = PixelsVersTwips(p->frameGeometry().height()) - PixelsVersTwips(cadre->height());
    EXPECT_NEAR(pos.x(), libreL / 3, 20);
    EXPECT_NEAR(pos.y(), libreH / 2, 20);
    // Without free width, a third of it would be zero or negative and the horizontal check would
    // prove little about the placement.
    EXPECT_GT(libreL, 0);
}

TEST_F(FenetresTouchees, StatistiquesCentrees)
{
    frmStatistiques *f = frmStatistiques::instance();
    const QWidget *cadre = CadreFenetre(f);
    const QPoint pos = positionTwips(f);
    // Unlike the new recipe dialog, half the free width goes on the left: 6000 free twips give
    // 3000, not 2000.
    EXPECT_NEAR(pos.x(), (PixelsVersTwips(p->frameGeometry().width()) - PixelsVersTwips(cadre->width())) / 2, 20);
    EXPECT_NEAR(pos.y(), (PixelsVersTwips(p->frameGeometry().height()) - PixelsVersTwips(cadre->height())) / 2, 20);
}

TEST_F(FenetresTouchees, RechercheParMotsChargeeEtAmarreeADroite)
{
    frmRechParMots *f = frmRechParMots::instance();
    ASSERT_EQ(f->Combo2->count(), 2);
    EXPECT_EQ(f->Combo2->itemText(0), QStringLiteral("Et"));
    // The second entry is the one selected at start, so the default can't be taken from the list
    // order.
    EXPECT_EQ(f->Combo2->currentText(), QStringLiteral("Ou"));
    const QStringList classes = {QStringLiteral("1-3 ingrédients"), QStringLiteral("4-6 ingrédients"),
                                 QStringLiteral("7-9 ingrédients"), QStringLiteral("10-13 ingrédients"),
                                 QStringLiteral("Plus de 13 ingrédients")};
    ASSERT_EQ(f->cmboNbIngredients->count(), classes.size());
    for (int i = 0; i < classes.size(); ++i)
        EXPECT_EQ(f->cmboNbIngredients->itemText(i), classes[i]);
    EXPECT_EQ(f->cmboNbIngredients->currentIndex(), 0);
    // isHidden() tells whether the control itself was hidden. isVisible() would be false here for
    // any control, because the window around it is not shown yet.
    EXPECT_TRUE(f->cmboNbIngredients->isHidden());
    EXPECT_FALSE(f->RemplacerPar->isChecked());

    // Docked at the right edge of the area, 60 twips from the top; the ingredient and category searches
    // take the same left edge, or one further left when they are wider, so that they stay whole.
    QWidget *cadre = CadreFenetre(f);
    auto *sous = qobject_cast<QMdiSubWindow *>(cadre);
    ASSERT_NE(sous, nullptr);
    const int largeurZone = PixelsVersTwips(sous->mdiArea()->viewport()->width());
    const QPoint pos = positionTwips(f);
    // With an area 15000 twips wide and a frame of 6000, the left edge is expected at 15000 - 150
    // - 6000 - 120 = 8730.
    EXPECT_NEAR(pos.x(), largeurZone - 150 - PixelsVersTwips(cadre->width()) - 120, 20);
    EXPECT_NEAR(pos.y(), 60, 20);
    for (const char *nom : {"frmRechParIngredients", "frmRechParCategories"}) {
        const QWidget *c = CadreFenetre(Fenetres().fenetre(QString::fromLatin1(nom)));
        EXPECT_LE(c->x() + c->width(), sous->mdiArea()->viewport()->width()) << nom;
        // Against that 6000 frame, a search window of 5000 also starts at 8730, while one of 7000
        // is docked by its own width and starts at 7730.
        if (c->width() <= cadre->width())
            EXPECT_EQ(c->x(), cadre->x()) << nom;
        else
            EXPECT_NEAR(PixelsVersTwips(c->x()), largeurZone - 150 - PixelsVersTwips(c->width()) - 120, 20) << nom;
    }

    // The main window's command shows it with its search box focused.
    Fenetres().afficheRechParMots();
    EXPECT_TRUE(f->isVisible());
    // The command must reuse the instance created at start, not make a second one under the same
    // name.
    EXPECT_EQ(Fenetres().fenetre(QStringLiteral("frmRechParMots")), f);
}

TEST_F(FenetresTouchees, ImportSurLaPageImporter)
{
    frmImportRecette *f = frmImportRecette::instance();
    ASSERT_EQ(f->TabStrip1->count(), 3);
    EXPECT_EQ(f->TabStrip1->tabText(0), QStringLiteral("Paramètres"));
    EXPECT_EQ(f->TabStrip1->tabText(1), QStringLiteral("Exemple"));
    EXPECT_EQ(f->TabStrip1->tabText(2), QStringLiteral("Importer"));
    EXPECT_EQ(f->TabStrip1->currentIndex(), 2);
    EXPECT_TRUE(f->Frame1[0]->isHidden());
    EXPECT_TRUE(f->Frame1[1]->isHidden());
    EXPECT_FALSE(f->Frame1[2]->isHidden());
    // The tab bar signals the change during this call, so the frames have already been swapped
    // when the next line reads them.
    f->TabStrip1->setCurrentIndex(0);
    EXPECT_FALSE(f->Frame1[0]->isHidden());
    EXPECT_TRUE(f->Frame1[2]->isHidden());
}

TEST_F(FenetresTouchees, CommissionsSansAjoutDIngredients)
{
    frmCommissions *f = frmCommissions::instance();
    EXPECT_EQ(f->AjoutIngredientCommeCommi->text(),
              QStringLiteral("Activer l'ajout d'ingrédients en tant que commissions"));
    EXPECT_FALSE(f->AjoutIngredientCommeCommi->isChecked());
}

TEST_F(FenetresTouchees, MenusAjoutExportImportEtCommissions)
{
    // A new recipe through the main window's command: the dialog shown empty, the recipe stored, the
    // caption counting it.
    const int avant = NbRecettes;
    // trigger() runs the connected command before returning, so the dialog can be examined at
    // once.
    p->action(QStringLiteral("MenuAjout_AjoutRecette"))->trigger();
    frmAjoutRecette *a = frmAjoutRecette::instance();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->Text2[0]->text().isEmpty());
    EXPECT_TRUE(a->TexteNouvelleRecette->Text().isEmpty());
    a->Text2[0]->setText(QStringLiteral("Soupe de ma grand-mère"));
    a->TexteNouvelleRecette->setText(QStringLiteral("Faire chauffer."));
    // The edit popup's "Copier" works on the dialog's text.
    a->TexteNouvelleRecette->setSelStart(0);
    // Five characters from position 0 of "Faire chauffer." select "Faire", the text expected on
    // the clipboard.
    a->TexteNouvelleRecette->setSelLength(5);
    p->action(QStringLiteral("Copier"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Faire"));
    a->Command10->click();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(NbRecettes, avant + 1);
    EXPECT_EQ(p->windowTitle(), TitreLogiciel(NbRecettes));

    // Export: Cancel does nothing; a name writes the personal recipes; an existing file is kept on No.
    const QString fichier = dossier + QStringLiteral("/export.txt");
    // Emptying the record lets the count of 1 below prove that Cancel brings no further message
    // after the name prompt.
    repondeur.vues.clear();
    repondeur.prevoitSaisie(std::nullopt);
    p->action(QStringLiteral("MenuSpecial_Export"))->trigger();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].titre, QStringLiteral("Exportation des recettes personnelles"));
    EXPECT_FALSE(QFile::exists(fichier));
    repondeur.prevoitSaisie(fichier);
    p->action(QStringLiteral("MenuSpecial_Export"))->trigger();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Le fichier a été créé et contient 1 recette."));
    // The file is compared as bytes: \xe8 is "è" in Windows-1252, lines end in CR LF, and a line
    // holding a single dash closes the recipe. The recipe is the one stored above, so this part
    // depends on that step.
    EXPECT_TRUE(testsupport::readBytes(fichier).contains("\r\nSoupe de ma grand-m\xe8re\r\nFaire chauffer.\r\n-\r\n"));
    // Replaces the export with known content, so that a write despite the No answer would show.
    ASSERT_TRUE(testsupport::writeBytes(fichier, "garde"));
    repondeur.prevoitSaisie(fichier);
    repondeur.prevoitReponse(ReponseMessage::Non);
    p->action(QStringLiteral("MenuSpecial_Export"))->trigger();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Ce fichier existe déjà ! Désirez-vous l'écraser ?"));
    EXPECT_EQ(testsupport::readBytes(fichier), QByteArray("garde"));
    // Leaving the export early must not keep the main window in its disabled, busy state.
    EXPECT_TRUE(p->isEnabled());

    p->action(QStringLiteral("MenuSpecial_Import"))->trigger();
    EXPECT_TRUE(frmImportRecette::instance()->isVisible());
    p->action(QStringLiteral("MenuCommission_AfficheListeCommissions"))->trigger();
    EXPECT_TRUE(frmCommissions::instance()->isVisible());
}
