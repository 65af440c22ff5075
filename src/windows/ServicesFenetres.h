// What the search and recipe-list windows call of the main window and of the windows that do not
// live in this library (busy state, status bar, progress window, menus, recipe display, comment
// window). The main window installs these at start-up; an entry left empty does nothing (or answers
// false), so that the windows also run alone, as the tests run them.
#pragma once
#include <QPoint>
#include <QString>
#include <functional>

struct ServicesFenetres {
    // Busy state of a long job, and its end ("Prêt" in the status bar, windows enabled again).
    std::function<void()> DebutTraitement;
    std::function<void()> FinTraitement;
    // Status bar panels 2 and 3 (an empty text leaves its panel), repainted at once with refresh.
    std::function<void(const QString &panneau2, const QString &panneau3, bool rafraichit)> AfficheStatut;
    // Progress window: set up for a job (empty texts: no stop button), its gauge, and its end (the main
    // window shown again and the progress window unloaded).
    std::function<void(const QString &bouton, const QString &confirmation)> AfficheTraitement;
    std::function<void(int &pourcentage)> AfficheJaugeTraitement;
    std::function<void()> FermeTraitement;
    // The stop button of the progress window was pressed (the job polls it between two items).
    std::function<bool()> ArretTraitementDemande;
    // Pending edits of the shown recipe: saved when asked (automatique: only when the automatic-save
    // menu item is checked); true when something was saved.
    std::function<bool(bool automatique)> SauveModifRecette;
    // Check marks of the main window's option menu.
    std::function<bool()> MenuOptionsRechPhotos;     // MenuOptions_RechPhotos
    std::function<bool()> MenuOptionsRechercheAuto;  // MenuOptions_RechercheAuto
    // True when the recipe of that title has a photo (looked up without showing it).
    std::function<bool(const QString &titre)> PhotoRecetteExiste;
    // Hides the comment window.
    std::function<void()> MasqueCommentaire;
    // Shows the recipe of a hit node (key "R-" + number, node text, node index) in the right pane;
    // the recipe display installs it.
    std::function<void(const QString &cle, const QString &texte, int index)> AfficheContenuRecette;
    // A click on a hit node, before the recipe is shown: the main window disables its two reserved
    // "unique recipes" items and hides the comment window.
    std::function<void()> AvantAffichageRecette;
    // Main window items the recipe display switches: the reserved "unique recipe" item that applies to
    // the shown recipe (personnelle: MenuReserve_RecettesBaseUnique, else MenuReserve_RecettesPersoUnique)
    // is enabled; MenuSpecial_GenreListe enabled or disabled.
    std::function<void(bool personnelle)> ActiveMenuOrigineRecette;
    std::function<void(bool actif)> ActiveMenuGenreListe;
    // Check mark of MenuOptions_SauveChangements (save the shown recipe's edits without asking).
    std::function<bool()> MenuOptionsSauveChangements;
    // Check box ColoreIngredients of the options window (highlight the ingredients searched for).
    std::function<bool()> OptionColoreIngredients;
    // Check box AjoutIngredientCommeCommi of the shopping-list window: ingredients on the list are ticked
    // in the shown recipe's ingredient tree.
    std::function<bool()> AjoutIngredientCommeCommi;
    // The shopping list changed for that recipe: the shopping-list window, when visible, reloads its tree.
    std::function<void(int numero)> ChargeArbreCommissions;
    // Context menus of the main window, popped up at a global position.
    std::function<void(const QPoint &ecran)> MenuRecette;
    std::function<void(const QPoint &ecran, bool chercheIngredientVisible)> MenuSelection;
    // Check mark of MenuReserve_LegendePhoto: photos are drawn with their author's caption.
    std::function<bool()> MenuReserveLegendePhoto;
    // Shows the photo of the recipe of that title (in the photo window, or in the recipe text when
    // photos are embedded); the photo window hides when the recipe has none. True when one was found.
    std::function<bool(const QString &titre)> AffichePhotoRecette;
    // Opens the comment window on the recipe whose comment key is given (its node text, the stored
    // comment; an empty comment is read from the comment file).
    std::function<void(const QString &cle, const QString &titre, const QString &commentaire)> AfficheCommentaire;
    // The shown recipe's text as it was shown or last saved (TexteAffiche), and the mark of a pending
    // edit of it (TexteRecetteModifie = true): the enlarged view edits the same recipe.
    std::function<QString()> TexteAffiche;
    std::function<void()> RecetteModifiee;
};

// The one set of services; filled by the main window.
extern ServicesFenetres LiensFenetres;

// Callers' shorthands: each does nothing (false) when its service is not installed.
namespace liens {
void DebutTraitement();
void FinTraitement();
void AfficheStatut(const QString &panneau2, const QString &panneau3, bool rafraichit);
void AfficheTraitement(const QString &bouton, const QString &confirmation);
void AfficheJaugeTraitement(int &pourcentage);
void FermeTraitement();
bool ArretTraitementDemande();
bool SauveModifRecette(bool automatique);
bool MenuOptionsRechPhotos();
bool MenuOptionsRechercheAuto();
bool PhotoRecetteExiste(const QString &titre);
void MasqueCommentaire();
bool MenuReserveLegendePhoto();
bool AffichePhotoRecette(const QString &titre);
void AfficheCommentaire(const QString &cle, const QString &titre, const QString &commentaire);
QString TexteAffiche();
void RecetteModifiee();
}
