// The list file of Cueillon: fetched from the server into REP_TMP & "Liste.tmp", line ends made CR LF,
// the optional marker line and parameter block taken out, then filtered (files already in a folder, an
// identifier, a newer version, the links of an HTML page) and one column shown for selection.
// Entries are lines of TAB-separated columns numbered from 1. The file comes from outside: it is read as
// UTF-8 when it is valid UTF-8, else as Windows-1252, and rewritten in the same encoding.
#pragma once
#include <QString>
#include <QStringList>

class TransfertHttp;
class JaugeTransfert;
struct ConnexionCueillon;

inline constexpr const char *MARQUE_LISTE_CUEILLON = "xxx Cueillon V1 xxx";
inline constexpr const char *DEBUT_PARAMETRES_LISTE = "-PARAMETRES-";
inline constexpr const char *FIN_PARAMETRES_LISTE = "-FIN PARAMETRES-";
// The parameter block is loaded from this work file of REP_TMP.
inline constexpr const char *FICHIER_PARAMETRES_LISTE = "FichierParam2.tmp";

// The lines of a list file and the encoding they came in.
struct LignesListe {
    QStringList lignes;
    bool utf8 = false;
    bool bom = false;  // UTF-8 that began with a byte-order mark
};
// Reads the lines (CR LF, LF or CR end a line; a final line end adds no empty line). False when unreadable.
bool LitListe(const QString &chemin, LignesListe &liste);
// Writes the lines, each followed by CR LF, in the encoding they came in (a byte-order mark kept when
// there was one), replacing the file in one step. False when it could not be written.
bool EcritListe(const QString &chemin, const LignesListe &liste);

// Copies source into destination turning each LF not preceded by CR into CR LF, then puts the
// destination in place of the source. False, the source untouched, when anything failed.
bool ConvertitFinsDeLigne(const QString &source, const QString &destination);

// Checks the marker line and moves the parameter block out: the block's KEY=value lines are loaded into
// definition list 1 (overwriting the parameter file's values), the remaining lines stay as the entries.
// A line setting a declared key that a list may not set (CleAutoriseeDansListe) is dropped and its key
// added, once, to clesIgnorees. False with "La recherche n'a pas aboutie." when the list is empty or its
// first line is not the marker.
bool RecupereParametres(const QString &nomFichierListe, QStringList *clesIgnorees = nullptr);

// True when version is strictly greater than reference: both cut at "." into three parts, each the
// rounded numeric value of its text (a missing part counts 0), compared in order as 64-bit numbers.
bool VersionPlusRecente(const QString &version, const QString &reference);

// What a filtering pass leaves for the window.
struct ResultatTraitement {
    bool resultat = true;          // the search succeeded
    bool affichage = false;        // ListeTrouvee and resultat: the selection list is cleared...
    bool entreesAffichees = false; // ...and, with AFFICHE_RESULTAT "O", filled with `entrees`, tab 2 made
                                   // available and current
    QStringList entrees;           // column NUM_COLONNE_AFFICHEE of every line, in file order
    bool selectionneToutVisible = false;  // two entries or more
    QStringList parametresIgnores;  // keys of the list's parameter block that were not applied
};

// Filters the list file in place, in order: line ends, marker and parameter block
// (RECUPERE_PARAMETRES_LISTE), folder, identifier, version, links of an HTML page; each filter only when
// its key is "O", each showing its message. listeTrouvee (the window's ListeTrouvee) is set when a filter
// keeps lines.
ResultatTraitement TraitementFichier(const QString &nomFichierListe, bool &listeTrouvee);

// The search button without its window: checks FICHIER_LISTE_NOM and that REP_TMP lies inside the
// program folder (else MessageDossierTravailRefuse, nothing fetched), applies the program's own connection
// settings when chosen, fetches the list into REP_TMP & "Liste.tmp" (gauge given or null) and filters it;
// the local copy is deleted when the search fails. lancee is false when nothing was fetched because
// FICHIER_LISTE_NOM is empty or REP_TMP was refused.
struct ResultatRecherche {
    bool lancee = false;
    bool recue = false;
    ResultatTraitement traitement;
};
ResultatRecherche RechercheListe(TransfertHttp &inet, JaugeTransfert *jauge, const ConnexionCueillon &connexion,
                                 bool &listeTrouvee);
