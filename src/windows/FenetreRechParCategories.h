// frmRechParCategories, the search by categories: a borderless child window whose tree ListeCat lists
// " Pas de catégorie", " Toutes les catégories", the dish types ("T-n") and under each its
// categories from Structure\ContenusCategories.dat; a click on a category lists its recipes in the hit
// tree of frmListeRecettes. The start-up fills the tree (RemplitArbreCategories) and may replay the
// last chosen category (ListeCat_NodeClick with the node whose index DERNIERE_CATEGORIE_SELECTIONNEE holds).
#pragma once
#include "platform/widgets/ArbreCles.h"
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class frmRechParCategories : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmRechParCategories *instance();
    static bool existe();
    ~frmRechParCategories() override;

    QGroupBox *Frame4;
    ArbreCles *ListeCat; // pictures: the image list of frmListeRecettes ("Cat", "T-n")
    QPushButton *FenetreFerme;
    QLabel *IconeFenetre;
    QLabel *LblNomFenetre;

    // False during the start-up; the main window sets it once the program runs. While it is false,
    // RegenereIndexCategories asks no question.
    bool Interactif = false;

    // Refills ListeCat from the category index (rebuilt first when missing or with a wrong header).
    void RemplitArbreCategories();
    // Rebuilds the category index from the store (after the question, when the index exists and the
    // window is interactive), then refills the tree.
    void RegenereIndexCategories();
    // A click on a node: a dish type only expands; a category, "A-1" or "A-2" lists its recipes and is
    // remembered in DERNIERE_CATEGORIE_SELECTIONNEE.
    void ListeCat_NodeClick(Noeud noeud);
    // Lists in the hit tree the recipes of the category (code "100": without category, "200": all, else
    // the dish-type number), at most NB_RESULTATS_RECH_MOT, and memorises a category search with hits.
    void ListeCategories_Selection(const QString &TxtCategorie, const QString &NumType);
    // Minimum 4725 x 5000 twips; the tree fills its frame.
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit frmRechParCategories(QWidget *parent = nullptr);
    void remplitDepuisIndex();
};
