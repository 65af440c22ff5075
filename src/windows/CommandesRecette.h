// Commands on the recipe shown in the recipe list window: its buttons (delete, dietetic page, enlarged
// view, open as document, quantity switch), the recipe popup menu MenuRecette of the main window and
// the reserved origin and legend switches. The recipe is the selected hit of ListeRecettesAffichees.
// What belongs to the recipe display, the comment and photo windows and the enlarged view is reached
// through LiensCommandesRecette, so each command also runs with those windows absent.
#pragma once
#include <QString>
#include <functional>

class frmListeRecettes;
class QAction;
class QWidget;

struct LiensCommandesRecette {
    // Title and comment key of the shown recipe (default: the selected hit's text, no comment key).
    std::function<QString()> TitreAffiche;
    std::function<QString()> CleCommentaire;
    // Comment window with a recipe's stored comment; photo lookup and display (found, and the file
    // name the photo must bear); enlarged view of the shown recipe.
    std::function<void(const QString &cle, const QString &titre)> AfficheCommentaire;
    std::function<bool(const QString &titre, QString &nomFichier)> AffichePhotoRecette;
    std::function<void()> AfficheMaxi;
    // Re-analysis of the shown recipe, ticking of its ingredients on the shopping list, and storing the
    // shown text again (MetAJourRecette with the hit's key, existing recipe).
    std::function<void()> AfficheAnalyseRecette;
    std::function<void()> CocheIngredientsCommissions;
    std::function<void(const QString &cle)> MetAJourRecette;
    // Before recipe n is deleted: the shown recipe's pending edits are saved or given up as the user says
    // when the shown recipe is another one (false when they could not be saved: nothing is deleted).
    std::function<bool(int n)> AvantSuppression;
    // A recipe was deleted and the numbers above it moved down: the shown recipe is given up with whatever
    // was pending on it, so nothing made on it reaches the recipe that now has its number.
    std::function<void()> ApresSuppression;
    // True when the options window's box chkInclurePhotoDansRecette is ticked.
    std::function<bool()> PhotoIncrusteeDansRecette;
    // Hides the photo window; writes the recipe count into the main window's caption.
    std::function<void()> MasquePhoto;
    std::function<void()> AfficheTitreLogiciel;
};
extern LiensCommandesRecette LiensCommandes;

// The recipe number of the selected hit (its "R-" key), 0 when no recipe hit is selected.
int NumeroRecetteSelectionnee(const frmListeRecettes &f);

// ---- Buttons of the recipe list window ----
// Asks, then deletes the shown recipe with its comment, favourite and shopping-list entries and every
// memorised search; the hit is removed and the higher hit keys renumbered.
void cmdEffacerRecette_Click(frmListeRecettes &f);
void cmdCalculsDietetiques_Click(frmListeRecettes &f);
void CmdMaxi_Click(frmListeRecettes &f);
void cmdEditerRecette_Click(frmListeRecettes &f);
void RechercherQuantites_Click(frmListeRecettes &f);

// ---- MenuRecette ----
void MenuRecette_CopierRecette_Click(frmListeRecettes &f);
void MenuRecette_CopierSelection_Click(frmListeRecettes &f);
void MenuRecette_CollerPressePapier_Click(frmListeRecettes &f);
void MenuRecette_ImprimerRecette_Click(frmListeRecettes &f);
void MenuRecette_ModifierTitreRecette_Click(frmListeRecettes &f);
void MenuRecette_IngrDansPremierParag_Click(frmListeRecettes &f);
void MenuRecette_PhotoRecette_Click(frmListeRecettes &f);
void MenuRecette_Commentaire_Click(frmListeRecettes &f);

// ---- Reserved menu: origin of the shown recipe and photo legend ----
// The item disables itself; the text box's Tag (and tool tip) becomes "" (base) or "Recette ajoutée
// par l'utilisateur" (personal), and the recipe is stored again.
void MenuReserve_RecettesBaseUnique_Click(frmListeRecettes &f, QAction &item);
void MenuReserve_RecettesPersoUnique_Click(frmListeRecettes &f, QAction &item);
// Stores PHOTO_LEGENDE "O" / "N" from the item's check mark (the menu inverts it on the click).
void MenuReserve_LegendePhoto_Click(QAction &item);

// Connects the window's buttons to their commands (once, when the window is created).
void RelieBoutonsListeRecettes(frmListeRecettes &f);
