// The child of the restructuring's kill test: works on a copy of a program folder, without any window,
// every question answered "Oui".
//
//   restructuration_coupures prepare <dossier> <recettes>
//       marks plain ingredients and one group of the base for deletion (one record in 25) and appends
//       that many recipes whose codes name records of the base, marked or not, in the analysis' form.
//   restructuration_coupures restructure <dossier>
//       loads as a start does, prints "PRET" once loaded, restructures the base, then prints
//       "FAIT <milliseconds> <corrected recipes>".
//   restructuration_coupures recupere <dossier>
//       what a start does: a journal left behind finished or undone, the settings read, the base loaded
//       with the count they give, the recipes counted and indexed. Prints "BASE <count loaded>" and
//       "RECETTES <entries> <texts>".
#include "enfant_coupures.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/RestructurationIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
bool charge()
{
    // Its result only asks for the recipe indexes to be rebuilt, which is done below in any case.
    ChargeParametres(15360, 11520);
    if (!EchecChargementParametres().isEmpty() || !InitialiseBaseIngredients() || !ComptabiliseRecettes())
        return false;
    const int textes = CreeIndexRecettes();
    if (textes != NbRecettes)
        std::printf("DESACCORD %d %d\n", NbRecettes, textes);
    return ConstruitIndexTitre(false);
}

int prepare(int nbRecettes)
{
    if (!charge())
        return 2;
    std::vector<EnregIngredient> enregs;
    for (int k = 1; k <= NbIngredients; ++k)
        enregs.push_back(LitIngredient(k));
    // One plain ingredient in 25 and the first group that is not a synonym, marked.
    int simples = 0;
    bool groupeMarque = false;
    for (int k = 1; k <= NbIngredients; ++k) {
        EnregIngredient &e = enregs[size_t(k - 1)];
        const bool groupe = e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE;
        const bool simple = !e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE;
        if ((simple && ++simples % 25 == 0) || (groupe && !groupeMarque)) {
            groupeMarque = groupeMarque || groupe;
            e.ACTIF = false;
            if (!EcritIngredient(k, e))
                return 3;
        }
    }
    // Recipes naming 1 to 8 records each: plain ingredients by their key, groups between brackets.
    std::mt19937 alea(12345);
    std::vector<RecetteAAjouter> recettes;
    for (int r = 1; r <= nbRecettes; ++r) {
        QString codes;
        const int nb = std::uniform_int_distribution<int>(1, 8)(alea);
        for (int i = 0; i < nb; ++i) {
            const EnregIngredient &e = enregs[size_t(std::uniform_int_distribution<int>(0, NbIngredients - 1)(alea))];
            if (e.ESTSYNO || e.ESTDOSE)
                continue;
            const QString item = e.ESTGROUPE ? QLatin1Char('[') + e.NOMAFFICHE + QLatin1Char(']') : CleIngredient(e).mid(1).chopped(1);
            codes += QLatin1Char('/') + item;
        }
        RecetteAAjouter a;
        a.entree = EntreeRecette{QStringLiteral("Recette %1").arg(r), codes.isEmpty() ? QString() : codes + QLatin1Char('/'),
                                 QString(), QString(), QString::number(codes.count(QLatin1Char('/'))), QStringLiteral("2")};
        a.texteStocke = QStringLiteral("Texte de la recette %1#avec une seconde ligne").arg(r);
        recettes.push_back(a);
    }
    if (!AjouteRecettesMagasin(recettes))
        return 4;
    SauveParametres();
    return 0;
}

int restructure()
{
    if (!charge())
        return 2;
    std::printf("PRET\n");
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    BilanRestructuration bilan;
    if (!RestructureBaseIngredients(&bilan))
        return 3;
    std::printf("FAIT %lld %d\n", static_cast<long long>(t.elapsed()), bilan.corrigees);
    return 0;
}

int recupere()
{
    enfant_coupures::RattrapeJournal();
    if (!charge())
        return 2;
    std::printf("BASE %d\nRECETTES %d %d\n", NbIngredients, NbRecettes, int(EnregistrementsIndexTexte().size()) - 1);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QString mode, dossier;
    if (!enfant_coupures::LitArguments(argc, argv, mode, dossier))
        return 1;
    RepondeurScripte repondeur;
    if (mode == QLatin1String("prepare") && argc >= 4)
        return prepare(std::atoi(argv[3]));
    if (mode == QLatin1String("restructure"))
        return restructure();
    if (mode == QLatin1String("recupere"))
        return recupere();
    return 1;
}
