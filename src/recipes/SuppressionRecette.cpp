#include "recipes/SuppressionRecette.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RecherchesMemorisees.h"
#include "shared/FonctionsFichier.h"
#include "platform/CheminsFichiers.h"
#include <algorithm>

namespace {
void annonce(const StatutSuppression &statut, const char *texte)
{
    if (statut)
        statut(QString::fromUtf8(texte));
}
}

bool SupprimeRecette(int n, const QString &cleCommentaire, const StatutSuppression &statut)
{
    if (n < 1 || n > NbRecettes)
        return false;
    SupprimeRecherchesMemorisees();
    annonce(statut, "Suppression de l'entrée de la recette...");
    // The favourites, the shopping list and the comment change with the store, in the same change: a
    // crash never leaves a mark or a comment on the wrong recipe.
    const auto complements = [&](TransactionMagasin &t) {
        RenumeroteListesRecettes(t, [n](int m) { return m == n ? 0 : (m > n ? m - 1 : m); });
        // Without a comment file there is nothing to delete; an unreadable one is left as it is.
        if (!cleCommentaire.isEmpty())
            RecleCommentaires(t, {{cleCommentaire, QString()}});
        return true;
    };
    if (!SupprimeRecetteMagasin(n, complements))
        return false;
    annonce(statut, "Mise à jour des recettes favorites...");
    annonce(statut, "Suppression du commentaire de la recette...");
    return true;
}

std::vector<std::pair<int, int>> RenumerotationHits(std::vector<int> numeros, int n)
{
    std::sort(numeros.begin(), numeros.end());
    std::vector<std::pair<int, int>> r;
    for (int m : numeros)
        if (m > n)
            r.emplace_back(m, m - 1);
    return r;
}

QString TexteNombreRecettesProposees(int h)
{
    const QString s = h >= 2 ? QStringLiteral("s") : QString();
    return QString::number(h) + QStringLiteral(" recette") + s + QStringLiteral(" proposée") + s;
}
