// Showing a recipe: from a click on a hit to the painted recipe pane with its analysis (coloured text,
// ingredient tree with quantities, guests), offscreen, for a 4 KB recipe of the shipped collection's
// lines, on the shipped default folder (its base and rules). Two ratios:
// - the click against the analysis alone of the same text, timed right after it (target <= 3);
// - the click on a 250,000-recipe store against the same click on the shipped store (target <= 1.5).
#include "app/DossierProgramme.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/TitresResultats.h"
#include "shared/TableOptions.h"
#include "store_gen.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>

namespace {
using Horloge = std::chrono::steady_clock;

// A stored text of about 4 KB: the guest line of the first shipped recipe, then the ingredient lines
// and steps of the following ones.
QString texte4Ko()
{
    const VocabulaireDonnees &v = Vocabulaire();
    QStringList lignes{v.recettes.at(0).lignes.at(0)};
    for (size_t r = 0; lignes.join(QLatin1Char('#')).size() < 4096 && r < v.recettes.size(); ++r)
        for (qsizetype i = 1; i < v.recettes[r].lignes.size(); ++i)
            lignes << v.recettes[r].lignes[i];
    QString t = lignes.join(QLatin1Char('#'));
    t.truncate(4096);
    return t;
}

// A program folder: the shipped default folder, with another store's files when given, and the 4 KB
// recipe appended; the store's indexes up to date and the settings loaded. The recipe's number.
int prepare(const QString &dossier, const MagasinGenere *magasin)
{
    if (!CopieDossierParDefaut(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT), dossier))
        return 0;
    if (magasin)
        for (const char *f : {"Recettes/Recettes.dat", "Recettes/Recettes2.dat", "Recettes/Commentaire.dat"}) {
            const QString nom = QString::fromLatin1(f);
            QFile::remove(dossier + QLatin1Char('/') + nom);
            if (QFile::exists(magasin->dossier + QLatin1Char('/') + nom)
                && !QFile::copy(magasin->dossier + QLatin1Char('/') + nom, dossier + QLatin1Char('/') + nom))
                return 0;
        }
    RemplitCheminsFichiers(dossier);
    OublieCachesMagasin();
    ChargeListeOptions(CheminsFichiers.CheminListeOptions, 1, nullptr, true);
    ModifieValeurOption(QStringLiteral("RECHERCHE_QUANTITES"), QStringLiteral("O"));
    ModifieValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE"), QStringLiteral("N"));
    NbIngredients = 0;
    if (!InitialiseBaseIngredients())
        return 0;
    ComptabiliseRecettes();
    ConstruitIndexTitre(false);
    CreeIndexRecettes();
    EntreeRecette e{QStringLiteral("Recette de quatre kilo-octets"), QString(), QString(), QString(), QString(),
                    QStringLiteral("3")};
    if (!AjouteRecetteMagasin(e, texte4Ko(), false))
        return 0;
    CreeIndexRecettes();
    return NbRecettes;
}

// The hit list: the 4 KB recipe and nine others spread over the store.
Noeud listeResultats(frmListeRecettes *f, int n)
{
    f->RemplitArbreTypes();
    SuiteTitres titres;
    f->AjouteResultat(n, LitFicheRecette(n, false, false), titres);
    for (int k = 1; k <= 9; ++k)
        f->AjouteResultat(k * (n - 1) / 10 + 1, LitFicheRecette(k * (n - 1) / 10 + 1, false, false), titres);
    f->ListeRecettesAffichees->show();
    Noeud noeud = f->ListeRecettesAffichees->Item(QStringLiteral("R-") + QString::number(n));
    noeud.setSelected(true);
    return noeud;
}

// One click, up to the recipe pane painted.
double clique(frmListeRecettes *f, Noeud noeud)
{
    const auto t0 = Horloge::now();
    f->ListeRecettesAffichees_NodeClick(noeud);
    benchmark::DoNotOptimize(f->FrameContenuRecette->grab());
    return std::chrono::duration<double>(Horloge::now() - t0).count();
}

frmListeRecettes *fenetre()
{
    TableTypesPlats = {};
    for (int i = 1; i <= 15; ++i)
        TableTypesPlats.Lignes[size_t(i)] = {QStringLiteral("Type %1").arg(i), QStringLiteral("T-%1").arg(i)};
    TableTypesPlats.Nb = 15;
    LiensFenetres = {};
    LiensFenetres.MenuOptionsRechercheAuto = [] { return true; };
    InstalleAffichageRecette();
    frmListeRecettes *f = frmListeRecettes::instance();
    f->RemplitComboTypes();
    f->resize(1000, 700);
    f->show();
    return f;
}

void ClicContreAnalyseSeule(benchmark::State &state)
{
    QTemporaryDir dossier;
    const int n = prepare(dossier.path() + QStringLiteral("/Mijotin"), nullptr);
    if (n == 0) {
        state.SkipWithError("program folder");
        return;
    }
    frmListeRecettes *f = fenetre();
    Noeud noeud = listeResultats(f, n);
    clique(f, noeud); // the first display stores the recipe's codes
    const QString texte = f->TexteRecette1->Text();
    OptionsAnalyse o;
    o.chercherQuantites = true;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Horloge::now();
        benchmark::DoNotOptimize(AnalyseRecette(texte, o));
        const double r = std::chrono::duration<double>(Horloge::now() - t0).count();
        const double t = clique(f, noeud);
        ratios.push_back(t / r);
        state.SetIterationTime(t);
    }
    state.counters["octets"] = double(texte.size());
    state.counters["ratio"] = mediane(ratios);
    delete f;
}

void GrandContrePetitMagasin(benchmark::State &state)
{
    MagasinGenere grand;
    if (!MagasinDeBanc(nbRecettesBanc(), grand)) {
        state.SkipWithError("store generation");
        return;
    }
    std::vector<double> temps[2];
    for (auto _ : state) {
        for (int g = 0; g < 2; ++g) {
            QTemporaryDir dossier;
            const int n = prepare(dossier.path() + QStringLiteral("/Mijotin"), g ? &grand : nullptr);
            if (n == 0) {
                state.SkipWithError("program folder");
                return;
            }
            frmListeRecettes *f = fenetre();
            Noeud noeud = listeResultats(f, n);
            clique(f, noeud);
            std::vector<double> v;
            for (int i = 0; i < 15; ++i)
                v.push_back(clique(f, noeud));
            temps[g].push_back(mediane(v));
            delete f;
            OublieCachesMagasin();
        }
        state.SetIterationTime(temps[1].back());
    }
    state.counters["petit_ms"] = mediane(temps[0]) * 1000;
    state.counters["grand_ms"] = mediane(temps[1]) * 1000;
    state.counters["ratio"] = mediane(temps[1]) / mediane(temps[0]);
}
}

BENCHMARK(ClicContreAnalyseSeule)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(GrandContrePetitMagasin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RepondeurScripte repondeur; // no box may wait for a user
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
