// Cueillon's start-up data: the command line, the option definitions (Telecharg-ListeOptions.dat,
// definition list 1 of the settings table), the parameter file written by Mijotin (KEY=value lines),
// and the connection settings kept between runs (Telecharg.ini). The windows only show what these give.
#pragma once
#include <QString>
#include <QStringList>

// Files of Cueillon's own folder (CheminApplication, the "Cueillon" folder of the program folder).
inline constexpr const char *FICHIER_DEFINITIONS_CUEILLON = "Telecharg-ListeOptions.dat";
inline constexpr const char *FICHIER_CONNEXION_CUEILLON = "Telecharg.ini";
// The local copy of the list, in REP_TMP.
inline constexpr const char *NOM_LISTE_LOCALE = "Liste.tmp";

// Every key of the parameter file, in the order of the definition file.
QStringList ClesParametresCueillon();

// Value of a text as a number: its leading characters (blanks ignored, "." as decimal sign, an
// optional sign and exponent); 0 when it does not begin with a number.
double ValeurTexte(const QString &texte);
// A column number of a key: the numeric value of its text, truncated.
int ColonneOption(const QString &cle);
// True when the key's value is exactly "O".
bool OptionActive(const QString &cle);

// The numero-th word (from 1) of the text: blanks separate words (a run counts once, leading blanks
// skipped); a word beginning with a double quote runs to the next double quote, blanks included, and is
// returned with its quotes. "" beyond the last word.
QString ExtraitMot(const QString &texte, int numero);
// The parameter file named by a command line: its first word, one double quote removed at its start,
// then one at its end.
QString FichierParametresDeLigneCommande(const QString &ligneCommande);
// The same from the program's arguments (without the program itself): the first argument as given,
// one double quote removed at each end (a shell has usually removed them already).
QString FichierParametresDesArguments(const QStringList &arguments);

// A folder path with a final separator: "/" added when it ends in neither "/" nor "\"; every "\" of
// the value becomes "/" (values are native paths; a Windows-style separator is accepted).
QString AvecSeparateurFinal(const QString &chemin);
// True when a local file name taken from a list column or a link stays inside its target folder and can
// be shown: not empty, no control character (NUL, line feed, escape, DEL...), no part made of blanks
// only, not "." or "..", no ".." segment, not absolute, no drive root. On refusal, the message
// MessageNomLocalRefuse(nom) is for the user: it gives the reason (an empty name, a NUL, another control
// character, the control characters shown as visible marks, blanks only, or a name that would leave the
// destination folder).
bool NomLocalAccepte(const QString &nom);
QString MessageNomLocalRefuse(const QString &nom);

// The defaults of the keys, set after the definitions are declared and before the parameter file is
// read: "N" for the yes/no keys (but AFFICHE_RESULTAT and CONSERVER_LIEN_TELECHARGE "O"), column 1 for the shown and downloaded
// columns, REP_TMP the program folder's Tmp folder; the others stay empty. dossierLogiciel also becomes
// the folder that every file the program writes must stay in (DossierProgrammeCueillon).
void ValeursParDefautCueillon(const QString &dossierLogiciel);

// The program folder of this run: destinations and the work folder must lie inside it.
QString DossierProgrammeCueillon();
// True when the folder lies inside the program folder (DossierProgrammeCueillon).
bool DansDossierProgramme(const QString &dossier);
// "Le chemin de destination " & folder & " est refusé : il n'est pas dans le dossier du programme."
QString MessageDestinationRefusee(const QString &dossier);
// "Le dossier de travail " & folder & " est refusé : il n'est pas dans le dossier du programme."
QString MessageDossierTravailRefuse(const QString &dossier);

// Keys that a list's parameter block may set: how the list is shown, which lines its filters keep,
// the size of the selection and the pauses. The others (folders, files to fetch and how, what is opened
// after the run, the start-up keys) come only from the parameter file Mijotin writes.
bool CleAutoriseeDansListe(const QString &cle);
// The report line for a key of a list's parameter block that was not applied:
// "[Attention] Paramètre de la liste ignoré : " & key.
QString LigneParametreListeIgnore(const QString &cle);

// The download server as the site label names it: scheme, host and port of FICHIER_LISTE_NOM when it
// is an http or https address, else "".
QString AdresseSiteServeur();

// Connection settings of the "Paramètres" tab.
struct ConnexionCueillon {
    bool parametresParticuliers = false;  // TypeConnexion(1): the program's own settings
    QString adresseProxy;
    QString portHttp = QStringLiteral("80");
    QString portFtp = QStringLiteral("21");
};
// Reads Telecharg.ini (four lines; line 1 is 1 for the program's own settings, read by its numeric value
// with blanks ignored; a missing line leaves its field as it was). False when the file does not exist.
bool LitConnexionCueillon(const QString &chemin, ConnexionCueillon &connexion);
// Writes the four lines anew (Windows-1252, CR LF), through a temporary file renamed over the old one.
bool EcritConnexionCueillon(const QString &chemin, const ConnexionCueillon &connexion);

enum class IssueDemarrageCueillon {
    Pret,                 // definitions and parameters loaded: the window may be shown
    SansParametre,        // "Fichier paramètre non précisé"
    ParametreInexistant,  // "Fichier paramètre inexistant : " & path
    DefinitionsAbsentes,  // "Fichier " & path & " inexistant !": Telecharg-ListeOptions.dat is missing
};

// Steps of the start-up before the window: the parameter file taken from fichierParametres (already cut
// from the command line), the messages for a missing one, the definitions loaded as list 1 (table
// emptied first) with their defaults, the parameter file loaded then deleted when FICHIER_CONFIG_SUPPR is
// "O", REP_TMP given its final separator, and Telecharg.ini read into connexion when it exists.
// cheminApplication is Cueillon's own folder; dossierLogiciel the program folder (for the defaults).
IssueDemarrageCueillon PrepareDemarrageCueillon(const QString &fichierParametres, const QString &cheminApplication,
                                                const QString &dossierLogiciel, ConnexionCueillon &connexion);

// The title of the search tab: TITRE_TELECHARGEMENT with every "#" made a line break (CR LF).
QString TitreTelechargement();


// The lock file that keeps a second Cueillon from running (a QLockFile in Cueillon's own folder).
QString CheminVerrouCueillon(const QString &cheminApplication);

// The local list REP_TMP & "Liste.tmp".
QString CheminListeLocale();

// Saving on close: Telecharg.ini written anew, and the local list deleted when FICHIER_LISTE_LOCAL_SUPPR
// is "O" and REP_TMP lies inside the program folder. The window calls it only while it is visible, and then unloads the report window.
bool EnregistreParamsCueillon(const QString &cheminApplication, const ConnexionCueillon &connexion);
