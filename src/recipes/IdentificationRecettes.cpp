// The identification: the signature of every stored text, computed on several threads from the stored
// bytes of the text file (each thread reads its tranche's texts in blocks, in file order), then sorted,
// kept in memory and written to Tmp\RecettesIdent.tmp.
#include "recipes/RecettesSimilaires.h"
#include "recipes/SimilairesInterne.h"
#include "platform/CheminsFichiers.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/LectureSuivie.h"
#include "recipes/MagasinRecettes.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace donnees;
using namespace similarite;

namespace {

// ---- Progress ----

using suivi::arret;
using suivi::evenements;
using suivi::jauge;
using suivi::statut;

// Where a recipe's text lies in the text file: 0-based offset of its frame and size of the item; -1 for
// a recipe without text (an empty one).
struct PlaceTexte {
    qint64 position;
    qint64 taille;
};

constexpr int kRecettesParTranche = 512;
constexpr int kTranchesMax = 1024;
// Words per block of the signatures (4 bytes of CRC and 1 of count each, on large pages), and per part of
// a block that a thread takes at a time: the threads fill parts of the same blocks, one after the other,
// so that the memory the words take ends with them instead of a block of each thread left partly filled.
// A block is made for about a word in 8 bytes of text, within bounds: each block ends on a large page
// partly filled, and the room never written costs nothing.
constexpr size_t kMotsParBlocMini = size_t(1) << 22;
constexpr size_t kMotsParBlocMaxi = size_t(1) << 25;
constexpr size_t kMotsParPart = size_t(1) << 16;

// What the threads of the identification share.
struct Identification {
    const FichierBrut *textes = nullptr; // the text file (not open when it could not be opened)
    qint64 longueurTextes = 0;
    VecteurBrut<PlaceTexte> places;
    Signatures *signatures = nullptr;
    std::mutex blocs; // guards signatures->blocs and the two members that follow
    BlocMots *blocCommun = nullptr; // the block whose parts are being handed out
    size_t distribues = 0;          // its words handed out so far
    std::vector<std::vector<quint32>> douteuses; // by tranche: recipes left to the calling thread
    std::atomic<bool> arret{false};
    std::atomic<int> faites{0};
    std::thread::id appelant;
    CadenceSuivi cadence;
};

// The part of a block that a thread of the identification fills: its words [debut, fin), and the large
// counts met there, given to the block once the part is left. Kept from one tranche to the next; forgotten
// by the calling thread at the end of the run.
struct Part {
    BlocMots *bloc = nullptr;
    size_t debut = 0, fin = 0;
    std::vector<std::pair<size_t, quint32>> grands;
};
thread_local Part g_part;

// The large counts of the thread's part given to its block; id.blocs held.
void rendGrands(Part &part)
{
    if (!part.grands.empty()) {
        part.bloc->grands.insert(part.bloc->grands.end(), part.grands.begin(), part.grands.end());
        part.grands.clear();
    }
}

// The thread's part, with room for n more words: its current one, or the next part of the shared block (of
// a new block once that one is handed out).
Part &partPour(Identification &id, size_t n)
{
    Part &part = g_part;
    if (part.bloc && part.fin - part.debut >= n)
        return part;
    const std::lock_guard verrou(id.blocs);
    rendGrands(part);
    const size_t voulus = std::max(kMotsParPart, n);
    if (!id.blocCommun || id.blocCommun->crcs.size() - id.distribues < voulus) {
        auto nouveau = std::make_unique<BlocMots>();
        const size_t capacite = std::max(
            std::clamp(size_t(std::max<qint64>(0, id.longueurTextes / 8)), kMotsParBlocMini, kMotsParBlocMaxi), voulus);
        ReserveGrandesPages(nouveau->crcs, capacite);
        ReserveGrandesPages(nouveau->nombres, capacite);
        // Their whole length at once, nothing written: each part is written by the thread that takes it.
        nouveau->crcs.resize(capacite);
        nouveau->nombres.resize(capacite);
        id.blocCommun = nouveau.get();
        id.distribues = 0;
        id.signatures->blocs.push_back(std::move(nouveau));
    }
    part.bloc = id.blocCommun;
    part.debut = id.distribues;
    part.fin = part.debut + voulus;
    id.distribues = part.fin;
    return part;
}

// The signatures of recipes premier to dernier - 1 (0-based), their words into the thread's parts. A
// text whose frame does not read as its record says is left to the calling thread, which reads it the
// usual way (and reports it).
void identifieTranche(Identification &id, size_t premier, size_t dernier, std::vector<quint32> &douteuses)
{
    Signatures &s = *id.signatures;
    // The tranche's texts read in blocks, in file order, into the thread's buffer. Blocks of 128 KB stay
    // in the core's cache from their copy to the cutting of their words; larger ones cost more to copy.
    constexpr qint64 kBlocLecture = qint64(128) << 10;
    qint64 debut = -1, fin = -1;
    for (size_t k = premier; k < dernier && debut < 0; ++k)
        debut = id.places[k].position;
    for (size_t k = dernier; k > premier && fin < 0; --k)
        if (id.places[k - 1].position >= 0)
            fin = id.places[k - 1].position + id.places[k - 1].taille;
    LectureSuivie lecture(*id.textes, id.longueurTextes, std::min(kBlocLecture, LectureSuivie::blocPour(debut, fin)));
    ProfilCompact p;
    const bool appelant = std::this_thread::get_id() == id.appelant;
    // The recipes done are added to the shared count 64 at a time.
    size_t signalees = premier;
    const auto signale = [&](size_t jusqua) {
        const int n = int(jusqua - signalees);
        signalees = jusqua;
        const int faites = id.faites.fetch_add(n, std::memory_order_relaxed) + n;
        if (appelant && id.cadence.due())
            jauge(int(std::nearbyint(double(faites + 1) / double(s.taille()) * 50)));
    };
    for (size_t k = premier; k < dernier; ++k) {
        if (k - signalees >= 64)
            signale(k);
        if (id.arret.load(std::memory_order_relaxed))
            return;
        // The stop request is looked at between any two recipes this thread takes.
        if (appelant && arret()) {
            id.arret = true;
            return;
        }
        const PlaceTexte &place = id.places[k];
        const char *corps = nullptr;
        qint64 b = 0, lisibles = 0;
        if (place.position >= 0) {
            qint64 n = 0;
            const char *d = lecture.octets(place.position, place.taille, &n);
            int h = 0;
            if (!d || !EnTeteTexteRecette(d, place.taille, h, b) || h + b != place.taille) {
                douteuses.push_back(quint32(k));
                continue;
            }
            corps = d + h;
            lisibles = n - h;
            if (b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0) {
                corps += 7;
                b -= 7;
                lisibles -= 7;
            }
        }
        ProfilCompactOctets(corps, b, lisibles, p);
        Part &part = partPour(id, p.mots.size());
        s.placeA(k, int(k + 1), p, *part.bloc, part.debut, part.grands);
        s.relie(k, *part.bloc, part.debut);
        part.debut += p.mots.size();
    }
    signale(dernier);
    // The thread may end with this tranche.
    if (!g_part.grands.empty()) {
        const std::lock_guard verrou(id.blocs);
        rendGrands(g_part);
    }
}

} // namespace

bool IdentifieRecettes()
{
    TauxSimilariteMini = 0;
    EcartMotsMaxi = 0;
    g_bilan = {};
    QFile::remove(CheminsFichiers.CheminRecettesSimilaires);
    statut(QStringLiteral("Identification des recettes"));
    evenements();
    g_ecriture.abandonne();
    g_signatures.vide();
    const size_t total = size_t(std::max(0, NbRecettes));
    // Everything the threads read is taken here: events let run on this thread may change the store's
    // caches meanwhile. The open text file stays the one read even if a new one is renamed over it.
    Identification id;
    FichierBrut textes;
    if (textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
        id.longueurTextes = std::max<qint64>(0, textes.taille());
    id.textes = &textes;
    id.appelant = std::this_thread::get_id();
    const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
    const int tranches = int(std::clamp<size_t>(total / kRecettesParTranche, 1, kTranchesMax));
    const auto premier = [&](int t) { return size_t(qint64(total) * t / tranches); };
    // Where each text lies, taken on threads (no event runs meanwhile).
    ReserveGrandesPages(id.places, total);
    id.places.resize(total);
    RepartitTranches(tranches, filsDisponibles(), [&](int t) {
        for (size_t r = premier(t); r < premier(t + 1); ++r) {
            PlaceTexte &place = id.places[r];
            place = {-1, 0};
            if (r >= enregs.size())
                continue;
            const EnregIndexTexte &e = enregs[r];
            if (e.Position >= 1 && e.Taille >= 3) {
                // A record past the file is left to the usual reading, which reports it.
                const bool dansLeFichier = e.Position - 1 + e.Taille <= double(id.longueurTextes);
                place = dansLeFichier ? PlaceTexte{qint64(e.Position) - 1, qint64(e.Taille)}
                                      : PlaceTexte{id.longueurTextes, 3};
            }
        }
    });
    Signatures s;
    ReserveGrandesPages(s.totaux, total);
    ReserveGrandesPages(s.numeros, total);
    ReserveGrandesPages(s.mots, total);
    ReserveGrandesPages(s.longueurs, total);
    ReserveGrandesPages(s.esquisses, total);
    s.dimensionne(total);
    id.signatures = &s;
    id.douteuses.resize(size_t(tranches));
    {
        // The calling thread's part forgotten however the threads end.
        struct Oubli {
            ~Oubli() { g_part = {}; }
        } oubli;
        if (total > 0)
            RepartitTranches(tranches, filsDisponibles(), [&](int t) {
                identifieTranche(id, premier(t), premier(t + 1), id.douteuses[size_t(t)]);
            });
    }
    // Texts the threads could not take as their records say: read the usual way, into a block of their own.
    s.blocs.push_back(std::make_unique<BlocMots>());
    BlocMots &reste = *s.blocs.back();
    ProfilCompact p;
    std::vector<std::pair<size_t, size_t>> debutsReste;
    for (const std::vector<quint32> &douteuses : id.douteuses)
        for (const quint32 r : douteuses) {
            if (id.arret || arret()) {
                id.arret = true;
                break;
            }
            const EnregIndexTexte e = LitEnregIndexTexte(int(r) + 1);
            bool stocke = false, personnelle = false;
            ProfilCompactTexte(LitTexteRecette(qint64(e.Position), e.Taille, stocke, personnelle), p);
            TrieMotsParCrc(p.mots);
            debutsReste.push_back({r, s.place(r, int(r) + 1, p, reste)});
        }
    if (id.arret) {
        g_bilan.arrete = true;
        TermineRechercheSimilaires();
        return false;
    }
    s.relie(reste, debutsReste);
    s.relieGrandsNombres();
    VecteurBrut<PlaceTexte>().swap(id.places);
    s.trie();
    g_signatures = std::move(s);
    const bool ok = g_ecriture.lance(g_signatures);
    jauge(50);
    return ok;
}
