/*
 * Checks a combo box whose items carry a key and name a picture kept in a separate image list.
 */
#include "platform/widgets/ComboImage.h"
#include "platform/widgets/ListeImages.h"
#include <QPixmap>
#include <gtest/gtest.h>

TEST(ComboImage, ElementsAvecClesEtImages)
{
    // Declared before the combo, which refers to it by address, so that it is destroyed after it.
    ListeImages images;
    ComboImage c;
    c.setImageList(&images);
    c.AjouteElement(QStringLiteral("T-1"), QStringLiteral("Entrée"), QStringLiteral("T-1"));
    c.AjouteElement(QStringLiteral("T-2"), QStringLiteral("Plat"), QStringLiteral("T-2"));
    EXPECT_EQ(c.Cle(1), QStringLiteral("T-2"));
    // An index past the last item gives an empty key.
    EXPECT_EQ(c.Cle(2), QString());
    EXPECT_EQ(c.IndexDeCle(QStringLiteral("T-2")), 1);
    EXPECT_EQ(c.IndexDeCle(QStringLiteral("T-9")), -1);
    EXPECT_TRUE(c.itemIcon(0).isNull());
    // Pictures added to the list later show up in the items that name them.
    QPixmap p(8, 8);
    p.fill(Qt::blue);
    images.Add(QStringLiteral("T-1"), QIcon(p));
    EXPECT_FALSE(c.itemIcon(0).isNull());
    EXPECT_TRUE(c.itemIcon(1).isNull());
    c.setCurrentIndex(1);
    EXPECT_EQ(c.CleSelectionnee(), QStringLiteral("T-2"));
    // Index -1 is Qt's way of selecting nothing.
    c.setCurrentIndex(-1);
    EXPECT_EQ(c.CleSelectionnee(), QString());
}
