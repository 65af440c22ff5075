/*
 * Drives the ingredient window against an eleven-record base that is rebuilt for each test. The
 * fixture copies the category file and initialises the base before a test first asks for the
 * window's instance. Some tests write states straight into the records, select a tab and compare
 * the flattened tree. Others call the window's handlers as a user's action would and read the
 * records back. Messages the window would show are collected in repondeur, so a test can check
 * their text and icon.
 */
#include "environnement_fenetres.h"
#include "ingredients/CategoriesIngredients.h"
#include "platform/Couleurs.h"
#include "platform/Twips.h"
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QTabBar>
#include <QTimer>

namespace {

// Builds an active record with one name in all three name fields. In GROUPE, 0 means no group. The
// four nutrition values start at -1, which the hover popup treats as unknown.
EnregIngredient enreg(const QString &nom, float cat, float groupe = 0)
{
    EnregIngredient e;
    e.ACTIF = true;
    e.NOMAFFICHE = e.NOMSING = e.NOMSINGRECH = nom;
    e.GROUPE = groupe;
    e.CAT = cat;
    e.SOUSGROUPE = -1;
    e.NUMDEFAUT = -1;
    e.CALCRU = e.PROCRU = e.GLUCRU = e.LIPCRU = -1;
    return e;
}

// A group carries its own number in GROUPE and its parent's number in SOUSGROUPE, with -1 for a
// group at the top. The argument order differs from enreg: here the category comes last, there it
// comes second.
EnregIngredient groupe(const QString &nom, float numero, float parent, float cat)
{
    EnregIngredient e = enreg(nom, cat, numero);
    e.ESTGROUPE = true;
    e.SOUSGROUPE = parent;
    return e;
}

class ChoixIngredients : public EnvironnementFenetres {
protected:
    // Runs before each test body. A failed ASSERT here makes the framework skip that body, so no
    // test works on a half-built base.
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("windows/ListeCategories.dat")),
                                CheminsFichiers.CheminListeCategories));
        // Zones of the base: groups by number, grouped ingredients, ungrouped ones, synonyms, doses.
        std::vector<EnregIngredient> base;
        base.push_back(groupe(QStringLiteral("Légumes verts"), 1, -1, 1));      // 1
        base.push_back(groupe(QStringLiteral("Choux"), 2, 1, 1));               // 2, inside 1
        base.push_back(enreg(QStringLiteral("Épinard"), 1, 1));                 // 3
        base.push_back(enreg(QStringLiteral("Brocoli"), 1, 2));                 // 4
        // DEFAUT is what makes this node bold in its category tab; the summary tab shows the same
        // record without bold.
        base.back().DEFAUT = true;
        base.push_back(enreg(QStringLiteral("Chou-fleur"), 1, 2));              // 5
        base.push_back(enreg(QStringLiteral("Ail"), 1));                        // 6
        // Three of the four values are known and GLUCRU stays at -1, so the popup test sees both
        // numbers and a question mark for one record.
        base.back().CALCRU = 131;
        base.back().LIPCRU = 0.5;
        base.back().PROCRU = 6.4;
        base.push_back(enreg(QStringLiteral("Saumon"), 3));                     // 7
        base.push_back(enreg(QStringLiteral("Aubergine"), 1));                  // 8, marked for deletion
        // This record belongs to category 1 but must not appear in that tab's tree, which the
        // expected node lists confirm.
        base.back().ACTIF = false;
        base.push_back(enreg(QStringLiteral("Tofu"), 7));                       // 9, a category with no tab
        EnregIngredient syno = enreg(QStringLiteral("Brocolis"), 1);            // 10, synonym of 4
        syno.ESTSYNO = true;
        // RATTACHE holds a record number, which is the position in this vector plus one. Inserting
        // a record earlier in the list would shift the targets 4 and 6, as well as the keys the
        // tests expect.
        syno.RATTACHE = 4;
        base.push_back(syno);
        EnregIngredient dose = enreg(QStringLiteral("Gousse d'ail"), 1);        // 11, dose of 6
        dose.ESTDOSE = true;
        dose.RATTACHE = 6;
        base.push_back(dose);
        // Records are numbered from 1 while the vector starts at 0, so base[3], Brocoli, becomes
        // record 4 and its node key is "I- 4".
        for (size_t k = 0; k < base.size(); ++k)
            ASSERT_TRUE(EcritIngredient(int(k) + 1, base[k]));
        NbIngredients = int(base.size());
        ASSERT_TRUE(InitialiseBaseIngredients());
    }

    // Rewrites one record with a new state: 0 not chosen, 1 chosen, 2 obligatory, 3 forbidden. It
    // touches only the base, so a tree already filled must be refilled to show the change. A
    // failed ASSERT leaves this helper, not the calling test.
    static void etat(int n, float e)
    {
        EnregIngredient r = LitIngredient(n);
        r.EtatIngredient = e;
        ASSERT_TRUE(EcritIngredient(n, r));
    }

    // Flattens the tree to one string per node: parent key, key, text, then the flags that apply.
    // A root has an empty parent key, so its line begins with ">". For example "G- 2>I-
    // 4|Brocoli|coché|gras|bleu" is a ticked, bold, blue node inside group 2.
    static QStringList noeuds(ArbreCles *a)
    {
        QStringList r;
        for (int i = 1; i <= a->Count(); ++i) {
            Noeud n = a->Item(i);
            QString s = n.Parent().Key() + QLatin1Char('>') + n.Key() + QLatin1Char('|') + n.Text();
            if (n.Checked())
                s += QStringLiteral("|coché");
            if (n.Bold())
                s += QStringLiteral("|gras");
            // Colours are integers with red in the low byte, so 0xFF0000 is blue. A colour outside
            // these three adds nothing to the string, as for Ail.
            if (n.ForeColor() == RGB(0, 100, 0))
                s += QStringLiteral("|vert foncé");
            else if (n.ForeColor() == RGB(0, 130, 0))
                s += QStringLiteral("|vert");
            else if (n.ForeColor() == 0xFF0000)
                s += QStringLiteral("|bleu");
            r << s;
        }
        return r;
    }
};
}

TEST_F(ChoixIngredients, OngletsDesCategoriesEtTable)
{
    frmRechParIngredients *f = frmRechParIngredients::instance();
    QTabBar *o = f->OngletsIngredients;
    ASSERT_EQ(o->count(), 4);
    const QStringList textes = {"Sélection", "Légumes", "Poissons", "Fromages"};
    const QStringList tags = {"0", "1", "3", "5"};
    // The tab's data is the category number, not the tab's position: tab 2 carries "3". Later
    // tests select by position, so index 2 means the fish category.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o->tabText(i), textes[i]);
        EXPECT_EQ(o->tabData(i).toString(), tags[i]);
    }
    // Vacant slots 2 and 4 take a number but no row content; "-" gives the name as label.
    EXPECT_EQ(TableCategoriesIngredients.Nb, 5.0f);
    EXPECT_EQ(TableCategoriesIngredients.Lignes[1][1], QStringLiteral("Légumes"));
    EXPECT_TRUE(TableCategoriesIngredients.Lignes[2][0].isEmpty());
    EXPECT_EQ(TableCategoriesIngredients.Lignes[3][1], QStringLiteral("Poissons et fruits de mer"));
    EXPECT_EQ(TableCategoriesIngredients.Lignes[5][2], QStringLiteral("5"));
    EXPECT_EQ(NomCategorieIngredient(3), QStringLiteral("Poissons et fruits de mer"));
    // Number 2 lies within the table's five slots, yet its row is empty, so the lookup answers as
    // for an unknown category.
    EXPECT_EQ(NomCategorieIngredient(2), QStringLiteral("Non trouvé !"));

    // Docked, the window is far taller than wide: the tabs still show, above the frame they hold.
    f->resize(TwipsVersPixels(7275), TwipsVersPixels(11000));
    // Qt holds back the resize event of a widget that is not shown, so the layout is run by hand
    // before the geometry is measured.
    f->Form_Resize();
    EXPECT_TRUE(o->rect().contains(o->tabRect(0)));
    EXPECT_LE(o->geometry().bottom(), f->CadreIngredients->geometry().top());
    EXPECT_GT(f->CadreIngredients->height(), TwipsVersPixels(8000));
}

TEST_F(ChoixIngredients, FichierDesCategoriesAbsentFinDuProgramme)
{
    // The file must go before the first call to instance(), because the window reads its
    // categories while it is being created.
    QFile::remove(CheminsFichiers.CheminListeCategories);
    EXPECT_THROW(frmRechParIngredients::instance(), FinProgrammeDemandee);
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Fichier type d'ingrédients non trouvé !")});
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
    // The exception leaves no half-built window behind: a later call would start from nothing.
    EXPECT_FALSE(frmRechParIngredients::existe());
}

TEST_F(ChoixIngredients, ArbreDUnOngletDeCategorieEtDuRecapitulatif)
{
    etat(2, 3); // Choux forbidden; its parent group is not chosen
    etat(4, 1);
    etat(7, 2);
    frmRechParIngredients *f = frmRechParIngredients::instance();
    f->OngletsIngredients->setCurrentIndex(1);
    // State 3 adds "(interdit)" to the group and ticks it, but Chou-fleur inside it stays
    // unticked: a group's state does not spread to its members. The synonym, the dose and the
    // record marked for deletion are absent.
    EXPECT_EQ(noeuds(f->ListeIngredients), (QStringList{
                                               ">I- 6|Ail",
                                               ">G- 1|Légumes verts|vert foncé",
                                               "G- 1>G- 2|Choux (interdit)|coché|vert",
                                               "G- 2>I- 4|Brocoli|coché|gras|bleu",
                                               "G- 2>I- 5|Chou-fleur|bleu",
                                               "G- 1>I- 3|Épinard|bleu",
                                           }));
    // The summary tab lists the chosen records; a member whose group is not chosen comes at the top.
    f->OngletsIngredients->setCurrentIndex(0);
    // Choux moves to the top because record 1 has state 0, and it takes the darker green of a top
    // group. Chou-fleur is left out although its group is chosen, since its own state is 0.
    EXPECT_EQ(noeuds(f->ListeIngredients), (QStringList{
                                               ">G- 2|Choux (interdit)|coché|vert foncé",
                                               "G- 2>I- 4|Brocoli|coché",
                                               ">I- 7|Saumon (obligatoire)|coché",
                                           }));
    // Refilling the tree drops the current ingredient, so the state boxes have nothing to act on
    // and are disabled.
    EXPECT_EQ(NoeudIngredientCourant, -1);
    EXPECT_FALSE(f->Check2[0]->isEnabled());
}

TEST_F(ChoixIngredients, RoutinesDAjoutDesNoeuds)
{
    etat(4, 2);
    frmRechParIngredients *f = frmRechParIngredients::instance();
    f->OngletsIngredients->setCurrentIndex(0);
    // Selecting the summary tab has already listed Brocoli, whose state is 2. The tree is emptied
    // so that only the calls below fill it.
    f->ListeIngredients->Clear();
    // Summary tab: a member goes under its group's node only when its group's members are being added.
    const EnregIngredient choux = LitIngredient(2), brocoli = LitIngredient(4), chouFleur = LitIngredient(5);
    EXPECT_TRUE(f->AjouteNoeudSousGroupe(choux, QString(), 0));
    // The last argument is the group whose members are being added: 2 puts Brocoli under "G- 2",
    // while 0 puts Chou-fleur at the top even though that node exists. With an empty name the text
    // comes from the record, including its state.
    EXPECT_TRUE(f->AjouteNoeudIngredient(brocoli, 4, QString(), 2));
    EXPECT_TRUE(f->AjouteNoeudIngredient(chouFleur, 5, chouFleur.NOMAFFICHE, 0));
    EXPECT_TRUE(f->AjouteNoeudGroupe(LitIngredient(1), QString()));
    // The green follows the routine and not the depth: Choux stands at the top here but keeps the
    // lighter green of a subgroup.
    EXPECT_EQ(noeuds(f->ListeIngredients), (QStringList{
                                               ">G- 2|Choux|vert",
                                               "G- 2>I- 4|Brocoli (obligatoire)|coché",
                                               ">I- 5|Chou-fleur",
                                               ">G- 1|Légumes verts|vert foncé",
                                           }));
    // The selection rests on the last ingredient added, although a group was added after it.
    EXPECT_EQ(f->ListeIngredients->SelectedItem().Key(), QStringLiteral("I- 5"));
}

TEST_F(ChoixIngredients, CasesDEtatEcritesDansLaBase)
{
    frmRechParIngredients *f = frmRechParIngredients::instance();
    f->OngletsIngredients->setCurrentIndex(1);
    Noeud ail = f->ListeIngredients->Item(QStringLiteral("I- 6"));
    ail.setSelected(true);
    ail.setChecked(true); // the user's tick
    // The test sets the tick and then calls the handler itself. The handler writes state 1, makes
    // record 6 current and enables the boxes.
    f->ListeIngredients_NodeCheck(ail);
    EXPECT_EQ(LitIngredient(6).EtatIngredient, 1.0f);
    EXPECT_TRUE(f->Check2[0]->isEnabled());
    EXPECT_EQ(IngredientCourant, 6);

    f->Check2[0]->setChecked(true);
    f->Check2_Click(0);
    EXPECT_EQ(LitIngredient(6).EtatIngredient, 2.0f);
    EXPECT_EQ(ail.Text(), QStringLiteral("Ail (obligatoire)"));
    // Box 0 is still ticked at this point. The handler for box 1 must untick it, because one
    // record holds a single state: 2 for the first box, 3 for the second.
    f->Check2[1]->setChecked(true);
    f->Check2_Click(1);
    EXPECT_FALSE(f->Check2[0]->isChecked());
    EXPECT_EQ(LitIngredient(6).EtatIngredient, 3.0f);
    EXPECT_EQ(ail.Text(), QStringLiteral("Ail (interdit)"));

    // A click on the node shows its state in the boxes.
    f->Check2[1]->setChecked(false);
    // The box was unticked without its handler, so the record still holds 3. The click has to
    // restore the tick from the record.
    f->ListeIngredients_NodeClick(ail);
    EXPECT_TRUE(f->Check2[1]->isChecked());

    // Unticking the node clears more than the tick: the state returns to 0, the suffix leaves the
    // text, and both boxes are reset.
    ail.setChecked(false);
    f->ListeIngredients_NodeCheck(ail);
    EXPECT_EQ(LitIngredient(6).EtatIngredient, 0.0f);
    EXPECT_FALSE(f->Check2[0]->isEnabled());
    EXPECT_FALSE(f->Check2[1]->isChecked());
    EXPECT_EQ(ail.Text(), QStringLiteral("Ail"));

    // Unticking everything writes 0 into every listed record, groups included.
    etat(1, 1);
    etat(5, 2);
    // The two states were written behind the window's back and the tab index has not changed, so
    // the tab handler is called to reload the tree.
    f->OngletsIngredients_Click();
    f->ToutDecocher_Click();
    for (int n : {1, 2, 3, 4, 5, 6})
        EXPECT_EQ(LitIngredient(n).EtatIngredient, 0.0f) << n;
    EXPECT_EQ(f->ListeIngredients->Item(QStringLiteral("I- 5")).Text(), QStringLiteral("Chou-fleur"));
    EXPECT_FALSE(f->ListeIngredients->Item(QStringLiteral("G- 1")).Checked());
}

TEST_F(ChoixIngredients, IngredientSaisiMontreDansSonOngletEtEchecSansBlocage)
{
    frmRechParIngredients *f = frmRechParIngredients::instance();
    // The lower-case text matches record 10, whose RATTACHE leads to record 4. That record's
    // category 1 gives the tab, and its group is expanded so that the node can be seen.
    f->ChercheIngredientSaisi(QStringLiteral("brocolis")); // a synonym shows its ingredient
    EXPECT_EQ(f->OngletsIngredients->currentIndex(), 1);
    Noeud choisi = f->ListeIngredients->SelectedItem();
    EXPECT_EQ(choisi.Key(), QStringLiteral("I- 4"));
    EXPECT_TRUE(f->ListeIngredients->Item(QStringLiteral("G- 2")).Expanded());
    EXPECT_FALSE(f->SelectionIngredientEnCours);

    // An ingredient of a category without tab: the message, and the tabs keep working afterwards.
    f->AfficheIngredientDansArbre(LitIngredient(9));
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Catégorie d'ingrédient non trouvé !")});
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
    // The flag must be down after a failure as well as after a success; the tab change just below
    // then still refills the tree.
    EXPECT_FALSE(f->SelectionIngredientEnCours);
    EXPECT_EQ(f->ListeIngredients->Count(), 6); // the tree as it was
    f->OngletsIngredients->setCurrentIndex(2);
    EXPECT_EQ(noeuds(f->ListeIngredients), QStringList{">I- 7|Saumon"});
    // Asking again tells the user again.
    f->AfficheIngredientDansArbre(LitIngredient(9));
    EXPECT_EQ(repondeur.vues.size(), 2u);
}

TEST_F(ChoixIngredients, SaisieDifferee)
{
    frmRechParIngredients *f = frmRechParIngredients::instance();
    // A shorter delay keeps the test quick. The two texts are set without returning to the event
    // loop, so the timer cannot fire between them and the tab is still 0 just after.
    f->TimerIngredientRech->setInterval(30);
    f->IngredientRech->setText(QStringLiteral("sau"));
    f->IngredientRech->setText(QStringLiteral("saum"));
    EXPECT_EQ(f->OngletsIngredients->currentIndex(), 0);
    EXPECT_TRUE(f->TimerIngredientRech->isActive());
    // Waiting lets the timer fire. "saum" finds Saumon, whose category 3 sits at tab index 2.
    EXPECT_TRUE(testsupport::AttendQue([&] { return f->OngletsIngredients->currentIndex() == 2; }));
    EXPECT_FALSE(f->TimerIngredientRech->isActive());
    EXPECT_EQ(f->ListeIngredients->SelectedItem().Key(), QStringLiteral("I- 7"));
    // An emptied box must not leave a search pending.
    f->IngredientRech->clear();
    EXPECT_FALSE(f->TimerIngredientRech->isActive());
}

TEST_F(ChoixIngredients, FenetreDesValeursAuSurvol)
{
    frmRechParIngredients *f = frmRechParIngredients::instance();
    f->OngletsIngredients->setCurrentIndex(1);
    f->ListeIngredients_MouseMove(f->ListeIngredients->Item(QStringLiteral("I- 6")), QPoint(5, 5));
    // Asking existe() before instance() shows that the hover itself opened the popup.
    ASSERT_TRUE(frmInfoIngredient::existe());
    frmInfoIngredient *info = frmInfoIngredient::instance();
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->NomIngredient->text(), QStringLiteral("Ail"));
    // The lines run calories, fat, protein, carbohydrate. A known number is written with a leading
    // space and a decimal point, an unknown one as a bare "?".
    EXPECT_EQ(info->QteIngred[0]->text(), QStringLiteral(" 131"));
    EXPECT_EQ(info->QteIngred[1]->text(), QStringLiteral(" 0.5"));
    EXPECT_EQ(info->QteIngred[2]->text(), QStringLiteral(" 6.4"));
    EXPECT_EQ(info->QteIngred[3]->text(), QStringLiteral("?"));
    // The popup holds no text of its own: its caller writes every line.
    EXPECT_EQ(info->InfoIngred->text(), QStringLiteral("Valeurs pour 100 g (crues)"));
    // No known value, or no node under the mouse: hidden.
    f->ListeIngredients_MouseMove(f->ListeIngredients->Item(QStringLiteral("I- 3")), QPoint(5, 5));
    EXPECT_FALSE(info->isVisible());
    // The popup is shown again first; otherwise it would already be hidden and the check on an
    // empty node would prove nothing.
    f->ListeIngredients_MouseMove(f->ListeIngredients->Item(QStringLiteral("I- 6")), QPoint(5, 5));
    f->ListeIngredients_MouseMove(Noeud(), QPoint(5, 5));
    EXPECT_FALSE(info->isVisible());

    // Moving over the search box hides it too.
    f->ListeIngredients_MouseMove(f->ListeIngredients->Item(QStringLiteral("I- 6")), QPoint(5, 5));
    EXPECT_TRUE(info->isVisible());
    QMouseEvent survol(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move at once, so the popup's state can be checked without running the
    // event loop.
    QCoreApplication::sendEvent(f->IngredientRech, &survol);
    EXPECT_FALSE(info->isVisible());

    // It closes itself after its delay, counted from its creation.
    EXPECT_EQ(info->Timer1->interval(), 3000);
    EXPECT_TRUE(info->Timer1->isActive());
    info->Timer1->setInterval(20);
    info->Timer1->start();
    // The popup is gone once its timer fires, so from here on info must not be used; only the
    // static existe() may be asked.
    EXPECT_TRUE(testsupport::AttendQue([] { return !frmInfoIngredient::existe(); }));
}

TEST_F(ChoixIngredients, TypesDePlatsRecherchesEtDisposition)
{
    frmRechParIngredients *f = frmRechParIngredients::instance();
    f->RemplitChoixTypePlat();
    ASSERT_EQ(f->ChoixTypePlat->Count(), 3);
    EXPECT_EQ(f->ChoixTypePlat->Item(3).Key(), QStringLiteral("T-3"));
    EXPECT_TRUE(f->ChoixTypePlat->Item(3).Checked());

    f->show();
    f->FiltrePlat->setChecked(true);
    f->FiltrePlat_Click();
    EXPECT_FALSE(f->FramePlatsRecherches->isHidden());
    EXPECT_EQ(f->CadreIngredients->title(), QStringLiteral("Liste récapitulative des ingrédients sélectionnés"));
    // The two frames share the height 70 to 30, a ratio of about 2.33.
    EXPECT_NEAR(double(f->CadreIngredients->height()) / f->FramePlatsRecherches->height(), 0.7 / 0.3, 0.1);
    f->OngletsIngredients->setCurrentIndex(2);
    // The filter box is still ticked, but the dish types belong to the summary tab, so a category
    // tab hides them. The title takes the category's full name, not the shorter tab label.
    EXPECT_TRUE(f->FramePlatsRecherches->isHidden());
    EXPECT_EQ(f->CadreIngredients->title(), QStringLiteral("Poissons et fruits de mer"));
    // A tab whose Tag names no category row.
    f->OngletsIngredients->setTabData(3, QStringLiteral("42"));
    // No row has number 42, so the window reports it and the program goes on, unlike a missing
    // category file.
    f->OngletsIngredients->setCurrentIndex(3);
    EXPECT_TRUE(repondeur.textes().contains(QStringLiteral("La catégorie sélectionnée n'a pas été trouvée !")));
    f->hide();
}
