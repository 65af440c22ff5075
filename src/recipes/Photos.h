// Recipe photos, data side: finding a recipe's photo in the Photos folder of the program folder by
// its title, the enciphered ".CRY" photo files, and loading a photo as an image.
//
// ".CRY" file: the author's name (0 to 149 Windows-1252 bytes, no "#"), "#", then the bytes of the
// JPEG file; the whole is enciphered by CrypteFichier under the photo password, one block in four.
#pragma once
#include "shared/CrypteFichier.h"
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// The password of every photo file.
inline const QString MotDePassePhotos = QStringLiteral("Glazik Moru !");
// Block step the photo files are enciphered with.
inline constexpr int PasCryptagePhotos = 4;
// Longest author's name a ".CRY" file holds (its "#" must fall within the first 150 bytes).
inline constexpr int LongueurMaxiAuteurPhoto = 149;

// Result of a photo lookup.
struct FichierPhoto {
    bool trouve = false;
    bool crypte = false;  // a ".CRY" file
    // The file name the lookup settled on (without folder): the candidate found, or, when none
    // exists, the title without accents, blanks as "_", + ".jpg". The photo window shows it as its
    // tool tip to tell whether the photo on show is the one asked for.
    QString nomFichier;
    // Real path of the file found (its letter case as on disk); empty when not found.
    QString chemin;
};

// The part of a recipe title photos are looked up by: up to its first "{" (a repeated title's "{2}"),
// blanks before it kept.
QString TitrePhoto(const QString &titre);

// Looks for the photo of a recipe title in DossierLogiciel's "Photos" folder, names matched
// regardless of letter case. The title is taken up to its first "{" (a repeated title's "{2}"),
// then tried as: title + ".jpg" without the characters a file name cannot hold; the same with
// blanks as "_" and without accents; that name with ".CRY" in place of its extension (enciphered).
FichierPhoto ChercheFichierPhoto(const QString &titre);
// The same lookup with the folder read beforehand: existe(nom) gives the real path of the Photos file of
// that name (letter case aside), or "" when there is none.
FichierPhoto ChercheFichierPhoto(const QString &titre, const std::function<QString(const QString &nom)> &existe);

// The Photos folder listed once, for a job that looks up the photos of many titles (the photo filter of
// a search): the same answers as looking each name up on disk, without a listing per title.
class CataloguePhotos {
public:
    CataloguePhotos();
    // Real path of the file of that name in the folder, matched exactly when it exists as written,
    // otherwise regardless of case (the first such name in sorted order); "" when none or not a file.
    QString fichier(const QString &nom) const;

private:
    QString m_dossier;
    QHash<QString, bool> m_exacts;     // name -> is a file
    QHash<QString, QString> m_replies; // capitals of a name -> first such name in sorted order
};
FichierPhoto ChercheFichierPhoto(const QString &titre, const CataloguePhotos &catalogue);

// After a recipe's title changed from ancien to nouveau: each photo file found under the old title (its
// ".jpg" names and its ".CRY" name) is renamed to the same kind of name made from the new title. Returns
// the names of the photos left behind (the new name already taken, or the rename refused).
QStringList RenommePhotosTitre(const QString &ancien, const QString &nouveau);

// Deciphers a ".CRY" file into `sortie` and strips its author header, so that `sortie` holds the bare
// JPEG; the author's name goes to `auteur`. When the first 150 deciphered bytes hold no "#" (wrong
// password, damaged, foreign or empty file), shows "Problème de lecture du fichier photo (" + source
// + ")" with the exclamation icon and returns false (`sortie` then holds whatever was deciphered).
bool LitPhotoCryptee(QString &auteur, const QString &motDePasse, const QString &source, const QString &sortie,
                     const ProgressionCryptage &progression = {});

// Writes the ".CRY" file `cheminCry` from a photo file and its author, through the work file named
// the photo's path + "2" (deleted afterwards). Returns false, writing nothing, when the author holds
// "#", is longer than LongueurMaxiAuteurPhoto or holds a character Windows-1252 cannot store, or
// when the photo is empty or unreadable; false too when a write fails.
bool CryptePhoto(const QString &cheminPhoto, const QString &auteur, const QString &cheminCry);
// The ".CRY" file name of a photo: its name without folder and extension, blanks as "_", without
// accents, + ".CRY" ("Crème brûlée.jpg" gives "Creme_brulee.CRY").
QString NomFichierCry(const QString &cheminPhoto);

// Loads a picture file. False, and a null image, when the file is missing, empty or not a picture
// that decodes to a non-empty image, so that callers never compute with a zero width or height.
bool ChargeImagePhoto(const QString &chemin, QImage &image);

// Loads the photo a lookup found, with its author (empty for a plain JPEG). A ".CRY" file is
// deciphered into CheminsFichiers.CheminPhotoRecette, which is deleted afterwards in every case.
// False, and a null image, when the photo cannot be read or decoded.
bool ChargePhotoRecette(const FichierPhoto &photo, QImage &image, QString &auteur,
                        const ProgressionCryptage &progression = {});
