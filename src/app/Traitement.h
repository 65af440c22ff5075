// The busy state of long jobs, the status bar, the progress gauge and the main window's caption.
//
// A long job runs in one event handler: DebutTraitement disables the main window and the windows of the
// busy list (not the progress window, whose stop button must stay usable) and shows the hourglass;
// AfficheJaugeTraitement draws the progress and lets pending events run; FinTraitement writes "Prêt" in
// the status bar, enables everything again and gives the keys back to the control that held them (when
// no other took them and its child window is still the active one). The busy state is not counted: one
// FinTraitement ends it whatever the number of DebutTraitement before.
#pragma once
#include <QString>
#include <QStringList>

class ListeAuto;

// The windows that take the busy state, in the order they are switched.
QStringList ListeFenetresOccupees();

void DebutTraitement();
void FinTraitement();
// Enables or disables every existing window of the busy list. A window created later while the program
// is busy disables itself (TraitementEnCours).
void ActiveFenetres(bool actives);
// True between DebutTraitement and FinTraitement.
bool TraitementEnCours();

// Writes each text into panel 2 or 3 of the status bar when it is not empty and differs from the panel's
// text; with rafraichir, a changed status bar is repainted at once. An empty text leaves its panel alone.
void AfficheStatut(const QString &texte2, const QString &texte3, bool rafraichir);

// Drives the gauge of the progress window: 0 shows it empty, exactly 100 hides it, any other value (a
// value above 100 first set to 100 in the caller's variable) is drawn with the text value & " %", and
// pending events are then processed once (so a click on the stop button is seen).
void AfficheJaugeTraitement(int &pourcentage);
void AfficheJaugeTraitement(int &&pourcentage);

// The program's version.
int VersionMajeure();
int VersionMineure();
int VersionRevision();
// The running program's version as "major.minor.revision".
QString TexteVersion();
// "Mijotin (" n " recette" ["s" when n > 1] ") - v." major "." minor "." revision.
QString TitreLogiciel(int nbRecettes);
// "Mijotin - " n " recette" ["s" when n > 1]: the count of the recipe list window's welcome panel.
QString TexteInfosMijotin(int nbRecettes);
// Writes TitreLogiciel(NbRecettes) into the main window's caption, and the count of the welcome panel
// (LabelInfosMijotin), so that both follow every add, delete and import.
void AfficheTitreLogiciel();

// Runs the recipe analysis on each listed recipe (numbers as text) and stores its analysed ingredients in
// its entry. With avecProgression: the progress window with the stop button "Arrêter l'analyse", the
// status "Indexation : " p " %" at most once a second, the stop request honoured between two recipes, and
// at the end gauge 100, the main window shown and the progress window closed. True when at least one
// entry changed. A number outside 1..NbRecettes, or a recipe that cannot be read, is skipped.
bool IndexeRecettes(const ListeAuto &liste, bool avecProgression);
