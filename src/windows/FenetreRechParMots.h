// frmRechParMots, the search by words: created hidden the first time the program touches it and docked
// at the right of the main window's area, above the two other search windows. On creation the condition
// combo Combo2 holds "Et" and "Ou" with "Ou" selected, and the ingredient-count classes of
// cmboNbIngredients are listed with the first one selected (the combo stays hidden until the user asks
// for that filter). The main window's search command focuses TextCherche and unticks RemplacerPar.
//
// "Lancer la recherche" scans every recipe, or the recipes listed in the hit tree, for the typed text in
// the ticked zones (title, text, categories), narrowed by the filters (ingredient-count class, photo,
// personal recipe, comment), fills the hit tree, memorises the search and records its terms for the
// highlighting of the shown recipe. With "Remplacer par :" the hits are changed: the scan collects the
// changes, then the store is rewritten once (title photos renamed, category index regenerated when a
// category changed, the shown recipe shown again from the new store).
#pragma once
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmRechParMots : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmRechParMots *instance();
    static bool existe();
    ~frmRechParMots() override;

    QLabel *IconeFenetre;
    QLabel *LblNomFenetre;
    QPushButton *FenetreFerme;
    QGroupBox *Frame1;
    QGroupBox *Frame3;
    QLabel *Label2[5];
    QLineEdit *TextCherche;
    QRadioButton *TypeMotCherche[2];  // 0 whole words, 1 character string
    QLabel *ExempleRech[2];
    QCheckBox *Check1[4];             // 0 title, 1 ingredient count (filter), 2 text, 3 categories
    QComboBox *cmboNbIngredients;
    QRadioButton *Option1[2];         // 0 all recipes, 1 only the listed recipes
    QComboBox *Combo2;                // "Et", "Ou"
    QCheckBox *CheckPhoto;
    QCheckBox *Check5;
    QCheckBox *SeulmtRecettesAvecCom;
    QCheckBox *RemplacerPar;
    QLineEdit *TxtRemplace;
    QPushButton *cmdRechMot;

    // Runs the search (and the replacement).
    void cmdRechMot_Click();
    // 0 when the terms (as DecoupeTermesRecherche gives them) are not in ChaineSource, a positive value
    // when they are; the mode is read from TypeMotCherche(1) at each call.
    int RechMotChercheEquivalence(const QString &ChaineSource, const QStringList &MotsCherches) const;

    void Check1_Click(int index);
    void Check5_Click();
    void SeulmtRecettesAvecCom_Click();
    void RemplacerPar_Click();
    void FenetreFerme_Click();
    // Minimum 4725 x 7275 twips; Frame3 reaches 120 twips above the bottom.
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit frmRechParMots(QWidget *parent = nullptr);
    void Form_Load();
    bool m_enCours = false;
};
