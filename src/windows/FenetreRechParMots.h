// frmRechParMots, the search by words: created hidden the first time the program touches it and docked
// at the right of the main window's area, above the two other search windows. On creation the condition
// combo Combo2 holds "Et" and "Ou" with "Ou" selected, and the ingredient-count classes of
// cmboNbIngredients are listed with the first one selected (the combo stays hidden until the user asks
// for that filter). The main window's search command focuses TextCherche and unticks RemplacerPar; the
// search itself comes with the window's own commands.
#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

class frmRechParMots : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmRechParMots *instance();
    static bool existe();
    ~frmRechParMots() override;

    QLineEdit *TextCherche;
    QComboBox *cmboNbIngredients;
    QComboBox *Combo2;
    QCheckBox *RemplacerPar;

private:
    explicit frmRechParMots(QWidget *parent = nullptr);
    void Form_Load();
};
