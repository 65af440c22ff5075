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
#include <QDateTime>
#include <QHash>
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
// Words added to the shipped names to make the extra records of the larger bases, as a real base grows
// (varieties, origins, forms).
const char *const kQualificatifs[] = {
    "bio", "fermier", "surgelé", "en conserve", "fumé", "séché", "de saison", "du jardin", "râpé", "nouveau",
    "sauvage", "extra", "maison", "de pays", "au naturel", "entier", "concassé", "en poudre", "frais", "doux",
    "de montagne", "de Bretagne", "de Provence", "d'Alsace", "du Sud-Ouest"};

QString u(const char *s) { return QString::fromUtf8(s); }

QString rech(QString s)
{
    for (QChar &c : s)
        if (c == QLatin1Char('\'') || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            c = QLatin1Char(' ');
    return s;
}

EnregIngredient nouveau(const QString &affiche, const QString &sing, const QString &plur)
{
    EnregIngredient e;
    e.ACTIF = true;
    e.NOMAFFICHE = affiche.isEmpty() ? sing.left(1).toUpper() + sing.mid(1) : affiche;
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

// Files written just now are read again at each use until they are two seconds old (the clock's
// grain): the benchmark's files are dated an hour back, as a program folder's files are.
void vieillit(const QString &chemin)
{
    QFile f(chemin);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

// A sorted base of n records made from the shipped base (data/ingredients.tsv: its groups, ingredients,
// synonyms and doses), with extra ingredients and synonyms made from its names up to n records, and the
// shipped rule files (data/Structure).
class BaseSynthetique {
public:
    explicit BaseSynthetique(int n)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Structure"));
        QDir(dir.path()).mkpath(QStringLiteral("Tmp"));
        RemplitCheminsFichiers(dir.path());
        const QDir regles(DossierStructureDonnees());
        for (const QString &f : regles.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
            QFile::copy(regles.filePath(f), structure() + f);
            vieillit(structure() + f);
        }
        construit(n);
        vieillit(CheminsFichiers.CheminIngredIndex);
        NbIngredients = 0;
        InitialiseBaseIngredients();
    }
    QString structure() const { return dir.path() + QStringLiteral("/Structure/"); }
    QTemporaryDir dir;

private:
    void construit(int n)
    {
        const VocabulaireDonnees &v = Vocabulaire();
        std::mt19937_64 g(42);
        QStringList nomsGroupes;
        for (const IngredientDonnees &d : v.base)
            if (d.nature == u("groupe"))
                nomsGroupes << d.affiche;
        std::vector<EnregIngredient> groupes;
        for (int k = 0; k < nomsGroupes.size(); ++k) {
            const IngredientDonnees &d = *std::find_if(v.base.begin(), v.base.end(), [&](const IngredientDonnees &x) {
                return x.nature == u("groupe") && x.affiche == nomsGroupes[k];
            });
            EnregIngredient e = nouveau(d.affiche, d.singulier, d.pluriel);
            e.ESTGROUPE = true;
            e.GROUPE = float(k + 1);
            groupes.push_back(e);
        }
        auto numeroGroupe = [&](const QString &nom) { return nomsGroupes.indexOf(nom) + 1; };
        const int nbGroupes = int(groupes.size());

        // Ingredients: the shipped ones, then shipped names with a qualifier.
        std::set<QString> pris;
        std::vector<EnregIngredient> plain;
        std::vector<const IngredientDonnees *> sources;
        for (const IngredientDonnees &d : v.base)
            if (d.nature == u("ingrédient")) {
                EnregIngredient e = nouveau(d.affiche, d.singulier, d.pluriel);
                e.GROUPE = float(numeroGroupe(d.rattachement));
                plain.push_back(e);
                sources.push_back(&d);
                pris.insert(d.singulier.toUpper());
                pris.insert(d.pluriel.toUpper());
            }
        std::vector<const IngredientDonnees *> synonymesLivres, dosesLivrees;
        for (const IngredientDonnees &d : v.base) {
            if (d.nature == u("synonyme"))
                synonymesLivres.push_back(&d);
            else if (d.nature == u("dose"))
                dosesLivrees.push_back(&d);
        }
        const int nbDoses = std::max(int(dosesLivrees.size()), n / 20);
        const int nbSyn = std::max(int(synonymesLivres.size()), n / 10);
        const int nbPlain = n - nbGroupes - nbDoses - nbSyn;
        auto qualifie = [&](const QString &nom, size_t q) {
            return nom.isEmpty() ? QString() : nom + QLatin1Char(' ') + u(kQualificatifs[q]);
        };
        for (size_t q = 0; int(plain.size()) < nbPlain && q < std::size(kQualificatifs); ++q)
            for (size_t i = 0; i < sources.size() && int(plain.size()) < nbPlain; ++i) {
                const IngredientDonnees &d = *sources[(i * 7919 + q * 31) % sources.size()];
                const QString sing = qualifie(d.singulier, q);
                if (!pris.insert(sing.toUpper()).second)
                    continue;
                EnregIngredient e = nouveau(qualifie(d.affiche, q), sing, qualifie(d.pluriel, q));
                e.GROUPE = float(numeroGroupe(d.rattachement));
                plain.push_back(e);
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
        QHash<QString, int> numeroDe; // display name -> record number
        for (int k = 0; k < nbGroupes; ++k)
            numeroDe.insert(groupes[size_t(k)].NOMAFFICHE, k + 1);
        for (int k = 0; k < int(plain.size()); ++k)
            numeroDe.insert(plain[size_t(k)].NOMAFFICHE, premierPlain + k);
        auto rattache = [&](EnregIngredient &e, const QString &cible) {
            e.RATTACHE = numeroDe.value(cible, premierPlain);
            if (e.RATTACHE <= nbGroupes) {
                e.ESTGROUPE = true;
                e.GROUPE = float(e.RATTACHE);
            }
        };
        std::vector<EnregIngredient> syns, doses;
        for (const IngredientDonnees *d : synonymesLivres) {
            EnregIngredient e = nouveau(QString(), d->singulier, d->pluriel);
            e.ESTSYNO = true;
            rattache(e, d->rattachement);
            syns.push_back(e);
            pris.insert(d->singulier.toUpper());
        }
        for (size_t k = 0; int(syns.size()) < nbSyn; ++k) {
            const EnregIngredient &cible = plain[size_t(g() % plain.size())];
            const QString nom = qualifie(cible.NOMSING, (k + 7) % std::size(kQualificatifs)) + QLatin1Char(' ') +
                                u(kQualificatifs[g() % std::size(kQualificatifs)]);
            if (!pris.insert(nom.toUpper()).second)
                continue;
            EnregIngredient e = nouveau(QString(), nom, QString());
            e.ESTSYNO = true;
            rattache(e, cible.NOMAFFICHE);
            syns.push_back(e);
        }
        for (size_t k = 0; int(doses.size()) < nbDoses; ++k) {
            const IngredientDonnees &d = *dosesLivrees[k % dosesLivrees.size()];
            EnregIngredient e = nouveau(QString(), d.singulier, d.pluriel);
            e.ESTDOSE = true;
            e.POIDSM = 2;
            rattache(e, k < dosesLivrees.size() ? d.rattachement : plain[size_t(g() % plain.size())].NOMAFFICHE);
            doses.push_back(e);
        }
        auto parRattache = [](const EnregIngredient &a, const EnregIngredient &b) {
            if (a.RATTACHE != b.RATTACHE)
                return a.RATTACHE < b.RATTACHE;
            return Majuscules(a.NOMSING) < Majuscules(b.NOMSING);
        };
        std::stable_sort(syns.begin(), syns.end(), parRattache);
        std::stable_sort(doses.begin(), doses.end(), parRattache);
        // The whole file in one write.
        QByteArray fichier;
        for (const auto *z : {&groupes, &plain, &syns, &doses})
            for (const EnregIngredient &e : *z)
                fichier += EncodeEnregIngredient(e);
        QFile f(CheminsFichiers.CheminIngredIndex);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(fichier);
    }
};

// Recipes of `taille` characters made of the shipped recipes' texts (guest line, ingredient lines,
// steps, CR LF line ends), one after the other until the size is reached.
std::vector<QString> recettes(int taille, int nombre)
{
    const VocabulaireDonnees &v = Vocabulaire();
    std::mt19937_64 g(7 + taille);
    std::vector<QString> r;
    for (int i = 0; i < nombre; ++i) {
        QString t;
        while (t.size() < taille)
            t += v.recettes[g() % v.recettes.size()].lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        r.push_back(t.left(taille));
    }
    return r;
}

// One memmem pass of every searched name of the base (singular and plural, each distinct name once)
// over the upper-cased text, in Windows-1252 bytes: the least any search of every name must do.
struct Reference {
    std::vector<QByteArray> noms;
    explicit Reference(const InstantaneIngredients &inst)
    {
        std::set<QByteArray> vus;
        for (const EnregIngredient &e : inst.enregs)
            for (const QString &n : {e.NOMSINGRECH, e.NOMPLURRECH})
                if (!n.isEmpty() && vus.insert(Codec1252::encode(Majuscules(n))).second)
                    noms.push_back(Codec1252::encode(Majuscules(n)));
    }
    int passe(const QByteArray &texte) const
    {
        int trouves = 0;
        for (const QByteArray &n : noms)
            if (memmem(texte.constData(), size_t(texte.size()), n.constData(), size_t(n.size())))
                ++trouves;
        return trouves;
    }
};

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

// Analysis of one recipe (ingredients and quantities, with the word rules) inside a batch, against the
// memmem pass of every name over the same texts: both timed one text at a time, alternately, and the
// counters give the medians and their ratio.
void BM_Analyse(benchmark::State &state)
{
    base(int(state.range(0)));
    const std::vector<QString> textes = recettes(int(state.range(1)), 20);
    LotAnalyse lot;
    const OptionsAnalyse o = optionsCompletes();
    const Reference ref(*InstantaneActif());
    std::vector<QByteArray> majs;
    for (const QString &t : textes)
        majs.push_back(Codec1252::encode(Majuscules(t)));
    std::vector<double> analyse, passe;
    size_t i = 0;
    int trouves = 0;
    for (auto _ : state) {
        const size_t k = i++ % textes.size();
        auto t0 = std::chrono::steady_clock::now();
        ResultatAnalyse r = lot.analyse(textes[k], o);
        benchmark::DoNotOptimize(r.codes);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ref.passe(majs[k]));
        auto t2 = std::chrono::steady_clock::now();
        analyse.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        passe.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        trouves += r.nbIngredients;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double a = mediane(analyse), m = mediane(passe);
    state.counters["noms"] = double(ref.noms.size());
    state.counters["ingredients_trouves"] = double(trouves) / double(std::max<size_t>(1, i));
    state.counters["analyse_us"] = a;
    state.counters["memmem_us"] = m;
    state.counters["ratio"] = a / m;
}
BENCHMARK(BM_Analyse)
    ->ArgNames({"base", "octets"})
    ->ArgsProduct({{1500, 5000}, {1024, 4096}})
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);

// One analysis outside a batch (the recipe window's case): the base is read from the file each time.
void BM_AnalyseSeule(benchmark::State &state)
{
    base(int(state.range(0)));
    const std::vector<QString> textes = recettes(1024, 20);
    const OptionsAnalyse o = optionsCompletes();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseRecette(textes[i++ % textes.size()], o).codes);
}
BENCHMARK(BM_AnalyseSeule)->ArgName("base")->Arg(1500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Re-analysis of a whole synthetic store, as the re-indexing of every recipe does it: each entry and
// text read through the store, analysed with the word rules and without quantities (base of 5,000
// records), and the entry with its new codes and count written into a new entry file. The store has
// MIJOTIN_BENCH_RECETTES recipes (250,000 by default); MIJOTIN_BENCH_REANALYSE analyses only that many
// of them, spread over the store, and the total is then extrapolated.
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
    // The store's folder gets the base and the rule files, so that every path of the table holds.
    QDir(m.dossier).mkpath(QStringLiteral("Structure"));
    for (const QString &f : QDir(b.structure()).entryList(QDir::Files)) {
        const QString cible = m.dossier + QStringLiteral("/Structure/") + f;
        QFile::remove(cible);
        QFile::copy(b.structure() + f, cible);
        vieillit(cible);
    }
    RemplitCheminsFichiers(m.dossier);
    NbIngredients = 0;
    InitialiseBaseIngredients();
    ChargeMagasinBanc();
    const int echantillon = qEnvironmentVariableIsSet("MIJOTIN_BENCH_REANALYSE")
                                ? std::clamp(qEnvironmentVariableIntValue("MIJOTIN_BENCH_REANALYSE"), 1, NbRecettes)
                                : NbRecettes;
    qint64 trouves = 0;
    int lues = 0;
    double secondes = 0;
    for (auto _ : state) {
        std::vector<int> numeros;
        numeros.reserve(size_t(echantillon));
        for (int k = 0; k < echantillon; ++k)
            numeros.push_back(int(qint64(k) * NbRecettes / echantillon) + 1);
        const QString sortie = m.dossier + QStringLiteral("/Tmp/Reanalyse.tmp");
        const auto t0 = std::chrono::steady_clock::now();
        lues = ReanalyseRecettes(numeros, sortie, &trouves);
        QFile::remove(sortie);
        secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["recettes_magasin"] = NbRecettes;
    state.counters["recettes_analysees"] = lues;
    state.counters["ingredients_par_recette"] = double(trouves) / qMax(1, lues);
    state.counters["us_par_recette"] = secondes / qMax(1, lues) * 1e6;
    state.counters["total_s"] = secondes / qMax(1, lues) * NbRecettes;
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
