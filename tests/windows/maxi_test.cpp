#include "environnement_fenetres.h"
#include "platform/Couleurs.h"
#include "platform/widgets/TexteRiche.h"
#include "windows/FenetreMaxi.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
class Maxi : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        source.setText(QStringLiteral("Far breton\r\n\r\nPruneaux, lait, œufs"));
        source.setSelStart(0);
        source.setSelLength(10);
        source.setSelBold(true);
        source.setSelStart(12);
        source.setSelLength(8);
        source.setSelColor(RGB(255, 0, 0));
        source.setSelStart(0);
        source.setSelLength(source.Length());
        source.setSelFontSize(9);
        source.setSelStart(0);
        frmListeRecettes::instance()->show();
    }
    void TearDown() override
    {
        delete (frmMaxi::existe() ? frmMaxi::instance() : nullptr);
        EnvironnementFenetres::TearDown();
    }
    // Sizes of the characters of the enlarged text: one value when they all share it, else 0.
    static double taille()
    {
        TexteRiche *t = frmMaxi::instance()->TexteRecetteMaxi;
        const int debut = t->SelStart(), longueur = t->SelLength();
        t->setSelStart(0);
        t->setSelLength(t->Length());
        const double s = t->SelFontSize();
        t->setSelStart(debut);
        t->setSelLength(longueur);
        return s;
    }
    TexteRiche source;
};
}

TEST_F(Maxi, TaillesProposeesEtTailleParDefautHorsListe)
{
    ModifieValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"), QStringLiteral("15"));
    frmMaxi *f = frmMaxi::instance();
    ASSERT_EQ(f->Combo1->count(), 36);
    EXPECT_EQ(f->Combo1->itemText(0), QStringLiteral("10"));
    EXPECT_EQ(f->Combo1->itemText(35), QStringLiteral("80"));
    // "15" is not one of them: nothing chosen, the copied text keeps its size.
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    f->AfficheAgrandi(&source);
    EXPECT_DOUBLE_EQ(taille(), 9);

    ModifieValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"), QStringLiteral("24"));
    f->Form_Load();
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("24"));
}

TEST_F(Maxi, CopieMiseEnFormeEtTailleSurToutLeTexte)
{
    ModifieValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"), QStringLiteral("20"));
    frmMaxi *f = frmMaxi::instance();
    f->AfficheAgrandi(&source);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(frmListeRecettes::instance()->isVisible());
    TexteRiche *t = f->TexteRecetteMaxi;
    EXPECT_EQ(t->Text(), source.Text());
    EXPECT_EQ(t->SelLength(), 0);
    EXPECT_DOUBLE_EQ(taille(), 20);
    // The formatting came along: bold title, red ingredients.
    t->setSelStart(0);
    t->setSelLength(10);
    EXPECT_TRUE(t->SelBold());
    t->setSelStart(12);
    t->setSelLength(8);
    EXPECT_EQ(t->SelColor(), RGB(255, 0, 0));
    EXPECT_FALSE(t->SelBold());

    // Another entry chosen: the whole text takes it; a typed text that is no size changes nothing.
    f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("36")));
    f->Combo1_Click();
    EXPECT_DOUBLE_EQ(taille(), 36);
    for (const char *tape : {"abc", "0", "-4", ""}) {
        f->Combo1->setEditText(QString::fromLatin1(tape));
        f->Combo1_Click();
        EXPECT_DOUBLE_EQ(taille(), 36) << tape;
    }
    f->Combo1->setEditText(QStringLiteral("17"));
    f->Combo1_Click();
    EXPECT_DOUBLE_EQ(taille(), 17);

    // Back: the size remembered, the list window shown again.
    f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("40")));
    f->Command1->click();
    EXPECT_EQ(ValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI")), QStringLiteral("40"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(frmListeRecettes::instance()->isVisible());
}

TEST_F(Maxi, ChangementDeTailleLaisseLeCurseurEtLaSelection)
{
    ModifieValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"), QStringLiteral("20"));
    frmMaxi *f = frmMaxi::instance();
    f->AfficheAgrandi(&source);
    TexteRiche *t = f->TexteRecetteMaxi;
    // A caret in the text, then a selection: a size picked or typed changes the size only.
    struct Cas {
        int debut, longueur;
        const char *taille;
        bool tapee;
    };
    for (const Cas c : {Cas{4, 0, "36", false}, Cas{12, 8, "40", false}, Cas{3, 0, "17", true}}) {
        t->setSelStart(c.debut);
        t->setSelLength(c.longueur);
        if (c.tapee) {
            f->Combo1->setEditText(QString::fromLatin1(c.taille));
        } else {
            f->Combo1->setCurrentIndex(f->Combo1->findText(QString::fromLatin1(c.taille)));
        }
        f->Combo1_Click();
        EXPECT_DOUBLE_EQ(taille(), QString::fromLatin1(c.taille).toDouble()) << c.taille;
        EXPECT_EQ(t->SelStart(), c.debut) << c.taille;
        EXPECT_EQ(t->SelLength(), c.longueur) << c.taille;
    }
    // The next key goes in at the caret; the text stays.
    t->setSelStart(4);
    f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("24")));
    f->Combo1_Click();
    QKeyEvent touche(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(t, &touche);
    EXPECT_EQ(t->Text(), source.Text().left(4) + QStringLiteral("x") + source.Text().mid(4));
}

TEST_F(Maxi, EditionCopieeDansLaListeEtSauvee)
{
    int modifiee = 0;
    std::vector<bool> sauvegardes;
    LiensFenetres.TexteAffiche = [this] { return source.Text(); };
    LiensFenetres.RecetteModifiee = [&] { ++modifiee; };
    LiensFenetres.SauveModifRecette = [&](bool automatique) {
        sauvegardes.push_back(automatique);
        return true;
    };
    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->CmdSauveRecette->setEnabled(false);
    frmMaxi *f = frmMaxi::instance();
    f->AfficheAgrandi(&source);
    // The copy itself is no edit.
    EXPECT_EQ(modifiee, 0);
    EXPECT_FALSE(liste->CmdSauveRecette->isEnabled());

    // Typed at the end of the enlarged text.
    f->TexteRecetteMaxi->setSelStart(f->TexteRecetteMaxi->Length());
    QKeyEvent touche(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    QCoreApplication::sendEvent(f->TexteRecetteMaxi, &touche);
    EXPECT_EQ(f->TexteRecetteMaxi->Text(), source.Text() + QStringLiteral("s"));
    EXPECT_EQ(modifiee, 1);
    EXPECT_TRUE(liste->CmdSauveRecette->isEnabled());
    QString copie = liste->TexteRecette1->toPlainText();
    copie.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    EXPECT_EQ(copie, source.Text() + QStringLiteral("s"));

    // Saved as asked, whatever the automatic-save setting: not the automatic kind.
    f->Command11->click();
    EXPECT_FALSE(f->Command11->isEnabled());
    EXPECT_EQ(sauvegardes, std::vector<bool>{false});
}

TEST_F(Maxi, OuvreAvecLaTailleChoisieMaintenant)
{
    const QString cle = QStringLiteral("TAILLE_POLICE_ECRAN_MAXI");
    // The default "15" is no entry: nothing chosen, the text keeps its own size.
    ModifieValeurOption(cle, QStringLiteral("15"));
    frmMaxi *f = frmMaxi::instance();
    f->AfficheAgrandi(&source);
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    EXPECT_DOUBLE_EQ(taille(), 9);
    // A size typed there, kept by the return button: the next opening shows the text in it.
    f->Combo1->setEditText(QStringLiteral("17"));
    f->Combo1_Click();
    f->Command1->click();
    EXPECT_EQ(ValeurOption(cle), QStringLiteral("17"));
    f->AfficheAgrandi(&source);
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("17"));
    EXPECT_DOUBLE_EQ(taille(), 17);
    f->Command1->click();
    // A size set in the options window since the window was made: chosen at the next opening.
    ModifieValeurOption(cle, QStringLiteral("30"));
    f->AfficheAgrandi(&source);
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(taille(), 30);
}

// A size picked from the list, or typed and confirmed by Enter, gives the keys back to the text; the view
// left another way than by its return button (the list window shown again, the view closed) opens again
// at that size, which the box shows.
TEST_F(Maxi, RouvreALaTailleChoisieEtRendLeClavierAuTexte)
{
    const QString cle = QStringLiteral("TAILLE_POLICE_ECRAN_MAXI");
    ModifieValeurOption(cle, QStringLiteral("20"));
    frmMaxi *f = frmMaxi::instance();
    struct Cas {
        const char *taille;
        bool tapee;
        bool fermee;
    };
    for (const Cas c : {Cas{"40", false, false}, Cas{"32", true, true}, Cas{"17", true, false}}) {
        SCOPED_TRACE(c.taille);
        f->AfficheAgrandi(&source);
        f->Combo1->setFocus(Qt::MouseFocusReason);
        if (c.tapee) {
            f->Combo1->lineEdit()->clear();
            for (QChar ch : QString::fromLatin1(c.taille)) {
                QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(f->Combo1->lineEdit(), &touche);
            }
            QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(f->Combo1->lineEdit(), &entree);
        } else {
            const int i = f->Combo1->findText(QString::fromLatin1(c.taille));
            f->Combo1->setCurrentIndex(i);
            emit f->Combo1->activated(i);
        }
        EXPECT_DOUBLE_EQ(taille(), QString::fromLatin1(c.taille).toDouble());
        EXPECT_EQ(f->focusWidget(), f->TexteRecetteMaxi);
        // Left without the return button.
        if (c.fermee)
            f->close();
        else
            f->hide();
        frmListeRecettes::instance()->show();
        f->AfficheAgrandi(&source);
        EXPECT_EQ(f->Combo1->currentText(), QString::fromLatin1(c.taille));
        EXPECT_DOUBLE_EQ(taille(), QString::fromLatin1(c.taille).toDouble());
        EXPECT_EQ(ValeurOption(cle), QString::fromLatin1(c.taille));
    }
}
