/*
 * Exercises ListeAuto, a growable list of texts, from its starting capacity to its sorts and its
 * removal of duplicates. The cases build a list, change it and compare the whole content, since
 * the exact order a sort leaves is part of what they fix. Sorts that move a second list along are
 * checked for broken pairs: in the larger cases each value begins with the text of its key.
 */
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include <gtest/gtest.h>
#include <random>

namespace {
ListeAuto liste(std::initializer_list<const char *> elements)
{
    ListeAuto l;
    for (const char *e : elements)
        l.AjoutElement(QString::fromUtf8(e));
    return l;
}

QStringList contenu(const ListeAuto &l)
{
    QStringList r;
    for (int i = 0; i < l.NbElementsListe(); ++i)
        r << l.RenvoieElement(i);
    return r;
}
}

TEST(ListeAuto, NouvelleListeVide)
{
    ListeAuto l;
    EXPECT_EQ(l.NbElementsListe(), 0);
    EXPECT_EQ(l.RenvoieElement(0), QString());
    EXPECT_EQ(l.RenvoieElement(-1), QString());
    // An empty text is not found either: the search stops at the element count, not at the 51
    // slots of the capacity.
    EXPECT_EQ(l.ChercheElement(QString()), -1);
    EXPECT_EQ(l.ChercheElement(QStringLiteral("a")), -1);
    EXPECT_EQ(l.Capacite(), 51);
}

TEST(ListeAuto, GranditParVingtEtRevientA51)
{
    ListeAuto l;
    for (int i = 0; i < 51; ++i)
        l.AjoutElement(QString::number(i));
    EXPECT_EQ(l.Capacite(), 51);
    // The 51 elements fill the first capacity exactly; the 52nd makes it grow by 20 to 71.
    l.AjoutElement(QStringLiteral("51"));
    EXPECT_EQ(l.Capacite(), 71);
    // These 20 appends bring the count to 72, one more than 71 slots hold, hence the growth to 91.
    for (int i = 52; i < 72; ++i)
        l.AjoutElement(QString::number(i));
    EXPECT_EQ(l.Capacite(), 91);
    EXPECT_EQ(l.NbElementsListe(), 72);
    EXPECT_EQ(l.RenvoieElement(71), QStringLiteral("71"));
    EXPECT_EQ(l.RenvoieElement(72), QString());
    l.EffaceTableau();
    EXPECT_EQ(l.NbElementsListe(), 0);
    EXPECT_EQ(l.Capacite(), 51);
    EXPECT_EQ(l.RenvoieElement(0), QString());
}

TEST(ListeAuto, ChercheElementExactEtPremier)
{
    ListeAuto l = liste({"Sel", "poivre", "sel", "sel"});
    // Case must match, so "Sel" at index 0 is passed over, and of the equal texts at 2 and 3 the
    // first is returned.
    EXPECT_EQ(l.ChercheElement(QStringLiteral("sel")), 2);
    EXPECT_EQ(l.ChercheElement(QStringLiteral("Sel")), 0);
    EXPECT_EQ(l.ChercheElement(QStringLiteral("SEL")), -1);
    EXPECT_EQ(l.ChercheElement(QStringLiteral("se")), -1);
    ListeAuto l2 = liste({"Sel"});
    EXPECT_EQ(l2.ChercheElement(QStringLiteral("sel")), -1);
}

TEST(ListeAuto, SupprimeElement)
{
    struct Cas {
        int index;
        QStringList attendu;
    } cas[] = {
        {-1, {"a", "b", "c"}}, {3, {"a", "b", "c"}}, {0, {"b", "c"}}, {1, {"a", "c"}}, {2, {"a", "b"}},
    };
    // -1 and 3 lie just outside the valid indexes 0 to 2 and must leave the list as it is.
    for (const Cas &c : cas) {
        ListeAuto l = liste({"a", "b", "c"});
        l.SupprimeElement(c.index);
        EXPECT_EQ(contenu(l), c.attendu) << c.index;
    }
    // A removed slot is not seen again after a new append.
    ListeAuto l = liste({"a", "b"});
    l.SupprimeElement(1);
    EXPECT_EQ(l.RenvoieElement(1), QString());
    l.AjoutElement(QStringLiteral("z"));
    EXPECT_EQ(contenu(l), (QStringList{"a", "z"}));
}

TEST(ListeAuto, ModifieElementHorsListeNeTrieRien)
{
    ListeAuto l = liste({"c", "a", "b"});
    // Index 3 equals the count: nothing is appended there, and the sort asked for by the two flags
    // does not run either.
    l.ModifieElement(3, QStringLiteral("z"), true, true);
    l.ModifieElement(-1, QStringLiteral("z"), true, true);
    EXPECT_EQ(contenu(l), (QStringList{"c", "a", "b"}));
    l.ModifieElement(0, QStringLiteral("d"));
    EXPECT_EQ(contenu(l), (QStringList{"d", "a", "b"}));
    // The text is stored first and the list sorted after: d, e, b becomes b, d, e, so the new text
    // is no longer at index 1.
    l.ModifieElement(1, QStringLiteral("e"), true, true);
    EXPECT_EQ(contenu(l), (QStringList{"b", "d", "e"}));
}

TEST(ListeAuto, AjoutAvecTriAutomatique)
{
    ListeAuto l;
    for (const char *e : {"poivre", "Ail", "sel", "beurre"})
        l.AjoutElement(QString::fromUtf8(e), true, true);
    EXPECT_EQ(contenu(l), (QStringList{"Ail", "beurre", "poivre", "sel"}));
    ListeAuto d;
    for (const char *e : {"poivre", "Ail", "sel", "beurre"})
        d.AjoutElement(QString::fromUtf8(e), true, false);
    EXPECT_EQ(contenu(d), (QStringList{"sel", "poivre", "beurre", "Ail"}));
}

TEST(ListeAuto, TrisVidesEtUnElement)
{
    ListeAuto vide;
    vide.TriRapide(true);
    vide.TriEtSupprimeDoublons(true);
    EXPECT_EQ(vide.NbElementsListe(), 0);
    ListeAuto un = liste({"x"});
    ListeAuto suivie = liste({"1"});
    un.TriRapideSuivi(suivie, false);
    un.TriEtSupprimeDoublons(true, &suivie);
    EXPECT_EQ(contenu(un), QStringList{"x"});
    EXPECT_EQ(contenu(suivie), QStringList{"1"});
}

TEST(ListeAuto, TriRapideDescendantSansCasse)
{
    ListeAuto l = liste({"a", "C", "b"});
    // By raw character codes "C" would come last here; coming first shows that case is folded.
    l.TriRapide(false);
    EXPECT_EQ(contenu(l), (QStringList{"C", "b", "a"}));
}

TEST(ListeAuto, TriRapideSuiviDeplaceLesDeuxListes)
{
    ListeAuto cles = liste({"b", "a"});
    ListeAuto valeurs = liste({"2", "1"});
    cles.TriRapideSuivi(valeurs, true);
    EXPECT_EQ(contenu(cles), (QStringList{"a", "b"}));
    EXPECT_EQ(contenu(valeurs), (QStringList{"1", "2"}));
}

TEST(ListeAuto, TriEtSupprimeDoublons)
{
    ListeAuto l = liste({"b", "a", "b"});
    l.TriEtSupprimeDoublons(true);
    EXPECT_EQ(contenu(l), (QStringList{"a", "b"}));

    // With a second list, the entry beside the removed "b" goes too, and the pairs stay together.
    ListeAuto cles = liste({"b", "a", "b", "c", "a"});
    ListeAuto valeurs = liste({"b1", "a1", "b2", "c1", "a2"});
    cles.TriEtSupprimeDoublons(true, &valeurs);
    EXPECT_EQ(contenu(cles), (QStringList{"a", "b", "c"}));
    // Which of b1 and b2 survives is left open, so the loop checks just that each value starts
    // with its key.
    ASSERT_EQ(valeurs.NbElementsListe(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(valeurs.RenvoieElement(i).startsWith(cles.RenvoieElement(i))) << i;

    // Texts that differ only in letter case both stay; and since the sort never swaps texts of equal
    // folded form, an exact duplicate that a case variant keeps apart stays too.
    ListeAuto casse = liste({"a", "A", "a"});
    casse.TriEtSupprimeDoublons(true);
    EXPECT_EQ(contenu(casse), (QStringList{"a", "A", "a"}));
    // The sort leaves the lone "a" between the two "A". Only neighbours are compared, so nothing
    // is removed and all four stay.
    ListeAuto voisins = liste({"b", "a", "A", "A"});
    voisins.TriEtSupprimeDoublons(true);
    EXPECT_EQ(contenu(voisins), (QStringList{"A", "a", "A", "b"}));
}

TEST(ListeAuto, PliageMinusculesContreMajuscules)
{
    // Lower-case folding (TriRapide) puts "_" before letters; upper-case folding (automatic sort,
    // duplicate removal without a second list) after them.
    ListeAuto l = liste({"b", "_x", "a"});
    l.TriRapide(true);
    EXPECT_EQ(contenu(l), (QStringList{"_x", "a", "b"}));
    ListeAuto m = liste({"b", "_x", "a"});
    m.TriEtSupprimeDoublons(true);
    EXPECT_EQ(contenu(m), (QStringList{"a", "b", "_x"}));
    ListeAuto n;
    for (const char *e : {"b", "_x", "a"})
        n.AjoutElement(QString::fromUtf8(e), true, true);
    EXPECT_EQ(contenu(n), (QStringList{"a", "b", "_x"}));
}

TEST(ListeAuto, OrdreDesEgauxSelonLeTri)
{
    // Elements whose folded forms are equal are never swapped with each other: the sort is not stable,
    // and this order is the one the quicksort's own steps give.
    ListeAuto l = liste({"b", "B", "a"});
    l.TriRapide(true);
    EXPECT_EQ(contenu(l), (QStringList{"a", "B", "b"}));
    // Exchanging B with A and then b with a gives A, a, b, B; a stable sort would give a, A, B, b.
    ListeAuto m = liste({"B", "b", "a", "A"});
    m.TriRapide(true);
    EXPECT_EQ(contenu(m), (QStringList{"A", "a", "b", "B"}));
}

TEST(ListeAuto, GrandeListeAleatoireTrieeEtAppariee)
{
    std::mt19937 alea(12345);
    const char lettres[] = "aAbBcC_[é";
    for (bool croissant : {true, false}) {
        ListeAuto cles, valeurs;
        for (int i = 0; i < 2000; ++i) {
            QString s;
            const int n = 1 + int(alea() % 4);
            // Single bytes are taken, at offsets 0 to 7 where each character is one byte; a wider
            // range would cut the UTF-8 sequence of the last letter.
            for (int k = 0; k < n; ++k)
                s += QString::fromUtf8(lettres + (alea() % 8), 1);
            cles.AjoutElement(s);
            // The number makes each value unique, and the bar, which no key contains, ends the
            // key: "a|" cannot match the value of "ab".
            valeurs.AjoutElement(s + QLatin1Char('|') + QString::number(i));
        }
        cles.TriRapideSuivi(valeurs, croissant);
        for (int i = 0; i + 1 < cles.NbElementsListe(); ++i) {
            // Compared in lower case, as the sort does; in upper case "_" and "[" would fall on
            // the other side of the letters.
            const int c = QString::compare(Minuscules(cles.RenvoieElement(i)), Minuscules(cles.RenvoieElement(i + 1)));
            EXPECT_TRUE(croissant ? c <= 0 : c >= 0) << i;
        }
        for (int i = 0; i < cles.NbElementsListe(); ++i)
            ASSERT_TRUE(valeurs.RenvoieElement(i).startsWith(cles.RenvoieElement(i) + QLatin1Char('|'))) << i;
        cles.TriEtSupprimeDoublons(croissant, &valeurs);
        EXPECT_EQ(valeurs.NbElementsListe(), cles.NbElementsListe());
        for (int i = 0; i + 1 < cles.NbElementsListe(); ++i)
            EXPECT_NE(cles.RenvoieElement(i), cles.RenvoieElement(i + 1)) << i;
        for (int i = 0; i < cles.NbElementsListe(); ++i)
            ASSERT_TRUE(valeurs.RenvoieElement(i).startsWith(cles.RenvoieElement(i) + QLatin1Char('|'))) << i;
    }
}

TEST(ListeAuto, TriDejaTrieProfond)
{
    // Sorted and reversed inputs of a large list neither overflow the stack nor lose elements.
    ListeAuto l;
    // Leading zeros make text order equal to number order. The list starts ascending, so the
    // descending sort and then the ascending one each meet fully reversed input.
    for (int i = 0; i < 50000; ++i)
        l.AjoutElement(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    l.TriRapide(false);
    EXPECT_EQ(l.RenvoieElement(0), QStringLiteral("049999"));
    l.TriRapide(true);
    EXPECT_EQ(l.RenvoieElement(0), QStringLiteral("000000"));
    // A lost element would leave index 49999 past the end, where a read gives an empty text.
    EXPECT_EQ(l.RenvoieElement(49999), QStringLiteral("049999"));
}
