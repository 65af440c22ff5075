// Word profiles and their comparison.
#include "shared/ProfilMots.h"

#include <gtest/gtest.h>

namespace {
struct Profil {
    ListeAuto mots, nombres;
    int total = -1;
};

Profil profil(const QString &texte)
{
    Profil p;
    ProfilMots(texte, p.mots, p.nombres, p.total);
    return p;
}

QStringList elements(const ListeAuto &l)
{
    QStringList r;
    for (int i = 0; i < l.NbElementsListe(); ++i)
        r << l.RenvoieElement(i);
    return r;
}

// A profile given by hand: words with their counts.
Profil fait(std::initializer_list<std::pair<const char *, const char *>> paires, int total)
{
    Profil p;
    for (const auto &[m, n] : paires) {
        p.mots.AjoutElement(QString::fromUtf8(m));
        p.nombres.AjoutElement(QString::fromUtf8(n));
    }
    p.total = total;
    return p;
}
}

TEST(ProfilMots, CountsUpperCasedWordsMostFrequentFirst)
{
    const Profil p = profil(QStringLiteral("Le sel, le poivre."));
    EXPECT_EQ(p.total, 4);
    ASSERT_EQ(p.mots.NbElementsListe(), 3);
    EXPECT_EQ(p.mots.RenvoieElement(0), QStringLiteral("LE"));
    EXPECT_EQ(elements(p.nombres), (QStringList{"002", "001", "001"}));
    EXPECT_TRUE(p.mots.ChercheElement(QStringLiteral("SEL")) > 0);
    EXPECT_TRUE(p.mots.ChercheElement(QStringLiteral("POIVRE")) > 0);
}

TEST(ProfilMots, SeparatorsNumbersAndLineBreaks)
{
    const Profil p = profil(QStringLiteral("  250 g de sucre ; -2 - l'oeuf (battu)\r\n[crème]#fraîche+sucre/sel\\3.5  "));
    EXPECT_EQ(elements(p.mots), (QStringList{"SUCRE", "G", "DE", "L", "OEUF", "BATTU", "CRÈME", "FRAÎCHE", "SEL"}));
    EXPECT_EQ(p.nombres.RenvoieElement(0), QStringLiteral("002"));
    EXPECT_EQ(p.total, 10);
}

TEST(ProfilMots, EmptyTextListsEmptiedAndWideCounts)
{
    Profil p;
    p.mots.AjoutElement(QStringLiteral("ANCIEN"));
    p.nombres.AjoutElement(QStringLiteral("009"));
    ProfilMots(QString(), p.mots, p.nombres, p.total);
    EXPECT_EQ(elements(p.mots), QStringList{QString()});
    EXPECT_EQ(elements(p.nombres), QStringList{"001"});
    EXPECT_EQ(p.total, 1);

    // Counts above 999 keep their digits and still come first.
    const Profil q = profil(QStringLiteral("b ").repeated(999) + QStringLiteral("a ").repeated(1000)
                            + QStringLiteral("c ").repeated(12));
    EXPECT_EQ(elements(q.mots), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(elements(q.nombres), (QStringList{"1000", "999", "012"}));
    EXPECT_EQ(q.total, 2011);
}

TEST(CompareProfils, Scores)
{
    const Profil p = profil(QStringLiteral("Le sel, le poivre et le beurre."));
    EXPECT_EQ(CompareProfils(p.mots, p.nombres, p.total, p.mots, p.nombres), 100);

    const Profil sel2 = fait({{"SEL", "002"}}, 2);
    EXPECT_EQ(CompareProfils(sel2.mots, sel2.nombres, 2, fait({{"SEL", "003"}}, 3).mots,
                             fait({{"SEL", "003"}}, 3).nombres), 0);
    const Profil sel1 = fait({{"SEL", "001"}}, 1);
    EXPECT_EQ(CompareProfils(sel2.mots, sel2.nombres, 2, sel1.mots, sel1.nombres), 50);

    // Halves round to even: 12.5 gives 12, 37.5 gives 38.
    const Profil huit = fait({{"A", "008"}}, 8);
    const Profil un = fait({{"A", "001"}}, 1), trois = fait({{"A", "003"}}, 3);
    EXPECT_EQ(CompareProfils(huit.mots, huit.nombres, 8, un.mots, un.nombres), 12);
    EXPECT_EQ(CompareProfils(huit.mots, huit.nombres, 8, trois.mots, trois.nombres), 38);

    // No word, a total of 0, and a total too small for its counts (capped at 100).
    const Profil vide;
    EXPECT_EQ(CompareProfils(vide.mots, vide.nombres, 0, p.mots, p.nombres), 0);
    EXPECT_EQ(CompareProfils(sel2.mots, sel2.nombres, 0, sel1.mots, sel1.nombres), 0);
    EXPECT_EQ(CompareProfils(sel2.mots, sel2.nombres, 1, sel2.mots, sel2.nombres), 100);
    EXPECT_EQ(CompareProfils(p.mots, p.nombres, p.total, vide.mots, vide.nombres), 0);
}
