#include "recipes/EtatLogiciel.h"

bool ModeAdministrateur = false;
bool RecetteSauveeAvant = false;
bool DernierArretNormal = true;
TableDesTypesPlats TableTypesPlats;
