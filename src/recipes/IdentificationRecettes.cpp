// The identification: the signature of every stored text, computed on several threads from the stored
// bytes of the mapped text file, then sorted, kept in memory and written to Tmp\RecettesIdent.tmp.
#include "recipes/RecettesSimilaires.h"
#include "recipes/SimilairesInterne.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include "recipes/FichierProjete.h"
#include "recipes/MagasinRecettes.h"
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

// What the threads of the identification share.
struct Identification {
    const char *octets = nullptr; // the text file's bytes (nullptr when it could not be read)
    qint64 longueurTextes = 0;
    VecteurBrut<PlaceTexte> places;
    Signatures *signatures = nullptr;
    std::vector<std::vector<quint32>> douteuses; // by tranche: recipes left to the calling thread
    std::atomic<bool> arret{false};
    std::atomic<int> faites{0};
    std::thread::id appelant;
    CadenceSuivi cadence;
};

// What a thread of the identification reuses from one tranche to the next; dropped by the calling thread
// at the end of the run.
struct Brouillons {
    BlocMots mots;
    std::vector<std::pair<size_t, size_t>> debuts;
};
thread_local Brouillons g_brouillons;

// The signatures of recipes premier to dernier - 1 (0-based) into the block, from the mapped text file. A
// text whose frame does not read as its record says is left to the calling thread, which reads it the
// usual way (and reports it).
void identifieTranche(Identification &id, size_t premier, size_t dernier, BlocMots &bloc,
                      std::vector<quint32> &douteuses)
{
    Signatures &s = *id.signatures;
    // The words go to the thread's draft, then into a block of their exact size.
    BlocMots &brouillon = g_brouillons.mots;
    std::vector<std::pair<size_t, size_t>> &debuts = g_brouillons.debuts; // recipe, where its words start
    debuts.clear();
    brouillon.crcs.clear();
    brouillon.nombres.clear();
    brouillon.grands.clear();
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
            const char *d = id.octets ? id.octets + place.position : nullptr;
            int h = 0;
            if (!d || place.position + place.taille > id.longueurTextes
                || !EnTeteTexteRecette(d, place.taille, h, b) || h + b != place.taille) {
                douteuses.push_back(quint32(k));
                continue;
            }
            corps = d + h;
            lisibles = id.longueurTextes - (place.position + h);
            if (b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0) {
                corps += 7;
                b -= 7;
                lisibles -= 7;
            }
        }
        ProfilCompactOctets(corps, b, lisibles, p);
        debuts.push_back({k, s.place(k, int(k + 1), p, brouillon)});
    }
    signale(dernier);
    bloc.crcs.assign(brouillon.crcs.begin(), brouillon.crcs.end());
    bloc.nombres.assign(brouillon.nombres.begin(), brouillon.nombres.end());
    bloc.grands = brouillon.grands;
    s.relie(bloc, debuts);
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
    std::vector<FichierProjete> projection;
    projection.emplace_back(textes, id.longueurTextes, FichierProjete::Lecture::ParTranches);
    id.octets = projection.front().donnees();
    id.appelant = std::this_thread::get_id();
    const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
    const int tranches = int(std::clamp<size_t>(total / kRecettesParTranche, 1, kTranchesMax));
    const auto premier = [&](int t) { return size_t(qint64(total) * t / tranches); };
    // Where each text lies, taken on threads (no event runs meanwhile).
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
    s.dimensionne(total);
    id.signatures = &s;
    s.blocs.resize(size_t(tranches) + 1);
    id.douteuses.resize(size_t(tranches));
    for (int t = 0; t <= tranches; ++t)
        s.blocs[size_t(t)] = std::make_unique<BlocMots>();
    // The mapped pages are let go of from this process (the system keeps them in its cache) behind the
    // tranches all done, some megabytes at a time: the mapping never holds the whole file, and few calls
    // interrupt the threads. The texts mostly follow the recipes in the file; one that does not is read
    // again from the cache.
    const std::unique_ptr<std::atomic<bool>[]> faites(new std::atomic<bool>[size_t(tranches)]{});
    std::mutex relache;
    int curseur = 0;
    qint64 relacheJusqua = 0;
    const auto termine = [&](int t) {
        faites[size_t(t)].store(true, std::memory_order_release);
        const std::unique_lock verrou(relache, std::try_to_lock);
        if (!verrou.owns_lock())
            return;
        while (curseur < tranches && faites[size_t(curseur)].load(std::memory_order_acquire))
            ++curseur;
        qint64 borne = id.longueurTextes;
        for (size_t r = premier(curseur); curseur < tranches && r < premier(curseur + 1); ++r)
            if (id.places[r].position >= 0) {
                borne = id.places[r].position;
                break;
            }
        constexpr qint64 kRelacheMin = qint64(16) << 20;
        if (borne - relacheJusqua >= kRelacheMin || (curseur == tranches && borne > relacheJusqua)) {
            projection.front().relache(relacheJusqua, borne - relacheJusqua);
            relacheJusqua = borne;
        }
    };
    if (total > 0)
        RepartitTranches(tranches, filsDisponibles(), [&](int t) {
            identifieTranche(id, premier(t), premier(t + 1), *s.blocs[size_t(t)], id.douteuses[size_t(t)]);
            termine(t);
        });
    g_brouillons = {};
    // Texts the threads could not take as their records say: read the usual way, into a block of their own.
    BlocMots &reste = *s.blocs[size_t(tranches)];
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
