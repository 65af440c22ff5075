/*
 * Runs two long jobs over the recipes of the result tree: indexing them again and counting their
 * ingredients. Both test the recipe count before DebutTraitement, so an empty tree costs a message
 * and never disables a window. Past that point every return goes through FinTraitement, which
 * alone ends the busy state.
 */
#include "app/RecettesListees.h"
#include "app/FenetresRecettes.h"
#include "app/Traitement.h"
#include "app/frmPrincipal.h"
#include "app/frmTraitementEnCours.h"
#include "platform/Dialogues.h"
#include "recipes/StatistiquesIngredients.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreStatistiques.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/ComboImage.h"
#include <QLabel>
#include <QListWidget>

int NbRecettesListees()
{
    // With 12 nodes in the tree and 3 dish types in Combo3, 9 recipes are listed.
    const frmListeRecettes *f = frmListeRecettes::instance();
    return f->ListeRecettesAffichees->Count() - f->Combo3->count();
}

void IndexeRecettesListees()
{
    if (NbRecettesListees() < 1) {
        MsgBox(QStringLiteral("Pas de recette listée !"), IconeMessage::Exclamation);
        return;
    }
    DebutTraitement();
    ListeAuto liste;
    // The numbers travel as text because IndexeRecettes reads each element back with LitNombre.
    for (int n : frmListeRecettes::instance()->NumerosAffiches())
        liste.AjoutElement(NombreSigne(n));
    IndexeRecettes(liste, true);
    Fenetres().afficheCadreListe();
    FinTraitement();
}

void CalculeStatistiques()
{
    const int listees = NbRecettesListees();
    // Nothing to count, and no percentage to divide by nothing.
    if (listees < 1) {
        MsgBox(QStringLiteral("Aucune recette de listée !"), IconeMessage::Exclamation);
        return;
    }
    DebutTraitement();
    frmTraitementEnCours::instance()->AfficheTraitement(QStringLiteral("Annuler les statistiques"), QString());
    AfficheJaugeTraitement(0);
    const ResultatStatistiques r = StatistiquesRecettes(frmListeRecettes::instance()->NumerosAffiches(), listees);
    frmPrincipal::instance()->show();
    // StatistiquesRecettes is followed by this unload for a finished and a stopped job alike,
    // whereas IndexeRecettes unloads the progress window itself.
    frmTraitementEnCours::decharge();

    frmStatistiques *f = frmStatistiques::instance();
    // A stopped job has partial counts, so the lists are left unfilled.
    if (r.arrete) {
        MasqueFenetre(f);
        FinTraitement();
        return;
    }
    f->Label11[2]->setText(QStringLiteral("-"));
    f->List6->clear();
    f->List7->clear();
    f->List6->addItems(r.classement);
    f->List7->addItems(r.repartition);
    f->Label11[2]->setText(QStringLiteral("Ces statistiques sont basées sur les ") + QString::number(r.scannees)
                           + QStringLiteral(" recettes listées."));
    MontreFenetre(f);
    FinTraitement();
}
