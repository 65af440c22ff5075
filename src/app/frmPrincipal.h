// frmPrincipal: the program's main window, a QMainWindow around the QMdiArea in which the recipe list
// window, the search windows and the other child windows live. It carries the menu bar, the toolbar
// BarreOutils of five buttons, the three-panel status bar BarreStatut, the context menus other windows
// pop up (MenuSelection, MenuRecette, MenuCopie, MenuIngredient) and the timer
// TimerIndexationAleatoire that indexes random recipes in the background while the program is idle.
//
// Menu items, sub-menus and separators are QActions / QMenus whose objectName is the item's name
// ("MenuRech_RechMot", "Separateur3", ...); other windows reach them through action() and menu(), and
// connect the commands that their own work owns to the item's triggered() signal.
#pragma once
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

// A background-indexing tick is running.
extern bool IndexationAleatoireEnCours;
// Ticks of this run that changed a recipe's ingredient index.
extern int NbRecettesIndexeesEnFond;

// The recipe a background tick indexes for a random number in [0, 1): Int(alea × nbRecettes) + 1, so
// every recipe 1..nbRecettes can be drawn; 0 when there is no recipe.
int RecetteTireeEnFond(double alea, int nbRecettes);
// Panel 1 after a tick changed recipes: "Indexation : " n " recette modifiée" / " recettes modifiées".
QString TexteIndexationEnFond(int nombre);
// The version box's text: version line, the maker's line, then the counts of recipes and of the
// ingredient base by kind.
QString TexteAPropos(int nbRecettes, int nbIngredients, int nbGroupes, int nbSynonymes, int nbDoses);

class frmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // The one main window, created hidden on first use (its MDIForm_Load runs then).
    static frmPrincipal *instance();
    // The main window when it exists, else nullptr.
    static frmPrincipal *existante();
    // Destroys the main window and its child windows (the program's end, and between tests).
    static void detruit();

    QMdiArea *zone() const { return zone_; }
    // A menu item or separator by name; nullptr when there is none.
    QAction *action(const QString &nom) const;
    // A menu, sub-menu or context menu by name ("MenuRech", "MenuRecette", ...); nullptr when none.
    QMenu *menu(const QString &nom) const;
    QToolBar *barreOutils() const { return barreOutils_; }
    // The toolbar button of that key (RECHMOT, RECHCAT, RECHINGR, AJOUTRECETTE, AIDE).
    QAction *boutonOutils(const QString &cle) const;

    // The items of the menu array MenuRech_HasardType: element 0 "Tous types de plat confondus", then
    // one per dish type loaded at start-up.
    const QList<QAction *> &MenuRech_HasardType() const { return hasardType_; }
    // Loads element `index` (1, 2, ...) of MenuRech_HasardType with its caption and tag ("T-n").
    void ChargeMenuHasardType(int index, const QString &libelle, const QString &tag);

    // Status-bar panels 1..3.
    QString textePanneau(int n) const;
    void ecritPanneau(int n, const QString &texte);
    QLabel *panneau(int n) const;

    QTimer *TimerIndexationAleatoire() const { return timerIndexation_; }
    // The random number generator of the background indexing, in [0, 1) (tests replace it).
    std::function<double()> alea;

    // A job that indexes recipes itself stops the background indexing: the timer goes off, then, while a
    // tick is still running, pending events run for at most attenteMaxMs. False when the tick did not
    // end in that time (the job must not start). The timer stays off until ReprendIndexationAleatoire.
    bool ArreteIndexationAleatoire(int attenteMaxMs = 10000);
    // The job's end: the timer runs again when MenuReserve_Aleatoirement is checked.
    void ReprendIndexationAleatoire();

    // The items of the popup MenuIngredient for a node of the ingredient manager: the creation and
    // conversion commands of a group or of a plain ingredient, captions naming the node.
    void PrepareMenuIngredient(bool groupe, const QString &nom);

    // The settings' checks put on the menu items (from ChargeParametres).
    void AppliqueReglages();

    // ---- Event handlers ----
    void MDIForm_Load();
    void MDIForm_Resize();
    // The recipe list window ends left of the column where the search windows dock, so that a search
    // window never covers the shown recipe's ingredient column: it is made narrower, as far as its minimum
    // width, then moved left, as far as the area's edge. Run by the layout after the search windows are
    // docked.
    void LaissePlaceAuxRecherches();
    // The normal end: caches, memorised searches, DERNIER_ARRET_NORMAL "O", settings saved. False when
    // the end was refused (a job runs, or the windows keep a pending edit).
    bool MDIForm_Unload();
    void BarreOutils_ButtonClick(const QString &cle);
    void TimerIndexationAleatoire_Timer();

    void MenuRech_RechMot_Click();
    void MenuRech_RechCateg_Click();
    void MenuRech_RechIngredients_Click();
    void MenuRech_HasardType_Click(int index);
    // The popup menu of the ingredient choice tree: selection files and finding the clicked ingredient.
    void MenuSelection_SauveSelection_Click();
    void MenuSelection_ChargeSelection_Click();
    void MenuSelection_ChercheIngredient_Click();
    void MenuAjout_AjoutRecette_Click();
    void MenuAjout_AjoutIngredient_Click();
    void MenuCommission_AfficheListeCommissions_Click();
    void MenuListesPratiques_AfficherFavorites_Click();
    // Shows the import window.
    void MenuSpecial_Import_Click();
    // Writes every personal recipe to a file in the import format, with the import window's markers.
    void MenuSpecial_Export_Click();
    // Gives the dish type chosen in the recipe list window to every recipe of the selected hit's group.
    void MenuSpecial_GenreListe_Click();
    void MenuReserve_Aleatoirement_Click();
    void MenuOptions_RechercheAuto_Click();
    void MenuOptions_SauveChangements_Click();
    void MenuOptions_RechPhotos_Click();
    void MenuOptions_OptionsRecherche_Click();
    void MenuOptions_FAQ_Click();
    void MenuOptions_APropos_Click();
    // The downloader fetches the manual, a newer version or recipe photos.
    void MenuAPropos_DocComplete_Click();
    void MenuOptions_DerniereVersion_Click();
    void MenuSpecial_TelechargePhotos_Click();
    // Whole-collection maintenance (CommandesEntretien.cpp).
    void MenuSpecial_TriRecettes_Click();
    void MenuSpecial_Grammaire_Click();
    void MenuSpecial_VerifiePhotos_Click();
    void MenuReserve_IndexerTout_Click();
    void MenuReserve_SauveTout_Click();
    void MenuReserve_StatCompression_Click();
    void MenuReserve_RecettesPerso_Click();
    void MenuReserve_CryptePhoto_Click();
    void MenuReserve_DecryptePhoto_Click();
    // The listed recipes: ingredient statistics, re-analysis; the category index rebuilt.
    void MenuSpecial_Statistiques_Click();
    void MenuSpecial_IndexerIngr_Click();
    void MenuSpecial_ConstrCateg_Click();
    // The similar-texts search over the whole store, with the progress window's stop button.
    void TextesRecettesDoubles_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    frmPrincipal();
    void StatistiquesCompression();
    ~frmPrincipal() override;
    void construitMenus();
    void construitBarreOutils();
    void construitBarreStatut();
    QAction *ajouteItem(QMenu *menu, const QString &nom, const QString &libelle);
    QAction *ajouteSeparateur(QMenu *menu, const QString &nom);
    QMenu *ajouteMenu(QMenu *parent, const QString &nom, const QString &libelle);
    void relie(const QString &nom, void (frmPrincipal::*commande)());
    void bascule(const QString &nomItem, const QString &cleReglage);

    QMdiArea *zone_ = nullptr;
    QToolBar *barreOutils_ = nullptr;
    QTimer *timerIndexation_ = nullptr;
    QList<QLabel *> panneaux_;
    QMap<QString, QAction *> actions_;
    QMap<QString, QMenu *> menus_;
    QMap<QString, QAction *> boutons_;
    QList<QAction *> hasardType_;
    bool indexationSuspendue_ = false; // a job stopped the timer until its end
    bool fermetureFaite_ = false;      // MDIForm_Unload ran: the close goes through
};
