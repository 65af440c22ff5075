// Similar recipes and ingredient statistics at 250,000 recipes (MIJOTIN_BENCH_RECETTES), on a store of
// which 1 % of the recipes are near copies of an earlier one (store_gen.cpp).
#include "store_gen.h"
#include "memoire_processus.h"
#include "ingredients/BaseIngredients.h"
#include "shared/ListeAuto.h"
#ifdef MIJOTIN_BANC_REINDEXATION
#include "app/Traitement.h"
#endif
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "recipes/EntretienMagasin.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RecettesSimilaires.h"
#include "recipes/StatistiquesIngredients.h"
#include "shared/ClsCRC32.h"
#include "shared/ProfilMots.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <numeric>
#include <set>
#include <unordered_map>

namespace {

using horloge = std::chrono::steady_clock;

double secondesDepuis(horloge::time_point t0)
{
    return std::chrono::duration<double>(horloge::now() - t0).count();
}

MagasinGenere g_magasin;
std::vector<std::pair<int, int>> g_paires;
bool g_pret = false;
RepondeurScripte *g_repondeur = nullptr;

bool prepare()
{
    if (g_pret)
        return true;
    if (!MagasinQuasiDoublesDeBanc(nbRecettesBanc(), g_magasin, g_paires))
        return false;
    // The shipped ingredient base, for the statistics.
    const QString dossier = g_magasin.dossier;
    QDir(dossier).mkpath(QStringLiteral("Structure"));
    const QString base = dossier + QStringLiteral("/Structure/IngredIndex.dat");
    QFile::remove(base);
    QFile::copy(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT "/Structure/IngredIndex.dat"), base);
    // The shipped rule files, for the re-analysis.
    const QDir structure(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT "/Structure"));
    for (const QString &f : structure.entryList({QStringLiteral("RCT-*"), QStringLiteral("QTE-*")}, QDir::Files)) {
        QFile::remove(dossier + QStringLiteral("/Structure/") + f);
        QFile::copy(structure.filePath(f), dossier + QStringLiteral("/Structure/") + f);
    }
    RemplitCheminsFichiers(dossier);
    NbIngredients = 0;
    InitialiseBaseIngredients();
    ChargeMagasinBanc();
    g_pret = true;
    return true;
}

// One plain read of both store files, 1 MB at a time.
double lectureBrute()
{
    const auto t0 = horloge::now();
    QByteArray tampon(1 << 20, Qt::Uninitialized);
    for (const QString &f : {CheminsFichiers.CheminRecettes, CheminsFichiers.CheminRecettes2}) {
        QFile q(f);
        q.open(QIODevice::ReadOnly);
        while (q.read(tampon.data(), tampon.size()) > 0) {
        }
    }
    return secondesDepuis(t0);
}

// CPU time of the process so far, every thread included.
double secondesProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void razPic()
{
    QFile raz(QStringLiteral("/proc/self/clear_refs"));
    if (raz.open(QIODevice::WriteOnly))
        raz.write("5");
}

void BM_Identification(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("store generation failed");
        return;
    }
    std::vector<double> brut, nous, fond, processeur;
    qint64 memoire = 0;
    for (auto _ : state) {
        brut.push_back(lectureBrute());
        TermineRechercheSimilaires();
        razPic();
        const qint64 depart = lireKo("VmRSS:");
        const auto t0 = horloge::now();
        const double p0 = secondesProcesseur();
        IdentifieRecettes();
        nous.push_back(secondesDepuis(t0));
        // The file goes on being written while the search would run: its end is waited for here, so that
        // the CPU time and the memory include it and the next plain read runs alone.
        const auto t1 = horloge::now();
        AttendFichierSignatures();
        fond.push_back(secondesDepuis(t1));
        processeur.push_back(secondesProcesseur() - p0);
        memoire = std::max(memoire, lireKo("VmHWM:") - depart); // the first run: later ones reuse freed memory
        brut.push_back(lectureBrute());
    }
    GardeSortie(QStringLiteral("RecettesIdent.tmp"), CheminsFichiers.CheminRecettesIdent);
    TermineRechercheSimilaires();
    state.counters["lecture_brute_s"] = mediane(brut);
    state.counters["identification_s"] = mediane(nous);
    state.counters["fichier_fond_s"] = mediane(fond); // the file's writing after the identification returned
    state.counters["processeur_s"] = mediane(processeur); // all threads together, the file's writing included
    state.counters["ratio"] = mediane(nous) / mediane(brut);
    state.counters["memoire_Mo"] = double(memoire) / 1024.0;
}

// The recipe numbers each (title, body) of the store stands for, by checksum.
std::unordered_map<quint64, std::vector<int>> recettesParContenu()
{
    std::unordered_map<quint64, std::vector<int>> m;
    ParcourtEntrees([&](int n, const EntreeRecette &e) {
        const EnregIndexTexte r = LitEnregIndexTexte(n);
        bool stocke = false, perso = false;
        const QByteArray titre = Codec1252::encode(e.Titre);
        const QByteArray corps = Codec1252::encode(LitTexteRecette(qint64(r.Position), r.Taille, stocke, perso));
        m[(quint64(clsCRC32::CRC32(0, titre.constData(), titre.size())) << 32)
          | clsCRC32::CRC32(0, corps.constData(), corps.size())]
            .push_back(n);
        return true;
    });
    return m;
}

// The pairs of recipe numbers the report puts together (head, similar recipe).
std::set<std::pair<int, int>> pairesDuRapport(const std::unordered_map<quint64, std::vector<int>> &parContenu)
{
    std::set<std::pair<int, int>> paires;
    QByteArray rapport;
    donnees::LitFichierEntier(CheminsFichiers.CheminRecettesSimilaires, rapport);
    const QList<QByteArray> lignes = rapport.split('\n');
    auto cle = [](QByteArray titre, QByteArray corps) {
        titre.chop(titre.endsWith('\r') ? 1 : 0);
        corps.chop(corps.endsWith('\r') ? 1 : 0);
        return (quint64(clsCRC32::CRC32(0, titre.constData(), titre.size())) << 32)
               | clsCRC32::CRC32(0, corps.constData(), corps.size());
    };
    const std::vector<int> aucun;
    auto numeros = [&](quint64 c) -> const std::vector<int> & {
        const auto it = parContenu.find(c);
        return it == parContenu.end() ? aucun : it->second;
    };
    // Every two recipes of one group: a copy listed under an earlier head with the very same words heads
    // no group of its own, so its pairs are those of the group it sits in.
    std::vector<int> groupe;
    auto fermeGroupe = [&] {
        for (size_t x = 0; x < groupe.size(); ++x)
            for (size_t y = x + 1; y < groupe.size(); ++y)
                paires.insert({std::min(groupe[x], groupe[y]), std::max(groupe[x], groupe[y])});
        groupe.clear();
    };
    for (qsizetype i = 0; i + 2 < lignes.size();) {
        if (lignes[i].startsWith("---------------------")) {
            fermeGroupe();
            for (int a : numeros(cle(lignes[i + 1], lignes[i + 2])))
                groupe.push_back(a);
            i += 4;
        } else if (lignes[i].startsWith('(')) {
            const qsizetype p = lignes[i].indexOf(" %) ");
            for (int b : numeros(cle(lignes[i].mid(p + 4), lignes[i + 1])))
                groupe.push_back(b);
            i += 3;
        } else {
            ++i;
        }
    }
    fermeGroupe();
    return paires;
}

void BM_RechercheComplete(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("store generation failed");
        return;
    }
    const int ecart = int(state.range(0));
    double secondes = 0;
    for (auto _ : state) {
        IdentifieRecettes();
        g_repondeur->prevoitSaisie(QStringLiteral("90"));
        g_repondeur->prevoitSaisie(QString::number(ecart));
        const auto t0 = horloge::now();
        RechercheRecettesSimilaires(QString(), QString());
        secondes = secondesDepuis(t0);
    }
    const auto paires = pairesDuRapport(recettesParContenu());
    int trouvees = 0, manquees = 0;
    for (const auto &[a, b] : g_paires) {
        if (paires.count({std::min(a, b), std::max(a, b)})) {
            ++trouvees;
            continue;
        }
        // Not reported: does the pair really score under the rate (or lie beyond the difference)? The
        // score is the earlier recipe's (by total, then number) covered by the later one.
        ProfilCompact pa, pb;
        EntreeRecette e;
        QString t;
        bool perso = false;
        LitRecette(a, e, t, perso);
        ProfilCompactTexte(t, pa);
        LitRecette(b, e, t, perso);
        ProfilCompactTexte(t, pb);
        const bool aDabord = pa.total != pb.total ? pa.total < pb.total : a < b;
        const ProfilCompact &h = aDabord ? pa : pb, &o = aDabord ? pb : pa;
        qint64 somme = 0;
        for (const MotSignature &x : h.mots)
            for (const MotSignature &y : o.mots)
                if (x.crc == y.crc && y.nombre <= x.nombre)
                    somme += y.nombre;
        if (std::abs(o.total - h.total) <= ecart && ScoreProfils(somme, h.total) >= 90)
            ++manquees;
    }
    state.counters["paires_sous_le_seuil"] = double(g_paires.size()) - trouvees - manquees;
    state.counters["paires_manquees"] = manquees;
    state.counters["recherche_s"] = secondes;
    state.counters["paires_plantees"] = double(g_paires.size());
    state.counters["paires_trouvees"] = trouvees;
    state.counters["recettes_rapportees"] = DernierBilanSimilaires().recettesRapportees;
}

void BM_UnTexteContreLeMagasin(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("store generation failed");
        return;
    }
    IdentifieRecettes();
    AttendFichierSignatures();
    TauxSimilariteMini = 90;
    EcartMotsMaxi = 20;
    // Texts as the import hands them: copies of stored texts with CR LF line breaks, half of them near
    // copies of a stored text (a planted pair's second recipe), half drawn all over the store.
    std::vector<QString> textes;
    constexpr size_t kTextes = 400;
    for (size_t k = 0; k < kTextes; ++k) {
        EntreeRecette e;
        QString t;
        bool perso = false;
        const int n = k % 2 == 0 && !g_paires.empty() ? g_paires[(k / 2) * g_paires.size() / (kTextes / 2)].second
                                                      : int(1 + (k / 2) * size_t(NbRecettes) / (kTextes / 2));
        LitRecette(n, e, t, perso);
        textes.push_back(t.replace(QLatin1Char('#'), QStringLiteral("\r\n")));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (const QString &t : textes) {
            const auto t0 = horloge::now();
            RechercheRecettesSimilaires(t, QStringLiteral("Recette importée"));
            ms.push_back(secondesDepuis(t0) * 1000);
        }
    }
    TermineRechercheSimilaires();
    QFile::remove(CheminsFichiers.CheminRecettesSimilaires);
    state.counters["mediane_ms"] = mediane(ms);
    state.counters["p99_ms"] = centile(ms, 0.99);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
}

void BM_StatistiquesContreLecture(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("store generation failed");
        return;
    }
    std::vector<int> toutes(static_cast<size_t>(NbRecettes));
    for (int i = 0; i < NbRecettes; ++i)
        toutes[size_t(i)] = i + 1;
    std::vector<double> lecture, nous;
    int lignes = 0;
    for (auto _ : state) {
        auto t0 = horloge::now();
        qint64 octets = 0;
        ParcourtEntrees([&](int, const EntreeRecette &e) {
            octets += e.CodesIngredients.size();
            return true;
        });
        benchmark::DoNotOptimize(octets);
        lecture.push_back(secondesDepuis(t0));
        t0 = horloge::now();
        const ResultatStatistiques r = StatistiquesRecettes(toutes, NbRecettes);
        nous.push_back(secondesDepuis(t0));
        lignes = int(r.classement.size());
    }
    state.counters["lecture_s"] = mediane(lecture);
    state.counters["statistiques_s"] = mediane(nous);
    state.counters["ratio"] = mediane(nous) / mediane(lecture);
    state.counters["ingredients_classes"] = lignes;
}

#ifdef MIJOTIN_BANC_REINDEXATION
// How many recipes the re-indexing benchmarks take, spread over the store: MIJOTIN_BENCH_REANALYSE, else
// 20,000.
int echantillonReindexation()
{
    return qEnvironmentVariableIsSet("MIJOTIN_BENCH_REANALYSE")
               ? std::clamp(qEnvironmentVariableIntValue("MIJOTIN_BENCH_REANALYSE"), 1, NbRecettes)
               : std::min(20000, NbRecettes);
}

// Re-indexing listed recipes (IndexeRecettes, as the listed-recipe command runs it, without the progress
// window) against the re-analysis loop of analyse_bench (read, analyse, write the entry to a new file),
// on the same recipes of the store: MIJOTIN_BENCH_REANALYSE of them (20,000 by default), spread over it.
void BM_ReindexationContreReanalyse(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("store generation failed");
        return;
    }
    const int echantillon = echantillonReindexation();
    std::vector<int> numeros;
    ListeAuto liste;
    for (int k = 0; k < echantillon; ++k) {
        numeros.push_back(int(qint64(k) * NbRecettes / echantillon) + 1);
        liste.AjoutElement(QLatin1Char(' ') + QString::number(numeros.back()));
    }
    // The entries as generated, put back before each run so that each run changes the same entries.
    const QString entrees = CheminsFichiers.CheminRecettes;
    const QString copie = entrees + QStringLiteral(".banc");
    QFile::remove(copie);
    QFile::copy(entrees, copie);
    double reference = 0, nous = 0;
    for (auto _ : state) {
        auto t0 = horloge::now();
        ReanalyseRecettes(numeros, g_magasin.dossier + QStringLiteral("/Tmp/Reanalyse.tmp"));
        reference = secondesDepuis(t0);
        QFile::remove(entrees);
        QFile::copy(copie, entrees);
        OublieCachesMagasin();
        ConstruitIndexTitre(false);
        t0 = horloge::now();
        IndexeRecettes(liste, false);
        nous = secondesDepuis(t0);
    }
    QFile::remove(entrees);
    QFile::rename(copie, entrees);
    OublieCachesMagasin();
    ConstruitIndexTitre(false);
    state.counters["recettes"] = echantillon;
    state.counters["reanalyse_us"] = reference / echantillon * 1e6;
    state.counters["reindexation_us"] = nous / echantillon * 1e6;
    state.counters["ratio"] = nous / reference;
}
BENCHMARK(BM_ReindexationContreReanalyse)->Iterations(1)->Unit(benchmark::kSecond);
#endif

// Re-indexing every recipe of a store (ReindexeToutesRecettes: every text analysed, the entry file
// rewritten through the journal and flushed) against the same re-analysis loop over the same recipes.
// Both sides take about 330 µs a recipe, 80 s for the whole store: the job runs on a store made of
// MIJOTIN_BENCH_REANALYSE recipes (20,000 by default) taken spread over the 250,000, byte for byte,
// in a work folder of its own; the reference loop analyses all of them.
void BM_ReindexationToutContreReanalyse(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("store generation failed");
        return;
    }
    const int echantillon = echantillonReindexation();
    // The work store: the sampled entries and texts as stored, the rule files and the base beside them.
    const QString travail = QDir::tempPath() + QStringLiteral("/mijotin-banc-reindexation");
    QDir(travail).removeRecursively();
    for (const char *d : {"Recettes", "Tmp", "Structure"})
        QDir().mkpath(travail + QLatin1Char('/') + QLatin1String(d));
    const QDir structure(g_magasin.dossier + QStringLiteral("/Structure"));
    for (const QString &f : structure.entryList(QDir::Files))
        QFile::copy(structure.filePath(f), travail + QStringLiteral("/Structure/") + f);
    {
        std::vector<char> garde(size_t(NbRecettes) + 1, 0);
        for (int k = 0; k < echantillon; ++k)
            garde[size_t(qint64(k) * NbRecettes / echantillon) + 1] = 1;
        QByteArray entrees, textes;
        ParcourtEntreesBrutes([&](int n, const EntreeBrute &e) {
            if (garde[size_t(n)])
                for (const std::string_view &c : e.champs)
                    entrees += QByteArray(c.data(), qsizetype(c.size())) + "\r\n";
            return true;
        });
        QFile source(CheminsFichiers.CheminRecettes2);
        source.open(QIODevice::ReadOnly);
        const uchar *d = source.map(0, source.size());
        const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
        for (int n = 1; n <= NbRecettes; ++n)
            if (garde[size_t(n)])
                textes.append(reinterpret_cast<const char *>(d) + qint64(enregs[size_t(n - 1)].Position) - 1,
                              qsizetype(enregs[size_t(n - 1)].Taille));
        donnees::RemplaceContenuFichier(travail + QStringLiteral("/Recettes/Recettes.dat.banc"), entrees);
        donnees::RemplaceContenuFichier(travail + QStringLiteral("/Recettes/Recettes2.dat"), textes);
        donnees::RemplaceContenuFichier(travail + QStringLiteral("/Recettes/Commentaire.dat"), QByteArray());
    }
    RemplitCheminsFichiers(travail);
    const QString entreesBanc = CheminsFichiers.CheminRecettes + QStringLiteral(".banc");
    std::vector<double> reference, nous;
    for (auto _ : state) {
        // The entries as sampled, put back before each run so that each run changes the same entries.
        QFile::remove(CheminsFichiers.CheminRecettes);
        QFile::copy(entreesBanc, CheminsFichiers.CheminRecettes);
        ChargeMagasinBanc();
        const auto reanalyse = [&] {
            std::vector<int> tous(static_cast<size_t>(NbRecettes));
            std::iota(tous.begin(), tous.end(), 1);
            const auto t0 = horloge::now();
            ReanalyseRecettes(tous, travail + QStringLiteral("/Tmp/Reanalyse.tmp"));
            reference.push_back(secondesDepuis(t0));
        };
        // The side run second finds the texts in the page cache: the order changes from run to run.
        static int tour = 0;
        if (tour % 2 == 0)
            reanalyse();
        const auto t0 = horloge::now();
        if (ReindexeToutesRecettes() != IssueReecriture::Faite) {
            state.SkipWithError("re-indexing failed");
            break;
        }
        nous.push_back(secondesDepuis(t0));
        if (tour++ % 2 == 1) {
            // The entries as they were, for the reference to read the same ones.
            QFile::remove(CheminsFichiers.CheminRecettes);
            QFile::copy(entreesBanc, CheminsFichiers.CheminRecettes);
            ChargeMagasinBanc();
            reanalyse();
        }
    }
    state.counters["recettes"] = NbRecettes;
    state.counters["reanalyse_us"] = mediane(reference) / NbRecettes * 1e6;
    state.counters["reindexation_us"] = mediane(nous) / NbRecettes * 1e6;
    std::vector<double> ratios;
    for (size_t i = 0; i < nous.size(); ++i)
        ratios.push_back(nous[i] / reference[i]);
    state.counters["ratio"] = mediane(ratios);
    // Back to the generated store for the benchmarks that follow.
    RemplitCheminsFichiers(g_magasin.dossier);
    ChargeMagasinBanc();
    QDir(travail).removeRecursively();
}
BENCHMARK(BM_ReindexationToutContreReanalyse)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_Identification)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_RechercheComplete)->Arg(20)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_UnTexteContreLeMagasin)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StatistiquesContreLecture)->Iterations(5)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RepondeurScripte repondeur; // thresholds answered, no box ever waits
    g_repondeur = &repondeur;
    ShellEnregistreur shell; // the report is not opened
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
