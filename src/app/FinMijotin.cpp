#include "app/FinMijotin.h"
#include "app/Demarrage.h"
#include "platform/Dialogues.h"
#include "recipes/FinProgramme.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

std::function<void(int code)> FinDemandee = TermineMijotin;

namespace {
int g_profondeur = 0; // commands of ours under way, innermost last
}

void TermineMijotin(int code)
{
    MasqueFenetresMijotin();
    QCoreApplication::exit(code);
}

void InstalleFinMijotin()
{
    InstalleGestionnaireFinProgramme([](int code) {
        if (g_profondeur > 0)
            throw FinProgrammeDemandee{code};
        // Outside any command of ours there is no handler to unwind to: the data files are closed by the
        // routines that wrote them, so the process ends at once.
        MasqueFenetresMijotin();
        std::fflush(nullptr);
        std::_Exit(code);
    });
}

int ArretFauteDeMoyens(bool memoire)
{
    const QString raison = memoire ? QStringLiteral("Mémoire insuffisante")
                                   : QStringLiteral("Le système refuse les ressources nécessaires");
    try {
        MsgBox(raison + QStringLiteral(" : Mijotin va s'arrêter. Une modification des recettes en cours sera terminée "
                                       "ou annulée au prochain démarrage. Fermez d'autres programmes, puis relancez "
                                       "le logiciel."),
               IconeMessage::Critique);
    } catch (const std::exception &) {
        // Not even the box could be shown: the end still happens.
    }
    return 1;
}

int ExecuteAvecFin(const std::function<void()> &commande)
{
    ++g_profondeur;
    int fin = -1;
    try {
        commande();
    } catch (const FinProgrammeDemandee &f) {
        fin = f.code;
    } catch (const std::bad_alloc &) {
        fin = ArretFauteDeMoyens(true);
    } catch (const std::system_error &) {
        fin = ArretFauteDeMoyens(false);
    }
    --g_profondeur;
    return fin;
}

void ExecuteCommande(const std::function<void()> &commande)
{
    const int fin = ExecuteAvecFin(commande);
    if (fin >= 0 && FinDemandee)
        FinDemandee(fin);
}
