// Screenshots of what a new user sees, for reviewers: runs the start-up sequence on a fresh copy of the
// built default folder with the main window at the size asked, then saves, in the folder given:
//   accueil.png      the main window with the welcome panel of the recipe list window;
//   ingredients.png  the main window with the search by ingredients docked (its category tabs);
//   mots.png         the main window with the search by words docked in front of it;
//   impression.png   the print dialog of a shown recipe (Qt's own dialog, in French).
//   capture-vue <default folder> <output folder> [width height]
#include "CaptureMijotin.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "platform/widgets/ArbreCles.h"
#include "windows/CommandesRecette.h"
#include "windows/FenetreListeRecettes.h"
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-vue");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 5) {
        capture.erreur(QStringLiteral("usage : capture-vue <dossier par défaut> <dossier des images> [largeur hauteur]"));
        return 2;
    }
    const int largeur = args.size() == 5 ? args[3].toInt() : 1280;
    const int hauteur = args.size() == 5 ? args[4].toInt() : 800;
    const QDir sortie(args[2]);
    frmPrincipal *principale = capture.demarre(args[1], largeur, hauteur);
    if (!principale)
        return 1;
    CaptureMijotin::laisseTourner(800);
    bool ok = capture.image(principale, sortie.filePath(QStringLiteral("accueil.png")));

    Fenetres().afficheRechParIngredients();
    CaptureMijotin::laisseTourner(800);
    ok = capture.image(principale, sortie.filePath(QStringLiteral("ingredients.png"))) && ok;
    Fenetres().afficheRechParMots();
    CaptureMijotin::laisseTourner(800);
    ok = capture.image(principale, sortie.filePath(QStringLiteral("mots.png"))) && ok;

    // A recipe shown, then printed: the dialog is saved and cancelled once it is up.
    frmListeRecettes *liste = frmListeRecettes::instance();
    Noeud recette;
    for (int i = 1; i <= liste->ListeRecettesAffichees->Count() && !recette; ++i)
        if (liste->ListeRecettesAffichees->Item(i).Key().startsWith(QLatin1String("R-")))
            recette = liste->ListeRecettesAffichees->Item(i);
    if (!recette) {
        capture.erreur(QStringLiteral("aucune recette dans la liste"));
        return 1;
    }
    recette.setSelected(true);
    ExecuteAvecFin([&] { liste->ListeRecettesAffichees_NodeClick(recette); });
    CaptureMijotin::laisseTourner(800);
    bool dialogueVu = false;
    QTimer attente;
    attente.setInterval(200);
    QObject::connect(&attente, &QTimer::timeout, [&] {
        QWidget *d = QApplication::activeModalWidget();
        if (!d)
            return;
        attente.stop();
        CaptureMijotin::laisseTourner(500);
        dialogueVu = capture.image(d, sortie.filePath(QStringLiteral("impression.png")));
        d->close();
    });
    attente.start();
    ExecuteAvecFin([&] { MenuRecette_ImprimerRecette_Click(*liste); });
    if (!dialogueVu)
        capture.erreur(QStringLiteral("le dialogue d'impression ne s'est pas ouvert"));
    capture.ferme();
    return ok && dialogueVu ? 0 : 1;
}
