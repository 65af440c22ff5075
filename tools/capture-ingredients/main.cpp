// Screenshot of a search by ingredients for reviewers: runs the start-up sequence on a fresh copy of the
// built default folder, opens the ingredient search window, ticks ingredients there as a user does (the
// most common one required, the next three wanted, a rarer one forbidden), presses "Proposer" and saves
// the main window with the ranked hits as a PNG.
//   capture-ingredients <default folder> <image.png>
#include "app/FenetresRecettes.h"
#include "CaptureMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "ingredients/BaseIngredients.h"
#include "recipes/MagasinRecettes.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <algorithm>
#include <cstdio>

namespace {
// The display names of the ingredients found in most recipes, most common first.
QStringList ingredientsCourants()
{
    QHash<QString, int> frequence;
    ParcourtEntrees([&](int, const EntreeRecette &e) {
        for (const QString &item : e.CodesIngredients.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (!item.startsWith(QLatin1Char('[')))
                ++frequence[item.mid(item.lastIndexOf(QLatin1Char(')')) + 1)];
        return true;
    });
    std::vector<std::pair<int, QString>> rang;
    for (auto it = frequence.begin(); it != frequence.end(); ++it)
        rang.push_back({-it.value(), it.key()});
    std::sort(rang.begin(), rang.end());
    QStringList noms;
    for (const auto &r : rang)
        noms << r.second;
    return noms;
}

// Finds the ingredient in its tab as typing its name does, ticks it, and makes it required or forbidden
// with the window's boxes (etat 2 or 3).
bool coche(frmRechParIngredients *f, const QString &nom, int etat)
{
    f->NomIngredientASelectionner.clear();
    f->ChercheIngredientSaisi(nom);
    Noeud n = f->ListeIngredients->SelectedItem();
    if (!n)
        return false;
    n.setChecked(true);
    f->ListeIngredients_NodeCheck(n);
    f->ListeIngredients_NodeClick(n);
    if (etat == 2 || etat == 3) {
        f->Check2[etat - 2]->setChecked(true);
        f->Check2_Click(etat - 2);
    }
    return true;
}
}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CaptureMijotin capture("capture-ingredients");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        capture.erreur(QStringLiteral("usage : capture-ingredients <dossier par défaut> <image.png>"));
        return 2;
    }
    frmPrincipal *principale = capture.demarre(args[1], 1280, 800);
    if (!principale)
        return 1;
    CaptureMijotin::laisseTourner(500);

    const QStringList noms = ingredientsCourants();
    if (noms.size() < 12) {
        capture.erreur(QStringLiteral("trop peu de recettes analysées"));
        return 1;
    }
    Fenetres().afficheRechParIngredients();
    frmRechParIngredients *f = frmRechParIngredients::instance();
    bool ok = true;
    ExecuteAvecFin([&] {
        f->ToutDecocher_Click();
        ok = coche(f, noms[0], 2) && coche(f, noms[1], 1) && coche(f, noms[2], 1) && coche(f, noms[3], 1)
             && coche(f, noms[10], 3);
        if (ok)
            f->Command1_Click();
    });
    if (!ok) {
        capture.erreur(QStringLiteral("ingrédient introuvable dans l'arbre"));
        return 1;
    }
    CaptureMijotin::laisseTourner(1500);
    if (!capture.enregistre(args[2]))
        return 1;
    std::printf("%s (obligatoire), %s, %s, %s ; %s interdit : %s\n", qPrintable(noms[0]), qPrintable(noms[1]),
                qPrintable(noms[2]), qPrintable(noms[3]), qPrintable(noms[10]), qPrintable(args[2]));
    return 0;
}
