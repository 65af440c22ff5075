#include "downloader/core/Inflate.h"

#include "platform/Dialogues.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

// Decoding tables: one 32-bit entry per index of the next input bits.
//   bits 0-4   bits to drop (the code's length; for a link, the root bits)
//   bit 5      literal: the value is the byte
//   bit 6      link to a second-level table: value = its start, bits 8-15 = its index bits
//   bit 7      exceptional: value 0 = end of block, any other value = unused code or invalid symbol
//   bits 8-15  extra bits of a length or distance
//   bits 16-31 literal byte, length base, distance base or second-level table start
// Codes up to the root length cost one probe, longer codes two.

namespace {

constexpr uint32_t F_LITTERAL = 0x20;
constexpr uint32_t F_LIEN = 0x40;
constexpr uint32_t F_EXCEPTION = 0x80;
constexpr uint32_t ENTREE_INVALIDE = F_EXCEPTION | (1u << 16);
constexpr uint32_t FIN_DE_BLOC = F_EXCEPTION;

constexpr unsigned RACINE_LITTERAUX = 10;
constexpr unsigned RACINE_DISTANCES = 8;
constexpr unsigned RACINE_LONGUEURS = 7;
// Every code longer than the root opens at most one second-level table of 2^(15 - root) entries.
constexpr size_t TAILLE_TABLE_LITTERAUX = (size_t(1) << RACINE_LITTERAUX) + 288 * (size_t(1) << (15 - RACINE_LITTERAUX));
constexpr size_t TAILLE_TABLE_DISTANCES = (size_t(1) << RACINE_DISTANCES) + 32 * (size_t(1) << (15 - RACINE_DISTANCES));
constexpr size_t TAILLE_TABLE_LONGUEURS = size_t(1) << RACINE_LONGUEURS;

// History kept behind the output (the Deflate64 window), and the output produced between two hand-overs.
constexpr size_t FENETRE = 65536;
constexpr size_t TRANCHE = 1 << 20;
// Margin after the fast copies, which move eight bytes at a time.
constexpr size_t MARGE = 16;
constexpr size_t COPIE_MAX = 65538;
constexpr size_t CAPACITE_FLUX = FENETRE + TRANCHE + COPIE_MAX + MARGE;
// Input read ahead when the compressed data come from a source, and the bytes kept before the next
// unread one (those of the bit buffer, which a stored block gives back).
constexpr size_t TAILLE_ENTREE = size_t(256) << 10;
constexpr size_t GARDE_ENTREE = 8;

const uint16_t BASES_LONGUEUR[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t EXTRA_LONGUEUR[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t BASES_DISTANCE[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                     49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                     2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
const uint8_t EXTRA_DISTANCE[32] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
const uint8_t ORDRE_LONGUEURS[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// What each symbol decodes to, without its code length.
struct Valeurs {
    uint32_t litteraux[288];
    uint32_t distances[32];
    uint32_t longueurs[19];
};

Valeurs faitValeurs(bool deflate64)
{
    Valeurs v{};
    for (uint32_t s = 0; s < 256; ++s)
        v.litteraux[s] = (s << 16) | F_LITTERAL;
    v.litteraux[256] = FIN_DE_BLOC;
    for (unsigned i = 0; i < 29; ++i)
        v.litteraux[257 + i] = (uint32_t(BASES_LONGUEUR[i]) << 16) | (uint32_t(EXTRA_LONGUEUR[i]) << 8);
    // Deflate64: symbol 285 is a length of 3 plus 16 extra bits.
    if (deflate64)
        v.litteraux[285] = (3u << 16) | (16u << 8);
    v.litteraux[286] = v.litteraux[287] = ENTREE_INVALIDE;
    for (unsigned i = 0; i < 32; ++i)
        v.distances[i] = (uint32_t(BASES_DISTANCE[i]) << 16) | (uint32_t(EXTRA_DISTANCE[i]) << 8);
    // Distance codes 30 and 31 exist only in Deflate64.
    if (!deflate64)
        v.distances[30] = v.distances[31] = ENTREE_INVALIDE;
    for (uint32_t s = 0; s < 19; ++s)
        v.longueurs[s] = s << 16;
    return v;
}

const Valeurs &valeurs(bool deflate64)
{
    static const Valeurs v0 = faitValeurs(false);
    static const Valeurs v1 = faitValeurs(true);
    return deflate64 ? v1 : v0;
}

unsigned inverseBits(unsigned code, unsigned longueur)
{
    unsigned r = 0;
    for (unsigned i = 0; i < longueur; ++i) {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}

// Builds the table of a canonical prefix code from its code lengths (0 = unused symbol).
// An over-subscribed code is refused; an incomplete one only when it is a single code of length 1
// (a one-symbol distance code), or never when completExige. A code without any symbol gives a
// table whose every entry is invalid.
bool construitTable(uint32_t *table, size_t capacite, unsigned racine, const uint8_t *longueurs, unsigned n,
                    const uint32_t *valeursSymboles, bool completExige)
{
    unsigned nombre[16] = {};
    for (unsigned s = 0; s < n; ++s)
        ++nombre[longueurs[s]];
    nombre[0] = 0;
    int reste = 1;
    unsigned longueurMax = 0;
    for (unsigned l = 1; l <= 15; ++l) {
        reste = reste * 2 - int(nombre[l]);
        if (reste < 0)
            return false;
        if (nombre[l])
            longueurMax = l;
    }
    const size_t tailleRacine = size_t(1) << racine;
    std::fill(table, table + tailleRacine, ENTREE_INVALIDE);
    if (longueurMax == 0)
        return true;
    if (reste > 0 && (completExige || longueurMax != 1))
        return false;

    unsigned suivant[16] = {};
    unsigned code = 0;
    for (unsigned l = 1; l <= 15; ++l) {
        code = (code + nombre[l - 1]) << 1;
        suivant[l] = code;
    }
    const unsigned bitsSecondaires = longueurMax > racine ? longueurMax - racine : 0;
    const size_t tailleSecondaire = size_t(1) << bitsSecondaires;
    size_t libre = tailleRacine;
    for (unsigned s = 0; s < n; ++s) {
        const unsigned l = longueurs[s];
        if (!l)
            continue;
        const unsigned r = inverseBits(suivant[l]++, l);
        if (l <= racine) {
            for (size_t i = r; i < tailleRacine; i += size_t(1) << l)
                table[i] = valeursSymboles[s] | l;
            continue;
        }
        const unsigned prefixe = r & (unsigned(tailleRacine) - 1);
        if (!(table[prefixe] & F_LIEN)) {
            if (libre + tailleSecondaire > capacite)
                return false;
            table[prefixe] = (uint32_t(libre) << 16) | (bitsSecondaires << 8) | F_LIEN | racine;
            std::fill(table + libre, table + libre + tailleSecondaire, ENTREE_INVALIDE);
            libre += tailleSecondaire;
        }
        const size_t debut = table[prefixe] >> 16;
        const unsigned reste2 = l - racine;
        for (size_t i = r >> racine; i < tailleSecondaire; i += size_t(1) << reste2)
            table[debut + i] = valeursSymboles[s] | reste2;
    }
    return true;
}

// The fixed codes of block type 1, built on first use and kept for the rest of the run.
struct TablesFixes {
    uint32_t litteraux[size_t(1) << RACINE_LITTERAUX];
    uint32_t distances[size_t(1) << RACINE_DISTANCES];
};

TablesFixes faitTablesFixes(bool deflate64)
{
    TablesFixes t{};
    uint8_t l[288];
    std::fill(l, l + 144, 8);
    std::fill(l + 144, l + 256, 9);
    std::fill(l + 256, l + 280, 7);
    std::fill(l + 280, l + 288, 8);
    const Valeurs &v = valeurs(deflate64);
    construitTable(t.litteraux, std::size(t.litteraux), RACINE_LITTERAUX, l, 288, v.litteraux, false);
    uint8_t d[32];
    std::fill(d, d + 32, 5);
    construitTable(t.distances, std::size(t.distances), RACINE_DISTANCES, d, 32, v.distances, false);
    return t;
}

const TablesFixes &tablesFixes(bool deflate64)
{
    static const TablesFixes t0 = faitTablesFixes(false);
    static const TablesFixes t1 = faitTablesFixes(true);
    return deflate64 ? t1 : t0;
}

const QString &texteErreurTable()
{
    static const QString t = QStringLiteral("Error in tree creation (Static)");
    return t;
}

inline uint64_t lit64(const unsigned char *p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return qFromLittleEndian(w);
}

} // namespace

struct DecodeurInflate::Etat {
    uint32_t litteraux[TAILLE_TABLE_LITTERAUX];
    uint32_t distances[TAILLE_TABLE_DISTANCES];
    uint32_t longueurs[TAILLE_TABLE_LONGUEURS];

    // Work buffer of the streaming mode, kept from one stream to the next.
    std::unique_ptr<unsigned char[]> tampon;
    size_t capaciteTampon = 0;
    // Input buffer when the compressed data come from a source.
    std::unique_ptr<unsigned char[]> tamponEntree;
    const Source *source = nullptr;
    bool sourceFinie = true;
    // Code tables that could not be built: shown at once, or only noted for the caller.
    bool afficheErreurTable = true;
    bool tableRefusee = false;

    void signaleErreurTable()
    {
        tableRefusee = true;
        if (afficheErreurTable)
            MsgBox(texteErreurTable());
    }

    // One decoding.
    const unsigned char *entree = nullptr; // next unread byte
    const unsigned char *finEntree = nullptr;
    uint64_t bits = 0;      // bit buffer, the next bit lowest
    unsigned nbBits = 0;    // valid bits in it (the bits above may repeat the next input bytes)
    unsigned fantomes = 0;  // zero bytes added past the end of the input

    unsigned char *sortie = nullptr; // start of the output buffer
    unsigned char *ecrit = nullptr;  // next output byte
    unsigned char *finCapacite = nullptr;
    unsigned char *finSortie = nullptr; // end of what may be written (capacity or limit)
    unsigned char *finRapide = nullptr; // end for the fast copies (margin kept)
    unsigned char *remis = nullptr;     // output up to here was handed over
    quint64 avant = 0;                  // bytes produced before sortie[0]
    quint64 limite = 0;
    const Sortie *receveur = nullptr;
    quint64 produits = 0;

    void bornes()
    {
        const size_t capacite = size_t(finCapacite - sortie);
        const quint64 reste = limite - avant;
        finSortie = reste < capacite ? sortie + reste : finCapacite;
        finRapide = std::min(finSortie, capacite > MARGE ? finCapacite - MARGE : sortie);
    }

    // Reads more input from the source, keeping the unread bytes and the few before them;
    // false when the source has nothing more.
    bool recharge()
    {
        if (!source || sourceFinie)
            return false;
        unsigned char *const debut = tamponEntree.get();
        const size_t garde = std::min(GARDE_ENTREE, size_t(entree - debut));
        const size_t present = size_t(finEntree - entree);
        std::memmove(debut, entree - garde, garde + present);
        entree = debut + garde;
        finEntree = entree + present;
        const size_t libre = TAILLE_ENTREE - garde - present;
        const size_t n = libre ? (*source)(debut + garde + present, libre) : 0;
        if (n == 0 || n > libre) {
            sourceFinie = true;
            return false;
        }
        finEntree += n;
        return true;
    }

    // Fills the bit buffer to at least 56 bits near the end of the input, with zero bytes past it.
    // False once more than the whole buffer is made of them: the stream surely read past its end.
    bool remplitLent()
    {
        if (finEntree - entree < 8)
            recharge();
        while (nbBits < 56) {
            if (entree < finEntree || recharge())
                bits |= uint64_t(*entree++) << nbBits;
            else if (++fantomes > 8)
                return false;
            nbBits += 8;
        }
        return true;
    }

    // Hands the output over and slides the window to the front of the buffer.
    bool glisse()
    {
        if (ecrit > remis && !(*receveur)(remis, size_t(ecrit - remis)))
            return false;
        const size_t present = size_t(ecrit - sortie);
        const size_t garde = std::min(present, FENETRE);
        std::memmove(sortie, ecrit - garde, garde);
        avant += present - garde;
        ecrit = sortie + garde;
        remis = ecrit;
        bornes();
        return true;
    }

    // Makes room for n more bytes: 0, or the error code.
    int place(size_t n)
    {
        if (receveur && n > size_t(finCapacite - ecrit) - std::min(size_t(finCapacite - ecrit), MARGE)
            && avant + quint64(ecrit - sortie) + n <= limite) {
            if (!glisse())
                return InflateSortieRefusee;
        }
        return n <= size_t(finSortie - ecrit) ? 0 : InflateDonneesEpuisees;
    }

    int construitDynamique(bool deflate64);
    int blocStocke(int &resultat);
    int symboles(const uint32_t *lit, const uint32_t *dist);
    int execute(bool deflate64);
};

#define REMPLIT_OU(echec)                                                                                              \
    do {                                                                                                               \
        if (finEntree - entree >= 8) {                                                                                 \
            bits |= lit64(entree) << nbBits;                                                                           \
            entree += (63 - nbBits) >> 3;                                                                              \
            nbBits |= 56;                                                                                              \
        } else if (!remplitLent()) {                                                                                   \
            echec;                                                                                                     \
        }                                                                                                              \
    } while (0)

#define JETTE(n)                                                                                                       \
    do {                                                                                                               \
        bits >>= (n);                                                                                                  \
        nbBits -= (n);                                                                                                 \
    } while (0)

int DecodeurInflate::Etat::construitDynamique(bool deflate64)
{
    REMPLIT_OU(return InflateDonneesEpuisees);
    const unsigned nLit = unsigned(bits & 31) + 257;
    const unsigned nDist = unsigned((bits >> 5) & 31) + 1;
    const unsigned nLong = unsigned((bits >> 10) & 15) + 4;
    JETTE(14);
    if (nLit > 286 || nDist > (deflate64 ? 32u : 30u)) {
        signaleErreurTable();
        return InflateCodeInvalide;
    }
    const Valeurs &v = valeurs(deflate64);
    uint8_t l[19] = {};
    for (unsigned i = 0; i < nLong; ++i) {
        REMPLIT_OU(return InflateDonneesEpuisees);
        l[ORDRE_LONGUEURS[i]] = uint8_t(bits & 7);
        JETTE(3);
    }
    if (!construitTable(longueurs, TAILLE_TABLE_LONGUEURS, RACINE_LONGUEURS, l, 19, v.longueurs, true)) {
        signaleErreurTable();
        return InflateCodeInvalide;
    }
    uint8_t lg[288 + 32] = {};
    const unsigned total = nLit + nDist;
    unsigned n = 0;
    while (n < total) {
        REMPLIT_OU(return InflateDonneesEpuisees);
        const uint32_t e = longueurs[bits & ((1u << RACINE_LONGUEURS) - 1)];
        if (e & F_EXCEPTION) {
            signaleErreurTable();
            return InflateCodeInvalide;
        }
        JETTE(e & 31);
        const unsigned symbole = e >> 16;
        if (symbole < 16) {
            lg[n++] = uint8_t(symbole);
            continue;
        }
        unsigned repetitions;
        uint8_t valeur = 0;
        if (symbole == 16) {
            if (n == 0)
                return InflateRepetitionSansPrecedent;
            valeur = lg[n - 1];
            repetitions = 3 + unsigned(bits & 3);
            JETTE(2);
        } else if (symbole == 17) {
            repetitions = 3 + unsigned(bits & 7);
            JETTE(3);
        } else {
            repetitions = 11 + unsigned(bits & 127);
            JETTE(7);
        }
        if (repetitions > total - n) {
            signaleErreurTable();
            return InflateCodeInvalide;
        }
        std::fill(lg + n, lg + n + repetitions, valeur);
        n += repetitions;
    }
    // A block must be able to end.
    if (lg[256] == 0
        || !construitTable(litteraux, TAILLE_TABLE_LITTERAUX, RACINE_LITTERAUX, lg, nLit, v.litteraux, false)
        || !construitTable(distances, TAILLE_TABLE_DISTANCES, RACINE_DISTANCES, lg + nLit, nDist, v.distances,
                           false)) {
        signaleErreurTable();
        return InflateCodeInvalide;
    }
    return 0;
}

int DecodeurInflate::Etat::blocStocke(int &resultat)
{
    // Back to the byte boundary, and the whole bytes still in the bit buffer go back to the input.
    JETTE(nbBits & 7);
    const unsigned octets = nbBits >> 3;
    if (fantomes > octets)
        return InflateDonneesEpuisees;
    entree -= octets - fantomes;
    fantomes = 0;
    bits = 0;
    nbBits = 0;
    while (finEntree - entree < 4)
        if (!recharge())
            return InflateDonneesEpuisees;
    const unsigned longueur = unsigned(entree[0]) | (unsigned(entree[1]) << 8);
    const unsigned complement = unsigned(entree[2]) | (unsigned(entree[3]) << 8);
    entree += 4;
    if (longueur != (~complement & 0xFFFFu))
        resultat = InflateLongueurStockee;
    // Input held in memory must hold the whole block; a source delivers it as the copy goes.
    if (!source && size_t(finEntree - entree) < longueur)
        return InflateDonneesEpuisees;
    size_t reste = longueur;
    while (reste) {
        if (entree == finEntree && !recharge())
            return InflateDonneesEpuisees;
        const size_t morceau = std::min({reste, TRANCHE, size_t(finEntree - entree)});
        if (const int r = place(morceau))
            return r;
        std::memcpy(ecrit, entree, morceau);
        ecrit += morceau;
        entree += morceau;
        reste -= morceau;
    }
    return 0;
}

int DecodeurInflate::Etat::symboles(const uint32_t *lit, const uint32_t *dist)
{
    // The hot loop works on local copies: stores through the output pointer could alias the members.
    const unsigned char *in = entree;
    const unsigned char *finIn = finEntree;
    uint64_t bb = bits;
    unsigned nb = nbBits;
    unsigned char *out = ecrit;
    unsigned char *rapide = finRapide;
    const unsigned char *debut = sortie;
    int resultat = 0;

#define SAUVE()                                                                                                        \
    do {                                                                                                               \
        entree = in;                                                                                                   \
        bits = bb;                                                                                                     \
        nbBits = nb;                                                                                                   \
        ecrit = out;                                                                                                   \
    } while (0)
#define RECHARGE()                                                                                                     \
    do {                                                                                                               \
        in = entree;                                                                                                   \
        finIn = finEntree;                                                                                             \
        bb = bits;                                                                                                     \
        nb = nbBits;                                                                                                   \
        out = ecrit;                                                                                                   \
        rapide = finRapide;                                                                                            \
        debut = sortie;                                                                                                \
    } while (0)
#define REMPLIT_LOCAL()                                                                                                \
    do {                                                                                                               \
        if (finIn - in >= 8) {                                                                                         \
            bb |= lit64(in) << nb;                                                                                     \
            in += (63 - nb) >> 3;                                                                                      \
            nb |= 56;                                                                                                  \
        } else {                                                                                                       \
            SAUVE();                                                                                                   \
            const bool ok = remplitLent();                                                                             \
            RECHARGE();                                                                                                \
            if (!ok) {                                                                                                 \
                resultat = InflateDonneesEpuisees;                                                                     \
                goto fin;                                                                                              \
            }                                                                                                          \
        }                                                                                                              \
    } while (0)

    for (;;) {
        REMPLIT_LOCAL();
        uint32_t e = lit[bb & ((1u << RACINE_LITTERAUX) - 1)];
        if (e & F_LIEN) {
            bb >>= RACINE_LITTERAUX;
            nb -= RACINE_LITTERAUX;
            e = lit[(e >> 16) + (bb & ((1u << ((e >> 8) & 0xFF)) - 1))];
        }
        bb >>= (e & 31);
        nb -= (e & 31);
        if (e & F_LITTERAL) {
            if (out >= rapide) {
                SAUVE();
                resultat = place(1);
                RECHARGE();
                if (resultat)
                    goto fin;
            }
            *out++ = (unsigned char)(e >> 16);
            // A second literal from the same refill when its code is surely in the buffer.
            if (nb >= 15) {
                uint32_t e2 = lit[bb & ((1u << RACINE_LITTERAUX) - 1)];
                if ((e2 & (F_LITTERAL | F_LIEN)) == F_LITTERAL && out < rapide) {
                    bb >>= (e2 & 31);
                    nb -= (e2 & 31);
                    *out++ = (unsigned char)(e2 >> 16);
                }
            }
            continue;
        }
        if (e & F_EXCEPTION) {
            if ((e >> 16) != 0)
                resultat = InflateCodeInvalide;
            goto fin;
        }
        unsigned extra = (e >> 8) & 0xFF;
        const size_t longueur = (e >> 16) + size_t(bb & ((uint64_t(1) << extra) - 1));
        bb >>= extra;
        nb -= extra;
        if (nb < 29)
            REMPLIT_LOCAL();
        e = dist[bb & ((1u << RACINE_DISTANCES) - 1)];
        if (e & F_LIEN) {
            bb >>= RACINE_DISTANCES;
            nb -= RACINE_DISTANCES;
            e = dist[(e >> 16) + (bb & ((1u << ((e >> 8) & 0xFF)) - 1))];
        }
        bb >>= (e & 31);
        nb -= (e & 31);
        if (e & F_EXCEPTION) {
            resultat = InflateCodeInvalide;
            goto fin;
        }
        extra = (e >> 8) & 0xFF;
        const size_t distance = (e >> 16) + size_t(bb & ((uint64_t(1) << extra) - 1));
        bb >>= extra;
        nb -= extra;
        if (distance > size_t(out - debut)) {
            resultat = InflateCodeInvalide;
            goto fin;
        }
        if (ptrdiff_t(longueur) > rapide - out) {
            // Near the end of the buffer: make room (or stop at the limit), then copy exactly.
            SAUVE();
            resultat = place(longueur);
            RECHARGE();
            if (resultat)
                goto fin;
            const unsigned char *src = out - distance;
            for (size_t i = 0; i < longueur; ++i)
                out[i] = src[i];
            out += longueur;
            continue;
        }
        {
            const unsigned char *src = out - distance;
            unsigned char *const finCopie = out + longueur;
            if (distance >= 8) {
                do {
                    std::memcpy(out, src, 8);
                    out += 8;
                    src += 8;
                } while (out < finCopie);
            } else if (distance == 1) {
                std::memset(out, src[0], longueur);
            } else {
                do {
                    *out++ = *src++;
                } while (out < finCopie);
            }
            out = finCopie;
        }
    }
fin:
    SAUVE();
    return resultat;
#undef SAUVE
#undef RECHARGE
#undef REMPLIT_LOCAL
}

int DecodeurInflate::Etat::execute(bool deflate64)
{
    int resultat = InflateTermine;
    bool dernier = false;
    while (!dernier) {
        REMPLIT_OU(return InflateDonneesEpuisees);
        dernier = bits & 1;
        const unsigned type = unsigned(bits >> 1) & 3;
        JETTE(3);
        int r = 0;
        switch (type) {
        case 0:
            r = blocStocke(resultat);
            break;
        case 1: {
            const TablesFixes &t = tablesFixes(deflate64);
            r = symboles(t.litteraux, t.distances);
            break;
        }
        case 2:
            r = construitDynamique(deflate64);
            if (!r)
                r = symboles(litteraux, distances);
            break;
        default:
            return InflateDonneesEpuisees;
        }
        if (r)
            return r;
    }
    // The last block must not have borrowed any of the zero bytes added past the end.
    if (fantomes * 8 > nbBits)
        return InflateDonneesEpuisees;
    return resultat;
}

#undef REMPLIT_OU
#undef JETTE

DecodeurInflate::DecodeurInflate() : e(std::make_unique<Etat>()) {}
DecodeurInflate::~DecodeurInflate() = default;

quint64 DecodeurInflate::octetsProduits() const { return e->produits; }

void DecodeurInflate::afficheErreurTable(bool affiche) { e->afficheErreurTable = affiche; }

bool DecodeurInflate::tableRefusee() const { return e->tableRefusee; }

QString DecodeurInflate::texteErreurTable() { return ::texteErreurTable(); }

int DecodeurInflate::decode(const unsigned char *entree, size_t taille, bool deflate64, quint64 tailleMax,
                            const Sortie &sortie)
{
    Etat &s = *e;
    s.source = nullptr;
    s.sourceFinie = true;
    s.entree = entree;
    s.finEntree = entree + taille;
    return decodeEnFlux(deflate64, tailleMax, sortie);
}

int DecodeurInflate::decode(const Source &source, bool deflate64, quint64 tailleMax, const Sortie &sortie)
{
    Etat &s = *e;
    if (!s.tamponEntree)
        s.tamponEntree.reset(new unsigned char[TAILLE_ENTREE]);
    s.source = &source;
    s.sourceFinie = false;
    s.entree = s.finEntree = s.tamponEntree.get();
    const int r = decodeEnFlux(deflate64, tailleMax, sortie);
    s.source = nullptr;
    return r;
}

int DecodeurInflate::decodeEnFlux(bool deflate64, quint64 tailleMax, const Sortie &sortie)
{
    Etat &s = *e;
    // A short stream needs no more than its own size; a long one slides through the fixed buffer.
    const size_t capacite = tailleMax + MARGE < CAPACITE_FLUX ? size_t(tailleMax) + MARGE : CAPACITE_FLUX;
    if (s.capaciteTampon < capacite) {
        s.tampon.reset(new unsigned char[capacite]);
        s.capaciteTampon = capacite;
    }
    s.bits = 0;
    s.nbBits = 0;
    s.fantomes = 0;
    s.sortie = s.tampon.get();
    s.ecrit = s.remis = s.sortie;
    s.finCapacite = s.sortie + capacite;
    s.avant = 0;
    s.limite = tailleMax;
    s.receveur = &sortie;
    s.tableRefusee = false;
    s.bornes();
    int r = s.execute(deflate64);
    // What is left goes to the receiver, unless it already refused.
    if (r != InflateSortieRefusee && s.ecrit > s.remis && !sortie(s.remis, size_t(s.ecrit - s.remis))
        && (r == InflateTermine || r == InflateLongueurStockee))
        r = InflateSortieRefusee;
    s.produits = s.avant + quint64(s.ecrit - s.sortie);
    s.receveur = nullptr;
    return r;
}

int DecodeurInflate::decodeDansTampon(const unsigned char *entree, size_t taille, bool deflate64,
                                      unsigned char *sortie, size_t capacite, size_t *produits)
{
    Etat &s = *e;
    s.source = nullptr;
    s.sourceFinie = true;
    s.entree = entree;
    s.finEntree = entree + taille;
    s.bits = 0;
    s.nbBits = 0;
    s.fantomes = 0;
    s.sortie = s.ecrit = s.remis = sortie;
    s.finCapacite = sortie + capacite;
    s.avant = 0;
    s.limite = capacite;
    s.receveur = nullptr;
    s.tableRefusee = false;
    s.bornes();
    const int r = s.execute(deflate64);
    s.produits = quint64(s.ecrit - s.sortie);
    if (produits)
        *produits = size_t(s.produits);
    return r;
}

int Inflate(QByteArray &Donnees, qint64 TailleSortie, bool Deflate64)
{
    const quint64 limite = TailleSortie < 0 ? 0 : quint64(TailleSortie) + 1;
    DecodeurInflate decodeur;
    const auto *entree = reinterpret_cast<const unsigned char *>(Donnees.constData());
    const size_t taille = size_t(Donnees.size());
    QByteArray resultat;
    int r;
    // A moderate size is decoded in place; a larger one (the size may come from an untrusted header)
    // grows with what is really produced.
    if (limite <= (quint64(16) << 20)) {
        resultat.resize(qsizetype(limite));
        size_t n = 0;
        r = decodeur.decodeDansTampon(entree, taille, Deflate64, reinterpret_cast<unsigned char *>(resultat.data()),
                                      size_t(limite), &n);
        resultat.resize(qsizetype(n));
    } else {
        r = decodeur.decode(entree, taille, Deflate64, limite, [&resultat](const unsigned char *p, size_t n) {
            resultat.append(reinterpret_cast<const char *>(p), qsizetype(n));
            return true;
        });
    }
    Donnees = resultat;
    return r;
}
