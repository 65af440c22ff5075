// Finding the photo of a recipe by its title in the Photos folder of the program folder: a plain JPEG
// file or an enciphered ".CRY" file. The photo display and the hit trees' "Photo" icon both ask here.
#pragma once
#include <QString>

// Tries, in turn, inside DossierLogiciel & "Photos": the title's part before its first "{" without the
// characters a file name cannot hold, & ".jpg"; the same name with every blank made "_" and the accents
// removed; that name with ".CRY" in place of its extension (enciphered). Names are matched whatever
// their letter case. True when one exists: nomFichier receives its name as it is on disk and *cryptee
// tells a ".CRY" photo. Otherwise false, and nomFichier receives the title's part without accents,
// blanks made "_", & ".jpg".
bool ChercheFichierPhoto(const QString &titre, QString &nomFichier, bool *cryptee = nullptr);
