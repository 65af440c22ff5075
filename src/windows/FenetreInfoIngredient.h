// frmInfoIngredient, the small hover window of the ingredient choice tree: the name and the raw values
// of the ingredient under the mouse. It closes itself 3000 ms after it was created, whatever the mouse
// does; the next use creates a fresh one.
#pragma once
#include <QWidget>

class QLabel;
class QTimer;

class frmInfoIngredient : public QWidget
{
    Q_OBJECT
public:
    // The popup, created on first use after it closed (its delay starts then).
    static frmInfoIngredient *instance();
    static bool existe();
    // Hides the popup when it exists (creates nothing).
    static void masque();

    QLabel *NomIngredient;
    QLabel *QteIngred[4]; // raw calories, fats, proteins, carbohydrates per 100 g
    QLabel *InfoIngred;
    QTimer *Timer1;       // 3000 ms, running from creation

private:
    frmInfoIngredient();
    void Timer1_Timer();
};
