// The recipe store on a large synthetic collection (250,000 recipes unless MIJOTIN_BENCH_RECETTES says
// otherwise), each figure against a reference run in the same benchmark on the same files:
// - counting the recipes and rebuilding both indexes, against `wc -l` over the two store files;
// - reading 10,000 random recipes (entry and text) by number, against plain positioned reads of the
//   same bytes at offsets known in advance;
// - appending one recipe to a store of 10,000 and of 250,000 recipes (the ratio shows it does not grow);
// - the peak memory of a scan of the whole store, against the store's size on disk.
#include "store_gen.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Categories.h"
#include "recipes/MagasinRecettes.h"

#include <QFile>
#include "memoire_processus.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {
using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point t0)
{
    return std::chrono::duration<double>(Horloge::now() - t0).count();
}

// Each iteration times the reference and our side one right after the other; the median of the
// per-iteration ratios holds while other programs load the machine.

// Points the program at a benchmark store of n recipes with up-to-date indexes.
bool prepare(int n, MagasinGenere &m)
{
    if (!MagasinDeBanc(n, m))
        return false;
    RemplitCheminsFichiers(m.dossier);
    ChargeMagasinBanc();
    return NbRecettes == n;
}

void IndexationContreWc(benchmark::State &state)
{
    MagasinGenere m;
    if (!prepare(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    const std::vector<std::string> wc = {"wc", "-l", CheminsFichiers.CheminRecettes.toStdString(),
                                         CheminsFichiers.CheminRecettes2.toStdString()};
    lanceCommande(wc); // files in the page cache for both sides
    double reference = 0, nous = 0, comptage = 0, titre = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double r = lanceCommande(wc);
        reference += r;
        const auto t0 = Horloge::now();
        OublieCachesMagasin(); // nothing carried over: a full count and two full rebuilds
        ComptabiliseRecettes();
        const auto t1 = Horloge::now();
        ConstruitIndexTitre(false);
        const auto t2 = Horloge::now();
        benchmark::DoNotOptimize(CreeIndexRecettes());
        const double t = secondesDepuis(t0);
        comptage += std::chrono::duration<double>(t1 - t0).count();
        titre += std::chrono::duration<double>(t2 - t1).count();
        nous += t;
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    const double it = double(state.iterations());
    state.counters["recettes"] = NbRecettes;
    state.counters["comptage_ms"] = comptage / it * 1e3;
    state.counters["index_titre_ms"] = titre / it * 1e3;
    state.counters["index_texte_ms"] = (nous - comptage - titre) / it * 1e3;
    state.counters["wc_ms"] = reference / it * 1e3;
    state.counters["nous_ms"] = nous / it * 1e3;
    state.counters["ratio"] = mediane(ratios);
}

// `wc -l Recettes.dat`, the reference of the benchmarks below, run once before their first iteration so
// that its own files are in the page cache.
std::vector<std::string> wcEntrees()
{
    std::vector<std::string> wc = {"wc", "-l", CheminsFichiers.CheminRecettes.toStdString()};
    lanceCommande(wc);
    return wc;
}

// What a start with valid caches does with the store: the count of the entries and the check of both
// index caches against it (IndexRecettesConformes), against `wc -l Recettes.dat`.
void ComptageEtCachesContreWc(benchmark::State &state)
{
    MagasinGenere m;
    if (!prepare(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    const std::vector<std::string> wc = wcEntrees();
    std::vector<double> ratios, comptages, caches, references;
    for (auto _ : state) {
        const double r = lanceCommande(wc);
        const auto t0 = Horloge::now();
        OublieCachesMagasin();
        ComptabiliseRecettes();
        const auto t1 = Horloge::now();
        const bool conformes = IndexRecettesConformes();
        const double t = secondesDepuis(t0);
        if (!conformes) {
            state.SkipWithError("caches non conformes");
            return;
        }
        comptages.push_back(std::chrono::duration<double>(t1 - t0).count());
        caches.push_back(t - comptages.back());
        references.push_back(r);
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    state.counters["recettes"] = NbRecettes;
    state.counters["comptage_ms"] = mediane(comptages) * 1e3;
    state.counters["caches_ms"] = mediane(caches) * 1e3;
    state.counters["wc_ms"] = mediane(references) * 1e3;
    state.counters["ratio"] = mediane(ratios);
}

// The category index rebuilt from the entries (the first start on a new store does it), against
// `wc -l Recettes.dat`.
void CategoriesContreWc(benchmark::State &state)
{
    MagasinGenere m;
    if (!prepare(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    const std::vector<std::string> wc = wcEntrees();
    std::vector<double> ratios, nous, references;
    for (auto _ : state) {
        const double r = lanceCommande(wc);
        const auto t0 = Horloge::now();
        benchmark::DoNotOptimize(EcritIndexCategories());
        const double t = secondesDepuis(t0);
        references.push_back(r);
        nous.push_back(t);
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    state.counters["recettes"] = NbRecettes;
    state.counters["categories_ms"] = mediane(nous) * 1e3;
    state.counters["wc_ms"] = mediane(references) * 1e3;
    state.counters["ratio"] = mediane(ratios);
}

struct Emplacement {
    qint64 entree, longueurEntree, texte, longueurTexte;
};

void LectureAleatoireContreLectureBrute(benchmark::State &state)
{
    MagasinGenere m;
    if (!prepare(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    const bool partage = state.range(0) != 0;
    std::mt19937 g(7);
    std::uniform_int_distribution<int> tirage(1, NbRecettes);
    std::vector<int> numeros(10000);
    for (int &n : numeros)
        n = tirage(g);
    // The bytes the store reads for each recipe, located beforehand for the reference.
    std::vector<Emplacement> places;
    for (int n : numeros) {
        const qint64 debut = LitPositionTitre(n, false) - 1;
        const qint64 fin = n < NbRecettes ? LitPositionTitre(n + 1, false) - 1 : m.octetsEntrees;
        const EnregIndexTexte r = LitEnregIndexTexte(n);
        places.push_back({debut, fin - debut, qint64(r.Position) - 1, qint64(r.Taille)});
    }
    const int fdEntrees = ::open(CheminsFichiers.CheminRecettes.toLocal8Bit().constData(), O_RDONLY);
    const int fdTextes = ::open(CheminsFichiers.CheminRecettes2.toLocal8Bit().constData(), O_RDONLY);
    std::vector<char> tampon(1 << 20);
    std::vector<double> ratios;
    double reference = 0, nous = 0;
    qint64 octets = 0;
    for (auto _ : state) {
        auto t0 = Horloge::now();
        for (const Emplacement &p : places) {
            octets += ::pread(fdEntrees, tampon.data(), size_t(p.longueurEntree), p.entree);
            octets += ::pread(fdTextes, tampon.data(), size_t(p.longueurTexte), p.texte);
        }
        const double r = secondesDepuis(t0);
        reference += r;
        t0 = Horloge::now();
        if (partage) {
            OuvreIndexTitre();
            OuvreFichierTitre();
        }
        for (int n : numeros) {
            EntreeRecette e;
            QString texte;
            bool perso = false;
            if (partage) {
                // The bulk scans' way: shared handles, then the text through the content index.
                e = LitFicheRecette(n, true, true);
                const EnregIndexTexte r = LitEnregIndexTexte(n);
                bool stocke;
                texte = LitTexteRecette(qint64(r.Position), r.Taille, stocke, perso);
            } else if (!LitRecette(n, e, texte, perso)) {
                state.SkipWithError("recette illisible");
                break;
            }
            benchmark::DoNotOptimize(e.Titre.size() + texte.size());
        }
        if (partage) {
            FermeFichierTitre();
            FermeIndexTitre();
        }
        const double t = secondesDepuis(t0);
        nous += t;
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    for (int fd : {fdEntrees, fdTextes})
        ::close(fd);
    benchmark::DoNotOptimize(octets);
    const double it = double(state.iterations());
    state.counters["reference_ms"] = reference / it * 1e3;
    state.counters["nous_ms"] = nous / it * 1e3;
    state.counters["ratio"] = mediane(ratios);
}

// Mean time of one append (entry, text, count, content index) over `fois` appends; the store is cut
// back to its size afterwards.
double tempsAjout(int n, int fois)
{
    MagasinGenere m;
    if (!prepare(n, m))
        return -1;
    const EntreeRecette e{QStringLiteral("Tarte aux mirabelles"), QString(), QStringLiteral("Fêtes"), QString(),
                          QStringLiteral("0"), QStringLiteral("4")};
    const QString texte = QStringLiteral("Pour 6 personnes#500 g de mirabelles#1 pâte brisée#Préchauffez le four."
                                         "#Garnissez la pâte de mirabelles dénoyautées et enfournez 35 minutes.");
    std::vector<double> temps;
    for (int i = 0; i < fois; ++i) {
        const auto t0 = Horloge::now();
        // Entry, text, count and content index, as the recipe window's save of a new recipe does it.
        if (!AjouteRecetteMagasin(e, texte, false))
            return -1;
        temps.push_back(secondesDepuis(t0));
    }
    if (NbRecettes != n + fois)
        return -1;
    // The median: one append, without the odd slow system call.
    std::sort(temps.begin(), temps.end());
    const double t = temps[temps.size() / 2];
    // Back to the generated store.
    ::truncate(CheminsFichiers.CheminRecettes.toLocal8Bit().constData(), m.octetsEntrees);
    ::truncate(CheminsFichiers.CheminRecettes2.toLocal8Bit().constData(), m.octetsTextes);
    OublieCachesMagasin();
    QFile::remove(CheminsFichiers.CheminIndexTitreRecette);
    QFile::remove(CheminsFichiers.CheminIndexTxtRecette);
    return t;
}

void AjoutPetitContreGrandMagasin(benchmark::State &state)
{
    double petit = 0, grand = 0;
    for (auto _ : state) {
        const double p = tempsAjout(10000, 200);
        const double t = tempsAjout(nbRecettesBanc(), 200);
        if (p <= 0 || t <= 0) {
            state.SkipWithError("ajout impossible");
            break;
        }
        petit += p;
        grand += t;
        state.SetIterationTime(t);
    }
    const double it = double(state.iterations());
    state.counters["ajout_10000_us"] = petit / it * 1e6;
    state.counters["ajout_grand_us"] = grand / it * 1e6;
    state.counters["ratio"] = grand / petit;
}

// Runs first, so that no earlier benchmark's freed memory hides what the scan takes.
void MemoireDuParcours(benchmark::State &state)
{
    MagasinGenere m;
    if (!MagasinDeBanc(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    RemplitCheminsFichiers(m.dossier);
    OublieCachesMagasin();
    qint64 pic = 0, depart = 0;
    for (auto _ : state) {
        // Reset the peak to the present size, then scan: count, both indexes, every entry, every text,
        // the category index.
        QFile raz(QStringLiteral("/proc/self/clear_refs"));
        if (raz.open(QIODevice::WriteOnly)) {
            raz.write("5");
            raz.close();
        }
        depart = lireKo("VmRSS:");
        ComptabiliseRecettes();
        ConstruitIndexTitre(false);
        CreeIndexRecettes();
        qint64 total = 0;
        ParcourtEntrees([&](int, const EntreeRecette &e) {
            total += e.Titre.size();
            return true;
        });
        for (int n = 1; n <= NbRecettes; ++n) {
            const EnregIndexTexte r = LitEnregIndexTexte(n);
            bool stocke, perso;
            total += LitTexteRecette(qint64(r.Position), r.Taille, stocke, perso).size();
        }
        EcritIndexCategories();
        benchmark::DoNotOptimize(total);
        pic = std::max(pic, lireKo("VmHWM:"));
    }
    const double magasinMo = double(m.octetsEntrees + m.octetsTextes) / (1 << 20);
    state.counters["magasin_Mo"] = magasinMo;
    state.counters["rss_depart_Mo"] = double(depart) / 1024;
    state.counters["pic_Mo"] = double(pic) / 1024;
    state.counters["croissance_Mo"] = double(pic - depart) / 1024;
    state.counters["ratio"] = double(pic - depart) / 1024 / magasinMo;
}
}

BENCHMARK(MemoireDuParcours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CategoriesContreWc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ComptageEtCachesContreWc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(IndexationContreWc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(LectureAleatoireContreLectureBrute)
    ->ArgName("partage")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);
BENCHMARK(AjoutPetitContreGrandMagasin)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

int main(int argc, char **argv)
{
    return LanceBancs(argc, argv);
}
