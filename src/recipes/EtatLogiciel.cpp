/*
 * Defines the program-wide variables once, with their values before start-up.
 */
#include "recipes/EtatLogiciel.h"

bool ModeAdministrateur = false;
bool RecetteSauveeAvant = false;
bool DernierArretNormal = true;
TableDesTypesPlats TableTypesPlats;
MarquesDeRecherche MarquesRecherche;

void EffaceMarquesRecherche()
{
    // TermesRecherche may hold an old search, so it means something only while a flag is set.
    MarquesRecherche.MarqueIngredients = false;
    MarquesRecherche.MarqueChaine = false;
    MarquesRecherche.MarqueMotsEntiers = false;
}
