/*
 * Shows the hits of an ingredient search as root nodes of a tree and loads the children of a node
 * the first time it is opened. MarqueursNoeuds runs parallel to the tree and records which nodes
 * have had their children loaded, so the two must be cleared and extended together.
 * RechercheTexteIngredient starts both afresh, DeveloppeNoeudIngredient extends them, and
 * SelectionneNoeudIngredient finds and opens a node that is already present. Actions that would
 * replace or hide the editor's content first go through ConfirmeAbandonIngredient and stop if the
 * user refuses.
 */
#include "windows/FenetreGestionIngredient.h"
#include "platform/widgets/TexteSimple.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "ingredients/RestructurationIngredients.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/Fenetre.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/GeometrieTwips.h"
#include "windows/SaisieVariables.h"
#include "windows/ServicesFenetres.h"
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

// Hooks filled in from outside. Each one is tested before it is called, so these windows also work
// with a hook left unset.
ServicesIngredients LiensIngredients;

namespace {
QPointer<frmGestionIngredient> g_gestion;
// The two states of an entry in MarqueursNoeuds: children not loaded yet, or loaded.
const QString NonTraite = QStringLiteral("NON TRAITE");
const QString Fait = QStringLiteral("FAIT");

// The node pictures: a coloured disc per kind, a red cross for a record marked for deletion.
QIcon imageNoeud(int k)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    peintre.setRenderHint(QPainter::Antialiasing);
    static const QColor couleurs[] = {QColor(60, 160, 60), QColor(200, 140, 30), QColor(70, 110, 200),
                                      QColor(150, 80, 170)};
    // Pictures 1 to 4 take colour k - 1, number 2 being a square instead of a disc; any higher
    // number draws the cross.
    if (k <= 4) {
        peintre.setBrush(couleurs[k - 1]);
        peintre.setPen(Qt::black);
        if (k == 2)
            peintre.drawRect(2, 2, 12, 12);
        else
            peintre.drawEllipse(2, 2, 12, 12);
    } else {
        peintre.setPen(QPen(Qt::red, 3));
        peintre.drawLine(3, 3, 13, 13);
        peintre.drawLine(13, 3, 3, 13);
    }
    return QIcon(p);
}
}

frmGestionIngredient *frmGestionIngredient::instance()
{
    if (!g_gestion) {
        // Assigned before the hook is called, so that a hook using instance() finds this window
        // and does not create another.
        g_gestion = new frmGestionIngredient;
        if (LiensIngredients.FenetreCreee)
            LiensIngredients.FenetreCreee(g_gestion);
    }
    return g_gestion;
}

bool frmGestionIngredient::existe()
{
    return !g_gestion.isNull();
}

frmGestionIngredient::frmGestionIngredient() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmGestionIngredient"));
    setWindowTitle(QStringLiteral("Gestion des ingrédients"));
    // Gives the keys I-1 to I-5, I-5 being the cross. The editor's kind list borrows these
    // pictures, so renaming a key affects both windows.
    for (int k = 1; k <= 5; ++k)
        ImagesIngredients.Add(QStringLiteral("I-") + QString::number(k), imageNoeud(k));
    auto nomme = [](QWidget *w, const char *nom) {
        w->setObjectName(QString::fromLatin1(nom));
        return w;
    };
    Frame1 = new QFrame(this);
    nomme(Frame1, "Frame1");
    Frame1->setFrameShape(QFrame::Box);
    twips::place(Frame1, 0, 0, 4800, 7200);
    IconeFenetre = new Etiquette(Frame1);
    nomme(IconeFenetre, "IconeFenetre");
    IconeFenetre->setPixmap(imageNoeud(2).pixmap(16, 16));
    twips::place(IconeFenetre, 60, 60, 300, 300);
    LblNomFenetre = new Etiquette(QStringLiteral("Gestion des ingrédients"), Frame1);
    nomme(LblNomFenetre, "LblNomFenetre");
    LblNomFenetre->setStyleSheet(QStringLiteral("font-weight: bold"));
    twips::place(LblNomFenetre, 420, 60, 3900, 300);
    FenetreFerme = new QPushButton(QStringLiteral("X"), Frame1);
    nomme(FenetreFerme, "FenetreFerme");
    twips::place(FenetreFerme, 4440, 45, 300, 300);
    Label1 = new Etiquette(QStringLiteral("Ingrédient à rechercher :"), Frame1);
    nomme(Label1, "Label1");
    twips::place(Label1, 60, 450, 4600, 255);
    NomIngredientRech = new QLineEdit(Frame1);
    nomme(NomIngredientRech, "NomIngredientRech");
    twips::place(NomIngredientRech, 60, 720, 3300, 315);
    RechIngredients = new QPushButton(QStringLiteral("Chercher"), Frame1);
    nomme(RechIngredients, "RechIngredients");
    twips::place(RechIngredients, 3420, 720, 1320, 315);
    ListeIngredients = new ArbreCles(Frame1);
    nomme(ListeIngredients, "ListeIngredients");
    ListeIngredients->setHeaderHidden(true);
    ListeIngredients->setImageList(&ImagesIngredients);
    twips::place(ListeIngredients, 60, 1110, 4680, 5100);
    Attention = new Etiquette(Frame1);
    nomme(Attention, "Attention");
    Attention->setPixmap(imageNoeud(5).pixmap(16, 16));
    twips::place(Attention, 60, 6330, 300, 300);
    NouvelIngredient = new QPushButton(QStringLiteral("Nouveau"), Frame1);
    nomme(NouvelIngredient, "NouvelIngredient");
    twips::place(NouvelIngredient, 420, 6300, 2100, 375);
    Restructurer = new QPushButton(QStringLiteral("Restructurer"), Frame1);
    nomme(Restructurer, "Restructurer");
    twips::place(Restructurer, 2640, 6300, 2100, 375);
    resize(TwipsVersPixels(4800), TwipsVersPixels(7200));
    DeplaceFenetre(LblNomFenetre, this);

    connect(RechIngredients, &QPushButton::clicked, this, &frmGestionIngredient::RechIngredients_Click);
    connect(NouvelIngredient, &QPushButton::clicked, this, &frmGestionIngredient::NouvelIngredient_Click);
    connect(FenetreFerme, &QPushButton::clicked, this, &frmGestionIngredient::FenetreFerme_Click);
    connect(Restructurer, &QPushButton::clicked, this, &frmGestionIngredient::Restructurer_Click);
    connect(ListeIngredients, &ArbreCles::NodeClick, this, &frmGestionIngredient::ListeIngredients_NodeClick);
    // The lazy children are loaded as soon as the user opens a node by its expand sign too.
    connect(ListeIngredients, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // Expanding from code raises this signal too, so the loading can be requested twice for
        // one node; the marker makes the second request end at once.
        Noeud n = ListeIngredients->NoeudDe(item);
        if (n)
            DeveloppeNoeudIngredient(n.Index(), NumeroNoeudIngredient(n.Key()));
    });
    NomIngredientRech->installEventFilter(this);
    // An item view receives its mouse events on its viewport, so a filter on the tree itself would
    // miss the button release.
    ListeIngredients->viewport()->installEventFilter(this);
}

bool frmGestionIngredient::eventFilter(QObject *objet, QEvent *e)
{
    if (objet == NomIngredientRech && e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent *>(e)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            RechIngredients_Click();
            // Enter is consumed here. The mouse release below is passed on instead, so that the
            // tree still handles the click normally.
            return true;
        }
    }
    if (objet == ListeIngredients->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto *souris = static_cast<QMouseEvent *>(e);
        ListeIngredients_MouseUp(souris->button(), souris->position().toPoint());
    }
    return QWidget::eventFilter(objet, e);
}

void frmGestionIngredient::RechercheTexteIngredient(const QString &texte, bool demandeAbandon)
{
    // Asked before anything is cleared: a refusal leaves the tree, its markers and the editor
    // untouched.
    if (demandeAbandon && !ConfirmeAbandonIngredient())
        return;
    liens::DebutTraitement();
    if (frmEditionIngredient::existe())
        MasqueFenetre(frmEditionIngredient::instance());
    SaisieVariables::masque();
    ListeIngredients->hide();
    ListeIngredients->Clear();
    ListeIngredients->show();
    // Emptied with the tree. Old entries would otherwise be read as the state of the new nodes at
    // the same positions, and some of those would never load their children.
    MarqueursNoeuds.EffaceTableau();
    LotIngredients lot;
    for (const QString &numero : RechercheNoeudsIngredients(texte)) {
        const int n = numero.trimmed().toInt();
        const EnregIngredient e = LitIngredient(n);
        // Hits become root nodes, even when one of them is also a child of another. Each gets its
        // marker in the same pass, which keeps node i matched with element i - 1.
        Noeud noeud = ListeIngredients->Add(QStringLiteral("I-") + numero, e.NOMAFFICHE);
        AjouteNoeudsProprietes(noeud, e);
        MarqueursNoeuds.AjoutElement(NonTraite);
    }
    liens::FinTraitement();
}

void frmGestionIngredient::AjouteNoeudsProprietes(Noeud noeud, const EnregIngredient &e)
{
    // Works from the record alone, so it also serves to redraw a node after its record has been
    // marked for deletion or restored.
    noeud.setImage(ImageNoeudIngredient(e));
    noeud.setForeColor(e.ACTIF ? 0 : 255);
    // A node whose children are not loaded yet shows its expand sign, so that it can be opened.
    if (noeud.item() && noeud.Children() == 0 && !e.ESTSYNO && !e.ESTDOSE)
        noeud.item()->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

// index is the node's position in the tree, counted from 1, while numero is its record in the
// base; the two are unrelated.
void frmGestionIngredient::DeveloppeNoeudIngredient(int index, int numero)
{
    liens::DebutTraitement();
    // Markers count from 0, so node 1 is described by element 0. A position out of range or a node
    // already loaded ends here, and this exit must also close the processing opened above.
    if (index < 1 || index > MarqueursNoeuds.NbElementsListe() || MarqueursNoeuds.RenvoieElement(index - 1) == Fait) {
        liens::FinTraitement();
        return;
    }
    // The marker is set first: adding children may expand the node again.
    MarqueursNoeuds.ModifieElement(index - 1, Fait);
    LotIngredients lot;
    // From now on the expand sign depends on real children: a node that turns out to have none
    // loses it.
    if (Noeud n = ListeIngredients->Item(index); n.item())
        n.item()->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    for (const auto &enfant : EnfantsNoeudIngredient(numero)) {
        // New nodes take the next free positions, wherever they hang. With 3 hits, opening node 1
        // with 2 children creates nodes 4 and 5, whose markers become elements 3 and 4.
        Noeud noeud = ListeIngredients->Add(index, Relation::Enfant, CleNoeudIngredient(enfant.numero), enfant.texte);
        // No marker is added either in this case; an extra one would shift the state of every node
        // created afterwards.
        if (!noeud)
            continue; // a record shown twice (a broken base): its node is there already
        noeud.setBold(enfant.gras);
        MarqueursNoeuds.AjoutElement(NonTraite);
        AjouteNoeudsProprietes(noeud, LitIngredient(enfant.numero));
    }
    liens::FinTraitement();
}

// Searches only nodes already loaded and does nothing when the record is not among them. To reach
// a deep record, the caller has to select its ancestors from the top down.
void frmGestionIngredient::SelectionneNoeudIngredient(int numero)
{
    for (int i = 1; i <= ListeIngredients->Count(); ++i) {
        Noeud n = ListeIngredients->Item(i);
        if (NumeroNoeudIngredient(n.Key()) != numero)
            continue;
        n.setSelected(true);
        n.EnsureVisible();
        // The children are loaded before the node is expanded, so the expansion signal finds the
        // marker set and has nothing left to do.
        DeveloppeNoeudIngredient(i, numero);
        n.setExpanded(true);
        return;
    }
}

void frmGestionIngredient::RechIngredients_Click()
{
    if (!NomIngredientRech->text().isEmpty())
        RechercheTexteIngredient(NomIngredientRech->text(), true);
}

void frmGestionIngredient::ListeIngredients_NodeClick(Noeud noeud)
{
    if (!ConfirmeAbandonIngredient())
        return;
    const int numero = NumeroNoeudIngredient(noeud.Key());
    EnregIngredient e = LitIngredient(numero);
    // A record marked for deletion cannot be edited as it is. The editor is hidden first, and any
    // answer but Yes leaves the mark in place and the editor closed.
    if (!e.ACTIF) {
        if (frmEditionIngredient::existe())
            MasqueFenetre(frmEditionIngredient::instance());
        SaisieVariables::masque();
        if (MsgBox(QStringLiteral("Cet ingrédient a été marqué pour la suppression.\r\n\r\nSouhaitez-vous annuler ce "
                                  "marquage ?"),
                   IconeMessage::Question, BoutonsMessage::OuiNon)
            != ReponseMessage::Oui)
            return;
        e.ACTIF = true;
        // Written back before OuvreEditionIngredient runs below, as the editor loads the record
        // again by its number.
        EcritIngredient(numero, e);
        AjouteNoeudsProprietes(noeud, e);
        JournaliseModifIngredient(e, QStringLiteral("Annule suppression"));
    }
    DeveloppeNoeudIngredient(noeud.Index(), numero);
    noeud.setExpanded(true);
    OuvreEditionIngredient(numero);
}

void frmGestionIngredient::ListeIngredients_MouseUp(Qt::MouseButton bouton, const QPoint &position)
{
    // The menu is for the selected node; the pointer position merely decides where it opens.
    // Without a selection there is no menu.
    Noeud noeud = ListeIngredients->SelectedItem();
    if (bouton != Qt::RightButton || !noeud)
        return;
    const EnregIngredient e = LitIngredient(NumeroNoeudIngredient(noeud.Key()));
    // Synonyms and doses have no menu.
    if (e.ESTSYNO || e.ESTDOSE)
        return;
    if (LiensIngredients.MenuIngredient)
        LiensIngredients.MenuIngredient(ListeIngredients->viewport()->mapToGlobal(position), e.ESTGROUPE, e.NOMAFFICHE);
}

void frmGestionIngredient::NouvelIngredient_Click()
{
    if (!ConfirmeAbandonIngredient())
        return;
    // Number 0 opens the editor on a new node. No node of the tree stands for it, so the selection
    // is removed afterwards.
    OuvreEditionIngredient(0);
    Noeud n = ListeIngredients->SelectedItem();
    if (n)
        n.setSelected(false);
}

void frmGestionIngredient::FenetreFerme_Click()
{
    if (!ConfirmeAbandonIngredient())
        return;
    // The windows are hidden, not destroyed: the tree and its markers are still there at the next
    // opening. The editor's button may stay enabled, which does no harm because a hidden editor is
    // not asked about.
    MasqueFenetre(this);
    if (frmEditionIngredient::existe())
        MasqueFenetre(frmEditionIngredient::instance());
    SaisieVariables::masque();
}

void frmGestionIngredient::Restructurer_Click()
{
    // The editor's node may move or disappear: it is closed first, its changes kept or dropped.
    if (!ConfirmeAbandonIngredient())
        return;
    if (frmEditionIngredient::existe()) {
        MasqueFenetre(frmEditionIngredient::instance());
        // The pending changes are dropped for good here, since the record they belong to may no
        // longer be the same after the restructuring.
        frmEditionIngredient::instance()->AjoutIngredients->setEnabled(false);
    }
    SaisieVariables::masque();
    liens::DebutTraitement();
    const bool fait = RestructureBaseIngredients();
    // Closed before the result is tested, so that a restructuring that was not done also ends the
    // processing state.
    liens::FinTraitement();
    if (!fait)
        return;
    if (LiensIngredients.AfficheTitreLogiciel)
        LiensIngredients.AfficheTitreLogiciel();
    // The nodes on screen still describe the base before the restructuring, so the same search is
    // run again to rebuild the tree and its markers.
    RechercheTexteIngredient(NomIngredientRech->text());
}
