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

// What files written one after the other keep from one to the next: the folder they go into, held open
// so that each file is made, renamed and removed relative to it instead of through its whole path; the
// last DOS date converted (converting a local time reads the time zone's file each time); a base for the
// work files' names; and whether the last destination already existed, so that the rename that fits is
// tried first. One per thread: it is not shared.
class SuiteEcritures {
public:
    SuiteEcritures() = default;
    ~SuiteEcritures();
    SuiteEcritures(const SuiteEcritures &) = delete;
    SuiteEcritures &operator=(const SuiteEcritures &) = delete;

    // The descriptor of the folder (with its final separator, in the file system's encoding), opened when
    // it is not the one already held; -1 when it cannot be opened.
    int dossier(const QByteArray &Rep);
    // The DOS date and time as seconds and nanoseconds since the epoch; false when they form no date.
    bool dateDOS(int DateDOS, int HeureDOS, struct timespec &Date);
    // A number for the next work file's name, different for each file of the suite.
    quint64 numeroTravail();
    bool cibleExistait = false;

private:
    QByteArray m_rep;
    int m_fd = -1;
    quint32 m_cleDate = 0xFFFFFFFFu; // never a DOS date and time: both fit in 16 bits
    bool m_dateValide = false;
    qint64 m_dateMs = 0;
    quint64 m_base = 0;
    bool m_baseTiree = false;
};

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
    // Suite: what the files written before this one on the same thread left (see SuiteEcritures); it must
    // outlive this file's writing.
    int ouvre(const QString &NomFichier, const QString &Dossier, bool DossiersPrets = false,
              SuiteEcritures *Suite = nullptr);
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
    SuiteEcritures m_suitePropre; // used when the caller gives none
    SuiteEcritures *m_suite = &m_suitePropre;
    int m_fd = -1;           // the temporary file, written without buffering of its own
    int m_rep = -1;          // the folder's descriptor (the suite's), or AT_FDCWD when the paths are whole
    QByteArray m_temporaire; // its name relative to m_rep in the file system's encoding, empty when there is none
    QByteArray m_nomCible;   // the destination's name relative to m_rep
    QString m_cible;
    QStringList m_dossiersCrees;
    QString m_raison;
};
