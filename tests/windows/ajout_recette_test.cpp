// The new-recipe window: refusals that keep everything typed and store nothing, a stored recipe shown
// selected under its dish type with its categories, the size limit's edge, and the edit popup.
#include "environnement_fenetres.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/FichierBrut.h"
#include "recipes/MiseAJourRecette.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreAjoutRecette.h"
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

// The store starts with one recipe, number 1 under dish type 1, so a recipe saved by a test
// becomes number 2 with the key R-2. The category index and the type lists are filled before the
// window is requested, and the tests then pick a type and read the categories that follow from it.
class AjoutRecette : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        ajoute(QStringLiteral("Velouté"), QStringLiteral("1"));
        // Type 3 gets two categories, type 1 gets one and type 2 none. The tests read these three
        // situations back from the window's two category lists.
        ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminContenusCategories,
                                            "Version 3\r\n3/Gratin\r\n1/Salade\r\n3/Soupe\r\n"));
        frmListeRecettes *f = frmListeRecettes::instance();
        remplitImages(f->ImageListePrincipale);
        remplitImages(f->ImagePlats);
        f->RemplitComboTypes();
        f->RemplitArbreTypes();
        InstalleAffichageRecette();
        // The state of the shown recipe is a global, so it is reset here to keep one test's
        // selection from reaching the next.
        RecetteAffichee = {};
        a = frmAjoutRecette::instance();
        // The callback reaches the counter through this, so it is valid only while the fixture
        // lives; TearDown deletes the window before that ends.
        a->AfficheTitreLogiciel = [this] { ++titres; };
        a->show();
    }
    void TearDown() override
    {
        // instance() is called only if a window exists. Otherwise a null pointer is deleted, which
        // does nothing in C++.
        delete (frmAjoutRecette::existe() ? frmAjoutRecette::instance() : nullptr);
        EnvironnementFenetres::TearDown();
    }
    // The combo is driven by key, such as T-3, so the tests do not depend on the position of a
    // type in the list.
    void choisitType(const QString &cle) { a->Combo3->setCurrentIndex(a->Combo3->IndexDeCle(cle)); }
    static QStringList elements(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

    frmAjoutRecette *a = nullptr;
    int titres = 0;
};

// Runs one window through seven bad inputs in a row. As the window stays open between cases, the
// test also shows that a refusal leaves it usable for the next attempt.
TEST_F(AjoutRecette, RefusGardentLaSaisieEtNeStockentRien)
{
    struct Cas {
        QString titre, texte, message;
    };
    // One character over the limit, which is why the expected message asks for the removal of 1
    // character. TailleLimiteAccepteeEtTypeSansCategorie covers the other side of this edge.
    const QString trop = QString(TailleMaxiRecette + 1, QLatin1Char('a'));
    // Blanks count as nothing: a title of three spaces is refused like an empty one, and so is a
    // text made of spaces and a line break. The last two cases put a character that cannot be
    // stored first in the title, then in the text. The second of these takes two UTF-16 units in a
    // QString, yet the message must quote it whole.
    const Cas cas[] = {
        {QString(), QStringLiteral("Du texte"), QStringLiteral("La recette ne comporte pas de titre !")},
        {QStringLiteral("   "), QStringLiteral("Du texte"), QStringLiteral("La recette ne comporte pas de titre !")},
        {QStringLiteral("Soupe"), QString(), QStringLiteral("Pas de texte dans la recette")},
        {QStringLiteral("Soupe"), QStringLiteral(" \r\n "), QStringLiteral("Pas de texte dans la recette")},
        {QStringLiteral("Soupe"), trop,
         QStringLiteral("Taille maximale de la recette dépassée !\rEnlever 1 caractères")},
        {QStringLiteral("Soupe ☃"), QStringLiteral("Du texte"),
         QStringLiteral("Le caractère « ☃ » ne peut pas être enregistré dans les fichiers du logiciel. "
                        "Remplacez-le, puis enregistrez de nouveau.")},
        {QStringLiteral("Soupe"), QStringLiteral("Une pincée de 🌶"),
         QStringLiteral("Le caractère « 🌶 » ne peut pas être enregistré dans les fichiers du logiciel. "
                        "Remplacez-le, puis enregistrez de nouveau.")},
    };
    // Both recipe files are copied byte for byte before the loop, so even a write that leaves
    // NbRecettes unchanged would be noticed.
    const QByteArray entrees = testsupport::readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textes = testsupport::readBytes(CheminsFichiers.CheminRecettes2);
    // The type is chosen once, outside the loop, so the later check on T-3 also proves that no
    // earlier refusal reset it.
    choisitType(QStringLiteral("T-3"));
    for (const Cas &c : cas) {
        // Emptied for each case, so that the count of one below refers to this refusal alone.
        repondeur.vues.clear();
        a->Text2[0]->setText(c.titre);
        a->TexteNouvelleRecette->setText(c.texte);
        a->Combo1[0]->setCurrentText(QStringLiteral("Gratin"));
        // This category is not in the index for type 3. It is free text typed by the user, and a
        // refusal must keep it just like a listed choice.
        a->Combo1[1]->setCurrentText(QStringLiteral("Ma catégorie"));
        EXPECT_FALSE(a->Command10_Click()) << c.message.toStdString();
        // Fatal on purpose: the next lines index the first message, which must exist.
        ASSERT_EQ(repondeur.vues.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(repondeur.vues[0].texte, c.message);
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
        // Nothing stored, nothing lost.
        EXPECT_EQ(NbRecettes, 1);
        EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminRecettes), entrees);
        EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminRecettes2), textes);
        EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(a->Text2[0]->text(), c.titre);
        EXPECT_EQ(a->TexteNouvelleRecette->Text(), c.texte);
        EXPECT_EQ(a->Combo3->CleSelectionnee(), QStringLiteral("T-3"));
        EXPECT_EQ(a->Combo1[0]->currentText(), QStringLiteral("Gratin"));
        EXPECT_EQ(a->Combo1[1]->currentText(), QStringLiteral("Ma catégorie"));
    }
    // The caption callback must not run when nothing was stored.
    EXPECT_EQ(titres, 0);
}

TEST_F(AjoutRecette, RecetteStockeeAfficheeSelectionneeSousSonType)
{
    // The categories follow the dish type chosen.
    choisitType(QStringLiteral("T-3"));
    EXPECT_EQ(elements(a->Combo1[0]), (QStringList{"Gratin", "Soupe"}));
    EXPECT_EQ(elements(a->Combo1[1]), (QStringList{"Gratin", "Soupe"}));
    choisitType(QStringLiteral("T-1"));
    EXPECT_EQ(elements(a->Combo1[0]), QStringList{"Salade"});
    choisitType(QStringLiteral("T-3"));

    a->Text2[0]->setText(QStringLiteral("Soupe à l'oignon"));
    // The list reads Gratin, Soupe, so index 1 in the first combo is Soupe and index 0 in the
    // second is Gratin. The two differ so that a swap of the categories would show in the stored
    // entry.
    a->Combo1[0]->setCurrentIndex(1);
    a->Combo1[1]->setCurrentIndex(0);
    a->TexteNouvelleRecette->setText(QStringLiteral("Émincer 4 oignons.\r\n\r\nGratiner 10 min."));
    ASSERT_TRUE(a->Command10_Click());
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(a->isVisible());
    ASSERT_EQ(NbRecettes, 2);
    EntreeRecette e;
    QString texte;
    bool personnelle = false;
    ASSERT_TRUE(LitRecette(2, e, texte, personnelle));
    // The type is stored as the bare 3, without the T- prefix of its tree key.
    EXPECT_EQ(e, (EntreeRecette{QStringLiteral("Soupe à l'oignon"), QString(), QStringLiteral("Soupe"),
                                QStringLiteral("Gratin"), QStringLiteral("0"), QStringLiteral("3")}));
    // A CR LF pair is stored as one #, so the blank line between the paragraphs becomes ##.
    EXPECT_EQ(texte, QStringLiteral("Émincer 4 oignons.##Gratiner 10 min."));
    EXPECT_TRUE(personnelle);
    EXPECT_EQ(titres, 1);

    frmListeRecettes *f = frmListeRecettes::instance();
    Noeud n = f->ListeRecettesAffichees->SelectedItem();
    ASSERT_TRUE(n);
    // The new number 2 gives the key R-2, and the node hangs under the type chosen in the window.
    EXPECT_EQ(n.Key(), QStringLiteral("R-2"));
    EXPECT_EQ(n.Parent().Key(), QStringLiteral("T-3"));
    EXPECT_EQ(n.Text(), QStringLiteral("Soupe à l'oignon"));
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-2"));
    EXPECT_EQ(f->TexteRecette1->Tag(), QStringLiteral("Recette ajoutée par l'utilisateur"));
    EXPECT_TRUE(f->TexteRecette1->Text().startsWith(QStringLiteral("Émincer 4 oignons.")));
    // Filling the display by program must not mark the recipe as edited.
    EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
}

// The limit is inclusive: a text of exactly TailleMaxiRecette characters is stored whole, without
// a message. Type 2 has no category in the index, so both category fields must be stored empty.
TEST_F(AjoutRecette, TailleLimiteAccepteeEtTypeSansCategorie)
{
    choisitType(QStringLiteral("T-2"));
    EXPECT_EQ(a->Combo1[0]->count(), 0);
    EXPECT_EQ(a->Combo1[1]->count(), 0);
    a->Text2[0]->setText(QStringLiteral("Longue"));
    a->TexteNouvelleRecette->setText(QString(TailleMaxiRecette, QLatin1Char('a')));
    ASSERT_TRUE(a->Command10_Click());
    EXPECT_TRUE(repondeur.vues.empty());
    EntreeRecette e;
    QString texte;
    bool personnelle = false;
    ASSERT_TRUE(LitRecette(2, e, texte, personnelle));
    EXPECT_EQ(e.Categorie1, QString());
    EXPECT_EQ(e.Categorie2, QString());
    EXPECT_EQ(e.TypePlat, QStringLiteral("2"));
    EXPECT_EQ(e.CodesIngredients, QString());
    EXPECT_EQ(texte.size(), TailleMaxiRecette);
}

TEST_F(AjoutRecette, AnnulerNeStockeRien)
{
    a->Text2[0]->setText(QStringLiteral("Soupe"));
    a->TexteNouvelleRecette->setText(QStringLiteral("Texte"));
    a->Command12->click();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(NbRecettes, 1);
}

TEST_F(AjoutRecette, CopierCouperColler)
{
    TexteRiche *t = a->TexteNouvelleRecette;
    QClipboard *pp = QGuiApplication::clipboard();
    // A known text goes in first, because an empty clipboard afterwards proves something only if
    // it was filled before.
    pp->setText(QStringLiteral("gardé"));
    t->setText(QStringLiteral("Beurre salé fondu"));
    t->setSelStart(3);
    t->setSelLength(0);
    // Nothing selected: the message, and the clipboard, emptied first, stays empty.
    a->Copier_Click();
    EXPECT_EQ(pp->text(), QString());
    pp->setText(QStringLiteral("gardé"));
    a->Couper_Click();
    EXPECT_EQ(pp->text(), QString());
    EXPECT_EQ(repondeur.textes(), (QStringList{"Pas de sélection !", "Pas de sélection !"}));
    EXPECT_EQ(t->Text(), QStringLiteral("Beurre salé fondu"));

    t->setSelStart(7);
    // "Beurre " takes positions 0 to 6, so start 7 and length 4 select the word salé.
    t->setSelLength(4);
    a->Copier_Click();
    EXPECT_EQ(pp->text(), QStringLiteral("salé"));
    EXPECT_EQ(t->Text(), QStringLiteral("Beurre salé fondu"));
    a->Couper_Click();
    EXPECT_EQ(pp->text(), QStringLiteral("salé"));
    // Cutting removes the four letters but neither neighbouring space, hence the two spaces in a
    // row.
    EXPECT_EQ(t->Text(), QStringLiteral("Beurre  fondu"));

    // Pasting with a word selected inserts before it; the word stays.
    t->setSelStart(7);
    // The text is now "Beurre  fondu", and 7 with 6 selects its second space and the word fondu.
    // The paste goes in at 7, which restores the original sentence.
    t->setSelLength(6);
    a->Coller_Click();
    EXPECT_EQ(t->Text(), QStringLiteral("Beurre salé fondu"));
    // With an empty clipboard, pasting must leave the text as it is, although a selection could
    // have been replaced.
    pp->clear();
    a->Coller_Click();
    EXPECT_EQ(t->Text(), QStringLiteral("Beurre salé fondu"));
}
