/*
 * Builds the program's main window: menus, toolbar, three status panels and an MDI area holding
 * the child windows, then turns clicks into commands. Menu items are built first and registered by
 * name; signals are connected afterwards by looking those names up, so a name must exist before it
 * is connected. The commands themselves mostly hand over to Fenetres() or to job functions. A
 * one-second timer can index recipes at random in the background, sharing the busy state, the text
 * of panel 2 and IndexationAleatoireEnCours with the longer jobs so that the two do not write at
 * once. Closing goes through MDIForm_Unload, which may refuse, before the program ends.
 */
#include "app/frmPrincipal.h"
#include "platform/widgets/TexteSimple.h"
#include "windows/AffichageRecette.h"
#include "windows/CommandesIngredient.h"
#include "windows/CommandesRecette.h"
#include "windows/FenetreAjoutRecette.h"
#include "windows/FenetreImportRecette.h"
#include "recipes/ExportRecettes.h"
#include "recipes/FichierBrut.h"
#include "app/frmTraitementEnCours.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParCategories.h"
#include "windows/FenetreStatistiques.h"
#include "windows/ServicesFenetres.h"
#include "app/Demarrage.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/RecettesListees.h"
#include "app/Traitement.h"
#include "app/frmOptions.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/Rapport.h"
#include "recipes/LancementCueillon.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include "recipes/RecherchesMemorisees.h"
#include "recipes/RecettesSimilaires.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"
#include <QAction>
#include <QCloseEvent>
#include <algorithm>
#include <cmath>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <cmath>

// True only while TimerIndexationAleatoire_Timer is inside its call to IndexeRecettes.
// ArreteIndexationAleatoire waits for it to fall, and MDIForm_Unload refuses to close while it is
// set.
bool IndexationAleatoireEnCours = false;
// Counts the background ticks that changed a recipe, not the ticks run: a recipe drawn twice and
// changed twice counts for two. Nothing here sets it back to 0, so panel 1 shows a running total.
int NbRecettesIndexeesEnFond = 0;

namespace {
// A QPointer turns null by itself when the window is deleted by another route than detruit(), so
// existante() does not hand out a dangling pointer.
QPointer<frmPrincipal> g_principale;

// The program's state as SauveParametres keeps it: geometry only for a window in its normal state.
std::optional<EtatFenetrePrincipale> etatPourSauvegarde()
{
    // Asks for the existing window and not for instance(): saving the settings must not create a
    // main window as a side effect.
    frmPrincipal *p = frmPrincipal::existante();
    if (!p)
        return std::nullopt;
    // A window left where the start-up placed it keeps its saved place as it was read, when there is one:
    // cut to fit a smaller screen (or a larger scale) for this run, it comes back whole on the next one.
    if (CadreOuPlace(p)) {
        // The four keys must all hold a value for the saved place to be kept. If a single one is
        // empty, the saved place is incomplete and the present geometry is measured below instead.
        bool lue = true;
        for (const char *cle : {"LOGICIEL_HAUTEUR", "LOGICIEL_LARGEUR", "LOGICIEL_POS_GAUCHE", "LOGICIEL_POS_HAUT"})
            lue = lue && !ValeurOption(QString::fromLatin1(cle)).isEmpty();
        if (lue)
            return std::nullopt;
    }
    EtatFenetrePrincipale e;
    // The window state is a set of flags, so the test masks the three abnormal ones together; a
    // window that is merely active still counts as normal. The rectangle is filled in either case,
    // and the reader must look at this flag before using it.
    e.normale = !(p->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // The frame's geometry includes the title bar and borders, unlike geometry(). Settings hold
    // twips, so the four values are converted from pixels.
    const QRect g = p->frameGeometry();
    e.rectangle.gauche = PixelsVersTwips(g.x());
    e.rectangle.haut = PixelsVersTwips(g.y());
    e.rectangle.largeur = PixelsVersTwips(g.width());
    e.rectangle.hauteur = PixelsVersTwips(g.height());
    return e;
}
}

// Turns a random number from 0 up to 1 into a recipe number from 1 to nbRecettes, or 0 when there
// is no recipe. With 10 recipes, 0.0 gives 1, 0.57 gives floor(5.7) + 1 = 6 and 0.99 gives 10. The
// clamp matters for a source that returns exactly 1.0, which would otherwise give 11.
int RecetteTireeEnFond(double alea, int nbRecettes)
{
    if (nbRecettes < 1)
        return 0;
    const int n = int(std::floor(alea * nbRecettes)) + 1;
    return std::clamp(n, 1, nbRecettes);
}

// Only exactly 1 takes the singular: 1 gives "Indexation : 1 recette modifiée", 2 gives
// "Indexation : 2 recettes modifiées".
QString TexteIndexationEnFond(int nombre)
{
    return QStringLiteral("Indexation : ") + QString::number(nombre)
           + (nombre == 1 ? QStringLiteral(" recette modifiée") : QStringLiteral(" recettes modifiées"));
}

// The counts come in as parameters, so the text can be built without the window or the loaded
// store. The word for recipes takes its plural from 2 upwards; the other nouns are fixed text.
QString TexteAPropos(int nbRecettes, int nbIngredients, int nbGroupes, int nbSynonymes, int nbDoses)
{
    return QStringLiteral("Mijotin - Version ") + TexteVersion() + QStringLiteral("\r\n") + QStringLiteral("Un logiciel de cuisine pour mijoter chez soi.")
           + QStringLiteral("\r\n\r\n") + QString::number(nbRecettes) + QStringLiteral(" recette")
           + (nbRecettes > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(", ")
           + QString::number(nbIngredients) + QStringLiteral(" ingrédients, ") + QString::number(nbGroupes)
           + QStringLiteral(" groupes, ") + QString::number(nbSynonymes) + QStringLiteral(" synonymes, ")
           + QString::number(nbDoses) + QStringLiteral(" doses.");
}

// Creation has two steps on purpose. The pointer is stored before MDIForm_Load runs, because
// loading opens child windows and code reached from there may ask for instance() or existante();
// it then finds this window instead of starting a second one.
frmPrincipal *frmPrincipal::instance()
{
    if (!g_principale) {
        g_principale = new frmPrincipal();
        g_principale->MDIForm_Load();
    }
    return g_principale;
}

// Null before the first instance() and again after detruit(). Code that must not bring the window
// to life uses this one and tests the result.
frmPrincipal *frmPrincipal::existante()
{
    return g_principale;
}

// Ends the main window without asking anything: the questions and the saving of settings belong to
// MDIForm_Unload. Calling it with no window, or twice, is allowed.
void frmPrincipal::detruit()
{
    // Backup copies still under way (an end after a fatal problem, a test) finish first: the folder may
    // go or be unlocked right after.
    AttendSauvegardeSecurite();
    // Done before the test below, so it happens even when there is no main window. The options
    // window lives inside the main window's area and goes before its parent does.
    frmOptions::detruit();
    if (!g_principale)
        return;
    // The global is cleared before the delete, so that code run while the window is being
    // destroyed sees existante() return null rather than a half-destroyed object. Fenetres() drops
    // its windows before the area that holds them disappears.
    frmPrincipal *p = g_principale;
    g_principale = nullptr;
    Fenetres().oublieFenetres();
    delete p;
}

// Builds the widgets and their connections only; hiding the context menus and loading the child
// windows wait for MDIForm_Load. The three status panels must exist before the first
// MDIForm_Resize, which indexes them without checking how many there are.
frmPrincipal::frmPrincipal()
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Mijotin"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    zone_ = new QMdiArea(this);
    zone_->setObjectName(QStringLiteral("ZoneMDI"));
    zone_->setBackground(palette().brush(QPalette::Dark));
    // A child window placed partly beyond the area (the photo window below the recipe list on a small
    // screen) stays reachable: the area scrolls to it.
    zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    zone_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(zone_);
    // Every child window opens whole inside the area's visible part, whatever size and place it had.
    GardeEnfantsDansZone(zone_);
    // The size kept in the settings may come from a larger screen, or leave no room for the frame: the
    // window opens whole inside the available screen.
    GardeDansEcranAChaqueAffichage(this);
    // The random source is a replaceable callable, so a caller can put a fixed sequence in its
    // place. The default gives values from 0 included to 1 excluded, the range RecetteTireeEnFond
    // expects.
    alea = [] { return QRandomGenerator::global()->generateDouble(); };
    construitMenus();
    construitBarreOutils();
    construitBarreStatut();
    timerIndexation_ = new QTimer(this);
    timerIndexation_->setObjectName(QStringLiteral("TimerIndexationAleatoire"));
    // The interval is set but the timer is not started: it runs only once the menu item
    // MenuReserve_Aleatoirement is checked.
    timerIndexation_->setInterval(1000);
    connect(timerIndexation_, &QTimer::timeout, this, [this] { ExecuteCommande([this] { TimerIndexationAleatoire_Timer(); }); });
    // Hands the settings code a function that describes this window at saving time. The destructor
    // takes it back, so the hook exists only as long as the window.
    EtatPrincipalePourSauvegarde = etatPourSauvegarde;
}

frmPrincipal::~frmPrincipal()
{
    EtatPrincipalePourSauvegarde = nullptr;
}

// Creates an item and registers it under its name, which is also its object name. Names must be
// unique across all the menus, separators and submenus, since actions_ is one table and a second
// insert under the same name would replace the first. The menu owns the action; the table only
// points to it.
QAction *frmPrincipal::ajouteItem(QMenu *menu, const QString &nom, const QString &libelle)
{
    QAction *a = menu->addAction(libelle);
    a->setObjectName(nom);
    actions_.insert(nom, a);
    return a;
}

// Separators are registered like ordinary items because some are looked up later:
// PrepareMenuIngredient fetches "Separateur8" by name.
QAction *frmPrincipal::ajouteSeparateur(QMenu *menu, const QString &nom)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(nom);
    actions_.insert(nom, a);
    return a;
}

// With a parent, the new menu becomes its submenu; without one it belongs to the window and may
// join the menu bar. It enters menus_ as a menu and actions_ as the action that stands for it, so
// a whole menu can be hidden or disabled like a single item.
QMenu *frmPrincipal::ajouteMenu(QMenu *parent, const QString &nom, const QString &libelle)
{
    QMenu *m = parent ? parent->addMenu(libelle) : new QMenu(libelle, this);
    // A label equal to the name is the mark of a context menu: "MenuRech" with "&Recherches" goes
    // into the bar, "MenuCopie" with "MenuCopie" stays out. Giving a context menu a proper label
    // would therefore make it appear in the bar.
    if (!parent && nom.startsWith(QLatin1String("Menu")) && libelle != nom)
        menuBar()->addMenu(m);
    m->setObjectName(nom);
    m->menuAction()->setObjectName(nom);
    menus_.insert(nom, m);
    actions_.insert(nom, m->menuAction());
    return m;
}

// Connects a registered item to a command without arguments, run through ExecuteCommande. The item
// must already have been built: an unknown name gives a null action, and Qt then makes no
// connection.
void frmPrincipal::relie(const QString &nom, void (frmPrincipal::*commande)())
{
    connect(actions_.value(nom), &QAction::triggered, this, [this, commande] { ExecuteCommande([this, commande] { (this->*commande)(); }); });
}

// Works in two passes: all menus and items first, then the connections, since these find their
// items by name. A new item needs a line in both passes, or it shows but does nothing when
// clicked. Items whose command needs a particular window or their own action are connected after
// the relie() calls.
void frmPrincipal::construitMenus()
{
    // Top-level menus appear in the menu bar; the four context menus stay out of it (other windows pop
    // them up).
    QMenu *m = ajouteMenu(nullptr, QStringLiteral("MenuRech"), QStringLiteral("&Recherches"));
    ajouteItem(m, QStringLiteral("MenuRech_RechMot"), QStringLiteral("Recherche par &mot"));
    ajouteItem(m, QStringLiteral("MenuRech_RechCateg"), QStringLiteral("Recherche par &catégories"));
    ajouteItem(m, QStringLiteral("MenuRech_RechIngredients"), QStringLiteral("Recherche par &ingrédients"));
    ajouteSeparateur(m, QStringLiteral("Separateur3"));
    QMenu *hasard = ajouteMenu(m, QStringLiteral("MenuRech_Hasard"), QStringLiteral("&Proposer 10 recettes au hasard"));
    // Entry 0 is the fixed one, for all dish types. It must be appended first, because the
    // position in hasardType_ is the index the click passes on, and it carries no data, which
    // MenuRech_HasardType_Click reads as type 0. ChargeMenuHasardType adds the entries from 1 on.
    QAction *tous = hasard->addAction(QStringLiteral("Tous types de plat confondus"));
    tous->setObjectName(QStringLiteral("MenuRech_HasardType_0"));
    hasardType_.append(tous);
    connect(tous, &QAction::triggered, this, [this] { ExecuteCommande([this] { MenuRech_HasardType_Click(0); }); });

    m = ajouteMenu(nullptr, QStringLiteral("MenuAjout"), QStringLiteral("R&ecettes"));
    ajouteItem(m, QStringLiteral("MenuAjout_AjoutRecette"), QStringLiteral("Ajouter une &recette manuellement"));
    // The prefix of a name does not tell which menu an item sits in: this one is in MenuAjout.
    // Lookups go by name alone, so an item can move to another menu without touching the rest of
    // the code.
    ajouteItem(m, QStringLiteral("MenuSpecial_GenreListe"),
               QStringLiteral("&Fixer le même type de plat pour les autres recettes du groupe"))
        ->setEnabled(false);
    ajouteSeparateur(m, QStringLiteral("MenuAjout_Separateur2"));
    ajouteItem(m, QStringLiteral("MenuSpecial_Import"), QStringLiteral("I&mporter un fichier de recettes"));
    ajouteItem(m, QStringLiteral("MenuSpecial_Export"), QStringLiteral("&Exporter les recettes personnelles"));
    ajouteSeparateur(m, QStringLiteral("Separateur9"));
    ajouteItem(m, QStringLiteral("MenuSpecial_Statistiques"),
               QStringLiteral("&Statistiques sur les ingrédients des recettes affichées"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuListesPratiques"), QStringLiteral("&Listes pratiques"));
    ajouteItem(m, QStringLiteral("MenuCommission_AfficheListeCommissions"), QStringLiteral("&Liste des commissions"));
    ajouteItem(m, QStringLiteral("MenuListesPratiques_AfficherFavorites"), QStringLiteral("&Liste des recettes favorites"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuSpecial"), QStringLiteral("&Gestion"));
    QMenu *s = ajouteMenu(m, QStringLiteral("PasDeSelection2"), QStringLiteral("&Recettes"));
    ajouteItem(s, QStringLiteral("MenuSpecial_TriRecettes"), QStringLiteral("&Trier toutes les recettes par titre"));
    ajouteItem(s, QStringLiteral("MenuSpecial_Grammaire"), QStringLiteral("&Rechercher les recettes à la ponctuation douteuse"));
    s = ajouteMenu(m, QStringLiteral("MnuPhoto"), QStringLiteral("&Photos"));
    ajouteItem(s, QStringLiteral("MenuSpecial_TelechargePhotos"), QStringLiteral("&Télécharger des photos de recettes"));
    s = ajouteMenu(m, QStringLiteral("PasDeSelection4"), QStringLiteral("&Catégories"));
    ajouteItem(s, QStringLiteral("MenuSpecial_ConstrCateg"), QStringLiteral("&Reconstruire la liste des catégories"));
    s = ajouteMenu(m, QStringLiteral("PasDeSelection1"), QStringLiteral("&Ingrédients"));
    ajouteItem(s, QStringLiteral("MenuAjout_AjoutIngredient"), QStringLiteral("Gestion des ingrédients"));
    ajouteSeparateur(s, QStringLiteral("Separateur10"));
    ajouteItem(s, QStringLiteral("MenuReserve_IndexerTout"),
               QStringLiteral("I&ndexer les ingrédients de toutes les recettes du logiciel"));
    ajouteItem(s, QStringLiteral("MenuSpecial_IndexerIngr"), QStringLiteral("&Indexer les ingrédients des recettes affichées"));
    // For a checkable item Qt turns the mark over before it sends triggered, so the command reads
    // the new state and must not change it again.
    ajouteItem(s, QStringLiteral("MenuReserve_Aleatoirement"),
               QStringLiteral("&Indexer les ingrédients des recettes en fond de tâche (aléatoirement)"))
        ->setCheckable(true);

    m = ajouteMenu(nullptr, QStringLiteral("MenuOptions"), QStringLiteral("&Options"));
    ajouteItem(m, QStringLiteral("MenuOptions_RechercheAuto"), QStringLiteral("&Recherche automatique des ingrédients de la recette"))
        ->setCheckable(true);
    ajouteItem(m, QStringLiteral("MenuOptions_SauveChangements"),
               QStringLiteral("&Sauver automatiquement les changements de la recette affichée"))
        ->setCheckable(true);
    ajouteItem(m, QStringLiteral("MenuOptions_RechPhotos"), QStringLiteral("Rechercher et &afficher les photos"))->setCheckable(true);
    ajouteSeparateur(m, QStringLiteral("Separation1"));
    ajouteItem(m, QStringLiteral("MenuOptions_OptionsRecherche"), QStringLiteral("O&ptions diverses"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuAPropos"), QStringLiteral("&Aide"));
    ajouteItem(m, QStringLiteral("MenuAPropos_DocComplete"), QStringLiteral("&Documentation du logiciel"));
    ajouteItem(m, QStringLiteral("MenuOptions_FAQ"), QStringLiteral("&Questions fréquentes"));
    ajouteSeparateur(m, QStringLiteral("MenuOptions_Separateur2"));
    ajouteItem(m, QStringLiteral("MenuOptions_APropos"), QStringLiteral("&Infos sur la version"));
    ajouteItem(m, QStringLiteral("MenuOptions_DerniereVersion"), QStringLiteral("Rechercher la &dernière version du logiciel"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuReserve"), QStringLiteral("&Fonctions réservées"));
    ajouteItem(m, QStringLiteral("MenuReserve_CryptePhoto"), QStringLiteral("&Crypter une ou plusieurs photos"));
    ajouteItem(m, QStringLiteral("MenuReserve_DecryptePhoto"), QStringLiteral("&Décrypter une photo"));
    ajouteItem(m, QStringLiteral("MenuSpecial_VerifiePhotos"), QStringLiteral("&Vérifier les photos existantes"));
    ajouteSeparateur(m, QStringLiteral("Separation4"));
    ajouteItem(m, QStringLiteral("TextesRecettesDoubles"), QStringLiteral("Rechercher les textes de recettes similaires"));
    ajouteSeparateur(m, QStringLiteral("Separation2"));
    ajouteItem(m, QStringLiteral("MenuReserve_RecettesPerso"),
               QStringLiteral("&Passer toutes les recettes personnelles comme celles de la base"));
    ajouteItem(m, QStringLiteral("MenuReserve_SauveTout"), QStringLiteral("Re-sauver &toutes les recettes (enlève la compression)"));
    ajouteItem(m, QStringLiteral("MenuReserve_RecettesPersoUnique"), QStringLiteral("P&asser cette recette en personnelle"));
    ajouteItem(m, QStringLiteral("MenuReserve_RecettesBaseUnique"), QStringLiteral("Pa&sser cette recette en celle de la base"));
    ajouteSeparateur(m, QStringLiteral("Separateur11"));
    ajouteItem(m, QStringLiteral("MenuReserve_LegendePhoto"), QStringLiteral("Lé&gende sur les photos"))->setCheckable(true);
    ajouteSeparateur(m, QStringLiteral("Separateur13"));
    ajouteItem(m, QStringLiteral("MenuReserve_StatCompression"), QStringLiteral("S&tatistiques sur la compression"));

    // Context menus: created apart from the menu bar.
    m = ajouteMenu(nullptr, QStringLiteral("MenuSelection"), QStringLiteral("MenuSelection"));
    ajouteItem(m, QStringLiteral("MenuSelection_SauveSelection"), QStringLiteral("Sauvegarder toute la sélection d'ingrédients"));
    ajouteItem(m, QStringLiteral("MenuSelection_ChargeSelection"), QStringLiteral("Charger une autre sélection d'ingrédients"));
    ajouteItem(m, QStringLiteral("MenuSelection_ChercheIngredient"), QStringLiteral("Retrouver cet ingrédient"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuRecette"), QStringLiteral("MenuRecette"));
    ajouteItem(m, QStringLiteral("MenuRecette_CopierRecette"), QStringLiteral("Copier la recette"));
    ajouteItem(m, QStringLiteral("MenuRecette_CopierSelection"), QStringLiteral("Copier la sélection"));
    ajouteItem(m, QStringLiteral("MenuRecette_CollerPressePapier"), QStringLiteral("Coller le presse-papier"));
    ajouteSeparateur(m, QStringLiteral("Separation16"));
    ajouteItem(m, QStringLiteral("MenuRecette_ImprimerRecette"), QStringLiteral("Imprimer la recette"));
    ajouteSeparateur(m, QStringLiteral("Separation15"));
    ajouteItem(m, QStringLiteral("MenuRecette_ModifierTitreRecette"), QStringLiteral("Modifier le titre de la recette"));
    ajouteItem(m, QStringLiteral("MenuRecette_IngrDansPremierParag"),
               QStringLiteral("Tous les ingrédients sont précisés dans le 1er paragraphe"));
    ajouteSeparateur(m, QStringLiteral("Separation14"));
    ajouteItem(m, QStringLiteral("MenuRecette_PhotoRecette"), QStringLiteral("Photo de la recette"));
    ajouteSeparateur(m, QStringLiteral("Separation3"));
    ajouteItem(m, QStringLiteral("MenuRecette_Commentaire"), QStringLiteral("Commentaire de la recette"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuCopie"), QStringLiteral("MenuCopie"));
    ajouteItem(m, QStringLiteral("Copier"), QStringLiteral("Copier"));
    ajouteItem(m, QStringLiteral("Couper"), QStringLiteral("Couper"));
    ajouteItem(m, QStringLiteral("Coller"), QStringLiteral("Coller"));

    m = ajouteMenu(nullptr, QStringLiteral("MenuIngredient"), QStringLiteral("MenuIngredient"));
    ajouteItem(m, QStringLiteral("MenuIngredient_CreeIngredient"), QStringLiteral("Création auto d'un ingrédient du groupe sélectionné"));
    ajouteItem(m, QStringLiteral("MenuIngredient_CreeSousGroupe"), QStringLiteral("Création auto d'un sous-groupe du groupe sélectionné"));
    ajouteItem(m, QStringLiteral("MenuIngredient_CreeSynonymeGroupe"), QStringLiteral("Création auto d'un synonyme du groupe sélectionné"));
    ajouteItem(m, QStringLiteral("MenuIngredient_CreeSynonymeIngr"), QStringLiteral("Création auto d'un synonyme de l'ingrédient sélectionné"));
    ajouteItem(m, QStringLiteral("MenuIngredient_CreeDoseIngr"), QStringLiteral("Création auto d'une dose de l'ingrédient sélectionné"));
    ajouteItem(m, QStringLiteral("MenuIngredient_CreeDoseGroupe"), QStringLiteral("Création auto d'une dose du groupe sélectionné"));
    ajouteSeparateur(m, QStringLiteral("Separateur8"));
    ajouteItem(m, QStringLiteral("MenuIngredient_DevientSynonyme"), QStringLiteral("Transformer cet ingrédient en synonyme"));
    ajouteItem(m, QStringLiteral("MenuIngredient_DevientGroupe"), QStringLiteral("Transformer cet ingrédient en groupe"));
    ajouteItem(m, QStringLiteral("MenuIngredient_DevientDose"), QStringLiteral("Transformer cet ingrédient en dose"));
    ajouteItem(m, QStringLiteral("MenuIngredient_DevientIngredient"), QStringLiteral("Transformer ce groupe en ingrédient"));
    ajouteSeparateur(m, QStringLiteral("Separateur7"));
    ajouteItem(m, QStringLiteral("MenuIngredient_Autre"), QStringLiteral("Création manuelle"));

    relie(QStringLiteral("MenuRech_RechMot"), &frmPrincipal::MenuRech_RechMot_Click);
    relie(QStringLiteral("MenuRech_RechCateg"), &frmPrincipal::MenuRech_RechCateg_Click);
    relie(QStringLiteral("MenuRech_RechIngredients"), &frmPrincipal::MenuRech_RechIngredients_Click);
    relie(QStringLiteral("MenuSelection_SauveSelection"), &frmPrincipal::MenuSelection_SauveSelection_Click);
    relie(QStringLiteral("MenuSelection_ChargeSelection"), &frmPrincipal::MenuSelection_ChargeSelection_Click);
    relie(QStringLiteral("MenuSelection_ChercheIngredient"), &frmPrincipal::MenuSelection_ChercheIngredient_Click);
    relie(QStringLiteral("MenuAjout_AjoutRecette"), &frmPrincipal::MenuAjout_AjoutRecette_Click);
    relie(QStringLiteral("MenuAjout_AjoutIngredient"), &frmPrincipal::MenuAjout_AjoutIngredient_Click);
    relie(QStringLiteral("MenuCommission_AfficheListeCommissions"), &frmPrincipal::MenuCommission_AfficheListeCommissions_Click);
    relie(QStringLiteral("MenuListesPratiques_AfficherFavorites"), &frmPrincipal::MenuListesPratiques_AfficherFavorites_Click);
    relie(QStringLiteral("MenuSpecial_Import"), &frmPrincipal::MenuSpecial_Import_Click);
    relie(QStringLiteral("MenuSpecial_Export"), &frmPrincipal::MenuSpecial_Export_Click);
    relie(QStringLiteral("MenuSpecial_GenreListe"), &frmPrincipal::MenuSpecial_GenreListe_Click);
    relie(QStringLiteral("MenuReserve_Aleatoirement"), &frmPrincipal::MenuReserve_Aleatoirement_Click);
    relie(QStringLiteral("MenuOptions_RechercheAuto"), &frmPrincipal::MenuOptions_RechercheAuto_Click);
    relie(QStringLiteral("MenuOptions_SauveChangements"), &frmPrincipal::MenuOptions_SauveChangements_Click);
    relie(QStringLiteral("MenuOptions_RechPhotos"), &frmPrincipal::MenuOptions_RechPhotos_Click);
    relie(QStringLiteral("MenuOptions_OptionsRecherche"), &frmPrincipal::MenuOptions_OptionsRecherche_Click);
    relie(QStringLiteral("MenuOptions_FAQ"), &frmPrincipal::MenuOptions_FAQ_Click);
    relie(QStringLiteral("MenuOptions_APropos"), &frmPrincipal::MenuOptions_APropos_Click);
    relie(QStringLiteral("MenuAPropos_DocComplete"), &frmPrincipal::MenuAPropos_DocComplete_Click);
    relie(QStringLiteral("MenuOptions_DerniereVersion"), &frmPrincipal::MenuOptions_DerniereVersion_Click);
    relie(QStringLiteral("MenuSpecial_TelechargePhotos"), &frmPrincipal::MenuSpecial_TelechargePhotos_Click);
    relie(QStringLiteral("MenuSpecial_TriRecettes"), &frmPrincipal::MenuSpecial_TriRecettes_Click);
    relie(QStringLiteral("MenuSpecial_Grammaire"), &frmPrincipal::MenuSpecial_Grammaire_Click);
    relie(QStringLiteral("MenuSpecial_VerifiePhotos"), &frmPrincipal::MenuSpecial_VerifiePhotos_Click);
    relie(QStringLiteral("MenuReserve_IndexerTout"), &frmPrincipal::MenuReserve_IndexerTout_Click);
    relie(QStringLiteral("MenuReserve_SauveTout"), &frmPrincipal::MenuReserve_SauveTout_Click);
    relie(QStringLiteral("MenuReserve_StatCompression"), &frmPrincipal::MenuReserve_StatCompression_Click);
    relie(QStringLiteral("MenuReserve_RecettesPerso"), &frmPrincipal::MenuReserve_RecettesPerso_Click);
    relie(QStringLiteral("MenuReserve_CryptePhoto"), &frmPrincipal::MenuReserve_CryptePhoto_Click);
    relie(QStringLiteral("MenuReserve_DecryptePhoto"), &frmPrincipal::MenuReserve_DecryptePhoto_Click);
    relie(QStringLiteral("TextesRecettesDoubles"), &frmPrincipal::TextesRecettesDoubles_Click);
    relie(QStringLiteral("MenuSpecial_Statistiques"), &frmPrincipal::MenuSpecial_Statistiques_Click);
    relie(QStringLiteral("MenuSpecial_IndexerIngr"), &frmPrincipal::MenuSpecial_IndexerIngr_Click);
    relie(QStringLiteral("MenuSpecial_ConstrCateg"), &frmPrincipal::MenuSpecial_ConstrCateg_Click);

    // The recipe popup and the reserved recipe items act on the recipe shown in the recipe list window.
    const std::pair<const char *, void (*)(frmListeRecettes &)> commandesRecette[] = {
        {"MenuRecette_CopierRecette", MenuRecette_CopierRecette_Click},
        {"MenuRecette_CopierSelection", MenuRecette_CopierSelection_Click},
        {"MenuRecette_CollerPressePapier", MenuRecette_CollerPressePapier_Click},
        {"MenuRecette_ImprimerRecette", MenuRecette_ImprimerRecette_Click},
        {"MenuRecette_ModifierTitreRecette", MenuRecette_ModifierTitreRecette_Click},
        {"MenuRecette_IngrDansPremierParag", MenuRecette_IngrDansPremierParag_Click},
        {"MenuRecette_PhotoRecette", MenuRecette_PhotoRecette_Click},
        {"MenuRecette_Commentaire", MenuRecette_Commentaire_Click},
    };
    // The list window is fetched at the moment of the click, not while the menus are being built,
    // when the main window is still under construction and the child windows are not loaded.
    for (const auto &[nom, commande] : commandesRecette)
        connect(action(QString::fromLatin1(nom)), &QAction::triggered, this,
                [commande] { commande(*frmListeRecettes::instance()); });
    // The edit popup works on the new-recipe window's text.
    const std::pair<const char *, void (frmAjoutRecette::*)()> commandesCopie[] = {
        {"Copier", &frmAjoutRecette::Copier_Click},
        {"Couper", &frmAjoutRecette::Couper_Click},
        {"Coller", &frmAjoutRecette::Coller_Click},
    };
    // Here the window's existence is tested first, unlike the recipe commands above: copying,
    // cutting or pasting must not open an empty new-recipe window, so without one the click does
    // nothing.
    for (const auto &[nom, commande] : commandesCopie)
        connect(action(QString::fromLatin1(nom)), &QAction::triggered, this, [commande] {
            if (frmAjoutRecette::existe())
                (frmAjoutRecette::instance()->*commande)();
        });
    // These three commands also receive the item that was clicked. The captured pointer is the
    // sender of the connection itself, so it cannot outlive the action it points to.
    QAction *base = action(QStringLiteral("MenuReserve_RecettesBaseUnique"));
    connect(base, &QAction::triggered, this, [base] { MenuReserve_RecettesBaseUnique_Click(*frmListeRecettes::instance(), *base); });
    QAction *perso = action(QStringLiteral("MenuReserve_RecettesPersoUnique"));
    connect(perso, &QAction::triggered, this, [perso] { MenuReserve_RecettesPersoUnique_Click(*frmListeRecettes::instance(), *perso); });
    QAction *legende = action(QStringLiteral("MenuReserve_LegendePhoto"));
    connect(legende, &QAction::triggered, this, [legende] { MenuReserve_LegendePhoto_Click(*legende); });

    // The ingredient popup acts on the node selected in the ingredient manager's tree.
    const std::pair<const char *, CommandeIngredient> commandesIngredient[] = {
        {"MenuIngredient_CreeIngredient", CommandeIngredient::CreeIngredient},
        {"MenuIngredient_CreeSousGroupe", CommandeIngredient::CreeSousGroupe},
        {"MenuIngredient_CreeSynonymeGroupe", CommandeIngredient::CreeSynonymeGroupe},
        {"MenuIngredient_CreeSynonymeIngr", CommandeIngredient::CreeSynonymeIngr},
        {"MenuIngredient_CreeDoseIngr", CommandeIngredient::CreeDoseIngr},
        {"MenuIngredient_CreeDoseGroupe", CommandeIngredient::CreeDoseGroupe},
        {"MenuIngredient_DevientSynonyme", CommandeIngredient::DevientSynonyme},
        {"MenuIngredient_DevientGroupe", CommandeIngredient::DevientGroupe},
        {"MenuIngredient_DevientDose", CommandeIngredient::DevientDose},
        {"MenuIngredient_DevientIngredient", CommandeIngredient::DevientIngredient},
        {"MenuIngredient_Autre", CommandeIngredient::Autre},
    };
    // All the entries go through one function with an enumerated value. A new ingredient command
    // needs a line in this table, an item in the menu, and a line in PrepareMenuIngredient if it
    // suits only groups or only ingredients.
    for (const auto &[nom, commande] : commandesIngredient)
        connect(action(QString::fromLatin1(nom)), &QAction::triggered, this,
                [commande] { ExecuteCommandeIngredient(commande); });
}

// Fits the ingredient popup to the selected node: groupe says whether it is a group, nom is the
// name to quote. Five items suit a group and five an ingredient, and the other five are hidden.
// "MenuIngredient_Autre" is not in the table, so it stays as it is for both kinds.
void frmPrincipal::PrepareMenuIngredient(bool groupe, const QString &nom)
{
    const QString cite = QLatin1Char('"') + nom + QLatin1Char('"');
    // A null libelle means that the item keeps the text given when it was built; otherwise the
    // quoted name is added at the end of the label.
    struct Item {
        const char *nom;
        bool pourGroupe;
        const char *libelle;
    };
    const Item items[] = {
        {"MenuIngredient_CreeIngredient", true, "Créer un ingrédient dans le groupe "},
        {"MenuIngredient_CreeSousGroupe", true, "Créer un sous-groupe dans le groupe "},
        {"MenuIngredient_CreeSynonymeGroupe", true, "Créer un synonyme du groupe "},
        {"MenuIngredient_CreeSynonymeIngr", false, "Créer un synonyme de l'ingrédient "},
        {"MenuIngredient_CreeDoseIngr", false, "Créer une dose de l'ingrédient "},
        {"MenuIngredient_CreeDoseGroupe", true, "Créer une dose du groupe "},
        {"MenuIngredient_DevientSynonyme", false, nullptr},
        {"MenuIngredient_DevientGroupe", false, nullptr},
        {"MenuIngredient_DevientDose", false, nullptr},
        {"MenuIngredient_DevientIngredient", true, nullptr},
    };
    for (const Item &i : items) {
        QAction *a = action(QString::fromLatin1(i.nom));
        // Labels are rewritten only for the items being shown. A hidden one keeps the name of an
        // earlier node, so this method has to run before each opening of the popup. For a group
        // called Fruits, the first item reads: Créer un ingrédient dans le groupe "Fruits".
        a->setVisible(i.pourGroupe == groupe);
        if (i.libelle && i.pourGroupe == groupe)
            a->setText(QString::fromUtf8(i.libelle) + LibelleSimple(cite));
    }
    // The separator is needed for both kinds, since at least one transformation item remains below
    // it: one for a group, three for an ingredient.
    action(QStringLiteral("Separateur8"))->setVisible(true);
}

// Builds the buttons from a table. The key of a row serves four times: in the object name, as the
// action's data, as the key in boutons_ and as the argument of BarreOutils_ButtonClick. A new row
// therefore needs a matching branch there.
void frmPrincipal::construitBarreOutils()
{
    barreOutils_ = addToolBar(QStringLiteral("BarreOutils"));
    barreOutils_->setObjectName(QStringLiteral("BarreOutils"));
    barreOutils_->setMovable(false);
    barreOutils_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Bouton {
        const char *cle;
        const char *libelle;
        const char *bulle;
        QStyle::StandardPixmap image;
    };
    const Bouton boutons[] = {
        {"RECHMOT", "Recherche par mot", "Recherche par mot", QStyle::SP_FileDialogContentsView},
        {"RECHCAT", "Recherche par catég.", "Recherche par catégorie", QStyle::SP_DirOpenIcon},
        {"RECHINGR", "Recherche par ingréd.", "Recherche par ingrédients", QStyle::SP_FileDialogListView},
        {"AJOUTRECETTE", "Ajouter une recette", "Ajouter une recette", QStyle::SP_FileIcon},
        {"AIDE", "Aide complète", "Aide complète", QStyle::SP_DialogHelpButton},
    };
    for (const Bouton &b : boutons) {
        // The key is plain ASCII, while labels and tooltips contain accents and have to be read as
        // UTF-8. The key is copied into the lambda because the table is gone once this method
        // returns.
        const QString cle = QString::fromLatin1(b.cle);
        QAction *a = barreOutils_->addAction(style()->standardIcon(b.image), QString::fromUtf8(b.libelle));
        a->setObjectName(QStringLiteral("BarreOutils_") + cle);
        a->setToolTip(QString::fromUtf8(b.bulle));
        a->setData(cle);
        boutons_.insert(cle, a);
        connect(a, &QAction::triggered, this, [this, cle] { ExecuteCommande([this, cle] { BarreOutils_ButtonClick(cle); }); });
    }
}

void frmPrincipal::construitBarreStatut()
{
    QStatusBar *barre = statusBar();
    barre->setObjectName(QStringLiteral("BarreStatut"));
    barre->setSizeGripEnabled(true);
    // Panels are numbered from 1 in names and in the accessors but stored from 0 in panneaux_. The
    // stretch factors 1, 2, 2 match the 20, 40 and 40 per cent that MDIForm_Resize later sets as
    // fixed widths.
    for (int i = 1; i <= 3; ++i) {
        auto *l = new Etiquette(barre);
        l->setObjectName(QStringLiteral("BarreStatut_Panneau%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        barre->addWidget(l, i == 1 ? 1 : 2);
        panneaux_.append(l);
    }
}

// Null for a name that construitMenus did not register. Callers such as AppliqueReglages use the
// result without a test, so renaming an item means changing every place where its name is written.
QAction *frmPrincipal::action(const QString &nom) const
{
    return actions_.value(nom, nullptr);
}

QMenu *frmPrincipal::menu(const QString &nom) const
{
    return menus_.value(nom, nullptr);
}

QAction *frmPrincipal::boutonOutils(const QString &cle) const
{
    return boutons_.value(cle, nullptr);
}

// Sets the label and tag of one dish type entry, creating entries as needed. Index 0 is refused
// because it belongs to the fixed entry. Calling again with the same index rewrites the entry in
// place without connecting it twice.
void frmPrincipal::ChargeMenuHasardType(int index, const QString &libelle, const QString &tag)
{
    if (index < 1)
        return;
    QMenu *hasard = menus_.value(QStringLiteral("MenuRech_Hasard"));
    // The list grows without holes up to the index asked for. With only entry 0 present, index 3
    // creates 1, 2 and 3; entries 1 and 2 stay without text until their own call. Each lambda
    // captures its own i, so the click reports the entry's position and not the last one reached.
    while (hasardType_.size() <= index) {
        const int i = int(hasardType_.size());
        QAction *a = hasard->addAction(QString());
        a->setObjectName(QStringLiteral("MenuRech_HasardType_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { ExecuteCommande([this, i] { MenuRech_HasardType_Click(i); }); });
        hasardType_.append(a);
    }
    hasardType_[index]->setText(libelle);
    hasardType_[index]->setData(tag);
}

// The number starts at 1; outside the range the text is empty. The text of panel 2 is more than
// display: the background indexing reads it and works only when it says "Prêt", so changing that
// word elsewhere would stop the indexing.
QString frmPrincipal::textePanneau(int n) const
{
    return n >= 1 && n <= panneaux_.size() ? panneaux_.at(n - 1)->text() : QString();
}

// A number outside the range is ignored, so status messages can be sent without knowing how many
// panels there are.
void frmPrincipal::ecritPanneau(int n, const QString &texte)
{
    if (n >= 1 && n <= panneaux_.size())
        panneaux_.at(n - 1)->setText(texte);
}

QLabel *frmPrincipal::panneau(int n) const
{
    return n >= 1 && n <= panneaux_.size() ? panneaux_.at(n - 1) : nullptr;
}

// Puts the menu marks in line with the loaded settings. setChecked does not send triggered, the
// signal the commands are connected to, so no command runs and bascule does not turn the settings
// over again.
void frmPrincipal::AppliqueReglages()
{
    const ReglagesFenetres &r = ReglagesCharges;
    action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(r.rechercheIngredientAuto);
    action(QStringLiteral("MenuOptions_RechPhotos"))->setChecked(r.afficherPhotos);
    action(QStringLiteral("MenuOptions_SauveChangements"))->setChecked(r.sauveModifRecetteAuto);
    // The mark is only ever set here: a setting that is off leaves the item as it stands.
    if (r.legendePhoto)
        action(QStringLiteral("MenuReserve_LegendePhoto"))->setChecked(true);
    // Background indexing starts switched off whatever the settings say; the user has to choose it
    // in each run.
    action(QStringLiteral("MenuReserve_Aleatoirement"))->setChecked(false);
    timerIndexation_->stop();
}

// ---- Load, layout, unload ----

void frmPrincipal::MDIForm_Load()
{
    // Hides the actions of the four popups. Their menus can still be opened by other windows,
    // since only the entry that stands for them is hidden.
    for (const char *nom : {"MenuSelection", "MenuRecette", "MenuCopie", "MenuIngredient"})
        menus_.value(QString::fromLatin1(nom))->menuAction()->setVisible(false);
    action(QStringLiteral("MenuReserve_RecettesPersoUnique"))->setEnabled(false);
    action(QStringLiteral("MenuReserve_RecettesBaseUnique"))->setEnabled(false);
    // Sizes the window and its panels before the child windows are loaded. The docking in the same
    // method is done again at each later resize, once those windows exist.
    MDIForm_Resize();
    Fenetres().chargeFenetres(zone_);
}

void frmPrincipal::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

// Lays out everything that depends on the window's size: minimum size, status panels, docked
// search windows, then the recipe list. It runs from MDIForm_Load and from every resizeEvent, so
// it has to cope with windows that do not exist yet.
void frmPrincipal::MDIForm_Resize()
{
    // A minimised window has no useful size to lay out from. The flag stops the layout from
    // running again while a resize is already being handled.
    if (isMinimized() || RedimensionnementEnCours)
        return;
    TailleMiniFenetre(this, 4725, 5000);
    QStatusBar *barre = statusBar();
    // A status bar without width has not been laid out yet, so nothing measured from now on would
    // mean anything; a later resize does the work.
    if (barre->width() == 0)
        return;
    const int w = int(std::lround(PixelsVersTwips(frameGeometry().width()) - 500.0));
    // Shares the frame's width, less 500 twips, between the panels. A frame of 15500 twips leaves
    // 15000, split into 3000, 6000 and 6000. The max with 0 below covers a window narrower than
    // the 500 held back, which would give negative widths.
    const int largeurs[3] = {int(0.2 * w), int(0.4 * w), int(0.4 * w)};
    for (int i = 0; i < 3; ++i)
        panneaux_.at(i)->setFixedWidth(std::max(0, TwipsVersPixels(largeurs[i])));

    // The search windows dock at the right edge of the client area, one above the other in place.
    QWidget *mots = CadreFenetre(Fenetres().fenetre(QStringLiteral("frmRechParMots")));
    const int largeurZone = PixelsVersTwips(zone_->viewport()->width());
    // The client area's height (from under the toolbar to the status bar) less 200: the area's visible
    // part itself, so that the menu bar above the toolbar and the area's frame do not count. A docked
    // window running past the area's bottom would add a scroll bar and cut it at the right as well.
    const int hauteur = PixelsVersTwips(zone_->viewport()->height()) - 200;
    // A window wider than the one it shares its place with is moved left so that it stays whole
    // inside the area; one wider than the area starts at its left edge.
    auto place = [&](QWidget *cadre, int gauche) {
        // A search window that has not been created has no frame, and there is nothing to place.
        if (!cadre)
            return;
        // The furthest left edge that keeps the frame whole, with 270 twips held back at the
        // right. In an area of 15000, a frame of 4000 may start at 15000 - 150 - 4000 - 120 =
        // 10730.
        const int aDroite = largeurZone - 150 - PixelsVersTwips(cadre->width()) - 120;
        // The frame takes the shared left edge unless it is too wide for it. With a shared edge of
        // 10730, a frame of 5000 in an area of 15000 goes to 9730; in an area of 4000 the result
        // is negative and becomes 0. The width is kept, while the height follows the area and
        // stays at least one pixel.
        cadre->setGeometry(TwipsVersPixels(std::max(0, std::min(gauche, aDroite))), TwipsVersPixels(60),
                           cadre->width(), std::max(1, TwipsVersPixels(hauteur)));
    };
    // The window of the search by words sets the column for the two others, so it is placed first.
    // All three lie on top of one another, not side by side.
    int gauche = 0;
    if (mots) {
        gauche = largeurZone - 150 - PixelsVersTwips(mots->width()) - 120;
        place(mots, gauche);
    }
    // Passing the area's full width as the left edge makes the limit computed in place() win,
    // which puts the frame at the right by its own width. Since the geometry is set at each pass,
    // a search window the user has moved returns to its column at the next resize.
    for (const char *nom : {"frmRechParIngredients", "frmRechParCategories"}) {
        QWidget *cadre = CadreFenetre(Fenetres().fenetre(QString::fromLatin1(nom)));
        if (!cadre)
            continue;
        // Without the search by words, each window docks by its own width.
        place(cadre, mots ? gauche : largeurZone);
    }
    // Comes last because it reads the positions just given to the search windows.
    LaissePlaceAuxRecherches();
}

// Keeps the recipe list from running under the docked search windows, by narrowing it and then
// moving it left. It does not widen the list again when room comes back.
void frmPrincipal::LaissePlaceAuxRecherches()
{
    // Only once both are on screen: before, the area and the docked windows' places are not final.
    QWidget *liste = CadreFenetre(Fenetres().fenetre(QStringLiteral("frmListeRecettes")));
    // A minimised or maximised list is left alone: setting its geometry would fight with the state
    // the user chose.
    if (!isVisible() || !liste || !liste->isVisible() || liste->isMinimized() || liste->isMaximized())
        return;
    // Ends up as the left edge of the leftmost search window, or the area's right edge when there
    // is none. A search window counts as soon as it has a frame, even if it is not on screen.
    int colonne = zone_->viewport()->width();
    for (const char *nom : {"frmRechParMots", "frmRechParIngredients", "frmRechParCategories"})
        if (QWidget *cadre = CadreFenetre(Fenetres().fenetre(QString::fromLatin1(nom))))
            colonne = std::min(colonne, cadre->x());
    // Keeps a gap of 60 twips between the list and the column. From here on the values are in
    // pixels, like the frames' own geometry.
    const int limite = colonne - TwipsVersPixels(60);
    QRect g = liste->geometry();
    // A list that already ends before the limit keeps the size and place the user gave it.
    if (g.right() < limite)
        return;
    // Narrower first, as far as its minimum width; then to the left, as far as the area's edge.
    g.setWidth(std::max(std::max(liste->minimumWidth(), TwipsVersPixels(10500)), limite - g.x()));
    // Reached with the list still too far right only when its minimum width stopped the narrowing.
    // With a limit of 700, a left edge of 100 and a minimum of 640, the width stays 640 instead of
    // 600, and the list moves to 60. If the minimum is wider than the limit, it starts at 0 and
    // still overlaps the column.
    if (g.right() >= limite)
        g.moveLeft(std::max(0, limite - g.width()));
    liste->setGeometry(g);
}

// Does the work of closing and returns false to refuse it. The refusals come first, before
// anything is stopped, deleted or saved, so a refused close leaves the program as it was apart
// from what the user did in answer to a window's question.
bool frmPrincipal::MDIForm_Unload()
{
    // A job or a background tick may be writing recipes; leaving in the middle would cut that work
    // short.
    if (TraitementEnCours() || IndexationAleatoireEnCours)
        return false;
    if (!Fenetres().fermetureAcceptee())
        return false;
    // From here on the close is accepted, so no new tick may start while the files are being
    // removed and the settings saved.
    timerIndexation_->stop();
    // These two index files are removed only when this flag is set; otherwise they stay for the
    // next run.
    if (RecetteSauveeAvant) {
        SupprimeFichier(CheminsFichiers.CheminIndexTxtRecette);
        SupprimeFichier(CheminsFichiers.CheminIndexTitreRecette);
    }
    // Only the exact value "O" erases the remembered searches; an empty or different value keeps
    // them.
    if (ValeurOption(QStringLiteral("EFFACER_RECHERCHES_EN_QUITTANT")) == QLatin1String("O"))
        SupprimeRecherchesMemorisees();
    // The backups begun at start-up are whole on disk before the run counts as ended normally.
    TermineSauvegardeSecurite();
    // Must come before SauveParametres, which writes the settings out: set afterwards, the mark
    // would stay in memory and the next start would not find it.
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
    SauveParametres();
    // Remembers that the closing work is done, so a second close event goes straight to the end
    // instead of deleting and saving again.
    fermetureFaite_ = true;
    return true;
}

// Has three ways out: the unload ran and agreed, and the program ends; it refused, and the window
// stays; or an end of the program was asked for during the unload, and its code is passed on.
void frmPrincipal::closeEvent(QCloseEvent *e)
{
    bool fin = fermetureFaite_;
    if (!fin) {
        // A code of 0 or more means that an end was requested while the unload ran. This close
        // event is then ignored and the code goes to FinDemandee, if one is set, so that the
        // program ends through one path only. A negative code means the unload ran through, and
        // fin holds its answer.
        const int code = ExecuteAvecFin([this, &fin] { fin = MDIForm_Unload(); });
        if (code >= 0) {
            e->ignore();
            if (FinDemandee)
                FinDemandee(code);
            return;
        }
    }
    if (!fin) {
        e->ignore();
        return;
    }
    e->accept();
    TermineMijotin(0);
}

// ---- Toolbar and background indexing ----

void frmPrincipal::BarreOutils_ButtonClick(const QString &cle)
{
    // Sends a button's key to the same command as the matching menu item, so the two cannot drift
    // apart. The help button triggers the menu action itself, the others call the method directly.
    // An unknown key does nothing.
    if (cle == QLatin1String("RECHMOT"))
        MenuRech_RechMot_Click();
    else if (cle == QLatin1String("RECHCAT"))
        MenuRech_RechCateg_Click();
    else if (cle == QLatin1String("RECHINGR"))
        MenuRech_RechIngredients_Click();
    else if (cle == QLatin1String("AJOUTRECETTE"))
        MenuAjout_AjoutRecette_Click();
    else if (cle == QLatin1String("AIDE"))
        action(QStringLiteral("MenuAPropos_DocComplete"))->trigger();
}

// Indexes one recipe drawn at random, then waits for the next tick. Over time the whole store is
// gone through, but in no order and with repeats.
void frmPrincipal::TimerIndexationAleatoire_Timer()
{
    // A tick writes the store: never while a job holds the busy state or another tick runs.
    if (textePanneau(2) != QStringLiteral("Prêt") || TraitementEnCours() || IndexationAleatoireEnCours)
        return;
    // With no recipe the draw gives 0 and the tick ends. The timer keeps running on this early
    // return, as on the one above, so the next attempt comes a second later.
    const int n = RecetteTireeEnFond(alea(), NbRecettes);
    if (n < 1 || n > NbRecettes)
        return;
    // The timer is stopped for the duration of the work, so ticks do not pile up if indexing a
    // recipe takes longer than the interval.
    timerIndexation_->stop();
    ecritPanneau(1, QStringLiteral("Indexation en fond de tâche"));
    IndexationAleatoireEnCours = true;
    // IndexeRecettes takes a list of recipe numbers written as text; here it holds a single one.
    // Panel 1 gets the new total only if the recipe changed.
    ListeAuto liste;
    liste.AjoutElement(QString::number(n));
    const bool change = IndexeRecettes(liste, false);
    if (change) {
        ++NbRecettesIndexeesEnFond;
        ecritPanneau(1, TexteIndexationEnFond(NbRecettesIndexeesEnFond));
    }
    IndexationAleatoireEnCours = false;
    // The state is read again after the work and not assumed: if events were handled meanwhile,
    // the user may have cleared the mark or a job may have called ArreteIndexationAleatoire, and
    // the timer must then stay stopped.
    if (action(QStringLiteral("MenuReserve_Aleatoirement"))->isChecked() && !indexationSuspendue_)
        timerIndexation_->start();
}

// Suspends background indexing before a job that writes the same entries. Returns false if a tick
// is still under way when the time is up; the caller must then give up its job. The suspension
// holds in both cases, until ReprendIndexationAleatoire or a click on the menu item lifts it.
bool frmPrincipal::ArreteIndexationAleatoire(int attenteMaxMs)
{
    // Set before the wait, so that a tick ending meanwhile does not start the timer again.
    indexationSuspendue_ = true;
    timerIndexation_->stop();
    QDeadlineTimer limite(attenteMaxMs);
    // Handles events in slices of at most 50 ms, which keeps the window alive and lets the flag
    // and the time limit be checked often.
    while (IndexationAleatoireEnCours && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !IndexationAleatoireEnCours;
}

// Lifts the suspension, but starts the timer only if the item is still checked: a job must not
// switch on an indexing the user did not ask for.
void frmPrincipal::ReprendIndexationAleatoire()
{
    indexationSuspendue_ = false;
    if (action(QStringLiteral("MenuReserve_Aleatoirement"))->isChecked())
        timerIndexation_->start();
}

void frmPrincipal::MenuReserve_Aleatoirement_Click()
{
    // The item is checkable: its mark has already turned over.
    indexationSuspendue_ = false;
    if (action(QStringLiteral("MenuReserve_Aleatoirement"))->isChecked())
        timerIndexation_->start();
    else
        timerIndexation_->stop();
}

// ---- Search menu ----

void frmPrincipal::MenuRech_RechMot_Click()
{
    Fenetres().afficheRechParMots();
}

void frmPrincipal::MenuRech_RechCateg_Click()
{
    MontreFenetre(Fenetres().fenetreCreee(QStringLiteral("frmRechParCategories")));
}

void frmPrincipal::MenuRech_RechIngredients_Click()
{
    Fenetres().afficheRechParIngredients();
}

void frmPrincipal::MenuSelection_SauveSelection_Click()
{
    Fenetres().sauveSelectionIngredients();
}

void frmPrincipal::MenuSelection_ChargeSelection_Click()
{
    Fenetres().chargeSelectionIngredients();
}

void frmPrincipal::MenuSelection_ChercheIngredient_Click()
{
    Fenetres().retrouveIngredientSelection();
}

void frmPrincipal::MenuRech_HasardType_Click(int index)
{
    // Entries are found by position, so an index without an entry is ignored.
    if (index < 0 || index >= hasardType_.size())
        return;
    // Deals with the pending edits of the shown recipe before the proposals replace what is on
    // screen.
    Fenetres().sauveModifRecette(true);
    Fenetres().afficheCadreListe();
    const QString tag = hasardType_.at(index)->data().toString();
    // The type number starts at the tag's third character: a four-character tag ending in 12 gives
    // 12. A tag of two characters or fewer, like the missing one of entry 0, gives 0, which stands
    // for all dish types.
    const int type = tag.size() > 2 ? int(LitNombre(tag.mid(2))) : 0;
    Fenetres().proposeRecettesHasard(type);
}

// ---- Recipes and lists ----

void frmPrincipal::MenuAjout_AjoutRecette_Click()
{
    Fenetres().afficheAjoutRecette();
}

void frmPrincipal::MenuAjout_AjoutIngredient_Click()
{
    Fenetres().afficheGestionIngredients();
}

void frmPrincipal::MenuCommission_AfficheListeCommissions_Click()
{
    Fenetres().afficheListeCommissions();
}

void frmPrincipal::MenuListesPratiques_AfficherFavorites_Click()
{
    Fenetres().afficheFavorites();
}

void frmPrincipal::MenuSpecial_Import_Click()
{
    // The cast gives null when no window comes back or it is of another class, and the command
    // then ends without a message.
    auto *f = qobject_cast<frmImportRecette *>(Fenetres().fenetreCreee(QStringLiteral("frmImportRecette")));
    if (!f)
        return;
    // The import window calls back through these two functions and so needs no knowledge of this
    // class. They are set before it is shown, at every opening, and capture nothing, so they do
    // not depend on the main window's lifetime.
    f->AfficheTitreLogiciel = [] { AfficheTitreLogiciel(); };
    // The analysis of the recipes just imported, listed in the hit tree.
    f->IndexeRecettesListees = [] { IndexeRecettesListees(); };
    MontreFenetre(f);
}

// Asks for a file name, writes the user's own recipes to it and reports the result. Every early
// return comes before DebutTraitement, so the busy state is not left set when the user gives up.
void frmPrincipal::MenuSpecial_Export_Click()
{
    bool annule = false;
    const QString fichier = InputBox(
        QStringLiteral("Cette fonction permet d'exporter vos recettes personnelles (celles ajoutées) dans un fichier "
                       "texte. Vous pourrez utiliser la fonction d'importation sur un fichier exporté.\r\n"
                       "Entrez le nom du fichier destination."),
        QStringLiteral("Exportation des recettes personnelles"), FichierRecettesParDefaut(), &annule);
    if (annule || fichier.isEmpty())
        return;
    // The question is asked only for an existing file, and any answer other than yes leaves that
    // file untouched.
    if (FichierExiste(fichier)
        && MsgBox(QStringLiteral("Ce fichier existe déjà ! Désirez-vous l'écraser ?"), IconeMessage::Question,
                  BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return;
    // The markers the import window holds, so that it reads the file back as it stands.
    const ReglagesImport marques = frmImportRecette::existe() ? frmImportRecette::instance()->Reglages() : ReglagesImport();
    // The table of dish types is read from 1 to Nb included; row 0 is not exported.
    QVector<TypePlatImport> types;
    for (int k = 1; k <= TableTypesPlats.Nb; ++k)
        types.append({TableTypesPlats.Lignes[size_t(k)].Nom, TableTypesPlats.Lignes[size_t(k)].Cle});
    // Opens the busy state that FinTraitement closes further down. While it is held, background
    // ticks do nothing and the main window refuses to close. No return may be added between the
    // two.
    DebutTraitement();
    AfficheStatut(QStringLiteral("Exportation des recettes personnelles..."), QString(), true);
    AfficheJaugeTraitement(0);
    frmTraitementEnCours::instance()->AfficheTraitement(QString(), QString());
    // A value no percentage can take, so the first report is painted even when it is 0.
    int affiche = -1;
    const int total = NbRecettes;
    QStringList nonEcrites;
    const int nb = ExporteRecettesPersonnelles(fichier, marques, types, [&](int i) {
        // The gauge moves by whole percents: at most a hundred repaints.
        int p = total > 0 ? int(std::lround(double(i) / total * 100)) : 100;
        // Of 400 recipes, the 50th gives 12.5, rounded to 13, and is painted; the 51st to 53rd
        // also round to 13 and are skipped; the 54th gives 13.5, so 14, and is painted.
        if (p != affiche) {
            affiche = p;
            AfficheStatut(TexteSelonNombre(i, QStringLiteral("# recette scannée"), QStringLiteral("# recettes scannées")),
                          QString(), true);
            AfficheJaugeTraitement(p);
        }
    }, &nonEcrites);
    AfficheJaugeTraitement(100);
    // The result has three meanings: above 0, the number of recipes written; 0, no file made;
    // below 0, a failed write. When it is 0 because recipes could not be written, the message
    // about finding none is held back and the one below explains the reason instead.
    if (nb > 0)
        MsgBox(QStringLiteral("Le fichier a été créé et contient ")
                   + TexteSelonNombre(nb, QStringLiteral("# recette."), QStringLiteral("# recettes.")),
               IconeMessage::Information);
    else if (nb == 0 && nonEcrites.isEmpty())
        MsgBox(QStringLiteral("Aucune recette personnelle trouvée ! Le fichier n'a pas été créé."), IconeMessage::Information);
    else if (nb < 0)
        donnees::SignaleEchecEcriture(fichier);
    // What the file could not hold is named, whether the file was made or not.
    if (nb >= 0 && !nonEcrites.isEmpty())
        MsgBox(MessageRecettesNonExportees(nonEcrites)
                   + (nb == 0 ? QStringLiteral("\r\nLe fichier n'a pas été créé.") : QString()),
               IconeMessage::Exclamation);
    // The messages above are shown while the busy state is still held, so no background tick
    // starts behind them. The progress window is unloaded last, after the main window is back on
    // screen.
    FinTraitement();
    show();
    frmTraitementEnCours::decharge();
}

// Gives all the recipes of the selected group the dish type chosen in Combo3. It goes through the
// same steps as a user would: show a recipe, choose the type, record it, then move on to the next.
void frmPrincipal::MenuSpecial_GenreListe_Click()
{
    frmListeRecettes *f = frmListeRecettes::instance();
    // The group is remembered by its key and not by its node, since the tree changes while recipes
    // move between groups. A selected group has no parent and gives an empty key and a count of 0.
    const Noeud choisi = f->ListeRecettesAffichees->SelectedItem();
    const QString cleGroupe = choisi && choisi.Parent() ? choisi.Parent().Key() : QString();
    const int n = choisi && choisi.Parent() ? choisi.Parent().Children() : 0;
    // The shown recipe is left: its pending edits are saved or given up as the user says, never
    // dropped unseen. Saving its new dish type moves it out of the group, which stays the one it was
    // in and is counted as it was.
    liens::MasqueCommentaire();
    if (!QuitteRecetteAffichee())
        return;

    // The type is read only after the shown recipe has been left. A hidden list or an empty choice
    // means there is no type to apply.
    if (f->Combo3->isHidden() || f->Combo3->currentIndex() < 0) {
        MsgBox(QStringLiteral("Pas de genre sélectionné"), IconeMessage::Information);
        return;
    }
    ArbreCles *arbre = f->ListeRecettesAffichees;
    // The group is looked up again because leaving the recipe may have changed the tree. If it is
    // gone, there is nothing left to do.
    Noeud groupe = arbre->Item(cleGroupe);
    if (!groupe)
        return;
    if (MsgBox(QStringLiteral("Cette fonction appliquera le type '") + f->Combo3->currentText()
                   + QStringLiteral("' à la place du genre du plat sélectionné (") + QString::number(n)
                   + QStringLiteral(" recettes)\r\nSouhaitez-vous continuer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;

    // Position and key of the type are read once, before the loop: showing each recipe goes
    // through the same Combo3, which would no longer hold the user's choice.
    const int choix = f->Combo3->currentIndex();
    const QString cleType = f->Combo3->Cle(choix);
    groupe.setSelected(true);
    // Each recipe leaves the group once its type changed: the group's first child is the next one.
    for (int k = 1; k <= n; ++k) {
        // The count n bounds the loop, so it ends even if a recipe stays in the group. With n = 3
        // and the shown recipe already moved out, two passes do the work and the third stops
        // because the group has no child left or no longer exists.
        groupe = arbre->Item(cleGroupe);
        const Noeud r = groupe ? groupe.Child() : Noeud();
        if (!r)
            break;
        // Key and text are copied before the change, because the node leaves the group when its
        // type is recorded.
        const QString cle = r.Key(), texte = r.Text();
        AfficheContenuRecette(cle, texte, r.Index(), false, false, false);
        // Puts the chosen type back into the list after the recipe was shown, then records it
        // under the recipe's key.
        f->Combo3->setCurrentIndex(choix);
        MajCategoriesRecette(cleType, cle, texte);
        // Lets the window repaint between recipes. Events handled here may also alter the tree,
        // another reason for looking the group up at each pass.
        QCoreApplication::processEvents();
    }
    f->FrameContenuRecette->hide();
    f->FrameCuistot->show();
}

// ---- Options and help ----

void frmPrincipal::bascule(const QString &nomItem, const QString &cleReglage)
{
    // Mark and setting turn over separately: a stored value other than "O" becomes "O".
    Q_UNUSED(nomItem);
    // "O" becomes "N", and "N", an empty value or anything else becomes "O". Only the setting in
    // memory changes; SauveParametres writes it to disk later.
    ModifieValeurOption(cleReglage, ValeurOption(cleReglage) == QLatin1String("O") ? QStringLiteral("N") : QStringLiteral("O"));
}

void frmPrincipal::MenuOptions_RechercheAuto_Click()
{
    Fenetres().disposeCadres();
    bascule(QStringLiteral("MenuOptions_RechercheAuto"), QStringLiteral("RECHERCHE_INGREDIENT_AUTO"));
}

void frmPrincipal::MenuOptions_SauveChangements_Click()
{
    bascule(QStringLiteral("MenuOptions_SauveChangements"), QStringLiteral("SAUVE_MODIF_RECETTE_AUTO"));
}

void frmPrincipal::MenuOptions_RechPhotos_Click()
{
    bascule(QStringLiteral("MenuOptions_RechPhotos"), QStringLiteral("AFFICHER_PHOTOS"));
}

void frmPrincipal::MenuOptions_OptionsRecherche_Click()
{
    MontreFenetre(frmOptions::instance());
}

void frmPrincipal::MenuOptions_FAQ_Click()
{
    // The path is put in quotation marks so that one containing spaces is still read as a single
    // file name.
    LanceFichier(QStringLiteral("\"") + CheminsFichiers.CheminQuestionsFrequentes + QStringLiteral("\""), true,
                 QStringLiteral("open"), QString(), QString(), QStringLiteral("2"), false);
}

void frmPrincipal::MenuOptions_APropos_Click()
{
    // The counts are read at the moment of the click, so they include recipes and ingredients
    // added during the run.
    MsgBox(TexteAPropos(NbRecettes, NbIngredientsSimples, NbGroupes, NbSynonymes, NbDoses), IconeMessage::Information);
}

void frmPrincipal::MenuAPropos_DocComplete_Click()
{
    DocumentationComplete(TexteVersion());
}

void frmPrincipal::MenuOptions_DerniereVersion_Click()
{
    LanceCueillon(DemandeCueillon::NouvelleVersion, TexteVersion());
}

void frmPrincipal::MenuSpecial_TelechargePhotos_Click()
{
    LanceCueillon(DemandeCueillon::Photos, TexteVersion());
}

// ---- Similar texts ----

void frmPrincipal::TextesRecettesDoubles_Click()
{
    // Runs two steps under one busy state: the identification of the recipes, then the comparison
    // of their texts. Both share the progress window, whose button lets the user stop.
    DebutTraitement();
    Fenetres().sauveModifRecette(true);
    Fenetres().afficheCadreListe();
    AfficheJaugeTraitement(0);
    frmTraitementEnCours::instance()->AfficheTraitement(QStringLiteral("Arrêter la recherche"), QString());
    // A stop during the identification ends the command: there is nothing to compare.
    IdentifieRecettes();
    // The stop is read from the record of the search, since IdentifieRecettes returns nothing that
    // is used here.
    if (!DernierBilanSimilaires().arrete) {
        AfficheStatut(QStringLiteral("Recherche des textes similaires en cours..."), QString(), true);
        RechercheRecettesSimilaires(QString(), QString());
    }
    // Runs whether the search finished or was stopped, and before the busy state is released, so
    // that both cases leave the same state behind.
    TermineRechercheSimilaires();
    FinTraitement();
    show();
    frmTraitementEnCours::decharge();
}

// ---- Listed recipes ----

void frmPrincipal::MenuSpecial_Statistiques_Click()
{
    // Statistics cover the listed recipes only, so an empty list is reported instead of opening a
    // window without content.
    if (NbRecettesListees() < 1) {
        MsgBox(QStringLiteral("Aucune recette de listée !"), IconeMessage::Exclamation);
        return;
    }
    // An open statistics window keeps its lists; its own button computes them again.
    if (!CadreFenetre(frmStatistiques::instance())->isVisible())
        CalculeStatistiques();
}

// Indexes the listed recipes in the foreground after a confirmation. The order matters: busy state
// first, then the background indexing stopped, then the user's pending edits dealt with, and only
// then the indexing that rewrites the entries.
void frmPrincipal::MenuSpecial_IndexerIngr_Click()
{
    if (MsgBox(QStringLiteral("Cette fonction déclenche la recherche automatique d'ingrédients sur la liste des "
                              "recettes affichées.\rElle n'est à utiliser que parce qu'un ou plusieurs nouveaux "
                              "ingrédients ont été ajoutés à la liste.\rCette recherche peut occuper le système "
                              "pendant beaucoup de temps, selon la taille de la liste.\r\rDésirez-vous malgré tout "
                              "la lancer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    // The background indexing stays off afterwards, until the user switches it on again. A tick that
    // never ends keeps the job from starting: both would write the same entries.
    DebutTraitement();
    // False means a tick is still running. The busy state just taken must be given back before
    // leaving, or background indexing and closing would stay blocked for the rest of the run.
    if (!ArreteIndexationAleatoire()) {
        FinTraitement();
        return;
    }
    Fenetres().sauveModifRecette(true);
    IndexeRecettesListees();
    // The user's own edits were dealt with before the indexing. Clearing the mark keeps the shown
    // recipe from being treated as edited and saved again on account of this job.
    RecetteAffichee.TexteRecetteModifie = false;
    FinTraitement();
}

void frmPrincipal::MenuSpecial_ConstrCateg_Click()
{
    // Asked by the user: the rebuild asks its question.
    frmRechParCategories::instance()->Interactif = true;
    // The Interactif flag has to be set before this call, since the rebuild consults it to decide
    // whether to ask.
    Fenetres().regenereIndexCategories();
}
