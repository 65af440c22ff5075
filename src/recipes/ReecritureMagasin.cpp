#include "recipes/ReecritureMagasin.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ClsCRC32.h"
#include <algorithm>
#include <vector>

using namespace donnees;

namespace {
// The longest body a frame can announce: the header holds at most six digits.
constexpr qsizetype kCorpsMaxi = 999999;

void magasinIllisible()
{
    MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                          "sauvegarde."),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
}
}

bool ReecritMagasin(const std::map<int, ModificationRecette> &modifications, const QString &operation)
{
    if (modifications.empty())
        return true;
    // Everything checked before anything is written.
    for (const auto &[n, m] : modifications) {
        if (n < 1 || n > NbRecettes) {
            MsgBox(QStringLiteral("La recette n° ") + QString::number(n) + QStringLiteral(" n'existe pas."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            return false;
        }
        if (m.supprimee)
            continue;
        if (!EntreeEnregistrable(m.entree) || !VerifieTexteEnregistrable(m.texteStocke))
            return false;
        if (OctetsTexteRecette(m.texteStocke, m.personnelle).size() > kCorpsMaxi + 8) {
            MsgBox(QStringLiteral("Le texte de la recette n° ") + QString::number(n)
                       + QStringLiteral(" est trop long pour être enregistré."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            return false;
        }
    }

    const QString &cheminEntrees = CheminsFichiers.CheminRecettes;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    FichierBrut entrees, textes;
    if (!entrees.ouvreLecture(cheminEntrees) || !textes.ouvreLecture(cheminTextes)) {
        magasinIllisible();
        return false;
    }
    const qint64 longueurEntrees = entrees.taille();
    const qint64 longueurTextes = textes.taille();

    // Where each recipe's entry and text lie: debuts[k] is recipe k + 1's first byte, the last value the
    // end of the last recipe.
    std::vector<qint64> debutsEntrees, debutsTextes;
    debutsEntrees.reserve(size_t(NbRecettes) + 1);
    debutsTextes.reserve(size_t(NbRecettes) + 1);
    qint64 ligne = 0;
    const qint64 lignesVoulues = qint64(NbRecettes) * 6;
    const bool entreesLues = ParcourtLignes(entrees, [&](qint64 d, qint64, qint64 suivant, const char *) {
        if (ligne % 6 == 0)
            debutsEntrees.push_back(d);
        if (++ligne == lignesVoulues) {
            debutsEntrees.push_back(suivant);
            return false;
        }
        return true;
    });
    qint64 finTextes = 0;
    const bool textesLus = ParcourtTextesRecettes(cheminTextes, [&](qint64 p, qint64 t) {
        debutsTextes.push_back(p);
        finTextes = p + t;
    });
    debutsTextes.push_back(finTextes);
    if (!entreesLues || !textesLus || debutsEntrees.size() != size_t(NbRecettes) + 1
        || debutsTextes.size() != size_t(NbRecettes) + 1 || finTextes != longueurTextes || longueurEntrees < 0) {
        magasinIllisible();
        return false;
    }

    TransactionMagasin transaction(operation);
    EcritureSure &e1 = transaction.remplace(cheminEntrees);
    EcritureSure &e2 = transaction.remplace(cheminTextes);
    qint64 copie1 = 0, copie2 = 0; // start of the unchanged bytes not copied yet
    QHash<QString, QString> cles;
    std::vector<int> supprimees;
    for (const auto &[n, m] : modifications) {
        const size_t i = size_t(n - 1);
        // The old text, for its comment's key.
        bool stocke, perso;
        const QString ancien = LitTexteRecette(debutsTextes[i] + 1, double(debutsTextes[i + 1] - debutsTextes[i]),
                                               stocke, perso);
        const QString ancienneCle = clsCRC32::CRCdeChaine(ancien);
        e1.copie(entrees, copie1, debutsEntrees[i] - copie1);
        e2.copie(textes, copie2, debutsTextes[i] - copie2);
        if (m.supprimee) {
            supprimees.push_back(n);
            cles.insert(ancienneCle, QString());
        } else {
            e1.ecrit(OctetsEntreeRecette(m.entree));
            e2.ecrit(OctetsTexteRecette(m.texteStocke, m.personnelle));
            const QString nouvelleCle = clsCRC32::CRCdeChaine(m.texteStocke);
            if (nouvelleCle != ancienneCle)
                cles.insert(ancienneCle, nouvelleCle);
        }
        copie1 = debutsEntrees[i + 1];
        copie2 = debutsTextes[i + 1];
    }
    e1.copie(entrees, copie1, longueurEntrees - copie1);
    e2.copie(textes, copie2, longueurTextes - copie2);

    RecleCommentaires(transaction, cles);
    if (!supprimees.empty())
        RenumeroteListesRecettes(transaction, [&supprimees](int m) {
            const auto it = std::lower_bound(supprimees.begin(), supprimees.end(), m);
            if (it != supprimees.end() && *it == m)
                return 0;
            return m - int(it - supprimees.begin());
        });
    if (!transaction.valide()) {
        SignaleEchecEcriture(transaction.cheminEchec());
        return false;
    }
    entrees.ferme();
    textes.ferme();
    NbRecettes -= int(supprimees.size());
    RecetteSauveeAvant = true;
    CreeIndexRecettes();
    ConstruitIndexTitre(false);
    return true;
}
