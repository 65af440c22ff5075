// Inflate against zlib's own streams, and hand-built streams for what zlib never writes (Deflate64,
// broken headers).
#include "downloader/core/Inflate.h"
#include "platform/Dialogues.h"
#include "zip_outils.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

using namespace ziptest;

namespace {
// Writes a Deflate bit stream: plain values from the low bit up, Huffman codes from their high bit.
struct Bits {
    QByteArray octets;
    quint32 acc = 0;
    int n = 0;
    void bit(quint32 b)
    {
        acc |= (b & 1) << n;
        if (++n == 8) {
            octets += char(acc);
            acc = 0;
            n = 0;
        }
    }
    void valeur(quint32 v, int k)
    {
        for (int i = 0; i < k; ++i)
            bit(v >> i);
    }
    void code(quint32 c, int longueur)
    {
        for (int i = longueur - 1; i >= 0; --i)
            bit(c >> i);
    }
    void aligne()
    {
        while (n)
            bit(0);
    }
    QByteArray fin()
    {
        aligne();
        return octets;
    }
};

// Canonical codes of a set of code lengths.
std::vector<quint32> codesCanoniques(const std::vector<int> &longueurs)
{
    int nombre[16] = {};
    for (int l : longueurs)
        ++nombre[l];
    nombre[0] = 0;
    quint32 suivant[16] = {};
    quint32 c = 0;
    for (int l = 1; l < 16; ++l) {
        c = (c + quint32(nombre[l - 1])) << 1;
        suivant[l] = c;
    }
    std::vector<quint32> codes(longueurs.size());
    for (size_t s = 0; s < longueurs.size(); ++s)
        if (longueurs[s])
            codes[s] = suivant[longueurs[s]]++;
    return codes;
}

// Header of a dynamic block whose code-length code gives every length 0-15 a 4-bit code.
void enTeteDynamique(Bits &b, bool dernier, const std::vector<int> &lit, const std::vector<int> &dist)
{
    b.valeur(dernier, 1);
    b.valeur(2, 2);
    b.valeur(quint32(lit.size() - 257), 5);
    b.valeur(quint32(dist.size() - 1), 5);
    b.valeur(15, 4); // 19 code-length codes
    static const int ordre[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int s : ordre)
        b.valeur(s < 16 ? 4 : 0, 3);
    for (int l : lit)
        b.code(quint32(l), 4);
    for (int l : dist)
        b.code(quint32(l), 4);
}

void codeFixe(Bits &b, int s)
{
    if (s < 144)
        b.code(0x30 + s, 8);
    else if (s < 256)
        b.code(0x190 + (s - 144), 9);
    else if (s < 280)
        b.code(s - 256, 7);
    else
        b.code(0xC0 + (s - 280), 8);
}

void copie(QByteArray &o, int longueur, int distance)
{
    for (int i = 0; i < longueur; ++i)
        o += o.at(o.size() - distance);
}

int inflate(QByteArray &d, qint64 taille, bool d64 = false) { return Inflate(d, taille - 1, d64); }
}

TEST(Inflate, ZlibStreamsOfEveryBlockKindDecodeExactly)
{
    const std::vector<QByteArray> sources = {QByteArray(), QByteArray("a"), texte(100000, 11), aleatoire(100000, 12),
                                             melange(1'500'000, 13), QByteArray(200000, 'z')};
    struct Reglage {
        int niveau, strategie;
    };
    const Reglage reglages[] = {{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY},
                                {1, Z_DEFAULT_STRATEGY}, {6, Z_HUFFMAN_ONLY}, {6, Z_RLE}};
    for (const QByteArray &s : sources)
        for (const Reglage &r : reglages) {
            QByteArray d = deflateBrut(s, r.niveau, r.strategie);
            ASSERT_EQ(inflate(d, s.size()), InflateTermine) << s.size() << " " << r.niveau << " " << r.strategie;
            ASSERT_TRUE(d == s) << s.size() << " " << r.niveau << " " << r.strategie;
        }
}

TEST(Inflate, StoredFixedAndDynamicBlocksInOneStream)
{
    const QByteArray a = texte(40000, 21), b = melange(300000, 22), c = texte(50000, 23) + aleatoire(9000, 24);
    z_stream z{};
    deflateInit2(&z, 0, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray flux(1 << 21, '\0');
    z.next_out = reinterpret_cast<Bytef *>(flux.data());
    z.avail_out = uInt(flux.size());
    const auto pousse = [&](const QByteArray &x, int vidage) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(x.constData()));
        z.avail_in = uInt(x.size());
        deflate(&z, vidage);
    };
    pousse(a, Z_BLOCK);
    deflateParams(&z, 6, Z_FIXED);
    pousse(b, Z_BLOCK);
    deflateParams(&z, 9, Z_DEFAULT_STRATEGY);
    pousse(c, Z_FINISH);
    flux.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    const QByteArray attendu = a + b + c;
    ASSERT_EQ(inflateZlib(flux, attendu.size()).value_or(QByteArray()), attendu);

    QByteArray d = flux;
    EXPECT_EQ(inflate(d, attendu.size()), InflateTermine);
    EXPECT_TRUE(d == attendu);

    // The same stream handed over in pieces through the bounded buffer, with a decoder reused twice.
    DecodeurInflate decodeur;
    for (int tour = 0; tour < 2; ++tour) {
        QByteArray recu;
        int appels = 0;
        const int r = decodeur.decode(reinterpret_cast<const unsigned char *>(flux.constData()), size_t(flux.size()),
                                      false, quint64(attendu.size()), [&](const unsigned char *p, size_t n) {
                                          ++appels;
                                          recu.append(reinterpret_cast<const char *>(p), qsizetype(n));
                                          return true;
                                      });
        EXPECT_EQ(r, InflateTermine);
        EXPECT_TRUE(recu == attendu);
        EXPECT_EQ(decodeur.octetsProduits(), quint64(attendu.size()));
        EXPECT_EQ(appels, 1); // under the buffer's size: one hand-over
    }
}

TEST(Inflate, LargeOutputSlidesThroughTheWindowAndRespectsTheReceiver)
{
    const QByteArray s = melange(5'000'000, 31);
    const QByteArray flux = deflateBrut(s, 9);
    DecodeurInflate decodeur;
    QByteArray recu;
    int appels = 0;
    EXPECT_EQ(decodeur.decode(reinterpret_cast<const unsigned char *>(flux.constData()), size_t(flux.size()), false,
                              quint64(s.size()),
                              [&](const unsigned char *p, size_t n) {
                                  ++appels;
                                  recu.append(reinterpret_cast<const char *>(p), qsizetype(n));
                                  return true;
                              }),
              InflateTermine);
    EXPECT_TRUE(recu == s);
    EXPECT_GT(appels, 3);

    // A receiver that refuses (a failing write) stops the decoding.
    int vus = 0;
    EXPECT_EQ(decodeur.decode(reinterpret_cast<const unsigned char *>(flux.constData()), size_t(flux.size()), false,
                              quint64(s.size()), [&](const unsigned char *, size_t) { return ++vus < 2; }),
              InflateSortieRefusee);
    EXPECT_EQ(vus, 2);
}

TEST(Inflate, Deflate64LongLengthsAndFarDistances)
{
    // A stored block of 40,000 bytes of history, then a dynamic block: literals 'a' and 'b', symbol 285
    // (3 + 16 extra bits) and a one-symbol distance code holding only code 30 (32769 + 14 extra bits).
    const QByteArray histoire = aleatoire(40000, 41);
    Bits b;
    b.valeur(0, 1);
    b.valeur(0, 2);
    b.aligne();
    b.valeur(quint32(histoire.size()), 16);
    b.valeur(quint32(~histoire.size()) & 0xFFFF, 16);
    for (char c : histoire)
        b.valeur(quint8(c), 8);
    std::vector<int> lit(286, 0), dist(31, 0);
    lit['a'] = lit['b'] = lit[256] = lit[285] = 2;
    dist[30] = 1;
    enTeteDynamique(b, false, lit, dist);
    const std::vector<quint32> codes = codesCanoniques(lit);
    QByteArray attendu = histoire;
    const auto litteral = [&](char c) {
        b.code(codes[quint8(c)], 2);
        attendu += c;
    };
    // One match with symbol 285; the distance code is 30 ("0"), or 31 ("1") in the second block.
    const auto longue = [&](int longueur, int distance) {
        b.code(codes[285], 2);
        b.valeur(quint32(longueur - 3), 16);
        const bool code31 = distance > 49152;
        b.code(code31 ? 1 : 0, 1);
        b.valeur(quint32(distance - (code31 ? 49153 : 32769)), 14);
        copie(attendu, longueur, distance);
    };
    litteral('a');
    litteral('b');
    longue(65538, 40002); // the longest length, from the very first byte
    longue(258, 33000);
    longue(3, 32769);
    b.code(codes[256], 2);
    // Second block: distance codes 30 and 31, up to the farthest distance.
    dist.push_back(1);
    enTeteDynamique(b, true, lit, dist);
    longue(65538, 65536);
    longue(5, 49253);
    litteral('b');
    b.code(codes[256], 2);
    const QByteArray flux = b.fin();

    QByteArray d = flux;
    EXPECT_EQ(inflate(d, attendu.size(), true), InflateTermine);
    EXPECT_TRUE(d == attendu);

    // Plain Deflate has no distance code 30: the table is refused.
    RepondeurScripte r;
    d = flux;
    EXPECT_EQ(inflate(d, attendu.size(), false), InflateCodeInvalide);
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Error in tree creation (Static)")});
}

TEST(Inflate, LengthSymbolsOfTheFixedCodeInBothModes)
{
    // 'x', then symbol 284 with 31 extra bits (258 in both modes), then symbol 285:
    // 258 without extra bits in Deflate, 3 + 16 extra bits in Deflate64.
    for (const bool d64 : {false, true}) {
        Bits b;
        b.valeur(1, 1);
        b.valeur(1, 2);
        codeFixe(b, 'x');
        codeFixe(b, 284);
        b.valeur(31, 5);
        b.code(0, 5);
        codeFixe(b, 285);
        if (d64)
            b.valeur(997, 16);
        b.code(0, 5);
        codeFixe(b, 256);
        QByteArray d = b.fin();
        const QByteArray attendu(1 + 258 + (d64 ? 1000 : 258), 'x');
        EXPECT_EQ(inflate(d, attendu.size(), d64), InflateTermine) << d64;
        EXPECT_TRUE(d == attendu) << d64;
    }
}

TEST(Inflate, StoredBlockWithWrongComplementStillCopies)
{
    Bits b;
    b.valeur(1, 1);
    b.valeur(0, 2);
    b.aligne();
    b.valeur(3, 16);
    b.valeur(0x1234, 16);
    for (char c : QByteArray("abc"))
        b.valeur(quint8(c), 8);
    QByteArray d = b.fin();
    EXPECT_EQ(inflate(d, 3), InflateLongueurStockee);
    EXPECT_EQ(d, QByteArray("abc"));
}

TEST(Inflate, OutputLimitInputEndAndBadCodes)
{
    const QByteArray s = texte(50000, 51);
    const QByteArray flux = deflateBrut(s);
    struct Cas {
        const char *nom;
        QByteArray flux;
        qint64 tailleSortie;
        int attendu;
    };
    Bits type3;
    type3.valeur(1, 1);
    type3.valeur(3, 2);
    Bits loin; // a distance before the start of the output
    loin.valeur(1, 1);
    loin.valeur(1, 2);
    codeFixe(loin, 'a');
    codeFixe(loin, 257);
    loin.code(4, 5);
    loin.valeur(0, 1); // distance 5
    codeFixe(loin, 256);
    Bits seize; // code-length repeat 16 before any length
    seize.valeur(1, 1);
    seize.valeur(2, 2);
    seize.valeur(0, 5);
    seize.valeur(0, 5);
    seize.valeur(0, 4); // 4 code-length codes: 16, 17, 18, 0
    seize.valeur(1, 3);
    seize.valeur(0, 3);
    seize.valeur(0, 3);
    seize.valeur(1, 3);
    seize.code(1, 1); // symbol 16 (code 1; symbol 0 has code 0)
    seize.valeur(0, 2);
    const Cas cas[] = {
        {"output one byte short", flux, s.size() - 1, InflateDonneesEpuisees},
        {"truncated input", flux.left(flux.size() / 2), s.size(), InflateDonneesEpuisees},
        {"last byte missing", flux.left(flux.size() - 1), s.size(), InflateDonneesEpuisees},
        {"empty input", QByteArray(), 10, InflateDonneesEpuisees},
        {"block type 3", type3.fin(), 10, InflateDonneesEpuisees},
        {"distance before the start", loin.fin(), 10, InflateCodeInvalide},
        {"repeat 16 first", seize.fin(), 10, InflateRepetitionSansPrecedent},
    };
    for (const Cas &c : cas) {
        RepondeurScripte r;
        QByteArray d = c.flux;
        EXPECT_EQ(Inflate(d, c.tailleSortie - 1, false), c.attendu) << c.nom;
        EXPECT_LE(d.size(), c.tailleSortie) << c.nom;
        EXPECT_TRUE(r.vues.empty()) << c.nom;
    }

    // Straight into a buffer of exactly the allowed size (the sanitizer watches its end).
    DecodeurInflate decodeur;
    std::vector<unsigned char> juste(size_t(s.size() - 1));
    size_t produits = 0;
    EXPECT_EQ(decodeur.decodeDansTampon(reinterpret_cast<const unsigned char *>(flux.constData()),
                                        size_t(flux.size()), false, juste.data(), juste.size(), &produits),
              InflateDonneesEpuisees);
    EXPECT_LE(produits, juste.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(juste.data()), qsizetype(produits)), s.left(qsizetype(produits)));
}

TEST(Inflate, CodesThatCannotBeBuiltAreRefusedWithTheMessage)
{
    // Three literal codes of length 1: over-subscribed.
    std::vector<int> lit(257, 0), dist(1, 0);
    lit[0] = lit[1] = lit[256] = 1;
    Bits b;
    enTeteDynamique(b, true, lit, dist);
    // Lengths without an end-of-block code.
    std::vector<int> sansFin(257, 0);
    sansFin[0] = sansFin[1] = 1;
    Bits c;
    enTeteDynamique(c, true, sansFin, dist);
    c.valeur(0, 8);
    for (QByteArray flux : {b.fin(), c.fin()}) {
        RepondeurScripte r;
        EXPECT_EQ(Inflate(flux, 100, false), InflateCodeInvalide);
        EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Error in tree creation (Static)")});
        ASSERT_FALSE(r.vues.empty());
        EXPECT_EQ(r.vues[0].icone, IconeMessage::Aucune);
    }
}

TEST(Inflate, InputFromASourceInPiecesOfAnySize)
{
    // The same streams read from a source that hands out pieces of every size (the stored blocks'
    // lengths and data, and the codes, fall across the pieces) decode as from memory.
    const QByteArray m = melange(600'000, 51);
    const std::vector<std::pair<QByteArray, QByteArray>> flux = {
        {m, deflateBrut(m, 0)},             // stored blocks only
        {m, deflateBrut(m, 9)},             // dynamic blocks
        {m, deflateBrut(m, 6, Z_FIXED)},    // fixed blocks
        {texte(3000, 52), deflateBrut(texte(3000, 52), 0) + "reste"}, // bytes after the final block
        {QByteArray(), deflateBrut(QByteArray(), 6)},
    };
    const auto parSource = [](const QByteArray &f, quint64 limite, const std::function<size_t()> &taillePiece,
                              QByteArray &sortie) {
        DecodeurInflate decodeur;
        qsizetype pos = 0;
        sortie.clear();
        return decodeur.decode(
            [&](unsigned char *o, size_t n) {
                const size_t k = std::min({n, taillePiece(), size_t(f.size() - pos)});
                std::memcpy(o, f.constData() + pos, k);
                pos += qsizetype(k);
                return k;
            },
            false, limite,
            [&](const unsigned char *p, size_t n) {
                sortie.append(reinterpret_cast<const char *>(p), qsizetype(n));
                return true;
            });
    };
    std::mt19937 g(53);
    const std::vector<std::function<size_t()>> pieces = {
        [] { return size_t(1); }, [] { return size_t(7); }, [] { return size_t(9); },
        [&g] { return size_t(1 + g() % 300); }, [] { return size_t(1) << 20; }};
    for (const auto &[source, f] : flux)
        for (size_t k = 0; k < pieces.size(); ++k) {
            SCOPED_TRACE(testing::Message() << source.size() << " bytes, pieces " << k);
            QByteArray sortie;
            EXPECT_EQ(parSource(f, quint64(source.size()), pieces[k], sortie), InflateTermine);
            EXPECT_TRUE(sortie == source);
            // Cut short: the input runs out, as from memory.
            if (!source.isEmpty()) {
                EXPECT_EQ(parSource(f.left(f.size() * 2 / 3), quint64(source.size()), pieces[k], sortie),
                          InflateDonneesEpuisees);
                EXPECT_LT(sortie.size(), source.size());
            }
        }
}
