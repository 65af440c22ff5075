// The search by words on the large synthetic store (250,000 recipes unless MIJOTIN_BENCH_RECETTES says
// otherwise), each figure against references run in the same benchmark on the same files:
// - whole-word mode, two words, title and text, every recipe scanned: against `wc -l` over both store
//   files and against `LC_ALL=C grep -c -i -F` of one of the words over Recettes2.dat;
// - search-and-replace changing 1,000 recipes (scan, then one rewrite of the store): against the same
//   search without replacement plus one copy of both store files.
#include "store_gen.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RechercheParMots.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>
#include <vector>


namespace {
using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point t0)
{
    return std::chrono::duration<double>(Horloge::now() - t0).count();
}

// Points the program at a store folder and brings its indexes up to date. The dish types 1 to 15 are
// rows of the table, so that every generated recipe can be a hit.
bool ouvreMagasin(const QString &dossier, int n)
{
    TableTypesPlats = {};
    for (int i = 1; i <= 15; ++i)
        TableTypesPlats.Lignes[size_t(i)] = {QStringLiteral("Type ") + QString::number(i),
                                             QStringLiteral("T-") + QString::number(i)};
    TableTypesPlats.Nb = 15;
    RemplitCheminsFichiers(dossier);
    ChargeMagasinBanc();
    return NbRecettes == n;
}

CriteresRechercheMots motsEntiers()
{
    CriteresRechercheMots c;
    c.texteCherche = QStringLiteral("chocolat sucre");
    c.modeChaine = false;
    c.titre = true;
    c.texte = true;
    c.limite = INT_MAX; // every recipe is scanned
    return c;
}

void MotsEntiersContreWcEtGrep(benchmark::State &state)
{
    MagasinGenere m;
    if (!MagasinDeBanc(nbRecettesBanc(), m) || !ouvreMagasin(m.dossier, m.nbRecettes)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    const std::vector<std::string> wc = {"wc", "-l", CheminsFichiers.CheminRecettes.toStdString(),
                                         CheminsFichiers.CheminRecettes2.toStdString()};
    const std::vector<std::string> grep = {"env", "LC_ALL=C", "grep", "-c", "-i", "-F", "chocolat",
                                           CheminsFichiers.CheminRecettes2.toStdString()};
    lanceCommande(wc); // files in the page cache for every side
    std::vector<double> ratiosWc, ratiosGrep, tWc, tGrep, tNous;
    size_t hits = 0;
    for (auto _ : state) {
        const double w = lanceCommande(wc);
        const double g = lanceCommande(grep);
        const auto t0 = Horloge::now();
        ResultatRechercheMots r;
        ParcourtRechercheMots(motsEntiers(), {}, r);
        const double t = secondesDepuis(t0);
        hits = r.trouvailles.size();
        tWc.push_back(w);
        tGrep.push_back(g);
        tNous.push_back(t);
        ratiosWc.push_back(t / w);
        ratiosGrep.push_back(t / g);
        state.SetIterationTime(t);
    }
    state.counters["recettes"] = NbRecettes;
    state.counters["trouvees"] = double(hits);
    state.counters["nous_ms"] = mediane(tNous) * 1e3;
    state.counters["wc_ms"] = mediane(tWc) * 1e3;
    state.counters["grep_ms"] = mediane(tGrep) * 1e3;
    state.counters["ratio_wc"] = mediane(ratiosWc);
    state.counters["ratio_grep"] = mediane(ratiosGrep);
}

CriteresRechercheMots remplacement(bool remplacer)
{
    CriteresRechercheMots c;
    c.texteCherche = QStringLiteral("beurre");
    c.modeChaine = true;
    c.titre = true;
    c.texte = true;
    c.limite = 1000;
    c.remplacer = remplacer;
    c.remplacement = QStringLiteral("beurre doux");
    return c;
}

bool copie(const QString &source, const QString &cible)
{
    QFile::remove(cible);
    return QFile::copy(source, cible);
}

void RemplacementContreRechercheEtCopie(benchmark::State &state)
{
    MagasinGenere m;
    if (!MagasinDeBanc(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    QTemporaryDir travail;
    const QString dossier = travail.path() + QStringLiteral("/Mijotin");
    for (const char *d : {"Recettes", "Tmp", "Parametres", "Structure", "Copie"})
        QDir().mkpath(dossier + QLatin1Char('/') + QLatin1String(d));
    const QString source = m.dossier + QStringLiteral("/Recettes/");
    const std::vector<std::string> cp = {"cp", (source + QStringLiteral("Recettes.dat")).toStdString(),
                                         (source + QStringLiteral("Recettes2.dat")).toStdString(),
                                         (dossier + QStringLiteral("/Copie/")).toStdString()};
    // The copies flushed to disk, as the rewrite flushes its work files before they replace the store.
    const std::vector<std::string> sync = {"sync", (dossier + QStringLiteral("/Copie/Recettes.dat")).toStdString(),
                                           (dossier + QStringLiteral("/Copie/Recettes2.dat")).toStdString()};
    std::vector<double> ratios, ratiosSync, tNous, tRef, tCp, tCpSync, tEcriture;
    size_t changees = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool pret = true;
        for (const char *f : {"Recettes/Recettes.dat", "Recettes/Recettes2.dat", "Recettes/Commentaire.dat",
                              "Tmp/Favorites.dat"})
            pret = pret && copie(m.dossier + QLatin1Char('/') + QLatin1String(f), dossier + QLatin1Char('/') + QLatin1String(f));
        pret = pret && ouvreMagasin(dossier, m.nbRecettes);
        state.ResumeTiming();
        if (!pret) {
            state.SkipWithError("copie du magasin impossible");
            return;
        }
        const double c = lanceCommande(cp);
        const double cs = c + lanceCommande(sync);
        auto t0 = Horloge::now();
        ResultatRechercheMots seule;
        ParcourtRechercheMots(remplacement(false), {}, seule);
        const double recherche = secondesDepuis(t0);
        t0 = Horloge::now();
        ResultatRechercheMots r;
        ParcourtRechercheMots(remplacement(true), {}, r);
        const auto t1 = Horloge::now();
        const BilanRemplacement bilan = AppliqueRemplacements(r);
        const double t = secondesDepuis(t0);
        tEcriture.push_back(secondesDepuis(t1));
        if (!bilan.ecrit) {
            state.SkipWithError(r.changements.empty() ? "aucun changement" : "réécriture refusée");
            return;
        }
        changees = bilan.numeros.size();
        tNous.push_back(t);
        tRef.push_back(recherche);
        tCp.push_back(c);
        tCpSync.push_back(cs);
        ratios.push_back(t / (recherche + c));
        ratiosSync.push_back(t / (recherche + cs));
        state.SetIterationTime(t);
    }
    state.counters["changees"] = double(changees);
    state.counters["nous_ms"] = mediane(tNous) * 1e3;
    state.counters["recherche_ms"] = mediane(tRef) * 1e3;
    state.counters["cp_ms"] = mediane(tCp) * 1e3;
    state.counters["reecriture_ms"] = mediane(tEcriture) * 1e3;
    state.counters["cp_sync_ms"] = mediane(tCpSync) * 1e3;
    state.counters["ratio"] = mediane(ratios);
    state.counters["ratio_sync"] = mediane(ratiosSync);
}
} // namespace

BENCHMARK(MotsEntiersContreWcEtGrep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RemplacementContreRechercheEtCopie)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return LanceBancs(argc, argv);
}
