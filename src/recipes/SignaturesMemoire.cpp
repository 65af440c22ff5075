// The signatures in memory: the words of each recipe tied to their blocks, a recipe's profile given back,
// and the order by (total, number) with the bucket sums put in that order.
#include "recipes/SimilairesInterne.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <algorithm>
#include <numeric>
#include <vector>

namespace similarite {

// Once a block is full (it moves no more): where the words of its recipes lie (recipe, start of its
// words in the block, as place() gave it).
void Signatures::relie(const BlocMots &bloc, const std::vector<std::pair<size_t, size_t>> &debuts)
{
    for (const auto &[r, debut] : debuts)
        relie(r, bloc, debut);
}

// Once every block is full: the large counts.
void Signatures::relieGrandsNombres()
{
    for (const auto &b : blocs)
        for (const auto &[k, n] : b->grands)
            grandsNombres.emplace(b->nombres.data() + k, n);
}

// The profile of recipe r: most frequent words first, equal counts in CRC order.
void Signatures::profil(quint32 r, ProfilCompact &p) const
{
    p.total = totaux[r];
    const MotsRecette &m = mots[r];
    p.mots.resize(m.nb);
    for (quint32 k = 0; k < m.nb; ++k)
        p.mots[k] = {m.crcs[k], nombre(m.nombres + k)};
    std::stable_sort(p.mots.begin(), p.mots.end(),
                     [](const MotSignature &a, const MotSignature &b) { return a.nombre > b.nombre; });
}

void Signatures::trie()
{
    const size_t n = taille();
    ordre.resize(n);
    // The sketches in their new order go to new memory, on large pages: one fault per 2 MB.
    VecteurBrut<Esquisse> triees;
    ReserveGrandesPages(triees, n);
    triees.resize(n);
    saturees.resize(n);
    const qint64 plusGrand = totaux.empty() ? 0 : std::max<qint64>(0, *std::max_element(totaux.begin(), totaux.end()));
    const auto total = [this](size_t r) { return size_t(std::max<qint64>(0, totaux[r])); };
    if (std::is_sorted(numeros.begin(), numeros.end()) && plusGrand <= qint64(4 * n + 4096)) {
        // Numbers in step with the recipes (the identification): a counting sort by total keeps them. The
        // recipes are cut into runs, one per thread, each counted apart; each run then puts its recipes
        // and their sketches in their places, the reads in order and the writes all over.
        const int fils = int(std::clamp<size_t>(n / 8192, 1, size_t(filsDisponibles())));
        const auto debutRun = [&](int c) { return n * size_t(c) / size_t(fils); };
        const size_t cles = size_t(plusGrand) + 1;
        std::vector<quint32> places(size_t(fils) * cles, 0); // run c, total t: at c * cles + t
        RepartitTranches(fils, fils, [&](int c) {
            quint32 *h = places.data() + size_t(c) * cles;
            for (size_t r = debutRun(c); r < debutRun(c + 1); ++r)
                ++h[total(r)];
        });
        // Where each run's recipes of each total start: by total, then by run.
        quint32 suivante = 0;
        for (size_t t = 0; t < cles; ++t)
            for (int c = 0; c < fils; ++c) {
                quint32 &p = places[size_t(c) * cles + t];
                const quint32 nb = p;
                p = suivante;
                suivante += nb;
            }
        RepartitTranches(fils, fils, [&](int c) {
            quint32 *h = places.data() + size_t(c) * cles;
            for (size_t r = debutRun(c); r < debutRun(c + 1); ++r) {
                const quint32 p = h[total(r)]++;
                ordre[p] = quint32(r);
                triees[p] = esquisses[r];
                saturees[p] = esquisseSaturee(esquisses[r]);
            }
        });
    } else {
        std::iota(ordre.begin(), ordre.end(), 0u);
        std::sort(ordre.begin(), ordre.end(), [this](quint32 a, quint32 b) {
            return totaux[a] != totaux[b] ? totaux[a] < totaux[b] : numeros[a] < numeros[b];
        });
        // Into the sorted order (position p takes recipe ordre[p]), in tranches on threads.
        constexpr size_t kParTranche = 8192;
        RepartitTranches(int((n + kParTranche - 1) / kParTranche), filsDisponibles(), [&](int t) {
            const size_t fin = std::min(n, (size_t(t) + 1) * kParTranche);
            for (size_t p = size_t(t) * kParTranche; p < fin; ++p) {
                if (p + 16 < fin)
                    __builtin_prefetch(&esquisses[ordre[p + 16]]);
                triees[p] = esquisses[ordre[p]];
                saturees[p] = esquisseSaturee(triees[p]);
            }
        });
    }
    esquisses.swap(triees);
    valides = true;
}

} // namespace similarite
