// Screenshot of a search by words for reviewers: runs the start-up sequence on a fresh copy of the built
// default folder, opens the search-by-words window from the search menu, searches the whole words typed
// (in titles and texts) and saves the main window, with the hits and the search window, as a PNG.
//   capture-rech-mots <default folder> <image.png> [words]
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "recipes/MagasinRecettes.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParMots.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

namespace {
void erreur(const QString &texte)
{
    std::fprintf(stderr, "capture-rech-mots : %s\n", qPrintable(texte));
}
}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Mijotin"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        erreur(QStringLiteral("usage : capture-rech-mots <dossier par défaut> <image.png> [mots]"));
        return 2;
    }
    const QString mots = args.size() == 4 ? args[3] : QStringLiteral("chocolat sucre");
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
    principale->resize(1280, 1000);
    principale->move(0, 0);

    principale->MenuRech_RechMot_Click();
    frmRechParMots *f = frmRechParMots::instance();
    f->TypeMotCherche[0]->setChecked(true);
    f->Check1[2]->setChecked(true);
    f->TextCherche->setText(mots);
    ExecuteAvecFin([&] { f->cmdRechMot_Click(); });
    frmListeRecettes *liste = frmListeRecettes::instance();
    const int hits = int(liste->NumerosAffiches().size());

    const QDeadlineTimer fin(1500);
    while (!fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool ecrit = principale->grab().save(args[2], "PNG");
    frmPrincipal::detruit();
    VerrouDossier().libere();
    if (!ecrit) {
        erreur(QStringLiteral("image non écrite : ") + args[2]);
        return 1;
    }
    std::printf("\"%s\" : %d recettes listées : %s\n", qPrintable(mots), hits, qPrintable(args[2]));
    return 0;
}
