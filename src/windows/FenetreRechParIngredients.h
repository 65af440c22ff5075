// frmRechParIngredients, the choice of the search by ingredients: one tab per ingredient category of
// Structure\ListeCategories.dat after the tab "Sélection" (Tag 0, the current choice), the choice tree
// ListeIngredients (a check box per ingredient or group), the dish types searched (ChoixTypePlat) and two
// boxes that make the current node required or forbidden. Every change is written at once into the
// record's search state in the ingredient base: the choice lives in the data, not in the window.
//
// The start-up creates the window (its tabs are built then), rebuilds the tree (ConstruitArbreSelection
// with an empty name), selects tab 1 and fills ChoixTypePlat (RemplitChoixTypePlat).
#pragma once
#include "ingredients/EnregIngredient.h"
#include "platform/widgets/ArbreCles.h"
#include <QHash>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimer;

// Index of the current node of ListeIngredients (-1 none) and record number of the current ingredient
// (-1 none); the start-up sets both to -1.
extern int NoeudIngredientCourant;
extern int IngredientCourant;

class frmRechParIngredients : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use; creating it builds the category tabs
    // (AjouteCategIngredients), which ends the program when the category file is missing.
    static frmRechParIngredients *instance();
    static bool existe();
    ~frmRechParIngredients() override;

    QGroupBox *Frame1;
    QGroupBox *CadreIngredients;
    QTabBar *OngletsIngredients;   // tab data = Tag: 0 for "Sélection", else the category code (text)
    ArbreCles *ListeIngredients;
    QGroupBox *FramePlatsRecherches;
    ArbreCles *ChoixTypePlat;      // pictures: the image list of frmListeRecettes
    QCheckBox *FiltrePlat;
    QCheckBox *Check2[2];          // 0 "Ingrédient obligatoire", 1 "Ingrédient à éviter"
    QPushButton *ToutDecocher;
    QPushButton *Command1;         // "Proposer": the search itself
    QLineEdit *IngredientRech;
    QTimer *TimerIngredientRech;   // 300 ms debounce of the typed name
    QLabel *LabelCherche;
    QPushButton *FenetreFerme;
    QLabel *IconeFenetre;
    QLabel *LblNomFenetre;

    // The display name of the ingredient to select after the next rebuild ("" none), and the flag that
    // keeps the tab click from rebuilding while AfficheIngredientDansArbre switches tabs.
    QString NomIngredientASelectionner;
    bool SelectionIngredientEnCours = false;

    // Builds the category tabs and TableCategoriesIngredients; a missing category file shows
    // "Fichier type d'ingrédients non trouvé !" and ends the program.
    void AjouteCategIngredients();
    // ChoixTypePlat: one checked node per dish type (key "T-n", name, picture "T-n").
    void RemplitChoixTypePlat();
    // Rebuilds ListeIngredients for the selected tab; the node whose display name equals nom is selected.
    void ConstruitArbreSelection(const QString &nom);
    // The three ways a node joins the tree (key, text, tick, state suffix, selection when its display
    // name is `nom`): a group at the top level (dark green); a group inside another one, under that
    // group's node in a category tab or when `parent` (the group whose members are being added) is
    // above 0, else at the top level (green); an ingredient, under its group's node on the same
    // condition (in a category tab: bold when it is the group's default, blue when it has a group).
    Noeud AjouteNoeudGroupe(const EnregIngredient &e, const QString &nom);
    Noeud AjouteNoeudSousGroupe(const EnregIngredient &e, const QString &nom, int parent);
    Noeud AjouteNoeudIngredient(const EnregIngredient &e, int numero, const QString &nom, int parent);
    // Sets the text of node `index` from the record's name and search state (" (obligatoire)" for 2,
    // " (interdit)" for 3; any other state but 0 and 1 leaves the text).
    void MarqueNoeudIngredient(const EnregIngredient &enreg, int index);
    // Switches to the ingredient's category tab, rebuilds the tree and shows its node;
    // "Catégorie d'ingrédient non trouvé !" when no tab has its category.
    void AfficheIngredientDansArbre(const EnregIngredient &enreg);
    // Ticks or unticks every node and stores state 1 or 0 in every listed record, groups included.
    void CocheTousIngredients(bool coche);
    // Finds the ingredient a typed name designates and shows it; a beep when none.
    void ChercheIngredientSaisi(const QString &texte);
    // Sizes the frames and boxes for the selected tab.
    void DisposeSelectionIngredients();
    // Minimum 7275 x 4725 twips, then the layout.
    void Form_Resize();

    // Event handlers, public so that the main window and the tests can run them as the user would.
    void OngletsIngredients_Click();
    void ListeIngredients_NodeClick(Noeud noeud);
    void ListeIngredients_NodeCheck(Noeud noeud);
    void Check2_Click(int index);
    void ListeIngredients_MouseMove(Noeud noeud, QPoint position);
    void ListeIngredients_MouseDown(Qt::MouseButton bouton, QPoint position);
    void FiltrePlat_Click();
    void ToutDecocher_Click();
    // "Proposer": the search by ingredients. Checks the dish types and the choice (refusals leave the
    // hit tree as it was), scores every recipe, lists the best NB_RESULTATS_RECH_INGR in the hit tree of
    // frmListeRecettes with their percentage, memorises the search and marks the searched names.
    void Command1_Click();

    // The selection-file commands of the popup menu MenuSelection. Save: a file chosen in the save
    // dialog receives the whole choice. Load: a chosen file replaces the whole choice; in every case the
    // "Sélection" tab is selected again, which rebuilds the tree. Find: the current ingredient is looked
    // up by its name and shown in its category tab.
    void SauveSelection();
    void ChargeSelection();
    void RetrouveIngredientCourant();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    explicit frmRechParIngredients(QWidget *parent = nullptr);
    int tagSelectionne() const;
    // The height of the tab area in twips, down to the search box: the frames are laid out in it.
    void hauteurOnglets(double hauteur);
    double m_hauteurOnglets = 0;
    Noeud ajouteNoeud(const Noeud &parent, const QString &cle, const EnregIngredient &e, const QString &nom);
    void courantDepuis(const Noeud &noeud);
    // The tree's nodes are record numbers of the base as it was when the tree was built; when the base
    // was written since by anyone else (an edit, a restructuring that moved records), the tree is
    // rebuilt before a tick is written, and the tick goes to the same ingredient in the new tree.
    bool arbreAJour() const;
    Noeud retrouveApresReconstruction(const QString &cle);
    void noteEcriture();
    quint64 m_generationArbre = 0;
    QHash<QString, QString> m_nomsNoeuds; // node key -> display name, for the tree as built
    bool m_rechercheEnCours = false;
    bool m_constructionEnCours = false;
};
