// The main window's ingredient items on a started program: the manager shown by its menu item, the
// popup MenuIngredient prepared for a group and for an ingredient, its commands reaching the editor.
#include "environnement_demarrage.h"
#include "ingredients/BaseIngredients.h"
#include "platform/widgets/ArbreCles.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace demarrage_test;

namespace {
class MenuIngredients : public ProgrammeDemarre {};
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
