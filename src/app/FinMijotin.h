// How Mijotin ends after a fatal data problem. The routines that detect one show their message and call
// TermineProgramme; inside Mijotin that unwinds (FinProgrammeDemandee) back to the event handler of ours
// that runs the command, which then ends the program through the normal exit path: windows hidden, the
// folder lock released, the event loop left with the code. Nothing unwinds through Qt's own frames.
#pragma once
#include <functional>

// Installs Mijotin's way of ending for TermineProgramme.
void InstalleFinMijotin();

// Runs a command; returns -1 when it ran to its end, or the code of the end it requested. A command the
// system refused memory or a resource (std::bad_alloc, std::system_error) ends the program too, its
// reason told (ArretFauteDeMoyens).
int ExecuteAvecFin(const std::function<void()> &commande);

// Installs the end of the program for an exception no handler caught, on any thread: memory or a
// resource refused is written on the error stream (as ArretFauteDeMoyens says it) and ends the process
// with code 1 instead of an abort without a word.
void InstalleFinSurExceptionPerdue();

// The system refused memory (memoire) or another resource to a command or an event handler: the program
// cannot go on safely. Tells the user why it stops, on the error stream and in a box where one can be seen
// (a change of the recipes under way is finished or undone by its journal at the next start); returns the
// end's code, 1.
int ArretFauteDeMoyens(bool memoire);

// Runs an event handler: a fatal end requested inside it is handed to FinDemandee.
void ExecuteCommande(const std::function<void()> &commande);

// What happens to a fatal end caught by ExecuteCommande (tests replace it to observe the end).
// Default: TermineMijotin.
extern std::function<void(int code)> FinDemandee;

// The program's end: every window hidden, the folder lock released and the event loop asked to end
// with the code (the windows are destroyed once the loop has returned).
void TermineMijotin(int code);
