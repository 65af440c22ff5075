// Word profiles and their comparison.
#include "shared/ProfilMots.h"

#include "shared/FonctionsChaine.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <numeric>
#include <vector>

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

// The word lists made the plain way, as a reference for the cutting: every separator replaced by a space
// (CR LF as a pair, after the one-character separators), runs of spaces made one, the ends trimmed, the
// text split at the spaces, numbers dropped.
Profil profilReference(const QString &texte)
{
    QString t = texte;
    for (const char *s : {",", "'", ":", ";", "/", "\\", ".", "(", ")", "[", "]", "#", "+", "\r\n"})
        RemplaceTexte(t, QString::fromLatin1(s), QStringLiteral(" "));
    while (RemplaceTexte(t, QStringLiteral("  "), QStringLiteral(" "))) {
    }
    SupprimeEspacesFin(t);
    SupprimeEspacesDebut(t);
    QStringList ordre;
    std::vector<int> comptes;
    QHash<QString, int> index;
    Profil p;
    p.total = 0;
    for (const QString &piece : t.split(u' ')) {
        const QString mot = piece.toUpper();
        if (EstNombre(mot))
            continue;
        ++p.total;
        if (const auto it = index.constFind(mot); it != index.constEnd()) {
            ++comptes[size_t(*it)];
        } else {
            index.insert(mot, int(ordre.size()));
            ordre.append(mot);
            comptes.push_back(1);
        }
    }
    std::vector<int> rang(ordre.size());
    std::iota(rang.begin(), rang.end(), 0);
    std::stable_sort(rang.begin(), rang.end(), [&](int a, int b) { return comptes[size_t(a)] > comptes[size_t(b)]; });
    for (int k : rang) {
        QString n = QString::number(comptes[size_t(k)]);
        CompleteAGauche(n, QStringLiteral("0"), 3);
        p.mots.AjoutElement(ordre[k]);
        p.nombres.AjoutElement(n);
    }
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

// Random texts where separators, CR, LF, digits, signs and case-mapped letters are frequent: the same
// lists, in the same order, as the plain way gives.
TEST(ProfilMots, SameListsAsReplacingTheSeparators)
{
    const QString frequents = QString::fromUtf8(" ,':;/\\.()[]#+\r\n\t-0123456789aAbeEsß\u0153\u0152ÿéÉ\u03c3\u03a3");
    QRandomGenerator alea(11);
    for (int k = 0; k < 500; ++k) {
        QString t(alea.bounded(0, 120), QChar());
        for (QChar &c : t)
            c = frequents[alea.bounded(int(frequents.size()))];
        const Profil p = profil(t), r = profilReference(t);
        ASSERT_EQ(p.total, r.total) << t.toStdString();
        ASSERT_EQ(elements(p.mots), elements(r.mots)) << t.toStdString();
        ASSERT_EQ(elements(p.nombres), elements(r.nombres)) << t.toStdString();
    }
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

    // Lists made by hand may repeat a word: in profile 1 each place counts, in profile 2 the first place.
    const Profil repete = fait({{"A", "002"}, {"B", "001"}, {"A", "001"}}, 4);
    const Profil autre = fait({{"A", "001"}, {"A", "005"}, {"B", "001"}}, 7);
    EXPECT_EQ(CompareProfils(repete.mots, repete.nombres, 4, autre.mots, autre.nombres), 75);
}
