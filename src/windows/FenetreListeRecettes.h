// frmListeRecettes, the recipe list window: at the left the hit tree ListeRecettesAffichees, which every
// search fills under one root node per dish type, and the memorised-search combo RechPrecedentes; at the
// right either the welcome panel FrameCuistot or the recipe pane FrameContenuRecette.
//
// Hit-tree conventions, shared by every filler (AjouteResultat does the per-hit part):
// - roots: one per dish type, key "T-" + number, made by RemplitArbreTypes; a filler starts from them;
// - hits: child of the root "T-" + the recipe's dish type, key "R-" + recipe number, text the title
//   (" {k}" and blue for the k-th consecutive hit with one title), picture from ChoisitImageRecette;
//   a recipe whose dish type has no root is left out;
// - while a filler runs the tree is hidden; at its end CompteRecettesAffichees writes the counts.
//
// The start-up fills the two image lists, Combo3 (RemplitComboTypes), the information labels, and the
// first list (ProposeRecettesHasard, or the category search). The display of a clicked recipe and the
// editing of the shown recipe live in AffichageRecette.h (installed through LiensFenetres).
#pragma once
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/ComboImage.h"
#include "platform/widgets/ListeImages.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/EntreeRecette.h"
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SuiteTitres;

class frmListeRecettes : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use. The main window puts it in an MDI sub-window.
    static frmListeRecettes *instance();
    // True once created and not destroyed.
    static bool existe();
    ~frmListeRecettes() override;

    // Image lists filled at start-up: tree pictures (one per dish type "T-n", then the parameter icons:
    // "Photo", "Eto-1".."Eto-3", "Cat", "R-1".."R-4", ...) and dish-type combo pictures ("T-n").
    ListeImages ImageListePrincipale;
    ListeImages ImagePlats;

    // ---- Controls (other windows and the start-up use them directly) ----
    QGroupBox *FrameTitresRecettes;
    ArbreCles *ListeRecettesAffichees;
    ComboImage *RechPrecedentes;
    QLabel *LabelCherche;
    QGroupBox *FrameContenuRecette;
    TexteRiche *TexteRecette1;
    QLineEdit *Text2[2];
    ComboImage *Combo3;
    QGroupBox *FrameInfo;
    ArbreCles *LstIngredientsRecette;
    QGroupBox *FrameRechQte;
    QCheckBox *RechercherQuantites;
    QLabel *LabelNbIngredients;
    QLabel *LabelNbPersonnes;
    QPushButton *cmdCalculsDietetiques;
    QPushButton *CmdMaxi;
    QPushButton *cmdEditerRecette;
    QPushButton *CmdSauveRecette;
    QPushButton *cmdEffacerRecette;
    QCheckBox *cmdRecetteFavorite;
    QTimer *TimerMajRecette; // deferred analysis of the shown recipe: 300 ms, off at creation
    QGroupBox *FrameCuistot;
    QLabel *ImageCuistot;
    QLabel *LabelNomLogiciel;
    QLabel *LabelInfosMijotin;
    QLabel *Label9;
    QLabel *Label7;

    // ---- Services of the hit tree ----

    // Empties the hit tree and adds one root per row of TableTypesPlats (key, name, picture "T-n"); the
    // search highlighting is cleared. The tree is left hidden for the caller to fill and show.
    void RemplitArbreTypes();
    // Adds a hit under its dish type's root (conventions above); an invalid handle when the recipe's dish
    // type has no root. suffixe is appended to the text (the ingredient search's score).
    Noeud AjouteResultat(int numero, const EntreeRecette &entree, SuiteTitres &titres,
                         const QString &suffixe = QString());
    // Picture key of a hit: "Photo" when MenuOptions_RechPhotos is checked and the recipe has a photo,
    // else by the ingredient count ("Eto-1", "Eto-2", "Eto-3").
    static QString ChoisitImageRecette(const QString &nbIngredients, const QString &titre);
    // Writes the hit count into each root (" [1 recette]", " [n recettes]", nothing for none), colours and
    // expands the roots, and puts the total in status panel 3.
    void CompteRecettesAffichees();
    // Prefix of the key of the node at the 1-based index ("R-", "T-"), and the number after it.
    QString DecodeCleNoeud(int index, int &numero) const;
    // Recipe numbers of the hits, in tree order.
    std::vector<int> NumerosAffiches() const;

    // Up to ten distinct recipes drawn at random (dish type filtre; 0 = every type), in the busy state.
    void ProposeRecettesHasard(int filtre);

    // ---- Panes ----

    // The list state: recipe pane hidden, welcome panel shown, comment window hidden.
    void AfficheCadreListe();
    // Information frame shown or hidden as MenuOptions_RechercheAuto says, then AjusteCadres.
    void DisposeCadres();
    // Quantity frame 100 twips above the bottom of the recipe pane; the ingredient tree fills the space above.
    void AjusteCadres();
    // Moves a child window's frame that covers the shown recipe's row of buttons (Sauver, Favorite,
    // Supprimer...), or the hit list or the recipe's ingredient column, to a place that leaves them in view:
    // over the recipe's text, just above the buttons, or below them or beside the recipe window, at the first
    // of these places that leaves all three in view; where the area has room for none, at the first that
    // leaves the buttons free. Whole inside the main window's area. Nothing when no recipe is shown.
    void DegageRecette(QWidget *cadre);
    // Combo3: one item per dish type (key "T-n", name, picture "T-n" of ImagePlats).
    void RemplitComboTypes();

    // ---- Memorised searches ----

    // Fills RechPrecedentes from Tmp\ListeRecherches.tmp, newest first, and selects the first item;
    // "Aucune recherche mémorisée" when there is none.
    void ChargeListeRecherches();
    // Keeps the current hit tree as a memorised search (when MEMORISE_RECHERCHES allows it) and refills
    // the combo. False when nothing was kept.
    bool MemoriseRecherche(const QString &libelle, int nombre, int genre);
    // Lists memorised search n (1 = newest) again in the hit tree.
    void AfficheRechercheMemorisee(int n);
    // Deletes every memorised search and empties the combo.
    void EffaceRecherchesMemorisees();

    // Lays the two panes out (minimum 10500 x 6000 twips) and stores the window's place in the settings.
    void Form_Resize();

    // Event handlers, public so that the main window and the tests can run them as a click would.
    void ListeRecettesAffichees_NodeClick(Noeud noeud);
    void RechPrecedentes_Click();
    // The welcome panel's bottom line opens the maker's web page.
    void Label7_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    explicit frmListeRecettes(QWidget *parent = nullptr);
    void ListeRecettesAffichees_MouseDown(Qt::MouseButton bouton, QPoint position);
};
