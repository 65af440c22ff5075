// frmAjoutRecette, the new-recipe window: created hidden the first time the program touches it (the
// start-up places it at a third of the main window's width). On creation its dish-type combo Combo3
// takes one item per dish type, with the pictures of the recipe list window's ImagePlats, and the first
// item is selected. Typing and storing a new recipe is the work of the window's own commands.
#pragma once
#include <QWidget>

class ComboImage;

class frmAjoutRecette : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmAjoutRecette *instance();
    static bool existe();
    ~frmAjoutRecette() override;

    ComboImage *Combo3; // dish types: key "T-n", text the type's name, picture "T-n"

private:
    explicit frmAjoutRecette(QWidget *parent = nullptr);
    void Form_Load();
};
