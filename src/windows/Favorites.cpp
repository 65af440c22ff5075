/*
 * Fills the recipe list window's tree with the favourite recipes, each under the root of its dish
 * type. Pending edits of the shown recipe are dealt with first, then the type roots are built,
 * since a recipe node can only be added below an existing root. A gauge follows the loop, and the
 * count and status text are brought up to date once the tree is complete.
 */
#include "windows/Favorites.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Commissions.h"
#include "shared/FonctionsFichier.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"
#include "recipes/Categories.h"
#include <QCoreApplication>

void AfficheFavorites()
{
    if (TailleFichier(CheminsFichiers.CheminFavorites) <= 0) {
        MsgBox(QStringLiteral("Aucune recette favorite mémorisée !"), IconeMessage::Exclamation);
        return;
    }
    liens::SauveModifRecette(true);
    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->AfficheCadreListe();
    liens::DebutTraitement();
    liste->RemplitArbreTypes();
    ArbreCles *arbre = liste->ListeRecettesAffichees;
    const auto favorites = RecettesFavorites();
    const int total = int(favorites.size());
    for (int i = 0; i < total; ++i) {
        const auto &[numero, entree] = favorites[size_t(i)];
        const int type = TypePlatValide(entree.TypePlat);
        // Roots are found by key: dish type 3 hangs under "T-3", and recipe 57 becomes its child
        // "R-57".
        const Noeud racine = arbre->Item(QStringLiteral("T-") + QString::number(type));
        // A number marked twice gives one node: the second Add finds its key taken.
        if (type != 0 && racine)
            arbre->Add(racine, Relation::Enfant, QStringLiteral("R-") + QString::number(numero), entree.Titre,
                       frmListeRecettes::ChoisitImageRecette(entree.NbIngredientsRecette, entree.Titre));
        // Integer percentage of the favourites handled: with three of them the gauge shows 33, 66,
        // then 100. The long long factor keeps the product from overflowing an int.
        int pourcentage = int((i + 1) * 100LL / total);
        liens::AfficheJaugeTraitement(pourcentage);
        QCoreApplication::processEvents();
    }
    int cent = 100;
    liens::AfficheJaugeTraitement(cent);
    arbre->show();
    liste->CompteRecettesAffichees();
    liens::AfficheStatut(QString(), QStringLiteral("Recettes favorites"), true);
    liens::FinTraitement();
}
