/*
 * Drives the recipe list window on a small store filled by each test with ajoute, which numbers
 * recipes from 1. A random proposal, a category search or a memorised search fills the tree, and
 * the tests read it back through hits or NumerosAffiches. The links to the rest of the program in
 * LiensFenetres are replaced by lambdas that record calls, and status texts gather in statuts.
 * Recipes must be added before the call that lists them, since the tree is filled at that moment.
 * The last test checks the layout inside a real MDI area.
 */
#include "environnement_fenetres.h"
#include "ecran_test.h"
#include "platform/widgets/TexteRiche.h"
#include "platform/Twips.h"
#include "recipes/RecherchesMemorisees.h"
#include "platform/Couleurs.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

namespace {
using Fenetre = EnvironnementFenetres;

// Hits of the tree: key -> (parent key, text, image).
struct Hit {
    // A lookup of a missing key gives an empty Hit with colour 0, so an absent recipe shows up as
    // a wrong text or image and not as a crash.
    QString parent, texte, image;
    int couleur = 0;
};
// Only "R-" keys are kept, so the type roots are not counted. The map sorts keys as text, "R-10"
// before "R-2", and therefore says nothing about the order on screen.
QMap<QString, Hit> hits(ArbreCles *a)
{
    QMap<QString, Hit> m;
    for (int i = 1; i <= a->Count(); ++i) {
        Noeud n = a->Item(i);
        if (n.Key().startsWith(QLatin1String("R-")))
            m.insert(n.Key(), {n.Parent().Key(), n.Text(), n.Image(), n.ForeColor()});
    }
    return m;
}
}

TEST_F(Fenetre, DixRecettesAuHasardSousLeurTypeAvecLeursImages)
{
    // 14 recipes of types 1..3, ingredient counts across the three star levels, and one whose type
    // has no row (a hand-edited entry): it is never proposed and never stops the proposal.
    const char *nb[] = {"", "0", "6", "7", "13", "14"};
    // Recipe i gets type 1 + i % 3 and the ingredient count nb[i % 6]. Recipe 5, for example, has
    // type 3 and 14 ingredients.
    for (int i = 1; i <= 14; ++i)
        ajoute(QStringLiteral("Recette %1").arg(i), QString::number(1 + i % 3), QString(), QString(),
               QString::fromLatin1(nb[i % 6]));
    // This is recipe 15. Its type 12 has no root in the tree, hence the check below that "R-15" is
    // never among the hits.
    ajoute(QStringLiteral("Type perdu"), QStringLiteral("12"));
    frmListeRecettes *f = frmListeRecettes::instance();
    remplitImages(f->ImageListePrincipale);

    // The draw is random, so it is repeated; the status list is emptied each time so that its
    // first and last texts belong to the current round.
    for (int essai = 0; essai < 5; ++essai) {
        statuts.clear();
        f->ProposeRecettesHasard(0);
        ArbreCles *a = f->ListeRecettesAffichees;
        EXPECT_FALSE(a->isHidden());
        // The three type roots come first in the tree, before any recipe, and each uses its own
        // key as its image name.
        for (int t = 1; t <= 3; ++t) {
            Noeud r = a->Item(t);
            EXPECT_EQ(r.Key(), QStringLiteral("T-%1").arg(t));
            EXPECT_EQ(r.Image(), r.Key());
            EXPECT_EQ(r.Parent(), Noeud());
        }
        const auto h = hits(a);
        ASSERT_EQ(h.size(), 10);
        EXPECT_FALSE(h.contains(QStringLiteral("R-15")));
        for (auto it = h.begin(); it != h.end(); ++it) {
            // The number after "R-" is enough to work out what the recipe must show. For "R-14":
            // type 3, and 14 % 6 = 2 gives 6 ingredients, so one star.
            const int n = it.key().mid(2).toInt();
            EXPECT_EQ(it->parent, QStringLiteral("T-%1").arg(1 + n % 3));
            EXPECT_EQ(it->texte, QStringLiteral("Recette %1").arg(n));
            // The levels change after 6 and after 13: an empty count, 0 and 6 give the first
            // image, 7 and 13 the second, 14 the third.
            const char *attendue = (n % 6) < 3 ? "Eto-1" : (n % 6) < 5 ? "Eto-2" : "Eto-3";
            EXPECT_EQ(it->image, QString::fromLatin1(attendue)) << n;
            EXPECT_FALSE(f->ImageListePrincipale.Image(it->image).isNull());
        }
        ASSERT_FALSE(statuts.isEmpty());
        EXPECT_EQ(statuts.first(), QStringLiteral("10 recettes au hasard..."));
        EXPECT_EQ(statuts.last(), QStringLiteral("10 recettes proposées au hasard"));
        EXPECT_TRUE(statuts.contains(QStringLiteral(" 10 recettes affichées")));
    }
    // Each start of the busy state has been matched by an end over the five rounds.
    EXPECT_EQ(debuts, fins);

    // A type filter draws only among that type; the roots count their hits.
    f->ProposeRecettesHasard(2);
    for (const Hit &h : hits(f->ListeRecettesAffichees))
        EXPECT_EQ(h.parent, QStringLiteral("T-2"));
    const Noeud t2 = f->ListeRecettesAffichees->Item(QStringLiteral("T-2"));
    // Type 2 holds recipes 1, 4, 7, 10 and 13. That is fewer than ten, so all five are drawn and
    // the count is certain despite the random choice.
    EXPECT_EQ(t2.Text(), QStringLiteral("Plat de viande [5 recettes]"));
    EXPECT_TRUE(t2.Expanded());
    // A root without hits keeps its plain name, with no count, and turns grey.
    EXPECT_EQ(f->ListeRecettesAffichees->Item(QStringLiteral("T-1")).Text(), QStringLiteral("Entrée"));
    EXPECT_EQ(f->ListeRecettesAffichees->Item(QStringLiteral("T-1")).ForeColor(), RGB(90, 90, 90));
    EXPECT_EQ(t2.ForeColor(), RGB(140, 75, 90));
}

TEST_F(Fenetre, HasardSurUnMagasinVideOuUnPhotoAffichee)
{
    frmListeRecettes *f = frmListeRecettes::instance();
    f->ProposeRecettesHasard(0);
    // The three type roots are there even when no recipe is; zero takes the singular in the status
    // text.
    EXPECT_EQ(f->ListeRecettesAffichees->Count(), 3);
    EXPECT_EQ(statuts.last(), QStringLiteral("0 recette proposée au hasard"));

    // With the photo menu item checked, a recipe that has a photo shows "Photo".
    ajoute(QStringLiteral("Avec photo"), QStringLiteral("1"));
    ajoute(QStringLiteral("Sans photo"), QStringLiteral("1"));
    LiensFenetres.MenuOptionsRechPhotos = [] { return true; };
    // The photo test is asked by recipe title. Without a photo the recipe falls back to its star
    // image, as the second one shows.
    LiensFenetres.PhotoRecetteExiste = [](const QString &t) { return t == QLatin1String("Avec photo"); };
    f->ProposeRecettesHasard(0);
    const auto h = hits(f->ListeRecettesAffichees);
    EXPECT_EQ(h.value(QStringLiteral("R-1")).image, QStringLiteral("Photo"));
    EXPECT_EQ(h.value(QStringLiteral("R-2")).image, QStringLiteral("Eto-1"));
    EXPECT_EQ(statuts.last(), QStringLiteral("2 recettes proposées au hasard"));
}

TEST_F(Fenetre, ClicSurUneRacineRevientALaListeEtUnClicSurUnResultatPasseLaMainALAffichage)
{
    ajoute(QStringLiteral("Tarte"), QStringLiteral("3"));
    frmListeRecettes *f = frmListeRecettes::instance();
    f->ProposeRecettesHasard(0);
    QStringList affichees;
    int sauvegardes = 0;
    // Both lambdas hold references to local variables, so they may be called only while this test
    // body runs.
    LiensFenetres.AfficheContenuRecette = [&](const QString &cle, const QString &texte, int index) {
        affichees << cle + QLatin1Char('|') + texte + QLatin1Char('|') + QString::number(index);
    };
    LiensFenetres.SauveModifRecette = [&](bool automatique) {
        EXPECT_TRUE(automatique);
        ++sauvegardes;
        return false;
    };
    // The panes are put in the opposite state first, so the click on the root has to switch them
    // both.
    f->FrameContenuRecette->show();
    f->FrameCuistot->hide();
    f->ListeRecettesAffichees_NodeClick(f->ListeRecettesAffichees->Item(QStringLiteral("T-3")));
    EXPECT_TRUE(f->FrameContenuRecette->isHidden());
    EXPECT_FALSE(f->FrameCuistot->isHidden());
    EXPECT_TRUE(affichees.isEmpty());
    // Going back to the list neither saves nor displays a recipe; only a click on a result does.
    EXPECT_EQ(sauvegardes, 0);

    f->ListeRecettesAffichees_NodeClick(f->ListeRecettesAffichees->Item(QStringLiteral("R-1")));
    // The index counts every node from 1: three roots come first, so the only recipe is number 4.
    EXPECT_EQ(affichees, QStringList{QStringLiteral("R-1|Tarte|4")});
    EXPECT_EQ(sauvegardes, 1);

    // While a filler has the tree hidden, a click shows nothing.
    f->ListeRecettesAffichees->hide();
    // The node still exists and is valid; the hidden tree alone makes the handler return without
    // displaying anything.
    f->ListeRecettesAffichees_NodeClick(f->ListeRecettesAffichees->Item(QStringLiteral("R-1")));
    EXPECT_EQ(affichees.size(), 1);
}

TEST_F(Fenetre, TitresEgauxSuffixesEtBleus)
{
    for (const char *t : {"Crêpes", "Crêpes", "Crêpes", "Gaufres", "Crêpes", "Crêpes"})
        ajoute(QString::fromUtf8(t), QStringLiteral("3"));
    frmRechParCategories *c = frmRechParCategories::instance();
    c->ListeCategories_Selection(QStringLiteral(" Toutes les catégories"), QStringLiteral("200"));
    const auto h = hits(frmListeRecettes::instance()->ListeRecettesAffichees);
    // Equal titles are counted between neighbours, not over the whole list. Gaufres breaks the
    // run, so recipe 5 starts again without a suffix and recipe 6 gets "{2}". The suffixed ones
    // are blue.
    const QStringList attendus = {"Crêpes", "Crêpes {2}", "Crêpes {3}", "Gaufres", "Crêpes", "Crêpes {2}"};
    const bool bleus[] = {false, true, true, false, false, true};
    for (int i = 0; i < 6; ++i) {
        const Hit x = h.value(QStringLiteral("R-%1").arg(i + 1));
        EXPECT_EQ(x.texte, attendus[i]);
        EXPECT_EQ(x.couleur == 0xFF0000, bleus[i]) << i;
    }
}

TEST_F(Fenetre, RecherchesMemoriseesDansLaCombo)
{
    ajoute(QStringLiteral("Soupe"), QStringLiteral("1"), QStringLiteral("Hiver"));
    ajoute(QStringLiteral("Ragoût"), QStringLiteral("2"), QStringLiteral("Hiver"));
    // Here the category is given in the fourth argument and not the third. The search must find it
    // in either place.
    ajoute(QStringLiteral("Potage"), QStringLiteral("1"), QString(), QStringLiteral("Hiver"));
    frmListeRecettes *f = frmListeRecettes::instance();
    remplitImages(f->ImageListePrincipale);
    f->ChargeListeRecherches();
    EXPECT_EQ(f->RechPrecedentes->count(), 0);
    EXPECT_EQ(f->RechPrecedentes->placeholderText(), QStringLiteral("Aucune recherche mémorisée"));

    // The type narrows the category: Ragoût is also in "Hiver" but has type 2, which leaves
    // recipes 1 and 3. The search is memorised and selected in the combo at once.
    frmRechParCategories::instance()->ListeCategories_Selection(QStringLiteral("Hiver"), QStringLiteral("1"));
    ASSERT_EQ(f->RechPrecedentes->count(), 1);
    EXPECT_EQ(f->RechPrecedentes->currentIndex(), 0);
    EXPECT_EQ(f->RechPrecedentes->itemText(0), QStringLiteral("Catégorie '\"Hiver\"' - Entrée (2 résultats)"));
    EXPECT_FALSE(f->RechPrecedentes->itemIcon(0).isNull()); // "R-2"

    // Another list, then the memorised one again from the combo.
    f->ProposeRecettesHasard(2);
    MarquesRecherche.MarqueIngredients = true;
    // The tree now lists Ragoût, the only recipe of type 2, and the mark has been raised on
    // purpose. The click must bring back recipes 1 and 3 and lower the mark.
    f->RechPrecedentes_Click();
    EXPECT_FALSE(MarquesRecherche.MarqueIngredients);
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(statuts.contains(QStringLiteral("2 recettes en 0 sec.")));

    f->EffaceRecherchesMemorisees();
    EXPECT_EQ(f->RechPrecedentes->count(), 0);
    // Clearing the combo is not enough: the stored list must be empty too, or the searches would
    // return at the next load.
    EXPECT_TRUE(LitListeRecherches().empty());
}

TEST_F(Fenetre, RechercheMemoriseeReaffichee)
{
    ajoute(QStringLiteral("Soupe"), QStringLiteral("1"), QStringLiteral("Hiver"));
    ajoute(QStringLiteral("Ragoût"), QStringLiteral("2"), QStringLiteral("Hiver"));
    frmListeRecettes *f = frmListeRecettes::instance();
    remplitImages(f->ImageListePrincipale);
    frmRechParCategories::instance()->ListeCategories_Selection(QStringLiteral("Hiver"), QStringLiteral("1"));
    ASSERT_EQ(f->RechPrecedentes->count(), 1);
    f->ProposeRecettesHasard(2);
    // Recipe 2 is on display now, while the memorised search holds recipe 1. A refused call must
    // leave this list as it is.
    const std::vector<int> avant = f->NumerosAffiches();
    const QString libelle = LitListeRecherches().front().libelle;

    // Panels 2 and 3 in order, the gauge and the progress window's closing.
    QStringList panneaux;
    std::vector<int> jauge;
    int fermetures = 0;
    // This replaces the fixture's own recorder. Both panels go into one list, with a prefix for
    // each, so their relative order can be checked; empty texts are skipped.
    LiensFenetres.AfficheStatut = [&](const QString &p2, const QString &p3, bool) {
        if (!p2.isEmpty())
            panneaux << QStringLiteral("2:") + p2;
        if (!p3.isEmpty())
            panneaux << QStringLiteral("3:") + p3;
    };
    LiensFenetres.FinTraitement = [&] { panneaux << QStringLiteral("2:Prêt"); };
    LiensFenetres.AfficheJaugeTraitement = [&](int &p) { jauge.push_back(p); };
    LiensFenetres.FermeTraitement = [&] { ++fermetures; };

    // A position beyond the list, then a vanished result file: told before the tree is touched.
    const int debutsAvant = debuts;
    // Positions count from 1 and one search is stored, so 2 is just past the end.
    f->AfficheRechercheMemorisee(2);
    EXPECT_EQ(repondeur.textes().value(0), QStringLiteral("Recherche inexistante !"));
    const QString fichier = QDir::fromNativeSeparators(LitListeRecherches().front().fichier);
    // The bytes are kept before the file is removed, so the same search can be shown again later
    // in the test.
    const QByteArray contenu = testsupport::readBytes(fichier);
    ASSERT_TRUE(QFile::remove(fichier));
    f->AfficheRechercheMemorisee(1);
    EXPECT_EQ(repondeur.textes().value(1), QStringLiteral("Fichier de recherche inexistant !"));
    EXPECT_EQ(f->NumerosAffiches(), avant);
    // Neither refusal started the busy state, and the checks below find no status text and no
    // gauge either.
    EXPECT_EQ(debuts, debutsAvant);
    EXPECT_TRUE(panneaux.isEmpty());
    EXPECT_TRUE(jauge.empty());

    ASSERT_TRUE(testsupport::writeBytes(fichier, contenu));
    f->AfficheRechercheMemorisee(1);
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{1}));
    // At least three entries are required before the last three are taken and compared.
    ASSERT_GE(panneaux.size(), 3);
    EXPECT_EQ(panneaux.front(), QStringLiteral("2:Affiche la recherche sélectionnée..."));
    // After the end of the busy state: the search's label and its figures.
    EXPECT_EQ(panneaux.mid(panneaux.size() - 3),
              (QStringList{QStringLiteral("2:Prêt"), QStringLiteral("2:") + libelle, QStringLiteral("3:1 recette en 0 sec.")}));
    ASSERT_GE(jauge.size(), 2u);
    EXPECT_EQ(jauge.front(), 0);
    EXPECT_EQ(jauge.back(), 100);
    // The counter covers the whole test, so a total of one also shows that the two refused calls
    // closed nothing.
    EXPECT_EQ(fermetures, 1);
}

TEST_F(Fenetre, DispositionDeLaListe)
{
    frmListeRecettes *f = frmListeRecettes::instance();
    QMdiArea zone;
    zone.resize(1600, 1000);
    QMdiSubWindow *sous = zone.addSubWindow(f);
    zone.show();
    sous->show();
    // Smaller than 10500 x 6000 twips: set back to the minimum before the layout runs.
    sous->resize(200, 200);
    // One pixel is 15 twips at 96 dpi, so the margin allows for one pixel lost in rounding.
    EXPECT_GE(PixelsVersTwips(sous->frameGeometry().width()), 10500 - 15);
    EXPECT_GE(PixelsVersTwips(sous->frameGeometry().height()), 6000 - 15);
    sous->resize(TwipsVersPixels(15000), TwipsVersPixels(9000));
    const int g = f->FrameTitresRecettes->x(), lg = f->FrameTitresRecettes->width();
    // The recipe pane sits right after the list pane, one left margin apart (the later of the two rules).
    EXPECT_NEAR(f->FrameContenuRecette->x(), 2 * g + lg, 1);
    // The widths share the space 35 to 65 between list and recipe.
    EXPECT_NEAR(double(lg) / f->FrameContenuRecette->width(), 0.35 / 0.65, 0.02);
    // The two panes take turns in one rectangle, which is why their geometries must match exactly.
    EXPECT_EQ(f->FrameCuistot->geometry(), f->FrameContenuRecette->geometry());
    // Buttons left to right, 40 twips apart, same top and width.
    EXPECT_EQ(f->cmdEditerRecette->y(), f->CmdSauveRecette->y());
    EXPECT_LT(f->CmdMaxi->x(), f->cmdEditerRecette->x());
    EXPECT_LT(f->CmdSauveRecette->x(), f->cmdRecetteFavorite->x());
    EXPECT_LT(f->cmdRecetteFavorite->x(), f->cmdEffacerRecette->x());
    // The window's place is kept in the settings.
    EXPECT_NEAR(ValeurOption(QStringLiteral("LISTERECETTE_LARGEUR")).toInt(), 15000, 20);
    // The size is stored while the window is resized, without closing it. The tolerance covers the
    // conversion from pixels back to twips.
    EXPECT_NEAR(ValeurOption(QStringLiteral("LISTERECETTE_HAUTEUR")).toInt(), 9000, 20);
    // A tall welcome text hides Label7 instead of overlapping it.
    f->LabelInfosMijotin->resize(f->LabelInfosMijotin->width(), TwipsVersPixels(20000));
    // Enlarging the label does not resize the window, so the layout has to be run by hand.
    f->Form_Resize();
    EXPECT_TRUE(f->Label7->isHidden());
    const QList<QAbstractButton *> rangee = {f->CmdMaxi, f->cmdEditerRecette, f->CmdSauveRecette, f->cmdRecetteFavorite,
                                             f->cmdEffacerRecette};
    EXPECT_TRUE(testsupport::LegendesEntieres(rangee));
    // At the minimum width one row is too narrow for the captions: three buttons above two, all of one
    // width, each caption whole, the recipe's text ending above them.
    sous->resize(200, 200);
    // The window goes back to its minimum of 10500 by 6000 twips, not to 200 pixels, and the
    // button row is laid out again for that width.
    EXPECT_TRUE(testsupport::LegendesEntieres(rangee));
    for (QAbstractButton *b : {f->cmdEditerRecette, f->CmdSauveRecette})
        EXPECT_EQ(b->y(), f->CmdMaxi->y());
    EXPECT_EQ(f->cmdRecetteFavorite->y(), f->cmdEffacerRecette->y());
    // The second row starts below the bottom edge of the first, so the rows cannot overlap.
    EXPECT_GT(f->cmdRecetteFavorite->y(), f->CmdMaxi->y() + f->CmdMaxi->height());
    EXPECT_EQ(f->cmdRecetteFavorite->x(), f->CmdMaxi->x());
    for (QAbstractButton *b : rangee)
        EXPECT_EQ(b->width(), f->CmdMaxi->width());
    EXPECT_LT(f->TexteRecette1->geometry().bottom(), f->CmdMaxi->y());
    // The list window is a shared instance, while the MDI area is a local variable that deletes
    // its child widgets when it goes out of scope. The window is taken out and left without a
    // parent first, so that it outlives the area.
    zone.removeSubWindow(f);
    f->setParent(nullptr);
}
