// Loading and saving the program settings (definition list 1 of the settings table): the option
// definitions of Parametres\ListeOptions.dat, the values of Parametres\Init.dat, their defaults, the
// placement of the main and recipe-list windows, and the stored file sizes that tie the index caches
// and the ingredient count to the files they were built from.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <thread>

// A window's place in twips.
struct RectangleTwips {
    int gauche = 0;
    int haut = 0;
    int largeur = 0;
    int hauteur = 0;
};

// What the loaded settings ask of the windows; the start-up applies it to the controls.
struct ReglagesFenetres {
    RectangleTwips principale;     // from the LOGICIEL_ keys, against the screen
    RectangleTwips listeRecettes;  // from the LISTERECETTE_ keys, against the main window
    QString nbResultatsRechIngr;   // text boxes of the options window
    QString nbResultatsRechMot;
    bool incrusterPhotoDansTexte = false;  // check box chkInclurePhotoDansRecette
    bool rechercheIngredientAuto = false;  // menu MenuOptions_RechercheAuto
    bool afficherPhotos = false;           // menu MenuOptions_RechPhotos
    int typeAffichageAuDemarrage = 1;      // option button Option2(index)
    bool sauveModifRecetteAuto = false;    // menu MenuOptions_SauveChangements
    bool seLimiterIngredients = false;     // check box SeLimiterAuxIngredientsProposes
    bool coloreIngredientTemporisee = false; // check box ColoreIngredientTempo
    bool rechercheQuantites = false;       // check box RechercherQuantites of the list window
    bool memoriseRecherches = false;       // check box MemoriserRecettes
    bool effacerRecherchesEnQuittant = false; // check box EffacerRecherches
    bool legendePhoto = false;             // menu MenuReserve_LegendePhoto (checked, never unchecked)
};

// The main window's state when the settings are saved. Only a window in its normal state (neither
// minimised nor maximised) saves its geometry.
struct EtatFenetrePrincipale {
    bool normale = true;
    RectangleTwips rectangle;
};
// Installed by the main window; unset (or returning nothing): the four LOGICIEL_ keys keep their values.
extern std::function<std::optional<EtatFenetrePrincipale>()> EtatPrincipalePourSauvegarde;

// The settings of the last ChargeParametres, for the windows.
extern ReglagesFenetres ReglagesCharges;

// Loads the settings (the screen size in twips places the main window) and fills ReglagesCharges.
// Deletes an index cache whose source file no longer has the size stored at the last save, and sets
// NbIngredients 0 when the ingredient base changed size. Returns true when the recipe indexes must be
// rebuilt: DERNIER_ARRET_NORMAL is "N" or RECETTE_SAUVEE_AVANT is "O".
// A values file holding a line without "=" or an unknown name gets the settings table's message; the
// values of its other lines are loaded all the same, so the next save loses none of them.
// When the settings cannot be loaded (the option definitions missing, unreadable, binary, stopped at a bad
// line or lacking a setting the program uses; Init.dat unreadable), nothing is applied, the table is left
// empty and EchecChargementParametres tells why; the result is then false.
bool ChargeParametres(int largeurEcran, int hauteurEcran);
// Why the last ChargeParametres could not load the settings, in French; "" when it could.
QString EchecChargementParametres();
// After ChargeParametres: true when Parametres\Init.dat was read whole. False when its load stopped at a
// bad line (the settings table's message shown): the file as it was is then kept in Tmp under a dated name
// before anything is saved over it, and the settings it could not give take their defaults. Such a file
// tells nothing of the past runs (NB_DEMARRAGES, DERNIER_ARRET_NORMAL) and must not be taken for a first
// start.
bool ReglagesLusEnEntier();
// Where that copy is ("" when the file was read whole, or when the copy could not be written).
QString CopieReglagesEndommages();
// Writes the counters, flags, file sizes and (normal state only) the main-window geometry into the
// table and saves list 1 to Parametres\Init.dat. Writes nothing while the table lacks a setting the
// program uses (definitions that failed to load): Init.dat keeps the user's values until they are mended.
void SauveParametres();
// SauveParametres for a job that goes on while the file is written: the values are set and the file's
// bytes made at construction, on the calling thread; the file is written and flushed on a thread of its
// own. attend() (or the end of the object) waits for it, and shows SauveParametres's message when the
// file could not be written. The job must wait before any change that relies on the saved values.
class SauvegardeParametresEnFond {
public:
    SauvegardeParametresEnFond();
    ~SauvegardeParametresEnFond();
    SauvegardeParametresEnFond(const SauvegardeParametresEnFond &) = delete;
    SauvegardeParametresEnFond &operator=(const SauvegardeParametresEnFond &) = delete;
    void attend();

private:
    QString m_chemin;
    QByteArray m_octets;
    bool m_ecrit = true; // written by the thread, read once it is joined
    std::thread m_fil;
};
