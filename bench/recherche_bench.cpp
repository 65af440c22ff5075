// The search by ingredients on the 250,000-recipe store: from the click on "Proposer" to the filled hit
// tree (offscreen windows), with 5 wanted, 2 required and 2 forbidden ingredients and 100 hits shown,
// against `wc -l Recettes.dat` on the same store, run right before each search (target <= 4).
#include "app/DossierProgramme.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/RechercheIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/MagasinRecettes.h"
#include "shared/TableOptions.h"
#include "store_gen.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/ServicesFenetres.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>

namespace {
using Horloge = std::chrono::steady_clock;

// The shipped default folder holding the large store's files, indexes up to date, settings loaded.
bool prepare(const QString &dossier, const MagasinGenere &magasin)
{
    if (!CopieDossierParDefaut(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT), dossier))
        return false;
    // QFile::copy refuses to overwrite, so the default folder's own file is removed first. A file
    // the generated store doesn't have is simply left absent, so none of the default recipes stay
    // mixed in with the generated ones.
    for (const char *f : {"Recettes/Recettes.dat", "Recettes/Recettes2.dat", "Recettes/Commentaire.dat"}) {
        const QString nom = QString::fromLatin1(f);
        QFile::remove(dossier + QLatin1Char('/') + nom);
        if (QFile::exists(magasin.dossier + QLatin1Char('/') + nom)
            && !QFile::copy(magasin.dossier + QLatin1Char('/') + nom, dossier + QLatin1Char('/') + nom))
            return false;
    }
    // The paths have to point at the new folder before the calls below, which load the options,
    // the ingredient base and the recipes through them.
    RemplitCheminsFichiers(dossier);
    OublieCachesMagasin();
    ChargeListeOptions(CheminsFichiers.CheminListeOptions, 1, nullptr, true);
    ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_INGR"), QStringLiteral("100"));
    ModifieValeurOption(QStringLiteral("SE_LIMITER_INGREDIENTS_RECHERCHES"), QStringLiteral("N"));
    ModifieValeurOption(QStringLiteral("MEMORISE_RECHERCHES"), QStringLiteral("O"));
    NbIngredients = 0;
    if (!InitialiseBaseIngredients())
        return false;
    ComptabiliseRecettes();
    ConstruitIndexTitre(false);
    CreeIndexRecettes();
    // The count taken from the copied files must equal what the generator reported; otherwise the
    // timings would describe another store.
    return NbRecettes == magasin.nbRecettes;
}

// The choice: the two ingredients found in most recipes are required, the next five wanted, and two
// that are less common (ranks 30 and 31) forbidden, so that far more than 100 recipes are hits.
bool choisit()
{
    // Occurrences per ingredient, keyed with a slash on both sides so that the keys match those
    // CleIngredient gives below: "A/B" adds one to "/A/" and one to "/B/". Items starting with '['
    // are left out, and an item repeated within one recipe counts each time.
    QHash<QString, int> frequence;
    ParcourtEntrees([&](int, const EntreeRecette &e) {
        for (const QString &item : e.CodesIngredients.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (!item.startsWith(QLatin1Char('[')))
                ++frequence[QLatin1Char('/') + item + QLatin1Char('/')];
        return true;
    });
    QHash<QString, int> parCle;
    for (int k = 1; k <= NbIngredients; ++k) {
        EnregIngredient e = LitIngredient(k);
        // Any selection state left in the base is cleared first, so that exactly the nine
        // ingredients picked below take part. Records already at 0 are not rewritten.
        if (e.EtatIngredient != 0) {
            e.EtatIngredient = 0;
            EcritIngredient(k, e);
        }
        if (e.ACTIF && !e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE)
            parCle.insert(CleIngredient(e), k);
    }
    // Counts are stored negated so that an ascending sort puts the most frequent first: 900 and 40
    // become -900 and -40. Equal counts fall back to the key, which keeps the choice the same from
    // run to run whatever the hash order.
    std::vector<std::pair<int, QString>> rang;
    for (auto it = frequence.begin(); it != frequence.end(); ++it)
        if (parCle.contains(it.key()))
            rang.push_back({-it.value(), it.key()});
    std::sort(rang.begin(), rang.end());
    // The highest index used below is 30, so 31 ranked ingredients are the minimum.
    if (rang.size() < 31)
        return false;
    // The index is zero-based, so rank 30 is index 29. States written: 2 for required, 1 for
    // wanted, 3 for forbidden.
    auto choisir = [&](size_t i, float etat) {
        const int k = parCle.value(rang[i].second);
        EnregIngredient e = LitIngredient(k);
        e.EtatIngredient = etat;
        EcritIngredient(k, e);
    };
    for (size_t i = 0; i < 2; ++i)
        choisir(i, 2);
    for (size_t i = 2; i < 7; ++i)
        choisir(i, 1);
    choisir(29, 3);
    choisir(30, 3);
    return true;
}

void ProposerContreWc(benchmark::State &state)
{
    MagasinGenere magasin;
    if (!MagasinDeBanc(nbRecettesBanc(), magasin)) {
        state.SkipWithError("store generation");
        return;
    }
    QTemporaryDir dossier;
    // The order matters: choisit reads the recipes and the ingredient base that prepare has just
    // loaded.
    if (!prepare(dossier.path() + QStringLiteral("/Mijotin"), magasin) || !choisit()) {
        state.SkipWithError("program folder");
        return;
    }
    TableTypesPlats = {};
    for (int i = 1; i <= 15; ++i)
        TableTypesPlats.Lignes[size_t(i)] = {QStringLiteral("Type %1").arg(i), QStringLiteral("T-%1").arg(i)};
    TableTypesPlats.Nb = 15;
    LiensFenetres = {};
    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->resize(1000, 700);
    liste->show();
    frmRechParIngredients *f = frmRechParIngredients::instance();
    f->RemplitChoixTypePlat();
    f->ConstruitArbreSelection(QString());

    SelectionIngredients s;
    CollecteSelection(s, false);
    // Sixteen flags, so that the type numbers 1 to 15 filled in above can be used directly as
    // indexes.
    std::vector<bool> types(16, true);
    std::vector<ResultatIngredients> resultats;
    ScoreRecettes(s, types, false, resultats);

    const std::vector<std::string> wc = {"wc", "-l", CheminsFichiers.CheminRecettes.toStdString()};
    lanceCommande(wc); // the file in the page cache for both sides
    std::vector<double> ratios, nous, reference, balayage, parcours;
    for (auto _ : state) {
        const double r = lanceCommande(wc);
        const auto t0 = Horloge::now();
        f->Command1_Click();
        // The click's time is fixed here, before the split measurements, so they add nothing to
        // it.
        const double t = std::chrono::duration<double>(Horloge::now() - t0).count();
        // Split: the scan and scoring alone, and a bare walk over the entries.
        const auto t1 = Horloge::now();
        ScoreRecettes(s, types, false, resultats);
        const auto t2 = Horloge::now();
        ParcourtEntreesBrutes([](int, const EntreeBrute &) { return true; });
        balayage.push_back(std::chrono::duration<double>(t2 - t1).count());
        parcours.push_back(std::chrono::duration<double>(Horloge::now() - t2).count());
        reference.push_back(r);
        nous.push_back(t);
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    int affiches = 0;
    // Only rows whose key starts with "R-" are counted; other nodes of the tree are skipped. Items
    // are numbered from 1.
    for (int i = 1; i <= liste->ListeRecettesAffichees->Count(); ++i)
        affiches += liste->ListeRecettesAffichees->Item(i).Key().startsWith(QLatin1String("R-")) ? 1 : 0;
    state.counters["recettes"] = NbRecettes;
    state.counters["resultats"] = double(resultats.size());
    state.counters["affiches"] = affiches;
    state.counters["voulus"] = double(s.IngredientsVoulus.size());
    state.counters["obligatoires"] = double(s.IngredientsObligatoires.size());
    state.counters["interdits"] = double(s.IngredientsInterdits.size());
    state.counters["nous_ms"] = mediane(nous) * 1e3;
    state.counters["score_ms"] = mediane(balayage) * 1e3;
    state.counters["parcours_ms"] = mediane(parcours) * 1e3;
    state.counters["wc_ms"] = mediane(reference) * 1e3;
    // The median of the paired ratios, not the ratio of the medians. With clicks of 40, 90 and 20
    // ms against 10, 30 and 10 ms, the ratios are 4, 3 and 2, giving 3, where the medians alone
    // would give 4.
    state.counters["ratio"] = mediane(ratios);
    // Both windows go while the temporary folder still exists; it is deleted when the function
    // returns.
    delete f;
    delete liste;
}
}

BENCHMARK(ProposerContreWc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is being constructed, so this must come
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // On Unix, QApplication's constructor applies the user's locale, so the decimal point is
    // restored after it.
    std::setlocale(LC_NUMERIC, "C");
    RepondeurScripte repondeur; // no box may wait for a user
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
