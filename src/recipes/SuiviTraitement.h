// How the long jobs of the store (similar recipes, statistics) show their progress without knowing the
// windows: the program connects these to its progress window and status bar once at start-up; tests
// install their own. Every member is optional. The jobs call jauge and statut at most about every 10 ms
// and read arret between two steps.
#pragma once
#include <QString>
#include <functional>

struct SuiviTraitement {
    std::function<void(int pourcentage)> jauge;       // draws the gauge and lets pending events run
    std::function<void(const QString &texte)> statut; // status bar, panel 2
    std::function<bool()> arret;                      // true once the user asked to stop
    std::function<void()> evenements;                 // lets pending events run (no gauge to draw)
};
extern SuiviTraitement SuiviTraitementsLongs;

// Calls the progress hooks about every 10 ms of a job.
class CadenceSuivi {
public:
    CadenceSuivi();
    // True (and the clock restarted) once 10 ms have passed since the last true.
    bool due();

private:
    qint64 depart_ = 0;
};

namespace suivi {
void jauge(int pourcentage);
void statut(const QString &texte);
bool arret();
void evenements();
}
