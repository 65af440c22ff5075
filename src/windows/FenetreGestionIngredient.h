// frmGestionIngredient: the window in which the user browses the ingredient base. A text search fills
// the tree ListeIngredients with the matching top groups and ungrouped ingredients; each node loads its
// children (synonyms, doses, ingredients, sub-groups) when it is first opened; a click opens the node
// in the ingredient editor; a right click offers the main window's MenuIngredient commands.
#pragma once
#include "platform/widgets/ListeImages.h"
#include "shared/ListeAuto.h"
#include <QPoint>
#include <QWidget>
#include <functional>

class ArbreCles;
class Noeud;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct EnregIngredient;

// What these windows ask of the main window; an entry left empty does nothing.
struct ServicesIngredients {
    // The popup menu MenuIngredient for the selected node (a group or a plain ingredient), with the
    // node's display name for the captions, at a global position.
    std::function<void(const QPoint &ecran, bool groupe, const QString &nom)> MenuIngredient;
    // The main window's caption (its counts) refreshed.
    std::function<void()> AfficheTitreLogiciel;
    // One of the three ingredient windows (manager, editor, value editor) has just been made, hidden:
    // the main window takes it into its area as a child window. Left empty, the window stays top-level.
    std::function<void(QWidget *fenetre)> FenetreCreee;
};
extern ServicesIngredients LiensIngredients;

class frmGestionIngredient : public QWidget
{
    Q_OBJECT
public:
    static frmGestionIngredient *instance();
    static bool existe();

    QFrame *Frame1;
    QPushButton *FenetreFerme;
    QPushButton *NouvelIngredient;
    QPushButton *Restructurer;
    QLineEdit *NomIngredientRech;
    QPushButton *RechIngredients;
    QLabel *IconeFenetre;
    QLabel *LblNomFenetre;
    QLabel *Label1;
    QLabel *Attention;
    ArbreCles *ListeIngredients;
    // One marker per node, element i - 1 for node i: "NON TRAITE", or "FAIT" once its children are there.
    ListeAuto MarqueursNoeuds;
    // The node pictures "I-1" .. "I-5" (shared with the editor's kind combo).
    ListeImages ImagesIngredients;

    // Runs a search; demandeAbandon: ask first when the editor holds unsaved changes (the editor's own
    // re-search after a save does not ask).
    void RechercheTexteIngredient(const QString &texte, bool demandeAbandon = false);
    void DeveloppeNoeudIngredient(int index, int numero);
    static void AjouteNoeudsProprietes(Noeud noeud, const EnregIngredient &e);
    void SelectionneNoeudIngredient(int numero);

    void RechIngredients_Click();
    void ListeIngredients_NodeClick(Noeud noeud);
    void ListeIngredients_MouseUp(Qt::MouseButton bouton, const QPoint &position);
    void NouvelIngredient_Click();
    void FenetreFerme_Click();
    void Restructurer_Click();

protected:
    bool eventFilter(QObject *objet, QEvent *e) override;

private:
    frmGestionIngredient();
};
