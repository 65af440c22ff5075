/*
 * Shows, edits and stores the comment of one recipe at a time in a single reusable window.
 * AfficheCommentaire sets the key, the title and the text, and the store and delete buttons then
 * act on that key until the next call. Whatever concerns visibility or position goes through
 * CadreFenetre, the frame that really moves on screen, not through the widget itself. The end of a
 * drag is caught by an event filter on the title label, which saves the place that the next
 * display reads back.
 */
#include "windows/FenetreCommentaire.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "recipes/Commentaires.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "platform/widgets/TexteRiche.h"
#include <QCheckBox>
#include <algorithm>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace twips;

namespace {
// Reset to null by Qt when the window is destroyed, which lets instance() create another one.
QPointer<frmCommentaireRecette> g_instance;
}

frmCommentaireRecette *frmCommentaireRecette::instance()
{
    if (!g_instance)
        g_instance = new frmCommentaireRecette;
    return g_instance;
}

bool frmCommentaireRecette::existe()
{
    return !g_instance.isNull();
}

frmCommentaireRecette::~frmCommentaireRecette() = default;

frmCommentaireRecette::frmCommentaireRecette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCommentaireRecette"));
    setWindowTitle(QStringLiteral("Commentaire de la recette"));
    IconeFenetre = new Etiquette(this);
    IconeFenetre->setObjectName(QStringLiteral("IconeFenetre"));
    place(IconeFenetre, 60, 30, 300, 300);
    LblNomFenetre = new Etiquette(QStringLiteral("Commentaire de la recette"), this);
    LblNomFenetre->setObjectName(QStringLiteral("LblNomFenetre"));
    place(LblNomFenetre, 420, 30, 3900, 300);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    FenetreFerme->setObjectName(QStringLiteral("FenetreFerme"));
    place(FenetreFerme, 4400, 30, 300, 300);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 60, 400, 4680, 3300);
    Label1 = new Etiquette(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 120, 120, 4440, 300);
    Text1 = new QPlainTextEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 120, 480, 4440, 2200);
    AjouteCommentaire = new QPushButton(QStringLiteral("Enregistrer"), Frame1);
    AjouteCommentaire->setObjectName(QStringLiteral("AjouteCommentaire"));
    place(AjouteCommentaire, 120, 2780, 2160, 400);
    Supprimer = new QPushButton(QStringLiteral("Supprimer"), Frame1);
    Supprimer->setObjectName(QStringLiteral("Supprimer"));
    place(Supprimer, 2400, 2780, 2160, 400);
    // Nothing to store yet; the textChanged connection below enables the button.
    AjouteCommentaire->setEnabled(false);
    resize(TwipsVersPixels(4800), TwipsVersPixels(3800));

    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { AjouteCommentaire->setEnabled(true); });
    connect(AjouteCommentaire, &QPushButton::clicked, this, &frmCommentaireRecette::AjouteCommentaire_Click);
    connect(Supprimer, &QPushButton::clicked, this, &frmCommentaireRecette::Supprimer_Click);
    connect(FenetreFerme, &QPushButton::clicked, this, &frmCommentaireRecette::FenetreFerme_Click);
}

void frmCommentaireRecette::AfficheCommentaire(const QString &cle, const QString &titre, const QString &commentaire)
{
    // Every later store or deletion uses this key, so it has to change together with the text
    // shown.
    m_cle = cle;
    if (!m_deplacementInstalle) {
        // Bound once the window sits in its final frame (the main window's area puts it in a
        // sub-window after it is made): that frame is what the title label drags.
        m_deplacementInstalle = true;
        DeplaceFenetre(LblNomFenetre, CadreFenetre(this));
        // Installed after the drag's own filter, so it sees the release first; the place is read
        // once the drag has finished moving the window.
        LblNomFenetre->installEventFilter(this);
    }
    Label1->setText(titre);
    // A comment passed by the caller takes precedence over the file.
    const QString stocke = commentaire.isEmpty() ? LitCommentaire(cle) : commentaire;
    QString affiche = CommentaireVersAffichage(stocke);
    // Brings line breaks to the single line feed that toPlainText() gives back, so the text has
    // one form on its way in and out of the box.
    affiche.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text1->setPlainText(affiche);
    // The frame is shown as well as the widget, because closing the window hides the frame.
    QWidget *c = CadreFenetre(this);
    show();
    c->show();
    c->raise();
    // In the main window's area the comment becomes the active window: the click on the recipe list
    // that showed it would otherwise bring the list back over it.
    if (auto *sous = qobject_cast<QMdiSubWindow *>(c))
        if (QMdiArea *zone = sous->mdiArea())
            zone->setActiveSubWindow(sous);
    Text1->setFocus();
    const double haut = LitNombre(ValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT")));
    const double gauche = LitNombre(ValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE")));
    // A value of -1 in either option stands for no remembered place. Both must be set for the
    // window to move there; otherwise it is only kept clear of the recipe's controls. This follows
    // show(), so the frame is already visible when it is placed.
    if (haut != -1 && gauche != -1)
        c->move(TwipsVersPixels(gauche), TwipsVersPixels(haut));
    else
        DegageBoutonsRecette();
}

void frmCommentaireRecette::DegageBoutonsRecette()
{
    // Tested first because instance() would create the list window just to move out of its way.
    if (frmListeRecettes::existe())
        frmListeRecettes::instance()->DegageRecette(CadreFenetre(this));
}

void frmCommentaireRecette::AjouteCommentaire_Click()
{
    // An empty result is passed on as a deletion through the third argument of
    // EnregistreCommentaire. After a successful store the button is disabled until the text
    // changes again, and the window stays open unless the comment was deleted.
    const QString t = CommentaireVersStockage(Text1->toPlainText());
    // A comment the file cannot hold stays in the box, its store button still enabled.
    if (!EnregistreCommentaire(m_cle, t, t.isEmpty()))
        return;
    AjouteCommentaire->setEnabled(false);
    FenetreFerme->setFocus();
    if (t.isEmpty())
        CadreFenetre(this)->hide();
}

void frmCommentaireRecette::Supprimer_Click()
{
    // Deleting is storing an empty text: the normal store path then removes the entry and hides
    // the window. No confirmation is asked.
    Text1->clear();
    AjouteCommentaire_Click();
}

void frmCommentaireRecette::FenetreFerme_Click()
{
    CadreFenetre(this)->hide();
}

// Saves the frame's x and y, the same coordinates that AfficheCommentaire hands to move() on that
// frame, converted to twips here and back to pixels there.
void frmCommentaireRecette::MemorisePosition()
{
    const QWidget *c = CadreFenetre(this);
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE"), QString::number(PixelsVersTwips(c->x())));
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT"), QString::number(PixelsVersTwips(c->y())));
}

bool frmCommentaireRecette::eventFilter(QObject *objet, QEvent *e)
{
    // Only a left-button release on the title label counts. The zero timer postpones the reading
    // until control is back in the event loop, when the release has been fully handled.
    if (objet == LblNomFenetre && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, &frmCommentaireRecette::MemorisePosition);
    // The release is not consumed here, so it goes on to the drag's own filter and to the label.
    return QWidget::eventFilter(objet, e);
}
