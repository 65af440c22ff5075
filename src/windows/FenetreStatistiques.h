// frmStatistiques, the statistics window: created hidden the first time the program touches it; the
// start-up centres it over the main window. Its lists are filled by the statistics command; closing it
// only hides it, so the lists of the last computation stay.
#pragma once
#include <QWidget>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmStatistiques : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmStatistiques *instance();
    static bool existe();
    ~frmStatistiques() override;

    // The computation over the recipes listed in the recipe list window; the program installs it.
    static inline std::function<void()> CalculeStatistiques;

    QLabel *IconeFenetre;
    QLabel *LblNomFenetre;   // "Statistiques"; drags the window
    QPushButton *FenetreFerme;
    QGroupBox *Frame1;
    // 0 "Nombre d'ingrédients par recette :", 1 "Ingrédients les plus fréquents :", 2 the basis line.
    std::array<QLabel *, 3> Label11{};
    QListWidget *List6;      // most frequent ingredients
    QListWidget *List7;      // number of ingredients per recipe
    QPushButton *LanceCalcul; // "Lancer la recherche"

    void LanceCalcul_Click();
    void FenetreFerme_Click();

private:
    explicit frmStatistiques(QWidget *parent = nullptr);
    bool deplacementInstalle_ = false;
    void showEvent(QShowEvent *e) override;
};
