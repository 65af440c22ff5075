// frmAjoutRecette, the new-recipe window: a title, a dish type, two categories and the recipe text.
// Created hidden the first time the program touches it; its dish-type combo Combo3 takes one item per
// dish type, with the pictures of the recipe list window's ImagePlats, and the first item is selected.
//
// Validation (Command10_Click) checks the title, the text and its size, then stores entry and text
// together as a personal recipe, adds it to the hit tree of the recipe list window, selected, and shows
// it there analysed. The window hides only once the recipe is stored: a refused recipe keeps everything
// the user typed. The right button over the text pops up the main window's edit menu (MenuCopie), whose
// three commands Copier_Click, Couper_Click and Coller_Click work on TexteNouvelleRecette.
#pragma once
#include <QWidget>
#include <functional>

class ComboImage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TexteRiche;

class frmAjoutRecette : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmAjoutRecette *instance();
    static bool existe();
    ~frmAjoutRecette() override;

    QLineEdit *Text2[1];       // index 0: the title
    QComboBox *Combo1[2];      // category 1, category 2 (editable)
    ComboImage *Combo3;        // dish types: key "T-n", text the type's name, picture "T-n"
    TexteRiche *TexteNouvelleRecette;
    QPushButton *Command10;    // "Valider"
    QPushButton *Command12;    // "Annuler"
    QLabel *Label1;
    QLabel *Label9;

    // Installed by the main window: the main window's caption after the recipe count changed, and the
    // edit popup over the recipe text (global position).
    std::function<void()> AfficheTitreLogiciel;
    std::function<void(const QPoint &ecran)> MenuCopie;

    // Both category boxes take the categories of Structure\ContenusCategories.dat of the selected dish
    // type (its lines "n/name" after the header line).
    void Combo3_Click();
    // Checks, stores and shows the new recipe; true when it was stored.
    bool Command10_Click();
    // Hides the window; nothing is stored.
    void Command12_Click();

    // The edit popup's commands on TexteNouvelleRecette (plain text through the system clipboard).
    void Copier_Click();
    void Couper_Click();
    void Coller_Click();

private:
    explicit frmAjoutRecette(QWidget *parent = nullptr);
    void Form_Load();
};
