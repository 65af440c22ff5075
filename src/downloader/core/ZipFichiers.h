// Writing unpacked ZIP entries to disk: folders of their path, the file itself, and its date and time.
// A name never leads out of its destination folder: absolute paths, drive names and ".." parts are refused.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

// The path separator of the written paths ("/").
QString SeparateurChemin();

// Creates every missing folder of a path ("\" and "/" both separate); true when the folder exists
// afterwards, the folders it made then added to Crees when given. A failure removes the folders it made
// and shows "Error While Attempting to Create Directories on Destination Drive.".
// Muet: no box is shown (the caller shows it where its messages are in order, by calling again).
bool CreeDossiers(const QString &Chemin, QStringList *Crees = nullptr, bool Muet = false);
// Removes the folders of the list that are still empty, the last made first, and empties the list.
void RetireDossiersCrees(QStringList &Crees);
// The path up to and including its last separator (separators made uniform); "" when it has none.
QString DossierDuChemin(const QString &Chemin);
// A DOS date and time as a local date and time; a null value when they do not form a date.
QDateTime DateHeureDOS(int DateDOS, int HeureDOS);
// Sets the file's times: last write (and creation, where the file system keeps it) to the DOS date and
// time, last access to now. False when the file cannot be opened or its times not set.
bool DateFichier(const QString &Fichier, int DateDOS, int HeureDOS);
bool FixeDatesFichier(const QString &Fichier, const QDateTime &Creation, const QDateTime &DernierAcces,
                      const QDateTime &DerniereEcriture);

// True when an entry's name stays inside the folder it is unpacked into and can be shown: not empty, no
// control character (NUL, line feed, escape...), no part made of blanks only, not absolute ("/..." or
// "\..."), no drive ("C:..."), and no ".." part.
bool CheminArchiveSur(const QString &NomFichier);
// True when the file system would refuse the name written into the folder: a part longer than the
// longest name it keeps, or the whole path (or the work file beside it) longer than the longest path.
bool NomTropLong(const QString &NomFichier, const QString &Dossier);
// The destination folder's limits, found once for all the names written into it.
struct LimitesNoms {
    QByteArray dossierSysteme; // absolute, with its final "/", in the file system's encoding
    long maxNom = 0;
    long maxChemin = 0;
};
LimitesNoms LimitesNomsDossier(const QString &Dossier);
bool NomTropLong(const QString &NomFichier, const LimitesNoms &Limites);

// Writes one entry's data as Dossier & NomFichier (the name may hold "/" or "\" folders), creating the
// folders, replacing an existing file, and giving it the DOS date and time when either is not 0.
// 0 on success; non-zero (nothing changed on disk but folders) when the name is refused or the
// writing failed.
int EcritFichierArchive(const QString &NomFichier, const QString &Dossier, const QByteArray &Donnees, int DateDOS,
                        int HeureDOS);

// The same writing, fed piece by piece: the data go to a temporary file in the destination folder,
// which replaces the destination only when termine() is called; abandonne() (or destruction) removes it.
class FichierArchiveEnCours {
public:
    FichierArchiveEnCours() = default;
    ~FichierArchiveEnCours();
    FichierArchiveEnCours(const FichierArchiveEnCours &) = delete;
    FichierArchiveEnCours &operator=(const FichierArchiveEnCours &) = delete;

    // 0 when the temporary file is open (the folders then exist); non-zero otherwise, and no folder is
    // left of those made for it. The folders made are removed again when the file is abandoned.
    // With DossiersPrets the caller has made the folders: none is made or removed here, and no box is
    // shown, so that the file can be written on a worker thread.
    int ouvre(const QString &NomFichier, const QString &Dossier, bool DossiersPrets = false);
    bool ecrit(const char *Octets, qint64 Taille);
    // Puts the file in place with the DOS date and time (when either is not 0); 0 on success.
    int termine(int DateDOS, int HeureDOS);
    void abandonne();
    // Full path of the destination file.
    QString chemin() const { return m_cible; }
    // Why the last ouvre, ecrit or termine failed, in words ("nom de fichier trop long").
    QString raison() const { return m_raison; }

private:
    bool ouvreSousNomDeTravail();
    int m_fd = -1;           // the temporary file, written without buffering of its own
    QByteArray m_temporaire; // its name in the file system's encoding, empty when there is none
    QByteArray m_repSysteme; // its folder, with its final separator
    QString m_cible;
    QStringList m_dossiersCrees;
    QString m_raison;
};
