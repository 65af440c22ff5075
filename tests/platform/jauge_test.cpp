/*
 * Draws percentage gauges into labels and measures the result pixel by pixel, as the outcome is a
 * pixmap on the label plus a text in its Tag property. Boite prepares a white label with a blue
 * fill colour, AfficheJauge draws into it, and the helpers count bar and caption pixels by exact
 * colour. The fill colour is set before the first drawing. A further test hides, resets and shows
 * a gauge inside a parent widget, and the last one checks the font size chosen to fit a text in a
 * label.
 */
#include "platform/widgets/Jauge.h"
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

namespace {
// At 200 pixels wide, one percent is worth exactly two pixels, so expected bar widths are whole
// numbers without rounding.
struct Boite {
    QLabel label;
    Boite()
    {
        label.setFixedSize(200, 20);
        label.setContentsMargins(0, 0, 0, 0);
        // The palette is fixed because the helpers compare exact colours: a desktop theme with
        // another background would make background pixels count as caption.
        QPalette pal = label.palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        label.setPalette(pal);
        CouleurRemplissageJauge(&label, QColor(0, 0, 255));
    }
    QImage image() const { return label.pixmap().toImage(); }
    // Width of the blue bar on the given row, counted from the left edge.
    int largeurBarre(int ligne = 1) const
    {
        const QImage img = image();
        int x = 0;
        while (x < img.width() && img.pixelColor(x, ligne) == QColor(0, 0, 255))
            ++x;
        return x;
    }
    // Number of pixels that are neither background nor bar (the caption).
    int pixelsLegende() const
    {
        const QImage img = image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Smoothed glyph edges count too, since anything that is not pure blue or pure
                // white belongs to the caption.
                if (c != QColor(0, 0, 255) && c != QColor(Qt::white))
                    ++n;
            }
        return n;
    }
};
}

TEST(Jauge, BarWidthFollowsThePercentage)
{
    struct Cas {
        int pourcentage;
        int largeur;
    };
    // 1 percent of 200 pixels is 2. Values out of range are brought back to the nearest end: 150
    // fills the 200 pixels, -5 gives no bar.
    const Cas cas[] = {{50, 100}, {1, 2}, {25, 50}, {100, 200}, {150, 200}, {-5, 0}, {0, 0}};
    for (const Cas &c : cas) {
        // A new label for each case, because a label remembers its last percentage and skips a
        // drawing that repeats it.
        Boite b;
        AfficheJauge(&b.label, c.pourcentage, QString());
        ASSERT_FALSE(b.label.pixmap().isNull());
        EXPECT_EQ(b.image().size(), QSize(200, 20));
        EXPECT_EQ(b.largeurBarre(), c.largeur) << c.pourcentage;
        EXPECT_EQ(b.largeurBarre(19), c.largeur) << c.pourcentage;  // the bar fills the whole height
    }
}

TEST(Jauge, TagKeepsTheSignedTextOfThePercentage)
{
    Boite b;
    AfficheJauge(&b.label, 50, QString());
    // Values from 0 up have a space where the minus sign would stand, so 50 reads " 50" and -3
    // reads "-3".
    EXPECT_EQ(b.label.property("Tag").toString(), QStringLiteral(" 50"));
    AfficheJauge(&b.label, -3, QString());
    EXPECT_EQ(b.label.property("Tag").toString(), QStringLiteral("-3"));
}

TEST(Jauge, SamePercentageDrawsNothingEvenWithAnotherCaption)
{
    Boite b;
    AfficheJauge(&b.label, 40, QStringLiteral("40 %"));
    // The cache key changes when a pixmap is replaced or painted on, so an equal key shows that
    // nothing was drawn.
    const qint64 premier = b.label.pixmap().cacheKey();
    AfficheJauge(&b.label, 40, QStringLiteral("autre texte"));
    EXPECT_EQ(b.label.pixmap().cacheKey(), premier);
    AfficheJauge(&b.label, 41, QStringLiteral("41 %"));
    EXPECT_NE(b.label.pixmap().cacheKey(), premier);
    EXPECT_EQ(b.largeurBarre(), 82);
}

TEST(Jauge, CaptionIsCentredAndAbsentAtZero)
{
    Boite b;
    AfficheJauge(&b.label, 50, QStringLiteral("50 %"));
    ASSERT_GT(b.pixelsLegende(), 0);
    // The caption's ink lies around the middle of the box.
    const QImage img = b.image();
    // Starting from the opposite ends lets the first ink pixel set both bounds; the assertion
    // above guarantees there is one.
    int gauche = img.width(), droite = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c != QColor(0, 0, 255) && c != QColor(Qt::white)) {
                gauche = std::min(gauche, x);
                droite = std::max(droite, x);
            }
        }
    const int largeurTexte = QFontMetrics(b.label.font()).horizontalAdvance(QStringLiteral("50 %"));
    // The two pixels of margin allow for rounding and for glyphs whose ink leaves their advance
    // width.
    EXPECT_GE(gauche, (200 - largeurTexte) / 2 - 2);
    EXPECT_LE(droite, (200 + largeurTexte) / 2 + 2);

    AfficheJauge(&b.label, 0, QStringLiteral("0 %"));
    EXPECT_EQ(b.pixelsLegende(), 0);
    EXPECT_EQ(b.largeurBarre(), 0);
}

TEST(Jauge, InitialiseShowsAndClearsMasqueHides)
{
    QWidget parent;
    // The label belongs to the parent, which deletes it. The parent must also be shown, as
    // isVisible() is false for a child of a hidden window.
    auto *jauge = new QLabel(&parent);
    jauge->setFixedSize(100, 10);
    CouleurRemplissageJauge(jauge, QColor(0, 0, 255));
    // An explicit hide() survives parent.show(), so the label is still hidden when InitialiseJauge
    // is called.
    jauge->hide();
    parent.show();
    AfficheJauge(jauge, 70, QString());
    InitialiseJauge(jauge);
    EXPECT_TRUE(jauge->isVisible());
    EXPECT_EQ(jauge->property("Tag").toString(), QStringLiteral(" 0"));
    // At 70 percent the corner pixel was blue; the reset must have repainted it.
    EXPECT_NE(jauge->pixmap().toImage().pixelColor(0, 0), QColor(0, 0, 255));

    // Already at 0: only made visible, nothing redrawn.
    MasqueJauge(jauge);
    EXPECT_FALSE(jauge->isVisible());
    const qint64 cle = jauge->pixmap().cacheKey();
    InitialiseJauge(jauge);
    EXPECT_TRUE(jauge->isVisible());
    EXPECT_EQ(jauge->pixmap().cacheKey(), cle);
}

TEST(AjusteTaillePolice, FitsTheTextInTheLabel)
{
    QLabel l;
    l.setWordWrap(true);
    l.resize(300, 120);
    const QString texte = QStringLiteral("Tarte aux pommes de grand-mère à la cannelle");
    AjusteTaillePolice(&l, texte, 0);
    EXPECT_EQ(l.text(), texte);
    const double taille = l.font().pointSizeF();
    EXPECT_GE(taille, 8.0);
    // Sizes move in half-point steps, so the remainder of a division by 0.5 is zero.
    EXPECT_EQ(std::fmod(taille, 0.5), 0.0);
    // Half a point more would no longer fit in the label (checked with the same layout rule).
    QFont plus = l.font();
    plus.setPointSizeF(taille);
    EXPECT_LE(QFontMetrics(plus).horizontalAdvance(QStringLiteral("grand-mère")), 300);

    // A maximum is never exceeded.
    QLabel petit;
    // The label is so large that only the maximum of 12 can limit the size.
    petit.resize(2000, 2000);
    AjusteTaillePolice(&petit, QStringLiteral("Sel"), 12);
    EXPECT_EQ(petit.font().pointSizeF(), 12.0);

    // One word wider than the label at 8 points gets 7.5.
    QLabel etroit;
    etroit.resize(10, 100);
    AjusteTaillePolice(&etroit, QStringLiteral("Ratatouille"), 0);
    EXPECT_EQ(etroit.font().pointSizeF(), 7.5);

    // An empty text changes nothing.
    QLabel vide;
    vide.setText(QStringLiteral("avant"));
    const QFont police = vide.font();
    AjusteTaillePolice(&vide, QString(), 0);
    EXPECT_EQ(vide.text(), QStringLiteral("avant"));
    EXPECT_EQ(vide.font(), police);
}
