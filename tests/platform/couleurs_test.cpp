/*
 * Checks the conversion between QColor and integers that hold blue, green and red from the high
 * byte to the low one.
 */
#include "platform/Couleurs.h"
#include <gtest/gtest.h>

TEST(Couleurs, IntegersAreBlueGreenRed)
{
    struct Cas {
        int valeur;
        QColor couleur;
    };
    // In 0x00D3C566 the low byte 0x66 is red 102, 0xC5 is green 197 and 0xD3 is blue 211.
    const Cas cas[] = {
        {0x000000FF, QColor(255, 0, 0)},      // red in the low byte
        {0x0000FF00, QColor(0, 255, 0)},
        {0x00FF0000, QColor(0, 0, 255)},      // &HFF0000, blue
        {0x00000000, QColor(0, 0, 0)},
        {0x00FFFFFF, QColor(255, 255, 255)},
        {0x00D3C566, QColor(102, 197, 211)},
        {0x00005A00, QColor(0, 90, 0)},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(CouleurVB(c.valeur), c.couleur) << std::hex << c.valeur;
        EXPECT_EQ(ValeurCouleurVB(c.couleur), c.valeur) << std::hex << c.valeur;
    }
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FF);
    EXPECT_EQ(RGB(0, 90, 0), 0x005A00);
    EXPECT_EQ(RGB(70, 80, 255), 0xFF5046);
    // 300 and 256 become 255 and -4 becomes 0; keeping only the low byte would give 44, 0 and 252.
    EXPECT_EQ(RGB(300, -4, 256), 0xFF00FF);  // parts taken within 0..255
    // RGB has to stay usable in constant expressions.
    static_assert(RGB(0, 0, 230) == 0xE60000);
}

TEST(Couleurs, OutOfRangeMeansNoColour)
{
    for (int v : {-1, 0x01000000, int(0x80000008)})
        EXPECT_FALSE(CouleurVB(v).isValid()) << v;
    EXPECT_EQ(ValeurCouleurVB(QColor()), -1);
    EXPECT_EQ(ValeurCouleurVB(QColor(10, 20, 30, 40)), RGB(10, 20, 30));  // alpha ignored
    EXPECT_EQ(ValeurCouleurVB(QColor::fromHsv(0, 255, 255)), RGB(255, 0, 0));
}
