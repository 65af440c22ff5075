// frmCommissions, the shopping-list window "Liste des commissions": the list Tmp\Commissions.dat shown as
// a tree of recipes and their ingredients (every node ticked), created hidden the first time the program
// touches it. Its box AjoutIngredientCommeCommi starts unticked: while it is ticked the ingredient tree
// of the shown recipe has check boxes, and ticking one there adds it to the list.
//
// Clearing (or ticking) a node's box removes its entries: an ingredient node its one entry, a recipe
// node every entry of its recipe. The printout is built in a rich-text box of its own, never on screen,
// so the recipe shown in the recipe list window is left as it was.
#pragma once
#include "platform/widgets/ArbreCles.h"
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class frmCommissions : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmCommissions *instance();
    static bool existe();
    ~frmCommissions() override;

    QCheckBox *AjoutIngredientCommeCommi;
    QPushButton *AfficheRecettes;   // "Afficher les recettes"
    QPushButton *EditeCommissions;  // "Editer la liste"
    QPushButton *Supprimer;         // "Effacer tout la liste"
    ArbreCles *TreeviewCommissions;
    QLabel *LabelInfos;

    // Rebuilds the tree from the list file; the recipe node of numero (-1: none) is expanded.
    void ChargeArbreCommissions(int numero);

    // Lists the recipes of the shopping list in the hit tree of the recipe list window.
    void AfficheRecettes_Click();
    // Check boxes on the shown recipe's ingredient tree while ticked, and the ingredients on the list ticked.
    void AjoutIngredientCommeCommi_Click();
    // Builds Tmp\EditionCommissions.rtf (titles, ingredients, optionally each recipe's text) and opens it.
    void EditeCommissions_Click();
    // Erases the whole list after confirmation.
    void Supprimer_Click();
    // Removes the entries of the node whose box changed.
    void TreeviewCommissions_NodeCheck(Noeud noeud);

private:
    explicit frmCommissions(QWidget *parent = nullptr);
};
