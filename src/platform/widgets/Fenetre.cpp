#include "Fenetre.h"
#include "platform/Twips.h"
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QDialog>
#include <QElapsedTimer>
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
#include <algorithm>
#include <optional>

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

namespace {
const char *const proprieteCadreVoulu = "CadreVoulu";
// Where PlaceCadre, then the keeping inside the screen, put the frame.
const char *const proprieteCadrePlace = "CadrePlace";

// True for a top-level window the window system gives a frame and a title bar.
bool encadree(const QWidget *fenetre)
{
    return fenetre->isWindow() && !(fenetre->windowFlags() & Qt::FramelessWindowHint)
           && fenetre->windowType() != Qt::Popup && fenetre->windowType() != Qt::ToolTip
           && fenetre->windowType() != Qt::SplashScreen;
}

// The borders the window system puts around a top-level window, read afresh from it; none when the window
// has no frame. Empty while they cannot be trusted yet: an X window manager gives them once it has framed
// the mapped window, and the toolkit, asked before that, works them out from the bare window (the whole
// screen passes for the frame, a border may come out negative, the title bar is missing). `tardif`: the
// window has been shown a while, so borders without a title bar are a window manager's that draws none.
std::optional<QMargins> bordsConnus(const QWidget *fenetre, bool tardif)
{
    if (!encadree(fenetre))
        return QMargins();
    QWindow *w = fenetre->windowHandle();
    if (!w || !w->handle())
        return std::nullopt;
    // Without an X window manager (the offscreen platform) there is no frame to wait for.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return w->frameMargins();
    if (!w->isExposed())
        return std::nullopt;
    const QMargins m = w->frameMargins();
    const QRect ecran = w->screen() ? w->screen()->geometry() : QRect();
    const int plafond = std::max(16, std::min(ecran.width(), ecran.height()) / 8);
    const bool possibles = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0
                           && std::max({m.left(), m.top(), m.right(), m.bottom()}) <= plafond
                           && fenetre->geometry().marginsAdded(m) != ecran;
    if (!possibles)
        return std::nullopt;
    if (m.top() == 0 && !tardif)
        return std::nullopt;
    return m;
}

// The frame of a window: for a top-level one, its own rectangle and the borders given (as the window
// system has them now); for a child window of an MDI area, its sub-window's.
QRect cadreActuel(const QWidget *fenetre, const QMargins &bords)
{
    if (fenetre->isWindow())
        return fenetre->geometry().marginsAdded(bords);
    return fenetre->frameGeometry();
}

// The frame brought whole inside the zone: cut to it (as far as the smallest frame the window takes
// allows), then moved back in where it runs past an edge.
QRect rameneDansZone(QRect cadre, const QRect &zone, const QSize &mini)
{
    if (cadre.width() > zone.width())
        cadre.setWidth(qMax(zone.width(), mini.width()));
    if (cadre.height() > zone.height())
        cadre.setHeight(qMax(zone.height(), mini.height()));
    cadre.moveTo(qMax(zone.left(), qMin(cadre.x(), zone.right() + 1 - cadre.width())),
                 qMax(zone.top(), qMin(cadre.y(), zone.bottom() + 1 - cadre.height())));
    return cadre;
}

// Gives a top-level window the frame `cadre`, its borders being `bords`: the window's own rectangle is
// set in one step, so that no placing counts on borders the toolkit kept from before they were known.
void donneCadre(QWidget *fenetre, const QRect &cadre, const QMargins &bords)
{
    QRect interieur = cadre.marginsRemoved(bords);
    interieur.setSize(interieur.size().expandedTo(QSize(1, 1)));
    if (interieur != fenetre->geometry())
        fenetre->setGeometry(interieur);
}

QSize bordure(const QMargins &bords)
{
    return QSize(bords.left() + bords.right(), bords.top() + bords.bottom());
}

// Keeps a top-level window whole inside the screen, its borders being `bords`.
void gardeCadreDansEcran(QWidget *fenetre, const QMargins &bords)
{
    const QRect zone = ZoneEcran(fenetre);
    if (zone.isEmpty())
        return;
    const QRect cadre = cadreActuel(fenetre, bords);
    const QRect voulu = rameneDansZone(cadre, zone, fenetre->minimumSize() + bordure(bords));
    if (voulu != cadre)
        donneCadre(fenetre, voulu, bords);
}
}

void GardeDansEcran(QWidget *fenetre)
{
    if (!fenetre)
        return;
    if (fenetre->isWindow()) {
        // Borders not known yet count for none: the window is kept in again once they are.
        gardeCadreDansEcran(fenetre, bordsConnus(fenetre, true).value_or(QMargins()));
        return;
    }
    // A child window of an MDI area is kept inside the area's visible part, where it lies.
    if (!qobject_cast<QMdiSubWindow *>(fenetre) || !fenetre->parentWidget())
        return;
    const QRect zone = fenetre->parentWidget()->rect();
    if (zone.isEmpty())
        return;
    const QRect cadre = fenetre->frameGeometry();
    const QRect voulu = rameneDansZone(cadre, zone, fenetre->minimumSize());
    if (voulu.size() != cadre.size())
        fenetre->resize(voulu.size());
    if (voulu.topLeft() != cadre.topLeft())
        fenetre->move(voulu.topLeft());
}

namespace {
// The frame asked by PlaceCadre, given now that the borders are known (`bords`), then the window kept
// inside the screen; `placee`: the frame is the program's placing, recorded for CadreOuPlace.
void appliqueCadreVoulu(QWidget *fenetre, const QMargins &bords, bool placee)
{
    const QRect voulu = fenetre->property(proprieteCadreVoulu).toRect();
    if (voulu.isValid()) {
        placee = true;
        fenetre->setProperty(proprieteCadreVoulu, QVariant());
        const QRect zone = ZoneEcran(fenetre);
        donneCadre(fenetre, zone.isEmpty() ? voulu : rameneDansZone(voulu, zone, fenetre->minimumSize() + bordure(bords)),
                   bords);
    }
    gardeCadreDansEcran(fenetre, bords);
    if (placee)
        fenetre->setProperty(proprieteCadrePlace, cadreActuel(fenetre, bords));
    // Its frame taken off its size, the window's MDI area shrank: the child windows shown with it, kept
    // inside the area as it was at the show, are kept inside it as it is now, once its layout has run.
    if (voulu.isValid())
        QTimer::singleShot(0, fenetre, [fenetre] {
            for (QMdiArea *zone : fenetre->findChildren<QMdiArea *>())
                for (QMdiSubWindow *sous : zone->subWindowList())
                    if (sous->isVisible())
                        GardeDansEcran(sous);
        });
}

// Event filter installed on a window: keeps it inside the screen each time it is shown. A child window of
// an MDI area is kept in at the show and once more when the area has laid it out. A top-level window is
// placed once the window system has framed it, whenever that comes: from the show, the placing is
// checked again at each move, resize, state change, exposure and activation, and at short intervals,
// until the frame has stayed whole inside the screen and unchanged over a few checks in a row (or a few
// seconds have passed; the cook's own moves are then left alone).
class GardeEcran : public QObject {
public:
    static constexpr const char *nom = "GardeEcran";
    explicit GardeEcran(QWidget *fenetre) : QObject(fenetre), m_fenetre(fenetre)
    {
        setObjectName(QString::fromLatin1(nom));
        m_minuterie.setInterval(intervalle);
        connect(&m_minuterie, &QTimer::timeout, this, [this] { verifie(); });
    }

    bool eventFilter(QObject *objet, QEvent *e) override
    {
        if (objet != m_fenetre)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            if (m_fenetre->isWindow()) {
                commence();
            } else {
                GardeDansEcran(m_fenetre);
                QTimer::singleShot(0, m_fenetre, [f = m_fenetre]() {
                    if (f->isVisible())
                        GardeDansEcran(f);
                });
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::Expose:
            if (m_minuterie.isActive())
                prevoit();
            break;
        case QEvent::Hide:
            m_minuterie.stop();
            break;
        default:
            break;
        }
        return false;
    }

    // Places the window from now on, until its placing settles.
    void commence()
    {
        m_depuis.start();
        m_stables = 0;
        m_dernier = QRect();
        m_placee = CadreOuPlace(m_fenetre) || m_fenetre->property(proprieteCadreVoulu).isValid();
        m_minuterie.start();
        verifie();
    }

private:
    static constexpr int intervalle = 40;        // ms between two checks while the placing settles
    static constexpr int verificationsStables = 4;
    static constexpr qint64 sansTitreApres = 1500; // ms: borders still without a title bar are final
    static constexpr qint64 limite = 6000;         // ms: the placing is over, settled or not

    // One check once the events of the moment are handled.
    void prevoit()
    {
        if (m_prevu)
            return;
        m_prevu = true;
        QTimer::singleShot(0, this, [this] {
            m_prevu = false;
            if (m_minuterie.isActive())
                verifie();
        });
    }

    void verifie()
    {
        const qint64 ecoule = m_depuis.elapsed();
        // Hidden, minimized, maximized or full screen: nothing to keep in (the window system places the
        // last two).
        if (!m_fenetre->isVisible() || ecoule > limite
            || (m_fenetre->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_minuterie.stop();
            return;
        }
        const std::optional<QMargins> bords = bordsConnus(m_fenetre, ecoule > sansTitreApres);
        if (!bords)
            return;
        appliqueCadreVoulu(m_fenetre, *bords, m_placee);
        const QRect cadre = cadreActuel(m_fenetre, *bords);
        m_stables = cadre == m_dernier && ZoneEcran(m_fenetre).contains(cadre) ? m_stables + 1 : 0;
        m_dernier = cadre;
        if (m_stables >= verificationsStables)
            m_minuterie.stop();
    }

    QWidget *m_fenetre;
    QTimer m_minuterie;
    QElapsedTimer m_depuis;
    QRect m_dernier;
    int m_stables = 0;
    bool m_placee = false;
    bool m_prevu = false;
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
    fenetre->setProperty(proprieteCadreVoulu, cadre);
    if (fenetre->isVisible()) {
        if (const std::optional<QMargins> bords = bordsConnus(fenetre, true)) {
            appliqueCadreVoulu(fenetre, *bords, true);
            return;
        }
    }
    // Until the borders are known the window takes the frame's place and size itself; they come off once
    // known, in the placing that follows the show.
    fenetre->resize(cadre.size());
    fenetre->move(cadre.topLeft());
    fenetre->setProperty(proprieteCadrePlace, cadreActuel(fenetre, QMargins()));
    if (fenetre->isVisible())
        if (QObject *garde = fenetre->findChild<QObject *>(QString::fromLatin1(GardeEcran::nom), Qt::FindDirectChildrenOnly))
            static_cast<GardeEcran *>(garde)->commence();
}

bool CadreOuPlace(const QWidget *fenetre)
{
    if (!fenetre)
        return false;
    const QVariant place = fenetre->property(proprieteCadrePlace);
    return place.isValid() && place.toRect() == cadreActuel(fenetre, bordsConnus(fenetre, true).value_or(QMargins()));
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
