// Screenshots of the new-recipe window and the shopping list for reviewers: runs the start-up sequence on
// a fresh copy of the built default folder with the main window at 1280 x 800, types a recipe into the
// new-recipe window (<name>-saisie.png), validates it so that it is shown analysed in the recipe list
// window (<name>-recette.png), puts three of its ingredients on the shopping list and shows the
// shopping-list window (<name>.png).
//   capture-ajout <default folder> <name.png>
#include "CaptureMijotin.h"
#include "app/FenetresRecettes.h"
#include "app/frmPrincipal.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/ComboImage.h"
#include "platform/widgets/TexteRiche.h"
#include "windows/FenetreAjoutRecette.h"
#include "windows/FenetreCommissions.h"
#include "windows/FenetreListeRecettes.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-ajout");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        capture.erreur(QStringLiteral("usage : capture-ajout <dossier par défaut> <image.png>"));
        return 2;
    }
    QString base = args[2];
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    frmPrincipal *principale = capture.demarre(args[1], 1280, 800);
    if (!principale)
        return 1;
    principale->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(true);
    auto image = [&](const QString &chemin) {
        const bool ok = principale->grab().save(chemin, "PNG");
        if (ok)
            std::printf("%s\n", qPrintable(chemin));
        else
            capture.erreur(QStringLiteral("image non écrite : ") + chemin);
        return ok;
    };

    // The new-recipe window, filled in.
    principale->action(QStringLiteral("MenuAjout_AjoutRecette"))->trigger();
    frmAjoutRecette *ajout = frmAjoutRecette::instance();
    // The start-up centred it in a taller main window: brought back into view.
    if (QWidget *cadre = CadreFenetre(ajout))
        cadre->move(cadre->x(), 10);
    ajout->Combo3->setCurrentIndex(std::max(0, ajout->Combo3->findText(QStringLiteral("Accompagnement"))));
    ajout->Text2[0]->setText(QStringLiteral("Gratin de courgettes de ma grand-mère"));
    ajout->Combo1[0]->setCurrentText(QStringLiteral("Gratin"));
    ajout->Combo1[1]->setCurrentText(QStringLiteral("Légumes"));
    ajout->TexteNouvelleRecette->setText(QStringLiteral(
        "Pour 4 personnes : 1 kg de courgettes, 2 oignons, 3 oeufs, 20 cl de crème fraîche, 100 g de gruyère râpé, "
        "sel, poivre, noix de muscade.\r\n\r\n"
        "Laver les courgettes et les couper en rondelles. Émincer les oignons et les faire revenir dans une poêle "
        "avec un peu d'huile d'olive, ajouter les courgettes et cuire 10 minutes.\r\n\r\n"
        "Battre les oeufs avec la crème, saler, poivrer, ajouter la muscade. Disposer les légumes dans un plat à "
        "gratin beurré, verser la préparation et parsemer de gruyère.\r\n\r\n"
        "Enfourner 30 minutes à 180 °C."));
    CaptureMijotin::laisseTourner(500);
    if (!image(base + QStringLiteral("-saisie.png")))
        return 1;

    // Stored and shown, analysed.
    ajout->Command10->click();
    CaptureMijotin::laisseTourner(2000);
    if (!image(base + QStringLiteral("-recette.png")))
        return 1;

    // The shopping-list window, then three ingredients ticked on the shown recipe.
    principale->action(QStringLiteral("MenuCommission_AfficheListeCommissions"))->trigger();
    frmCommissions::instance()->AjoutIngredientCommeCommi->click();
    ArbreCles *ingredients = frmListeRecettes::instance()->LstIngredientsRecette;
    int coches = 0;
    for (int i = 1; i <= ingredients->Count() && coches < 3; ++i) {
        Noeud n = ingredients->Item(i);
        if (n.Parent())
            continue;
        n.setChecked(true);
        emit ingredients->NodeCheck(n);
        ++coches;
    }
    // Put where the whole window shows, beside the recipe list window.
    if (QWidget *cadre = CadreFenetre(frmCommissions::instance()); cadre && cadre->parentWidget())
        cadre->move(cadre->parentWidget()->width() - cadre->width() - 10, 10);
    CaptureMijotin::laisseTourner(1000);
    if (coches == 0) {
        capture.erreur(QStringLiteral("aucun ingrédient analysé"));
        return 1;
    }
    if (!capture.enregistre(base + QStringLiteral(".png")))
        return 1;
    std::printf("%s.png\n", qPrintable(base));
    return 0;
}
