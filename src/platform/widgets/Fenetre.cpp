#include "Fenetre.h"
#include "platform/Twips.h"
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

bool RedimensionnementEnCours = false;

void TailleMiniFenetre(QWidget *fenetre, int largeurMiniTwips, int hauteurMiniTwips)
{
    if (!fenetre || fenetre->isMinimized())
        return;
    RedimensionnementEnCours = true;
    // The minimums count the frame, as the window's stored size does.
    const QSize exterieur = fenetre->frameGeometry().size();
    const QSize interieur = fenetre->size();
    const int largeurMini = TwipsVersPixels(largeurMiniTwips);
    const int hauteurMini = TwipsVersPixels(hauteurMiniTwips);
    if (exterieur.width() < largeurMini)
        fenetre->resize(interieur.width() + (largeurMini - exterieur.width()), fenetre->height());
    if (fenetre->frameGeometry().height() < hauteurMini)
        fenetre->resize(fenetre->width(), interieur.height() + (hauteurMini - exterieur.height()));
    RedimensionnementEnCours = false;
}

namespace {
// Event filter installed on a title label: drags its window.
class DeplacementParEtiquette : public QObject {
public:
    DeplacementParEtiquette(QLabel *etiquette, QWidget *fenetre) : QObject(etiquette), m_fenetre(fenetre) {}

    bool eventFilter(QObject *objet, QEvent *e) override
    {
        if (!m_fenetre)
            return false;
        // A window placed in the main window's area since the label was bound moves with its frame.
        if (auto *sous = qobject_cast<QMdiSubWindow *>(m_fenetre->parentWidget()))
            m_fenetre = sous;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() != Qt::LeftButton)
                return false;
            // A top-level window is moved by the window system, as a drag of its caption would be.
            if (m_fenetre->isWindow())
                if (QWindow *w = m_fenetre->windowHandle())
                    if (w->startSystemMove())
                        return true;
            m_enCours = true;
            m_decalage = positionDansParent(me->globalPosition().toPoint()) - m_fenetre->pos();
            return true;
        }
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(e);
            if (!m_enCours || !(me->buttons() & Qt::LeftButton))
                return false;
            m_fenetre->move(positionDansParent(me->globalPosition().toPoint()) - m_decalage);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (m_enCours && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                m_enCours = false;
                return true;
            }
            return false;
        default:
            break;
        }
        return QObject::eventFilter(objet, e);
    }

private:
    // A child window (MDI) moves in its parent's coordinates; a top-level one in the screen's.
    QPoint positionDansParent(QPoint global) const
    {
        if (!m_fenetre->isWindow() && m_fenetre->parentWidget())
            return m_fenetre->parentWidget()->mapFromGlobal(global);
        return global;
    }

    QPointer<QWidget> m_fenetre;
    bool m_enCours = false;
    QPoint m_decalage;
};

QWidget *fenetreDe(QLabel *etiquette)
{
    for (QWidget *w = etiquette->parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            return w;
    return etiquette->window();
}
}

void DeplaceFenetre(QLabel *etiquette, QWidget *fenetre)
{
    if (!etiquette)
        return;
    static const char *const marque = "DeplaceFenetreInstalle";
    if (etiquette->property(marque).toBool())
        return;
    etiquette->setProperty(marque, true);
    auto *filtre = new DeplacementParEtiquette(etiquette, fenetre ? fenetre : fenetreDe(etiquette));
    etiquette->installEventFilter(filtre);
}

namespace {
// Remembers, for an MDI area, the child window that is in front: the last one the program showed or the
// user activated. While a box or the progress window holds the activation, the area refuses to activate
// a child window; when the main window gets the activation back, the area activates (and brings to the
// front) the child window it activated last, which may be one long hidden behind. The window in front
// is then activated again, once the area is done.
class SuiviDevant : public QObject {
public:
    explicit SuiviDevant(QMdiArea *zone) : QObject(zone), m_zone(zone)
    {
        setObjectName(QStringLiteral("SuiviDevant"));
        // While the main window is inactive, and until the window in front is back after it was
        // activated again, what the area activates on its own is not the user's choice.
        connect(zone, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w->isVisible() && !m_inactif)
                m_devant = w;
        });
        if (QWidget *w = zone->window())
            w->installEventFilter(this);
    }

    void montre(QMdiSubWindow *sous) { m_devant = sous; }
    void masque(QMdiSubWindow *sous, QMdiSubWindow *dessous)
    {
        if (m_devant == sous)
            m_devant = dessous;
    }

    bool eventFilter(QObject *objet, QEvent *e) override
    {
        if (!m_zone || objet != m_zone->window())
            return false;
        if (e->type() == QEvent::WindowDeactivate) {
            m_inactif = true;
        } else if (e->type() == QEvent::WindowActivate
                   || (e->type() == QEvent::EnabledChange && m_inactif && m_zone->window()->isEnabled())) {
            QTimer::singleShot(0, this, [this] { retablit(); });
        }
        return false;
    }

private:
    void retablit()
    {
        // A busy main window (a long job asked the box) activates nothing: the window in front comes back
        // when the job ends and the main window is enabled again.
        if (!m_zone || !m_zone->window()->isActiveWindow() || !m_zone->window()->isEnabled())
            return;
        m_inactif = false;
        if (!m_zone || !m_devant || !m_devant->isVisible() || m_devant->mdiArea() != m_zone)
            return;
        if (m_zone->activeSubWindow() != m_devant)
            m_zone->setActiveSubWindow(m_devant);
        else
            m_devant->raise();
    }

    QPointer<QMdiArea> m_zone;
    QPointer<QMdiSubWindow> m_devant;
    bool m_inactif = false;
};

SuiviDevant *suiviDe(QMdiArea *zone)
{
    if (!zone)
        return nullptr;
    if (auto *s = zone->findChild<SuiviDevant *>(QStringLiteral("SuiviDevant"), Qt::FindDirectChildrenOnly))
        return s;
    return new SuiviDevant(zone);
}
}

QWidget *CadreFenetre(QWidget *fenetre)
{
    if (!fenetre)
        return nullptr;
    if (auto *sous = qobject_cast<QMdiSubWindow *>(fenetre->parentWidget()))
        return sous;
    return fenetre;
}

void MontreFenetre(QWidget *fenetre)
{
    if (!fenetre)
        return;
    QWidget *cadre = CadreFenetre(fenetre);
    fenetre->show();
    cadre->show();
    cadre->raise();
    if (auto *sous = qobject_cast<QMdiSubWindow *>(cadre)) {
        if (sous->mdiArea()) {
            suiviDe(sous->mdiArea())->montre(sous);
            sous->mdiArea()->setActiveSubWindow(sous);
        }
    } else {
        cadre->activateWindow();
    }
}

void MasqueFenetre(QWidget *fenetre)
{
    if (!fenetre)
        return;
    QWidget *cadre = CadreFenetre(fenetre);
    auto *sous = qobject_cast<QMdiSubWindow *>(cadre);
    QMdiArea *zone = sous ? sous->mdiArea() : nullptr;
    if (zone && sous->isVisible()
        && (zone->activeSubWindow() == sous || sous->isAncestorOf(QApplication::focusWidget()))) {
        // The window just under it, as the user sees them, becomes the active one. Left to itself, the
        // hidden window's keys would go to the next control in the main window's order, and that
        // control's window would come to the front over the ones the user was working in.
        const QList<QMdiSubWindow *> pile = zone->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype k = pile.size() - 1; k >= 0; --k)
            if (pile[k] != sous && pile[k]->isVisible() && !pile[k]->isMinimized()) {
                suiviDe(zone)->masque(sous, pile[k]);
                zone->setActiveSubWindow(pile[k]);
                break;
            }
    }
    cadre->hide();
}

QRect ZoneEcran(const QWidget *fenetre)
{
    QScreen *ecran = fenetre ? QGuiApplication::screenAt(fenetre->frameGeometry().center()) : nullptr;
    if (!ecran && fenetre)
        ecran = fenetre->screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->availableGeometry() : QRect();
}

void GardeDansEcran(QWidget *fenetre)
{
    if (!fenetre)
        return;
    // A child window of an MDI area is kept inside the area's visible part, where it lies.
    const bool enfant = qobject_cast<QMdiSubWindow *>(fenetre) && !fenetre->isWindow() && fenetre->parentWidget();
    if (!fenetre->isWindow() && !enfant)
        return;
    const QRect zone = enfant ? fenetre->parentWidget()->rect() : ZoneEcran(fenetre);
    if (zone.isEmpty())
        return;
    QRect cadre = fenetre->frameGeometry();
    // What the frame adds to the window's own size.
    const int bordsLargeur = cadre.width() - fenetre->width();
    const int bordsHauteur = cadre.height() - fenetre->height();
    QSize taille = fenetre->size();
    if (cadre.width() > zone.width())
        taille.setWidth(qMax(zone.width() - bordsLargeur, fenetre->minimumWidth()));
    if (cadre.height() > zone.height())
        taille.setHeight(qMax(zone.height() - bordsHauteur, fenetre->minimumHeight()));
    if (taille != fenetre->size()) {
        fenetre->resize(taille);
        cadre = fenetre->frameGeometry();
    }
    // A window's position is that of its frame.
    const int x = qMax(zone.left(), qMin(cadre.x(), zone.right() + 1 - cadre.width()));
    const int y = qMax(zone.top(), qMin(cadre.y(), zone.bottom() + 1 - cadre.height()));
    if (x != cadre.x() || y != cadre.y())
        fenetre->move(x, y);
}

namespace {
const char *const proprieteCadreVoulu = "CadreVoulu";
// Where PlaceCadre, then the keeping inside the screen, put the frame.
const char *const proprieteCadrePlace = "CadrePlace";

// True once the window system has put its frame around a top-level window: the frame then differs from
// the window's own rectangle. Before that the frame's borders, and so where the title bar will be, are
// not known.
bool cadreDonne(const QWidget *fenetre)
{
    return fenetre->frameGeometry() != fenetre->geometry();
}

// What the frame adds to the window's own size (none while it is not known).
QSize bordsCadre(const QWidget *fenetre)
{
    return fenetre->frameGeometry().size() - fenetre->size();
}

// The frame asked by PlaceCadre, at its place and size now that its borders are known, then the window
// kept inside the screen.
void appliqueCadreVoulu(QWidget *fenetre)
{
    const QRect voulu = fenetre->property(proprieteCadreVoulu).toRect();
    bool placee = CadreOuPlace(fenetre);
    if (voulu.isValid() && cadreDonne(fenetre)) {
        placee = true;
        fenetre->setProperty(proprieteCadreVoulu, QVariant());
        const QSize taille = voulu.size() - bordsCadre(fenetre);
        if (taille != fenetre->size())
            fenetre->resize(taille.expandedTo(QSize(1, 1)));
        if (fenetre->frameGeometry().topLeft() != voulu.topLeft())
            fenetre->move(voulu.topLeft());
    }
    GardeDansEcran(fenetre);
    if (placee)
        fenetre->setProperty(proprieteCadrePlace, fenetre->frameGeometry());
    // Its frame taken off its size, the window's MDI area shrank: the child windows shown with it, kept
    // inside the area as it was at the show, are kept inside it as it is now, once its layout has run.
    if (voulu.isValid() && !fenetre->property(proprieteCadreVoulu).isValid())
        QTimer::singleShot(0, fenetre, [fenetre] {
            for (QMdiArea *zone : fenetre->findChildren<QMdiArea *>())
                for (QMdiSubWindow *sous : zone->subWindowList())
                    if (sous->isVisible())
                        GardeDansEcran(sous);
        });
}

// Event filter installed on a window: keeps it inside the screen when it is shown, and once more when the
// window system has given a top-level window its frame, which comes after the show.
class GardeEcran : public QObject {
public:
    explicit GardeEcran(QWidget *fenetre) : QObject(fenetre), m_fenetre(fenetre) {}

    bool eventFilter(QObject *objet, QEvent *e) override
    {
        if (objet != m_fenetre)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            m_attendCadre = m_fenetre->isWindow() && !(m_fenetre->windowFlags() & Qt::FramelessWindowHint)
                            && !cadreDonne(m_fenetre);
            appliqueCadreVoulu(m_fenetre);
            QTimer::singleShot(0, m_fenetre, [f = m_fenetre]() {
                if (f->isVisible())
                    appliqueCadreVoulu(f);
            });
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            // The frame arrives with the window system's placing of the window: its move, its first
            // painting or its activation.
            if (m_attendCadre && m_fenetre->isVisible() && cadreDonne(m_fenetre)) {
                m_attendCadre = false;
                QTimer::singleShot(0, m_fenetre, [f = m_fenetre]() {
                    if (f->isVisible())
                        appliqueCadreVoulu(f);
                });
            }
            break;
        case QEvent::Hide:
            m_attendCadre = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_fenetre;
    bool m_attendCadre = false;
};

// Event filter installed on the visible part of an MDI area: each child window it receives is kept inside
// it whenever shown.
class GardeEnfants : public QObject {
public:
    explicit GardeEnfants(QWidget *visible) : QObject(visible) {}

    bool eventFilter(QObject *, QEvent *e) override
    {
        // A child is polished before it is first shown, and by then it is whole: the event that adds it
        // comes while it is still being built.
        if (e->type() == QEvent::ChildPolished)
            if (auto *sous = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(e)->child()))
                GardeDansEcranAChaqueAffichage(sous);
        return false;
    }
};
}

void GardeDansEcranAChaqueAffichage(QWidget *fenetre)
{
    if (!fenetre)
        return;
    static const char *const marque = "GardeDansEcranInstalle";
    if (fenetre->property(marque).toBool())
        return;
    fenetre->setProperty(marque, true);
    fenetre->installEventFilter(new GardeEcran(fenetre));
}

void GardeEnfantsDansZone(QMdiArea *zone)
{
    if (!zone)
        return;
    QWidget *visible = zone->viewport();
    static const char *const marque = "GardeEnfantsInstalle";
    if (visible->property(marque).toBool())
        return;
    visible->setProperty(marque, true);
    visible->installEventFilter(new GardeEnfants(visible));
    for (QMdiSubWindow *sous : zone->subWindowList())
        GardeDansEcranAChaqueAffichage(sous);
}

void PlaceCadre(QWidget *fenetre, const QRect &cadre)
{
    if (!fenetre || !fenetre->isWindow() || !cadre.isValid())
        return;
    // The position given to a window is its frame's. Its size is its own: the frame's size less the
    // borders, known once the window system has given them; until then the window takes the whole size,
    // and the borders come off when they are known (GardeDansEcranAChaqueAffichage).
    if (!cadreDonne(fenetre))
        fenetre->setProperty(proprieteCadreVoulu, cadre);
    fenetre->resize((cadre.size() - bordsCadre(fenetre)).expandedTo(QSize(1, 1)));
    fenetre->move(cadre.topLeft());
    fenetre->setProperty(proprieteCadrePlace, fenetre->frameGeometry());
    if (fenetre->isVisible())
        appliqueCadreVoulu(fenetre);
}

bool CadreOuPlace(const QWidget *fenetre)
{
    if (!fenetre)
        return false;
    const QVariant place = fenetre->property(proprieteCadrePlace);
    return place.isValid() && place.toRect() == fenetre->frameGeometry();
}

void CentreSur(QWidget *fenetre, const QWidget *reference)
{
    if (!fenetre || !fenetre->isWindow())
        return;
    if (fenetre->layout())
        fenetre->layout()->activate();
    if (!fenetre->testAttribute(Qt::WA_Resized))
        fenetre->adjustSize();
    const bool surReference = reference && reference->isVisible();
    const QRect autour = surReference ? reference->window()->frameGeometry() : ZoneEcran(fenetre);
    if (autour.isEmpty())
        return;
    // The frame the window system will add is not known yet: the window's own rectangle is centred,
    // GardeDansEcran then counts the frame once it is there.
    QRect r(QPoint(0, 0), fenetre->frameGeometry().size());
    r.moveCenter(autour.center());
    fenetre->move(r.topLeft());
    GardeDansEcran(fenetre);
}

QWidget *FenetreProprietaire()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *autre = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QDialog *>(w) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (qobject_cast<QMainWindow *>(w))
            return w;
        if (!autre)
            autre = w;
    }
    return autre;
}
