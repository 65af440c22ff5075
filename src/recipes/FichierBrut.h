// Low-level file access of the recipe store: positioned reads and writes on POSIX descriptors,
// crash-safe rewrites (temporary file in the same folder, flushed, renamed over the original) and the
// line scanning shared by the entry file, the category index and the small list files.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Steps of a file write at which a test can make the write fail (a full disk, a crash, a lost rename).
enum class EtapeEcriture {
    Creation,        // creating or opening the temporary file, or opening a file to append to
    Ecriture,        // writing bytes into it
    Synchronisation, // flushing it to the disk
    Renommage,       // renaming the temporary file over the original
    Ajout,           // writing in place into an existing file (appends, index records)
};

// Test hook: when set and it returns true for a step and a target path, that step fails as if the
// system had refused it. Production code never sets it.
extern std::function<bool(EtapeEcriture, const QString &cible)> SimulationPanneEcriture;

namespace donnees {

// Bit k of mx (of my) set when byte k of the n bytes at p (n at most 64) equals x (equals y): the bulk
// scans find their separators 64 bytes at a time, then walk the set bits. No byte past n is read.
inline void MasquesOctets64(const char *p, qint64 n, char x, char y, quint64 &mx, quint64 &my)
{
    mx = my = 0;
    qint64 k = 0;
#if defined(__SSE2__)
    const __m128i vx = _mm_set1_epi8(x), vy = _mm_set1_epi8(y);
    const auto masques16 = [&](const char *q, int decalage, qint64 position) {
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        mx |= quint64((quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(o, vx))) & 0xFFFFu) >> decalage) << position;
        my |= quint64((quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(o, vy))) & 0xFFFFu) >> decalage) << position;
    };
    for (; k + 16 <= n; k += 16)
        masques16(p + k, 0, k);
    // The last bytes of a longer block: the 16 bytes ending there, shifted.
    if (k < n && n >= 16) {
        masques16(p + n - 16, int(16 - (n - k)), k);
        return;
    }
#endif
    for (; k < n; ++k) {
        mx |= quint64(p[k] == x) << k;
        my |= quint64(p[k] == y) << k;
    }
}

inline quint64 MasqueOctets64(const char *p, qint64 n, char x)
{
    quint64 m, meme;
    MasquesOctets64(p, n, x, x, m, meme);
    return m;
}

// Identity of a file on disk: a renamed-over or rewritten file never keeps all four values.
struct IdentiteFichier {
    bool existe = false;
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 taille = 0;
    qint64 modifNs = 0;
    bool memeFichier(const IdentiteFichier &o) const { return existe && o.existe && dev == o.dev && ino == o.ino; }
    bool operator==(const IdentiteFichier &o) const
    {
        return existe == o.existe && dev == o.dev && ino == o.ino && taille == o.taille && modifNs == o.modifNs;
    }
};
IdentiteFichier IdentiteDe(const QString &chemin);
// True when the file was modified within the last two seconds: it may still change without its
// modification time moving (the clock's grain, two seconds on some file systems), so a copy of its content
// cannot be trusted on its identity alone yet.
bool IdentiteRecente(const IdentiteFichier &id);

// One open file descriptor, closed on destruction.
class FichierBrut {
public:
    FichierBrut() = default;
    ~FichierBrut() { ferme(); }
    FichierBrut(const FichierBrut &) = delete;
    FichierBrut &operator=(const FichierBrut &) = delete;
    FichierBrut(FichierBrut &&o) noexcept : m_fd(o.m_fd), m_chemin(std::move(o.m_chemin)) { o.m_fd = -1; }
    FichierBrut &operator=(FichierBrut &&o) noexcept;

    bool ouvreLecture(const QString &chemin);
    // Read and write, created when missing (never truncated).
    bool ouvreEcriture(const QString &chemin);
    // Read and write, created empty (an existing file is cut to nothing).
    bool cree(const QString &chemin);
    void ferme();
    bool estOuvert() const { return m_fd >= 0; }
    int descripteur() const { return m_fd; }
    const QString &chemin() const { return m_chemin; }

    // Length in bytes, -1 on error.
    qint64 taille() const;
    // Reads up to n bytes at the 0-based offset; the count read, -1 on error.
    qint64 litA(qint64 offset, char *dest, qint64 n) const;
    // Exactly n bytes at the offset, or an empty array when the file is shorter or unreadable.
    QByteArray litExactement(qint64 offset, qint64 n) const;
    // Writes all bytes at the offset (in place; the file grows past its end). False on any failure.
    bool ecritA(qint64 offset, const char *src, qint64 n);
    bool ecritA(qint64 offset, const QByteArray &b) { return ecritA(offset, b.constData(), b.size()); }
    bool ecritSansControle(qint64 offset, const char *src, qint64 n);
    // Cuts the file to the length (used to take back a failed append).
    bool tronque(qint64 longueur);
    bool synchronise();
    // Asks the system to start writing bytes [offset, offset + n) to the disk without waiting for them,
    // so that a later synchronise() waits only for what is left.
    void lanceSynchronisation(qint64 offset, qint64 n);

private:
    int m_fd = -1;
    QString m_chemin;
};

// A crash-safe rewrite: every byte goes into a temporary file beside the target; valide() flushes it to
// disk and renames it over the target, so at every moment the target is either the old or the new file.
// Without valide() (an error, an exception) the temporary file is removed and the target is untouched.
class EcritureSure {
public:
    // temporaire: the work file, in the target's folder; empty = the target's path followed by ".tmp".
    explicit EcritureSure(const QString &cible, const QString &temporaire = QString());
    // A write refused before anything was made: no work file is created, every call fails, and nothing
    // is removed when it ends.
    struct Refusee {};
    EcritureSure(const QString &cible, Refusee);
    ~EcritureSure();
    EcritureSure(const EcritureSure &) = delete;
    EcritureSure &operator=(const EcritureSure &) = delete;

    bool ouverte() const { return m_ok; }
    bool ecrit(const char *src, qint64 n);
    bool ecrit(const QByteArray &b) { return ecrit(b.constData(), b.size()); }
    // Like ecrit, without copying the bytes: they are written from src later, so src must stay valid and
    // unchanged until prepare(), valide() or abandonne() (a file mapped in memory for the whole rewrite).
    bool ecritSansCopie(const char *src, qint64 n);
    // Copies bytes [debut, debut + n) of an open file to the end of the work file.
    bool copie(const FichierBrut &source, qint64 debut, qint64 n);
    // Writes the pieces one after the other at the end of the work file, as ecritSansCopie would for each
    // in turn, on up to nbFils threads: the new bytes are cut into tranches of a few MB, each written at
    // its known place by one thread, from a block of its own (small pieces gathered) or from the pieces
    // themselves, then handed to the disk. The pieces need to stay valid only during the call. False (the
    // work file is then abandoned as after any failed write) unless every byte was written.
    // source, carte: a file mapped in memory at carte (its first tailleCarte bytes); large pieces lying in
    // the mapping are then read from the file, so that the mapping's pages are never touched for them.
    bool ecritEnParallele(const std::vector<std::pair<const char *, qint64>> &morceaux, int nbFils,
                          const FichierBrut *source = nullptr, const char *carte = nullptr, qint64 tailleCarte = 0);
    // Bytes written so far.
    qint64 position() const { return m_position; }
    // Writes out what is buffered and has the disk start on everything written so far, while the caller
    // goes on producing the rest: a long write then waits less in valide().
    bool lanceSynchronisation();
    // Flush and sync the work file without renaming it yet (so that two files can be replaced one right
    // after the other). False (work file removed) on any failure.
    bool prepare();
    // Flush, sync, rename, then flush the folder so that the rename is durable (unless dossierSynchronise
    // is false: the caller then flushes the folder itself, once for several renames). False (target
    // untouched, work file removed) on any failure.
    bool valide(bool dossierSynchronise = true);
    void abandonne();
    // After prepare(): hands the complete work file over to the caller, who renames it (several files
    // replaced together); this object no longer removes it. Returns the work file's path.
    QString libere();
    const QString &cible() const { return m_cible; }
    const QString &temporaire() const { return m_temp; }

private:
    bool vide();
    bool ajoute(const char *src, qint64 n);
    void lanceEcritureDisque(bool tout);
    QString m_cible;
    QString m_temp;
    FichierBrut m_fichier;
    // Bytes not written yet: pieces that point into m_tampon (copied bytes) or into the caller's memory
    // (ecritSansCopie), written by one vectored write.
    std::unique_ptr<char[]> m_tampon;
    qint64 m_utilise = 0;
    std::vector<std::pair<const char *, qint64>> m_morceaux;
    bool m_dernierCopie = false; // the last piece ends at m_tampon + m_utilise
    std::unique_ptr<char[]> m_rassemble; // small pieces gathered here, a block at a time
    qint64 m_enAttente = 0;
    qint64 m_lance = 0; // bytes already handed to the disk
    qint64 m_position = 0;
    bool m_ok = false;
    bool m_prete = false;
    bool m_fini = false;
};

// Flushes a folder's entries to disk, so that a rename or a removal made in it is durable.
void SynchroniseDossier(const QString &dossier);

// Copies of files kept aside before anything replaces them (a damaged file, a store a restore overwrites):
// each existing file is copied whole into the folder `dossier` under its own name followed by the mention
// and the date, "Recettes (<mention> 2026-12-13 15h04m05).dat", all under one date (a number follows it
// when one of these names is taken), each through a work file renamed into place. copies receives each
// copy's path in the order of the files ("" for a file that does not exist). False when a copy could not
// be written: the caller must then not replace the files. Each copy is written whole and flushed under
// TravailCopieDeCote before any takes its dated name. gardees > 0: of the dated copies of each file in the
// folder (any mention), only the `gardees` most recent by the dates in their names are kept afterwards.
// protegees: dated copies (paths) that the limit never removes, nor counts.
bool ConserveCopiesDeCote(const QStringList &fichiers, const QString &dossier, const QString &mention,
                          QStringList &copies, int gardees = 0, const QStringList &protegees = {});
// How many dated copies of each file are kept aside in Tmp (the store's, the settings'): the most recent
// only, so that copies kept at every start of a damaged file never fill the disk.
constexpr int kCopiesDeCoteGardees = 3;
// The work file of the copy of `fichier` that ConserveCopiesDeCote keeps in `dossier`: one fixed name per
// file, so that a copy cut short by a stop is found and removed.
QString TravailCopieDeCote(const QString &fichier, const QString &dossier);

// Writes a whole file through EcritureSure.
bool RemplaceContenuFichier(const QString &cible, const QByteArray &contenu, const QString &temporaire = QString());

// Appends bytes at the end of a file (created when missing); on failure the file is cut back to its
// old length, so a failed append leaves the file as it was.
bool AjouteAuFichier(const QString &chemin, const QByteArray &octets);

// Whole content of a file; false when it cannot be opened or read.
bool LitFichierEntier(const QString &chemin, QByteArray &contenu);

// Line scanning as the program's text files are read: a line ends at CR LF, at a lone CR or at a lone
// LF; a last line without an end still counts as a line.
// The first offset from j on in [data, data + n) holding a CR or a LF; n when there is none. Looks at
// eight bytes at a time: the entry file is mostly short lines, and a full store holds millions of them.
inline qint64 ChercheFinDeLigne(const char *data, qint64 j, qint64 n)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 un = 0x0101010101010101ull, haut = 0x8080808080808080ull;
        while (j + 8 <= n) {
            quint64 w;
            std::memcpy(&w, data + j, 8);
            const quint64 lf = w ^ (un * '\n'), cr = w ^ (un * '\r');
            // A zero byte of lf or cr is a LF or a CR; the lowest flagged byte is always a true one.
            const quint64 z = ((lf - un) & ~lf & haut) | ((cr - un) & ~cr & haut);
            if (z)
                return j + (std::countr_zero(z) >> 3);
            j += 8;
        }
    }
    while (j < n && data[j] != '\n' && data[j] != '\r')
        ++j;
    return j;
}
// Finds the end of the line that starts at offset i of [data, data + n): *finLigne is the index just past
// the line's text, the result is the index of the next line's first byte.
qint64 FinDeLigne(const char *data, qint64 n, qint64 i, qint64 *finLigne);
// Walks the lines of an open file from byte offset depart (0-based), reading it in large blocks:
// rappel(debutLigne, finTexte, suivant, octets) gets 0-based offsets of each line's first byte, the end of
// its text and the first byte of the next line, and the line's bytes (valid during the call); returning
// false stops the walk. False on a read error.
template <class Rappel>
bool ParcourtLignes(const FichierBrut &f, Rappel &&rappel, qint64 depart = 0);
// Splits the content into lines (Windows-1252 decoded).
QStringList DecoupeLignes(const QByteArray &contenu);
// Joins lines, each followed by CR LF, in Windows-1252.
QByteArray AssembleLignes(const QStringList &lignes);

// The number a text spells, as the program reads numbers stored in text: leading blanks skipped, an
// optional sign, digits with one "." as decimal point; reading stops at the first character that cannot
// continue the number; 0 when there is none.
double ValeurNombre(const QString &texte);
// The same on stored Windows-1252 bytes (the bulk scans read numbers without decoding the line).
double ValeurNombre(const char *octets, qsizetype n);
// The same, rounded to the nearest whole number (halves to the even neighbour), clamped to 32 bits.
int ValeurEntiere(const QString &texte);
// A 64-bit whole value for byte positions.
qint64 ValeurEntiere64(const QString &texte);

template <class Rappel>
bool ParcourtLignes(const FichierBrut &f, Rappel &&rappel, qint64 depart)
{
    const qint64 taille = f.taille();
    if (taille < 0)
        return false;
    QByteArray tampon(qint64(4) << 20, Qt::Uninitialized);
    qint64 base = depart;
    while (base < taille) {
        const qint64 n = std::min<qint64>(tampon.size(), taille - base);
        if (f.litA(base, tampon.data(), n) != n)
            return false;
        const bool finFichier = base + n >= taille;
        const char *d = tampon.constData();
        qint64 i = 0;
        while (i < n) {
            const qint64 j = ChercheFinDeLigne(d, i, n);
            qint64 suivant;
            if (j >= n) {
                if (!finFichier)
                    break;
                suivant = n;
            } else if (d[j] == '\r') {
                if (j + 1 < n)
                    suivant = d[j + 1] == '\n' ? j + 2 : j + 1;
                else if (finFichier)
                    suivant = j + 1;
                else
                    break;
            } else {
                suivant = j + 1;
            }
            if (!rappel(base + i, base + j, base + suivant, d + i))
                return true;
            i = suivant;
        }
        if (i == 0 && !finFichier) {
            tampon.resize(tampon.size() * 2);
            continue;
        }
        base += i;
    }
    return true;
}

} // namespace donnees

enum class LectureFichier; // shared/FonctionsFichier.h

namespace donnees {
// Shows that a data file could not be written (its old content is kept).
void SignaleEchecEcriture(const QString &chemin);
// "Le fichier <chemin> est illisible : <why>." for a file EtatLectureFichier did not find readable.
QString DescriptionFichierIllisible(const QString &chemin, LectureFichier etat);
// Says that a data file cannot be read and that the program ends without touching it, then ends it: a
// file the program cannot read is neither taken for a damaged one nor replaced by a backup.
[[noreturn]] void ArretFichierIllisible(const QString &chemin, LectureFichier etat);
// True when every character of the texts can be stored in Windows-1252; otherwise shows which character
// cannot be stored and returns false, before anything is written.
bool VerifieTexteEnregistrable(const QString &texte);
}
