// frmImportRecette, the import window: created hidden the first time the program touches it. Its tab
// strip TabStrip1 has the pages "Paramètres", "Exemple" and "Importer", each a frame of the array
// Frame1; on creation the third tab is selected, so the "Importer" page is the one shown. The format
// fields, the example and the import itself come with the window's own commands.
#pragma once
#include <QWidget>

class QGroupBox;
class QTabBar;

class frmImportRecette : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmImportRecette *instance();
    static bool existe();
    ~frmImportRecette() override;

    QTabBar *TabStrip1;
    QGroupBox *Frame1[3]; // pages of tabs 1, 2, 3

    // Only the frame of the selected tab is shown.
    void TabStrip1_Click();

private:
    explicit frmImportRecette(QWidget *parent = nullptr);
};
