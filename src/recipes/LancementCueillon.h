// Mijotin's side of the downloader: the three commands that fetch the manual, a new version of the
// program or recipe photos write the parameter file Tmp\RechVersion.tmp (CheminRechVersion) and start
// the cueillon program beside mijotin with that file's path as its only argument, then return at once.
//
// The main window's menu items call:
//   "&Documentation du logiciel" (toolbar key AIDE)      -> DocumentationComplete(version)
//   "Rechercher la &dernière version du logiciel"        -> LanceCueillon(DemandeCueillon::NouvelleVersion, version)
//   "&Télécharger des photos de recettes"                 -> LanceCueillon(DemandeCueillon::Photos, version)
// where version is the running program's "major.minor.revision" (for example "5.0.78").
#pragma once
#include <QString>
#include <QStringList>

enum class DemandeCueillon {
    Documentation,    // the full manual, when it is not installed
    NouvelleVersion,  // a newer version of the program
    Photos,           // recipe photos not yet in the Photos folder
};

// Hidden setting of the option definitions holding the download server's address (Parametres/Init.dat).
// The program knows no server of its own: with the setting empty, nothing is downloaded.
inline constexpr const char *OPTION_ADRESSE_SERVEUR = "ADRESSE_SERVEUR_TELECHARGEMENT";

// The download server's address (scheme, host and port), without a final "/": the setting, blanks
// around it removed; "" when it is empty or not declared.
QString AdresseServeurTelechargement();

// The message shown instead of starting the downloader when no server is set: it says which setting of
// which file to fill in.
QString MessageServeurAbsent();

// The lines of the parameter file for a request, in the order the downloader expects; dossierLogiciel is
// the program folder (its final "/" added when missing), serveur the server's address, version the
// running program's version.
QStringList LignesParametresCueillon(DemandeCueillon demande, const QString &dossierLogiciel, const QString &serveur,
                                     const QString &version);

// The downloader program: "cueillon" in the running program's own folder.
QString CheminProgrammeCueillon();

// Without a server address: MessageServeurAbsent, nothing written or started, false. Otherwise writes
// CheminRechVersion afresh (Windows-1252, CR LF) for the request, then starts the downloader on it
// through LanceFichier. The downloader is told the program folder (MIJOTIN_DOSSIER), so that it works in
// the same one. When the program is missing ("Fichier ... inexistant !") or does not start, the parameter
// file is deleted and the result is false. The program does not wait for the downloader.
bool LanceCueillon(DemandeCueillon demande, const QString &version, const QString &programme = CheminProgrammeCueillon());

// The manual: opened when CheminManuel exists; otherwise, without a server address, MessageServeurAbsent;
// otherwise the question "Pour réduire la taille du logiciel, la documentation complète n'a pas été
// installée. Souhaitez-vous la télécharger ?" and, on Yes, the downloader started for it.
void DocumentationComplete(const QString &version, const QString &programme = CheminProgrammeCueillon());
