#include "recipes/SuppressionRecette.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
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
    if (!SupprimeRecetteMagasin(n))
        return false;
    annonce(statut, "Mise à jour des recettes favorites...");
    RenumeroteFavorites(n);
    annonce(statut, "Suppression du commentaire de la recette...");
    // Without a comment file there is nothing to delete (storing would create one).
    if (!cleCommentaire.isEmpty() && FichierExiste(CheminsFichiers.CheminCommentaire))
        EnregistreCommentaire(cleCommentaire, QString(), true);
    SupprimeRecetteCommissions(n);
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
