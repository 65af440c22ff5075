// The ingredient manager and editor on a base of 5,000 records (the shipped base completed with
// synthetic ingredients spread over its groups), offscreen: a search, the expansion of a node, a save
// that moves the record (with the editor's re-search); and the restructuring that removes 50 records
// and corrects the 250,000-recipe store, against reading and writing the base plus one copy of
// Recettes.dat, measured in the same run (target <= 3).
#include "app/DossierProgramme.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/CategoriesIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "ingredients/RestructurationIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/widgets/ArbreCles.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/TableOptions.h"
#include "store_gen.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <clocale>

namespace {
using Horloge = std::chrono::steady_clock;
constexpr int TailleBase = 5000;

double depuis(Horloge::time_point t0)
{
    return std::chrono::duration<double>(Horloge::now() - t0).count();
}

// A copy of the default folder whose base is completed up to 5,000 records; settings and categories
// loaded. magasin: the store files to put in it (none when null).
bool prepare(const QString &dossier, const MagasinGenere *magasin)
{
    if (!CopieDossierParDefaut(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT), dossier))
        return false;
    if (magasin) {
        for (const char *f : {"Recettes/Recettes.dat", "Recettes/Recettes2.dat", "Recettes/Commentaire.dat"}) {
            const QString nom = QString::fromLatin1(f);
            QFile::remove(dossier + QLatin1Char('/') + nom);
            if (QFile::exists(magasin->dossier + QLatin1Char('/') + nom)
                && !QFile::copy(magasin->dossier + QLatin1Char('/') + nom, dossier + QLatin1Char('/') + nom))
                return false;
        }
    }
    RemplitCheminsFichiers(dossier);
    OublieCachesMagasin();
    ChargeListeOptions(CheminsFichiers.CheminListeOptions, 1, nullptr, true);
    std::vector<OngletCategorieIngredient> onglets;
    LitCategoriesIngredients(onglets);
    NbIngredients = 0;
    if (!InitialiseBaseIngredients())
        return false;
    std::vector<EnregIngredient> enregs;
    std::vector<EnregIngredient> groupes;
    for (int k = 1; k <= NbIngredients; ++k) {
        enregs.push_back(LitIngredient(k));
        if (enregs.back().ESTGROUPE && !enregs.back().ESTSYNO)
            groupes.push_back(enregs.back());
    }
    for (int i = 0; int(enregs.size()) < TailleBase; ++i) {
        const EnregIngredient &g = groupes[size_t(i) % groupes.size()];
        EnregIngredient e = NouvelEnregIngredient();
        e.NOMAFFICHE = e.NOMSING = e.NOMSINGRECH = QStringLiteral("Synthétique %1").arg(i, 4, 10, QLatin1Char('0'));
        e.GROUPE = i % 3 == 0 ? 0 : g.GROUPE;
        e.CAT = g.CAT;
        e.CALCRU = 10 + i % 90;
        enregs.push_back(e);
    }
    TrieEnregsIngredients(enregs);
    if (!RemplaceBaseIngredients(enregs))
        return false;
    NbIngredients = int(enregs.size());
    InitialiseBaseIngredients();
    if (magasin) {
        ComptabiliseRecettes();
        ConstruitIndexTitre(false);
        CreeIndexRecettes();
        return NbRecettes == magasin->nbRecettes;
    }
    return true;
}

int premierPlainNomme(const QString &debut)
{
    for (int k = 1; k <= NbIngredients; ++k) {
        const EnregIngredient e = LitIngredient(k);
        if (!e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE && e.NOMAFFICHE.startsWith(debut))
            return k;
    }
    return 0;
}

void GestionSurBase(benchmark::State &state)
{
    QTemporaryDir dossier;
    if (!prepare(dossier.path() + QStringLiteral("/Mijotin"), nullptr)) {
        state.SkipWithError("program folder");
        return;
    }
    frmGestionIngredient *g = frmGestionIngredient::instance();
    g->show();
    std::vector<double> recherche, developpe, sauve;
    int noeuds = 0, enfants = 0;
    for (auto _ : state) {
        auto t0 = Horloge::now();
        g->RechercheTexteIngredient(QStringLiteral("carotte"));
        recherche.push_back(depuis(t0));
        noeuds = g->ListeIngredients->Count();

        // The group with the most children: the first root of a search on the groups' names.
        g->RechercheTexteIngredient(QStringLiteral("légumes"));
        const int avant = g->ListeIngredients->Count();
        t0 = Horloge::now();
        g->DeveloppeNoeudIngredient(1, NumeroNoeudIngredient(g->ListeIngredients->Item(1).Key()));
        developpe.push_back(depuis(t0));
        enfants = g->ListeIngredients->Count() - avant;

        // A save that moves the record to the other end of its zone, with the editor's re-search.
        const int n = premierPlainNomme(QStringLiteral("Synthétique"));
        const int m = n ? n : premierPlainNomme(QStringLiteral("ZZ Synthétique"));
        OuvreEditionIngredient(m);
        const QString nom = ValeurOption(QStringLiteral("NOMAFFICHE"));
        ModifieValeurOption(QStringLiteral("NOMAFFICHE"), nom.startsWith(QLatin1String("ZZ ")) ? nom.mid(3) : QStringLiteral("ZZ ") + nom);
        t0 = Horloge::now();
        frmEditionIngredient::instance()->AjoutIngredients_Click();
        sauve.push_back(depuis(t0));
        state.SetIterationTime(recherche.back() + developpe.back() + sauve.back());
    }
    state.counters["enregistrements"] = NbIngredients;
    state.counters["noeuds"] = noeuds;
    state.counters["enfants"] = enfants;
    state.counters["recherche_ms"] = mediane(recherche) * 1e3;
    state.counters["developpe_ms"] = mediane(developpe) * 1e3;
    state.counters["sauve_ms"] = mediane(sauve) * 1e3;
    delete frmEditionIngredient::instance();
    delete g;
}

void RestructurationContreCopies(benchmark::State &state)
{
    MagasinGenere magasin;
    if (!MagasinDeBanc(nbRecettesBanc(), magasin)) {
        state.SkipWithError("store generation");
        return;
    }
    std::vector<double> ratios, nous, reference;
    int corrigees = 0, supprimes = 0;
    for (auto _ : state) {
        QTemporaryDir dossier;
        if (!prepare(dossier.path() + QStringLiteral("/Mijotin"), &magasin)) {
            state.SkipWithError("program folder");
            return;
        }
        // 50 shipped plain ingredients without synonyms, spread over the base, marked for deletion.
        int marques = 0;
        for (int k = 1; k <= NbIngredients && marques < 50; k += 7) {
            EnregIngredient e = LitIngredient(k);
            if (e.ESTGROUPE || e.ESTSYNO || e.ESTDOSE || e.NOMAFFICHE.startsWith(QStringLiteral("Synthétique")))
                continue;
            e.ACTIF = false;
            EcritIngredient(k, e);
            ++marques;
        }
        // Reference: the base read and written back whole, and one copy of Recettes.dat.
        auto t0 = Horloge::now();
        QByteArray base;
        donnees::LitFichierEntier(CheminsFichiers.CheminIngredIndex, base);
        donnees::RemplaceContenuFichier(CheminsFichiers.CheminIngredIndex, base);
        const QString copie = CheminsFichiers.CheminRecettes + QStringLiteral(".copie");
        QFile::copy(CheminsFichiers.CheminRecettes, copie);
        const double r = depuis(t0);
        QFile::remove(copie);

        BilanRestructuration bilan;
        t0 = Horloge::now();
        const bool fait = RestructureBaseIngredients(&bilan);
        const double t = depuis(t0);
        if (!fait) {
            state.SkipWithError("restructuring");
            return;
        }
        corrigees = bilan.corrigees;
        supprimes = bilan.supprimes;
        // What the job wrote, kept for a comparison between builds: every file of the program folder
        // (the text file, which the job leaves as it is, by its SHA-1 only; a journal left over would
        // show as a file of its own).
        if (!qEnvironmentVariableIsEmpty("MIJOTIN_BENCH_SORTIES")) {
            QDirIterator it(dossier.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                const QString nom = QDir(dossier.path()).relativeFilePath(f).replace(QLatin1Char('/'), QLatin1Char('_'));
                if (QFileInfo(f).size() > (qint64(64) << 20)) {
                    QByteArray octets;
                    donnees::LitFichierEntier(f, octets);
                    GardeSortieOctets(nom + QStringLiteral(".sha1"), QCryptographicHash::hash(octets, QCryptographicHash::Sha1).toHex());
                } else {
                    GardeSortie(nom, f);
                }
            }
        }
        nous.push_back(t);
        reference.push_back(r);
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    state.counters["recettes"] = NbRecettes;
    state.counters["supprimes"] = supprimes;
    state.counters["corrigees"] = corrigees;
    state.counters["nous_ms"] = mediane(nous) * 1e3;
    state.counters["reference_ms"] = mediane(reference) * 1e3;
    state.counters["ratio"] = mediane(ratios);
}
}

BENCHMARK(GestionSurBase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(RestructurationContreCopies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RepondeurScripte repondeur; // every question answered "Oui"; no box may wait for a user
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
