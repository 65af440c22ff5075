// What the start-up sequence and the main window ask of the windows that live outside this folder: the
// recipe list window frmListeRecettes, the three search windows (frmRechParCategories,
// frmRechParIngredients, frmRechParMots) and the other child windows (frmAjoutRecette,
// frmCommentaireRecette, frmCommissions, frmEditionIngredient, frmGestionIngredient, frmImportRecette,
// frmInfoIngredient, frmMaxi, frmPhoto, frmStatistiques, SaisieVariables).
//
// The library of those windows implements this interface and the program installs it
// (InstalleFenetresRecettes) before the start-up runs. Every member has a neutral default, so the start-up
// and the main window also run where a window does not exist yet (and the tests of this folder install a
// recording implementation). The windows name their controls with the names the program uses
// (QObject::objectName: "TextCherche", "RemplacerPar", "Label7", ...): the main window's commands reach
// the plain controls they only show, focus or untick that way.
#pragma once
#include "platform/widgets/Fenetre.h" // MontreFenetre, MasqueFenetre, CadreFenetre
#include <QString>

class ListeImages;
class QMdiArea;
class QWidget;
struct ReglagesFenetres;

class FenetresRecettes {
public:
    virtual ~FenetresRecettes() = default;

    // ---- The windows ----

    // The window of that name when it exists (nullptr otherwise; nothing is created). A window living in
    // the main window's area is the widget inside its QMdiSubWindow.
    virtual QWidget *fenetre(const QString &nom);
    // The window of that name, created hidden on first use inside the main window's area; nullptr when
    // this program has no such window.
    virtual QWidget *fenetreCreee(const QString &nom);
    // The main window is being destroyed: the windows living in its area go with it.
    virtual void oublieFenetres() {}

    // The image lists of the recipe windows (tree icons, dish-type combo icons); nullptr: the program's
    // own lists stand in.
    virtual ListeImages *listeImagesPrincipale() { return nullptr; }
    virtual ListeImages *listeImagesPlats() { return nullptr; }

    // ---- Start-up sequence, in the order of the calls ----

    // Run state of these windows reset (step 4): search highlighting cleared (EffaceMarquesRecherche),
    // IngredientCourant -1, the two values kept by the photo window's layout 0, TexteRecetteModifie false.
    virtual void reinitialiseEtat() {}
    // From the main window's load (step 11): the windows created hidden as children of `zone`; the
    // memorised-search combo of frmListeRecettes filled (ChargeListeRecherches); the pending
    // category-change flag read by SauveModifRecette cleared.
    virtual void chargeFenetres(QMdiArea *zone);
    // From the settings load: frmListeRecettes placed (twips, inside the main window's area), its box
    // RechercherQuantites ticked from the settings, and its frames laid out (DisposeCadres).
    virtual void appliqueReglages(const ReglagesFenetres &reglages);
    // Step 13: NoeudIngredientCourant = -1.
    virtual void oublieNoeudIngredientCourant() {}
    // Step 22: ImageListePrincipale attached to the trees ListeRecettesAffichees, ListeCat and
    // ChoixTypePlat, ImagePlats to the image combo Combo3.
    virtual void attacheListesImages() {}
    // Step 25: ConstruitArbreSelection(""), then tab 1 of OngletsIngredients selected.
    virtual void construitArbreSelection() {}
    // Step 26: Combo3 and the root nodes of ChoixTypePlat emptied, then one item / one checked node per
    // row of TableTypesPlats (key, name, image key = the row's key).
    virtual void remplitTypesPlats() {}
    // Step 30: RegenereIndexCategories (when a delivered recipe file was merged), RemplitArbreCategories.
    virtual void regenereIndexCategories() {}
    virtual void remplitArbreCategories() {}
    // Steps 24 and 32: the information labels of frmListeRecettes (Label7, LabelInfosMijotin) take
    // their texts. Default: the label of that name inside that window, when both exist.
    virtual void ecritLibelle(const QString &fenetre, const QString &controle, const QString &texte);
    // Step 35: frmListeRecettes placed at 100, 100 twips and shown.
    virtual void montreListeRecettes();
    // Step 32 and the recipe commands: frmListeRecettes shows its list frame, the comment window hides.
    virtual void afficheCadreListe() {}
    // Step 33 and the random-recipe commands: up to ten random recipes of that dish type (0: any type)
    // listed in the hit tree, in the busy state, ending with FinTraitement.
    virtual void proposeRecettesHasard(int typePlat);
    // Step 33, display "2": node count of the category tree ListeCat, the key of node k (1-based), and
    // ListeCat_NodeClick on node k, node k selected and scrolled into view, frmRechParCategories shown.
    virtual int nbNoeudsCategories() { return 0; }
    virtual QString cleNoeudCategorie(int) { return QString(); }
    virtual void afficheCategorie(int) {}

    // ---- Main window ----

    // Asked before the shut-down of the main window: false keeps the program running (a pending edit of
    // the shown recipe the user wants to keep working on).
    virtual bool fermetureAcceptee() { return true; }
    // Frames of frmListeRecettes laid out for the display options (DisposeCadres).
    virtual void disposeCadres() {}
    // SauveModifRecette(automatique): pending edits of the shown recipe; true when something was saved.
    virtual bool sauveModifRecette(bool) { return false; }
    // MenuRech_RechMot_Click: comment window hidden, frmRechParMots shown, TextCherche focused,
    // RemplacerPar unticked.
    virtual void afficheRechParMots();
    // MenuRech_RechIngredients_Click: frmRechParIngredients shown, IngredientRech focused.
    virtual void afficheRechParIngredients();
    // The popup menu MenuSelection of frmRechParIngredients: save the choice to a selection file, load
    // one, find the current ingredient in its tab.
    virtual void sauveSelectionIngredients() {}
    virtual void chargeSelectionIngredients() {}
    virtual void retrouveIngredientSelection() {}
    // AfficheFavorites.
    virtual void afficheFavorites() {}
    // MenuCommission_AfficheListeCommissions_Click: ChargeArbreCommissions(True), frmCommissions shown,
    // its tree TreeviewCommissions focused.
    virtual void afficheListeCommissions() {}
    // MenuAjout_AjoutIngredient_Click: frmGestionIngredient shown, its box NomIngredientRech focused.
    virtual void afficheGestionIngredients() {}
    // MenuAjout_AjoutRecette_Click: comment window hidden; frmAjoutRecette's category 1 preset from the
    // category tree's selected category node, else from Text2(0) of frmListeRecettes when visible; its
    // category 2, Text2(0) and TexteNouvelleRecette emptied; the dialog shown, Text2(0) focused.
    virtual void afficheAjoutRecette() {}
};

// The installed windows (a neutral instance when none was installed). The caller keeps ownership.
void InstalleFenetresRecettes(FenetresRecettes *f);
FenetresRecettes &Fenetres();

