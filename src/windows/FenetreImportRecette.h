// frmImportRecette, the import window: created hidden the first time the program touches it. Its tab
// strip TabStrip1 has the pages "Paramètres" (the markers and switches of the import format),
// "Exemple" (an example file drawn with the current markers, its parts in colour) and "Importer" (the
// file to read, the buttons "Tester" and "Importer" and the report list List1); on creation the third
// tab is selected. The field values live while the program runs; nothing of them is saved.
//
// Both buttons read the file through the import-format reader, write the recipes found into the work
// file Tmp\ImportRecettes.tmp and list the report; "Importer" then, when the file held no error, adds
// them to the store as personal recipes and lists them in the hit tree. The work file is removed at
// the end of either command.
#pragma once
#include "recipes/ImportRecettes.h"
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class TexteRiche;

class frmImportRecette : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmImportRecette *instance();
    static bool existe();
    ~frmImportRecette() override;

    QTabBar *TabStrip1;
    QGroupBox *Frame1[3];      // pages of tabs 1, 2, 3
    QCheckBox *Check1;         // "Types présents"
    QLineEdit *Text3;          // type marker
    QCheckBox *Check3;         // "Catégories présentes"
    QLineEdit *Text2[2];       // category-1 and category-2 markers
    QLineEdit *Text4;          // recipe delimiter
    QCheckBox *Check2;         // recase the titles
    TexteRiche *RichTextBox1;  // the example
    QLineEdit *Text1;          // file to read
    QPushButton *Parcourir;
    QPushButton *Command2[2];  // "Tester", "Importer"
    QListWidget *List1;        // report

    // Installed by the main window: the main window's caption after the recipe count changed, and the
    // ingredient analysis of every recipe listed in the hit tree.
    std::function<void()> AfficheTitreLogiciel;
    std::function<void()> IndexeRecettesListees;

    // The format as the fields of the Paramètres page say it.
    ReglagesImport Reglages() const;

    // Only the frame of the selected tab is shown; the Exemple tab rebuilds the example.
    void TabStrip1_Click();
    void Montre_Exemple();
    // Busy (disabled, hourglass) and ready.
    void Attend();
    void Pret();
    // Tester (0) or Importer (1).
    void Command2_Click(int index);
    // Adds the recipes of the work file to the store and lists them; rechTextesSimilaires also compares
    // each new text with the stored ones. Returns the number of recipes added.
    int ImporterRecettes(bool rechTextesSimilaires);
    // The file dialog: Text1 takes the chosen file; Cancel keeps it.
    void Parcourir_Click();

private:
    explicit frmImportRecette(QWidget *parent = nullptr);
    // Grows the window and its pages to what the Paramètres page's layout needs.
    void AjustePages();
};

// The default file of the import and of the export: recettes.txt in the user's home folder.
QString FichierRecettesParDefaut();
