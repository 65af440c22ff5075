// Ending the program after a fatal data problem, once its message has been shown. The program installs
// its own way of ending (the normal exit path); tests install one that throws, so that the test goes on.
#pragma once
#include <functional>

// Thrown by the ending installed in tests.
struct FinProgrammeDemandee {
    int code = 1;
};

using GestionnaireFinProgramme = std::function<void(int code)>;
// nullptr: back to the default ending (the process exits with the code).
void InstalleGestionnaireFinProgramme(GestionnaireFinProgramme g);
// Ends the program: runs the installed ending; if that ever returns, the process exits.
[[noreturn]] void TermineProgramme(int code = 1);
