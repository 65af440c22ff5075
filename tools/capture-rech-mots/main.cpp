// Screenshot of a search by words for reviewers: runs the start-up sequence on a fresh copy of the built
// default folder, opens the search-by-words window from the search menu, searches the whole words typed
// (in titles and texts) and saves the main window, with the hits and the search window, as a PNG.
//   capture-rech-mots <default folder> <image.png> [words]
#include "CaptureMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "recipes/MagasinRecettes.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParMots.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-rech-mots");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        capture.erreur(QStringLiteral("usage : capture-rech-mots <dossier par défaut> <image.png> [mots]"));
        return 2;
    }
    const QString mots = args.size() == 4 ? args[3] : QStringLiteral("chocolat sucre");
    frmPrincipal *principale = capture.demarre(args[1], 1280, 1000);
    if (!principale)
        return 1;

    principale->MenuRech_RechMot_Click();
    frmRechParMots *f = frmRechParMots::instance();
    f->TypeMotCherche[0]->setChecked(true);
    f->Check1[2]->setChecked(true);
    f->TextCherche->setText(mots);
    ExecuteAvecFin([&] { f->cmdRechMot_Click(); });
    frmListeRecettes *liste = frmListeRecettes::instance();
    const int hits = int(liste->NumerosAffiches().size());

    CaptureMijotin::laisseTourner(1500);
    if (!capture.enregistre(args[2]))
        return 1;
    std::printf("\"%s\" : %d recettes listées : %s\n", qPrintable(mots), hits, qPrintable(args[2]));
    return 0;
}
