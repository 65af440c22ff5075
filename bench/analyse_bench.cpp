// Speed of the recipe analysis (ingredients and quantities) against one memmem pass of every record
// name over the same text, on synthetic bases of 1,500 and 5,000 records and recipes of 1 KB and 4 KB;
// and the full re-analysis of a synthetic 250,000-recipe store (entries and texts read through the store).
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "store_gen.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {
struct Reel {
    const char *sing, *plur, *groupe;
};
// The ingredients the store generator writes in its recipes, and a few more.
const Reel kReels[] = {
    {"farine", "farines", "Épicerie"}, {"sucre", "sucres", "Épicerie"}, {"beurre", "", "Crèmerie"},
    {"œuf", "œufs", "Crèmerie"}, {"lait", "laits", "Crèmerie"}, {"crème fraîche", "", "Crèmerie"},
    {"sel", "", "Épicerie"}, {"poivre", "", "Épicerie"}, {"huile d'olive", "", "Épicerie"},
    {"oignon", "oignons", "Légumes"}, {"ail", "", "Légumes"}, {"carotte", "carottes", "Légumes"},
    {"courgette", "courgettes", "Légumes"}, {"tomate", "tomates", "Légumes"},
    {"pomme de terre", "pommes de terre", "Légumes"}, {"poireau", "poireaux", "Légumes"},
    {"champignon", "champignons", "Légumes"}, {"épinard", "épinards", "Légumes"}, {"pomme", "pommes", "Fruits"},
    {"poire", "poires", "Fruits"}, {"citron", "citrons", "Fruits"}, {"chocolat noir", "", "Épicerie"},
    {"gruyère râpé", "", "Fromages"}, {"fromage de chèvre", "fromages de chèvre", "Fromages"},
    {"lardon", "lardons", "Viandes"}, {"poulet", "poulets", "Viandes"}, {"veau", "", "Viandes"},
    {"bœuf", "", "Viandes"}, {"saumon", "", "Poissons"}, {"cabillaud", "", "Poissons"}, {"thym", "", "Herbes"},
    {"persil", "", "Herbes"}, {"estragon", "", "Herbes"}, {"vin blanc", "vins blancs", "Boissons"},
    {"bouillon de volaille", "", "Épicerie"}, {"miel", "", "Épicerie"}, {"noix", "", "Fruits secs"},
    {"moutarde", "", "Épicerie"}, {"riz", "", "Épicerie"}, {"pâte brisée", "", "Épicerie"}};
const char *const kGroupes[] = {"Épicerie", "Crèmerie", "Légumes", "Fruits", "Fromages", "Viandes",
                                "Poissons", "Herbes", "Boissons", "Fruits secs"};
const char *const kSyllabes[] = {"ca", "ro", "ti", "ne", "po", "re", "la", "mi", "su", "va", "lo", "che", "gra",
                                 "pin", "to", "ma", "dou", "ber", "fa", "li", "zo", "cor", "nu", "sa", "bri"};
const char *const kDoses[] = {"pincée", "gousse", "branche", "bouquet", "brin", "tranche", "sachet", "botte"};
const char *const kEtapes[] = {
    "Préchauffez le four à 180 °C (thermostat 6).", "Épluchez et émincez finement les légumes.",
    "Faites fondre le beurre dans une cocotte à feu doux.",
    "Ajoutez les oignons et laissez-les dorer quelques minutes en remuant.",
    "Versez le vin blanc et laissez réduire de moitié.",
    "Salez, poivrez et laissez mijoter à couvert pendant 45 minutes.",
    "Disposez la préparation dans un plat beurré.",
    "Enfournez pour 35 minutes environ, jusqu'à ce que le dessus soit bien doré.",
    "Servez chaud, parsemé de persil ciselé.",
    "Laissez reposer la pâte une heure au frais avant de l'étaler.",
    "Rectifiez l'assaisonnement et ajoutez un filet de citron au moment de servir."};

QString u(const char *s) { return QString::fromUtf8(s); }

QString rech(QString s)
{
    for (QChar &c : s)
        if (c == QLatin1Char('\'') || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            c = QLatin1Char(' ');
    return s;
}

EnregIngredient nouveau(const QString &sing, const QString &plur)
{
    EnregIngredient e;
    e.ACTIF = true;
    e.NOMAFFICHE = sing.left(1).toUpper() + sing.mid(1);
    e.NOMSING = sing;
    e.NOMPLUR = plur;
    e.NOMSINGRECH = rech(sing);
    e.NOMPLURRECH = rech(plur);
    e.NUMDEFAUT = -1;
    e.SOUSGROUPE = -1;
    e.POIDSC_DOSE = -1;
    e.CALCRU = 100;
    e.LIPCRU = 2;
    e.PROCRU = 5;
    e.GLUCRU = 10;
    e.CALCUIT = e.PROCUIT = e.GLUCUIT = e.LIPCUIT = -1;
    e.POIDSM = 80;
    e.POIDSC = 1;
    return e;
}

// A sorted base of n records written through the record writer, with the rule files of the tests.
class BaseSynthetique {
public:
    explicit BaseSynthetique(int n)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Structure"));
        QDir(dir.path()).mkpath(QStringLiteral("Tmp"));
        RemplitCheminsFichiers(dir.path());
        const QDir regles(QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/fixtures/ingredients/Structure"));
        for (const QString &f : regles.entryList(QDir::Files))
            QFile::copy(regles.filePath(f), dir.path() + QStringLiteral("/Structure/") + f);
        construit(n);
    }
    QStringList nomsIngredients; // plural (or singular) names usable in recipe lines
    QTemporaryDir dir;

private:
    void construit(int n)
    {
        std::mt19937_64 g(42);
        const int nbGroupes = int(std::size(kGroupes));
        std::vector<EnregIngredient> groupes;
        for (int k = 0; k < nbGroupes; ++k) {
            EnregIngredient e = nouveau(u(kGroupes[k]), QString());
            e.ESTGROUPE = true;
            e.GROUPE = float(k + 1);
            groupes.push_back(e);
        }
        const int nbDoses = n / 20, nbSyn = n / 10;
        const int nbPlain = n - nbGroupes - nbDoses - nbSyn;
        std::set<QString> pris;
        std::vector<EnregIngredient> plain;
        for (const Reel &r : kReels) {
            EnregIngredient e = nouveau(u(r.sing), u(r.plur));
            e.GROUPE = float(std::find_if(std::begin(kGroupes), std::end(kGroupes),
                                          [&](const char *x) { return u(x) == u(r.groupe); }) - std::begin(kGroupes) + 1);
            plain.push_back(e);
            pris.insert(u(r.sing));
            nomsIngredients << (r.plur[0] ? u(r.plur) : u(r.sing));
        }
        while (int(plain.size()) < nbPlain) {
            QString nom;
            const int syl = 2 + int(g() % 3);
            for (int s = 0; s < syl; ++s)
                nom += u(kSyllabes[g() % std::size(kSyllabes)]);
            if (g() % 4 == 0)
                nom += QStringLiteral(" de ") + u(kSyllabes[g() % std::size(kSyllabes)]) +
                       u(kSyllabes[g() % std::size(kSyllabes)]);
            if (!pris.insert(nom).second)
                continue;
            EnregIngredient e = nouveau(nom, nom + QLatin1Char('s'));
            e.GROUPE = g() % 3 == 0 ? 0.0f : float(1 + g() % nbGroupes);
            plain.push_back(e);
            if (nomsIngredients.size() < 400)
                nomsIngredients << nom + QLatin1Char('s');
        }
        auto cle = [](const EnregIngredient &e) { return Majuscules(e.NOMAFFICHE); };
        std::stable_sort(plain.begin(), plain.end(), [&](const EnregIngredient &a, const EnregIngredient &b) {
            const bool ga = a.GROUPE > 0, gb = b.GROUPE > 0;
            if (ga != gb)
                return ga;
            if (ga && a.GROUPE != b.GROUPE)
                return a.GROUPE < b.GROUPE;
            return cle(a) < cle(b);
        });
        const int premierPlain = nbGroupes + 1;
        std::vector<EnregIngredient> syns, doses;
        for (int k = 0; k < nbSyn; ++k) {
            const int cible = int(g() % plain.size());
            const QString nom = plain[size_t(cible)].NOMSING + QStringLiteral(" ") + u(kSyllabes[g() % std::size(kSyllabes)]) +
                                QString::number(k);
            EnregIngredient e = nouveau(nom, QString());
            e.ESTSYNO = true;
            e.RATTACHE = premierPlain + cible;
            syns.push_back(e);
        }
        for (int k = 0; k < nbDoses; ++k) {
            const int cible = k < int(std::size(kReels)) ? k : int(g() % plain.size());
            const QString nom = u(kDoses[g() % std::size(kDoses)]);
            EnregIngredient e = nouveau(nom, nom + QLatin1Char('s'));
            e.ESTDOSE = true;
            e.POIDSM = 2;
            e.RATTACHE = premierPlain + cible;
            doses.push_back(e);
        }
        auto parRattache = [](const EnregIngredient &a, const EnregIngredient &b) {
            if (a.RATTACHE != b.RATTACHE)
                return a.RATTACHE < b.RATTACHE;
            return Majuscules(a.NOMSING) < Majuscules(b.NOMSING);
        };
        std::stable_sort(syns.begin(), syns.end(), parRattache);
        std::stable_sort(doses.begin(), doses.end(), parRattache);
        int k = 1;
        for (const auto *v : {&groupes, &plain, &syns, &doses})
            for (const EnregIngredient &e : *v)
                EcritIngredient(k++, e);
        NbIngredients = k - 1;
        InitialiseBaseIngredients();
    }
};

// Recipes of about `taille` bytes: a guest line, ingredient lines written the usual ways, then steps.
std::vector<QString> recettes(const QStringList &noms, int taille, int nombre)
{
    std::mt19937_64 g(7 + taille);
    std::vector<QString> r;
    const int nbLignes = taille / 80;
    for (int i = 0; i < nombre; ++i) {
        QString t = QStringLiteral("Pour 4 personnes.\r\nIngrédients :\r\n");
        for (int l = 0; l < nbLignes; ++l) {
            const QString nom = noms[int(g() % noms.size())];
            switch (g() % 5) {
            case 0: t += QStringLiteral("%1 g de %2\r\n").arg(50 * (1 + g() % 10)).arg(nom); break;
            case 1: t += QStringLiteral("%1 %2\r\n").arg(1 + g() % 6).arg(nom); break;
            case 2: t += QStringLiteral("1/2 litre de %1\r\n").arg(nom); break;
            case 3: t += QStringLiteral("2 cuillères à soupe de %1\r\n").arg(nom); break;
            default: t += QStringLiteral("une pincée de %1, ").arg(nom); break;
            }
        }
        t += QStringLiteral("Préparation :\r\n");
        while (t.size() < taille)
            t += u(kEtapes[g() % std::size(kEtapes)]) + QStringLiteral("\r\n");
        r.push_back(t.left(taille));
    }
    return r;
}

// One memmem pass of every record's searched name over the upper-cased text, in Windows-1252 bytes.
struct Reference {
    std::vector<QByteArray> noms;
    explicit Reference(const InstantaneIngredients &inst)
    {
        for (const EnregIngredient &e : inst.enregs)
            noms.push_back(Codec1252::encode(Majuscules(e.NOMSINGRECH)));
    }
    int passe(const QByteArray &texte) const
    {
        int trouves = 0;
        for (const QByteArray &n : noms)
            if (!n.isEmpty() && memmem(texte.constData(), size_t(texte.size()), n.constData(), size_t(n.size())))
                ++trouves;
        return trouves;
    }
};

template <class F>
double medianeMicro(F &&f, int fois)
{
    std::vector<double> t;
    for (int i = 0; i < fois; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::map<int, std::unique_ptr<BaseSynthetique>> g_bases;
BaseSynthetique &base(int n)
{
    auto &b = g_bases[n];
    if (!b)
        b = std::make_unique<BaseSynthetique>(n);
    else {
        RemplitCheminsFichiers(b->dir.path());
        NbIngredients = 0;
        InitialiseBaseIngredients();
    }
    return *b;
}

OptionsAnalyse optionsCompletes()
{
    OptionsAnalyse o;
    o.appliquerRegles = true;
    o.chercherQuantites = true;
    return o;
}

// Analysis of one recipe (ingredients and quantities) inside a batch; the counters give the median time
// of one analysis, of the memmem pass over the same texts, and their ratio.
void BM_Analyse(benchmark::State &state)
{
    BaseSynthetique &b = base(int(state.range(0)));
    const std::vector<QString> textes = recettes(b.nomsIngredients, int(state.range(1)), 20);
    LotAnalyse lot;
    const OptionsAnalyse o = optionsCompletes();
    size_t i = 0;
    for (auto _ : state) {
        ResultatAnalyse r = lot.analyse(textes[i++ % textes.size()], o);
        benchmark::DoNotOptimize(r.codes);
    }
    const Reference ref(*InstantaneActif());
    std::vector<QByteArray> majs;
    for (const QString &t : textes)
        majs.push_back(Codec1252::encode(Majuscules(t)));
    size_t j = 0, k = 0;
    const double analyse = medianeMicro([&] { benchmark::DoNotOptimize(lot.analyse(textes[j++ % textes.size()], o)); }, 61);
    const double memmemPasse = medianeMicro([&] { benchmark::DoNotOptimize(ref.passe(majs[k++ % majs.size()])); }, 61);
    state.counters["analyse_us"] = analyse;
    state.counters["memmem_us"] = memmemPasse;
    state.counters["ratio"] = analyse / memmemPasse;
}
BENCHMARK(BM_Analyse)->ArgsProduct({{1500, 5000}, {1024, 4096}})->Unit(benchmark::kMicrosecond);

// The memmem pass alone, for reference.
void BM_PasseMemmem(benchmark::State &state)
{
    BaseSynthetique &b = base(int(state.range(0)));
    const std::vector<QString> textes = recettes(b.nomsIngredients, int(state.range(1)), 20);
    LotIngredients lot;
    const Reference ref(*InstantaneActif());
    std::vector<QByteArray> majs;
    for (const QString &t : textes)
        majs.push_back(Codec1252::encode(Majuscules(t)));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.passe(majs[i++ % majs.size()]));
}
BENCHMARK(BM_PasseMemmem)->ArgsProduct({{1500, 5000}, {1024, 4096}})->Unit(benchmark::kMicrosecond);

// One analysis outside a batch (the recipe window's case): the base is read from the file each time.
void BM_AnalyseSeule(benchmark::State &state)
{
    BaseSynthetique &b = base(int(state.range(0)));
    const std::vector<QString> textes = recettes(b.nomsIngredients, 1024, 20);
    const OptionsAnalyse o = optionsCompletes();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseRecette(textes[i++ % textes.size()], o).codes);
}
BENCHMARK(BM_AnalyseSeule)->Arg(1500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Re-analysis of a whole synthetic store, as the re-indexing command does it: each entry and text read
// through the store, analysed with the word rules and without quantities. MIJOTIN_BENCH_RECETTES sets
// the size (250,000 by default).
void BM_ReanalyseMagasin(benchmark::State &state)
{
    const int nb = qEnvironmentVariableIsSet("MIJOTIN_BENCH_RECETTES")
                       ? qEnvironmentVariableIntValue("MIJOTIN_BENCH_RECETTES")
                       : 250000;
    MagasinGenere m;
    if (!MagasinDeBanc(nb, m)) {
        state.SkipWithError("store generation failed");
        return;
    }
    BaseSynthetique &b = base(5000);
    RemplitCheminsFichiers(m.dossier);
    const QString structure = b.dir.path() + QStringLiteral("/Structure/");
    CheminsFichiers.CheminIngredIndex = structure + QStringLiteral("IngredIndex.dat");
    CheminsFichiers.CheminRctMotsARemplacer = structure + QStringLiteral("RCT-MotsARemplacer.dat");
    CheminsFichiers.CheminRctMotsAEviter = structure + QStringLiteral("RCT-MotsAEviter.dat");
    CheminsFichiers.CheminRctNbConvives = structure + QStringLiteral("RCT-NbConvives.dat");
    OublieCachesMagasin();
    ComptabiliseRecettes();
    CreeIndexRecettes();
    OptionsAnalyse o;
    o.appliquerRegles = true;
    qint64 trouves = 0;
    for (auto _ : state) {
        LotAnalyse lot;
        for (int n = 1; n <= NbRecettes; ++n) {
            EntreeRecette e;
            QString texte;
            bool perso = false;
            if (!LitRecette(n, e, texte, perso))
                continue;
            trouves += lot.analyseTexteStocke(texte, o).nbIngredients;
        }
    }
    state.counters["recettes"] = NbRecettes;
    state.counters["ingredients_par_recette"] = double(trouves) / qMax(1, NbRecettes);
    OublieCachesMagasin();
}
BENCHMARK(BM_ReanalyseMagasin)->Iterations(1)->Unit(benchmark::kSecond);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RepondeurScripte silence; // no box ever waits for an answer
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bases.clear();
    return 0;
}
