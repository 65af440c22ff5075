/*
 * Checks how result titles are shown when the same one follows itself, and which image key a text
 * holding an ingredient count selects.
 */
#include "recipes/TitresResultats.h"
#include <gtest/gtest.h>

TEST(TitresResultats, TitresRepetesNumerotes)
{
    // One object serves all the cases, so their order matters: T after U starts afresh, without a
    // number.
    SuiteTitres s;
    struct Cas {
        const char *titre, *texte;
        bool repete;
    } cas[] = {{"", "", false},       {"", " {2}", true},     {"T", "T", false},    {"T", "T {2}", true},
               {"T", "T {3}", true},   {"U", "U", false},      {"T", "T", false},    {"T", "T {2}", true}};
    for (const Cas &c : cas) {
        // Starts from the wrong answer, so a call that leaves the flag unwritten fails.
        bool repete = !c.repete;
        EXPECT_EQ(s.texte(QString::fromLatin1(c.titre), &repete).toStdString(), c.texte);
        EXPECT_EQ(repete, c.repete) << c.texte;
    }
}

TEST(TitresResultats, ImageSelonLeNombreDIngredients)
{
    // The limits are 6 and 13: 6.5 is already past the first, and text with no number falls in the
    // lowest group.
    const std::pair<const char *, const char *> cas[] = {{"", "Eto-1"},     {"abc", "Eto-1"}, {"-3", "Eto-1"},
                                                        {"0", "Eto-1"},    {"6", "Eto-1"},   {"6.5", "Eto-2"},
                                                        {"7", "Eto-2"},    {"13", "Eto-2"},  {"14", "Eto-3"},
                                                        {" 40", "Eto-3"}};
    for (const auto &[nb, cle] : cas)
        EXPECT_EQ(CleImageNombreIngredients(QString::fromLatin1(nb)).toStdString(), cle) << nb;
}
