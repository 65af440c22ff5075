/*
 * Builds the recipe list window, lays it out in twips, fills its hit tree and swaps its right side
 * between a welcome panel and the recipe shown. A filler calls RemplitArbreTypes, which hides the
 * tree and creates the dish-type roots, then adds hits under them, then calls
 * CompteRecettesAffichees before the tree is shown again. A click on a hit goes through the hooks
 * of LiensFenetres, which do the actual display, while a click on a root brings the welcome panel
 * back. Form_Resize recomputes every pane from the window's present size, and DegageRecette moves
 * a child window off the controls in use.
 */
#include "windows/FenetreListeRecettes.h"
#include "platform/widgets/TexteSimple.h"
#include "windows/TypesPlats.h"
#include "platform/widgets/TexteRiche.h"
#include "windows/CommandesRecette.h"
#include "platform/Couleurs.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "platform/widgets/Jauge.h"
#include "recipes/Categories.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/LancementCueillon.h"
#include "recipes/RecettesHasard.h"
#include "recipes/RecherchesMemorisees.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/LanceFichier.h"
#include "shared/TableOptions.h"
#include "windows/AffichageRecette.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include <QCheckBox>
#include <algorithm>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <cmath>

using namespace twips;

namespace {
// A widget's rectangle in the coordinates of `repere` (the parent of a child window's frame: the main
// window's area), or of the screen when there is none.
QRect rectangleDans(const QWidget *w, const QWidget *repere)
{
    // Goes through screen coordinates because w and repere need not be parent and child: the
    // comment window and a button deep inside this window must end up in one system to be
    // compared.
    const QPoint global = w->mapToGlobal(QPoint(0, 0));
    return QRect(repere ? repere->mapFromGlobal(global) : global, w->size());
}

// The place of a window of `taille` inside `zone` nearest to `voulu`.
QPoint dansLaZone(QPoint voulu, QSize taille, const QRect &zone)
{
    // QRect::right() is left + width - 1, hence the + 1. In a zone from 0 to 799, a window 300
    // wide wanted at 700 goes to min(700, 800 - 300) = 500. The outer max wins when the window is
    // larger than the zone, so its top left corner stays in view.
    return QPoint(std::max(zone.left(), std::min(voulu.x(), zone.right() + 1 - taille.width())),
                  std::max(zone.top(), std::min(voulu.y(), zone.bottom() + 1 - taille.height())));
}

// A QPointer turns null by itself when the window is destroyed, so existe() then says false and
// instance() builds a new window instead of returning a dangling pointer.
QPointer<frmListeRecettes> g_instance;

// The button's caption shows whole at its present width: the text fits the part of the button that the
// style keeps for it (beside the box of a check box).
bool legendeEntiere(QAbstractButton *b)
{
    // initFrom copies only what every widget has (rectangle, state, font metrics), so the caption
    // has to be set by hand.
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    // The two kinds of button need different style elements: the contents of a check box leave out
    // its box, which a push button does not have.
    const QRect texte = b->style()->subElementRect(
        qobject_cast<QCheckBox *>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &o, b);
    return b->fontMetrics().horizontalAdvance(b->text()) <= texte.width();
}

// Colour of a hit whose title repeats the one before it: blue.
constexpr int CouleurTitreRepete = 0xFF0000;

// The welcome panel's picture: a cook's hat over a steaming pot, drawn to the label's size.
QPixmap dessineCuistot(QSize taille)
{
    QPixmap image(taille);
    // A new QPixmap holds undefined pixels; without this fill they would show around the drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn on a 100 x 100 grid. For a label 120 pixels wide the factor is
    // 1.2, so the pot's left edge at 22 lands at 26.4. The two axes scale apart, so a label that
    // is not square stretches the picture.
    p.scale(taille.width() / 100.0, taille.height() / 100.0);
    p.setPen(QPen(QColor(90, 90, 100), 2));
    // Pot with its handles.
    p.setBrush(QColor(200, 70, 50));
    p.drawRoundedRect(QRectF(22, 58, 56, 34), 6, 6);
    p.drawRect(QRectF(12, 64, 10, 6));
    p.drawRect(QRectF(78, 64, 10, 6));
    p.setBrush(QColor(230, 230, 235));
    p.drawRect(QRectF(18, 54, 64, 6));
    // Hat: three puffs over a band.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(24, 12, 24, 24));
    p.drawEllipse(QRectF(52, 12, 24, 24));
    p.drawEllipse(QRectF(36, 4, 28, 28));
    p.drawRect(QRectF(32, 26, 36, 20));
    // Steam.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 150, 160), 2));
    // One wisp on each side of the lid, which spans 18 to 82. The two control points lie 5 to the
    // left and 5 to the right of the line, which gives the S shape from 50 up to 30.
    for (int x : {14, 86}) {
        QPainterPath vapeur(QPointF(x, 50));
        vapeur.cubicTo(x - 5, 42, x + 5, 38, x, 30);
        p.drawPath(vapeur);
    }
    return image;
}
}

frmListeRecettes *frmListeRecettes::instance()
{
    if (!g_instance)
        g_instance = new frmListeRecettes;
    return g_instance;
}

bool frmListeRecettes::existe()
{
    return !g_instance.isNull();
}

void frmListeRecettes::Label7_Click()
{
    OuvreSiteInternet(AdresseServeurTelechargement());
}

// Stands in for a click signal, which QLabel does not have; the constructor installs this window
// as the filter of Label7 alone. The event is passed on in every case, so the label still handles
// it itself.
bool frmListeRecettes::eventFilter(QObject *objet, QEvent *event)
{
    // The type test must stay before the cast: only a mouse event may be read as a QMouseEvent,
    // and && stops at the first false test.
    if (objet == Label7 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Label7_Click();
    return QWidget::eventFilter(objet, event);
}

frmListeRecettes::~frmListeRecettes() = default;

// Creates every control before any resize event can reach Form_Resize, which uses them all without
// a null test. A control added to the layout must therefore be created here. Each one has a Qt
// parent, which deletes it with the window.
frmListeRecettes::frmListeRecettes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmListeRecettes"));
    setWindowTitle(QStringLiteral("Liste des recettes"));

    // Left pane. Design places in twips; the layout keeps the Left and Top of these.
    FrameTitresRecettes = new QGroupBox(this);
    // Left, top, width, height. Form_Resize later replaces the widths and heights of the panes but
    // reads back several of the places given here, such as the left of the tree and the top of the
    // combo, so changing them shifts the whole layout.
    place(FrameTitresRecettes, 60, 0, 3600, 6000);
    LabelCherche = new Etiquette(QStringLiteral("Recherches précédentes :"), FrameTitresRecettes);
    place(LabelCherche, 120, 180, 3000, 255);
    RechPrecedentes = new ComboImage(FrameTitresRecettes);
    RechPrecedentes->setObjectName(QStringLiteral("RechPrecedentes"));
    RechPrecedentes->setPlaceholderText(TexteAucuneRecherche());
    RechPrecedentes->setImageList(&ImageListePrincipale);
    place(RechPrecedentes, 120, 450, 3400, 330);
    ListeRecettesAffichees = new ArbreCles(FrameTitresRecettes);
    ListeRecettesAffichees->setObjectName(QStringLiteral("ListeRecettesAffichees"));
    ListeRecettesAffichees->setImageList(&ImageListePrincipale);
    place(ListeRecettesAffichees, 120, 900, 3400, 5000);

    // Right pane: the recipe shown.
    FrameContenuRecette = new QGroupBox(this);
    FrameContenuRecette->setObjectName(QStringLiteral("FrameContenuRecette"));
    place(FrameContenuRecette, 3700, 0, 6700, 6000);
    // Tops at 240 and 240 + 360 = 600; with a height of 315 this leaves 45 twips between the two
    // lines.
    for (int i = 0; i < 2; ++i) {
        Text2[i] = new QLineEdit(FrameContenuRecette);
        place(Text2[i], 1200, 240 + 360 * i, 2000, 315);
    }
    Combo3 = new ComboImage(FrameContenuRecette);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setImageList(&ImagePlats);
    place(Combo3, 120, 960, 3000, 330);
    TexteRecette1 = new TexteRiche(FrameContenuRecette);
    TexteRecette1->setObjectName(QStringLiteral("TexteRecette1"));
    place(TexteRecette1, 120, 1380, 3000, 3000);
    FrameInfo = new QGroupBox(FrameContenuRecette);
    place(FrameInfo, 3400, 180, 3000, 1100);
    LabelNbIngredients = new Etiquette(FrameInfo);
    place(LabelNbIngredients, 120, 240, 2760, 255);
    LabelNbPersonnes = new Etiquette(FrameInfo);
    place(LabelNbPersonnes, 120, 540, 2760, 255);
    cmdCalculsDietetiques = new QPushButton(QStringLiteral("Valeurs diététiques"), FrameInfo);
    place(cmdCalculsDietetiques, 120, 780, 2760, 300);
    LstIngredientsRecette = new ArbreCles(FrameContenuRecette);
    LstIngredientsRecette->setObjectName(QStringLiteral("LstIngredientsRecette"));
    LstIngredientsRecette->setCheckboxes(true);
    LstIngredientsRecette->setImageList(&ImageListePrincipale);
    place(LstIngredientsRecette, 3400, 1300, 3000, 3000);
    FrameRechQte = new QGroupBox(FrameContenuRecette);
    place(FrameRechQte, 3400, 4400, 3000, 500);
    RechercherQuantites = new QCheckBox(QStringLiteral("Rechercher les quantités"), FrameRechQte);
    place(RechercherQuantites, 120, 150, 2760, 300);
    CmdMaxi = new QPushButton(QStringLiteral("Agrandir"), FrameContenuRecette);
    cmdEditerRecette = new QPushButton(QStringLiteral("Imprimer"), FrameContenuRecette);
    CmdSauveRecette = new QPushButton(QStringLiteral("Sauver"), FrameContenuRecette);
    CmdSauveRecette->setEnabled(false);
    cmdRecetteFavorite = new QCheckBox(QStringLiteral("Favorite"), FrameContenuRecette);
    cmdEffacerRecette = new QPushButton(QStringLiteral("Supprimer"), FrameContenuRecette);
    place(CmdMaxi, 120, 5400, 600, 400);
    // These four start on top of each other on purpose: Form_Resize spreads them in a row after
    // CmdMaxi. Only the height of 400 given here is kept.
    for (QWidget *b : {static_cast<QWidget *>(cmdEditerRecette), static_cast<QWidget *>(CmdSauveRecette),
                       static_cast<QWidget *>(cmdRecetteFavorite), static_cast<QWidget *>(cmdEffacerRecette)})
        place(b, 800, 5400, 600, 400);
    // This pane and the welcome panel share the same area, so one of them has to be hidden; the
    // window starts on the welcome panel.
    FrameContenuRecette->hide();

    // Welcome panel, shown in place of a recipe.
    FrameCuistot = new QGroupBox(this);
    FrameCuistot->setObjectName(QStringLiteral("FrameCuistot"));
    place(FrameCuistot, 3700, 0, 6700, 6000);
    ImageCuistot = new Etiquette(FrameCuistot);
    ImageCuistot->setObjectName(QStringLiteral("ImageCuistot"));
    place(ImageCuistot, 4700, 240, 1800, 1800);
    ImageCuistot->setPixmap(dessineCuistot(ImageCuistot->size()));
    LabelNomLogiciel = new Etiquette(FrameCuistot);
    LabelNomLogiciel->setObjectName(QStringLiteral("LabelNomLogiciel"));
    LabelNomLogiciel->setWordWrap(true);
    place(LabelNomLogiciel, 240, 240, 4000, 1800);
    LabelInfosMijotin = new Etiquette(FrameCuistot);
    LabelInfosMijotin->setObjectName(QStringLiteral("LabelInfosMijotin"));
    LabelInfosMijotin->setWordWrap(true);
    LabelInfosMijotin->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(LabelInfosMijotin, 240, 2400, 6200, 1500);
    Label9 = new Etiquette(FrameCuistot);
    place(Label9, 240, 2100, 6200, 255);
    Label7 = new Etiquette(FrameCuistot);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->installEventFilter(this);
    place(Label7, 240, 5400, 6200, 300);

    TimerMajRecette = new QTimer(this);
    TimerMajRecette->setSingleShot(true);
    TimerMajRecette->setInterval(300);

    connect(ListeRecettesAffichees, &ArbreCles::NodeClick, this, &frmListeRecettes::ListeRecettesAffichees_NodeClick);
    connect(ListeRecettesAffichees, &ArbreCles::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { ListeRecettesAffichees_MouseDown(b, p); });
    // activated comes only from a choice by the user, not from setCurrentIndex.
    // ChargeListeRecherches can thus select the first item without listing that search again, and
    // choosing the item already selected does list it again.
    connect(RechPrecedentes, &QComboBox::activated, this, [this](int) { RechPrecedentes_Click(); });
    RelieBoutonsListeRecettes(*this);

    RelieAffichageRecette(this);

    resize(TwipsVersPixels(10500), TwipsVersPixels(6000));
}

// ---- Hit tree ----

void frmListeRecettes::RemplitArbreTypes()
{
    // Hidden before it is emptied, and not shown again here. ListeRecettesAffichees_NodeClick also
    // reads this hidden state as the sign that a filler is at work.
    ListeRecettesAffichees->hide();
    ListeRecettesAffichees->Clear();
    // Rows count from 1 and element 0 is skipped, so eight types need nine elements in Lignes. The
    // second test keeps the loop inside the vector when Nb announces more rows than it holds.
    for (int n = 1; n <= TableTypesPlats.Nb && n < int(TableTypesPlats.Lignes.size()); ++n) {
        const LigneTypePlat &l = TableTypesPlats.Lignes[size_t(n)];
        // The same string serves as node key and as picture key, so a root finds its picture only
        // if the image list uses the key of the table.
        ListeRecettesAffichees->Add(l.Cle, l.Nom, l.Cle);
    }
    EffaceMarquesRecherche();
}

QString frmListeRecettes::ChoisitImageRecette(const QString &nbIngredients, const QString &titre)
{
    // The option is tested first, so that no photo is looked for when it is off.
    if (liens::MenuOptionsRechPhotos() && liens::PhotoRecetteExiste(titre))
        return QStringLiteral("Photo");
    return CleImageNombreIngredients(nbIngredients);
}

Noeud frmListeRecettes::AjouteResultat(int numero, const EntreeRecette &entree, SuiteTitres &titres,
                                       const QString &suffixe)
{
    // Type 0 means there is no usable dish type; the hit is then dropped, and so is one whose root
    // is not in the tree.
    const int type = TypePlatValide(entree.TypePlat);
    const Noeud racine = ListeRecettesAffichees->Item(QStringLiteral("T-") + QString::number(type));
    if (type == 0 || !racine)
        return {};
    bool repete = false;
    // Asked only once the root is known, so a recipe left out does not count in the run of equal
    // titles. titres remembers the titles it was given: one search must use one object for all its
    // hits, in listing order. The suffix comes after the title's number.
    const QString texte = titres.texte(entree.Titre, &repete) + suffixe;
    Noeud n = ListeRecettesAffichees->Add(racine, Relation::Enfant, QStringLiteral("R-") + QString::number(numero),
                                          texte, ChoisitImageRecette(entree.NbIngredientsRecette, entree.Titre));
    if (n && repete)
        n.setForeColor(CouleurTitreRepete);
    return n;
}

// Can be run again on the same tree, since the old count is cut off before the new one is written.
// It must come after the last hit is added, because it reads the number of children of each root.
void frmListeRecettes::CompteRecettesAffichees()
{
    int total = 0;
    // Indices start at 1 and run over hits as well as roots, hence the test on the key prefix.
    for (int i = 1; i <= ListeRecettesAffichees->Count(); ++i) {
        Noeud n = ListeRecettesAffichees->Item(i);
        if (!n.Key().startsWith(QLatin1String("T-")))
            continue;
        QString texte = n.Text();
        // "Desserts [3 recettes]" goes back to "Desserts" before the new count is added. The name
        // of a dish type must therefore not contain a space followed by a bracket, or its end
        // would be lost.
        const qsizetype crochet = texte.indexOf(QLatin1String(" ["));
        if (crochet >= 0)
            texte.truncate(crochet);
        const int c = n.Children();
        total += c;
        if (c > 1)
            texte += QStringLiteral(" [") + QString::number(c) + QStringLiteral(" recettes]");
        else if (c == 1)
            texte += QStringLiteral(" [1 recette]");
        if (c >= 1)
            n.setExpanded(true);
        n.setText(texte);
        // The root gets redder as its hits grow: none gives (90, 90, 90), a plain grey, and 5 give
        // (140, 75, 90). Green falls to 0 at 30 hits, and the absolute value keeps it from going
        // negative after that.
        n.setForeColor(RGB(90 + 10 * c, std::abs(90 - 3 * c), 90));
    }
    // French keeps the singular for 0 as well as 1, so the plural starts at 2.
    const QString s = total > 1 ? QStringLiteral("s") : QString();
    liens::AfficheStatut(QString(),
                         NombreSigne(total)
                             + QStringLiteral(" recette") + s + QStringLiteral(" affichée") + s,
                         true);
}

QString frmListeRecettes::DecodeCleNoeud(int index, int &numero) const
{
    // The :: is needed to reach the free function that splits the key, since this member of the
    // same name hides it.
    return ::DecodeCleNoeud(ListeRecettesAffichees->Item(index).Key(), numero);
}

// Walks the roots and, under each, its children, so the numbers come out grouped by dish type and
// not in the order the search found them. MemoriseRecherche passes on this order.
std::vector<int> frmListeRecettes::NumerosAffiches() const
{
    std::vector<int> v;
    // Tree order: each root, then its hits.
    for (Noeud racine = ListeRecettesAffichees->Item(1).FirstSibling(); racine; racine = racine.Next())
        for (Noeud n = racine.Child(); n; n = n.Next()) {
            int numero = 0;
            // numero is used only when the prefix is that of a hit; a child with another kind of
            // key is passed over.
            if (::DecodeCleNoeud(n.Key(), numero) == QLatin1String("R-"))
                v.push_back(numero);
        }
    return v;
}

void frmListeRecettes::ProposeRecettesHasard(int filtre)
{
    liens::DebutTraitement();
    liens::AfficheStatut(QString(), QStringLiteral("10 recettes au hasard..."), true);
    RemplitArbreTypes();
    const std::vector<RecetteTiree> tirees = TireRecettesHasard(filtre);
    int nombre = 0;
    // Unlike AjouteResultat, this puts the bare title in the tree, without numbering or colouring
    // repeats.
    for (const RecetteTiree &t : tirees) {
        const int type = TypePlatValide(t.entree.TypePlat);
        const Noeud racine = ListeRecettesAffichees->Item(QStringLiteral("T-") + QString::number(type));
        if (type == 0 || !racine)
            continue;
        // Counts only the nodes really added, so the number announced matches the tree even when
        // some drawn recipes have no root.
        if (ListeRecettesAffichees->Add(racine, Relation::Enfant, QStringLiteral("R-") + QString::number(t.numero),
                                        t.entree.Titre,
                                        ChoisitImageRecette(t.entree.NbIngredientsRecette, t.entree.Titre)))
            ++nombre;
    }
    CompteRecettesAffichees();
    // Comes after CompteRecettesAffichees, which writes its own total through the same status
    // call; in the other order that total would replace this text.
    liens::AfficheStatut(QString(), TexteRecettesProposees(nombre), true);
    liens::FinTraitement();
    ListeRecettesAffichees->show();
    // Opens the empty roots too, while CompteRecettesAffichees opens only those that have hits.
    for (int i = 1; i <= ListeRecettesAffichees->Count(); ++i)
        ListeRecettesAffichees->Item(i).setExpanded(true);
}

void frmListeRecettes::ListeRecettesAffichees_NodeClick(Noeud noeud)
{
    if (!noeud)
        return;
    // The hooks are installed from outside and may be unset, so each is tested before the call.
    // This one runs for roots and hits alike, before anything on screen changes.
    if (LiensFenetres.AvantAffichageRecette)
        LiensFenetres.AvantAffichageRecette();
    if (noeud.Key().startsWith(QLatin1String("T-"))) {
        AfficheCadreListe();
        return;
    }
    // A filler hides the tree while it works: a click then shows nothing.
    if (ListeRecettesAffichees->isHidden())
        return;
    // Changes to the recipe on screen are dealt with before another takes its place. When the call
    // returns true the clicked node is selected again; the display goes on with either result.
    if (liens::SauveModifRecette(true))
        noeud.setSelected(true);
    if (LiensFenetres.AfficheContenuRecette)
        LiensFenetres.AfficheContenuRecette(noeud.Key(), noeud.Text(), noeud.Index());
}

void frmListeRecettes::ListeRecettesAffichees_MouseDown(Qt::MouseButton bouton, QPoint position)
{
    if (bouton != Qt::RightButton || FrameContenuRecette->isHidden())
        return;
    // The menu concerns the selected hit, which must be a recipe and not a root; position only
    // says where the menu opens.
    const Noeud choisi = ListeRecettesAffichees->SelectedItem();
    if (!choisi || choisi.Key().startsWith(QLatin1String("T-")))
        return;
    // position is relative to the tree's viewport, not to the tree with its border, so the
    // viewport must do the conversion.
    if (LiensFenetres.MenuRecette)
        LiensFenetres.MenuRecette(ListeRecettesAffichees->viewport()->mapToGlobal(position));
}

// ---- Panes ----

void frmListeRecettes::AfficheCadreListe()
{
    FrameContenuRecette->hide();
    FrameCuistot->show();
    liens::MasqueCommentaire();
}

void frmListeRecettes::DisposeCadres()
{
    // Read before the frame is shown or hidden below, as the last test needs the former state.
    // isHidden tells whether the frame itself was hidden, even while the whole window is not on
    // screen, which isVisible could not tell.
    const bool infoCachee = FrameInfo->isHidden();
    if (liens::MenuOptionsRechercheAuto()) {
        FrameInfo->show();
        setT(LstIngredientsRecette, T(FrameInfo) + H(FrameInfo));
    } else {
        FrameInfo->hide();
        // Without the information frame the ingredient tree moves up into its place.
        setT(LstIngredientsRecette, 200);
    }
    // Must follow the change of top above, because the height of the ingredient tree is worked out
    // from it.
    AjusteCadres();
    // The information frame coming into view over a recipe shown while it was hidden: the recipe's
    // analysis fills it, in place of the "En cours..." written when the recipe was shown, for which no
    // analysis ran.
    if (infoCachee && !FrameInfo->isHidden() && !FrameContenuRecette->isHidden())
        AfficheQuantites();
}

void frmListeRecettes::AjusteCadres()
{
    // The frame is placed first, as the tree's height depends on it. With a pane of 6000, a frame
    // of 500 and a tree starting at 1280, the frame goes to 5400 and the tree is 4120 high.
    setT(FrameRechQte, H(FrameContenuRecette) - H(FrameRechQte) - 100);
    setH(LstIngredientsRecette, T(FrameRechQte) - T(LstIngredientsRecette));
}

void frmListeRecettes::RemplitComboTypes()
{
    RemplitComboTypesPlats(Combo3);
}

// ---- Memorised searches ----

void frmListeRecettes::ChargeListeRecherches()
{
    RechPrecedentes->clear();
    for (const RechercheMemorisee &r : LitListeRecherches())
        RechPrecedentes->AjouteElement(QString(), r.texte, r.cleImage);
    // With index -1 the combo shows its placeholder text instead of an item.
    RechPrecedentes->setCurrentIndex(RechPrecedentes->count() > 0 ? 0 : -1);
}

bool frmListeRecettes::MemoriseRecherche(const QString &libelle, int nombre, int genre)
{
    // The hits are read from the tree itself, so this must be called after the search has filled
    // it and before another filler empties it.
    const bool garde = ::MemoriseRecherche(libelle, nombre, genre, NumerosAffiches());
    if (garde)
        ChargeListeRecherches();
    return garde;
}

void frmListeRecettes::EffaceRecherchesMemorisees()
{
    SupprimeRecherchesMemorisees();
    RechPrecedentes->clear();
    RechPrecedentes->setCurrentIndex(-1);
}

void frmListeRecettes::RechPrecedentes_Click()
{
    EffaceMarquesRecherche();
    const int i = RechPrecedentes->currentIndex();
    // Combo items count from 0 and memorised searches from 1: the first item is search 1.
    if (i >= 0)
        AfficheRechercheMemorisee(i + 1);
}

void frmListeRecettes::AfficheRechercheMemorisee(int n)
{
    QElapsedTimer chrono;
    // Starts before the files are read, so their reading is part of the time announced; the final
    // division drops the fraction, and 2700 ms counts as 2 seconds.
    chrono.start();
    // A missing search or result file is told before anything changes: the tree stays as it was.
    RechercheRelue recherche;
    if (!RelitRechercheMemorisee(n, recherche))
        return;
    liens::DebutTraitement();
    int pourcentage = 0;
    liens::AfficheJaugeTraitement(pourcentage);
    liens::AfficheTraitement(QString(), QString());
    RemplitArbreTypes();
    AfficheCadreListe();
    liens::AfficheStatut(QStringLiteral("Affiche la recherche sélectionnée..."), QString(), true);
    // Limits the gauge to one update a second, however many hits there are.
    QElapsedTimer dernier;
    dernier.start();
    int nombre = 0;
    for (const ResultatMemorise &r : recherche.resultats) {
        const int type = TypePlatValide(r.entree.TypePlat);
        const Noeud racine = ListeRecettesAffichees->Item(QStringLiteral("T-") + QString::number(type));
        if (type == 0 || !racine)
            continue;
        // Text and repeat mark come from the stored search, so no SuiteTitres is needed here; only
        // the picture is chosen anew, by the present options.
        Noeud h = ListeRecettesAffichees->Add(racine, Relation::Enfant, QStringLiteral("R-") + QString::number(r.numero),
                                              r.texte, ChoisitImageRecette(r.entree.NbIngredientsRecette, r.entree.Titre));
        if (!h)
            continue;
        if (r.repetition)
            h.setForeColor(CouleurTitreRepete);
        ++nombre;
        // The test on recherche.nombre also avoids a division by zero. With 30 hits added out of
        // 120 the gauge goes to 25.
        if (dernier.elapsed() >= 1000 && recherche.nombre > 0) {
            pourcentage = int(std::lround(double(nombre) / recherche.nombre * 100));
            liens::AfficheJaugeTraitement(pourcentage);
            dernier.restart();
        }
    }
    // Set outright, because the loop may end less than a second after the last update, or may have
    // skipped hits and never reach the full count.
    pourcentage = 100;
    liens::AfficheJaugeTraitement(pourcentage);
    CompteRecettesAffichees();
    liens::FinTraitement();
    liens::FermeTraitement();
    ListeRecettesAffichees->show();
    // After the end of the busy state, which writes "Prêt": the search's label and its figures stay.
    liens::AfficheStatut(recherche.libelle, TexteRechercheAffichee(nombre, chrono.elapsed() / 1000), true);
}

// ---- Layout ----

void frmListeRecettes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// The order matters throughout: each place is computed from controls already set, the panes first,
// then their contents, then the buttons, and last the recipe text, which takes the height that is
// left.
void frmListeRecettes::Form_Resize()
{
    QWidget *fenetre = CadreFenetre(this);
    // Returning here also leaves the stored size and place untouched, so those of a minimised
    // window are never kept.
    if (fenetre->isMinimized() || RedimensionnementEnCours)
        return;
    TailleMiniFenetre(fenetre, 10500, 6000);
    // Read after the call for the minimum size, so that a size changed by it is the one laid out.
    const double SW = W(this), SH = H(this);

    setH(FrameTitresRecettes, SH);
    setL(FrameContenuRecette, L(FrameTitresRecettes) + W(FrameTitresRecettes) + 20);
    setH(FrameContenuRecette, SH);
    // The width shared by the panes, less three times the left margin of the tree. At 10500 with a
    // margin of 120 it is 10140: 3549 for the list and 6591 for the recipe.
    const double U = std::round(SW - 3 * L(ListeRecettesAffichees));
    setW(FrameTitresRecettes, U * 0.35);
    setW(FrameContenuRecette, U * 0.65);
    setL(FrameContenuRecette, 2 * L(FrameTitresRecettes) + W(FrameTitresRecettes));
    setW(ListeRecettesAffichees, W(FrameTitresRecettes) - L(ListeRecettesAffichees) - 60);
    setW(RechPrecedentes, W(FrameTitresRecettes) - L(RechPrecedentes) - 20);

    // The welcome panel takes exactly the left, width and height of the recipe pane, so that
    // swapping them moves nothing.
    place(FrameCuistot, L(FrameContenuRecette), T(FrameCuistot), W(FrameContenuRecette), H(FrameContenuRecette));
    setL(ImageCuistot, W(FrameCuistot) - W(ImageCuistot) - 120);
    setW(LabelNomLogiciel, L(ImageCuistot) - 240);
    setH(LabelNomLogiciel, H(ImageCuistot));
    // Done once the label has its final width and height, which the text has to fit.
    AjusteTaillePolice(LabelNomLogiciel, QStringLiteral("Mijotin"), 0);

    setH(ListeRecettesAffichees, SH - 60 - T(ListeRecettesAffichees));
    setW(LabelInfosMijotin, W(FrameCuistot) - 2 * L(LabelInfosMijotin));
    const double B = T(ImageCuistot) + H(ImageCuistot);
    setT(LabelInfosMijotin, B + (T(Label7) - B - H(LabelInfosMijotin)) / 2);
    setT(Label7, H(FrameCuistot) - 80 - H(Label7));
    // The bottom line gives way when the information text would run into it.
    Label7->setVisible(float(T(LabelInfosMijotin) + H(LabelInfosMijotin)) <= float(T(Label7)));

    // The right column keeps its width and hangs on the right edge; the two text lines and the
    // buttons share what remains on its left.
    setL(FrameInfo, W(FrameContenuRecette) - W(FrameInfo) - 80);
    setL(LstIngredientsRecette, L(FrameInfo));
    setL(FrameRechQte, L(FrameInfo));
    for (QLineEdit *t : Text2)
        setW(t, L(FrameInfo) - L(t) - 60);
    AjusteCadres();

    setT(CmdSauveRecette, H(FrameContenuRecette) - 120 - H(CmdSauveRecette));
    // 360 is the left margin of 120, four gaps of 40 and 80 free before the column. With the
    // column at 3511 each button is 630.2 wide and the row ends at 3431.
    setW(CmdSauveRecette, (L(FrameInfo) - 360) / 5);
    QAbstractButton *rangee[] = {CmdMaxi, cmdEditerRecette, CmdSauveRecette, cmdRecetteFavorite, cmdEffacerRecette};
    for (QWidget *b : rangee) {
        setT(b, T(CmdSauveRecette));
        setW(b, W(CmdSauveRecette));
    }
    // Goes from left to right, since each button is placed after the one before; CmdMaxi keeps the
    // left given by the constructor.
    for (int i = 1; i < 5; ++i)
        setL(rangee[i], L(rangee[i - 1]) + W(rangee[i - 1]) + 40);
    // A row too narrow for its captions (a narrow window) goes on two lines over the same width, three
    // buttons above two, so that every caption shows whole; the text of the recipe ends above them.
    double hautBoutons = T(CmdSauveRecette);
    // Can only be tested now, as legendeEntiere measures the buttons at the widths just set. Each
    // layout starts again from one line, so a window made wider gets its single row back.
    if (!std::all_of(std::begin(rangee), std::end(rangee), legendeEntiere)) {
        const double largeurRangee = L(cmdEffacerRecette) + W(cmdEffacerRecette) - L(CmdMaxi);
        const double largeur = (largeurRangee - 2 * 40) / 3;
        // Kept before the loop, which moves CmdSauveRecette itself to the upper line: its top read
        // later would no longer be the lower one.
        const double basBoutons = T(CmdSauveRecette);
        hautBoutons = basBoutons - H(CmdSauveRecette) - 40;
        for (int i = 0; i < 5; ++i) {
            setW(rangee[i], largeur);
            setT(rangee[i], i < 3 ? hautBoutons : basBoutons);
            // Buttons 0 and 3 start a line at the left of CmdMaxi; the others follow their
            // neighbour. In a row 3311 wide each gets (3311 - 80) / 3 = 1077.
            setL(rangee[i], i % 3 == 0 ? L(CmdMaxi) : L(rangee[i - 1]) + W(rangee[i - 1]) + 40);
        }
    }
    // hautBoutons is the top of the upper line when there are two, so the text ends 60 twips above
    // the buttons in both cases.
    setH(TexteRecette1, hautBoutons - T(TexteRecette1) - 60);
    setW(TexteRecette1, L(Text2[0]) + W(Text2[0]) - L(TexteRecette1));

    // A layout made while the window is hidden must not overwrite the stored place. The figures
    // are those of the frame around this window, converted to twips.
    if (isVisible()) {
        ModifieValeurOption(QStringLiteral("LISTERECETTE_HAUTEUR"), QString::number(PixelsVersTwips(fenetre->height())));
        ModifieValeurOption(QStringLiteral("LISTERECETTE_LARGEUR"), QString::number(PixelsVersTwips(fenetre->width())));
        ModifieValeurOption(QStringLiteral("LISTERECETTE_POS_GAUCHE"), QString::number(PixelsVersTwips(fenetre->x())));
        ModifieValeurOption(QStringLiteral("LISTERECETTE_POS_HAUT"), QString::number(PixelsVersTwips(fenetre->y())));
    }
}

void frmListeRecettes::DegageRecette(QWidget *c)
{
    frmListeRecettes *l = this;
    if (!c || !l->isVisible() || !l->FrameContenuRecette->isVisible())
        return;
    QWidget *repere = c->parentWidget();
    // A window without a parent is placed on the screen; zone, the rectangles and the final move
    // then all use screen coordinates.
    const QRect zone = repere ? repere->rect() : ZoneEcran(c);
    const QSize taille = c->frameGeometry().size();
    // Starts as a null rectangle, which a union ignores, so the result covers just the five
    // buttons, on one line or two.
    QRect boutons;
    for (QWidget *b : {static_cast<QWidget *>(l->CmdMaxi), static_cast<QWidget *>(l->cmdEditerRecette),
                       static_cast<QWidget *>(l->CmdSauveRecette), static_cast<QWidget *>(l->cmdRecetteFavorite),
                       static_cast<QWidget *>(l->cmdEffacerRecette)})
        boutons |= rectangleDans(b, repere);
    // What the cook reads beside the comment, kept in view too where the area has room: the hit list and
    // the recipe's ingredient column.
    QRect aLire = rectangleDans(l->ListeRecettesAffichees, repere);
    // A hidden control keeps its old rectangle, which would forbid a place that is in fact free;
    // DisposeCadres may have hidden FrameInfo.
    for (QWidget *w : {static_cast<QWidget *>(l->FrameInfo), static_cast<QWidget *>(l->LstIngredientsRecette),
                       static_cast<QWidget *>(l->FrameRechQte)})
        if (!w->isHidden())
            aLire |= rectangleDans(w, repere);
    auto degage = [&](QPoint p, bool toutLire) {
        const QRect r(p, taille);
        return !r.intersects(boutons) && !(toutLire && r.intersects(aLire));
    };
    // A window that covers nothing stays where it is.
    if (degage(c->pos(), true))
        return;
    const QRect texte = rectangleDans(l->TexteRecette1, repere);
    const QRect recette = rectangleDans(CadreFenetre(this), repere);
    const int marge = TwipsVersPixels(60);
    // Centred on the recipe's text between its top and the buttons; raised when it is taller than that.
    const int bas = boutons.top() - marge;
    // With the text's top at 100, bas at 496 and a window 200 high, the middle place is 100 + (396
    // - 200) / 2 = 198. A window 500 high would give 48 and run over the buttons, so the min below
    // takes 496 - 500 = -4, which dansLaZone then brings back into the area.
    const int milieu = texte.top() + (bas - texte.top() - taille.height()) / 2;
    const QPoint surLeTexte(texte.center().x() - taille.width() / 2, std::min(milieu, bas - taille.height()));
    // Else below the buttons, beside the recipe window on its right, then on its left; each moved inside
    // the area. The first place that leaves the buttons, the hit list and the ingredients in view, else the
    // first that leaves the buttons, else over the text.
    const QPoint places[] = {surLeTexte, QPoint(surLeTexte.x(), boutons.bottom() + 1 + marge),
                             QPoint(recette.right() + 1 + marge, texte.top()),
                             QPoint(recette.left() - marge - taille.width(), texte.top())};
    // The fallback, used when no place passes either round. In this function the name place is
    // this point and hides the twips function.
    QPoint place = dansLaZone(surLeTexte, taille, zone);
    bool trouvee = false;
    // Two rounds over the same places: the first also asks for the hit list and the ingredients to
    // be free, the second only for the buttons. A later place that frees everything thus beats an
    // earlier one that frees the buttons alone.
    for (const bool toutLire : {true, false}) {
        for (QPoint voulue : places) {
            // The test is made on the place after it was moved inside the area, since that move
            // can push the window back over the buttons.
            const QPoint p = dansLaZone(voulue, taille, zone);
            if (degage(p, toutLire)) {
                place = p;
                trouvee = true;
                break;
            }
        }
        if (trouvee)
            break;
    }
    c->move(place);
}
