/*
 * Lets the user tick ingredients by category, mark them required or forbidden, and rank recipes
 * against that choice. The choice lives in the ingredient base, not in the widgets: the handlers
 * read a record, change its EtatIngredient (0 unticked, 1 ticked, 2 required, 3 forbidden) and
 * write it back, while the tree is a view rebuilt from the base. A node key holds a two-character
 * prefix and the record number, so keys go stale when the base is rewritten; a write counter noted
 * at each build tells the handlers when to rebuild first. Hiding the tree also serves as a lock,
 * since the tick handlers return while it is hidden. The search settles group conflicts, rebuilds
 * the first tab, collects the choice, then scores, sorts and lists the hits in frmListeRecettes.
 */
#include "windows/FenetreRechParIngredients.h"
#include "platform/widgets/TexteSimple.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/CategoriesIngredients.h"
#include "ingredients/FichierSelection.h"
#include "ingredients/RechercheIngredients.h"
#include "ingredients/SelectionIngredients.h"
#include "platform/Couleurs.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RecherchesMemorisees.h"
#include "recipes/TitresResultats.h"
#include "shared/TableOptions.h"
#include "shared/FonctionsChaine.h"
#include "windows/FenetreInfoIngredient.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTimer>

using namespace twips;

// Index in ListeIngredients of the node the two state boxes act on, -1 for none. It means nothing
// after a rebuild, so ConstruitArbreSelection resets it.
int NoeudIngredientCourant = -1;
// Record number behind the last node clicked or ticked, -1 before the first one. Unlike the index
// it survives a rebuild; CocheTousIngredients leaves it on the last node it walked over.
int IngredientCourant = -1;

namespace {
// Turns null by itself when the window is destroyed, so existe() then answers false and instance()
// builds a new window.
QPointer<frmRechParIngredients> g_instance;

constexpr int CouleurGroupe = RGB(0, 100, 0);
constexpr int CouleurSousGroupe = RGB(0, 130, 0);
// The bytes run blue, green, red: written the HTML way, this value would be red.
constexpr int CouleurIngredientGroupe = 0xFF0000; // blue

// The number a node key carries from its third character on.
int numeroDeCle(const QString &cle)
{
    // NombreSigne puts a blank before a positive number, so a key reads "I- 57": skipping two
    // characters leaves " 57", which gives 57. Keys used for a lookup must be built with
    // NombreSigne too, or they will not match.
    return donnees::ValeurEntiere(cle.mid(2));
}

// A raw value as the popup shows it: "?" for unknown (-1), else the number with a sign blank.
QString valeurBrute(double v)
{
    // ListeIngredients_MouseMove tests for this same "?" to learn whether a value is known, so the
    // two must change together.
    return v == -1 ? QStringLiteral("?") : NombreSigne(v);
}
}

frmRechParIngredients *frmRechParIngredients::instance()
{
    // The first call does real work: the constructor reads the ingredient categories and ends in
    // TermineProgramme when they cannot be read. Use existe() to test for the window without that.
    if (!g_instance)
        g_instance = new frmRechParIngredients;
    return g_instance;
}

bool frmRechParIngredients::existe()
{
    return !g_instance.isNull();
}

frmRechParIngredients::~frmRechParIngredients() = default;

// The positions given here are starting values in twips; Form_Resize and
// DisposeSelectionIngredients compute the final ones from the window's size and the current tab.
frmRechParIngredients::frmRechParIngredients(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRechParIngredients"));
    setWindowTitle(QStringLiteral("Recherche par ingrédients"));
    IconeFenetre = new Etiquette(this);
    place(IconeFenetre, 60, 30, 300, 300);
    LblNomFenetre = new Etiquette(QStringLiteral("Recherche par ingrédients"), this);
    place(LblNomFenetre, 420, 30, 5000, 300);
    DeplaceFenetre(LblNomFenetre, this);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    place(FenetreFerme, 6800, 30, 300, 300);

    Frame1 = new QGroupBox(this);
    place(Frame1, 60, 400, 7100, 4200);
    OngletsIngredients = new QTabBar(Frame1);
    OngletsIngredients->setObjectName(QStringLiteral("OngletsIngredients"));
    OngletsIngredients->setExpanding(false);
    OngletsIngredients->setUsesScrollButtons(true);
    OngletsIngredients->addTab(QStringLiteral("Sélection"));
    // Code 0 marks the "Sélection" tab. tagSelectionne() returns it, and the rest of the class
    // tells the recap from a real category by this value.
    OngletsIngredients->setTabData(0, 0);
    place(OngletsIngredients, 60, 120, 6980, 3300);
    hauteurOnglets(3300);
    CadreIngredients = new QGroupBox(Frame1);
    CadreIngredients->setObjectName(QStringLiteral("CadreIngredients"));
    place(CadreIngredients, 120, 520, 6860, 2800);
    ListeIngredients = new ArbreCles(CadreIngredients);
    ListeIngredients->setObjectName(QStringLiteral("ListeIngredients"));
    ListeIngredients->setCheckboxes(true);
    ListeIngredients->setMouseTracking(true);
    // The viewport is the widget that receives the mouse events of the tree. Without tracking on
    // it, moves would arrive only while a button is held and the hover window would not follow the
    // pointer.
    ListeIngredients->viewport()->setMouseTracking(true);
    place(ListeIngredients, 60, 240, 6740, 1500);
    Check2[0] = new QCheckBox(QStringLiteral("Ingrédient obligatoire"), CadreIngredients);
    Check2[1] = new QCheckBox(QStringLiteral("Ingrédient à éviter"), CadreIngredients);
    ToutDecocher = new QPushButton(QStringLiteral("Tout décocher"), CadreIngredients);
    FiltrePlat = new QCheckBox(QStringLiteral("Filtrer par type de plat"), CadreIngredients);
    // These four start on top of each other; Form_Resize gives them their column and
    // DisposeSelectionIngredients their row.
    for (QWidget *w : {static_cast<QWidget *>(Check2[0]), static_cast<QWidget *>(Check2[1]),
                       static_cast<QWidget *>(ToutDecocher), static_cast<QWidget *>(FiltrePlat)})
        place(w, 60, 2000, 3300, 315);
    FramePlatsRecherches = new QGroupBox(QStringLiteral("Liste des plats recherchés"), Frame1);
    place(FramePlatsRecherches, 120, 2400, 6860, 900);
    ChoixTypePlat = new ArbreCles(FramePlatsRecherches);
    ChoixTypePlat->setObjectName(QStringLiteral("ChoixTypePlat"));
    ChoixTypePlat->setCheckboxes(true);
    ChoixTypePlat->setImageList(&frmListeRecettes::instance()->ImageListePrincipale);
    place(ChoixTypePlat, 60, 240, 6740, 600);
    FramePlatsRecherches->hide();

    LabelCherche = new Etiquette(QStringLiteral("Chercher :"), Frame1);
    place(LabelCherche, 60, 3600, 900, 255);
    IngredientRech = new QLineEdit(Frame1);
    IngredientRech->setObjectName(QStringLiteral("IngredientRech"));
    IngredientRech->setToolTip(QStringLiteral("Entrez le nom d'un ingrédient pour le trouver."));
    place(IngredientRech, 1000, 3580, 3800, 315);
    Command1 = new QPushButton(QStringLiteral("Proposer"), Frame1);
    place(Command1, 5000, 3600, 1900, 400);
    TimerIngredientRech = new QTimer(this);
    TimerIngredientRech->setInterval(300);
    TimerIngredientRech->setSingleShot(false);

    // currentChanged also fires when the code changes the tab, but not when the tab asked for is
    // already current. That is why several methods call OngletsIngredients_Click themselves in the
    // second case.
    connect(OngletsIngredients, &QTabBar::currentChanged, this, [this](int) { OngletsIngredients_Click(); });
    connect(ListeIngredients, &ArbreCles::NodeClick, this, &frmRechParIngredients::ListeIngredients_NodeClick);
    connect(ListeIngredients, &ArbreCles::NodeCheck, this, &frmRechParIngredients::ListeIngredients_NodeCheck);
    connect(ListeIngredients, &ArbreCles::MouseMove, this, &frmRechParIngredients::ListeIngredients_MouseMove);
    connect(ListeIngredients, &ArbreCles::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { ListeIngredients_MouseDown(b, p); });
    // clicked, unlike toggled, stays silent on setChecked, so the handlers can set the boxes from
    // code without running Check2_Click.
    for (int i = 0; i < 2; ++i)
        connect(Check2[i], &QCheckBox::clicked, this, [this, i] { Check2_Click(i); });
    connect(Command1, &QPushButton::clicked, this, &frmRechParIngredients::Command1_Click);
    connect(FiltrePlat, &QCheckBox::clicked, this, &frmRechParIngredients::FiltrePlat_Click);
    connect(ToutDecocher, &QPushButton::clicked, this, &frmRechParIngredients::ToutDecocher_Click);
    // Hides the surrounding frame without destroying anything: the tree and the current tab are
    // still there when it is shown again.
    connect(FenetreFerme, &QPushButton::clicked, this, [this] { CadreFenetre(this)->hide(); });
    // Each change of the text restarts the 300 ms wait, so three letters typed 100 ms apart cause
    // one search, 300 ms after the third. Emptying the box just cancels the wait.
    connect(IngredientRech, &QLineEdit::textChanged, this, [this](const QString &t) {
        TimerIngredientRech->stop();
        if (!t.isEmpty())
            TimerIngredientRech->start();
    });
    connect(TimerIngredientRech, &QTimer::timeout, this, [this] {
        // The timer repeats, so it must be stopped before the search: the search can open a
        // message box, during which further timeouts would start it again.
        TimerIngredientRech->stop();
        ChercheIngredientSaisi(IngredientRech->text());
    });

    // Leaving the tree for the frame, the search box or its label hides the hover window.
    for (QWidget *w : {static_cast<QWidget *>(CadreIngredients), static_cast<QWidget *>(IngredientRech),
                       static_cast<QWidget *>(LabelCherche)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    resize(TwipsVersPixels(7275), TwipsVersPixels(4725));
    AjouteCategIngredients();
}

bool frmRechParIngredients::eventFilter(QObject *objet, QEvent *evenement)
{
    // The event is only observed, then passed on, so the watched widgets go on working as usual.
    if (evenement->type() == QEvent::MouseMove)
        frmInfoIngredient::masque();
    return QWidget::eventFilter(objet, evenement);
}

void frmRechParIngredients::AjouteCategIngredients()
{
    std::vector<OngletCategorieIngredient> onglets;
    if (!LitCategoriesIngredients(onglets)) {
        MsgBox(QStringLiteral("Fichier type d'ingrédients non trouvé !"), IconeMessage::Critique, BoutonsMessage::Ok);
        TermineProgramme(1);
    }
    // Removing or adding tabs can change the current one; with the signals blocked, the tree is
    // not rebuilt in the middle of the refill.
    const QSignalBlocker bloque(OngletsIngredients);
    // Works from the end so that "Sélection" at index 0 stays and the remaining indexes do not
    // shift. This also makes the method fit to be run again.
    while (OngletsIngredients->count() > 1)
        OngletsIngredients->removeTab(OngletsIngredients->count() - 1);
    OngletsIngredients->setTabData(0, 0);
    for (const OngletCategorieIngredient &o : onglets) {
        const int i = OngletsIngredients->addTab(LibelleSimple(o.nom));
        // The category code, not the position of the tab, is what AfficheIngredientDansArbre
        // compares with the CAT of an ingredient.
        OngletsIngredients->setTabData(i, o.code);
    }
}

void frmRechParIngredients::RemplitChoixTypePlat()
{
    ChoixTypePlat->Clear();
    for (int n = 1; n <= TableTypesPlats.Nb && n < int(TableTypesPlats.Lignes.size()); ++n) {
        const LigneTypePlat &l = TableTypesPlats.Lignes[size_t(n)];
        // Everything starts ticked, so turning the filter on excludes nothing until the user
        // unticks a dish type.
        ChoixTypePlat->Add(l.Cle, l.Nom, l.Cle).setChecked(true);
    }
}

void frmRechParIngredients::hauteurOnglets(double hauteur)
{
    // The tabs hold the frames below them; the bar itself is only as tall as its row of tabs (a bar
    // taller than wide gives its whole width to its scroll buttons and shows no tab).
    m_hauteurOnglets = hauteur;
    // The full height is kept in m_hauteurOnglets for DisposeSelectionIngredients. For instance,
    // with a 24-pixel hint at 15 twips per pixel, the bar gets 360 twips although 3300 were asked
    // for.
    setH(OngletsIngredients, std::min(hauteur, double(PixelsVersTwips(OngletsIngredients->sizeHint().height()))));
}

// Gives 0 both for "Sélection" and when no tab is current.
int frmRechParIngredients::tagSelectionne() const
{
    const int i = OngletsIngredients->currentIndex();
    return i < 0 ? 0 : donnees::ValeurEntiere(OngletsIngredients->tabData(i).toString());
}

// Rebuilds the text from the stored name instead of appending to what the node shows, so going
// from required to forbidden does not pile up suffixes. A state outside 0 to 3 leaves the text
// alone.
void frmRechParIngredients::MarqueNoeudIngredient(const EnregIngredient &enreg, int index)
{
    Noeud n = ListeIngredients->Item(index);
    const QString nom = ChaineAvantNul(enreg.NOMAFFICHE);
    if (enreg.EtatIngredient == 0 || enreg.EtatIngredient == 1)
        n.setText(nom);
    else if (enreg.EtatIngredient == 2)
        n.setText(nom + QStringLiteral(" (obligatoire)"));
    else if (enreg.EtatIngredient == 3)
        n.setText(nom + QStringLiteral(" (interdit)"));
}

// Shared by the three AjouteNoeud methods. An empty parent puts the node at the top level; nom,
// when not empty, names the ingredient to leave selected. The result can be empty, so callers test
// it before colouring.
Noeud frmRechParIngredients::ajouteNoeud(const Noeud &parent, const QString &cle, const EnregIngredient &e,
                                         const QString &nom)
{
    const QString texte = ChaineAvantNul(e.NOMAFFICHE);
    Noeud n = parent ? ListeIngredients->Add(parent, Relation::Enfant, cle, texte)
                     : ListeIngredients->Add(cle, texte);
    if (!n)
        return n;
    // The name is kept uncut, whereas the node shows it only up to the first NUL.
    // retrouveApresReconstruction relies on this map to find a node again when its number has
    // changed.
    m_nomsNoeuds.insert(cle, e.NOMAFFICHE);
    // States 1, 2 and 3 all count as ticked; the suffix added by MarqueNoeudIngredient tells them
    // apart.
    if (e.EtatIngredient > 0) {
        n.setChecked(true);
        MarqueNoeudIngredient(e, n.Index());
    }
    if (!nom.isEmpty() && e.NOMAFFICHE == nom)
        n.setSelected(true);
    return n;
}

Noeud frmRechParIngredients::AjouteNoeudGroupe(const EnregIngredient &e, const QString &nom)
{
    Noeud n = ajouteNoeud({}, QStringLiteral("G-") + NombreSigne(e.GROUPE), e, nom);
    if (n)
        n.setForeColor(CouleurGroupe);
    return n;
}

// In a subgroup's record GROUPE is its own number and SOUSGROUPE that of the group above: GROUPE
// 12 with SOUSGROUPE 5 gives the node "G- 12" under "G- 5". The group therefore has to be added
// first. On the "Sélection" tab a parent of 0 leaves the subgroup at the top level.
Noeud frmRechParIngredients::AjouteNoeudSousGroupe(const EnregIngredient &e, const QString &nom, int parent)
{
    Noeud noeudParent;
    if (tagSelectionne() != 0 || parent > 0)
        noeudParent = ListeIngredients->Item(QStringLiteral("G-") + NombreSigne(e.SOUSGROUPE));
    Noeud n = ajouteNoeud(noeudParent, QStringLiteral("G-") + NombreSigne(e.GROUPE), e, nom);
    if (n)
        n.setForeColor(CouleurSousGroupe);
    return n;
}

Noeud frmRechParIngredients::AjouteNoeudIngredient(const EnregIngredient &e, int numero, const QString &nom, int parent)
{
    const int tag = tagSelectionne();
    Noeud noeudParent;
    // GROUPE 0 means that the ingredient belongs to no group. On the "Sélection" tab the group is
    // looked up only if parent is positive; otherwise the ingredient stands at the top level.
    if (e.GROUPE > 0 && (tag != 0 || parent > 0))
        noeudParent = ListeIngredients->Item(QStringLiteral("G-") + NombreSigne(e.GROUPE));
    Noeud n = ajouteNoeud(noeudParent, QStringLiteral("I-") + NombreSigne(numero), e, nom);
    // Bold for DEFAUT and the group colour appear only on the category tabs; the recap keeps plain
    // nodes.
    if (n && tag != 0) {
        if (e.DEFAUT)
            n.setBold(true);
        if (e.GROUPE > 0)
            n.setForeColor(CouleurIngredientGroupe);
    }
    return n;
}

// Rebuilds the tree of the current tab from the base. The tree stays hidden meanwhile, so
// ListeIngredients_NodeCheck ignores whatever the ticks set here might raise and nothing is
// written back.
void frmRechParIngredients::ConstruitArbreSelection(const QString &nom)
{
    ListeIngredients->hide();
    ListeIngredients->Clear();
    m_nomsNoeuds.clear();
    // Noted before the elements are read: a write arriving during the build would then leave the
    // tree marked as stale, not wrongly as current.
    m_generationArbre = EcrituresBaseIngredients();
    // Clear has made the old index meaningless, so the state boxes have no target until a node is
    // clicked or ticked.
    NoeudIngredientCourant = -1;
    Check2[0]->setEnabled(false);
    Check2[1]->setEnabled(false);
    for (const ElementArbreSelection &el : ElementsArbreSelection(tagSelectionne())) {
        switch (el.genre) {
        case ElementArbreSelection::Genre::Groupe:
            AjouteNoeudGroupe(el.enreg, nom);
            break;
        case ElementArbreSelection::Genre::SousGroupe:
            AjouteNoeudSousGroupe(el.enreg, nom, el.parent);
            break;
        case ElementArbreSelection::Genre::Ingredient:
            AjouteNoeudIngredient(el.enreg, el.numero, nom, el.parent);
            break;
        }
    }
    // What the frames show depends on the tab, so a visible window is laid out again. For a hidden
    // one this is left to Form_Resize, which ends with the same call.
    if (isVisible())
        DisposeSelectionIngredients();
    ListeIngredients->show();
}

// Shares the tab area between the tree and the dish types, then stacks the controls from the
// bottom up. A call that runs to its end, even one caused by a resize, leaves both state boxes
// unticked and disabled until a node is chosen again.
void frmRechParIngredients::DisposeSelectionIngredients()
{
    // Height from the top of the frame to the bottom of the tab area, less a margin: 120 + 3300 -
    // 520 - 120 = 2780 with the constructor's values.
    const double h = std::round(T(OngletsIngredients) + m_hauteurOnglets - T(CadreIngredients) - 120);
    const int i = OngletsIngredients->currentIndex();
    const QString tag = i < 0 ? QStringLiteral("0") : OngletsIngredients->tabData(i).toString();
    if (tagSelectionne() == 0) {
        if (FiltrePlat->isChecked()) {
            // With h at 2780 the tree frame gets 1946 and the dish types 834. The gap of 20
            // between them is taken from the bottom margin of 120.
            setH(CadreIngredients, 0.7 * h);
            setH(FramePlatsRecherches, 0.3 * h);
            setT(FramePlatsRecherches, T(CadreIngredients) + H(CadreIngredients) + 20);
            FramePlatsRecherches->show();
        } else {
            setH(CadreIngredients, h);
            FramePlatsRecherches->hide();
        }
        CadreIngredients->setTitle(QStringLiteral("Liste récapitulative des ingrédients sélectionnés"));
        setH(ChoixTypePlat, H(FramePlatsRecherches) - 2 * T(ChoixTypePlat));
    } else {
        setH(CadreIngredients, h);
        FramePlatsRecherches->hide();
        const int ligne = LigneCategorieIngredient(tag);
        if (ligne == 0) {
            MsgBox(QStringLiteral("La catégorie sélectionnée n'a pas été trouvée !"), IconeMessage::Exclamation,
                   BoutonsMessage::Ok);
            return;
        }
        CadreIngredients->setTitle(LibelleSimple(TableCategoriesIngredients.Lignes[size_t(ligne)][1]));
    }
    const double hc = H(CadreIngredients);
    // The order matters, as each row is placed from the one below and the tree takes the rest.
    // With hc at 2780 and controls 315 high, the filter lands at 2405, the button at 2415, the
    // state boxes at 2070 and 2080, and a tree starting at 240 gets 1820.
    setT(FiltrePlat, hc - H(FiltrePlat) - 60);
    setT(ToutDecocher, hc - H(ToutDecocher) - 50);
    // The state boxes form the row above the button and the filter.
    setT(Check2[1], T(FiltrePlat) - H(Check2[1]) - 20);
    setT(Check2[0], T(ToutDecocher) - H(Check2[0]) - 20);
    setH(ListeIngredients, T(Check2[0]) - T(ListeIngredients) - 20);
    for (QCheckBox *c : Check2) {
        c->setChecked(false);
        c->setEnabled(false);
    }
}

void frmRechParIngredients::AfficheIngredientDansArbre(const EnregIngredient &enreg)
{
    // Asking again for the name already shown does nothing. The name is forgotten on a tab click
    // or a new recipe search, after which the same ingredient can be brought up again.
    if (enreg.NOMAFFICHE == NomIngredientASelectionner)
        return;
    // While this flag is set OngletsIngredients_Click returns at once. Otherwise changing the tab
    // below would clear the remembered name and build the tree a first time for nothing.
    SelectionIngredientEnCours = true;
    NomIngredientASelectionner = enreg.NOMAFFICHE;
    int onglet = -1;
    for (int i = 0; i < OngletsIngredients->count() && onglet < 0; ++i)
        if (donnees::ValeurNombre(OngletsIngredients->tabData(i).toString()) == double(enreg.CAT))
            onglet = i;
    if (onglet < 0) {
        // The flag and the remembered name are cleared here too: tab clicks keep working and asking
        // for this ingredient again tells the user again.
        SelectionIngredientEnCours = false;
        NomIngredientASelectionner.clear();
        MsgBox(QStringLiteral("Catégorie d'ingrédient non trouvé !"), IconeMessage::Exclamation, BoutonsMessage::Ok);
        return;
    }
    OngletsIngredients->setCurrentIndex(onglet);
    // Called directly because the tab handler is held off by the flag, and would not run at all if
    // the right tab was already current.
    ConstruitArbreSelection(enreg.NOMAFFICHE);
    SelectionIngredientEnCours = false;
    if (Noeud n = ListeIngredients->SelectedItem()) {
        n.setExpanded(true);
        n.EnsureVisible();
    }
}

// Applies to the nodes of the current tab, groups included. Ticking writes state 1 throughout, so
// a required or forbidden mark is lost.
void frmRechParIngredients::CocheTousIngredients(bool coche)
{
    // With a stale tree the keys could lead to other records, and the loop below would write to
    // the wrong ingredients.
    if (!arbreAJour())
        ConstruitArbreSelection(QString());
    // Held until the method ends, so the reads of the loop share one copy of the base while the
    // writes still go through to the file.
    LotIngredients lot;
    ListeIngredients->hide();
    NoeudIngredientCourant = -1;
    Check2[0]->setEnabled(false);
    Check2[1]->setEnabled(false);
    const int nombre = ListeIngredients->Count();
    for (int i = 1; i <= nombre; ++i) {
        Noeud n = ListeIngredients->Item(i);
        IngredientCourant = numeroDeCle(n.Key());
        n.setChecked(coche);
        Check2[0]->setChecked(false);
        Check2[1]->setChecked(false);
        EnregIngredient e = LitIngredient(IngredientCourant);
        e.EtatIngredient = coche ? 1 : 0;
        EcritIngredient(IngredientCourant, e);
        MarqueNoeudIngredient(e, i);
    }
    // The nodes already show what was just written, so the tree counts as current again.
    noteEcriture();
    ListeIngredients->show();
}

void frmRechParIngredients::ChercheIngredientSaisi(const QString &texte)
{
    const int n = TrouveIngredientSaisi(texte);
    // Zero or less means no ingredient matches; a beep, not a message box, lets the user go on
    // typing.
    if (n <= 0) {
        QApplication::beep();
        return;
    }
    AfficheIngredientDansArbre(LitIngredient(n));
}

// ---- Handlers ----

void frmRechParIngredients::OngletsIngredients_Click()
{
    if (OngletsIngredients->isHidden() || SelectionIngredientEnCours)
        return;
    // Forgetting the name lets AfficheIngredientDansArbre bring back the same ingredient after the
    // user has moved to another tab.
    NomIngredientASelectionner.clear();
    ConstruitArbreSelection(QString());
}

// Index and number are set together because Check2_Click writes the record through one and
// relabels the node through the other; they must point at the same ingredient.
void frmRechParIngredients::courantDepuis(const Noeud &noeud)
{
    NoeudIngredientCourant = noeud.Index();
    IngredientCourant = numeroDeCle(noeud.Key());
}

// Only shows the stored state and writes nothing. The state boxes are usable on a ticked node
// alone, since required and forbidden are refinements of a tick.
void frmRechParIngredients::ListeIngredients_NodeClick(Noeud noeud)
{
    if (!noeud)
        return;
    courantDepuis(noeud);
    const EnregIngredient e = LitIngredient(IngredientCourant);
    ListeIngredients->hide();
    if (noeud.Checked()) {
        Check2[0]->setChecked(e.EtatIngredient == 2);
        Check2[1]->setChecked(e.EtatIngredient == 3);
        Check2[0]->setEnabled(true);
        Check2[1]->setEnabled(true);
    } else {
        for (QCheckBox *c : Check2) {
            c->setChecked(false);
            c->setEnabled(false);
        }
    }
    ListeIngredients->show();
}

void frmRechParIngredients::ListeIngredients_NodeCheck(Noeud noeud)
{
    if (!noeud || ListeIngredients->isHidden())
        return;
    // The base has changed since the build, so the key may name another record. The user's tick is
    // put aside, the tree rebuilt, the node found again by name and the tick applied to it; if it
    // is gone, nothing is written.
    if (!arbreAJour()) {
        const bool coche = noeud.Checked();
        noeud = retrouveApresReconstruction(noeud.Key());
        if (!noeud)
            return;
        noeud.setChecked(coche);
    }
    ListeIngredients->hide();
    courantDepuis(noeud);
    EnregIngredient e = LitIngredient(IngredientCourant);
    for (QCheckBox *c : Check2) {
        c->setEnabled(noeud.Checked());
        c->setChecked(false);
    }
    // A fresh tick starts as a plain 1, so an earlier required or forbidden mark does not come
    // back when a node is unticked and ticked again.
    e.EtatIngredient = noeud.Checked() ? 1 : 0;
    EcritIngredient(IngredientCourant, e);
    noteEcriture();
    MarqueNoeudIngredient(e, noeud.Index());
    ListeIngredients->show();
}

void frmRechParIngredients::Check2_Click(int index)
{
    if (ListeIngredients->isHidden() || !ListeIngredients->SelectedItem() || NoeudIngredientCourant == -1)
        return;
    if (!arbreAJour()) {
        // Read before the rebuild, which can clear the boxes and with them the user's click.
        const bool coche = Check2[index]->isChecked();
        Noeud n = retrouveApresReconstruction(ListeIngredients->Item(NoeudIngredientCourant).Key());
        // If the ingredient is gone or no longer ticked in the base, the click is dropped; the
        // rebuild has already disabled both boxes.
        if (!n || !n.Checked())
            return;
        n.setSelected(true);
        courantDepuis(n);
        for (QCheckBox *c : Check2)
            c->setEnabled(true);
        Check2[index]->setChecked(coche);
    }
    ListeIngredients->hide();
    EnregIngredient e = LitIngredient(IngredientCourant);
    if (Check2[index]->isChecked()) {
        // Required and forbidden exclude each other, and 1 - index is the other box. Box 0 gives
        // state 2 and box 1 state 3; clearing the box goes back to 1, so the ingredient stays
        // ticked.
        Check2[1 - index]->setChecked(false);
        e.EtatIngredient = index == 0 ? 2 : 3;
    } else {
        e.EtatIngredient = 1;
    }
    EcritIngredient(IngredientCourant, e);
    noteEcriture();
    MarqueNoeudIngredient(e, NoeudIngredientCourant);
    ListeIngredients->show();
}

void frmRechParIngredients::ListeIngredients_MouseMove(Noeud noeud, QPoint position)
{
    if (!noeud) {
        frmInfoIngredient::masque();
        return;
    }
    const EnregIngredient e = LitIngredient(numeroDeCle(noeud.Key()));
    const QString valeurs[4] = {valeurBrute(e.CALCRU), valeurBrute(e.LIPCRU), valeurBrute(e.PROCRU),
                                valeurBrute(e.GLUCRU)};
    // One known value is enough to show the window, with "?" for the others; if the four are
    // unknown it is hidden.
    bool connues = false;
    for (const QString &v : valeurs)
        connues = connues || v != QLatin1String("?");
    if (!connues) {
        frmInfoIngredient::masque();
        return;
    }
    frmInfoIngredient *info = frmInfoIngredient::instance();
    info->NomIngredient->setText(ChaineAvantNul(e.NOMAFFICHE));
    for (int i = 0; i < 4; ++i)
        info->QteIngred[i]->setText(valeurs[i]);
    info->InfoIngred->setText(QStringLiteral("Valeurs pour 100 g (crues)"));
    // Beside the mouse: 1000 twips to the right and 400 below the pointer. Where that runs past the
    // screen's edge (the search window docks at the area's right edge), on the other side of the pointer,
    // the same distance away, so that the values never come under it; kept inside the screen at last.
    const QPoint ecran = ListeIngredients->viewport()->mapToGlobal(position);
    const QPoint ecart(TwipsVersPixels(1000), TwipsVersPixels(400));
    QRect place(ecran + ecart, info->frameGeometry().size());
    const QRect zone = ZoneEcran(ListeIngredients);
    // For instance, on a screen ending at x = 1919 with the pointer at 1900 and 15 twips per
    // pixel, the window would start near 1967; its right edge is moved to about 1833 instead.
    if (place.right() > zone.right())
        place.moveRight(ecran.x() - ecart.x());
    if (place.bottom() > zone.bottom())
        place.moveBottom(ecran.y() - ecart.y());
    info->move(place.topLeft());
    info->show();
    GardeDansEcran(info);
}

void frmRechParIngredients::ListeIngredients_MouseDown(Qt::MouseButton bouton, QPoint position)
{
    // The menu belongs to the recap tab alone. Its hook may be unset, and its second argument says
    // whether there is a current ingredient to act on.
    if (bouton != Qt::RightButton || tagSelectionne() != 0)
        return;
    if (LiensFenetres.MenuSelection)
        LiensFenetres.MenuSelection(ListeIngredients->viewport()->mapToGlobal(position), IngredientCourant != -1);
}

void frmRechParIngredients::FiltrePlat_Click()
{
    // Dish types are shown only on the "Sélection" tab, so ticking the filter goes there.
    // Unticking it needs just the layout below.
    if (FiltrePlat->isChecked()) {
        if (OngletsIngredients->currentIndex() != 0)
            OngletsIngredients->setCurrentIndex(0); // runs the tab click
        else
            OngletsIngredients_Click();
    }
    DisposeSelectionIngredients();
}

void frmRechParIngredients::ToutDecocher_Click()
{
    // Acts on the nodes of the current tab: on a category tab, the choices made in other
    // categories remain.
    CocheTousIngredients(false);
}

bool frmRechParIngredients::arbreAJour() const
{
    return m_generationArbre == EcrituresBaseIngredients();
}

// To be called right after the window's own write, and only on a tree that was current before it;
// on a stale tree it would hide the change made elsewhere.
void frmRechParIngredients::noteEcriture()
{
    m_generationArbre = EcrituresBaseIngredients();
}

Noeud frmRechParIngredients::retrouveApresReconstruction(const QString &cle)
{
    // Must be read before the rebuild, which empties the map.
    const QString nom = m_nomsNoeuds.value(cle);
    const QString prefixe = cle.left(2);
    ConstruitArbreSelection(QString());
    if (nom.isEmpty())
        return {};
    // Numbers may have moved, so the name decides: "I- 57" may come back as "I- 56". The prefix
    // keeps a group and an ingredient of the same name apart.
    for (int i = 1; i <= ListeIngredients->Count(); ++i) {
        Noeud n = ListeIngredients->Item(i);
        if (n.Key().startsWith(prefixe) && m_nomsNoeuds.value(n.Key()) == nom)
            return n;
    }
    return {};
}

// ---- The search ----

namespace {
// Lets pending events run at most every few milliseconds during a loop whose steps are much shorter:
// the window stays responsive without an event pass (and repaint) per step.
class PauseEvenements {
public:
    PauseEvenements() { m_chrono.start(); }
    // True when it is time: the caller shows its progress, then calls laisse().
    bool due() const { return m_chrono.elapsed() >= kIntervalleMs; }
    void laisse()
    {
        QCoreApplication::processEvents();
        // Restarted after the events have run, so the time they took does not count towards the
        // next pause.
        m_chrono.restart();
    }

private:
    static constexpr qint64 kIntervalleMs = 5;
    QElapsedTimer m_chrono;
};
}

void frmRechParIngredients::Command1_Click()
{
    // The search lets events run, so the button can be clicked again before it ends; such a click
    // is ignored. The rollback below clears the flag on the early returns too.
    if (m_rechercheEnCours)
        return;
    const QScopedValueRollback<bool> garde(m_rechercheEnCours, true);
    frmListeRecettes *liste = frmListeRecettes::instance();
    liens::SauveModifRecette(true);
    liste->AfficheCadreListe();
    int pourcentage = 0;
    liens::AfficheJaugeTraitement(pourcentage);
    QElapsedTimer chrono;
    chrono.start();

    // Dish types: every node counts unless the filter is ticked, then only the ticked ones.
    std::vector<bool> typesVoulus(size_t(std::max(TableTypesPlats.Nb, 0)) + 1, false);
    bool unType = false;
    for (int i = 1; i <= ChoixTypePlat->Count(); ++i) {
        Noeud n = ChoixTypePlat->Item(i);
        if (FiltrePlat->isChecked() && !n.Checked())
            continue;
        unType = true;
        // The number in the key is used directly as the index, "T-4" setting typesVoulus[4], which
        // is why the vector has one place more than there are types.
        const int t = donnees::ValeurEntiere(n.Key().mid(2));
        if (t >= 0 && size_t(t) < typesVoulus.size())
            typesVoulus[size_t(t)] = true;
    }
    if (!unType) {
        MsgBox(QStringLiteral("Aucun type de plat n'est demandé !"), IconeMessage::Exclamation);
        return;
    }

    const bool colore = LiensFenetres.OptionColoreIngredients && LiensFenetres.OptionColoreIngredients();
    SelectionIngredients selection;
    // Filled inside the block but shown after it, so the message box does not wait for an answer
    // while the shared copy of the base is held.
    QString refus;
    {
        // The conflict pass, the tree and the collection read the base once between them (the
        // conflict pass writes through to the file and to this copy alike).
        LotIngredients lot;
        // Comes first because it can change states, and both the tree and the collected selection
        // have to reflect the result.
        ResoutConflitsGroupes();
        // The "Sélection" tab, rebuilt once whether or not it was already selected.
        {
            const QSignalBlocker bloque(OngletsIngredients);
            OngletsIngredients->setCurrentIndex(0);
        }
        NomIngredientASelectionner.clear();
        ConstruitArbreSelection(QString());
        refus = CollecteSelection(selection, colore);
    }
    if (!refus.isEmpty()) {
        MsgBox(refus, IconeMessage::Exclamation);
        return;
    }
    if (selection.vide()) {
        MsgBox(QStringLiteral("Aucun ingrédient sélectionné !"), IconeMessage::Exclamation);
        return;
    }

    liens::AfficheTraitement(QString(), QString());
    liens::AfficheStatut(QStringLiteral("0 %"), QString(), true);
    qint64 dernierAffichage = QDateTime::currentSecsSinceEpoch();
    liens::DebutTraitement();
    // Opened after the last early return and closed once the hits are listed. A return added in
    // between would leave the index and the title file open.
    OuvreIndexTitre();
    OuvreFichierTitre();

    const bool seLimiter = ValeurOption(QStringLiteral("SE_LIMITER_INGREDIENTS_RECHERCHES")) == QLatin1String("O");
    const int total = NbRecettes;
    std::vector<ResultatIngredients> resultats;
    ScoreRecettes(selection, typesVoulus, seLimiter, resultats, [&](int r) {
        // Runs during the scoring but does nothing until the clock has moved on by a second, which
        // keeps the display from slowing the search.
        const qint64 maintenant = QDateTime::currentSecsSinceEpoch();
        if (maintenant - dernierAffichage < 1)
            return;
        // The recipe at r = 499 out of a total of 1999 gives 500 / 2000, shown as 25 %. Adding 1
        // to both also avoids dividing by zero.
        int p = int(std::trunc((double(r) + 1) / (double(total) + 1) * 100));
        liens::AfficheStatut(QStringLiteral("Analyse des recettes : ") + QString::number(p) + QStringLiteral(" %"),
                             QString(), true);
        liens::AfficheJaugeTraitement(p);
        dernierAffichage = maintenant;
        QCoreApplication::processEvents();
    });

    liens::AfficheStatut(QStringLiteral("Tri des recettes"), QString(), true);
    // The sort and the listing both stop at this count. The listing indexes resultats with it, so
    // it must not exceed the number of hits.
    const int affiches = NombreResultatsAffiches(
        donnees::ValeurNombre(ValeurOption(QStringLiteral("NB_RESULTATS_RECH_INGR"))), int(resultats.size()));
    // The position placed is shown at the first, at the last and whenever events are let run, every few
    // milliseconds.
    PauseEvenements pause;
    TriMeilleursResultats(resultats, affiches, [&pause, affiches](int k) {
        // Read once, before the display, so that the new text is already set when laisse() lets
        // the window repaint.
        const bool due = pause.due();
        if (k == 1 || k == affiches || due)
            liens::AfficheStatut(NombreEnTexte(k) + QStringLiteral(" recettes correspondantes."), QString(), true);
        if (due)
            pause.laisse();
    });

    ArbreCles *arbre = liste->ListeRecettesAffichees;
    liste->RemplitArbreTypes();
    liens::AfficheStatut(QStringLiteral("Recherche des recettes"), QString(), true);
    // Passed to each AjouteResultat call of this search, so it has to live outside the loop.
    SuiteTitres titres;
    for (int k = 0; k < affiches; ++k) {
        const ResultatIngredients &r = resultats[size_t(k)];
        const EntreeRecette entree = LitFicheRecette(r.numero, true, true);
        liste->AjouteResultat(r.numero, entree, titres,
                              QStringLiteral("   [") + NombreEnTexte(double(r.pourcentage)) + QStringLiteral(" %]"));
        if (pause.due())
            pause.laisse();
    }
    FermeIndexTitre();
    FermeFichierTitre();
    liste->CompteRecettesAffichees();
    arbre->show();

    // The division drops the fraction: 7800 ms is shown as 7 sec.
    liens::AfficheStatut(QString(),
                         TexteSelonNombre(affiches, QStringLiteral("# recette proposée"), QStringLiteral("# recettes proposées"))
                             + QStringLiteral(" en ") + QString::number(chrono.elapsed() / 1000) + QStringLiteral(" sec"),
                         true);
    // A search without hits is not memorised, and the label keeps at most 100 characters of the
    // ingredient names.
    if (affiches > 0)
        liste->MemoriseRecherche(QStringLiteral("Ingrédients : ") + selection.NomsSelection.left(100), affiches,
                                 RechercheParIngredients);
    liens::FinTraitement();
    liens::FermeTraitement();
    if (!selection.Termes.isEmpty()) {
        // Old marks are removed before the new terms are set. When the selection gives no terms,
        // the marks of the earlier search stay.
        EffaceMarquesRecherche();
        MarquesRecherche.MarqueIngredients = true;
        MarquesRecherche.TermesRecherche = selection.Termes + QLatin1Char('/');
    }
}

// ---- Selection files ----

namespace {
const QString kFiltreSelection = QStringLiteral("Fichier de sélection d'ingrédients (*.sel)");
}

// A cancelled dialog gives an empty path and writes nothing. The name "menu" becomes "menu.sel",
// while "menu.txt" keeps its own extension.
void frmRechParIngredients::SauveSelection()
{
    QString chemin = DialogueFichierEnregistrer(QStringLiteral("Choisissez le nom du fichier sélection à sauvegarder"),
                                                kFiltreSelection, DossierSelections());
    if (chemin.isEmpty())
        return;
    // The default extension of the dialog.
    if (QFileInfo(chemin).suffix().isEmpty())
        chemin += QStringLiteral(".sel");
    if (!EcritFichierSelection(chemin))
        MsgBox(QStringLiteral("Problème lors de l'écriture du fichier de sélection d'ingrédients."),
               IconeMessage::Information);
}

void frmRechParIngredients::ChargeSelection()
{
    const QString chemin = DialogueFichierOuvrir(QStringLiteral("Choisissez un fichier de sélection d'ingrédient"),
                                                 kFiltreSelection, DossierSelections());
    if (!chemin.isEmpty())
        ChargeFichierSelection(chemin);
    // In every case the "Sélection" tab shows the choice as the base now holds it.
    if (OngletsIngredients->currentIndex() != 0)
        OngletsIngredients->setCurrentIndex(0); // runs the tab click
    else
        OngletsIngredients_Click();
}

// Leads from a selected node to the ingredient's own category tab by sending its stored name
// through the same search as the text box.
void frmRechParIngredients::RetrouveIngredientCourant()
{
    if (!ListeIngredients->SelectedItem() || IngredientCourant == -1)
        return;
    ChercheIngredientSaisi(LitIngredient(IngredientCourant).NOMAFFICHE);
}

// ---- Layout ----

void frmRechParIngredients::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmRechParIngredients::Form_Resize()
{
    QWidget *fenetre = CadreFenetre(this);
    // The second test stops the method from running again while a resize is already under way.
    if (fenetre->isMinimized() || RedimensionnementEnCours)
        return;
    TailleMiniFenetre(fenetre, 7275, 4725);
    // Each step uses sizes set before it: frame, bottom row, tab area above that row, then the
    // frames inside. At a height of 4725 the frame gets 4265, the button sits at 3665 and the tab
    // area is 3425 high.
    setH(Frame1, H(this) - T(Frame1) - 60);
    setW(Frame1, W(this) - 2 * L(Frame1));
    setT(Command1, H(Frame1) - 200 - H(Command1));
    setL(Command1, W(Frame1) - W(Command1) - 60);
    setT(LabelCherche, T(Command1) + 20);
    setT(IngredientRech, T(Command1) - 20);
    setW(IngredientRech, L(Command1) - L(IngredientRech) - 120);
    setW(OngletsIngredients, W(Frame1) - 2 * L(OngletsIngredients));
    hauteurOnglets(T(Command1) - 120 - T(OngletsIngredients));
    setW(CadreIngredients, W(OngletsIngredients) - 2 * (L(CadreIngredients) - L(OngletsIngredients)));
    setW(FramePlatsRecherches, W(CadreIngredients));
    setW(ChoixTypePlat, W(FramePlatsRecherches) - 2 * L(ChoixTypePlat));
    setW(ListeIngredients, W(CadreIngredients) - 2 * L(ListeIngredients));
    const double marge = L(ToutDecocher);
    // Two equal columns. At a width of 7275 the ingredient frame is 6915 wide, so a column gets
    // (6915 - 180) / 2 = 3367.5 and the right one starts at 3477.5.
    const double largeur = (W(CadreIngredients) - 3 * marge) / 2;
    for (QWidget *w : {static_cast<QWidget *>(ToutDecocher), static_cast<QWidget *>(FiltrePlat),
                       static_cast<QWidget *>(Check2[0]), static_cast<QWidget *>(Check2[1])})
        setW(w, largeur);
    setL(Check2[0], marge);
    setL(ToutDecocher, marge);
    setL(FiltrePlat, marge + largeur + 50);
    setL(Check2[1], marge + largeur + 50);
    // Comes last because it works from the tab height noted by hauteurOnglets above.
    DisposeSelectionIngredients();
}
