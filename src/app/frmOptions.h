// frmOptions ("Options diverses"): a small borderless child window of the main window in which the user
// sets search and display preferences. Every control writes its setting at once, on each click or
// change; nothing is applied on closing and there is no Cancel. The settings reach Parametres\Init.dat
// when the program saves them (end of start-up, shut-down).
#pragma once
#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QFrame;
class QPushButton;
class QRadioButton;
struct ReglagesFenetres;

// True for the text of a result count the options window accepts: a whole number of at least 1,
// digits only.
bool NombreResultatsValide(const QString &texte);

class frmOptions : public QWidget {
    Q_OBJECT
public:
    // The window, created hidden in the main window's area on first use.
    static frmOptions *instance();
    static frmOptions *existante();
    static void detruit();

    // The controls take the values of the loaded settings. TYPE_AFFICHAGE_AU_DEMARRAGE without a button
    // of that index is set back to "1" and the first button is selected.
    void AppliqueReglages(const ReglagesFenetres &r);

    void FenetreFerme_Click();

    QCheckBox *ColoreIngredientTempo = nullptr;
    QCheckBox *chkInclurePhotoDansRecette = nullptr;
    QCheckBox *MemoriserRecettes = nullptr;
    QCheckBox *EffacerRecherches = nullptr;
    QCheckBox *ColoreIngredients = nullptr;
    QCheckBox *SeLimiterAuxIngredientsProposes = nullptr;
    QLineEdit *NbResultats_RechIngred = nullptr;
    QLineEdit *NbResultats_RechMot = nullptr;
    std::array<QRadioButton *, 3> Option2{}; // indexes 1 and 2
    QLabel *LblNomFenetre = nullptr;
    QPushButton *FenetreFerme = nullptr;
    QLabel *IconeFenetre = nullptr;
    QFrame *Frame7 = nullptr;
    std::array<QLabel *, 9> Label10{};

private:
    frmOptions();
    ~frmOptions() override;
};
