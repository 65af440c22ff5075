#include "app/FinMijotin.h"
#include "app/Demarrage.h"
#include "platform/Dialogues.h"
#include "recipes/FinProgramme.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include <QGuiApplication>
#include <exception>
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

namespace {
// The stop for want of memory or of a resource, in UTF-8 literals: it is written where no memory may be left.
const char *raisonArret(bool memoire)
{
    return memoire ? "Mémoire insuffisante" : "Le système refuse les ressources nécessaires";
}
const char *const kSuiteArret = " : Mijotin va s'arrêter. Une modification des recettes en cours sera terminée ou "
                                "annulée au prochain démarrage. Fermez d'autres programmes, puis relancez le logiciel.";

void ecritArret(bool memoire)
{
    std::fputs(raisonArret(memoire), stderr);
    std::fputs(kSuiteArret, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// True when a box can be seen: a platform that draws on no screen leaves a real box waiting forever.
bool boiteVisible()
{
    if (!dynamic_cast<RepondeurGraphique *>(RepondeurDialoguesActuel()))
        return true;
    const QString plateforme = QGuiApplication::platformName();
    return plateforme != QLatin1String("offscreen") && plateforme != QLatin1String("minimal");
}

std::terminate_handler g_finPrecedente = nullptr;

// The last resort for an exception that no handler of ours caught (one thrown on a worker thread, or
// through frames that cannot carry it): memory or a resource refused ends the program with its reason
// written, code 1; a change of the recipes under way is finished or undone by its journal at the next
// start, as after any stop. Anything else is the fault it was.
[[noreturn]] void finSurExceptionPerdue()
{
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc &) {
            ecritArret(true);
            std::_Exit(1);
        } catch (const std::system_error &) {
            ecritArret(false);
            std::_Exit(1);
        } catch (...) {
        }
    }
    if (g_finPrecedente)
        g_finPrecedente();
    std::abort();
}
}

void InstalleFinSurExceptionPerdue()
{
    const std::terminate_handler precedente = std::set_terminate(finSurExceptionPerdue);
    if (precedente != finSurExceptionPerdue)
        g_finPrecedente = precedente;
}

int ArretFauteDeMoyens(bool memoire)
{
    ecritArret(memoire);
    try {
        if (boiteVisible())
            MsgBox(QString::fromUtf8(raisonArret(memoire)) + QString::fromUtf8(kSuiteArret), IconeMessage::Critique);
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
