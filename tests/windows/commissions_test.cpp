// The shopping-list window: its tree by recipe, entries removed by unticking (one ingredient, or every
// entry of a recipe wherever they stand), the list filled from the shown recipe's ingredient tree, its
// recipes listed as hits, the erase, and the printout read back by unrtf with the shown recipe untouched.
#include "environnement_fenetres.h"
#include "platform/Shell.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/Commissions.h"
#include "recipes/TitresResultats.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreCommissions.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>

namespace {
// Runs the Python reader on a printed file and returns what it wrote on standard output, decoded
// as UTF-8. A timeout or a non-zero exit code is recorded with EXPECT, so the caller still goes on
// with whatever text came back; that is why callers check the number of lines before they index
// into them.
QString litRtf(const QString &chemin)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/platform/lit_rtf_unrtf.py"), chemin});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}

// Puts twelve recipes and a three-entry shopping list in the scratch folder, then opens the recipe
// list and the shopping-list window on them. An entry in the list file takes four lines: recipe
// number, recipe title, ingredient, quantity. An ingredient without a quantity keeps its fourth
// line, left empty, as Oeufs does.
class Commissions : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        // The dish type is 1 + i % 3, so the recipes spread over the three types of the base
        // fixture: recipe 3 gets type 1, recipe 7 type 2 and recipe 12 type 1.
        for (int i = 1; i <= 12; ++i)
            ajoute(QStringLiteral("Recette %1").arg(i), QString::number(1 + i % 3));
        // Two ingredients of recipe 12 around one of recipe 7.
        ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminCommissions,
                                            "12\r\nRecette 12\r\nFarine\r\n500 g\r\n"
                                            "7\r\nRecette 7\r\nOeufs\r\n\r\n"
                                            "12\r\nRecette 12\r\nSucre\r\n100 g ou 1 verre\r\n"));
        frmListeRecettes *f = frmListeRecettes::instance();
        remplitImages(f->ImageListePrincipale);
        f->RemplitComboTypes();
        f->RemplitArbreTypes();
        InstalleAffichageRecette();
        // The shown recipe is a global that outlives a test, so it is reset here before the
        // shopping-list window is created.
        RecetteAffichee = {};
        c = frmCommissions::instance();
        // These links must be set after the base SetUp, which empties LiensFenetres.
        // RempliDepuisLaRecetteAffichee counts on them: ticking an ingredient in the recipe window
        // has to read this window's button and reload its tree.
        LiensFenetres.AjoutIngredientCommeCommi = [this] { return c->AjoutIngredientCommeCommi->isChecked(); };
        LiensFenetres.ChargeArbreCommissions = [this](int n) { c->ChargeArbreCommissions(n); };
    }
    // The window goes before the base fixture takes down the others. existe() is asked first
    // because instance() creates the window when there is none.
    void TearDown() override
    {
        delete (frmCommissions::existe() ? frmCommissions::instance() : nullptr);
        EnvironnementFenetres::TearDown();
    }
    // The tree as "key:text" lines, children indented, with the check marks.
    QStringList arbre() const
    {
        // Nodes are read in index order, which is the order they were added and not the order seen
        // on screen. With 12, 7, 12 in the file, I-3 therefore comes after R-7 although its parent
        // is R-12.
        QStringList l;
        ArbreCles *a = c->TreeviewCommissions;
        for (int i = 1; i <= a->Count(); ++i) {
            Noeud n = a->Item(i);
            l << (n.Parent() ? QStringLiteral("  ") : QString()) + n.Key() + QLatin1Char(':') + n.Text()
                     + (n.Checked() ? QString() : QStringLiteral(" (décoché)"));
        }
        return l;
    }
    // Setting the check mark from code is followed by a direct call to NodeCheck, the handler a
    // user's click would reach. Events are then processed so that queued work has run before the
    // caller looks at the file or the tree. The tree may have been rebuilt by then, so the node is
    // not used again.
    void decoche(const QString &cle)
    {
        Noeud n = c->TreeviewCommissions->Item(cle);
        ASSERT_TRUE(n);
        n.setChecked(false);
        c->TreeviewCommissions->NodeCheck(n);
        QCoreApplication::processEvents();
    }

    frmCommissions *c = nullptr;
};

TEST_F(Commissions, ArbreParRecetteEtRetraitDUnIngredient)
{
    // The argument is the recipe whose branch opens expanded. Keys are R- plus the recipe number
    // and I- plus the rank of the entry in the file, so Sucre, the third entry, is I-3 under R-12.
    c->ChargeArbreCommissions(12);
    EXPECT_EQ(arbre(), (QStringList{"R-12:Recette 12", "  I-1:Farine (500 g)", "R-7:Recette 7", "  I-2:Oeufs",
                                    "  I-3:Sucre (100 g ou 1 verre)"}));
    Noeud r12 = c->TreeviewCommissions->Item(QStringLiteral("R-12"));
    EXPECT_TRUE(r12.Bold());
    EXPECT_EQ(r12.ForeColor(), 0xFF0000);
    EXPECT_TRUE(r12.Expanded());
    EXPECT_FALSE(c->TreeviewCommissions->Item(QStringLiteral("R-7")).Expanded());
    EXPECT_EQ(c->TreeviewCommissions->Item(QStringLiteral("I-3")).Parent().Key(), QStringLiteral("R-12"));

    decoche(QStringLiteral("I-1"));
    // Exactly the four lines of the first entry are gone and the other eight keep their bytes.
    // Ranks are given afresh on the rebuild, so Oeufs turns from I-2 into I-1: a key read before a
    // removal must not be reused after it.
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminCommissions),
              QByteArray("7\r\nRecette 7\r\nOeufs\r\n\r\n12\r\nRecette 12\r\nSucre\r\n100 g ou 1 verre\r\n"));
    // Rebuilt, every remaining node ticked again.
    EXPECT_EQ(arbre(), (QStringList{"R-7:Recette 7", "  I-1:Oeufs", "R-12:Recette 12", "  I-2:Sucre (100 g ou 1 verre)"}));
    EXPECT_TRUE(c->TreeviewCommissions->Item(QStringLiteral("R-12")).Expanded());
}

TEST_F(Commissions, RetraitDUneRecetteEntiere)
{
    c->ChargeArbreCommissions(-1);
    decoche(QStringLiteral("R-12"));
    // Both entries of recipe 12 go although the entry of recipe 7 stands between them, so the
    // removal has to go by recipe number and not by a run of neighbouring lines.
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminCommissions), QByteArray("7\r\nRecette 7\r\nOeufs\r\n\r\n"));
    EXPECT_EQ(arbre(), (QStringList{"R-7:Recette 7", "  I-1:Oeufs"}));
    // The list file gone meanwhile: nothing happens.
    QFile::remove(CheminsFichiers.CheminCommissions);
    decoche(QStringLiteral("R-7"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminCommissions));
}

TEST_F(Commissions, RempliDepuisLaRecetteAffichee)
{
    frmListeRecettes *f = frmListeRecettes::instance();
    SuiteTitres titres;
    // The entry written further down holds the number 3 and the title Recette 3, so the test sets
    // up both a selected hit R-3 and the title of the shown recipe.
    f->AjouteResultat(3, LitFicheRecette(3, false, false), titres);
    f->ListeRecettesAffichees->Item(QStringLiteral("R-3")).setSelected(true);
    RecetteAffichee.FicheAffichee.Titre = QStringLiteral("Recette 3");
    ArbreCles *ingr = f->LstIngredientsRecette;
    ingr->Clear();
    Noeud beurre = ingr->Add(QStringLiteral("I-1"), QStringLiteral("Beurre"));
    // The quantity is a child node of its ingredient; it becomes the fourth line of the entry and
    // the text in brackets in the shopping list. Sel has no such child.
    ingr->Add(beurre, Relation::Enfant, QStringLiteral("Q-1"), QStringLiteral("50 g"));
    ingr->Add(QStringLiteral("I-2"), QStringLiteral("Sel"));
    c->AjoutIngredientCommeCommi->click();
    EXPECT_TRUE(ingr->Checkboxes());

    beurre.setChecked(true);
    ingr->NodeCheck(beurre);
    EXPECT_TRUE(testsupport::readBytes(CheminsFichiers.CheminCommissions).endsWith("3\r\nRecette 3\r\nBeurre\r\n50 g\r\n"));
    // The first five nodes are those of the fixture's list (two recipes and three ingredients).
    // The new entry is the fourth in the file, hence I-4.
    EXPECT_EQ(arbre().mid(5), (QStringList{"R-3:Recette 3", "  I-4:Beurre (50 g)"}));
    EXPECT_TRUE(c->TreeviewCommissions->Item(QStringLiteral("R-3")).Expanded());

    // Unticked in the shopping list: the recipe's tree loses its tick.
    decoche(QStringLiteral("I-4"));
    EXPECT_FALSE(ingr->Item(QStringLiteral("I-1")).Checked());
    c->AjoutIngredientCommeCommi->click();
    EXPECT_FALSE(ingr->Checkboxes());
}

TEST_F(Commissions, RecettesListeesDansLArbreDesResultats)
{
    c->ChargeArbreCommissions(-1);
    c->TreeviewCommissions->Item(QStringLiteral("R-7")).setSelected(true);
    statuts.clear();
    c->AfficheRecettes->click();
    frmListeRecettes *f = frmListeRecettes::instance();
    // Recipe 12 has two entries but is listed once, and the order follows the first appearance in
    // the list file, 12 before 7.
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{12, 7}));
    EXPECT_EQ(f->ListeRecettesAffichees->SelectedItem().Key(), QStringLiteral("R-7"));
    EXPECT_EQ(statuts.last(), QStringLiteral("Recettes de la liste des commissions"));
    EXPECT_EQ(debuts, 1);
    EXPECT_EQ(fins, 1);
    // A number the store does not hold is left out.
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("Sel"), QString(), QStringLiteral("Disparue"), 40));
    // Recipe 40 is now in the list file while the store holds twelve recipes, so the hits must
    // stay 12 and 7.
    c->AfficheRecettes->click();
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{12, 7}));
}

TEST_F(Commissions, EffacerToutApresConfirmation)
{
    c->ChargeArbreCommissions(-1);
    // The answer is planned before the click because the box is answered by the script while the
    // click is being handled.
    repondeur.prevoitReponse(ReponseMessage::Non);
    c->Supprimer->click();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Êtes-vous sûr(e) de vouloir effacer toutes les commissions ?"));
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Question);
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminCommissions));
    repondeur.prevoitReponse(ReponseMessage::Oui);
    c->Supprimer->click();
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminCommissions));
    EXPECT_EQ(c->TreeviewCommissions->Count(), 0);
    // An empty list asks nothing.
    c->Supprimer->click();
    // Still the two boxes of the earlier clicks: the third click found nothing to erase and asked
    // no question.
    EXPECT_EQ(repondeur.vues.size(), 2u);
}

TEST_F(Commissions, EditionRelueSansToucherLaRecetteAffichee)
{
    // A recipe whose text has two lines.
    ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Crêpes"), QString(), QString(), QString(),
                                                   QStringLiteral("2"), QStringLiteral("1")},
                                     QStringLiteral("Mélanger la farine.#Cuire à la poêle."), true));
    // The fixture added twelve recipes, so the new one is number 13. The byte \xea is ê in
    // Windows-1252, the encoding of the list file. The two entries of recipe 13 are again
    // separated by recipe 7.
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminCommissions,
                                        "13\r\nCr\xeapes\r\nFarine\r\n250 g\r\n"
                                        "7\r\nRecette 7\r\nOeufs\r\n\r\n"
                                        "13\r\nCr\xeapes\r\nLait\r\n\r\n"));
    frmListeRecettes *f = frmListeRecettes::instance();
    f->TexteRecette1->setText(QStringLiteral("La recette affichée"));
    // Cleared after the text is set, so that a true value found later can come only from the
    // printing.
    RecetteAffichee.TexteRecetteModifie = false;
    c->ChargeArbreCommissions(-1);
    for (bool textes : {false, true}) {
        // A new recorder for each pass keeps the count of launches at one per printout.
        ShellEnregistreur shell;
        repondeur.vues.clear();
        repondeur.prevoitReponse(textes ? ReponseMessage::Oui : ReponseMessage::Non);
        c->EditeCommissions->click();
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Désirez-vous afficher les textes de chaque recette ?"));
        ASSERT_EQ(shell.appels.size(), 1u);
        EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
        EXPECT_EQ(shell.appels[0].cible, CheminsFichiers.CheminEditionCommissions);
        const QStringList lu = litRtf(CheminsFichiers.CheminEditionCommissions).split(QLatin1Char('\n'));
        ASSERT_GE(lu.size(), 2);
        // The reader's first output line holds the bold runs joined by a bar, so here it proves
        // that both recipe titles are bold; the body starts on the next line.
        EXPECT_EQ(lu[0], QStringLiteral("Crêpes|Recette 7"));
        const QString corps = lu.mid(1).join(QLatin1Char('\n'));
        // The entries of recipe 13 are gathered under one title in both variants. With the answer
        // Yes the recipe text follows its ingredients, and the # of the stored text has become a
        // line break.
        const QString attendu = textes ? QStringLiteral("Crêpes\nFarine (250 g)\nLait\nMélanger la farine.\nCuire à la poêle.\n\n\n\n"
                                                        "Recette 7\nOeufs\nTexte de Recette 7")
                                       : QStringLiteral("Crêpes\nFarine (250 g)\nLait\n\n\nRecette 7\nOeufs");
        EXPECT_EQ(corps.trimmed(), attendu) << corps.toStdString();
        // The recipe list window shows what it showed, with no edit pending.
        EXPECT_EQ(f->TexteRecette1->Text(), QStringLiteral("La recette affichée"));
        EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
    }
    EXPECT_EQ(debuts, fins);
}
