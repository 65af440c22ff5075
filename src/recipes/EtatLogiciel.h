// Program-wide values that the start-up fills and the recipe store, the settings and the analysis read.
#pragma once
#include <QString>
#include <array>

// True when Admin.txt holds the access phrase (set once at start-up).
extern bool ModeAdministrateur;
// Set true by every command that changed the recipe files since the program started (saved as
// RECETTE_SAUVEE_AVANT).
extern bool RecetteSauveeAvant;
// True when DERNIER_ARRET_NORMAL was not "N" when the settings were loaded (the last run ended normally).
extern bool DernierArretNormal;

// The dish types: rows 1..Nb (at most 15), each a name and its key "T-" followed by the row number.
struct LigneTypePlat {
    QString Nom;
    QString Cle;
};
struct TableDesTypesPlats {
    int Nb = 0;
    std::array<LigneTypePlat, 16> Lignes; // row 0 unused
};
extern TableDesTypesPlats TableTypesPlats;

// The last marked search, which the recipe display highlights: set by the searches by ingredients
// (MarqueIngredients, the wanted names joined by "/") and by words (whole expression or separate words).
struct MarquesDeRecherche {
    bool MarqueIngredients = false;
    bool MarqueChaine = false;
    bool MarqueMotsEntiers = false;
    QString TermesRecherche;
};
extern MarquesDeRecherche MarquesRecherche;
// No highlighting any more: the three flags cleared, the terms kept.
void EffaceMarquesRecherche();
