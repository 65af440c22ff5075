/*
 * Forwards the progress, stop and event calls of long jobs to the hooks of one global object,
 * skipping a hook that is not set, and provides the clock that spaces such calls.
 */
#include "recipes/SuiviTraitement.h"
#include <chrono>

SuiviTraitement SuiviTraitementsLongs;

namespace {
qint64 maintenantMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}

CadenceSuivi::CadenceSuivi() : depart_(maintenantMs()) {}

bool CadenceSuivi::due()
{
    const qint64 t = maintenantMs();
    if (t - depart_ < 10)
        return false;
    // Restarts from the present time, not from depart_ + 10, so a slow step of 50 ms yields one
    // true and not a burst.
    depart_ = t;
    return true;
}

namespace suivi {
void jauge(int pourcentage)
{
    if (SuiviTraitementsLongs.jauge)
        SuiviTraitementsLongs.jauge(pourcentage);
}

void statut(const QString &texte)
{
    if (SuiviTraitementsLongs.statut)
        SuiviTraitementsLongs.statut(texte);
}

bool arret()
{
    // An unset hook means that no stop is requested.
    return SuiviTraitementsLongs.arret && SuiviTraitementsLongs.arret();
}

void evenements()
{
    if (SuiviTraitementsLongs.evenements)
        SuiviTraitementsLongs.evenements();
}
}
