// What the parts of the similar-recipe search share among themselves; callers include RecettesSimilaires.h.
// The digits of the signature lines, the bucket sums that bound a comparison, the signatures in memory and
// the covered sum of two of them, the report's writer, the signature file's writer.
#pragma once
#include "recipes/RecettesSimilaires.h"
#include "shared/GrandesPages.h"
#include "shared/ProfilMots.h"
#include "shared/Tranches.h"
#include <QFile>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace similarite {

// Figures of the current run.
extern BilanSimilaires g_bilan;

// ---- Signature lines ----

// Number of decimal digits of a value written at least `largeur` wide.
inline int largeurChiffres(quint64 valeur, int largeur)
{
    int n = 1;
    while (valeur >= 10) {
        valeur /= 10;
        ++n;
    }
    return std::max(n, largeur);
}

// The signature line in bytes: the written file takes them as they are.
inline char *ecritChiffres(char *o, quint64 valeur, int largeur)
{
    char t[24];
    int n = 0;
    do {
        t[n++] = char('0' + valeur % 10);
        valeur /= 10;
    } while (valeur);
    for (int k = n; k < largeur; ++k)
        *o++ = '0';
    while (n)
        *o++ = t[--n];
    return o;
}

// The two hexadecimal digits of each byte value.
inline constexpr std::array<std::array<char, 2>, 256> kHexOctets = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> t{};
    for (size_t b = 0; b < 256; ++b)
        t[b] = {hex[b >> 4], hex[b & 0xF]};
    return t;
}();

// The signature line of a recipe written at o; returns the end of what was written.
char *ecritLigneSignature(char *o, int numero, qint64 total, const MotSignature *mots, size_t nb);

// ---- The signatures in memory ----

// Per recipe: its word counts summed into 64 buckets by CRC. Two texts share at most, in each bucket,
// the smaller of their two sums, so the sum of those minima bounds the covered sum from above: a pair
// whose bound falls short of the rate is never merged word by word.
inline constexpr int kCasesEsquisse = 64;
using Esquisse = std::array<quint8, kCasesEsquisse>;
inline constexpr quint8 kEsquisseSaturee = 0xFF; // a bucket past 254 words: no bound for that recipe (a long text)

// A word's count added to its bucket of the sketch being made.
inline void ajouteEsquisse(Esquisse &e, quint32 crc, quint32 nombre)
{
    quint8 &somme = e[(crc * 0x9E3779B1u) >> 26];
    somme = quint8(std::min<quint32>(somme + std::min<quint32>(nombre, kEsquisseSaturee), kEsquisseSaturee));
}

inline Esquisse esquisseDe(const MotSignature *mots, size_t n)
{
    Esquisse e{};
    for (size_t k = 0; k < n; ++k)
        ajouteEsquisse(e, mots[k].crc, mots[k].nombre);
    return e;
}

// Upper bound of the covered sum of two recipes (neither saturated).
inline qint64 borneEsquisses(const Esquisse &a, const Esquisse &b)
{
    quint32 somme = 0;
    for (int k = 0; k < kCasesEsquisse; ++k)
        somme += std::min(a[size_t(k)], b[size_t(k)]);
    return qint64(somme);
}

inline bool esquisseSaturee(const Esquisse &e)
{
    return std::find(e.begin(), e.end(), kEsquisseSaturee) != e.end();
}

// The words of a run of recipes, CRC-sorted per recipe, in two flat arrays; a count of 255 or more (rare:
// a word repeated that often in one text) is kept aside, by its index. Filled by one thread, never moved
// once the recipes point into it.
inline constexpr quint8 kNombreAPart = 0xFF;
struct BlocMots {
    VecteurBrut<quint32> crcs;
    VecteurBrut<quint8> nombres;
    std::vector<std::pair<size_t, quint32>> grands;
};

inline constexpr int kFilsMax = 8;

inline int filsDisponibles()
{
    return FilsDisponibles(kFilsMax);
}

// Per recipe: its total, number, words (CRC-sorted, for merging) and bucket sums. Once sorted, the bucket
// sums are kept in the sorted order, so that the scan of a window reads them one after the other.
struct Signatures {
    bool valides = false;
    VecteurBrut<qint64> totaux;
    VecteurBrut<qint32> numeros;
    // Where the words of each recipe lie, in one record so that a comparison finds them with one read.
    // Set by place() and relie() for every recipe.
    struct MotsRecette {
        const quint32 *crcs; // nb CRCs, increasing
        const quint8 *nombres; // their counts, in step
        quint32 nb;
    };
    VecteurBrut<MotsRecette> mots;
    VecteurBrut<qint64> longueurs; // of the signature line, line end included
    std::vector<std::unique_ptr<BlocMots>> blocs;
    std::unordered_map<const quint8 *, quint32> grandsNombres;
    std::vector<quint32> ordre;       // recipes by (total, number)
    VecteurBrut<Esquisse> esquisses;  // by recipe while filled, by position in `ordre` once sorted
    std::vector<quint8> saturees;     // by position: the recipe has no bound

    void vide() { *this = Signatures(); }
    size_t taille() const { return totaux.size(); }
    void dimensionne(size_t n)
    {
        // Every entry is written by place().
        totaux.resize(n);
        numeros.resize(n);
        mots.resize(n);
        longueurs.resize(n);
        esquisses.resize(n);
    }
    quint32 nombre(const quint8 *p) const { return *p == kNombreAPart ? grandsNombres.at(p) : *p; }
    // Recipe r of the set, from its profile with the words CRC-sorted, appended to the block (filled by
    // the caller's thread). Returns where its words start in the block.
    size_t place(size_t r, int numero, const ProfilCompact &p, BlocMots &bloc)
    {
        const size_t n = p.mots.size(), debut = bloc.crcs.size();
        bloc.crcs.resize(debut + n);
        bloc.nombres.resize(debut + n);
        placeA(r, numero, p, bloc, debut, bloc.grands);
        return debut;
    }
    // The same at `debut` in the block's arrays, already that long (a part of the block the caller's
    // thread alone fills); the large counts noted in `grands`, by their index in the block.
    void placeA(size_t r, int numero, const ProfilCompact &p, BlocMots &bloc, size_t debut,
                std::vector<std::pair<size_t, quint32>> &grands)
    {
        totaux[r] = p.total;
        numeros[r] = numero;
        const size_t n = p.mots.size();
        mots[r].nb = quint32(n);
        // The words, the sketch and the line's length in one pass.
        quint32 *crcs = bloc.crcs.data() + debut;
        quint8 *nombres = bloc.nombres.data() + debut;
        Esquisse &esquisse = esquisses[r];
        esquisse = {};
        qint64 longueur = largeurChiffres(quint64(std::max<qint64>(0, p.total)), 4) + 1
                          + largeurChiffres(quint64(std::max(0, numero)), 5) + 2 + 12 * qint64(n);
        for (size_t k = 0; k < n; ++k) {
            const MotSignature m = p.mots[k];
            crcs[k] = m.crc;
            nombres[k] = quint8(std::min<quint32>(m.nombre, kNombreAPart));
            if (m.nombre >= kNombreAPart) [[unlikely]] {
                grands.push_back({debut + k, m.nombre});
                longueur += largeurChiffres(m.nombre, 3) - 3;
            }
            ajouteEsquisse(esquisse, m.crc, m.nombre);
        }
        longueurs[r] = longueur;
    }
    // Where the words of recipe r lie, once its block's arrays move no more (debut as place() gave it).
    void relie(size_t r, const BlocMots &bloc, size_t debut)
    {
        mots[r].crcs = bloc.crcs.data() + debut;
        mots[r].nombres = bloc.nombres.data() + debut;
    }
    // Once a block is full (it moves no more): where the words of its recipes lie (recipe, start of its
    // words in the block, as place() gave it).
    void relie(const BlocMots &bloc, const std::vector<std::pair<size_t, size_t>> &debuts);
    // Once every block is full: the large counts.
    void relieGrandsNombres();
    // The profile of recipe r: most frequent words first, equal counts in CRC order.
    void profil(quint32 r, ProfilCompact &p) const;
    void trie();
};
// The signatures of the last identification (or read back from the file).
extern Signatures g_signatures;

// Sum of the counts of recipe o that the head covers (SommeCouverte), with the head recipe h of the set.
inline qint64 sommeCouverte(const Signatures &s, quint32 h, quint32 o, qint64 minimum = 0)
{
    const Signatures::MotsRecette &mh = s.mots[h];
    const quint32 *co = s.mots[o].crcs;
    const quint8 *no = s.mots[o].nombres;
    return SommeCouverte(
        mh.nb, [&](quint32 i) { return mh.crcs[i]; }, [&](quint32 i) { return s.nombre(mh.nombres + i); },
        s.totaux[h], s.mots[o].nb, [co](quint32 j) { return co[j]; }, [&s, no](quint32 j) { return s.nombre(no + j); },
        s.totaux[o], minimum);
}

// A profile outside the set as the head (words CRC-sorted, total given).
inline qint64 sommeCouverte(const std::vector<MotSignature> &tete, qint64 total, const Signatures &s, quint32 o,
                            qint64 minimum)
{
    const quint32 *co = s.mots[o].crcs;
    const quint8 *no = s.mots[o].nombres;
    return SommeCouverte(
        quint32(tete.size()), [&](quint32 i) { return tete[i].crc; }, [&](quint32 i) { return quint32(tete[i].nombre); },
        total, s.mots[o].nb, [co](quint32 j) { return co[j]; }, [&s, no](quint32 j) { return s.nombre(no + j); },
        s.totaux[o], minimum);
}

// ---- The report ----

// Appended to; created by the first group only, so a run that finds nothing leaves no report.
class Rapport {
public:
    void ligne(const QString &texte);

private:
    QFile f_;
};

// Title and stored body of recipe n.
void litRecette(int n, QString &titre, QString &corps);

struct Similaire {
    int numero = 0;
    int score = 0;
};

// Writes one group: the separator, the head's title and body and an empty line, then per similar recipe
// "(" score " %) " title, its body and an empty line. nbRapportees counts every recipe written.
void EcritGroupeSimilaires(Rapport &rapport, const QString &titreTete, const QString &texteTete,
                           const std::vector<Similaire> &similaires, int &nbRapportees);

// ---- The signature file ----

// Loads Tmp\RecettesIdent.tmp when the signatures are not in memory.
bool chargeSignatures();

// The signature file is written by a thread of its own while the search that follows runs: that search
// works on the signatures in memory, and whatever reads the file or drops the signatures waits for the
// writing first. The file only appears, whole, when the writing ends (a work file renamed over it).
class EcritureSignatures {
public:
    ~EcritureSignatures() { abandonne(); }
    // Starts writing s (which must stay as it is until the writing ends). False when the work file cannot
    // be created.
    bool lance(const Signatures &s);
    // Waits for the writing; true when the file was written whole.
    bool attend();
    // Stops the writing (the work file removed, no file renamed) and waits for it; a file already written
    // is the caller's to remove.
    void abandonne();

private:
    std::thread fil_;
    std::atomic<bool> abandon_{false};
    bool ok_ = false;
};
// Declared after g_signatures (in the same file), so ended before them at exit.
extern EcritureSignatures g_ecriture;

} // namespace similarite
