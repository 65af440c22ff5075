// frmCommissions, the shopping-list window: created hidden the first time the program touches it. Its
// box AjoutIngredientCommeCommi starts unticked: the ingredients of a shown recipe are not offered as
// shopping-list items until the user ticks it. The list itself comes with the window's own commands.
#pragma once
#include <QWidget>

class QCheckBox;

class frmCommissions : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmCommissions *instance();
    static bool existe();
    ~frmCommissions() override;

    QCheckBox *AjoutIngredientCommeCommi;

private:
    explicit frmCommissions(QWidget *parent = nullptr);
};
