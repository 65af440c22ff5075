// Screenshot of the ingredient manager for reviewers: runs the start-up sequence on a fresh copy of the
// built default folder, opens the manager from its menu item, searches a text, opens the first ingredient
// found (inside its group when it has one) in the ingredient editor, opens the value editor on its
// plural name, and saves the screen area of the main window, in whose area these windows live, as a PNG.
//   capture-gestion-ingredients <default folder> <image.png> [text]
#include "CaptureMijotin.h"
#include "app/frmPrincipal.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/Fenetre.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/SaisieVariables.h"
#include "platform/Twips.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-gestion-ingredients");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        capture.erreur(QStringLiteral("usage : capture-gestion-ingredients <dossier par défaut> <image.png> [texte]"));
        return 2;
    }
    const QString texte = args.size() == 4 ? args[3] : QStringLiteral("carotte");
    // The main window takes the whole virtual screen (ECRAN), as a user's maximised window does.
    const QSize ecran = QGuiApplication::primaryScreen()->availableSize();
    frmPrincipal *principale = capture.demarre(args[1], ecran.width(), ecran.height());
    if (!principale)
        return 1;

    principale->action(QStringLiteral("MenuAjout_AjoutIngredient"))->trigger();
    frmGestionIngredient *g = frmGestionIngredient::instance();
    CadreFenetre(g)->move(40, 80);
    g->NomIngredientRech->setText(texte);
    g->RechIngredients_Click();
    // The first plain ingredient found, opened down from its root node.
    int trouve = 0;
    for (int i = 1; i <= g->ListeIngredients->Count() && !trouve; ++i) {
        const int n = NumeroNoeudIngredient(g->ListeIngredients->Item(i).Key());
        g->SelectionneNoeudIngredient(n);
        for (int j = 1; j <= g->ListeIngredients->Count() && !trouve; ++j) {
            Noeud noeud = g->ListeIngredients->Item(j);
            const EnregIngredient e = LitIngredient(NumeroNoeudIngredient(noeud.Key()));
            if (!e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE && e.NOMAFFICHE.contains(texte, Qt::CaseInsensitive))
                trouve = NumeroNoeudIngredient(noeud.Key());
        }
    }
    if (trouve == 0 && g->ListeIngredients->Count() > 0)
        trouve = NumeroNoeudIngredient(g->ListeIngredients->Item(1).Key());
    if (trouve > 0) {
        g->SelectionneNoeudIngredient(trouve);
        g->ListeIngredients_NodeClick(g->ListeIngredients->SelectedItem());
        // The value editor opened on a line, where a click on that line opens it.
        frmEditionIngredient *ed = frmEditionIngredient::instance();
        if (Noeud ligne = ed->ProprietesIngredient->Item(QStringLiteral("NOMPLUR")); ligne && ligne.item()) {
            const QRect rect = ed->ProprietesIngredient->visualItemRect(ligne.item());
            SaisieVariables::instance()->PositionSourisY = PixelsVersTwips(rect.center().y());
            ed->ProprietesIngredient_NodeClick(ligne);
        }
    }
    CaptureMijotin::laisseTourner(1500);
    // The screen as the user sees it: a window left outside the main window would show there too.
    const QRect zone = principale->frameGeometry();
    const QPixmap image = QGuiApplication::primaryScreen()->grabWindow(0, zone.x(), zone.y(), zone.width(), zone.height());
    const bool ecrit = image.save(args[2], "PNG");
    capture.ferme();
    if (!ecrit) {
        capture.erreur(QStringLiteral("image non écrite : ") + args[2]);
        return 1;
    }
    std::printf("\"%s\" : ingrédient %d ouvert : %s\n", qPrintable(texte), trouve, qPrintable(args[2]));
    return 0;
}
