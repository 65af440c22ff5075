// Screenshots of what a new user sees, for reviewers: runs the start-up sequence on a fresh copy of the
// built default folder with the main window at the size asked, then saves, in the folder given:
//   accueil.png      the main window with the welcome panel of the recipe list window;
//   ingredients.png  the main window with the search by ingredients docked (its category tabs);
//   mots.png         the main window with the search by words docked in front of it;
//   impression.png   the print dialog of a shown recipe (Qt's own dialog, in French).
//   capture-vue <default folder> <output folder> [width height]
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "platform/TraductionQt.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "windows/CommandesRecette.h"
#include "windows/FenetreListeRecettes.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>
#include <cstdio>

namespace {
void erreur(const QString &texte)
{
    std::fprintf(stderr, "capture-vue : %s\n", qPrintable(texte));
}

void laisseTourner(int ms)
{
    const QDeadlineTimer fin(ms);
    while (!fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool enregistre(QWidget *w, const QString &chemin)
{
    const bool ok = w && w->grab().save(chemin, "PNG");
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
    InstalleTraductionQt();
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 5) {
        erreur(QStringLiteral("usage : capture-vue <dossier par défaut> <dossier des images> [largeur hauteur]"));
        return 2;
    }
    const int largeur = args.size() == 5 ? args[3].toInt() : 1280;
    const int hauteur = args.size() == 5 ? args[4].toInt() : 800;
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
    principale->resize(largeur, hauteur);
    principale->move(0, 0);
    laisseTourner(800);
    bool ok = enregistre(principale, sortie.filePath(QStringLiteral("accueil.png")));

    Fenetres().afficheRechParIngredients();
    laisseTourner(800);
    ok = enregistre(principale, sortie.filePath(QStringLiteral("ingredients.png"))) && ok;
    Fenetres().afficheRechParMots();
    laisseTourner(800);
    ok = enregistre(principale, sortie.filePath(QStringLiteral("mots.png"))) && ok;

    // A recipe shown, then printed: the dialog is saved and cancelled once it is up.
    frmListeRecettes *liste = frmListeRecettes::instance();
    Noeud recette;
    for (int i = 1; i <= liste->ListeRecettesAffichees->Count() && !recette; ++i)
        if (liste->ListeRecettesAffichees->Item(i).Key().startsWith(QLatin1String("R-")))
            recette = liste->ListeRecettesAffichees->Item(i);
    if (!recette) {
        erreur(QStringLiteral("aucune recette dans la liste"));
        return 1;
    }
    recette.setSelected(true);
    ExecuteAvecFin([&] { liste->ListeRecettesAffichees_NodeClick(recette); });
    laisseTourner(800);
    bool dialogueVu = false;
    QTimer attente;
    attente.setInterval(200);
    QObject::connect(&attente, &QTimer::timeout, [&] {
        QWidget *d = QApplication::activeModalWidget();
        if (!d)
            return;
        attente.stop();
        laisseTourner(500);
        dialogueVu = enregistre(d, sortie.filePath(QStringLiteral("impression.png")));
        d->close();
    });
    attente.start();
    ExecuteAvecFin([&] { MenuRecette_ImprimerRecette_Click(*liste); });
    if (!dialogueVu)
        erreur(QStringLiteral("le dialogue d'impression ne s'est pas ouvert"));
    frmPrincipal::detruit();
    VerrouDossier().libere();
    return ok && dialogueVu ? 0 : 1;
}
