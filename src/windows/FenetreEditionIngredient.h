// frmEditionIngredient: edits one node of the ingredient base (ingredient, group, synonym, dose). The
// node's values are the properties of list 2 of the settings table, shown as captioned lines of the
// tree ProprietesIngredient; a click on a line opens the value editor SaisieVariables on it. The save
// and the deletion mark run the routines of ingredients/EditionIngredient.
//
// Also the services that tie the ingredient windows together: opening the editor beside the manager,
// asking before unsaved changes are dropped, and the value editor's two hooks.
#pragma once
#include "ingredients/EditionIngredient.h"
#include "platform/widgets/ListeImages.h"
#include <QWidget>

class ArbreCles;
class ComboImage;
class Noeud;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class frmEditionIngredient : public QWidget
{
    Q_OBJECT
public:
    static frmEditionIngredient *instance();
    static bool existe();

    // The node edited: NumIngredient, IngredientDevenuGroupe (public), CreationIngredient and
    // IngredientEdite (the window's own).
    EditionIngredient edition;
    int &NumIngredient = edition.NumIngredient;
    bool &IngredientDevenuGroupe = edition.IngredientDevenuGroupe;

    QLabel *LblNomFenetre;
    QPushButton *FenetreFerme;
    ComboImage *CboTypeIngredient;
    QLabel *LabelCategorie;
    QComboBox *ComboCategorie; // item data: the category code
    QFrame *FrameProprietes;
    QFrame *Frame1;
    ArbreCles *ProprietesIngredient;
    QCheckBox *DeveloppeProprietes;
    QPushButton *AjoutIngredients;
    QPushButton *SupprimeIngredient;
    QTimer *TimerMAJProprietes;
    ListeImages ImagesProprietes; // "N-1" property line, "N-2" section line

    void LectureDonnees();
    void MemoriseProprietes();
    void AfficheProprietes(bool effaceListe);
    void ModifieNoeud(const QString &nomCle, const QString &valeurAAfficher);
    // Selects a kind item (1..6) as the user would: the same handler runs.
    void SelectionneType(int type);
    // Selects the category of that code in ComboCategorie (none when the code is not offered).
    void SelectionneCategorie(int code);

    void CboTypeIngredient_Change();
    void ComboCategorie_Click();
    void DeveloppeProprietes_Click();
    void TimerMAJProprietes_Timer();
    void FenetreFerme_Click();
    void ProprietesIngredient_NodeClick(Noeud noeud);
    void AjoutIngredients_Click();
    void SupprimeIngredient_Click();

private:
    frmEditionIngredient();
    void remplitCategories();
};

// Opens the editor on record n (0: a new node) beside the manager.
void OuvreEditionIngredient(int n);
// True when the caller may go on: the editor holds no unsaved change, or the user drops it.
bool ConfirmeAbandonIngredient();
// A property changed in the value editor (its row in the settings table; -1: nothing changed).
void SignaleModifVariable(int numero);
// A function property was applied: nothing to do in this program.
void ExecuteFonctionOption(const QString &nom);
