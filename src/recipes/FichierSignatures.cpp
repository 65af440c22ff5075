// The signature file Tmp\RecettesIdent.tmp: written by a thread of its own from the signatures in memory
// (the lines formatted on several threads, each run written in place), and read back into memory.
#include "recipes/SimilairesInterne.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/Tranches.h"
#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

using namespace donnees;
using namespace similarite;

namespace {

// "/" and the three digits of each count below 255.
constexpr std::array<std::array<char, 4>, 255> kNombresCourts = [] {
    std::array<std::array<char, 4>, 255> t{};
    for (size_t n = 0; n < 255; ++n)
        t[n] = {'/', char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
    return t;
}();

// The signature line of recipe r at o (o moved past it) when none of its counts is kept aside, the words
// put in the file's order (most frequent first, equal counts by CRC) by a counting sort of their places.
// False, nothing written, otherwise.
bool ecritLigneCourte(char *&o, const Signatures &s, quint32 r, std::vector<quint32> &places)
{
    const quint32 n = s.mots[r].nb;
    const quint8 *nombres = s.mots[r].nombres;
    const quint32 *crcs = s.mots[r].crcs;
    quint8 plusGrand = 0, plusPetit = kNombreAPart;
    for (quint32 k = 0; k < n; ++k) {
        plusGrand = std::max(plusGrand, nombres[k]);
        plusPetit = std::min(plusPetit, nombres[k]);
    }
    if (plusGrand == kNombreAPart)
        return false;
    plusPetit = std::min(plusPetit, plusGrand); // a text of numbers only has no word
    std::array<quint32, 257> debut;
    const size_t cles = size_t(plusGrand) + 1 - plusPetit; // key: plusGrand - count
    std::fill_n(debut.begin(), cles + 1, 0u);
    for (quint32 k = 0; k < n; ++k)
        ++debut[size_t(plusGrand - nombres[k]) + 1];
    std::partial_sum(debut.begin(), debut.begin() + qsizetype(cles + 1), debut.begin());
    places.resize(n);
    for (quint32 k = 0; k < n; ++k)
        places[debut[size_t(plusGrand - nombres[k])]++] = k;
    o = ecritChiffres(o, quint64(std::max<qint64>(0, s.totaux[r])), 4);
    *o++ = '/';
    o = ecritChiffres(o, quint64(std::max(0, s.numeros[r])), 5);
    for (const quint32 k : places) {
        std::memcpy(o, kNombresCourts[nombres[k]].data(), 4);
        const quint32 c = crcs[k];
        std::memcpy(o + 4, kHexOctets[c >> 24].data(), 2);
        std::memcpy(o + 6, kHexOctets[(c >> 16) & 0xFF].data(), 2);
        std::memcpy(o + 8, kHexOctets[(c >> 8) & 0xFF].data(), 2);
        std::memcpy(o + 10, kHexOctets[c & 0xFF].data(), 2);
        o += 12;
    }
    return true;
}

// Writes the signature lines in sorted order into the work file f (already created at `travail`), then
// renames it to `chemin`. The lengths of the lines are known beforehand, so the file is cut into runs of
// lines that the threads format and write in place. The file belongs to this job alone (removed when the
// search ends, rebuilt by the next identification): it is renamed without waiting for the disk. When
// `abandon` is set, or on any error, the work file is removed and nothing is renamed.
bool ecritFichierSignatures(const Signatures &s, FichierBrut &f, const QString &travail, const QString &chemin,
                            const std::atomic<bool> &abandon)
{
    constexpr size_t kLignesParMorceau = 256;
    const size_t morceaux = (s.ordre.size() + kLignesParMorceau - 1) / kLignesParMorceau;
    std::vector<qint64> positions(morceaux + 1, 0);
    const auto lignes = [&](size_t m) {
        return std::pair(m * kLignesParMorceau, std::min(s.ordre.size(), (m + 1) * kLignesParMorceau));
    };
    for (size_t m = 0; m < morceaux; ++m) {
        const auto [a, b] = lignes(m);
        qint64 n = 0;
        for (size_t k = a; k < b; ++k)
            n += s.longueurs[s.ordre[k]];
        positions[m + 1] = n;
    }
    std::partial_sum(positions.begin(), positions.end(), positions.begin());
    std::atomic<bool> ok{true};
    std::mutex ecriture;
    RepartitTranches(int(morceaux), filsDisponibles(), [&](int m) {
        if (abandon.load(std::memory_order_relaxed) || !ok.load(std::memory_order_relaxed)) {
            ok = false;
            return;
        }
        const auto [a, b] = lignes(size_t(m));
        // The thread's buffer, kept from one run of lines to the next (the threads end with the writing).
        thread_local std::vector<char> tampon;
        const qint64 taille = positions[size_t(m) + 1] - positions[size_t(m)];
        if (tampon.size() < size_t(taille))
            tampon.resize(size_t(taille));
        ProfilCompact p;
        std::vector<quint32> places;
        char *o = tampon.data();
        for (size_t k = a; k < b; ++k) {
            // The lines go by total, the words lie by recipe number: the words of a recipe a few lines on
            // are asked for ahead, so that their reading overlaps the writing of these lines.
            if (k + 4 < b) {
                const quint32 plusLoin = s.ordre[k + 4];
                const Signatures::MotsRecette &m = s.mots[plusLoin];
                const auto *c = reinterpret_cast<const char *>(m.crcs);
                for (quint32 octet = 0; octet < 4 * m.nb; octet += 64)
                    __builtin_prefetch(c + octet);
                for (quint32 octet = 0; octet < m.nb; octet += 64)
                    __builtin_prefetch(m.nombres + octet);
            }
            const quint32 r = s.ordre[k];
            if (!ecritLigneCourte(o, s, r, places)) {
                s.profil(r, p);
                o = ecritLigneSignature(o, s.numeros[r], p.total, p.mots.data(), p.mots.size());
            }
            *o++ = '\r';
            *o++ = '\n';
        }
        // One write at a time: writers of the same file wait for each other in the kernel anyway, and
        // spin there while they wait.
        const std::lock_guard verrou(ecriture);
        if (!f.ecritSansControle(positions[size_t(m)], tampon.data(), taille))
            ok = false;
    });
    f.ferme();
    if (ok && !abandon && ::rename(QFile::encodeName(travail).constData(), QFile::encodeName(chemin).constData()) == 0)
        return true;
    QFile::remove(travail);
    return false;
}

} // namespace

namespace similarite {

// Starts writing s (which must stay as it is until the writing ends). False when the work file cannot
// be created.
bool EcritureSignatures::lance(const Signatures &s)
{
    abandonne();
    const QString chemin = CheminsFichiers.CheminRecettesIdent;
    const QString travail = chemin + QStringLiteral(".tmp");
    auto f = std::make_unique<FichierBrut>();
    if (!f->cree(travail))
        return false;
    ok_ = false;
    fil_ = LanceFil([this, &s, f = std::move(f), travail, chemin] {
        try {
            ok_ = ecritFichierSignatures(s, *f, travail, chemin, abandon_);
        } catch (...) {
            f->ferme();
            QFile::remove(travail);
            ok_ = false;
        }
    });
    return true;
}

// Waits for the writing; true when the file was written whole.
bool EcritureSignatures::attend()
{
    if (fil_.joinable())
        fil_.join();
    return ok_;
}

// Stops the writing (the work file removed, no file renamed) and waits for it; a file already written
// is the caller's to remove.
void EcritureSignatures::abandonne()
{
    abandon_ = true;
    attend();
    abandon_ = false;
    ok_ = false;
}

// The signatures and the writer of their file, in this order in one file: the writer ends first at exit.
Signatures g_signatures;
EcritureSignatures g_ecriture;

// Loads Tmp\RecettesIdent.tmp when the signatures are not in memory.
bool chargeSignatures()
{
    if (g_signatures.valides)
        return true;
    // Signatures that are not valid have no writer reading them; waiting costs nothing and keeps it so.
    AttendFichierSignatures();
    g_signatures.vide();
    FichierBrut f;
    if (!f.ouvreLecture(CheminsFichiers.CheminRecettesIdent))
        return false;
    Signatures &s = g_signatures;
    auto bloc = std::make_unique<BlocMots>();
    std::vector<std::pair<size_t, size_t>> debuts;
    ProfilCompact p;
    ParcourtLignes(f, [&](qint64 d, qint64 fin, qint64, const char *octets) {
        int numero = 0;
        if (fin > d && LitSignatureRecette(QString::fromLatin1(octets, fin - d), numero, p)) {
            TrieMotsParCrc(p.mots);
            const size_t r = s.taille();
            s.dimensionne(r + 1);
            debuts.push_back({r, s.place(r, numero, p, *bloc)});
        }
        return true;
    });
    s.relie(*bloc, debuts);
    s.blocs.push_back(std::move(bloc));
    s.relieGrandsNombres();
    s.trie();
    return true;
}

} // namespace similarite

bool AttendFichierSignatures()
{
    return g_ecriture.attend();
}
