// Screenshots of the new-recipe window and the shopping list for reviewers: runs the start-up sequence on
// a fresh copy of the built default folder, types a recipe into the new-recipe window (first picture),
// validates it so that it is shown analysed in the recipe list window (second picture), puts two of its
// ingredients on the shopping list and opens the shopping-list window (third picture).
//   capture-ajout <default folder> <output folder>
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "platform/widgets/TexteRiche.h"
#include "windows/FenetreAjoutRecette.h"
#include "windows/FenetreCommissions.h"
#include "windows/FenetreListeRecettes.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

namespace {

void erreur(const QString &texte)
{
    std::fprintf(stderr, "capture-ajout : %s\n", qPrintable(texte));
}

// Lets events run for a while (timers, deferred analysis, repaints).
void laisseTourner(int ms)
{
    const QDeadlineTimer fin(ms);
    while (!fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool capture(QWidget *w, const QString &chemin)
{
    const bool ok = w->grab().save(chemin, "PNG");
    if (ok)
        std::printf("%s\n", qPrintable(chemin));
    else
        erreur(QStringLiteral("image non écrite : ") + chemin);
    return ok;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Mijotin"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        erreur(QStringLiteral("usage : capture-ajout <dossier par défaut> <dossier des images>"));
        return 2;
    }
    const QDir sortie(args[2]);
    InstalleDialoguesGraphiques();
    InstalleFinMijotin();
    InstalleFenetresMijotin();

    QTemporaryDir racine;
    ParametresDemarrage parametres;
    parametres.dossier = racine.path() + QStringLiteral("/Mijotin");
    parametres.dossierDefaut = args[1];
    if (!racine.isValid() || !CopieDossierParDefaut(args[1], parametres.dossier)) {
        erreur(QStringLiteral("copie du dossier par défaut impossible"));
        return 1;
    }
    IssueDemarrage issue = IssueDemarrage::AutreInstance;
    if (ExecuteAvecFin([&] { issue = SequenceDemarrage(parametres); }) >= 0 || issue != IssueDemarrage::Demarre) {
        erreur(QStringLiteral("démarrage interrompu"));
        return 1;
    }
    frmPrincipal *principale = frmPrincipal::existante();
    principale->resize(1280, 800);
    principale->move(0, 0);
    principale->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(true);
    laisseTourner(500);

    // The new-recipe window, filled in.
    principale->action(QStringLiteral("MenuAjout_AjoutRecette"))->trigger();
    frmAjoutRecette *ajout = frmAjoutRecette::instance();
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
    laisseTourner(500);
    if (!capture(principale, sortie.filePath(QStringLiteral("ajout-recette.png"))))
        return 1;

    // Stored and shown, analysed.
    ajout->Command10->click();
    laisseTourner(2000);
    if (!capture(principale, sortie.filePath(QStringLiteral("ajout-recette-affichee.png"))))
        return 1;

    // Two ingredients on the shopping list, and its window.
    principale->action(QStringLiteral("MenuCommission_AfficheListeCommissions"))->trigger();
    frmCommissions *commissions = frmCommissions::instance();
    commissions->AjoutIngredientCommeCommi->click();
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
    laisseTourner(1000);
    const bool ok = capture(principale, sortie.filePath(QStringLiteral("liste-commissions.png")));
    frmPrincipal::detruit();
    VerrouDossier().libere();
    if (coches == 0)
        erreur(QStringLiteral("aucun ingrédient analysé"));
    return ok && coches > 0 ? 0 : 1;
}
