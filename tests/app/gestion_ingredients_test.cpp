// The main window's ingredient items on a started program: the manager shown by its menu item, the
// popup MenuIngredient prepared for a group and for an ingredient, its commands reaching the editor; the
// three ingredient windows as child windows of the main window's area; the shipped base kept in order,
// with every lookup finding what the file holds, by a restructuring and by the editor.
#include "environnement_demarrage.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "ingredients/RestructurationIngredients.h"
#include "shared/ListeAuto.h"
#include "verifie_base_ingredients.h"
#include "platform/Twips.h"
#include "platform/widgets/ArbreCles.h"
#include "shared/TableOptions.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/SaisieVariables.h"
#include <QAction>
#include <QJsonArray>
#include <QApplication>
#include <algorithm>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

using namespace demarrage_test;

namespace {
class MenuIngredients : public ProgrammeDemarre {
protected:
    // The sub-window a window lives in, when it is one of the main window's area.
    QMdiSubWindow *sous(QWidget *f) const
    {
        auto *s = f ? qobject_cast<QMdiSubWindow *>(f->parentWidget()) : nullptr;
        return s && s->mdiArea() == p->zone() ? s : nullptr;
    }
    // Shown, without a frame title bar, the active child window and the front one.
    void enFace(QWidget *f, const char *nom) const
    {
        QMdiSubWindow *s = sous(f);
        ASSERT_NE(s, nullptr) << nom;
        EXPECT_TRUE(s->windowFlags() & Qt::FramelessWindowHint) << nom;
        EXPECT_TRUE(f->isVisible()) << nom;
        EXPECT_EQ(f->window(), p) << nom;
        EXPECT_EQ(p->zone()->activeSubWindow(), s) << nom;
        EXPECT_EQ(p->zone()->subWindowList(QMdiArea::StackingOrder).last(), s) << nom;
    }
    // A mouse event on a control, marked as coming from the window system, so that the application
    // handles it as a real one (a press gives the keys to the control and activates its child window).
    static void souris(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons boutons)
    {
        QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, boutons, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w, &e);
    }
};
}

TEST_F(MenuIngredients, ManagerAndPopupItems)
{
    p->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    ASSERT_TRUE(frmGestionIngredient::existe());
    frmGestionIngredient *g = frmGestionIngredient::instance();
    EXPECT_TRUE(g->isVisible());

    // The first record of the shipped base is a group.
    const EnregIngredient groupe = LitIngredient(1);
    ASSERT_TRUE(groupe.ESTGROUPE);
    g->NomIngredientRech->setText(groupe.NOMAFFICHE);
    g->RechIngredients_Click();
    ASSERT_GE(g->ListeIngredients->Count(), 1);

    QStringList visibles;
    auto litMenu = [&] {
        visibles.clear();
        for (QAction *a : p->menu(QStringLiteral("MenuIngredient"))->actions())
            if (a->isVisible() && !a->isSeparator())
                visibles << a->text();
    };
    LiensIngredients.MenuIngredient(QPoint(), true, groupe.NOMAFFICHE);
    p->menu(QStringLiteral("MenuIngredient"))->hide();
    litMenu();
    const QString cite = QLatin1Char('"') + groupe.NOMAFFICHE + QLatin1Char('"');
    EXPECT_EQ(visibles, (QStringList{QStringLiteral("Créer un ingrédient dans le groupe ") + cite,
                                     QStringLiteral("Créer un sous-groupe dans le groupe ") + cite,
                                     QStringLiteral("Créer un synonyme du groupe ") + cite,
                                     QStringLiteral("Créer une dose du groupe ") + cite,
                                     QStringLiteral("Transformer ce groupe en ingrédient"),
                                     QStringLiteral("Création manuelle")}));
    p->PrepareMenuIngredient(false, QStringLiteral("Sel"));
    litMenu();
    EXPECT_EQ(visibles, (QStringList{QStringLiteral("Créer un synonyme de l'ingrédient \"Sel\""),
                                     QStringLiteral("Créer une dose de l'ingrédient \"Sel\""),
                                     QStringLiteral("Transformer cet ingrédient en synonyme"),
                                     QStringLiteral("Transformer cet ingrédient en groupe"),
                                     QStringLiteral("Transformer cet ingrédient en dose"),
                                     QStringLiteral("Création manuelle")}));

    // A command of the popup opens the editor on the selected group.
    g->SelectionneNoeudIngredient(1);
    p->action(QStringLiteral("MenuIngredient_CreeSousGroupe"))->trigger();
    ASSERT_TRUE(frmEditionIngredient::existe());
    EXPECT_TRUE(frmEditionIngredient::instance()->isVisible());
    EXPECT_EQ(frmEditionIngredient::instance()->NumIngredient, 0);
    EXPECT_EQ(ValeurOption(QStringLiteral("SOUSGROUPE")), groupe.NOMAFFICHE);
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(MenuIngredients, IngredientWindowsLiveInTheMainWindowsArea)
{
    // The main window is the active one, as the user's window is: the keys go where it sends them.
    p->activateWindow();
    QCoreApplication::processEvents();
    p->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    frmGestionIngredient *g = frmGestionIngredient::instance();
    enFace(g, "manager");
    QMdiSubWindow *cadreG = sous(g);
    ASSERT_NE(cadreG, nullptr);

    // Dragged by its title label inside the area.
    const QPoint avant = cadreG->pos();
    glisse(g->LblNomFenetre, QPoint(10, 5), QPoint(40, 25));
    EXPECT_EQ(cadreG->pos(), avant + QPoint(30, 20));

    // A node opens the editor beside the manager, in front.
    const EnregIngredient groupe = LitIngredient(1);
    EXPECT_EQ(QApplication::focusWidget(), g->NomIngredientRech);
    g->NomIngredientRech->setText(groupe.NOMAFFICHE);
    g->RechIngredients_Click();
    ASSERT_GE(g->ListeIngredients->Count(), 1);
    // The search's busy state gives the keys back to the search box.
    EXPECT_EQ(QApplication::focusWidget(), g->NomIngredientRech);
    g->ListeIngredients_NodeClick(g->ListeIngredients->Item(1));
    frmEditionIngredient *ed = frmEditionIngredient::instance();
    enFace(ed, "editor");
    QMdiSubWindow *cadreEd = sous(ed);
    ASSERT_NE(cadreEd, nullptr);
    EXPECT_EQ(cadreEd->x(), cadreG->x() + cadreG->width() + TwipsVersPixels(60));
    const QPoint placeEd = cadreEd->pos();
    glisse(ed->LblNomFenetre, QPoint(10, 5), QPoint(30, 45));
    EXPECT_EQ(cadreEd->pos(), placeEd + QPoint(20, 40));

    // The value editor opens in front of the editor, beside the clicked line, and takes the keys.
    Noeud ligne = ed->ProprietesIngredient->Item(QStringLiteral("NOMPLUR"));
    ASSERT_TRUE(ligne);
    SaisieVariables *s = SaisieVariables::instance();
    s->PositionSourisY = PixelsVersTwips(ed->ProprietesIngredient->visualItemRect(ligne.item()).center().y());
    ed->ProprietesIngredient_NodeClick(ligne);
    enFace(s, "value editor");
    ASSERT_NE(sous(s), nullptr);
    const QPoint arbre = ed->ProprietesIngredient->mapToGlobal(QPoint(0, 0));
    const QPoint place = sous(s)->mapToGlobal(QPoint(0, 0));
    // Kept inside the area's visible part, where the screen is too narrow for it beside the line.
    const QRect visible(p->zone()->viewport()->mapToGlobal(QPoint(0, 0)), p->zone()->viewport()->size());
    EXPECT_NEAR(place.x(), std::min(arbre.x() + ed->ProprietesIngredient->width() * 0.9,
                                    double(visible.right() + 1 - sous(s)->width())), 2);
    EXPECT_NEAR(place.y(), std::min(arbre.y() + TwipsVersPixels(s->PositionSourisY - 150),
                                    visible.bottom() + 1 - sous(s)->height()), 2);
    EXPECT_EQ(sous(s)->size(), s->FrameSaisieTxt->size());
    EXPECT_EQ(QApplication::focusWidget(), s->SaisieTxt);

    // A typed change: the editor's deferred refresh leaves the value editor and its box as they are.
    s->SaisieTxt->setText(QStringLiteral("Légumineuses"));
    s->SaisieTxt_Change();
    EXPECT_TRUE(ed->AjoutIngredients->isEnabled());
    EXPECT_TRUE(ed->TimerMAJProprietes->isActive());
    ed->TimerMAJProprietes_Timer();
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(p->zone()->activeSubWindow(), sous(s));
    EXPECT_EQ(QApplication::focusWidget(), s->SaisieTxt);
    EXPECT_EQ(ed->ProprietesIngredient->Item(QStringLiteral("NOMPLUR")).Text(),
              QStringLiteral("2ème nom (pluriel) : Légumineuses"));

    // Clicks as the mouse makes them: on another line of the editor, the editor becomes the active
    // window (the value editor hides), then the value editor opens on that line, where the mouse is.
    QWidget *lignes = ed->ProprietesIngredient->viewport();
    EXPECT_TRUE(lignes->hasMouseTracking());
    const QPoint centre = ed->ProprietesIngredient->visualItemRect(ed->ProprietesIngredient->Item(QStringLiteral("NOMSING")).item()).center();
    souris(lignes, QEvent::MouseMove, centre, Qt::NoButton);
    EXPECT_EQ(s->PositionSourisY, PixelsVersTwips(centre.y()));
    souris(lignes, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(p->zone()->activeSubWindow(), cadreEd);
    souris(lignes, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    EXPECT_EQ(s->NumVariableSelectionnee, NumeroOption(QStringLiteral("NOMSING")));
    enFace(s, "value editor on a clicked line");
    EXPECT_NEAR(sous(s)->mapToGlobal(QPoint(0, 0)).y(), lignes->mapToGlobal(centre).y() - TwipsVersPixels(150), 3);
    // A click in another child window deactivates the value editor: it hides, frame included.
    souris(g->NomIngredientRech, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    souris(g->NomIngredientRech, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(p->zone()->activeSubWindow(), cadreG);
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(sous(s)->isVisible());
    p->zone()->setActiveSubWindow(cadreEd);
    // The tree keeps the keys through a refresh.
    ed->ProprietesIngredient->setFocus();
    ed->TimerMAJProprietes_Timer();
    EXPECT_EQ(QApplication::focusWidget(), ed->ProprietesIngredient);
    EXPECT_EQ(p->zone()->activeSubWindow(), cadreEd);

    // The close button asks before pending changes are dropped: kept on No, closed on Yes.
    repondeur.prevoitReponse(ReponseMessage::Non);
    ed->FenetreFerme->click();
    EXPECT_TRUE(cadreEd->isVisible());
    repondeur.prevoitReponse(ReponseMessage::Oui);
    ed->FenetreFerme->click();
    EXPECT_FALSE(cadreEd->isVisible());
    EXPECT_EQ(repondeur.textes(),
              QStringList(2, QStringLiteral("Souhaitez-vous vraiment abandonner les modifications sur l'ingrédient actuel ?")));

    // Opened again while the manager is the active window: the editor comes back in front.
    p->zone()->setActiveSubWindow(cadreG);
    g->ListeIngredients_NodeClick(g->ListeIngredients->Item(1));
    enFace(ed, "editor again");
    EXPECT_EQ(sous(ed), cadreEd);

    // The manager's close button hides the three windows, frames included.
    ed->ProprietesIngredient_NodeClick(ed->ProprietesIngredient->Item(QStringLiteral("NOMSING")));
    EXPECT_TRUE(s->isVisible());
    g->FenetreFerme->click();
    for (QMdiSubWindow *c : {cadreG, cadreEd, sous(s)})
        EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();
    p->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    enFace(g, "manager again");

    // They end with the main window, each deleted once.
    QPointer<QMdiSubWindow> cadres[] = {cadreG, cadreEd, sous(s)};
    frmPrincipal::detruit();
    EXPECT_FALSE(frmGestionIngredient::existe());
    EXPECT_FALSE(frmEditionIngredient::existe());
    EXPECT_FALSE(SaisieVariables::existe());
    for (const auto &c : cadres)
        EXPECT_TRUE(c.isNull());
}

namespace {
// The shipped base after a change: in order, and every lookup equal to a plain scan of the file, for the
// independent reader and for the program's own lookups.
class BaseEnOrdre : public ProgrammeDemarre {
protected:
    void verifieBase(const char *etape)
    {
        SCOPED_TRACE(etape);
        const QJsonObject l = verifbase::litBaseExterne(dossier);
        ASSERT_FALSE(l.isEmpty());
        EXPECT_EQ(l.value("hors_ordre").toInt(), 0);
        EXPECT_EQ(l.value("recherches").toInt(), 0);
        EXPECT_TRUE(l.value("erreurs").toArray().isEmpty())
            << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
        EXPECT_EQ(l.value("enregs").toArray().size(), NbIngredients);
        // The program's lookups: the synonyms and doses of every record, as a scan finds them.
        LotIngredients lot;
        std::vector<EnregIngredient> base;
        for (int k = 1; k <= NbIngredients; ++k)
            base.push_back(LitIngredient(k));
        int differents = 0;
        for (int r = 1; r <= NbIngredients; ++r) {
            if (base[size_t(r - 1)].ESTSYNO || base[size_t(r - 1)].ESTDOSE)
                continue;
            for (const bool doses : {false, true}) {
                ListeAuto liste;
                if (doses)
                    ListeDosesIngredient(r, liste, true);
                else
                    ListeSynonymesIngredient(r, liste, true);
                QList<int> trouves, balayes;
                for (int i = 0; i < liste.NbElementsListe(); ++i)
                    trouves << liste.RenvoieElement(i).trimmed().toInt();
                for (int k = 1; k <= NbIngredients; ++k) {
                    const EnregIngredient &e = base[size_t(k - 1)];
                    if ((doses ? e.ESTDOSE : e.ESTSYNO && !e.ESTDOSE) && e.RATTACHE == r)
                        balayes << k;
                }
                std::sort(trouves.begin(), trouves.end());
                if (trouves != balayes && ++differents <= 5)
                    ADD_FAILURE() << (doses ? "doses of " : "synonyms of ") << r << " ("
                                  << base[size_t(r - 1)].NOMAFFICHE.toStdString() << ")";
            }
        }
        EXPECT_EQ(differents, 0);
    }
    // The grams the analysis gives an ingredient for a line of a recipe's ingredients.
    static QString grammes(const QString &ligne, const QString &ingredient)
    {
        OptionsAnalyse options;
        options.appliquerRegles = true;
        options.chercherQuantites = true;
        const ResultatAnalyse r = AnalyseRecette(QStringLiteral("Pour 4 personnes\r\nIngrédients :\r\n") + ligne
                                                     + QStringLiteral("\r\nPréparation :\r\nMélanger.\r\n"),
                                                 options);
        int n = -1;
        ChercheIngredientParNom(ingredient, n);
        const QuantiteIngredient *q = r.quantiteDe(n);
        return q ? q->grammes : QStringLiteral("(rien)");
    }
};
}

// The group of charcuteries marked deleted, its ingredients and sub-groups kept: they leave the group,
// their synonyms and doses follow them in the sort, and every lookup finds them at once.
TEST_F(BaseEnOrdre, RestructurationDUnGroupeDontLesMembresRestent)
{
    const QString ligne = QStringLiteral("3 tranches de lard fumé");
    EXPECT_EQ(grammes(ligne, QStringLiteral("Lard fumé")), QStringLiteral("60"));
    int n = -1;
    EnregIngredient charcuteries = ChercheGroupeParNom(QStringLiteral("Charcuteries"), n);
    ASSERT_GT(n, 0);
    charcuteries.ACTIF = false;
    ASSERT_TRUE(EcritIngredient(n, charcuteries));
    BilanRestructuration bilan;
    ASSERT_TRUE(RestructureBaseIngredients(&bilan)) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(bilan.supprimes, 1);
    verifieBase("restructuration");
    int lard = -1;
    EXPECT_EQ(ChercheIngredientParNom(QStringLiteral("Lard fumé"), lard).GROUPE, 0);
    EXPECT_EQ(grammes(ligne, QStringLiteral("Lard fumé")), QStringLiteral("60"));
}

// An ingredient saved into another group in the editor takes its synonyms and doses along: in order,
// in its new group, under its node.
TEST_F(BaseEnOrdre, IngredientDeplaceDansUnAutreGroupe)
{
    int n = -1;
    const EnregIngredient jambons = ChercheGroupeParNom(QStringLiteral("Jambons"), n);
    ASSERT_GT(n, 0);
    ChercheIngredientParNom(QStringLiteral("Lardon"), n);
    ASSERT_GT(n, 0);
    ListeAuto synonymes;
    ListeSynonymesIngredient(n, synonymes, true);
    ASSERT_GE(synonymes.NbElementsListe(), 1);
    QStringList aTrouver;
    for (int i = 0; i < synonymes.NbElementsListe(); ++i)
        aTrouver << LitIngredient(synonymes.RenvoieElement(i).trimmed().toInt()).NOMSING;

    p->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    OuvreEditionIngredient(n);
    frmEditionIngredient *ed = frmEditionIngredient::instance();
    ASSERT_TRUE(ed->isVisible());
    ModifieValeurOption(QStringLiteral("NOMGROUPE"), QStringLiteral("Jambons"));
    SignaleModifVariable(NumeroOption(QStringLiteral("NOMGROUPE")));
    ed->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    verifieBase("éditeur");

    const EnregIngredient lardon = ChercheIngredientParNom(QStringLiteral("Lardon"), n);
    EXPECT_EQ(lardon.GROUPE, jambons.GROUPE);
    // Every synonym is under the moved ingredient's node, in its new group.
    for (const EnfantNoeudIngredient &e : EnfantsNoeudIngredient(n)) {
        if (aTrouver.removeOne(e.texte)) {
            EXPECT_EQ(LitIngredient(e.numero).GROUPE, jambons.GROUPE);
            EXPECT_EQ(LitIngredient(e.numero).RATTACHE, n);
        }
    }
    EXPECT_TRUE(aTrouver.isEmpty()) << aTrouver.join(QStringLiteral(", ")).toStdString();
}
