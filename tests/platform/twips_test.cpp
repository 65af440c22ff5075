/*
 * Checks the conversion between twips and pixels in both directions, at 1440 twips to the inch:
 * first at given resolutions, then at the screen's own, which applies when the dpi argument is
 * left out.
 */
#include "platform/Twips.h"
#include <gtest/gtest.h>
#include <QtGlobal>

TEST(Twips, ConvertsThroughTheDpiBothWays)
{
    struct Cas {
        double dpi;
        int twips;
        int pixels;
    };
    const Cas cas[] = {{96, 1440, 96}, {96, 15, 1}, {96, 4725, 315}, {120, 1440, 120}, {144, 5000, 500}, {96, 0, 0},
                       {96, -150, -10}};
    for (const Cas &c : cas) {
        EXPECT_EQ(TwipsVersPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
        EXPECT_EQ(PixelsVersTwips(c.pixels, c.dpi), c.twips) << c.pixels << " at " << c.dpi;
    }
    // Rounds to the nearest whole unit.
    EXPECT_EQ(TwipsVersPixels(22, 96), 1);
    // 22 twips at 96 dpi make 1.47 pixels, 23 make 1.53.
    EXPECT_EQ(TwipsVersPixels(23, 96), 2);
}

TEST(Twips, UsesTheScreenLogicalDpi)
{
    const double dpi = DpiLogique();
    ASSERT_GT(dpi, 0);
    EXPECT_EQ(TwipsVersPixels(1440), qRound(dpi));
    EXPECT_EQ(PixelsVersTwips(qRound(dpi)), qRound(qRound(dpi) * 1440.0 / dpi));
}
