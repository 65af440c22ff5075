/*
 * Holds one replaceable ending handler, tried before the default process exit.
 */
#include "recipes/FinProgramme.h"
#include <cstdio>
#include <cstdlib>

namespace {
GestionnaireFinProgramme g_fin;
}

void InstalleGestionnaireFinProgramme(GestionnaireFinProgramme g)
{
    g_fin = std::move(g);
}

void TermineProgramme(int code)
{
    // Calling an empty std::function would throw.
    if (g_fin)
        g_fin(code);
    std::fflush(nullptr);
    std::exit(code);
}
