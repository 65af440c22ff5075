// SaisieVariables: the small borderless editor of one variable of the settings table, opened by the
// ingredient editor next to a property line. One input frame per type of variable; every change is
// stored at once (no OK button) and told to the ingredient editor (SignaleModifVariable). It hides
// itself when it loses activation. In the program it is a child window of the main window's area.
#pragma once
#include <QWidget>

class QFrame;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;

class SaisieVariables : public QWidget
{
    Q_OBJECT
public:
    static SaisieVariables *instance();
    static bool existe();
    // Hides the window when it exists (creates nothing).
    static void masque();

    int NumVariableSelectionnee = 0;
    int PositionSourisX = 0;
    int PositionSourisY = 0;

    QFrame *FrameChoix;
    QRadioButton *ChoixOui;
    QRadioButton *ChoixNon;
    QFrame *FrameSaisieNum;
    QLineEdit *SaisieNum;
    QFrame *FrameSaisieTxt;
    QLineEdit *SaisieTxt;
    QFrame *FrameFonction;
    QPushButton *AppliquerFonction;

    void ChoixOui_Click();
    void ChoixNon_Click();
    void SaisieNum_Change();
    // A keystroke or a pasted text the number box refused: the cook is told, beside the box, what it takes.
    void SaisieNum_Refus();
    // The last refusal told (empty before the first).
    QString DernierRefus;
    void SaisieTxt_Change();
    void AppliquerFonction_Click();
    void Form_Deactivate();

protected:
    void changeEvent(QEvent *e) override;

private:
    // In the main window's area: deactivated when another child window becomes the active one (bound
    // once, when the window has just been put there).
    void SuitActivationZone();
    SaisieVariables();
    void SousFenetreActivee(QMdiSubWindow *active);
};

// Opens the value editor on row k of the settings table at a screen position in twips.
void PrepareSaisieOption(int k, SaisieVariables *fenetre, int gauche, int haut);
// Store routines: k when the stored value changed, -1 when it did not.
int EnregistreSaisieTexte(int k, QLineEdit *boite);
int EnregistreChoixOuiNon(int k, QRadioButton *oui);
// The number box's text (which its validator keeps to what the type takes) stored as shown, a decimal
// comma written ".".
int FiltreSaisieNumerique(int k, QLineEdit *boite);
