// The word profile of a stored text taken from its Windows-1252 bytes without decoding them: the words found
// on bitmaps of the separators made 64 bytes at a time (SSE2, or AVX2 where the processor has it), each
// word's CRC folded in from a table of the bytes' upper-case forms or found in a cache of the words met
// before, and the words sorted by CRC. The identification's hot path; the words, counts and total are
// those of the decoded text's cutting (DecoupeMots.h).
#include "shared/ProfilMots.h"
#include "platform/Codec1252.h"
#include "shared/ClsCRC32.h"
#include "shared/DecoupeMots.h"
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using namespace decoupe;

namespace {

// Per byte of a stored text: the UTF-16 code units of its upper-case form (the character the byte stands
// for in Windows-1252, full case mapping: "ß" gives "SS"), so that a word's CRC is taken on the stored
// bytes without decoding them. `unite` holds the one code unit of most bytes, with kPlusieurs set for
// a byte whose form is not one unit.
constexpr quint32 kPlusieurs = 0x10000;
struct MajusculesOctets {
    std::array<quint32, 256> unite{};
    std::array<std::array<char16_t, 4>, 256> unites{};
    std::array<quint8, 256> nbUnites{};
    MajusculesOctets()
    {
        for (int b = 0; b < 256; ++b) {
            const QString m = QString(Codec1252::toUnicode(uchar(b))).toUpper();
            const qsizetype k = std::min<qsizetype>(m.size(), 4);
            for (qsizetype i = 0; i < k; ++i)
                unites[size_t(b)][size_t(i)] = m[i].unicode();
            nbUnites[size_t(b)] = quint8(k);
            unite[size_t(b)] = k == 1 ? m[0].unicode() : kPlusieurs;
        }
    }
};
const MajusculesOctets &majusculesOctets()
{
    static const MajusculesOctets m;
    return m;
}

// What each stored byte's upper-case code unit adds to the CRC register, by its rank r (0 to 3) in a run
// of four characters folded in at once: the CRC tables are linear, so the register's part and each
// character's part are looked up apart and combined. With slicing tables t (t[k] folds a byte followed
// by k zero bytes), the unit u at rank r adds t[7 - 2r][u & 0xFF] ^ t[6 - 2r][u >> 8]. The top half of an
// entry is set for a byte whose upper-case form is not one unit ("ß"), which is folded in unit by unit.
constexpr quint64 kPlusieursUnites = quint64(1) << 32;
struct CrcMajuscules {
    std::array<std::array<quint64, 256>, 4> parRang{};
    CrcMajuscules()
    {
        const MajusculesOctets &maj = majusculesOctets();
        const clsCRC32::Tables &t = clsCRC32::TablesCalcul();
        for (size_t r = 0; r < 4; ++r)
            for (size_t b = 0; b < 256; ++b) {
                const quint32 u = maj.unite[b];
                parRang[r][b] = (u & kPlusieurs) ? kPlusieursUnites
                                                 : quint64(t[7 - 2 * r][u & 0xFF] ^ t[6 - 2 * r][u >> 8]);
            }
    }
};
const CrcMajuscules &crcMajuscules()
{
    static const CrcMajuscules c;
    return c;
}

// The CRC of the word of n stored bytes at d: its upper-case code units folded in, four at a time.
quint32 crcOctetsMot(const char *d, qint64 n)
{
    const auto &rang = crcMajuscules().parRang;
    const clsCRC32::Tables &t = clsCRC32::TablesCalcul();
    const qint64 fin = n;
    quint32 c = ~quint32(0);
    qint64 k = 0;
    for (; k + 4 <= fin; k += 4) {
        const quint64 a0 = rang[0][quint8(d[k])], a1 = rang[1][quint8(d[k + 1])];
        const quint64 a2 = rang[2][quint8(d[k + 2])], a3 = rang[3][quint8(d[k + 3])];
        if ((a0 | a1 | a2 | a3) & kPlusieursUnites)
            break;
        c = t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24]
            ^ quint32(a0 ^ a1 ^ a2 ^ a3);
    }
    if (k + 2 <= fin) {
        const quint64 a = rang[2][quint8(d[k])], b = rang[3][quint8(d[k + 1])];
        if (!((a | b) & kPlusieursUnites)) {
            c = t[3][c & 0xFF] ^ t[2][(c >> 8) & 0xFF] ^ t[1][(c >> 16) & 0xFF] ^ t[0][c >> 24] ^ quint32(a ^ b);
            k += 2;
        }
    }
    if (k + 1 == fin) {
        const quint64 a = rang[3][quint8(d[k])];
        if (!(a & kPlusieursUnites)) {
            c = (c >> 16) ^ t[1][c & 0xFF] ^ t[0][(c >> 8) & 0xFF] ^ quint32(a);
            ++k;
        }
    }
    if (k < fin) {
        const MajusculesOctets &maj = majusculesOctets();
        for (; k < fin; ++k) {
            const auto b = size_t(quint8(d[k]));
            for (int u = 0; u < maj.nbUnites[b]; ++u) {
                const quint32 x = c ^ maj.unites[b][size_t(u)];
                c = (c >> 16) ^ t[1][x & 0xFF] ^ t[0][(x >> 8) & 0xFF];
            }
        }
    }
    return ~c;
}

// The words of up to 16 bytes a thread has met, by their bytes: most words of a text were met in earlier
// texts, so their CRC is looked up instead of folded in again; and a word met earlier in the same text
// (same generation) goes straight to its place in the profile. One slot per hash value, the newest kept.
class CacheMots {
public:
    struct Case {
        quint64 cle0 = 0, cle1 = 0; // the word's bytes, zeros past its end
        quint32 crc = 0;
        quint32 longueur = 0;       // 0: empty (a word has at least one byte)
        quint32 generation = 0;     // of the text in which `indice` was given
        quint32 indice = 0;         // the word's place in that text's profile
    };
    Case &cherche(quint64 cle0, quint64 cle1, quint64 longueur)
    {
        const quint64 h = (cle0 ^ longueur) * 0x9E3779B97F4A7C15ull ^ cle1 * 0xC2B2AE3D27D4EB4Full;
        return cases_[size_t(h >> (64 - kBits))];
    }
    // A new text: the places given for earlier texts no longer hold.
    quint32 nouveauTexte()
    {
        if (++generation_ == 0) {
            for (Case &c : cases_)
                c.generation = 0;
            generation_ = 1;
        }
        return generation_;
    }

private:
    static constexpr int kBits = 13;
    std::vector<Case> cases_ = std::vector<Case>(size_t(1) << kBits);
    quint32 generation_ = 0;
};

constexpr auto parCrc = [](const MotSignature &a, const MotSignature &b) { return a.crc < b.crc; };

// The words sorted by their CRCs' top bits put in full order: an insertion pass, which moves only the few
// that shared a bucket.
inline void finitTriParCrc(MotSignature *t, size_t n)
{
    for (size_t i = 1; i < n; ++i) {
        const MotSignature m = t[i];
        size_t j = i;
        for (; j > 0 && t[j - 1].crc > m.crc; --j)
            t[j] = t[j - 1];
        t[j] = m;
    }
}

// The words of a profile by CRC, for merging. A text has about a hundred distinct words, whose CRCs are
// spread evenly: a counting sort on their top bits (about one bucket per word) leaves few out of order,
// which an insertion pass puts right; with no comparison to mispredict, it costs a few passes.
void trieParCrcVers(const MotSignature *mots, size_t n, std::vector<MotSignature> &tries)
{
    tries.resize(n);
    if (n > 65536) {
        std::copy(mots, mots + n, tries.begin());
        std::sort(tries.begin(), tries.end(), parCrc);
        return;
    }
    if (n >= 32) {
        const int bits = std::bit_width(n) + 1;
        const int decalage = 32 - bits;
        thread_local std::vector<quint32> debut;
        debut.assign((size_t(1) << bits) + 1, 0);
        for (size_t k = 0; k < n; ++k)
            ++debut[(mots[k].crc >> decalage) + 1];
        std::partial_sum(debut.begin(), debut.end(), debut.begin());
        for (size_t k = 0; k < n; ++k)
            tries[debut[mots[k].crc >> decalage]++] = mots[k];
    } else {
        std::copy(mots, mots + n, tries.begin());
    }
    finitTriParCrc(tries.data(), n);
}

void trieParCrc(std::vector<MotSignature> &mots)
{
    thread_local std::vector<MotSignature> tries;
    trieParCrcVers(mots.data(), mots.size(), tries);
    mots.swap(tries);
}

// Bit k of the result set when byte k of the 64 at p is a separator character, a CR or a LF.
struct Masques64 {
    quint64 separateurs = 0, cr = 0, lf = 0;
};
Masques64 masques64(const char *p)
{
    Masques64 m;
#if defined(__SSE2__)
    for (int k = 0; k < 64; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        __m128i s = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
        for (char c : {',', '\'', ':', ';', '/', '\\', '.', '(', ')', '[', ']', '#', '+'})
            s = _mm_or_si128(s, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
        m.separateurs |= quint64(quint16(_mm_movemask_epi8(s))) << k;
        m.cr |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))))) << k;
        m.lf |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))) << k;
    }
#else
    for (int k = 0; k < 64; ++k) {
        const quint8 c = quint8(p[k]);
        m.separateurs |= quint64((kClasses[c] & kSeparateur) != 0) << k;
        m.cr |= quint64(c == '\r') << k;
        m.lf |= quint64(c == '\n') << k;
    }
#endif
    return m;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define MIJOTIN_MOTS_AVX2 1
// The same bitmaps on processors with AVX2, where a separator is told by two table look-ups on the
// byte's halves: the separators lie in rows 2 (" #'()+,./"), 3 (":;") and 5 ("[\\]") of the ASCII table.
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
inline Masques64 masques64Avx2(const char *p)
{
    // Bit 0, 1 or 2 of a low half's entry: the half is one of a separator of row 2, 3 or 5.
    const __m256i parBas = _mm256_setr_epi8(1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 2, 3 | 4, 1 | 4, 4, 1, 1, //
                                            1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 2, 3 | 4, 1 | 4, 4, 1, 1);
    const __m256i parHaut = _mm256_setr_epi8(0, 0, 1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
                                             0, 0, 1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i quatreBits = _mm256_set1_epi8(0x0F);
    Masques64 m;
    for (int k = 0; k < 64; k += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + k));
        const __m256i bas = _mm256_shuffle_epi8(parBas, _mm256_and_si256(v, quatreBits));
        const __m256i haut = _mm256_shuffle_epi8(parHaut, _mm256_and_si256(_mm256_srli_epi16(v, 4), quatreBits));
        const __m256i aucun = _mm256_cmpeq_epi8(_mm256_and_si256(bas, haut), _mm256_setzero_si256());
        m.separateurs |= quint64(~quint32(_mm256_movemask_epi8(aucun))) << k;
        m.cr |= quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))))) << k;
        m.lf |= quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))))) << k;
    }
    return m;
}
#pragma GCC pop_options
#endif

// The low k bytes of a word (k from 0 to 8).
constexpr std::array<quint64, 9> kOctetsBas = [] {
    std::array<quint64, 9> t{};
    for (size_t k = 1; k <= 8; ++k)
        t[k] = ~quint64(0) >> (64 - 8 * k);
    return t;
}();

// Bit 7 of each byte of x that is not an ASCII digit.
inline quint64 pasChiffres(quint64 x)
{
    constexpr quint64 k7F = 0x7F7F7F7F7F7F7F7Full, k80 = 0x8080808080808080ull;
    const quint64 t = x ^ 0x3030303030303030ull; // digits become 0 to 9
    return (((t & k7F) + 0x7676767676767676ull) | t) & k80;
}

// t[0..n) replaced by its running sums (each total below 65,536).
inline void sommesCumulees(quint16 *t, size_t n)
{
    size_t b = 0;
    quint16 somme = 0;
#if defined(__SSE2__)
    // Eight at a time: the sums within the eight in three shifted adds, then the total so far.
    __m128i report = _mm_setzero_si128();
    for (; b + 8 <= n; b += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + b));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi16(x, report);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(t + b), x);
        // The last sum put in every lane without leaving the vector registers (the chain of the loop).
        report = _mm_shufflehi_epi16(x, 0xFF);
        report = _mm_unpackhi_epi64(report, report);
    }
    if (b > 0)
        somme = t[b - 1];
#endif
    for (; b < n; ++b) {
        somme = quint16(somme + t[b]);
        t[b] = somme;
    }
}

// A thread's work array made at least n long; it never shrinks, so that texts of varying lengths do not
// clear it again each time.
template <class T>
void agrandit(std::vector<T> &v, size_t n)
{
    if (v.size() < n)
        v.resize(std::max(n, v.size() + v.size() / 2));
}

constexpr qint64 kMargeLecture = 64; // bytes read past a text's end (read, never counted)
constexpr qint64 kTexteMaxBitmaps = qint64(1) << 30; // longer texts are cut without the bitmaps

// The words and counts ProfilCompactTexte finds in the decoded bytes, without decoding them, in CRC order.
// The word cutting of decoupeMots, on bitmaps of the separators made 64 bytes at a time. The bytes from
// d + n to d + n + kMargeLecture must be readable (they are read, never used); `lisibles` says how many are
// (a text nearer the end of its buffer is copied first).
template <Masques64 (*Masques)(const char *)>
[[gnu::always_inline]] inline void compteMotsOctetsSur(const char *d, qint64 n, qint64 lisibles, ProfilCompact &profil)
{
    if (n > kTexteMaxBitmaps) {
        // Positions past 32 bits: the plain cutting.
        compteMots(d, n, profil, [d](qint64 debut, qint64 fin) { return crcOctetsMot(d + debut, fin - debut); });
        trieParCrc(profil.mots);
        return;
    }
    if (lisibles < n + kMargeLecture) {
        thread_local std::vector<char> copie;
        copie.assign(size_t(n + kMargeLecture), '\0');
        if (n > 0)
            std::memcpy(copie.data(), d, size_t(n));
        d = copie.data();
    }
    profil.total = 0;
    profil.mots.clear();
    const size_t nb = size_t((n + 63) / 64);
    // Where words start and end, from the bitmaps of the separators: every word has both.
    thread_local std::vector<qint32> debuts, fins;
    // A block holds at most 32 starts; 12 are written at once, past the count when fewer (most blocks hold
    // about ten words).
    agrandit(debuts, size_t(n / 2 + 64));
    agrandit(fins, size_t(n / 2 + 64));
    qint32 *pd = debuts.data(), *pf = fins.data();
    const auto note = [](qint32 *&p, quint64 bits, qint32 base) {
        const int nbBits = std::popcount(bits);
        qint32 *q = p;
        for (int k = 0; k < 12; ++k) {
            q[k] = base + std::countr_zero(bits);
            bits &= bits - 1;
        }
        for (int k = 12; k < nbBits; ++k) {
            q[k] = base + std::countr_zero(bits);
            bits &= bits - 1;
        }
        p += nbBits;
    };
    Masques64 m = Masques(d);
    quint64 paireAvant = 0, separeAvant = ~quint64(0);
    for (size_t w = 0; w <= nb; ++w) {
        quint64 s;
        if (w < nb) {
            const qint64 debutBloc = qint64(w) * 64;
            if (n - debutBloc < 64) {
                // The last block: nothing past the end counts (a LF there would pair with a final CR).
                const quint64 dedans = ~quint64(0) >> (64 - (n - debutBloc));
                m.lf &= dedans;
                m.separateurs |= ~dedans;
            }
            // The next block's LF bits: a CR at the last byte pairs with a LF at the next block's first.
            Masques64 suivant;
            if (debutBloc + 64 < n) {
                suivant = Masques(d + debutBloc + 64);
                if (n - debutBloc - 64 < 64)
                    suivant.lf &= ~quint64(0) >> (64 - (n - debutBloc - 64));
            }
            const quint64 paire = m.cr & ((m.lf >> 1) | (suivant.lf << 63)); // a CR followed by a LF
            s = m.separateurs | paire | (paire << 1) | (paireAvant >> 63);
            paireAvant = paire;
            m = suivant;
        } else {
            s = ~quint64(0); // past the end
        }
        const quint64 avant = (s << 1) | (separeAvant >> 63);
        note(pd, ~s & avant, qint32(w * 64));
        note(pf, s & ~avant, qint32(w * 64));
        separeAvant = s;
    }
    const size_t nbMots = size_t(pd - debuts.data());
    if (nbMots == 0) {
        // A text without any word is one empty word.
        profil.total = 1;
        profil.mots.push_back({0, 1});
        return;
    }

    // Each word's cache slot asked for ahead (numbers left out); then the words counted, their slots by
    // then at hand.
    thread_local CacheMots cache;
    const quint32 generation = cache.nouveauTexte();
    struct MotTrouve {
        quint64 cle0, cle1;
        CacheMots::Case *c; // words of more than 16 bytes: none
        qint32 debut, longueur;
    };
    thread_local std::vector<MotTrouve> trouvesFil;
    agrandit(trouvesFil, nbMots);
    MotTrouve *trouves = trouvesFil.data();
    size_t nbTrouves = 0;
    for (size_t k = 0; k < nbMots; ++k) {
        const qint32 debut = debuts[k], longueur = fins[k] - debut;
        MotTrouve &t = trouves[nbTrouves];
        bool nombre;
        if (longueur <= 16) [[likely]] {
            quint64 v0, v1;
            std::memcpy(&v0, d + debut, 8);
            std::memcpy(&v1, d + debut + 8, 8);
            if constexpr (std::endian::native == std::endian::big) {
                v0 = __builtin_bswap64(v0);
                v1 = __builtin_bswap64(v1);
            }
            const quint64 masque0 = kOctetsBas[size_t(std::min(longueur, 8))];
            const quint64 masque1 = kOctetsBas[size_t(std::max(longueur - 8, 0))];
            t.cle0 = v0 & masque0;
            t.cle1 = v1 & masque1;
            // Numbers: digits, a "-" allowed in front.
            const quint64 moins = quint64((v0 & 0xFF) == '-') << 7;
            nombre = (((pasChiffres(t.cle0) & masque0) & ~moins) | (pasChiffres(t.cle1) & masque1)) == 0;
            t.c = &cache.cherche(t.cle0, t.cle1, quint64(longueur));
            __builtin_prefetch(t.c, 1);
        } else {
            qint32 j = d[debut] == '-' ? debut + 1 : debut;
            while (j < fins[k] && d[j] >= '0' && d[j] <= '9')
                ++j;
            nombre = j == fins[k];
            t.c = nullptr;
        }
        t.debut = debut;
        t.longueur = longueur;
        nbTrouves += !nombre;
    }
    profil.total = qint64(nbTrouves);
    // One place per distinct spelling met; spellings of one word (same CRC: "Sel", "sel") are put
    // together once the places are sorted by CRC.
    thread_local std::vector<MotSignature> places;
    agrandit(places, nbTrouves + 1);
    MotSignature *pl = places.data();
    quint32 nbPlaces = 0;
    // The places are sorted by CRC with a counting sort on their top bits, counted as they are made (up
    // to kPlacesComptees words; a longer text is sorted afterwards).
    constexpr size_t kPlacesComptees = 1024;
    const int bits = int(std::bit_width(std::clamp<size_t>(nbTrouves, 1, kPlacesComptees))) + 1;
    const int decalage = 32 - bits;
    alignas(64) std::array<quint16, 4 * kPlacesComptees + 1> debut;
    std::fill_n(debut.begin(), (size_t(1) << bits) + 1, quint16(0));
    for (size_t k = 0; k < nbTrouves; ++k) {
        const MotTrouve &t = trouves[k];
        CacheMots::Case *c = t.c;
        if (!c) [[unlikely]] {
            const quint32 crc = crcOctetsMot(d + t.debut, t.longueur);
            ++debut[(crc >> decalage) + 1];
            pl[nbPlaces++] = {crc, 1};
            continue;
        }
        if (c->cle0 != t.cle0 || c->cle1 != t.cle1 || c->longueur != quint32(t.longueur)) [[unlikely]]
            *c = {t.cle0, t.cle1, crcOctetsMot(d + t.debut, t.longueur), quint32(t.longueur), 0, 0};
        // Without a branch: a word already placed in this text adds to its place, another takes the next.
        const quint32 nouveau = quint32(c->generation != generation); // 1 or 0
        const quint32 e = c->indice ^ ((c->indice ^ nbPlaces) & (0u - nouveau));
        pl[nbPlaces] = {c->crc, 0};
        debut[(c->crc >> decalage) + 1] += quint16(nouveau);
        nbPlaces += nouveau;
        ++pl[e].nombre;
        c->generation = generation;
        c->indice = e;
    }
    if (nbTrouves == 0)
        return; // numbers only: no word
    std::vector<MotSignature> &mots = profil.mots;
    if (nbTrouves > kPlacesComptees) {
        trieParCrcVers(pl, nbPlaces, mots);
    } else {
        sommesCumulees(debut.data(), (size_t(1) << bits) + 1);
        mots.resize(nbPlaces);
        for (quint32 k = 0; k < nbPlaces; ++k)
            mots[debut[pl[k].crc >> decalage]++] = pl[k];
        finitTriParCrc(mots.data(), nbPlaces);
    }
    auto e = mots.begin();
    for (auto x = e + 1; x < mots.end(); ++x) {
        if (x->crc == e->crc)
            e->nombre += x->nombre;
        else
            *++e = *x;
    }
    mots.erase(e + 1, mots.end());
}

void compteMotsOctetsBase(const char *d, qint64 n, qint64 lisibles, ProfilCompact &profil)
{
    compteMotsOctetsSur<masques64>(d, n, lisibles, profil);
}

#ifdef MIJOTIN_MOTS_AVX2
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
void compteMotsOctetsAvx2(const char *d, qint64 n, qint64 lisibles, ProfilCompact &profil)
{
    compteMotsOctetsSur<masques64Avx2>(d, n, lisibles, profil);
}
#pragma GCC pop_options
#endif

// The same code built for the processor's instructions: the word cutting is the identification's hot path.
// With MIJOTIN_SANS_AVX2 set, the first build always (the tests run both).
void compteMotsOctets(const char *d, qint64 n, qint64 lisibles, ProfilCompact &profil)
{
#ifdef MIJOTIN_MOTS_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
                             && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt")
                             && qEnvironmentVariableIsEmpty("MIJOTIN_SANS_AVX2");
    if (avx2) {
        compteMotsOctetsAvx2(d, n, lisibles, profil);
        return;
    }
#endif
    compteMotsOctetsBase(d, n, lisibles, profil);
}

} // namespace

void ProfilCompactOctets(const char *octets, qint64 n, ProfilCompact &profil)
{
    compteMotsOctets(octets, n, n, profil);
}

void ProfilCompactOctets(const char *octets, qint64 n, qint64 lisibles, ProfilCompact &profil)
{
    compteMotsOctets(octets, n, lisibles, profil);
}

void TrieMotsParCrc(std::vector<MotSignature> &mots)
{
    trieParCrc(mots);
}
