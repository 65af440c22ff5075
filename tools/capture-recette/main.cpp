// Screenshot of a displayed recipe for reviewers: runs the start-up sequence on a fresh copy of the
// built default folder, gives the recipe with the most recognised ingredients a drawn photo, lists the
// richest recipes as hits, clicks that one and saves the main window as a PNG once events have run.
//   capture-recette <default folder> <image.png>
#include "CaptureMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Photos.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "windows/FenetreListeRecettes.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <algorithm>
#include <cstdio>

namespace {

// A plate seen from above on a tablecloth, with a few coloured vegetables.
QImage assiette()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(200, 40, 40));
    p.setPen(QPen(QColor(245, 235, 235), 18));
    for (int x = 0; x < 640; x += 80)
        p.drawLine(x, 0, x, 480);
    for (int y = 0; y < 480; y += 80)
        p.drawLine(0, y, 640, y);
    QRadialGradient g(QPointF(320, 240), 200);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.8, QColor(235, 235, 240));
    g.setColorAt(1, QColor(190, 190, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(320, 240), 200, 200);
    p.setBrush(QColor(230, 180, 90));
    p.drawEllipse(QPointF(320, 240), 110, 110);
    const QColor legumes[] = {QColor(40, 150, 50), QColor(240, 120, 20), QColor(170, 30, 40), QColor(250, 220, 60)};
    for (int i = 0; i < 12; ++i) {
        p.setBrush(legumes[i % 4]);
        const double a = i * 3.14159265 / 6;
        p.drawEllipse(QPointF(320 + 150 * std::cos(a), 240 + 150 * std::sin(a)), 22, 16);
    }
    return image;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-recette");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        capture.erreur(QStringLiteral("usage : capture-recette <dossier par défaut> <image.png>"));
        return 2;
    }
    frmPrincipal *principale = capture.demarre(args[1], 1280, 1000);
    if (!principale)
        return 1;
    principale->action(QStringLiteral("MenuOptions_RechPhotos"))->setChecked(true);
    principale->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(true);

    // The richest recipes, most recognised ingredients first.
    std::vector<std::pair<double, int>> recettes;
    ParcourtEntrees([&](int n, const EntreeRecette &e) {
        recettes.emplace_back(-LitNombre(e.NbIngredientsRecette), n);
        return true;
    });
    std::sort(recettes.begin(), recettes.end());
    recettes.resize(std::min<size_t>(recettes.size(), 12));
    if (recettes.empty()) {
        capture.erreur(QStringLiteral("aucune recette"));
        return 1;
    }
    const int choisie = recettes.front().second;
    const EntreeRecette fiche = LitFicheRecette(choisie, false, false);
    const QString photo = capture.dossier() + QStringLiteral("/Photos/") + ChercheFichierPhoto(fiche.Titre).nomFichier;
    QDir().mkpath(capture.dossier() + QStringLiteral("/Photos"));
    if (!assiette().save(photo, "JPG", 90)) {
        capture.erreur(QStringLiteral("photo non écrite : ") + photo);
        return 1;
    }

    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->RemplitArbreTypes();
    SuiteTitres titres;
    for (const auto &r : recettes)
        liste->AjouteResultat(r.second, LitFicheRecette(r.second, false, false), titres);
    liste->CompteRecettesAffichees();
    liste->ListeRecettesAffichees->show();
    Noeud hit = liste->ListeRecettesAffichees->Item(QStringLiteral("R-") + QString::number(choisie));
    hit.setSelected(true);
    ExecuteAvecFin([&] { liste->ListeRecettesAffichees_NodeClick(hit); });

    // The analysis may run from the window's timer: events run for a while before the picture.
    CaptureMijotin::laisseTourner(2000);
    if (!capture.enregistre(args[2]))
        return 1;
    std::printf("%s : %s\n", qPrintable(fiche.Titre), qPrintable(args[2]));
    return 0;
}
