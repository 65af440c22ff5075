// Bounded random mutations of archives and Deflate streams (fixed seed): the reader, the unpacking and
// Inflate must stay inside their buffers, end, leave no temporary file, and agree with zlib.
#include "downloader/core/Inflate.h"
#include "downloader/core/ZipArchive.h"
#include "platform/Dialogues.h"
#include "test_support.h"
#include "zip_outils.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace ziptest;

namespace {
// Both tests damage a well-formed input with mute at each round and check properties of the
// outcome, since no exact result is known in advance. The archive test passes through a file on
// disk, Get_Contents and then UnPack; the stream test calls Inflate in memory and compares it with
// zlib. mute works on a copy and draws from the caller's generator, whose state runs on from round
// to round: a failing round is reached again only by replaying the rounds before it.
QByteArray mute(const QByteArray &source, std::mt19937 &g)
{
    QByteArray b = source;
    const int operations = 1 + int(g() % 3);
    // A truncation at position 0 leaves nothing, and the next modulo by the size would then divide
    // by zero.
    for (int k = 0; k < operations && !b.isEmpty(); ++k) {
        const int pos = int(g() % quint32(b.size()));
        switch (g() % 7) {
        case 0: b[pos] = char(b[pos] ^ (1 << (g() % 8))); break;
        case 1: b[pos] = char(g()); break;
        case 2: b[pos] = (g() % 2) ? char(0) : char(0xFF); break;
        case 3: b.truncate(pos); break;
        case 4: { // a field set to a random 32-bit value (sizes, offsets, counts)
            const quint32 v = g();
            // Low byte first, as ZIP stores its fields: 0x11223344 is written 44 33 22 11. Near
            // the end the field is cut short and the array does not grow.
            for (int i = 0; i < 4 && pos + i < b.size(); ++i)
                b[pos + i] = char(v >> (8 * i));
            break;
        }
        case 5: b.insert(pos, aleatoire(1 + int(g() % 16), g())); break;
        default: { // a slice repeated elsewhere
            const int l = 1 + int(g() % 64);
            b.insert(int(g() % quint32(b.size())), b.mid(pos, l));
            break;
        }
        }
    }
    return b;
}

bool resteDesTemporaires(const QString &dossier)
{
    // The names begin with a dot, so QDir::Hidden is needed for them to be listed at all.
    QDirIterator it(dossier, {QStringLiteral(".cueillon-*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext();
}
}

TEST(ZipFuzz, MutatedArchivesNeverCrashOrEscape)
{
    EntreeTest chiffre{"c/secret.txt", texte(900, 3)};
    // The same password as the answer scripted in each round, so that decryption is exercised and
    // not only its refusal.
    chiffre.motDePasse = "x";
    EntreeTest chiffreDescripteur{"c/flux.bin", aleatoire(300, 4), 0};
    chiffreDescripteur.motDePasse = "x";
    chiffreDescripteur.descripteur = true;
    EntreeTest d64{"d64.txt", texte(1500, 5), 9};
    d64.brut = deflateBrut(d64.donnees, 9);
    const std::vector<QByteArray> bases = {
        construitZip({{"a.txt", texte(1200, 1)}, {"b/", "", 0}, {"b/c.bin", aleatoire(200, 2), 0}, chiffre},
                     "commentaire"),
        construitZip({chiffreDescripteur, d64, {"vide", "", 0}, {"z.bin", QByteArray(3000, 'z')}}),
    };
    QTemporaryDir tmp;
    const QString archive = tmp.path() + QStringLiteral("/f.zip");
    const QString sortie = tmp.path() + QStringLiteral("/sortie");
    std::mt19937 g(20240611);
    int lues = 0;
    for (int i = 0; i < 2500; ++i) {
        const QByteArray octets = mute(bases[size_t(i) % bases.size()], g);
        ASSERT_TRUE(testsupport::writeBytes(archive, octets));
        RepondeurScripte r;
        r.prevoitSaisie(QStringLiteral("x"));
        Cls_Zip zip;
        int erreur = -1;
        zip.Get_Contents(archive, erreur);
        ASSERT_TRUE(erreur == 0 || erreur == 1);
        if (erreur != 0)
            continue;
        ++lues;
        int resultat = 99;
        // The selection takes its size from the count just read, as a mutation can change the
        // number of entries.
        zip.UnPack(QList<bool>(zip.FileCount(), true), sortie, resultat);
        ASSERT_TRUE(resultat == UnPackTermine || resultat == UnPackMotDePasseRefuse || resultat == UnPackEntreeEnEchec
                    || resultat == UnPackImpossible)
            << resultat;
        ASSERT_FALSE(resteDesTemporaires(sortie)) << i;
        // Between two clearings the output of earlier rounds stays, so entries also meet files
        // already there.
        if (i % 100 == 0)
            QDir(sortie).removeRecursively();
    }
    // Guards against an empty success: over a fifth of the 2500 mutants must still be read and
    // reach UnPack.
    EXPECT_GT(lues, 500);
    // Nothing was written beside the output folder.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"f.zip", "sortie"}));
}

TEST(ZipFuzz, MutatedStreamsAgreeWithZlib)
{
    const std::vector<QByteArray> sources = {texte(20000, 1), aleatoire(3000, 2), melange(60000, 3),
                                             QByteArray(5000, 'a') + texte(3000, 4)};
    // Four sources at three levels make 12 streams, and the fixed-code one 13; round i takes
    // stream i % 13.
    std::vector<QByteArray> flux;
    for (const QByteArray &s : sources)
        for (int niveau : {0, 1, 9})
            flux.push_back(deflateBrut(s, niveau));
    flux.push_back(deflateBrut(sources[0], 6, 4 /* Z_FIXED */));
    std::mt19937 g(77);
    RepondeurScripte r;
    int egaux = 0;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray f = mute(flux[size_t(i) % flux.size()], g);
        const qint64 limite = 70000;
        for (const bool d64 : {false, true}) {
            // Inflate replaces the compressed bytes by its output, so each pass needs its own copy
            // and f stays intact for zlib.
            QByteArray d = f;
            const int resultat = Inflate(d, limite - 1, d64);
            ASSERT_TRUE(resultat == InflateTermine || resultat == InflateDonneesEpuisees
                        || resultat == InflateLongueurStockee || resultat == InflateCodeInvalide
                        || resultat == InflateRepetitionSansPrecedent)
                << resultat;
            ASSERT_LE(d.size(), limite);
            // zlib's inflate does not decode Deflate64: that pass checks only the result code and
            // the size.
            if (d64)
                continue;
            // zlib's inflate is the oracle for plain Deflate: the same streams accepted, the same bytes.
            const std::optional<QByteArray> z = inflateZlib(f, limite);
            if (z) {
                ASSERT_EQ(resultat, InflateTermine) << i;
                ASSERT_TRUE(d == *z) << i;
                ++egaux;
            } else {
                ASSERT_NE(resultat, InflateTermine) << i;
            }
        }
    }
    // If nearly every mutant were rejected by both decoders, the comparison of bytes would prove
    // little.
    EXPECT_GT(egaux, 300);
}
