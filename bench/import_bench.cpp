// Import and export on the large synthetic store (250,000 recipes unless MIJOTIN_BENCH_RECETTES says
// otherwise), each figure against a reference measured in the same run on the same files:
// - reading a file of 10,000 recipes, in test mode (work file written) and in add mode (added to a copy
//   of the store), against parsing the same file alone (target: at most 3 x);
// - adding recipes to a store of 10,000 and of 250,000 (the time per recipe does not grow with the store);
// - exporting every personal recipe of the store, against one plain read of Recettes2.dat (at most 2 x).
#include "store_gen.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/ExportRecettes.h"
#include "recipes/ImportRecettes.h"
#include "recipes/MagasinRecettes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {
using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point t0)
{
    return std::chrono::duration<double>(Horloge::now() - t0).count();
}

// Also the exact count the import benchmark demands back, so an incomplete parse or addition fails
// the run instead of looking fast.
constexpr int NbImport = 10000;

// Fourteen pairs, "Type 1"/"T-1" to "Type 14"/"T-14". The first strings match the "#Type n"
// headings that fichierImport writes, and "T-2" serves as cleType in the per-recipe benchmark.
QVector<TypePlatImport> typesBanc()
{
    QVector<TypePlatImport> t;
    for (int k = 1; k <= 14; ++k)
        t.append({QStringLiteral("Type %1").arg(k), QStringLiteral("T-%1").arg(k)});
    return t;
}

// An import file of n recipes drawn from the shipped recipes, in the export's layout.
QByteArray fichierImport(int n)
{
    const VocabulaireDonnees &v = Vocabulaire();
    // The fixed seed makes each run draw the same recipes, so timings compare the same file.
    std::mt19937 alea(7);
    QString s;
    // The emptiness test also protects the modulo below from a zero divisor; an empty vocabulary
    // gives an empty file.
    for (int i = 0; i < n && !v.recettes.empty(); ++i) {
        const RecetteDonnees &r = v.recettes[alea() % v.recettes.size()];
        // The types cycle: i = 0 and i = 14 both give "#Type 1". The index after the title tells
        // apart two draws of the same recipe.
        s += QStringLiteral("#Type %1\r\n>1%2\r\n>2%3\r\n%4 %5\r\n").arg(1 + i % 14).arg(r.categorie1, r.categorie2, r.titre).arg(i);
        // The recipe's text goes on a single line, its own lines joined by '#', and a lone "-"
        // closes the recipe.
        s += r.lignes.join(QLatin1Char('#')) + QStringLiteral("\r\n-\r\n");
    }
    return Codec1252::encode(s);
}

// A copy of the bench store of n recipes in its own folder, indexes up to date.
bool copieMagasin(int n, const QString &cible)
{
    MagasinGenere m;
    if (!MagasinDeBanc(n, m))
        return false;
    for (const char *d : {"Recettes", "Tmp"})
        QDir(cible).mkpath(QString::fromLatin1(d));
    for (const char *f : {"Recettes/Recettes.dat", "Recettes/Recettes2.dat"}) {
        // QFile::copy refuses to overwrite, and the target folder is reused between iterations:
        // without this removal the second copy would fail.
        QFile::remove(cible + QLatin1Char('/') + QString::fromLatin1(f));
        if (!QFile::copy(m.dossier + QLatin1Char('/') + QString::fromLatin1(f), cible + QLatin1Char('/') + QString::fromLatin1(f)))
            return false;
    }
    // The global paths must point to the copy before the load, otherwise the previous folder's
    // store would be used.
    RemplitCheminsFichiers(cible);
    ChargeMagasinBanc();
    // A store that loads with any other number of recipes counts as a failed copy.
    return NbRecettes == n;
}

// Times a parse alone, then a full import of the same file (parse, work file and, in add mode,
// addition to the store), and reports the second over the first.
void ImportContreAnalyseSeule(benchmark::State &state)
{
    const bool ajout = state.range(0) != 0;
    QTemporaryDir dossier;
    const QString source = dossier.filePath(QStringLiteral("recettes.txt"));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(fichierImport(NbImport)) < 0) {
        state.SkipWithError("fichier d'import impossible");
        return;
    }
    // Closing flushes the buffered bytes; the parser reopens the file by its path.
    f.close();
    const QString magasin = dossier.filePath(QStringLiteral("magasin"));
    std::vector<double> ratios;
    double reference = 0, nous = 0;
    for (auto _ : state) {
        // Add mode takes a fresh copy each time, otherwise the second iteration would start with
        // 10,000 recipes too many. The reported time comes from SetIterationTime; the pause keeps
        // the copy out of the library's own timers.
        if (ajout) {
            state.PauseTiming();
            if (!copieMagasin(nbRecettesBanc(), magasin)) {
                state.SkipWithError("magasin de banc impossible");
                return;
            }
            state.ResumeTiming();
        } else {
            RemplitCheminsFichiers(dossier.path());
            QDir(dossier.path()).mkpath(QStringLiteral("Tmp"));
        }
        auto t0 = Horloge::now();
        const ResultatImport seul = LitImportRecettes(source, ReglagesImport(), typesBanc());
        const double r = secondesDepuis(t0);
        benchmark::DoNotOptimize(seul.recettes.size());
        t0 = Horloge::now();
        // Parsed again rather than reusing the first result, so that the import's time contains a
        // whole parse: 40 ms alone against 100 ms in all gives a ratio of 2.5.
        const ResultatImport lu = LitImportRecettes(source, ReglagesImport(), typesBanc());
        EcritTravailImport(CheminsFichiers.CheminImportRecettes, lu.recettes);
        int ajoutees = 0;
        if (ajout)
            ajoutees = AjouteRecettesImportees(CheminsFichiers.CheminImportRecettes, nullptr);
        QFile::remove(CheminsFichiers.CheminImportRecettes);
        const double t = secondesDepuis(t0);
        // In test mode nothing is added, so only the parsed count is checked.
        if (lu.recettes.size() != NbImport || (ajout && ajoutees != NbImport)) {
            state.SkipWithError("import incomplet");
            return;
        }
        reference += r;
        nous += t;
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    // The two times are means over the iterations while the ratio is taken from the per-iteration
    // ratios, so it need not equal their quotient.
    const double it = double(state.iterations());
    state.counters["analyse_seule_ms"] = reference / it * 1e3;
    state.counters["nous_ms"] = nous / it * 1e3;
    state.counters["ratio"] = mediane(ratios);
}

// Time per added recipe on a small and on the large store.
void AjoutParRecettePetitContreGrand(benchmark::State &state)
{
    QTemporaryDir dossier;
    QVector<RecetteImportee> recettes;
    // One batch, built once outside the timing, serves both stores, so only the store size
    // differs.
    for (int i = 0; i < 1000; ++i) {
        RecetteImportee r;
        r.titre = QStringLiteral("Banc %1").arg(i);
        r.cleType = QStringLiteral("T-2");
        r.categorie1 = QStringLiteral("Inconnue");
        r.texte = QStringLiteral("Une ligne de texte#et une autre, assez longue pour ressembler à une recette.");
        recettes.append(r);
    }
    std::vector<double> ratios;
    double petit = 0, grand = 0;
    for (auto _ : state) {
        double temps[2];
        for (int k = 0; k < 2; ++k) {
            state.PauseTiming();
            const QString magasin = dossier.filePath(QStringLiteral("m%1").arg(k));
            // The copy must come first: it sets the paths, including that of the work file written
            // next. The || keeps that order and skips the write if the copy fails.
            if (!copieMagasin(k == 0 ? 10000 : nbRecettesBanc(), magasin)
                || !EcritTravailImport(CheminsFichiers.CheminImportRecettes, recettes)) {
                state.SkipWithError("magasin de banc impossible");
                return;
            }
            state.ResumeTiming();
            const auto t0 = Horloge::now();
            AjouteRecettesImportees(CheminsFichiers.CheminImportRecettes, nullptr);
            // Seconds per recipe: a batch of 1,000 added in 0.05 s gives 50 µs.
            temps[k] = secondesDepuis(t0) / recettes.size();
        }
        petit += temps[0];
        grand += temps[1];
        // Close to 1 when the cost of an addition does not depend on the store size.
        ratios.push_back(temps[1] / temps[0]);
        state.SetIterationTime(temps[0] + temps[1]);
    }
    const double it = double(state.iterations());
    state.counters["petit_us"] = petit / it * 1e6;
    state.counters["grand_us"] = grand / it * 1e6;
    state.counters["ratio"] = mediane(ratios);
}

// Each iteration reads the text file in 1 MiB blocks as a reference, then times the export of the
// personal recipes from the same store.
void ExportContreLectureBrute(benchmark::State &state)
{
    QTemporaryDir dossier;
    MagasinGenere m;
    if (!OuvreMagasinDeBanc(state, m))
        return;
    const QString sortie = dossier.filePath(QStringLiteral("export.txt"));
    std::vector<double> ratios;
    double reference = 0, nous = 0;
    int nb = 0;
    for (auto _ : state) {
        auto t0 = Horloge::now();
        QFile f(CheminsFichiers.CheminRecettes2);
        qint64 octets = 0;
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray tampon(1 << 20, '\0');
            for (qint64 lu; (lu = f.read(tampon.data(), tampon.size())) > 0;)
                octets += lu;
        }
        benchmark::DoNotOptimize(octets);
        const double r = secondesDepuis(t0);
        t0 = Horloge::now();
        nb = ExporteRecettesPersonnelles(sortie, ReglagesImport(), typesBanc());
        const double t = secondesDepuis(t0);
        // An export of nothing would be quick and give a flattering ratio, so it is an error.
        if (nb <= 0) {
            state.SkipWithError("aucune recette exportée");
            return;
        }
        reference += r;
        nous += t;
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    const double it = double(state.iterations());
    // Has to happen before the function returns, since the temporary folder and the export in it
    // are then deleted.
    GardeSortie(QStringLiteral("export.txt"), sortie);
    state.counters["recettes_exportees"] = nb;
    state.counters["lecture_ms"] = reference / it * 1e3;
    state.counters["nous_ms"] = nous / it * 1e3;
    state.counters["ratio"] = mediane(ratios);
}
}

// Registers two runs, ajout = 0 for test mode and ajout = 1 for add mode.
BENCHMARK(ImportContreAnalyseSeule)->ArgName("ajout")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AjoutParRecettePetitContreGrand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportContreLectureBrute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return LanceBancs(argc, argv);
}
