// File and path routines shared by both programs: existence, folders, deleting (directly or to the
// trash), renaming, emptying, line files, directory search, byte ranges in files and path splitting.
// Files hold one byte per character in Windows-1252; line files end their lines with CR LF (reading
// also takes a lone LF or CR). Byte positions in files are 1-based. Every routine catches its own
// errors and reports them only through its result; none shows a message.
// Every rewrite of an existing file goes through the temporary file the caller names: it is written
// completely, flushed, and only then renamed over the original, so a failure leaves the original as it was.
#pragma once
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// ---- Files and folders ----

// False for the empty text; otherwise true when the path exists (a folder counts too).
bool FichierExiste(const QString &chemin);
// Creates the folder (one level) when the path does not exist; false when the creation fails.
bool CreeRepertoire(const QString &chemin);
// True when the path starts with "\\".
bool EstCheminReseau(const QString &chemin);
// Deletes a file; a missing file gives true. With versCorbeille and a path that is not a network
// path, the file goes to the trash (SupprimeVersCorbeille) instead.
bool SupprimeFichier(const QString &chemin, bool versCorbeille = false);
// Moves every path to the trash; 0 when all went, else the number of paths that could not be moved.
int SupprimeVersCorbeille(const QStringList &chemins);
// Renames (moves) a file or folder; equal names give true without action; an existing target is
// never replaced (false).
bool RenommeFichier(const QString &ancienNom, const QString &nouveauNom);
// Deletes the file (not to the trash) and creates it again empty.
bool VideFichier(const QString &chemin);
// Length in bytes of an existing file; 0 when it is missing, a folder, or cannot be opened.
qint64 TailleFichier(const QString &chemin);

// Whether a data file can be read, and if not, why: so that a file the program cannot read is never
// taken for a damaged one (and replaced).
enum class LectureFichier {
    Lisible,       // a regular file, opened and read
    Absent,        // nothing at the path
    Dossier,       // a folder in the file's place
    NonOrdinaire,  // a named pipe, a device or a socket in the file's place
    Refusee,       // the system refuses to open it (access rights)
    ErreurLecture, // opened, but reading fails
};
// Looks at the path without blocking (a named pipe is never opened) and reads at most one byte.
LectureFichier EtatLectureFichier(const QString &chemin);

// ---- Directory search ----

// Attribute bits of an entry, as the Windows file search gave them.
constexpr quint32 ATTRIBUT_LECTURE_SEULE = 1;
constexpr quint32 ATTRIBUT_CACHE = 2;
constexpr quint32 ATTRIBUT_REPERTOIRE = 16;
constexpr quint32 ATTRIBUT_ARCHIVE = 32;

// One entry found by PremierFichier / FichierSuivant.
struct EntreeRepertoire {
    QString nom;                 // name within its folder
    quint32 attributs = 0;       // ATTRIBUT_REPERTOIRE for a folder, else ATTRIBUT_ARCHIVE (+ read-only, hidden)
    qint64 taille = 0;           // bytes (0 for a folder)
    QDateTime dateModification;  // last write
};

// A search in progress; empty (closed) when default-constructed or finished.
class RechercheFichiers {
public:
    bool EstOuverte() const { return etat_ != nullptr; }
    void Ferme() { etat_.reset(); }

private:
    struct Etat;
    std::shared_ptr<Etat> etat_;
    friend bool PremierFichier(const QString &, EntreeRepertoire &, RechercheFichiers &, bool);
    friend bool FichierSuivant(RechercheFichiers &, EntreeRepertoire &);
};

// Starts a search for the pattern: a folder ("/" or "\" separated), then a name with the wildcards
// "*" and "?" matched regardless of case ("*.*" matches every name; "." and ".." are not listed).
// True when a first entry was found (in `entree`); with fermerAussitot the search is closed at once.
bool PremierFichier(const QString &motif, EntreeRepertoire &entree, RechercheFichiers &recherche,
                    bool fermerAussitot = false);
// The next entry; at the end closes the search and returns false.
bool FichierSuivant(RechercheFichiers &recherche, EntreeRepertoire &entree);

// ---- Line files ----

// Reads a file line by line as the program's line files are read: a line ends at CR LF, a lone LF
// or a lone CR; the end is dropped; a last line without an end still counts.
class LecteurLignes {
public:
    explicit LecteurLignes(const QString &chemin);
    bool EstOuvert() const { return ouvert_; }
    // The next line; false at the end of the file (or on a read error, see Erreur).
    bool LitLigne(QString &ligne);
    // 1-based byte position where the next line begins.
    qint64 Position() const { return position_; }
    bool Erreur() const { return erreur_; }

private:
    bool remplit();
    QFile fichier_;
    QByteArray tampon_;
    qsizetype curseur_ = 0;
    qint64 position_ = 1;
    bool ouvert_ = false;
    bool fin_ = false;
    bool erreur_ = false;
};

// All lines of a line file; false when it cannot be read.
bool LitLignesFichier(const QString &chemin, QStringList &lignes);

// Writes text & CR LF: appended at the end (the file is created when missing), or with enTete put
// at byte 1 through InsereChaineDansFichier (temporary file: the path & ".tmp"). With viderAvant the
// file is emptied first. False when the file could not be written.
bool EcritLigne(const QString &chemin, const QString &texte, bool viderAvant = false, bool enTete = false);
// Reads lines from the start up to line n (from 1). Returns the number of lines read: n when the line
// exists, the line count when the file is shorter (n = -1 always gives the line count), 0 when the file
// is missing. debutLigne receives the byte position where the last line read begins; ligne is set only
// when line n exists.
int LitLigneNumero(const QString &chemin, int n, qint64 &debutLigne, QString &ligne);
// When the file holds more than `maximum` lines, removes its last line and returns it; otherwise (or when
// the removal failed, the file then being unchanged) returns "".
QString SupprimeDerniereLigne(const QString &chemin, const QString &cheminTemporaire, int maximum);
// Sorts the lines of the file (upper-cased comparison by character code, as fixed-width records padded
// with NUL characters; a line loses what follows a NUL). `largeur` receives the longest line's length.
// The file is rewritten through the temporary file. False when it could not be read or written.
bool TriFichierTexte(const QString &chemin, const QString &cheminTemporaire, bool croissant, int &largeur);
// Quicksort of the fixed-width records bas..haut (from 1) of a file open for reading and writing,
// comparing their upper-cased texts (padding included). False on a read or write error.
bool TriRapideFichier(qint64 bas, qint64 haut, QFile &canal, bool croissant, int largeur);

// ---- Paths ("\" and "/" both separate parts) ----

// Root of a path: "C:" for a drive, "\\server\" for a network path (the whole path when no "\"
// follows the server), the scheme of an address ("http://", "ftp://", "mailto:", "https://",
// "telnet://", "news://", as written; estAdresse then true), "/" for an absolute path, else "".
QString RacineChemin(const QString &chemin, bool &estAdresse);
QString RacineChemin(const QString &chemin);
// True when the path is an address (one of the schemes above).
bool TypeChemin(const QString &chemin);
// The root, then the rest of the path up to and including its last separator found at the rest's
// second character or later ("C:\dir\f.txt" -> "C:\dir\", "C:\f.txt" -> "C:", "/a/f" -> "/a/").
QString CheminDuFichier(const QString &chemin);
// The text after the last separator found from the last character down to the second; the path itself
// when it holds no separator; "" when the only separator is the first character.
QString NomFichierSansChemin(const QString &chemin);
// Upper-cased text after the last "." (surrounding double quotes dropped); "" without a ".".
QString ExtensionFichier(const QString &nom);
// NomFichierSansChemin of the path without its "." and extension.
QString NomFichierSansExtension(const QString &chemin);
// Splits a command line at its first blank outside double quotes; a program both starting and
// ending with a double quote loses both.
void SepareCommande(const QString &ligneCommande, QString &programme, QString &parametres);

// ---- Byte ranges (positions from 1) ----

// Writes the text's bytes at the position (the file is created when missing and grows past its end).
bool EcritChaineA(const QString &chemin, const QString &texte, qint64 position);
// `nombre` bytes from the position (fewer at the end of the file); "" when the file cannot be read.
QString LitChaineA(const QString &chemin, qint64 position, qint64 nombre);
// Inserts the text's bytes before the byte at the position, rewriting the file through the temporary
// file; a position beyond the end writes the text there in the file itself (created when missing).
// False, the file untouched, when anything failed.
bool InsereChaineDansFichier(const QString &chemin, const QString &cheminTemporaire, const QString &texte,
                             qint64 position);
// Byte position of the first occurrence at or after `debut`, or -1. Reads blocks of 10,000 bytes that
// overlap by the sought text's length; `debut` keeps the start of the last block read. Case-blind:
// compares upper-cased, then lower-cased.
qint64 ChercheChaineDansFichier(const QString &chemin, qint64 &debut, const QString &cherche, bool sansCasse);
// Copies source bytes premier..dernier to the target from positionCible on, in blocks of 10,000 bytes.
// A null channel makes the routine open (and close) that file itself. False when premier > dernier,
// when the source holds fewer bytes than asked, or on any error.
bool CopieBlocFichier(const QString &source, const QString &cible, qint64 premier, qint64 dernier,
                      qint64 positionCible, QFile *canalSource = nullptr, QFile *canalCible = nullptr);
// Removes bytes premier..dernier (dernier <= 0: everything from premier on; a range reaching or passing
// the end cuts the file there), rewriting the file through the temporary file. False, the file
// untouched, when the file is missing, the range is invalid or anything failed.
bool SupprimeBlocFichier(const QString &chemin, const QString &cheminTemporaire, qint64 premier, qint64 dernier);

// Takes every execute permission off a regular file (a symbolic link is left alone); true when the file
// has none afterwards. What comes from outside must never become runnable by a click.
bool RetireDroitsExecution(const QString &chemin);

// Puts a completely written temporary file in place of the target: flushes it to disk and renames it
// over the target in one step (keeping the target's permissions). False, the target untouched, on failure.
bool RemplaceParFichierTemporaire(const QString &cheminTemporaire, const QString &cible);
