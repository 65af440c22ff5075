/*
 * Tallies, over a list of recipe numbers, the occurrences of each ingredient code and the spread
 * of ingredient counts, then turns both tallies into display lines. A map from code to base record
 * is built first; the compte lambda then adds one entry at a time to the shared counters, fed
 * either by one pass over the entry file or by one read per number. A stop request returns the
 * number scanned with both lists still empty.
 */
#include "recipes/StatistiquesIngredients.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/SuiviTraitement.h"
#include "shared/FonctionsChaine.h"
#include <QHash>
#include <unordered_map>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Codes looked up by view, without making a string of each field.
struct HachageTexte {
    using is_transparent = void;
    // A stored QString key converts to a view here, so it hashes like a searched field with the
    // same characters. Lookup by view needs is_transparent in this type and in the equality.
    size_t operator()(QStringView v) const { return qHash(v); }
};
struct EgaliteTexte {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

QString statut(int scannees)
{
    const QString s = scannees >= 2 ? QStringLiteral("s") : QString();
    return QStringLiteral("Statistiques : ") + NombreSigne(scannees) + QStringLiteral(" recette")
           + s + QStringLiteral(" scannée") + s;
}

} // namespace

ResultatStatistiques StatistiquesRecettes(const std::vector<int> &numeros, int nbListees)
{
    ResultatStatistiques r;
    suivi::jauge(0);

    // Every record of the base by the code the analysis writes for it, built once per run.
    const int nb = std::max(0, NbIngredients);
    // Slot 0 is unused so that a record number is its own index.
    std::vector<EnregIngredient> enregs(size_t(nb) + 1);
    for (int j = 1; j <= nb; ++j)
        enregs[size_t(j)] = LitIngredient(j);
    // Names within the base come from the records already read; other numbers fall back to
    // LitIngredient.
    auto nomAffiche = [&enregs](int n) {
        return n >= 1 && size_t(n) < enregs.size() ? enregs[size_t(n)].NOMAFFICHE : LitIngredient(n).NOMAFFICHE;
    };
    std::unordered_map<QString, int, HachageTexte, EgaliteTexte> parCode;
    parCode.reserve(size_t(nb) * 2);
    for (int j = 1; j <= nb; ++j) {
        const EnregIngredient &e = enregs[size_t(j)];
        // A record skipped here gets no key, so its counter stays at 0 and it cannot enter the
        // ranking.
        if (e.ESTSYNO || e.ESTDOSE || e.NOMAFFICHE.isEmpty())
            continue;
        parCode.emplace(CodeIngredientRecette(e, e.ESTGROUPE, nomAffiche), j); // keeps the first record
    }
    std::vector<qint64> compteurs(size_t(nb) + 1, 0);
    // Slots 0 to 30 hold that exact count and slot 31 everything above 30.
    std::array<qint64, 32> histogramme{};

    auto compte = [&](const EntreeRecette &e) {
        ++r.scannees;
        const QStringView codes(e.CodesIngredients);
        // Text before the first slash is not a code. With "x/A/B//C", A and B are counted, then
        // the empty field ends the loop and C is not reached.
        qsizetype debut = codes.indexOf(u'/');
        // Fields from the second on, up to the first empty one.
        while (debut >= 0) {
            // Without a further slash fin is -1: the field runs to the end of the text, and debut
            // then takes -1, which ends the loop.
            const qsizetype fin = codes.indexOf(u'/', debut + 1);
            const QStringView champ = codes.mid(debut + 1, (fin < 0 ? codes.size() : fin) - debut - 1);
            if (champ.isEmpty())
                break;
            const auto it = parCode.find(champ);
            if (it != parCode.end())
                ++compteurs[size_t(it->second)];
            debut = fin;
        }
        if (!e.NbIngredientsRecette.isEmpty()) {
            const double v = donnees::ValeurNombre(e.NbIngredientsRecette);
            // The cast drops decimals, so 12.7 goes to slot 12, while 30.5 already goes to slot
            // 31. Negative values are not counted.
            if (v >= 0)
                ++histogramme[v <= 30 ? size_t(v) : 31];
        }
    };

    CadenceSuivi cadence;
    auto progression = [&] {
        if (!cadence.due())
            return;
        // The base is nbListees, not the size of numeros: 50 scanned of 200 listed gives 25. Zero
        // or less keeps the gauge at 0 and avoids the division.
        suivi::jauge(nbListees > 0 ? int(std::nearbyint(double(r.scannees) / nbListees * 100)) : 0);
        suivi::statut(statut(r.scannees));
    };

    // A long list is read in one pass over the entry file; a short one entry by entry.
    const bool enUnePasse = NbRecettes > 0 && numeros.size() * 32 >= size_t(NbRecettes);
    if (enUnePasse) {
        // Holds occurrences rather than a yes or no, so a number listed twice is counted twice, as
        // in the entry-by-entry branch.
        std::vector<quint8> voulues(size_t(NbRecettes) + 1, 0);
        std::vector<int> horsMagasin;
        for (int n : numeros) {
            if (n >= 1 && n <= NbRecettes)
                ++voulues[size_t(n)];
            else
                horsMagasin.push_back(n);
        }
        ParcourtEntrees([&](int n, const EntreeRecette &e) {
            for (int k = voulues[size_t(n)]; k > 0; --k)
                compte(e);
            progression();
            if (suivi::arret()) {
                r.arrete = true;
                return false;
            }
            return true;
        });
        // Out-of-range numbers have no entry to visit, so they are added afterwards as empty
        // entries to keep scannees the same as in the other branch.
        for (size_t k = 0; k < horsMagasin.size() && !r.arrete; ++k)
            compte(EntreeRecette{});
    } else {
        for (int n : numeros) {
            if (suivi::arret()) {
                r.arrete = true;
                break;
            }
            bool ok = false;
            const EntreeRecette e = n >= 1 && n <= NbRecettes ? LitFicheRecette(n, false, false, &ok) : EntreeRecette{};
            compte(e);
            progression();
        }
    }
    // Sent without asking the cadence, which may have held back the last recipes.
    suivi::statut(statut(r.scannees));
    suivi::jauge(100);
    if (r.arrete)
        return r;

    // Ranking: the greatest counter first (the first record on a tie), at most 200 lines.
    std::vector<int> ordre;
    for (int j = 1; j <= nb; ++j)
        if (compteurs[size_t(j)] >= 1)
            ordre.push_back(j);
    // The indices were added in ascending order, so the stable sort is what keeps the lower record
    // first on a tie.
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return compteurs[size_t(a)] > compteurs[size_t(b)]; });
    if (ordre.size() > 200)
        ordre.resize(200);
    // The division truncates: 2 occurrences over 3 recipes show 66 %. The floor of 1 prevents a
    // division by zero.
    for (int j : ordre)
        r.classement << enregs[size_t(j)].NOMAFFICHE + QStringLiteral(" (")
                            + QString::number(compteurs[size_t(j)] * 100 / std::max(1, r.scannees)) + QStringLiteral(" %)");

    // Distribution: slots 1 to 31, the greatest count first (the lower slot on a tie).
    std::vector<int> cases;
    // Slot 0 is left out, so recipes with a count of 0 produce no line.
    for (int k = 1; k <= 31; ++k)
        if (histogramme[size_t(k)] > 0)
            cases.push_back(k);
    std::stable_sort(cases.begin(), cases.end(), [&](int a, int b) { return histogramme[size_t(a)] > histogramme[size_t(b)]; });
    for (int k : cases) {
        const qint64 n = histogramme[size_t(k)];
        const QString s = n >= 2 ? QStringLiteral("s") : QString();
        if (k == 31)
            r.repartition << QString::number(n) + QStringLiteral(" recette") + s + QStringLiteral(" avec plus de 30 ingrédients");
        else
            r.repartition << QString::number(n) + QStringLiteral(" recette") + s + QStringLiteral(" contenant") + QLatin1Char(' ')
                                 + QString::number(k) + QStringLiteral(" ingrédient") + (k >= 2 ? QStringLiteral("s") : QString());
    }
    return r;
}
