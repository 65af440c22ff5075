// The start-up, from the first step to the shown main window, on two program folders made in the same
// run: a copy of the shipped default folder (184 recipes) and the same folder whose recipe store
// (Recettes.dat, Recettes2.dat, Commentaire.dat, favourites) is the large synthetic store (250,000
// recipes unless MIJOTIN_BENCH_RECETTES says otherwise). Both keep the default folder's base, rules,
// icons and settings. Each iteration starts on the small folder, closes the main window as a user does,
// then does the same on the large one; the ratio is the median of the per-iteration ratios. The time
// stops at the shown main window: backup copies the start-up began go on in the background, and the close
// waits for them.
// - DemarrageCachesValides: the index caches of the previous run are valid (the normal case);
// - DemarrageCachesAReconstruire: both index caches deleted before each start, so the start-up counts,
//   rebuilds the content index and the title index;
// - PremierDemarrage: the first start on a fresh copy of the large folder (no caches, no category
//   index), against a start on the small folder with its caches;
// - DemarrageProcessus: whole processes of the program (demarrage_processus: the executable's own launch
//   path), caches valid, timed from the launch to the shown main window; the program's loading, Qt's
//   set-up and the end of the previous process are then in both sides, as a user sees them.
// The windows live on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "store_gen.h"
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <vector>

namespace {
using Horloge = std::chrono::steady_clock;


// The two folders, made once for the whole program.
struct Dossiers {
    QTemporaryDir racine;
    QString petit, grand;
    bool valides = false;
};

// The copy is dated an hour back, as a store last changed in an earlier session: a file changed within
// the last seconds is never taken as seen whole (a later write could keep its date), so a copy dated now
// would make every start of the run read the whole text file, which a user's start never does.
bool copieFichier(const QString &source, const QString &cible)
{
    QFile::remove(cible);
    if (!QFile::exists(source))
        return true;
    if (!QFile::copy(source, cible))
        return false;
    struct timespec t[2];
    ::clock_gettime(CLOCK_REALTIME, &t[0]);
    t[0].tv_sec -= 3600;
    t[1] = t[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(cible).constData(), t, 0) == 0;
}

Dossiers &dossiers()
{
    static Dossiers d;
    static bool fait = false;
    if (fait)
        return d;
    fait = true;
    MagasinGenere m;
    if (!d.racine.isValid() || !MagasinDeBanc(nbRecettesBanc(), m))
        return d;
    const QString defaut = QStringLiteral(MIJOTIN_DOSSIER_DEFAUT);
    d.petit = d.racine.path() + QStringLiteral("/petit");
    d.grand = d.racine.path() + QStringLiteral("/grand");
    if (!CopieDossierParDefaut(defaut, d.petit) || !CopieDossierParDefaut(defaut, d.grand))
        return d;
    for (const char *f : {"Recettes/Recettes.dat", "Recettes/Recettes2.dat", "Recettes/Commentaire.dat",
                          "Tmp/Favorites.dat"}) {
        const QString rel = QString::fromLatin1(f);
        if (!copieFichier(m.dossier + QLatin1Char('/') + rel, d.grand + QLatin1Char('/') + rel))
            return d;
    }
    // The shipped category index describes the shipped recipes: the first start rebuilds it for the store.
    QFile::remove(d.grand + QStringLiteral("/Structure/ContenusCategories.dat"));
    d.valides = true;
    return d;
}

void remetAZero()
{
    OublieCachesMagasin();
    NbRecettes = 0;
    NbIngredients = 0;
    ModeAdministrateur = false;
    RecetteSauveeAvant = false;
    DernierArretNormal = true;
    TableTypesPlats = TableDesTypesPlats{};
}

// One start on the folder, timed to the shown main window, then a close as a user does. Returns the
// seconds, or a negative value when the start-up did not reach its end.
double demarreEtFerme(const QString &dossier)
{
    RepondeurScripte repondeur;
    // The first start over a non-empty store asks whether to keep it: yes.
    for (int i = 0; i < 4; ++i)
        repondeur.prevoitReponse(ReponseMessage::Oui);
    ParametresDemarrage p;
    p.dossier = dossier;
    IssueDemarrage issue = IssueDemarrage::Demarre;
    const auto t0 = Horloge::now();
    const int fin = ExecuteAvecFin([&] { issue = SequenceDemarrage(p); });
    const double secondes = std::chrono::duration<double>(Horloge::now() - t0).count();
    const bool ok = fin < 0 && issue == IssueDemarrage::Demarre && frmPrincipal::existante();
    if (ok)
        frmPrincipal::existante()->close();
    frmPrincipal::detruit();
    VerrouDossier().libere();
    remetAZero();
    if (!ok)
        std::fprintf(stderr, "start-up on %s did not end: %s\n", qPrintable(dossier),
                     qPrintable(repondeur.textes().join(QStringLiteral(" | "))));
    return ok ? secondes : -1.0;
}

void supprimeCaches(const QString &dossier)
{
    QFile::remove(dossier + QStringLiteral("/Tmp/IndexTxtRecette.tmp"));
    QFile::remove(dossier + QStringLiteral("/Tmp/IndexTitreRecette.tmp"));
}

// The two folders made and started once each in this process: the first start makes the caches, the
// category index and the backups of the store, and answers the first start's question. False (the
// benchmark skipped) when either failed.
bool dossiersPrets(benchmark::State &state)
{
    Dossiers &d = dossiers();
    if (!d.valides) {
        state.SkipWithError("the benchmark folders could not be made");
        return false;
    }
    static bool chauffe = false, chauds = false;
    if (!chauffe) {
        chauffe = true;
        chauds = demarreEtFerme(d.petit) >= 0 && demarreEtFerme(d.grand) >= 0;
    }
    if (!chauds)
        state.SkipWithError("first start failed");
    return chauds;
}

// Starts on the small folder then on the large one in each iteration, with `avant` run before each
// pair; `demarre` gives the seconds to the shown main window (negative: failed) and, in `total`, to the
// end of the process when it measures one (0 otherwise).
void alterne(benchmark::State &state, const std::function<double(const QString &, double &)> &demarre,
             const std::function<void()> &avant = {})
{
    Dossiers &d = dossiers();
    std::vector<double> petits, grands, ratios, totauxPetits, totauxGrands;
    for (auto _ : state) {
        if (avant)
            avant();
        double totalPetit = 0, totalGrand = 0;
        const double a = demarre(d.petit, totalPetit);
        const double b = demarre(d.grand, totalGrand);
        if (a <= 0 || b < 0) {
            state.SkipWithError("start-up failed");
            return;
        }
        petits.push_back(a);
        grands.push_back(b);
        ratios.push_back(b / a);
        totauxPetits.push_back(totalPetit);
        totauxGrands.push_back(totalGrand);
        state.SetIterationTime(b);
    }
    state.counters["petit_ms"] = mediane(petits) * 1000.0;
    state.counters["grand_ms"] = mediane(grands) * 1000.0;
    state.counters["ratio"] = mediane(ratios);
    if (mediane(totauxGrands) > 0) {
        state.counters["petit_jusqua_la_fin_ms"] = mediane(totauxPetits) * 1000.0;
        state.counters["grand_jusqua_la_fin_ms"] = mediane(totauxGrands) * 1000.0;
    }
    state.counters["recettes"] = nbRecettesBanc();
}

// Starts in this process, the caches valid or deleted in both folders before each pair.
void mesure(benchmark::State &state, bool reconstruire)
{
    if (!dossiersPrets(state))
        return;
    Dossiers &d = dossiers();
    alterne(
        state, [](const QString &dossier, double &) { return demarreEtFerme(dossier); },
        [&d, reconstruire] {
            if (reconstruire) {
                supprimeCaches(d.petit);
                supprimeCaches(d.grand);
            }
        });
}

// The very first start on a new large store (no index caches, no category index, never started),
// against a start on the default folder with its caches; each iteration uses a fresh copy of the
// large folder as it was made.
void PremierDemarrage(benchmark::State &state)
{
    Dossiers &d = dossiers();
    if (!d.valides) {
        state.SkipWithError("the benchmark folders could not be made");
        return;
    }
    if (demarreEtFerme(d.petit) < 0) {
        state.SkipWithError("first start failed");
        return;
    }
    std::vector<double> petits, premiers, ratios;
    int n = 0;
    for (auto _ : state) {
        const QString neuf = d.racine.path() + QStringLiteral("/premier-") + QString::number(++n);
        if (!CopieDossierParDefaut(d.grand, neuf)) {
            state.SkipWithError("copy of the large folder failed");
            return;
        }
        const double a = demarreEtFerme(d.petit);
        const double b = demarreEtFerme(neuf);
        QDir(neuf).removeRecursively();
        if (a <= 0 || b < 0) {
            state.SkipWithError("start-up failed");
            return;
        }
        petits.push_back(a);
        premiers.push_back(b);
        ratios.push_back(b / a);
        state.SetIterationTime(b);
    }
    state.counters["petit_ms"] = mediane(petits) * 1000.0;
    state.counters["premier_ms"] = mediane(premiers) * 1000.0;
    state.counters["ratio"] = mediane(ratios);
    state.counters["recettes"] = nbRecettesBanc();
}

// One whole process of the program on the folder: seconds from its launch to its shown main window (the
// process prints the monotonic clock then), and in `total` to its end; negative when it did not show its
// main window or end within a minute.
double processusJusquALaFenetre(const QString &dossier, double &total)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const auto t0 = Horloge::now();
    // MIJOTIN_BENCH_PROGRAMME names another build of the watched program, to compare two builds.
    const QString programme = qEnvironmentVariable("MIJOTIN_BENCH_PROGRAMME", QStringLiteral(MIJOTIN_DEMARRAGE_PROCESSUS));
    p.start(programme, {QStringLiteral("--dossier"), dossier});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "the process on %s did not end\n", qPrintable(dossier));
        return -1.0;
    }
    total = std::chrono::duration<double>(Horloge::now() - t0).count();
    bool ok = false;
    const qint64 ns = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLongLong(&ok);
    if (!ok || p.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "the process on %s did not show its main window: %s\n", qPrintable(dossier),
                     p.readAllStandardError().constData());
        return -1.0;
    }
    return std::chrono::duration<double>(std::chrono::nanoseconds(ns) - t0.time_since_epoch()).count();
}

// Whole processes, alternating between the two folders, caches valid.
void DemarrageProcessus(benchmark::State &state)
{
    if (!dossiersPrets(state))
        return;
    Dossiers &d = dossiers();
    double total = 0;
    // One process each, not counted: the program's files come into the page cache.
    if (processusJusquALaFenetre(d.petit, total) < 0 || processusJusquALaFenetre(d.grand, total) < 0) {
        state.SkipWithError("the program's process failed");
        return;
    }
    alterne(state, processusJusquALaFenetre);
}

// The store's files (Recettes/ and the caches in Tmp/) of a folder put out of the page cache: written
// back first, then their pages dropped (posix_fadvise DONTNEED), as after a reboot for these files alone.
void horsDuCache(const QString &dossier)
{
    for (const QString &sous : {QStringLiteral("/Recettes"), QStringLiteral("/Tmp")}) {
        const QDir d(dossier + sous);
        for (const QString &f : d.entryList(QDir::Files)) {
            const int fd = ::open(QFile::encodeName(d.filePath(f)).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// Whole processes as DemarrageProcessus, with both folders' stores out of the page cache before each start.
void DemarrageProcessusFroid(benchmark::State &state)
{
    if (!dossiersPrets(state))
        return;
    alterne(state, [](const QString &dossier, double &t) {
        horsDuCache(dossier);
        return processusJusquALaFenetre(dossier, t);
    });
}

void DemarrageCachesValides(benchmark::State &state) { mesure(state, false); }
void DemarrageCachesAReconstruire(benchmark::State &state) { mesure(state, true); }
}

// First, while the large folder has never been started.
BENCHMARK(PremierDemarrage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DemarrageCachesValides)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(DemarrageCachesAReconstruire)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DemarrageProcessus)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(DemarrageProcessusFroid)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstalleFinMijotin();
    InstalleFenetresMijotin();
    FinDemandee = [](int) {};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
