// Whole-collection maintenance on the large synthetic store (250,000 recipes unless
// MIJOTIN_BENCH_RECETTES says otherwise), each job against a reference timed in the same iteration:
// - sort by title, re-save all and personal to base (5 % personal recipes), against `cp` of the store
//   files into the work folder the job then runs on (every job rewrites a fresh copy);
// - the order of the recipes by title alone, without writing;
// - the sort's peak memory growth against the store's size;
// - grammar check and compression statistics, against one plain read of Recettes2.dat;
// - the orphan-photo check with 10,000 photos, against one scan of every entry (ParcourtEntrees).
#include "store_gen.h"
#include "platform/CheminsFichiers.h"
#include "recipes/EntretienMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Photos.h"
#include "memoire_processus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point t0)
{
    return std::chrono::duration<double>(Horloge::now() - t0).count();
}

double lance(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = Horloge::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int statut = 0;
    waitpid(pid, &statut, 0);
    return secondesDepuis(t0);
}

// Processor time of the whole process (all its threads, user and system) so far: the part of a job's
// time that the other processes of a busy machine do not lengthen much.
double secondesProcesseur()
{
    struct rusage u;
    ::getrusage(RUSAGE_SELF, &u);
    const auto s = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// A work folder holding a fresh copy of the benchmark store; returns the time `cp` took for the store
// files the job rewrites (the other files are copied apart, untimed). avecSync (when given) receives that
// time plus a `sync` of the copied files: the jobs flush their work files to disk, plain `cp` does not.
double copieDeTravail(const MagasinGenere &m, const QString &travail, bool deuxFichiers, double *avecSync = nullptr)
{
    QDir(travail).removeRecursively();
    for (const char *d : {"Recettes", "Tmp", "Photos"})
        QDir().mkpath(travail + QLatin1Char('/') + QLatin1String(d));
    const std::string src = (m.dossier + QStringLiteral("/Recettes/")).toStdString();
    const std::string dst = (travail + QStringLiteral("/Recettes/")).toStdString();
    std::vector<std::string> cp = {"cp", src + "Recettes2.dat"};
    if (deuxFichiers)
        cp.push_back(src + "Recettes.dat");
    cp.push_back(dst);
    const double t = lance(cp);
    if (avecSync) {
        std::vector<std::string> sync = {"sync", dst + "Recettes2.dat"};
        if (deuxFichiers)
            sync.push_back(dst + "Recettes.dat");
        *avecSync = t + lance(sync);
    }
    if (!deuxFichiers)
        lance({"cp", src + "Recettes.dat", dst});
    lance({"cp", src + "Commentaire.dat", dst});
    lance({"cp", (m.dossier + QStringLiteral("/Tmp/Favorites.dat")).toStdString(),
           (travail + QStringLiteral("/Tmp/")).toStdString()});
    RemplitCheminsFichiers(travail);
    ChargeMagasinBanc();
    return t;
}

QString dossierTravail()
{
    return QDir::tempPath() + QStringLiteral("/mijotin-banc-entretien");
}

// The store files and indexes a rewriting job left, kept under its name (MIJOTIN_BENCH_SORTIES).
void gardeMagasin(const QString &job)
{
    for (const QString *f : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                             &CheminsFichiers.CheminFavorites, &CheminsFichiers.CheminIndexTitreRecette,
                             &CheminsFichiers.CheminIndexTxtRecette})
        GardeSortie(job + QLatin1Char('-') + QFileInfo(*f).fileName(), *f);
}

template <typename Job>
void contreCp(benchmark::State &state, const QString &nom, bool deuxFichiers, Job job)
{
    MagasinGenere m;
    if (!MagasinDeBanc(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    std::vector<double> ratios, ratiosSync, processeur;
    for (auto _ : state) {
        double refSync = 0;
        const double ref = copieDeTravail(m, dossierTravail(), deuxFichiers, &refSync);
        const double p0 = secondesProcesseur();
        const auto t0 = Horloge::now();
        if (!job()) {
            state.SkipWithError("le traitement a échoué");
            break;
        }
        const double t = secondesDepuis(t0);
        processeur.push_back((secondesProcesseur() - p0) * 1000);
        state.SetIterationTime(t);
        ratios.push_back(t / ref);
        ratiosSync.push_back(t / refSync);
    }
    state.counters["ratio"] = mediane(ratios);
    state.counters["ratio_sync"] = mediane(ratiosSync);
    state.counters["processeur_ms"] = mediane(processeur);
    state.counters["recettes"] = m.nbRecettes;
    gardeMagasin(nom);
    QDir(dossierTravail()).removeRecursively();
}

void TriContreCp(benchmark::State &state)
{
    contreCp(state, QStringLiteral("tri"), true, [] { return TrieMagasin().issue == IssueReecriture::Faite; });
}

// The order of the recipes by title alone (OrdreTriTitres, the first step of TrieMagasin), on the store as
// generated: nothing is written. The order is kept as one recipe number a line (MIJOTIN_BENCH_SORTIES).
void OrdreDesTitres(benchmark::State &state)
{
    MagasinGenere m;
    if (!OuvreMagasinDeBanc(state, m))
        return;
    std::vector<int> ordre;
    for (auto _ : state) {
        const auto t0 = Horloge::now();
        if (!OrdreTriTitres(ordre)) {
            state.SkipWithError("ordre impossible");
            break;
        }
        state.SetIterationTime(secondesDepuis(t0));
    }
    QByteArray liste;
    for (const int n : ordre)
        liste += QByteArray::number(n) + '\n';
    GardeSortieOctets(QStringLiteral("ordre-titres.txt"), liste);
}

void ResauvegardeContreCp(benchmark::State &state)
{
    contreCp(state, QStringLiteral("resauvegarde"), false, [] { return ResauveToutesRecettes() == IssueReecriture::Faite; });
}

void PersonnellesContreCp(benchmark::State &state)
{
    contreCp(state, QStringLiteral("personnelles"), false, [] {
        int n = 0;
        return BasculeRecettesPersonnelles(n) == IssueReecriture::Faite && n > 0;
    });
}

void MemoireDuTri(benchmark::State &state)
{
    MagasinGenere m;
    if (!MagasinDeBanc(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    qint64 pic = 0, depart = 0;
    for (auto _ : state) {
        copieDeTravail(m, dossierTravail(), true);
        QFile raz(QStringLiteral("/proc/self/clear_refs"));
        if (raz.open(QIODevice::WriteOnly)) {
            raz.write("5");
            raz.close();
        }
        depart = lireKo("VmRSS:");
        TrieMagasin();
        pic = std::max(pic, lireKo("VmHWM:"));
    }
    const double magasinMo = double(m.octetsEntrees + m.octetsTextes) / (1 << 20);
    state.counters["magasin_Mo"] = magasinMo;
    state.counters["croissance_Mo"] = double(pic - depart) / 1024;
    state.counters["ratio"] = double(pic - depart) / 1024 / magasinMo;
    QDir(dossierTravail()).removeRecursively();
}

// One plain read of the text file, 1 MiB at a time.
double lectureSimple(const QString &chemin)
{
    const auto t0 = Horloge::now();
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY);
    std::vector<char> tampon(1 << 20);
    qint64 total = 0;
    for (ssize_t n; (n = ::read(fd, tampon.data(), tampon.size())) > 0;)
        total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
    return secondesDepuis(t0);
}

template <typename Job>
void contreLecture(benchmark::State &state, Job job)
{
    MagasinGenere m;
    if (!OuvreMagasinDeBanc(state, m))
        return;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double ref = lectureSimple(CheminsFichiers.CheminRecettes2);
        const auto t0 = Horloge::now();
        job();
        const double t = secondesDepuis(t0);
        state.SetIterationTime(t);
        ratios.push_back(t / ref);
    }
    state.counters["ratio"] = mediane(ratios);
}

void GrammaireContreLecture(benchmark::State &state)
{
    std::vector<int> douteuses;
    contreLecture(state, [&douteuses] { douteuses = RecettesGrammaireDouteuse(); });
    QByteArray liste;
    for (const int n : douteuses)
        liste += QByteArray::number(n) + '\n';
    GardeSortieOctets(QStringLiteral("grammaire.txt"), liste);
}

void StatistiquesContreLecture(benchmark::State &state)
{
    QString statistiques;
    contreLecture(state, [&statistiques] { statistiques = StatistiquesCompressionTexte(); });
    GardeSortieOctets(QStringLiteral("statistiques.txt"), statistiques.toUtf8());
}

// 10,000 photos, one in two named after a recipe; each iteration puts the orphans back first.
void PhotosContreParcours(benchmark::State &state)
{
    MagasinGenere m;
    if (!MagasinDeBanc(nbRecettesBanc(), m)) {
        state.SkipWithError("magasin de banc impossible");
        return;
    }
    copieDeTravail(m, dossierTravail(), true);
    QStringList titres;
    ParcourtEntrees([&titres](int, const EntreeRecette &e) {
        titres << e.Titre;
        return titres.size() < 5000;
    });
    const QString photos = dossierTravail() + QStringLiteral("/Photos/");
    const QString aCote = dossierTravail() + QStringLiteral("/Photos sans recette/");
    for (int i = 0; i < 10000; ++i) {
        QString nom = QStringLiteral("Orpheline %1.jpg").arg(i);
        if (i % 2 == 0 && i / 2 < titres.size()) {
            const QString n = ChercheFichierPhoto(titres[i / 2], [](const QString &) { return QString(); }).nomFichier;
            if (!n.contains(QLatin1Char('/')))
                nom = n;
        }
        QFile f(photos + nom);
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        for (const QString &n : QDir(aCote).entryList(QDir::Files))
            QFile::rename(aCote + n, photos + n);
        const auto t0r = Horloge::now();
        qint64 total = 0;
        ParcourtEntrees([&total](int, const EntreeRecette &e) {
            total += e.Titre.size();
            return true;
        });
        benchmark::DoNotOptimize(total);
        const double ref = secondesDepuis(t0r);
        const auto t0 = Horloge::now();
        QStringList echecs;
        const QStringList d = DeplacePhotosOrphelines(echecs);
        const double t = secondesDepuis(t0);
        state.SetIterationTime(t);
        ratios.push_back(t / ref);
        state.counters["orphelines"] = d.size();
    }
    state.counters["ratio"] = mediane(ratios);
    QDir(dossierTravail()).removeRecursively();
}
}

BENCHMARK(MemoireDuTri)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TriContreCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OrdreDesTitres)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(ResauvegardeContreCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PersonnellesContreCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GrammaireContreLecture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StatistiquesContreLecture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PhotosContreParcours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return LanceBancs(argc, argv);
}
