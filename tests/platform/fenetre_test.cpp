/*
 * Checks two window helpers with real widgets: one enlarges a window to a minimum size given in
 * twips, the other lets a title label drag the window that holds it. Resizes are observed by a
 * widget that watches the global RedimensionnementEnCours, and drags are played with mouse events
 * sent straight to the label.
 */
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Watches resizes and notes whether RedimensionnementEnCours was set during them.
class FenetreSurveillee : public QWidget {
public:
    int redimensionnements = 0;
    // One resize outside the guard turns this false for good. It means something only when at
    // least one resize was counted.
    bool toujoursGarde = true;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        ++redimensionnements;
        if (!RedimensionnementEnCours)
            toujoursGarde = false;
    }
};

void envoieSouris(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons boutons)
{
    // The global position is worked out from where the widget is at the moment of sending, so
    // after a drag the same local point gives another global one.
    const QPointF globale = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), globale, Qt::LeftButton, boutons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}

TEST(TailleMiniFenetre, EnlargesOnlyWhatIsBelowTheMinimum)
{
    FenetreSurveillee f;
    f.resize(100, 400);
    f.show();
    QApplication::processEvents();
    // Showing the window resizes it too, outside the guard, so the counters start again from here.
    f.redimensionnements = 0;
    f.toujoursGarde = true;
    // A twip is 1/1440 inch, so at 96 dots per inch 4725 twips are 315 pixels, well above the
    // width of 100.
    const int largeurMini = TwipsVersPixels(4725);
    TailleMiniFenetre(&f, 4725, PixelsVersTwips(300));
    EXPECT_EQ(f.frameGeometry().width(), largeurMini);
    EXPECT_EQ(f.height(), 400);  // already high enough
    EXPECT_GE(f.redimensionnements, 1);
    EXPECT_TRUE(f.toujoursGarde);
    // The flag is global and must be down again on return, or later resizes would pass for the
    // helper's own.
    EXPECT_FALSE(RedimensionnementEnCours);

    // Large enough in both directions: untouched.
    const QSize avant = f.size();
    f.redimensionnements = 0;
    // At 96 dots per inch 1500 twips are 100 pixels, less than both current dimensions, so not
    // even a resize event may occur.
    TailleMiniFenetre(&f, 1500, 1500);
    EXPECT_EQ(f.size(), avant);
    EXPECT_EQ(f.redimensionnements, 0);
}

TEST(TailleMiniFenetre, LeavesAMinimizedWindowAlone)
{
    QWidget f;
    f.resize(50, 50);
    f.showMinimized();
    ASSERT_TRUE(f.isMinimized());
    TailleMiniFenetre(&f, 10000, 10000);
    EXPECT_EQ(f.size(), QSize(50, 50));
    EXPECT_FALSE(RedimensionnementEnCours);
}

TEST(DeplaceFenetre, TitleLabelDragsAnMdiSubWindow)
{
    QMdiArea zone;
    zone.resize(800, 600);
    // Created without a parent; addSubWindow hands it to the subwindow, which then deletes it with
    // the area.
    auto *contenu = new QWidget;
    auto *titre = new QLabel(QStringLiteral("Commentaire"), contenu);
    auto *disposition = new QVBoxLayout(contenu);
    disposition->addWidget(titre);
    QMdiSubWindow *sous = zone.addSubWindow(contenu, Qt::FramelessWindowHint);
    sous->resize(200, 100);
    sous->move(10, 20);
    zone.show();
    DeplaceFenetre(titre);
    DeplaceFenetre(titre);  // a second call installs nothing more

    envoieSouris(titre, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // The mouse goes from (5, 5) to (35, 45), a shift of (30, 40), which takes the subwindow from
    // (10, 20) to (40, 60).
    envoieSouris(titre, QEvent::MouseMove, QPoint(35, 45), Qt::LeftButton);
    EXPECT_EQ(sous->pos(), QPoint(40, 60));
    envoieSouris(titre, QEvent::MouseButtonRelease, QPoint(35, 45), Qt::NoButton);
    // After the release the window no longer follows the mouse.
    envoieSouris(titre, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton);
    EXPECT_EQ(sous->pos(), QPoint(40, 60));
}

TEST(DeplaceFenetre, TitleLabelDragsATopLevelWindow)
{
    QWidget fenetre(nullptr, Qt::FramelessWindowHint);
    auto *titre = new QLabel(QStringLiteral("Ingrédient"), &fenetre);
    titre->setGeometry(0, 0, 150, 20);
    fenetre.setGeometry(100, 100, 300, 200);
    fenetre.show();
    DeplaceFenetre(titre);
    // Read back instead of assuming (100, 100), as the platform has the last word on where a shown
    // window stands.
    const QPoint avant = fenetre.pos();
    envoieSouris(titre, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    // From (10, 10) to (60, 30) the shift is (50, 20).
    envoieSouris(titre, QEvent::MouseMove, QPoint(60, 30), Qt::LeftButton);
    envoieSouris(titre, QEvent::MouseButtonRelease, QPoint(60, 30), Qt::NoButton);
    // The offscreen platform cannot move windows itself, so the window follows the mouse.
    EXPECT_EQ(fenetre.pos(), avant + QPoint(50, 20));
}
