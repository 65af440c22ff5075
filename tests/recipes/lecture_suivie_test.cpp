// The large-block reader of the whole-collection jobs, and the entry count that reads the entry file in
// blocks: both against the plain per-range read and the line walk.
#include "environnement_recettes.h"
#include "recipes/LectureSuivie.h"
#include <QTemporaryDir>
#include <random>

using testsupport::writeBytes;
using donnees::FichierBrut;
using donnees::LectureSuivie;
using donnees::ParcourtLignes;

// Ranges in order, tiling the file, of every size around the block's (smaller, straddling its end, larger
// than a block), then ranges out of order, empty ones and ranges past the end: each gives the file's bytes
// or nothing, never a byte of another place.
TEST(LectureSuivie, DonneLesOctetsDuFichierQuelQueSoitLeDecoupage)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("octets"));
    std::mt19937 g(29);
    QByteArray contenu(100000, Qt::Uninitialized);
    for (char &c : contenu)
        c = char(g());
    ASSERT_TRUE(writeBytes(chemin, contenu));
    FichierBrut f;
    ASSERT_TRUE(f.ouvreLecture(chemin));
    const qint64 bloc = 4096;
    const auto verifie = [&](LectureSuivie &l, qint64 p, qint64 n) {
        qint64 lisibles = -1;
        const char *d = l.octets(p, n, &lisibles);
        ASSERT_NE(d, nullptr) << p << " " << n;
        EXPECT_GE(lisibles, n);
        EXPECT_LE(p + lisibles, contenu.size());
        EXPECT_EQ(QByteArray(d, lisibles), contenu.mid(p, lisibles)) << p << " " << n;
    };
    {
        LectureSuivie l(f, contenu.size(), bloc);
        qint64 p = 0;
        for (qint64 n : {qint64(3), bloc - 3, qint64(10), bloc, bloc + 1, 3 * bloc + 17, qint64(1), qint64(4000)}) {
            verifie(l, p, n);
            p += n;
        }
        while (p < contenu.size()) {
            const qint64 n = std::min<qint64>(contenu.size() - p, qint64(g() % 9000));
            verifie(l, p, n);
            p += n;
        }
        // The whole file read about once, each straddling range read again from its start.
        EXPECT_LT(l.lus(), contenu.size() + contenu.size() / 2);
        verifie(l, 10, 50);              // before the block read last
        verifie(l, contenu.size() - 1, 1);
        verifie(l, contenu.size(), 0);
        EXPECT_EQ(l.octets(contenu.size() - 2, 3), nullptr);
        EXPECT_EQ(l.octets(-1, 3), nullptr);
        verifie(l, 0, contenu.size());
    }
    // Two readers of one thread at the same time each keep their own bytes.
    LectureSuivie a(f, contenu.size(), bloc), b(f, contenu.size(), bloc);
    const char *x = a.octets(100, 20);
    const char *y = b.octets(50000, 20);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(QByteArray(x, 20), contenu.mid(100, 20));
    EXPECT_EQ(QByteArray(y, 20), contenu.mid(50000, 20));
    // A readable length shorter than the file: nothing past it.
    LectureSuivie c(f, 1000, bloc);
    EXPECT_EQ(c.octets(990, 11), nullptr);
    ASSERT_NE(c.octets(990, 10), nullptr);
}

class Comptage : public DossierRecettes {};

// The count and the entries' starts it keeps, against the walk of the lines, on files that mix every line
// end, with and without a last line end, and whose 128 KB blocks and 4 MB tranches (one, two or three of
// them, each counted apart) end inside a CR LF, after a lone CR, before a lone LF.
TEST_F(Comptage, CommeLeParcoursDesLignes)
{
    const qint64 bloc = qint64(4) << 20;
    std::mt19937 g(6);
    for (int cas = 0; cas < 15; ++cas) {
        SCOPED_TRACE(cas);
        QByteArray b;
        const qint64 cible = cas < 5 ? 2000 + cas : cas < 10 ? bloc + 300 : 2 * bloc + 300;
        while (b.size() < cible) {
            b += QByteArray(qsizetype(g() % 30), 'x');
            switch (g() % 4) {
            case 0: b += "\r\n"; break;
            case 1: b += "\r"; break;
            case 2: b += "\n"; break;
            default: b += "\n\r"; break;
            }
        }
        if (cas >= 5) {
            const char *bords[] = {"\r\n", "\rx", "x\n", "\n\r", "\r\r"};
            for (const qint64 bord : {qint64(128) << 10, bloc, 2 * bloc})
                if (bord < b.size()) {
                    b[bord - 1] = bords[cas % 5][0];
                    b[bord] = bords[cas % 5][1];
                }
        }
        if (cas % 2)
            b += "fin sans saut";
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, b));
        qint64 lignes = 0;
        std::vector<qint64> debuts;
        {
            FichierBrut f;
            ASSERT_TRUE(f.ouvreLecture(CheminsFichiers.CheminRecettes));
            ASSERT_TRUE(ParcourtLignes(f, [&](qint64 d, qint64, qint64, const char *) {
                if (lignes % 6 == 0)
                    debuts.push_back(d);
                ++lignes;
                return true;
            }));
        }
        OublieCachesMagasin();
        EXPECT_EQ(ComptabiliseRecettes(), lignes % 6 == 0);
        const int n = int(lignes / 6);
        ASSERT_EQ(NbRecettes, n);
        std::vector<qint64> connus;
        ASSERT_TRUE(DebutsEntreesConnus(connus));
        std::vector<qint64> attendus(debuts.begin(), debuts.begin() + n);
        attendus.push_back(lignes > qint64(n) * 6 ? debuts[size_t(n)] : b.size());
        EXPECT_EQ(connus, attendus);
    }
    // An empty file: no recipe.
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, QByteArray()));
    OublieCachesMagasin();
    EXPECT_TRUE(ComptabiliseRecettes());
    EXPECT_EQ(NbRecettes, 0);
}
