#include "recipes/RecettesHasard.h"
#include "recipes/SuppressionRecette.h"
#include "recipes/Categories.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <unordered_set>

using namespace donnees;

QString DecodeCleNoeud(const QString &cle, int &numero)
{
    numero = ValeurEntiere(cle.mid(2));
    return cle.left(2);
}

std::vector<RecetteTiree> TireRecettesHasard(int filtre, int delaiMs, quint64 graine)
{
    std::vector<RecetteTiree> tirees;
    const int total = NbRecettes;
    const int cible = std::min(total, 10);
    if (cible <= 0)
        return tirees;
    QRandomGenerator hasard(graine ? graine : quint64(QDateTime::currentMSecsSinceEpoch()));
    std::unordered_set<int> essayees;
    QElapsedTimer chrono;
    chrono.start();
    OuvreFichierTitre();
    OuvreIndexTitre();
    while (int(tirees.size()) < cible && chrono.elapsed() < delaiMs && int(essayees.size()) < total) {
        int r;
        do {
            r = int(hasard.generateDouble() * total) + 1;
        } while (essayees.count(r) && chrono.elapsed() < delaiMs);
        if (essayees.count(r))
            break;
        essayees.insert(r);
        const EntreeRecette e = LitFicheRecette(r, true, true);
        if (filtre != 0 && ValeurNombre(e.TypePlat) != filtre)
            continue;
        // A dish type that is no row of the dish-type table has no node to go under: such a recipe is
        // left out like one of another type, so the proposal never fails on a hand-edited entry.
        if (TypePlatValide(e.TypePlat) == 0)
            continue;
        tirees.push_back({r, e});
    }
    FermeIndexTitre();
    FermeFichierTitre();
    return tirees;
}

QString TexteRecettesProposees(int n)
{
    return TexteNombreRecettesProposees(n) + QStringLiteral(" au hasard");
}
