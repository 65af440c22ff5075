#include "windows/FenetreCommentaire.h"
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
QPointer<frmCommentaireRecette> g_instance;

// A widget's rectangle in the coordinates of `repere` (the parent of the comment window's frame: the
// main window's area), or of the screen when there is none.
QRect rectangleDans(const QWidget *w, const QWidget *repere)
{
    const QPoint global = w->mapToGlobal(QPoint(0, 0));
    return QRect(repere ? repere->mapFromGlobal(global) : global, w->size());
}

// The place of a window of `taille` inside `zone` nearest to `voulu`.
QPoint dansLaZone(QPoint voulu, QSize taille, const QRect &zone)
{
    return QPoint(std::max(zone.left(), std::min(voulu.x(), zone.right() + 1 - taille.width())),
                  std::max(zone.top(), std::min(voulu.y(), zone.bottom() + 1 - taille.height())));
}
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
    IconeFenetre = new QLabel(this);
    IconeFenetre->setObjectName(QStringLiteral("IconeFenetre"));
    place(IconeFenetre, 60, 30, 300, 300);
    LblNomFenetre = new QLabel(QStringLiteral("Commentaire de la recette"), this);
    LblNomFenetre->setObjectName(QStringLiteral("LblNomFenetre"));
    place(LblNomFenetre, 420, 30, 3900, 300);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    FenetreFerme->setObjectName(QStringLiteral("FenetreFerme"));
    place(FenetreFerme, 4400, 30, 300, 300);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 60, 400, 4680, 3300);
    Label1 = new QLabel(Frame1);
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
    AjouteCommentaire->setEnabled(false);
    resize(TwipsVersPixels(4800), TwipsVersPixels(3800));

    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { AjouteCommentaire->setEnabled(true); });
    connect(AjouteCommentaire, &QPushButton::clicked, this, &frmCommentaireRecette::AjouteCommentaire_Click);
    connect(Supprimer, &QPushButton::clicked, this, &frmCommentaireRecette::Supprimer_Click);
    connect(FenetreFerme, &QPushButton::clicked, this, &frmCommentaireRecette::FenetreFerme_Click);
}

void frmCommentaireRecette::AfficheCommentaire(const QString &cle, const QString &titre, const QString &commentaire)
{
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
    const QString stocke = commentaire.isEmpty() ? LitCommentaire(cle) : commentaire;
    QString affiche = CommentaireVersAffichage(stocke);
    affiche.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text1->setPlainText(affiche);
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
    if (haut != -1 && gauche != -1)
        c->move(TwipsVersPixels(gauche), TwipsVersPixels(haut));
    else
        DegageBoutonsRecette();
}

void frmCommentaireRecette::DegageBoutonsRecette()
{
    if (!frmListeRecettes::existe())
        return;
    frmListeRecettes *l = frmListeRecettes::instance();
    if (!l->isVisible() || !l->FrameContenuRecette->isVisible())
        return;
    QWidget *c = CadreFenetre(this);
    QWidget *repere = c->parentWidget();
    const QRect zone = repere ? repere->rect() : ZoneEcran(c);
    const QSize taille = c->frameGeometry().size();
    QRect boutons;
    for (QWidget *b : {static_cast<QWidget *>(l->CmdMaxi), static_cast<QWidget *>(l->cmdEditerRecette),
                       static_cast<QWidget *>(l->CmdSauveRecette), static_cast<QWidget *>(l->cmdRecetteFavorite),
                       static_cast<QWidget *>(l->cmdEffacerRecette)})
        boutons |= rectangleDans(b, repere);
    // What the cook reads beside the comment, kept in view too where the area has room: the hit list and
    // the recipe's ingredient column.
    QRect aLire = rectangleDans(l->ListeRecettesAffichees, repere);
    for (QWidget *w : {static_cast<QWidget *>(l->FrameInfo), static_cast<QWidget *>(l->LstIngredientsRecette),
                       static_cast<QWidget *>(l->FrameRechQte)})
        if (!w->isHidden())
            aLire |= rectangleDans(w, repere);
    auto degage = [&](QPoint p, bool toutLire) {
        const QRect r(p, taille);
        return !r.intersects(boutons) && !(toutLire && r.intersects(aLire));
    };
    if (degage(c->pos(), true))
        return;
    const QRect texte = rectangleDans(l->TexteRecette1, repere);
    const QRect recette = rectangleDans(CadreFenetre(l), repere);
    const int marge = TwipsVersPixels(60);
    // Centred on the recipe's text between its top and the buttons; raised when it is taller than that.
    const int bas = boutons.top() - marge;
    const int milieu = texte.top() + (bas - texte.top() - taille.height()) / 2;
    const QPoint surLeTexte(texte.center().x() - taille.width() / 2, std::min(milieu, bas - taille.height()));
    // Else below the buttons, beside the recipe window on its right, then on its left; each moved inside
    // the area. The first place that leaves the buttons, the hit list and the ingredients in view, else the
    // first that leaves the buttons, else over the text.
    const QPoint places[] = {surLeTexte, QPoint(surLeTexte.x(), boutons.bottom() + 1 + marge),
                             QPoint(recette.right() + 1 + marge, texte.top()),
                             QPoint(recette.left() - marge - taille.width(), texte.top())};
    QPoint place = dansLaZone(surLeTexte, taille, zone);
    bool trouvee = false;
    for (const bool toutLire : {true, false}) {
        for (QPoint voulue : places) {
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

void frmCommentaireRecette::AjouteCommentaire_Click()
{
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
    Text1->clear();
    AjouteCommentaire_Click();
}

void frmCommentaireRecette::FenetreFerme_Click()
{
    CadreFenetre(this)->hide();
}

void frmCommentaireRecette::MemorisePosition()
{
    const QWidget *c = CadreFenetre(this);
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_GAUCHE"), QString::number(PixelsVersTwips(c->x())));
    ModifieValeurOption(QStringLiteral("COMMENTAIRE_POS_HAUT"), QString::number(PixelsVersTwips(c->y())));
}

bool frmCommentaireRecette::eventFilter(QObject *objet, QEvent *e)
{
    if (objet == LblNomFenetre && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, &frmCommentaireRecette::MemorisePosition);
    return QWidget::eventFilter(objet, e);
}
