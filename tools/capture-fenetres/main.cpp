// Screenshots of where Mijotin's windows and boxes open, for reviewers: runs the start-up sequence on a
// fresh copy of the built default folder with the main window as the settings place it, opens one scene
// and saves the whole screen with ImageMagick's "import -window root" (a box is shot while it is up).
//   capture-fenetres <default folder> <image.png> <scene>
// Scenes: principale, statistiques, import, traitement, message, saisie, lancer, supprimer, restructurer,
// recette, commentaire, recherche (by ingredients, a recipe shown), mots, categories, info (an ingredient's
// values beside the mouse at the bottom right of the ingredient search's tree), ajout, commissions,
// options, maxi, photo, gestion, edition.
#include "CaptureMijotin.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "app/frmTraitementEnCours.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "platform/widgets/ArbreCles.h"
#include "recipes/FinProgramme.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreInfoIngredient.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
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

// Answers the box that is up, if any, with its first button.
void reponds()
{
    if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); m && !m->buttons().isEmpty())
        m->buttons().first()->click();
    else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        d->reject();
}

// Shoots the screen once the box the next call opens is up, then answers it with its first button; the
// boxes that follow it (the end of the job the first one started) are answered the same way.
void photographieLaBoite(bool *fait)
{
    QTimer::singleShot(1500, [fait] {
        *fait = photographie();
        reponds();
        auto *suite = new QTimer(QCoreApplication::instance());
        QObject::connect(suite, &QTimer::timeout, &reponds);
        suite->start(500);
    });
}

void afficheUneRecette()
{
    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->ListeRecettesAffichees->show();
    for (int i = 1; i <= liste->ListeRecettesAffichees->Count(); ++i) {
        Noeud n = liste->ListeRecettesAffichees->Item(i);
        if (n.Key().startsWith(QLatin1String("R-"))) {
            // As a click does: the hit is selected, then shown.
            n.setSelected(true);
            ExecuteAvecFin([&] { liste->ListeRecettesAffichees_NodeClick(n); });
            return;
        }
    }
}

// The ingredient manager opened from its menu, "carotte" searched and the first ingredient found opened in
// the editor, as a click on its node opens it.
void ouvreUnIngredient(frmPrincipal *principale)
{
    principale->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    frmGestionIngredient *g = frmGestionIngredient::instance();
    g->NomIngredientRech->setText(QStringLiteral("carotte"));
    g->RechIngredients_Click();
    if (g->ListeIngredients->Count() > 0)
        g->ListeIngredients_NodeClick(g->ListeIngredients->Item(1));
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
        ouvreUnIngredient(principale);
        CaptureMijotin::laisseTourner(500);
        // The box is answered by its first button; the windows are shot once it is gone.
        bool vue = false;
        photographieLaBoite(&vue);
        if (scene == QLatin1String("supprimer"))
            frmEditionIngredient::instance()->SupprimeIngredient->click();
        else
            frmGestionIngredient::instance()->Restructurer->click();
        CaptureMijotin::laisseTourner(2500);
    } else if (scene == QLatin1String("commentaire")) {
        afficheUneRecette();
        CaptureMijotin::laisseTourner(500);
        if (LiensFenetres.AfficheCommentaire)
            LiensFenetres.AfficheCommentaire(QStringLiteral("0"), QStringLiteral("Recette"), QString());
    } else if (scene == QLatin1String("recherche")) {
        afficheUneRecette();
        principale->MenuRech_RechIngredients_Click();
    } else if (scene == QLatin1String("mots") || scene == QLatin1String("categories")) {
        afficheUneRecette();
        if (scene == QLatin1String("mots"))
            principale->MenuRech_RechMot_Click();
        else
            principale->MenuRech_RechCateg_Click();
    } else if (scene == QLatin1String("info")) {
        principale->MenuRech_RechIngredients_Click();
        frmRechParIngredients *r = frmRechParIngredients::instance();
        CaptureMijotin::laisseTourner(500);
        ArbreCles *arbre = r->ListeIngredients;
        const QPoint coin(arbre->viewport()->width() - 2, arbre->viewport()->height() - 2);
        const auto vue = [] { return frmInfoIngredient::existe() && frmInfoIngredient::instance()->isVisible(); };
        for (int onglet = 1; onglet < r->OngletsIngredients->count() && !vue(); ++onglet) {
            r->OngletsIngredients->setCurrentIndex(onglet);
            CaptureMijotin::laisseTourner(100);
            for (int k = 1; k <= arbre->Count() && !vue(); ++k)
                r->ListeIngredients_MouseMove(arbre->Item(k), coin);
        }
    } else if (scene == QLatin1String("lancer")) {
        // A document no application opens, as the desktop of a bare system answers.
        boite = true;
        static ShellEnregistreur shell;
        shell.resultatOuverture = ResultatOuverture::AucuneApplication;
        photographieLaBoite(&fait);
        principale->MenuOptions_FAQ_Click();
    } else if (scene == QLatin1String("recette")) {
        afficheUneRecette();
    } else if (scene == QLatin1String("ajout") || scene == QLatin1String("commissions")
               || scene == QLatin1String("options") || scene == QLatin1String("gestion")) {
        const char *item = scene == QLatin1String("ajout")         ? "MenuAjout_AjoutRecette"
                           : scene == QLatin1String("commissions") ? "MenuCommission_AfficheListeCommissions"
                           : scene == QLatin1String("options")     ? "MenuOptions_OptionsRecherche"
                                                                   : "MenuAjout_AjoutIngredient";
        principale->action(QString::fromLatin1(item))->trigger();
    } else if (scene == QLatin1String("edition")) {
        ouvreUnIngredient(principale);
    } else if (scene == QLatin1String("maxi")) {
        afficheUneRecette();
        CaptureMijotin::laisseTourner(500);
        frmListeRecettes::instance()->CmdMaxi->click();
    } else if (scene == QLatin1String("photo")) {
        afficheUneRecette();
        QImage image(480, 320, QImage::Format_RGB32);
        image.fill(qRgb(200, 120, 40));
        QDir().mkpath(capture.dossier() + QStringLiteral("/Photos"));
        image.save(capture.dossier() + QStringLiteral("/Photos/Far_breton.jpg"), "JPEG");
        if (LiensFenetres.AffichePhotoRecette)
            LiensFenetres.AffichePhotoRecette(QStringLiteral("Far breton"));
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
