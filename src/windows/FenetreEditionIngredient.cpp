/*
 * Runs the single editor window for one ingredient record, plus the free functions through which
 * the other ingredient windows reach it. OuvreEditionIngredient sets the record number,
 * LectureDonnees loads the record into edition, and selecting its kind rebuilds the property tree.
 * A click on a property line opens SaisieVariables; a change made there comes back through
 * SignaleModifVariable, which refreshes the tree at once or after a delay. The enabled state of
 * the button AjoutIngredients doubles as the unsaved-change flag, so code that loads, saves or
 * drops a record has to disable it. A successful save searches again in the manager window and
 * opens its tree down to the saved record.
 */
#include "windows/FenetreEditionIngredient.h"
#include "platform/widgets/TexteSimple.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/CategoriesIngredients.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/ComboImage.h"
#include "platform/widgets/Fenetre.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/GeometrieTwips.h"
#include "windows/SaisieVariables.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {
// The QPointer turns null by itself when the window is destroyed, so existe() stays right and
// instance() builds a new window instead of returning a dangling pointer.
QPointer<frmEditionIngredient> g_edition;

QIcon imageLigne(bool section)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    peintre.setPen(Qt::darkGray);
    peintre.setBrush(section ? QColor(230, 200, 90) : QColor(200, 220, 240));
    peintre.drawRect(1, 1, 10, 10);
    return QIcon(p);
}
}

frmEditionIngredient *frmEditionIngredient::instance()
{
    if (!g_edition) {
        // The pointer is assigned before the hook runs: a hook that calls instance() gets this
        // window rather than creating a second one.
        g_edition = new frmEditionIngredient;
        if (LiensIngredients.FenetreCreee)
            LiensIngredients.FenetreCreee(g_edition);
    }
    return g_edition;
}

bool frmEditionIngredient::existe()
{
    return !g_edition.isNull();
}

frmEditionIngredient::frmEditionIngredient() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmEditionIngredient"));
    setWindowTitle(QStringLiteral("Edition d'un ingrédient"));
    ImagesProprietes.Add(QStringLiteral("N-1"), imageLigne(false));
    ImagesProprietes.Add(QStringLiteral("N-2"), imageLigne(true));
    auto nomme = [](QWidget *w, const char *nom) { w->setObjectName(QString::fromLatin1(nom)); };
    LblNomFenetre = new Etiquette(QStringLiteral("Edition d'un ingrédient"), this);
    nomme(LblNomFenetre, "LblNomFenetre");
    LblNomFenetre->setStyleSheet(QStringLiteral("font-weight: bold"));
    twips::place(LblNomFenetre, 60, 60, 4600, 300);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    nomme(FenetreFerme, "FenetreFerme");
    twips::place(FenetreFerme, 4740, 45, 300, 300);
    CboTypeIngredient = new ComboImage(this);
    nomme(CboTypeIngredient, "CboTypeIngredient");
    twips::place(CboTypeIngredient, 60, 450, 4980, 315);
    LabelCategorie = new Etiquette(QStringLiteral("Catégorie :"), this);
    nomme(LabelCategorie, "LabelCategorie");
    twips::place(LabelCategorie, 60, 870, 1100, 255);
    ComboCategorie = new QComboBox(this);
    nomme(ComboCategorie, "ComboCategorie");
    twips::place(ComboCategorie, 1200, 840, 3840, 315);
    Frame1 = new QFrame(this);
    nomme(Frame1, "Frame1");
    twips::place(Frame1, 0, 1230, 5100, 5200);
    FrameProprietes = new QFrame(Frame1);
    nomme(FrameProprietes, "FrameProprietes");
    FrameProprietes->setFrameShape(QFrame::Box);
    twips::place(FrameProprietes, 60, 0, 4980, 5160);
    ProprietesIngredient = new ArbreCles(FrameProprietes);
    nomme(ProprietesIngredient, "ProprietesIngredient");
    ProprietesIngredient->setHeaderHidden(true);
    ProprietesIngredient->setImageList(&ImagesProprietes);
    ProprietesIngredient->setMouseTracking(true);
    twips::place(ProprietesIngredient, 30, 30, 4920, 4770);
    DeveloppeProprietes = new QCheckBox(QStringLiteral("Tout développer"), FrameProprietes);
    nomme(DeveloppeProprietes, "DeveloppeProprietes");
    DeveloppeProprietes->setChecked(true);
    twips::place(DeveloppeProprietes, 60, 4830, 3000, 285);
    AjoutIngredients = new QPushButton(QStringLiteral("Ajouter l'ingrédient"), this);
    nomme(AjoutIngredients, "AjoutIngredients");
    twips::place(AjoutIngredients, 60, 6480, 2460, 375);
    SupprimeIngredient = new QPushButton(QStringLiteral("Supprimer"), this);
    nomme(SupprimeIngredient, "SupprimeIngredient");
    twips::place(SupprimeIngredient, 2580, 6480, 2460, 375);
    resize(TwipsVersPixels(5100), TwipsVersPixels(6960));
    // Single shot, restarted at each property change, so a burst of changes ends in one refresh of
    // the tree two seconds after the last of them.
    TimerMAJProprietes = new QTimer(this);
    TimerMAJProprietes->setInterval(2000);
    TimerMAJProprietes->setSingleShot(true);
    DeplaceFenetre(LblNomFenetre, this);

    // Form_Load: the six kinds, pictured as the manager's nodes, and the categories.
    CboTypeIngredient->clear();
    // Asking for the manager's pictures creates the manager window if it does not exist yet. The
    // manager's constructor must therefore never call this window's instance(), or the two would
    // build each other without end.
    CboTypeIngredient->setImageList(&frmGestionIngredient::instance()->ImagesIngredients);
    // Indexed by kind, entry 0 being unused: kinds 1 and 2 have their own picture, 3 and 4 share
    // I-3, 5 and 6 share I-4.
    static const int images[] = {0, 1, 2, 3, 3, 4, 4};
    for (int k = 1; k <= 6; ++k)
        CboTypeIngredient->AjouteElement(QString::number(k), LibelleTypeNoeud(k), QStringLiteral("I-") + QString::number(images[k]));
    remplitCategories();

    // The activated signal fires for a choice by the user, not for setCurrentIndex. Loading a
    // record can thus set both combo boxes without running these handlers, and SelectionneType has
    // to call its handler itself.
    connect(CboTypeIngredient, &QComboBox::activated, this, &frmEditionIngredient::CboTypeIngredient_Change);
    connect(ComboCategorie, &QComboBox::activated, this, &frmEditionIngredient::ComboCategorie_Click);
    connect(DeveloppeProprietes, &QCheckBox::clicked, this, &frmEditionIngredient::DeveloppeProprietes_Click);
    connect(TimerMAJProprietes, &QTimer::timeout, this, &frmEditionIngredient::TimerMAJProprietes_Timer);
    connect(FenetreFerme, &QPushButton::clicked, this, &frmEditionIngredient::FenetreFerme_Click);
    connect(ProprietesIngredient, &ArbreCles::NodeClick, this, &frmEditionIngredient::ProprietesIngredient_NodeClick);
    // Keeps the last pointer position over the tree, in twips; ProprietesIngredient_NodeClick
    // reads the vertical one to open the value editor level with the clicked line.
    connect(ProprietesIngredient, &ArbreCles::MouseMove, this, [](Noeud, QPoint position) {
        SaisieVariables::instance()->PositionSourisX = PixelsVersTwips(position.x());
        SaisieVariables::instance()->PositionSourisY = PixelsVersTwips(position.y());
    });
    connect(AjoutIngredients, &QPushButton::clicked, this, &frmEditionIngredient::AjoutIngredients_Click);
    connect(SupprimeIngredient, &QPushButton::clicked, this, &frmEditionIngredient::SupprimeIngredient_Click);
}

void frmEditionIngredient::remplitCategories()
{
    ComboCategorie->clear();
    // The count is stored as a floating-point number, hence the rounding. Rows are numbered from
    // 1, and the second bound of the loop keeps a count that is too large from running past the
    // table.
    const int nb = int(std::lround(TableCategoriesIngredients.Nb));
    for (int k = 1; k <= nb && k <= NbMaxCategoriesIngredients; ++k) {
        const auto &l = TableCategoriesIngredients.Lignes[size_t(k)];
        // Text that is not a number gives 0 here, so such a row is skipped like one without a
        // code.
        const int code = l[2].trimmed().toInt();
        // Vacant rows and rows without a code cannot be chosen.
        if (l[0].isEmpty() || code == 0 || l[0] == QLatin1String("dispo"))
            continue;
        // Skipped rows shift the item positions: with row 2 vacant, row 3 becomes item 1. The code
        // is therefore carried as item data, and a position must never be used as a row number.
        ComboCategorie->addItem(l[0], code);
    }
}

void frmEditionIngredient::SelectionneCategorie(int code)
{
    // findData gives -1 for an unknown code, which leaves the combo box without a selection; a
    // save would then pass category 0.
    ComboCategorie->setCurrentIndex(ComboCategorie->findData(code));
}

// NumIngredient must be set before this call, since the record is loaded from edition.
void frmEditionIngredient::LectureDonnees()
{
    LblNomFenetre->setText(QStringLiteral("Edition d'un ingrédient"));
    if (ComboCategorie->count() == 0)
        remplitCategories();
    // Emptied first, because a new node sets no category below and would otherwise show that of
    // the record edited before it.
    ComboCategorie->setCurrentIndex(-1);
    ChargeEditionIngredient(edition);
    const EnregIngredient &e = edition.IngredientEdite;
    if (!edition.CreationIngredient) {
        AjoutIngredients->setText(QStringLiteral("Modifier l'ingrédient"));
        SupprimeIngredient->setVisible(true);
        FenetreFerme->setToolTip(QStringLiteral("Ferme la fenêtre de l'ingrédient n° ") + NombreEnTexte(NumIngredient));
        // A dose is titled with its singular name in quotation marks, a synonym with the bare
        // singular name, and other records with their display name.
        if (e.ESTDOSE)
            LblNomFenetre->setText(QLatin1Char('"') + e.NOMSING + QLatin1Char('"'));
        else if (e.ESTSYNO)
            LblNomFenetre->setText(e.NOMSING);
        else
            LblNomFenetre->setText(e.NOMAFFICHE);
        SelectionneCategorie(int(std::lround(e.CAT)));
    } else {
        AjoutIngredients->setText(QStringLiteral("Ajouter l'ingrédient"));
        SupprimeIngredient->setVisible(false);
        FenetreFerme->setToolTip(QStringLiteral("Ferme la fenêtre de l'ingrédient"));
    }
    // An existing node changes kind through the tree commands only.
    CboTypeIngredient->setEnabled(edition.CreationIngredient);
    SelectionneType(edition.typeNoeud);
    // Done last, so that a freshly loaded record counts as unchanged whatever the steps above did
    // to the button.
    AjoutIngredients->setEnabled(false);
}

// The leading :: reaches the free function of the same name; without it the lookup would stop at
// this method, which takes no argument.
void frmEditionIngredient::MemoriseProprietes()
{
    ::MemoriseProprietes(edition.IngredientEdite);
}

void frmEditionIngredient::SelectionneType(int type)
{
    // Kinds run from 1 to 6 and items from 0 to 5, so kind 3 selects item 2.
    CboTypeIngredient->setCurrentIndex(type - 1);
    CboTypeIngredient_Change();
}

void frmEditionIngredient::CboTypeIngredient_Change()
{
    const int type = CboTypeIngredient->currentIndex() + 1;
    // With no item selected the index is -1 and type becomes 0: the kind in edition is then kept
    // and the tree merely redrawn.
    if (type >= 1 && type <= 6) {
        edition.typeNoeud = type;
        AppliqueTypeNoeud(type);
        LabelCategorie->setVisible(TypeAvecCategorie(type));
        ComboCategorie->setVisible(TypeAvecCategorie(type));
    }
    AfficheProprietes(true);
}

// With effaceListe the nodes are thrown away and built again, which is needed when lines appear or
// disappear. Without it the existing nodes stay and the property lines get their new text by key;
// section lines are left alone.
void frmEditionIngredient::AfficheProprietes(bool effaceListe)
{
    // Hiding the tree while it is rebuilt sends the keyboard focus it holds to the next control: it
    // comes back once the tree is shown again (the deferred refresh must not take the user's place).
    QWidget *focus = QApplication::focusWidget();
    const bool avaitFocus = focus && (focus == ProprietesIngredient || ProprietesIngredient->isAncestorOf(focus));
    ProprietesIngredient->hide();
    if (effaceListe)
        ProprietesIngredient->Clear();
    for (const auto &ligne : LignesProprietesIngredient()) {
        if (effaceListe) {
            const QString image = ligne.section ? QStringLiteral("N-2") : QStringLiteral("N-1");
            if (ligne.parent.isEmpty())
                ProprietesIngredient->Add(ligne.cle, ligne.texte(), image);
            else
                ProprietesIngredient->Add(ligne.parent, Relation::Enfant, ligne.cle, ligne.texte(), image);
        } else if (!ligne.section) {
            ModifieNoeud(ligne.cle, ligne.texte());
        }
    }
    // Nodes are expanded here but never collapsed. While the box is ticked, even a text refresh
    // reopens a section the user had closed.
    if (DeveloppeProprietes->isChecked())
        for (int k = 1; k <= ProprietesIngredient->Count(); ++k) {
            Noeud n = ProprietesIngredient->Item(k);
            if (n.Children() > 0)
                n.setExpanded(true);
        }
    ProprietesIngredient->show();
    if (avaitFocus)
        ProprietesIngredient->setFocus();
}

// Scans the nodes, numbered from 1, and changes the first one with this key; an unknown key
// changes nothing.
void frmEditionIngredient::ModifieNoeud(const QString &nomCle, const QString &valeurAAfficher)
{
    for (int k = 1; k <= ProprietesIngredient->Count(); ++k) {
        Noeud n = ProprietesIngredient->Item(k);
        if (n.Key() == nomCle) {
            n.setText(valeurAAfficher);
            return;
        }
    }
}

void frmEditionIngredient::ComboCategorie_Click()
{
    // The choice is not stored in the record here: AjoutIngredients_Click reads the combo box when
    // saving. Enabling the button is what makes it count as an unsaved change.
    AjoutIngredients->setEnabled(true);
}

void frmEditionIngredient::DeveloppeProprietes_Click()
{
    // A full rebuild, because AfficheProprietes has no collapsing step: unticking the box takes
    // effect through the new nodes.
    AfficheProprietes(true);
}

void frmEditionIngredient::TimerMAJProprietes_Timer()
{
    TimerMAJProprietes->stop();
    AfficheProprietes(false);
}

void frmEditionIngredient::FenetreFerme_Click()
{
    // Asked before anything is hidden, so a refusal leaves the editor and its pending changes as
    // they were.
    if (!ConfirmeAbandonIngredient())
        return;
    SaisieVariables::masque();
    TimerMAJProprietes->stop();
    MasqueFenetre(this);
    // Closing drops the pending changes: the next opening reloads the node.
    AjoutIngredients->setEnabled(false);
}

void frmEditionIngredient::ProprietesIngredient_NodeClick(Noeud noeud)
{
    // Keys starting with D- have no value to edit: a click on one just closes the value editor.
    if (noeud.Key().startsWith(QLatin1String("D-"))) {
        SaisieVariables::masque();
        return;
    }
    // Brings the texts up to date now, as a delayed refresh may still be waiting on the timer.
    AfficheProprietes(false);
    const int k = NumeroOption(noeud.Key());
    if (k < 1)
        return;
    SaisieVariables *saisie = SaisieVariables::instance();
    const QPoint origine = ProprietesIngredient->mapToGlobal(QPoint(0, 0));
    // Screen position in twips: the value editor starts at nine tenths of the tree's width, about
    // 4428 twips from its left edge for a width of 4920, and 150 twips above the pointer.
    const int gauche = int(std::lround(PixelsVersTwips(origine.x()) + twips::W(ProprietesIngredient) * 0.9));
    const int haut = int(std::lround(PixelsVersTwips(origine.y()) + saisie->PositionSourisY - 150));
    PrepareSaisieOption(k, saisie, gauche, haut);
}

void frmEditionIngredient::AjoutIngredients_Click()
{
    SaisieVariables::masque();
    const int code = ComboCategorie->currentIndex() >= 0 ? ComboCategorie->currentData().toInt() : 0;
    // When the save does not go through, the window stays open with its button enabled, so the
    // changes remain pending.
    if (!EnregistreIngredient(edition, code))
        return;
    TimerMAJProprietes->stop();
    // Cleared before the manager is touched, so that ConfirmeAbandonIngredient cannot ask about
    // changes that have just been saved.
    AjoutIngredients->setEnabled(false);
    frmGestionIngredient *g = frmGestionIngredient::instance();
    const EnregIngredient e = LitIngredient(NumIngredient);
    // A search text already typed is kept, so the saved record may be absent from the new hits;
    // the selections below then find no node and do nothing.
    if (g->NomIngredientRech->text().isEmpty())
        g->NomIngredientRech->setText(e.NOMSING);
    g->RechercheTexteIngredient(g->NomIngredientRech->text());
    MasqueFenetre(this);
    if (LiensIngredients.AfficheTitreLogiciel)
        LiensIngredients.AfficheTitreLogiciel();
    // The manager's tree opened down to the saved node.
    auto chaine = [g](float groupe, int propre = 0) {
        ListeAuto l;
        GroupeLePlusEleve(groupe, &l);
        if (propre > 0)
            g->SelectionneNoeudIngredient(propre);
        // Walked from the last element to the first, because selecting a node loads its children:
        // each group must be open before the next one down can be found in the tree.
        for (int i = l.NbElementsListe() - 1; i >= 0; --i)
            g->SelectionneNoeudIngredient(l.RenvoieElement(i).trimmed().toInt());
    };
    const int n = NumIngredient;
    if (e.ESTSYNO || e.ESTDOSE) {
        // A synonym or a dose hangs under the record it is attached to. For dose 12 of ingredient
        // 7 in group 3, the groups are opened down to 3, then 7 is selected, then 12.
        const EnregIngredient t = LitIngredient(e.RATTACHE);
        if (t.ESTGROUPE && !t.ESTSYNO) {
            chaine(t.GROUPE);
        } else {
            if (t.GROUPE > 0)
                chaine(t.GROUPE);
            g->SelectionneNoeudIngredient(e.RATTACHE);
        }
        g->SelectionneNoeudIngredient(n);
    } else if (e.ESTGROUPE && !EstGroupeRacine(e)) {
        // A group below the root keeps its parent in SOUSGROUPE, not in GROUPE. A root group goes
        // to the last branch, where it is selected without opening anything above it.
        chaine(e.SOUSGROUPE);
        g->SelectionneNoeudIngredient(n);
    } else {
        if (!e.ESTGROUPE && e.GROUPE > 0)
            chaine(e.GROUPE);
        g->SelectionneNoeudIngredient(n);
    }
    CalculeZonesIngredients();
}

void frmEditionIngredient::SupprimeIngredient_Click()
{
    if (!MarqueSuppressionIngredient(edition))
        return;
    MasqueFenetre(this);
    SaisieVariables::masque();
    AjoutIngredients->setEnabled(false);
    if (frmGestionIngredient::existe()) {
        // Redraws the node selected in the manager from the record as it now stands in the base,
        // without a new search that would close the user's tree.
        Noeud n = frmGestionIngredient::instance()->ListeIngredients->SelectedItem();
        if (n)
            frmGestionIngredient::AjouteNoeudsProprietes(n, LitIngredient(NumeroNoeudIngredient(n.Key())));
    }
}

// ---- Services of the ingredient windows ----

void OuvreEditionIngredient(int n)
{
    frmEditionIngredient *f = frmEditionIngredient::instance();
    // Set through the reference into edition, and before LectureDonnees, which loads whatever
    // number it finds there.
    f->NumIngredient = n;
    f->LectureDonnees();
    // Beside the manager, at the height it had; both placed by their frames in the main window's area.
    QWidget *cadre = CadreFenetre(f);
    if (frmGestionIngredient::existe()) {
        const QWidget *g = CadreFenetre(frmGestionIngredient::instance());
        cadre->move(g->x() + g->frameGeometry().width() + TwipsVersPixels(60), cadre->y());
    }
    // When the window sits inside a separate frame, MontreFenetre shows it; otherwise the window
    // is its own frame and is shown directly.
    if (cadre != f)
        MontreFenetre(f);
    else
        f->show();
}

bool ConfirmeAbandonIngredient()
{
    if (!frmEditionIngredient::existe())
        return true;
    frmEditionIngredient *f = frmEditionIngredient::instance();
    // A hidden editor has nothing to lose, even if its button was left enabled.
    if (!f->isVisible() || !f->AjoutIngredients->isEnabled())
        return true;
    // Agreeing does not clear the flag: the caller must reload or hide the editor, or the next
    // call asks again.
    return MsgBox(QStringLiteral("Souhaitez-vous vraiment abandonner les modifications sur l'ingrédient actuel ?"),
                  IconeMessage::Question, BoutonsMessage::OuiNon)
           != ReponseMessage::Non;
}

void SignaleModifVariable(int numero)
{
    if (numero == -1 || !frmEditionIngredient::existe())
        return;
    frmEditionIngredient *f = frmEditionIngredient::instance();
    f->AjoutIngredients->setEnabled(true);
    const QString nom = NomOptionNumero(numero);
    // These two properties get a full rebuild at once, since a text refresh can neither add nor
    // remove lines. Other changes wait for the timer: changes at 0 s and 1.5 s give one refresh at
    // 3.5 s.
    if (nom == QLatin1String("POSSEDE_INGREDIENT_DEFAUT") || nom == QLatin1String("DOSE_GERE_DIETETIQUE")) {
        f->AfficheProprietes(true);
    } else {
        f->TimerMAJProprietes->stop();
        f->TimerMAJProprietes->start();
    }
}

void ExecuteFonctionOption(const QString &)
{
}
