// Screenshots of where Mijotin's windows and boxes open, for reviewers: runs the start-up sequence on a
// fresh copy of the built default folder with the main window as the settings place it, opens one scene
// and saves the whole screen with ImageMagick's "import -window root" (a box is shot while it is up).
//   capture-fenetres <default folder> <image.png> <scene>
// Scenes: principale, statistiques, import, traitement, message, saisie, supprimer, restructurer,
// commentaire, recherche.
#include "CaptureMijotin.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "app/frmTraitementEnCours.h"
#include "platform/Dialogues.h"
#include "platform/widgets/ArbreCles.h"
#include "recipes/FinProgramme.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <cstdio>

namespace {
QString g_image;

bool photographie()
{
    return QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), g_image}) == 0;
}

// Shoots the screen once the box the next call opens is up, then answers it with its first button.
void photographieLaBoite(bool *fait)
{
    QTimer::singleShot(1500, [fait] {
        *fait = photographie();
        if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); m && !m->buttons().isEmpty())
            m->buttons().first()->click();
        else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
}

void afficheUneRecette()
{
    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->ListeRecettesAffichees->show();
    for (int i = 1; i <= liste->ListeRecettesAffichees->Count(); ++i) {
        Noeud n = liste->ListeRecettesAffichees->Item(i);
        if (n.Key().startsWith(QLatin1String("R-"))) {
            ExecuteAvecFin([&] { liste->ListeRecettesAffichees_NodeClick(n); });
            return;
        }
    }
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-fenetres");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        capture.erreur(QStringLiteral("usage : capture-fenetres <dossier par défaut> <image.png> <scène>"));
        return 2;
    }
    g_image = args[2];
    const QString scene = args[3];
    frmPrincipal *principale = capture.demarre(args[1], 0, 0);
    if (!principale)
        return 1;
    CaptureMijotin::laisseTourner(1000);

    bool fait = false;
    bool boite = false;
    if (scene == QLatin1String("statistiques")) {
        principale->MenuSpecial_Statistiques_Click();
    } else if (scene == QLatin1String("import")) {
        principale->MenuSpecial_Import_Click();
        frmImportRecette::instance()->TabStrip1->setCurrentIndex(0);
    } else if (scene == QLatin1String("traitement")) {
        frmTraitementEnCours::instance()->AfficheTraitement(QStringLiteral("Arrêter le traitement"), QString());
    } else if (scene == QLatin1String("message")) {
        boite = true;
        photographieLaBoite(&fait);
        MsgBox(QStringLiteral("Le fichier a été créé et contient 12 recettes."), IconeMessage::Information);
    } else if (scene == QLatin1String("saisie")) {
        boite = true;
        photographieLaBoite(&fait);
        InputBox(QStringLiteral("Seuil de similitude (en %) :"), QString(), QStringLiteral("80"));
    } else if (scene == QLatin1String("supprimer") || scene == QLatin1String("restructurer")) {
        principale->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
        frmGestionIngredient *g = frmGestionIngredient::instance();
        g->NomIngredientRech->setText(QStringLiteral("carotte"));
        g->RechIngredients_Click();
        if (g->ListeIngredients->Count() > 0)
            g->ListeIngredients_NodeClick(g->ListeIngredients->Item(1));
        CaptureMijotin::laisseTourner(500);
        // The box is answered by its first button; the windows are shot once it is gone.
        bool vue = false;
        photographieLaBoite(&vue);
        if (scene == QLatin1String("supprimer"))
            frmEditionIngredient::instance()->SupprimeIngredient->click();
        else
            g->Restructurer->click();
        CaptureMijotin::laisseTourner(2500);
    } else if (scene == QLatin1String("commentaire")) {
        afficheUneRecette();
        CaptureMijotin::laisseTourner(500);
        if (LiensFenetres.AfficheCommentaire)
            LiensFenetres.AfficheCommentaire(QStringLiteral("0"), QStringLiteral("Recette"), QString());
    } else if (scene == QLatin1String("recherche")) {
        afficheUneRecette();
        principale->MenuRech_RechIngredients_Click();
    } else if (scene != QLatin1String("principale")) {
        capture.erreur(QStringLiteral("scène inconnue : ") + scene);
        return 2;
    }
    if (!boite) {
        CaptureMijotin::laisseTourner(1500);
        fait = photographie();
    }
    capture.ferme();
    if (!fait) {
        capture.erreur(QStringLiteral("image non écrite : ") + g_image);
        return 1;
    }
    std::printf("%s : %s\n", qPrintable(scene), qPrintable(g_image));
    return 0;
}
