/*
 * Manages the shopping list: its tree, the recipes it refers to, a printable document and the
 * removal of entries. The data lives in the commissions file; the tree is only a view of it,
 * rebuilt by ChargeArbreCommissions after each change made here. Node keys carry the link back to
 * the data, "R" for a recipe and "I" for an ingredient, followed by a number from the third
 * character on. Changes also call CocheIngredientsCommissions, so that the ingredient list of the
 * shown recipe follows.
 */
#include "windows/FenetreCommissions.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/Commissions.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <cmath>

using namespace twips;
using donnees::ValeurNombre;

namespace {
// Becomes null when the window is destroyed, so existe() and instance() never work with a dead
// pointer.
QPointer<frmCommissions> g_instance;

// Blue is the high byte in this order, so 0xFF0000 is pure blue here and not red.
constexpr int Bleu = 0xFF0000;  // 0x00BBGGRR
constexpr int Noir = 0;

// Appends text at the end of the box and gives it a look.
void ajoute(TexteRiche &t, const QString &texte, bool gras, int couleur, bool italique = false)
{
    // The end of the box before insertion marks where the new text begins; it is needed again to
    // select that text for formatting.
    const int debut = t.Length();
    t.setSelStart(debut);
    t.setSelLength(0);
    t.setSelText(texte);
    t.setSelStart(debut);
    // The length is measured in the box, not taken from texte, so it stays right however the box
    // counts "\r\n". Going from 10 to 15 characters selects the 5 added ones.
    t.setSelLength(t.Length() - debut);
    t.setSelBold(gras);
    t.setSelItalic(italique);
    t.setSelColor(couleur);
    // Leaves an empty selection at the end, so the formatted text is not left selected.
    t.setSelStart(t.Length());
    t.setSelLength(0);
}
}

frmCommissions *frmCommissions::instance()
{
    if (!g_instance)
        g_instance = new frmCommissions;
    return g_instance;
}

bool frmCommissions::existe()
{
    return !g_instance.isNull();
}

frmCommissions::~frmCommissions() = default;

frmCommissions::frmCommissions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCommissions"));
    setWindowTitle(QStringLiteral("Liste des commissions"));
    LabelInfos = new Etiquette(
        QStringLiteral("Cet écran permet de constituer une liste des commissions par recette. En cochant la case "
                       "ci-dessous, la liste des ingrédients d'une recette affiche des cases à cocher : cochez les "
                       "ingrédients qui vous manquent."),
        this);
    LabelInfos->setObjectName(QStringLiteral("LabelInfos"));
    LabelInfos->setWordWrap(true);
    place(LabelInfos, 120, 60, 5760, 1020);
    AjoutIngredientCommeCommi =
        new QCheckBox(QStringLiteral("Activer l'ajout d'ingrédients en tant que commissions"), this);
    AjoutIngredientCommeCommi->setObjectName(QStringLiteral("AjoutIngredientCommeCommi"));
    AjoutIngredientCommeCommi->setChecked(false);
    place(AjoutIngredientCommeCommi, 120, 1140, 5760, 300);
    TreeviewCommissions = new ArbreCles(this);
    TreeviewCommissions->setObjectName(QStringLiteral("TreeviewCommissions"));
    TreeviewCommissions->setCheckboxes(true);
    place(TreeviewCommissions, 120, 1500, 5760, 4740);
    AfficheRecettes = new QPushButton(QStringLiteral("Afficher les recettes"), this);
    AfficheRecettes->setObjectName(QStringLiteral("AfficheRecettes"));
    place(AfficheRecettes, 120, 6330, 1900, 400);
    EditeCommissions = new QPushButton(QStringLiteral("Editer la liste"), this);
    EditeCommissions->setObjectName(QStringLiteral("EditeCommissions"));
    place(EditeCommissions, 2130, 6330, 1700, 400);
    Supprimer = new QPushButton(QStringLiteral("Effacer tout la liste"), this);
    Supprimer->setObjectName(QStringLiteral("Supprimer"));
    place(Supprimer, 3940, 6330, 1940, 400);
    resize(TwipsVersPixels(6000), TwipsVersPixels(6850));

    // clicked is emitted for user actions and not for setChecked(), so setting the box from code
    // does not run the handler.
    connect(AjoutIngredientCommeCommi, &QCheckBox::clicked, this, [this] { AjoutIngredientCommeCommi_Click(); });
    connect(AfficheRecettes, &QPushButton::clicked, this, [this] { AfficheRecettes_Click(); });
    connect(EditeCommissions, &QPushButton::clicked, this, [this] { EditeCommissions_Click(); });
    connect(Supprimer, &QPushButton::clicked, this, [this] { Supprimer_Click(); });
    connect(TreeviewCommissions, &ArbreCles::NodeCheck, this, [this](Noeud n) { TreeviewCommissions_NodeCheck(n); });
}

// Replaces the whole tree with the nodes of NoeudsArbreCommissions, which also decides from numero
// which of them are expanded. A parent has to come before its children in that sequence, since
// children are attached by the parent's key.
void frmCommissions::ChargeArbreCommissions(int numero)
{
    ArbreCles *a = TreeviewCommissions;
    a->Clear();
    for (const NoeudCommissions &n : NoeudsArbreCommissions(numero)) {
        Noeud noeud = n.cleParent.isEmpty() ? a->Add(n.cle, n.texte)
                                            : a->Add(n.cleParent, Relation::Enfant, n.cle, n.texte);
        // A node that could not be added is left out, and the rest of the list is still loaded.
        if (!noeud)
            continue;
        // Every node starts ticked, which is why a click on a box can be treated as a removal.
        noeud.setChecked(true);
        if (n.cleParent.isEmpty()) {
            noeud.setBold(true);
            noeud.setForeColor(Bleu);
        }
    }
    // Expanded once its children are there.
    for (const NoeudCommissions &n : NoeudsArbreCommissions(numero))
        if (n.deplie)
            a->Item(n.cle).setExpanded(true);
}

void frmCommissions::AfficheRecettes_Click()
{
    // The recipe selected here is selected again in the list window. A selected ingredient, or no
    // selection, leaves -1, which matches no recipe because the numbers listed start at 1. "R-12"
    // gives 12.
    int retenu = -1;
    if (Noeud choisi = TreeviewCommissions->SelectedItem(); choisi && choisi.Key().startsWith(QLatin1Char('R')))
        retenu = int(ValeurNombre(choisi.Key().mid(2)));
    liens::SauveModifRecette(true);
    frmListeRecettes *f = frmListeRecettes::instance();
    f->AfficheCadreListe();
    liens::DebutTraitement();
    f->RemplitArbreTypes();
    const std::vector<int> numeros = NumerosRecettesCommissions();
    // The title index and title file are opened once around the loop rather than for each recipe,
    // and closed in reverse order after it.
    OuvreIndexTitre();
    OuvreFichierTitre();
    SuiteTitres titres;
    const int c = int(numeros.size());
    for (int i = 1; i <= c; ++i) {
        const int n = numeros[size_t(i) - 1];
        // A number the store does not hold (a list older than the store) is left out.
        if (n >= 1 && n <= NbRecettes) {
            bool lu = false;
            const EntreeRecette e = LitFicheRecette(n, true, true, &lu);
            // A record that could not be read gives a null node, so the recipe is skipped without
            // stopping the loop.
            Noeud noeud = lu ? f->AjouteResultat(n, e, titres) : Noeud();
            if (noeud && n == retenu)
                noeud.setSelected(true);
        }
        // Rounded percentage: three recipes give 33, 67, then 100. With an empty list the loop
        // does not run, so c is never a zero divisor.
        int pourcentage = int(std::lround(double(i) / c * 100));
        liens::AfficheJaugeTraitement(pourcentage);
        QCoreApplication::processEvents();
    }
    FermeFichierTitre();
    FermeIndexTitre();
    int cent = 100;
    liens::AfficheJaugeTraitement(cent);
    f->ListeRecettesAffichees->show();
    f->CompteRecettesAffichees();
    liens::AfficheStatut(QString(), QStringLiteral("Recettes de la liste des commissions"), true);
    liens::FinTraitement();
}

void frmCommissions::AjoutIngredientCommeCommi_Click()
{
    // The list window is not created for this; without it there are no checkboxes to switch.
    if (frmListeRecettes::existe())
        frmListeRecettes::instance()->LstIngredientsRecette->setCheckboxes(AjoutIngredientCommeCommi->isChecked());
    CocheIngredientsCommissions();
}

void frmCommissions::EditeCommissions_Click()
{
    if (TreeviewCommissions->Count() == 0)
        return;
    // Asked before the busy state starts, so the user answers the question in the normal state.
    const bool avecTextes = MsgBox(QStringLiteral("Désirez-vous afficher les textes de chaque recette ?"),
                                   IconeMessage::Question, BoutonsMessage::OuiNon) == ReponseMessage::Oui;
    liens::DebutTraitement();
    // Built off screen: the recipe list window's text box is not touched.
    TexteRiche edition;
    const std::vector<EntreeCommissions> entrees = LitCommissions();
    const std::vector<int> numeros = NumerosRecettesCommissions();
    // The full entry list is scanned once per recipe, which groups the ingredients under their
    // recipe even when the file mixes them. The cost is acceptable for a list of this kind only
    // while it stays short.
    for (size_t k = 0; k < numeros.size(); ++k) {
        const int n = numeros[k];
        bool premiere = true;
        for (const EntreeCommissions &e : entrees) {
            if (int(ValeurNombre(e.NumeroRecette)) != n)
                continue;
            // The title is written with the first matching entry, so a recipe gets one heading,
            // followed by its ingredients.
            if (premiere) {
                ajoute(edition, QStringLiteral("\r\n") + e.TitreRecette, true, Bleu);
                premiere = false;
            }
            QString ligne = QStringLiteral("\r\n") + e.Ingredient;
            // An entry "Farine" with quantity "200 g" becomes "Farine (200 g)"; without a quantity
            // the brackets are left out.
            if (!e.Quantite.isEmpty())
                ligne += QStringLiteral(" (") + e.Quantite + QLatin1Char(')');
            ajoute(edition, ligne, false, Noir);
        }
        // A recipe number outside the store still has its ingredients listed; only its text is
        // omitted.
        if (avecTextes && n >= 1 && n <= NbRecettes) {
            EntreeRecette entree;
            QString texte;
            bool personnelle = false;
            if (LitRecette(n, entree, texte, personnelle)) {
                // "#" stands for a line break in the stored recipe text.
                texte.replace(QLatin1Char('#'), QStringLiteral("\r\n"));
                ajoute(edition, QStringLiteral("\r\n") + texte + QStringLiteral("\r\n"), false, Noir, true);
            }
        }
        // Blank lines separate two recipes and are not added after the last one.
        if (k + 1 < numeros.size())
            ajoute(edition, QStringLiteral("\r\n\r\n"), false, Noir);
    }
    const QString chemin = CheminsFichiers.CheminEditionCommissions;
    // The document is launched only after a successful save, so an older file is not opened in its
    // place.
    if (edition.SaveFile(chemin))
        LanceFichier(QLatin1Char('"') + chemin + QLatin1Char('"'), true, QStringLiteral("open"), QString(), QString(),
                     QStringLiteral("2"));
    else
        donnees::SignaleEchecEcriture(chemin);
    liens::FinTraitement();
}

void frmCommissions::Supprimer_Click()
{
    if (TreeviewCommissions->Count() == 0)
        return;
    if (MsgBox(QStringLiteral("Êtes-vous sûr(e) de vouloir effacer toutes les commissions ?"), IconeMessage::Question,
               BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return;
    // The file goes first; the tree and the ingredient ticks are refreshed afterwards to reflect
    // the empty list. -1 designates no recipe to expand.
    SupprimeFichier(CheminsFichiers.CheminCommissions);
    ChargeArbreCommissions(-1);
    CocheIngredientsCommissions();
}

// Removes what the clicked node stands for: one entry for an ingredient, all entries of the recipe
// for a recipe node. The new state of the box is not examined, and any other key is ignored.
void frmCommissions::TreeviewCommissions_NodeCheck(Noeud noeud)
{
    if (!noeud || !FichierExiste(CheminsFichiers.CheminCommissions))
        return;
    const QString cle = noeud.Key();
    int numero = int(ValeurNombre(cle.mid(2)));
    if (cle.startsWith(QLatin1Char('I'))) {
        const int ordinal = numero;
        // For an ingredient the key holds its ordinal, not a recipe number. numero is reset so
        // that the ordinal cannot reach the rebuild below, which captures numero by value because
        // it runs after this method has returned.
        numero = -1;
        SupprimeEntreeCommissions(ordinal, numero);
    } else if (cle.startsWith(QLatin1Char('R'))) {
        SupprimeEntreesRecetteCommissions(numero);
    } else {
        return;
    }
    CocheIngredientsCommissions();
    // Rebuilt after the signal has returned: the node that raised it goes with the tree.
    QMetaObject::invokeMethod(this, [this, numero] { ChargeArbreCommissions(numero); }, Qt::QueuedConnection);
}
