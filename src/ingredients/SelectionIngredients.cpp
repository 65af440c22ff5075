/*
 * Builds the flat, ordered list behind an ingredient selection tree, and resolves a typed name to
 * a record number. The list is made in two stages: the retained records are split into top-level
 * entries and group members, each set with its own sorted keys and parallel record numbers, then
 * the top level is walked and each group met pulls its members in recursively. The name search is
 * independent of this and scans the base directly, ranking exact, prefix and substring matches.
 */
#include "ingredients/SelectionIngredients.h"
#include "ingredients/BaseIngredients.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include <QSet>
#include <functional>

namespace {
QString cleTri(const EnregIngredient &e)
{
    return SansAccents(Minuscules(ChaineAvantNul(e.NOMAFFICHE)), true);
}
}

namespace {
// The members of group g, in the order of the sorted group keys: the run of keys that begin with g and
// "-"; a group among them is followed by its own members, recursively. Each consumed key is blanked,
// so that no record is placed twice.
void AjouteMembresGroupe(int g, ListeAuto &clesGroupes, const ListeAuto &numerosGroupes,
                         const std::vector<EnregIngredient> &enregs, std::vector<ElementArbreSelection> &resultat)
{
    // The dash closes the number, so group 1 does not pick up the keys of group 12. The text must
    // match the prefix built for the member keys in ElementsArbreSelection.
    const QString prefixe = NombreSigne(g) + QLatin1Char('-');
    std::vector<int> suite;
    for (int i = 0; i < clesGroupes.NbElementsListe(); ++i) {
        const bool correspond = clesGroupes.RenvoieElement(i).startsWith(prefixe);
        // Sorting makes the members contiguous, so the first other key ends the run. Blanked keys
        // are passed over, since they may lie inside it.
        if (correspond)
            suite.push_back(i);
        else if (!suite.empty() && !clesGroupes.RenvoieElement(i).isEmpty())
            break;
    }
    for (int i : suite) {
        // Consumed before going deeper, so that a group never lists itself twice.
        clesGroupes.ModifieElement(i, QString());
        const int n = numerosGroupes.RenvoieElement(i).toInt();
        const EnregIngredient &e = enregs[size_t(n)];
        if (e.ESTGROUPE) {
            resultat.push_back({ElementArbreSelection::Genre::SousGroupe, n, e, g});
            AjouteMembresGroupe(int(e.GROUPE), clesGroupes, numerosGroupes, enregs, resultat);
        } else {
            resultat.push_back({ElementArbreSelection::Genre::Ingredient, n, e, g});
        }
    }
}
}

std::vector<ElementArbreSelection> ElementsArbreSelection(int tag)
{
    LotIngredients lot;
    const int nb = NbIngredients;
    // Record numbers start at 1 and index this vector directly, hence the extra slot. Records
    // filtered out keep a default entry that is never read.
    std::vector<EnregIngredient> enregs(size_t(std::max(nb, 0)) + 1);
    QSet<int> groupesListes;
    std::vector<int> choisis;
    for (int n = 1; n <= nb; ++n) {
        const EnregIngredient e = LitIngredient(n);
        if (!e.ACTIF || e.ESTSYNO || e.ESTDOSE)
            continue;
        // Tag 0 retains records by their state, whatever their category; another tag retains those
        // of that category.
        const bool retenu = tag == 0 ? e.EtatIngredient > 0 : e.CAT == float(tag);
        if (!retenu)
            continue;
        enregs[size_t(n)] = e;
        choisis.push_back(n);
        if (e.ESTGROUPE)
            groupesListes.insert(int(e.GROUPE));
    }

    ListeAuto clesHaut, numerosHaut, clesGroupes, numerosGroupes;
    for (int n : choisis) {
        const EnregIngredient &e = enregs[size_t(n)];
        const float parent = e.ESTGROUPE ? e.SOUSGROUPE : e.GROUPE;
        // A record whose parent group was not retained goes to the top level, otherwise it would
        // never be reached. So does a group that names itself as parent.
        const bool membre = parent > 0 && groupesListes.contains(int(parent)) && !(e.ESTGROUPE && parent == e.GROUPE);
        if (!membre) {
            clesHaut.AjoutElement(cleTri(e));
            numerosHaut.AjoutElement(QString::number(n));
        } else {
            // An ingredient of group 3 gets "3-" plus its sort name; the suffix tells a subgroup
            // from an ingredient of the same name.
            clesGroupes.AjoutElement(NombreSigne(parent) + QLatin1Char('-') + cleTri(e)
                                     + (e.ESTGROUPE ? QStringLiteral("-SousGroupe") : QString()));
            numerosGroupes.AjoutElement(QString::number(n));
        }
    }
    clesHaut.TriRapideSuivi(numerosHaut, true);
    clesGroupes.TriRapideSuivi(numerosGroupes, true);

    std::vector<ElementArbreSelection> resultat;
    for (int i = 0; i < clesHaut.NbElementsListe(); ++i) {
        const int n = numerosHaut.RenvoieElement(i).toInt();
        const EnregIngredient &e = enregs[size_t(n)];
        if (e.ESTGROUPE) {
            resultat.push_back({ElementArbreSelection::Genre::Groupe, n, e, 0});
            AjouteMembresGroupe(int(e.GROUPE), clesGroupes, numerosGroupes, enregs, resultat);
        } else {
            resultat.push_back({ElementArbreSelection::Genre::Ingredient, n, e, 0});
        }
    }
    return resultat;
}

int TrouveIngredientSaisi(const QString &texte)
{
    const QString t = Majuscules(texte);
    if (t.isEmpty())
        return 0;
    LotIngredients lot;
    int prefixe = 0, partiel = 0;
    qsizetype longueurPrefixe = 0;
    for (int n = 1; n <= NbIngredients; ++n) {
        const EnregIngredient e = LitIngredient(n);
        if (!e.ACTIF || e.ESTDOSE)
            continue;
        // A synonym resolves to the record it is attached to, so the caller does not receive the
        // synonym's own number.
        const int cible = e.ESTSYNO ? e.RATTACHE : n;
        QStringList noms;
        if (!e.ESTSYNO && !e.ESTGROUPE)
            noms << e.NOMAFFICHE;
        noms << e.NOMPLUR << e.NOMSING;
        for (const QString &brut : noms) {
            const QString nom = Majuscules(ChaineAvantNul(brut));
            if (nom.isEmpty())
                continue;
            if (nom == t)
                return cible;
            if (nom.startsWith(t)) {
                // The shortest name wins: for "TOM", "TOMATE" (6) replaces "TOMATE CERISE" (13).
                // At equal length the later one is kept.
                if (prefixe == 0 || nom.size() <= longueurPrefixe) {
                    prefixe = cible;
                    longueurPrefixe = nom.size();
                }
            } else if (prefixe == 0 && nom.contains(t)) {
                // The last substring match stands, and counts only if no prefix match turns up.
                partiel = cible;
            }
        }
    }
    return prefixe ? prefixe : partiel;
}
