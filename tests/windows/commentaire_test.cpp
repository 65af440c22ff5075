#include "environnement_fenetres.h"
#include "platform/Twips.h"
#include "recipes/Commentaires.h"
#include "windows/FenetreCommentaire.h"
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
class Commentaire : public EnvironnementFenetres {
protected:
    void TearDown() override
    {
        delete (frmCommentaireRecette::existe() ? frmCommentaireRecette::instance() : nullptr);
        EnvironnementFenetres::TearDown();
    }
    static bool visible() { return frmCommentaireRecette::instance()->isVisible(); }
    const QString cle = QStringLiteral("1A2B3C4D");
};
}

TEST_F(Commentaire, AfficheModifieEnregistreEtRetrouve)
{
    ASSERT_TRUE(EnregistreCommentaire(cle, QStringLiteral("Un peu trop salé*Servir chaud"), false));
    frmCommentaireRecette *f = frmCommentaireRecette::instance();
    f->AfficheCommentaire(cle, QStringLiteral("Far breton"), QString());
    ASSERT_TRUE(visible());
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Far breton"));
    EXPECT_EQ(f->Text1->toPlainText(), QStringLiteral("Un peu trop salé\nServir chaud"));
    EXPECT_EQ(f->CleCommentaire(), cle);

    // Edited on three lines: stored as one line with "*", the store button disabled until the next edit.
    f->Text1->setPlainText(QStringLiteral("Moins de sel\nServir tiède\navec du cidre"));
    EXPECT_TRUE(f->AjouteCommentaire->isEnabled());
    f->AjouteCommentaire->click();
    EXPECT_FALSE(f->AjouteCommentaire->isEnabled());
    EXPECT_TRUE(visible());
    EXPECT_EQ(LitCommentaire(cle), QStringLiteral("Moins de sel*Servir tiède*avec du cidre"));

    // Found again from the file when the window reopens with no comment given.
    f->FenetreFerme->click();
    EXPECT_FALSE(visible());
    f->Text1->clear();
    f->AfficheCommentaire(cle, QStringLiteral("Far breton"), QString());
    EXPECT_EQ(f->Text1->toPlainText(), QStringLiteral("Moins de sel\nServir tiède\navec du cidre"));

    // A comment given by the caller is shown as it is, "*" as line breaks.
    f->AfficheCommentaire(cle, QStringLiteral("Far breton"), QStringLiteral("a*b"));
    EXPECT_EQ(f->Text1->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(Commentaire, BlancsGardesViderOuSupprimerEfface)
{
    frmCommentaireRecette *f = frmCommentaireRecette::instance();
    f->AfficheCommentaire(cle, QStringLiteral("Quiche"), QString());
    EXPECT_TRUE(f->Text1->toPlainText().isEmpty());

    // Only blanks: kept, the window stays.
    f->Text1->setPlainText(QStringLiteral("   "));
    f->AjouteCommentaire_Click();
    EXPECT_EQ(LitCommentaire(cle), QStringLiteral("   "));
    EXPECT_TRUE(visible());

    // Emptied and stored: deleted, the window hides.
    f->Text1->clear();
    f->AjouteCommentaire_Click();
    EXPECT_EQ(LitCommentaire(cle), QString());
    EXPECT_FALSE(visible());

    // "Supprimer" does the same on a stored comment; the other recipes' comments stay.
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("FFFF0000"), QStringLiteral("autre"), false));
    ASSERT_TRUE(EnregistreCommentaire(cle, QStringLiteral("à effacer"), false));
    f->AfficheCommentaire(cle, QStringLiteral("Quiche"), QString());
    f->Supprimer->click();
    EXPECT_EQ(LitCommentaire(cle), QString());
    EXPECT_EQ(LitCommentaire(QStringLiteral("FFFF0000")), QStringLiteral("autre"));
    EXPECT_FALSE(visible());
}

TEST_F(Commentaire, PositionRetenueQuandLeDeplacementFinit)
{
    frmCommentaireRecette *f = frmCommentaireRecette::instance();
    f->move(TwipsVersPixels(1500), TwipsVersPixels(900));
    // Default place "-1": the window stays where it is.
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE"), QStringLiteral("-1"));
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT"), QStringLiteral("-1"));
    f->AfficheCommentaire(cle, QStringLiteral("Quiche"), QString());
    EXPECT_NEAR(PixelsVersTwips(f->x()), 1500, 15);

    // Moved, then the title label released: the place goes to the settings.
    f->move(TwipsVersPixels(3000), TwipsVersPixels(2400));
    QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(5, 5), f->LblNomFenetre->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f->LblNomFenetre, &relache);
    QCoreApplication::processEvents();
    EXPECT_NEAR(ValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE")).toInt(), 3000, 15);
    EXPECT_NEAR(ValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT")).toInt(), 2400, 15);

    // Opened again after being moved elsewhere: back at the remembered place.
    f->move(0, 0);
    f->AfficheCommentaire(cle, QStringLiteral("Quiche"), QString());
    EXPECT_NEAR(PixelsVersTwips(f->x()), 3000, 15);
    EXPECT_NEAR(PixelsVersTwips(f->y()), 2400, 15);
}
