/*
 * Runs the programs' disk work on files and folders, plus the splitting of path texts and command
 * lines. Whole-file changes such as sorting, inserting at a position and cutting a range share one
 * route: a temporary file is opened under a name other than the target's, filled, synced, then
 * renamed over the target or removed. Line reading goes through one buffered reader, whose byte
 * positions then serve to cut a file at a line start. The byte-range routines take positions from
 * 1 and subtract 1 at each seek. Text crosses to and from bytes through Codec1252, so one
 * character stands for one byte. Failures are turned into return values at the point where they
 * occur.
 */
#include "shared/FonctionsFichier.h"
#include "platform/Codec1252.h"
#include "platform/NomsSansCasse.h"
#include "shared/FonctionsChaine.h"
#include "shared/TriRapide.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Largest piece held in memory by the block copy and the text search, whatever the size of the
// file.
constexpr qint64 kTailleBloc = 10000;
const QByteArray kFinLigne = QByteArrayLiteral("\r\n");

bool estSeparateur(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Pushes what was written to the disk itself, so a rename that follows never exposes a partial file.
bool synchronise(QFile &f)
{
    // The flush must come first: fsync only covers bytes the system already has, not those still
    // in Qt's buffer.
    if (!f.flush())
        return false;
    return ::fsync(f.handle()) == 0;
}

// Compares absolute path texts without resolving symbolic links, so a file and a link to it count
// as two different files.
bool memeFichier(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Creates (or empties) the temporary file of a rewrite of `cible`; never the target itself.
bool ouvreTemporaire(QFile &f, const QString &chemin, const QString &cible)
{
    // Opening with Truncate would empty the target before its content could be copied, so an equal
    // path is refused before anything is opened.
    if (chemin.isEmpty() || memeFichier(chemin, cible))
        return false;
    f.setFileName(chemin);
    return f.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

// Ends a rewrite: the temporary file, completely written, replaces the target; on any failure the
// temporary file is removed and the target stays as it was.
bool termineReecriture(QFile &temp, bool reussi, const QString &cible)
{
    // The sync needs the open handle, so it precedes the close; after an earlier failure it is
    // skipped, as the content will be thrown away.
    if (reussi)
        reussi = synchronise(temp);
    temp.close();
    if (reussi)
        reussi = RemplaceParFichierTemporaire(temp.fileName(), cible);
    // Covers a failed write, sync or replacement alike. After a successful rename the temporary
    // name no longer exists, so there is nothing to remove.
    if (!reussi)
        QFile::remove(temp.fileName());
    return reussi;
}
}

// ---------------------------------------------------------------- files and folders

bool FichierExiste(const QString &chemin)
{
    if (chemin.isEmpty())
        return false;
    const QFileInfo fi(chemin);
    // exists() follows a link and answers false when its target is gone. The second test makes
    // such a dangling link count as present, so it can be deleted and a rename does not overwrite
    // it.
    return fi.exists() || fi.isSymLink();
}

bool CreeRepertoire(const QString &chemin)
{
    if (FichierExiste(chemin))
        return true;
    // Only the last level is created, so the parent folder must already be there.
    return QDir().mkdir(chemin);
}

bool EstCheminReseau(const QString &chemin)
{
    return chemin.startsWith(QLatin1String("\\\\"));
}

bool SupprimeFichier(const QString &chemin, bool versCorbeille)
{
    if (!FichierExiste(chemin))
        return true;
    // Network paths skip the trash and fall through to direct deletion below.
    if (versCorbeille && !EstCheminReseau(chemin))
        return SupprimeVersCorbeille(QStringList{chemin}) == 0;
    const QFileInfo fi(chemin);
    // A real folder is refused here, while a link to a folder goes on and is removed as a link,
    // leaving the folder it points to.
    if (fi.isDir() && !fi.isSymLink())
        return false;
    // The read-only mark would not stop the deletion here, but clear it as the program always did.
    if (!fi.isSymLink())
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFile::WriteOwner);
    return QFile::remove(chemin);
}

int SupprimeVersCorbeille(const QStringList &chemins)
{
    // The trash lives in the user's data folder; it must exist before Qt looks for it.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    int echecs = 0;
    // One failure does not stop the loop; the remaining paths are still tried and the failures are
    // counted.
    for (const QString &c : chemins) {
        QString dansCorbeille;
        if (!QFile::moveToTrash(c, &dansCorbeille))
            ++echecs;
    }
    return echecs;
}

bool RenommeFichier(const QString &ancienNom, const QString &nouveauNom)
{
    if (ancienNom == nouveauNom)
        return true;
    // The target is tested up front, so an existing file, folder or dangling link under the new
    // name blocks the move.
    if (!FichierExiste(ancienNom) || FichierExiste(nouveauNom))
        return false;
    const QFileInfo fi(ancienNom);
    // A link to a folder is renamed as a file, so that the link itself moves and not what it
    // points to.
    if (fi.isDir() && !fi.isSymLink())
        return QDir().rename(ancienNom, nouveauNom);
    return QFile::rename(ancienNom, nouveauNom);
}

bool VideFichier(const QString &chemin)
{
    // A missing file passes this step, since deleting it counts as success, and is then created
    // empty. A real folder fails here. A symbolic link is deleted too, so a new ordinary file
    // takes its place and the link's target keeps its content.
    if (!SupprimeFichier(chemin, false))
        return false;
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return true;
}

qint64 TailleFichier(const QString &chemin)
{
    // isFile() looks through links, so a link to a file gives the length of the file it points to.
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return 0;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.size();
}

bool RetireDroitsExecution(const QString &chemin)
{
    const QFileInfo fi(chemin);
    // Links are refused because a permission change would pass through them and alter the file
    // they point to.
    if (fi.isSymLink() || !fi.isFile())
        return false;
    constexpr QFileDevice::Permissions execution =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QFileDevice::Permissions droits = QFile::permissions(chemin);
    // Nothing is written when no execute bit is set, so the call succeeds even where permissions
    // may not be changed.
    if (!(droits & execution))
        return true;
    // The read and write bits are kept: 0755 becomes 0644.
    return QFile::setPermissions(chemin, droits & ~execution);
}

// The checks go from stat to open to a one-byte read, and each stage that fails has its own
// result. The type is settled before the open because opening a pipe or a device can block or have
// side effects.
LectureFichier EtatLectureFichier(const QString &chemin)
{
    if (chemin.isEmpty())
        return LectureFichier::Absent;
    const QByteArray natif = QFile::encodeName(chemin);
    struct stat st;
    // ENOTDIR means that a part of the path which should be a folder is something else, so nothing
    // can exist there. Other errors, such as a folder that may not be searched, leave the file's
    // existence unknown and count as refused.
    if (::stat(natif.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? LectureFichier::Absent : LectureFichier::Refusee;
    if (S_ISDIR(st.st_mode))
        return LectureFichier::Dossier;
    if (!S_ISREG(st.st_mode))
        return LectureFichier::NonOrdinaire;
    int fd;
    do {
        // O_NONBLOCK keeps the call from hanging if a pipe has taken the file's place since stat.
        // A signal that interrupts the open is no refusal, hence the retry on EINTR.
        fd = ::open(natif.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return LectureFichier::Refusee;
    char octet;
    ssize_t lu;
    do {
        lu = ::read(fd, &octet, 1);
    } while (lu < 0 && errno == EINTR);
    ::close(fd);
    // A read of 0 bytes is the end of an empty file, so an empty file is readable; only a negative
    // result is an error.
    return lu < 0 ? LectureFichier::ErreurLecture : LectureFichier::Lisible;
}

// Tries a plain rename first and falls back to a copy only when the two paths lie on different
// file systems. Callers must have closed or flushed their own handle, since bytes still in its
// buffer are not part of the file yet.
bool RemplaceParFichierTemporaire(const QString &cheminTemporaire, const QString &cible)
{
    if (cheminTemporaire.isEmpty() || cible.isEmpty())
        return false;
    const QFileInfo infoTemp(cheminTemporaire);
    const QFileInfo infoCible(cible);
    // With equal paths the rename would succeed without replacing anything, so that case is
    // refused along with a missing temporary file.
    if (!infoTemp.isFile() || infoTemp.absoluteFilePath() == infoCible.absoluteFilePath())
        return false;
    {
        QFile t(cheminTemporaire);
        // The content must reach the disk before the name changes; otherwise a power cut after the
        // rename could leave the target name on an incomplete file. The inner scope closes this
        // handle before the rename.
        if (!t.open(QIODevice::ReadOnly) || ::fsync(t.handle()) != 0)
            return false;
    }
    // Done before the rename, so the new content does not appear under the target's name with
    // other permissions. Without a previous target the temporary file keeps its own.
    if (infoCible.exists())
        QFile::setPermissions(cheminTemporaire, QFile::permissions(cible));
    // rename() replaces an existing target in one step, so a reader finds either the old file or
    // the new one.
    if (::rename(QFile::encodeName(cheminTemporaire).constData(), QFile::encodeName(cible).constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // The temporary file lies on another file system: copy it into a file beside the target, which is
    // then renamed over it in one step.
    QSaveFile sortie(cible);
    QFile entree(cheminTemporaire);
    // Returning without commit() makes QSaveFile drop its own file, so the target keeps its
    // content.
    if (!entree.open(QIODevice::ReadOnly) || !sortie.open(QIODevice::WriteOnly))
        return false;
    while (!entree.atEnd()) {
        const QByteArray bloc = entree.read(1 << 20);
        // An empty block before the end of the input is a read error. Committing then would put a
        // shortened copy in place of the target.
        if (bloc.isEmpty() || sortie.write(bloc) != bloc.size()) {
            sortie.cancelWriting();
            return false;
        }
    }
    entree.close();
    if (!sortie.commit())
        return false;
    // Removed only once the commit has succeeded, because until then it is the sole complete copy
    // of the new content. A failure here does not change the result, as the target is already in
    // place.
    QFile::remove(cheminTemporaire);
    return true;
}

// ---------------------------------------------------------------- directory search

struct RechercheFichiers::Etat {
    QString dossier; // ends with "/" unless empty (current folder)
    // Names listed once when the search starts; files created later do not join it.
    QStringList noms;
    // Index in noms of the entry that the next FichierSuivant will give.
    qsizetype suivant = 0;
};

namespace {
// Joins folder and name directly, so the folder must end with "/" or be empty. Details are read at
// this moment and not when the names were listed; for a link they are those of its target.
void remplitEntree(const QString &dossier, const QString &nom, EntreeRepertoire &entree)
{
    const QFileInfo fi(dossier + nom);
    entree.nom = nom;
    entree.taille = 0;
    if (fi.isDir()) {
        entree.attributs = ATTRIBUT_REPERTOIRE;
    } else {
        entree.attributs = ATTRIBUT_ARCHIVE;
        entree.taille = fi.size();
        // Read-only here means that the owner lacks the write permission, whoever runs the
        // program.
        if (!(fi.permissions() & QFile::WriteOwner))
            entree.attributs |= ATTRIBUT_LECTURE_SEULE;
    }
    // Unix keeps no hidden attribute; a leading dot plays that part, for folders as well as files.
    if (nom.startsWith(QLatin1Char('.')))
        entree.attributs |= ATTRIBUT_CACHE;
    entree.dateModification = fi.lastModified();
}
}

bool PremierFichier(const QString &motif, EntreeRepertoire &entree, RechercheFichiers &recherche,
                    bool fermerAussitot)
{
    // The previous search is closed before any test, so after a false result the caller holds a
    // closed search and not an old one.
    recherche.Ferme();
    // Finds the last separator. For "dir\*.txt" it stops at index 3, giving the folder "dir\" and
    // the mask "*.txt". Without a separator it ends at -1, the folder is empty and the whole
    // pattern is the mask.
    qsizetype coupe = motif.size() - 1;
    while (coupe >= 0 && !estSeparateur(motif[coupe]))
        --coupe;
    QString dossier = motif.left(coupe + 1);
    const QString masque = motif.mid(coupe + 1);
    // A pattern that ends with a separator names a folder but no entry to look for.
    if (masque.isEmpty())
        return false;
    dossier.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The path as written is tried first; the search that ignores case runs only when it fails. An
    // empty folder skips both, as it stands for the current one.
    if (!dossier.isEmpty() && !QFileInfo(dossier).isDir()) {
        // Windows found the folder whatever the case of its name.
        const QString reel = dossier.startsWith(QLatin1Char('/')) ? TrouveNomSansCasse(QStringLiteral("/"), dossier)
                                                                 : TrouveNomSansCasse(QString(), dossier);
        if (reel.isEmpty())
            return false;
        // Puts back the final "/" that the joining of folder and name relies on.
        dossier = reel + QLatin1Char('/');
    }
    const QStringList noms = NomsCorrespondantsSansCasse(dossier, masque, true);
    if (noms.isEmpty())
        return false;
    auto etat = std::make_shared<RechercheFichiers::Etat>();
    etat->dossier = dossier;
    etat->noms = noms;
    // The first name is delivered now, so the stored search resumes at index 1.
    remplitEntree(dossier, noms.first(), entree);
    etat->suivant = 1;
    // With fermerAussitot the state is not handed over and dies with this call. Copies of a
    // RechercheFichiers share one state, so advancing one advances the others.
    if (!fermerAussitot)
        recherche.etat_ = etat;
    return true;
}

bool FichierSuivant(RechercheFichiers &recherche, EntreeRepertoire &entree)
{
    if (!recherche.etat_)
        return false;
    RechercheFichiers::Etat &e = *recherche.etat_;
    // Closing here makes later calls stop at the first test, and EstOuverte() then tells that the
    // search is over.
    if (e.suivant >= e.noms.size()) {
        recherche.Ferme();
        return false;
    }
    remplitEntree(e.dossier, e.noms.at(e.suivant), entree);
    ++e.suivant;
    return true;
}

// ---------------------------------------------------------------- line files

LecteurLignes::LecteurLignes(const QString &chemin)
    : fichier_(chemin)
{
    ouvert_ = !chemin.isEmpty() && QFileInfo(chemin).isFile() && fichier_.open(QIODevice::ReadOnly);
    // A reader that failed to open starts out finished, so remplit() does not touch the file.
    fin_ = !ouvert_;
}

// Appends the next block after dropping the bytes already consumed. This moves the unread bytes to
// the front and sets curseur_ to 0, so a caller must keep its own place as a distance from
// curseur_ and not as an index.
bool LecteurLignes::remplit()
{
    if (fin_)
        return false;
    if (curseur_ > 0) {
        tampon_.remove(0, curseur_);
        curseur_ = 0;
    }
    const QByteArray bloc = fichier_.read(1 << 16);
    // An empty block means either the end or a failed read, and atEnd() separates them. Both set
    // fin_, so reading is not tried again.
    if (bloc.isEmpty()) {
        if (!fichier_.atEnd())
            erreur_ = true;
        fin_ = true;
        return false;
    }
    tampon_ += bloc;
    return true;
}

// Scans for the next CR or LF and refills the buffer when none is found, so a line may be longer
// than a block. The buffer always starts at or before the current line, whose first byte is at
// curseur_.
bool LecteurLignes::LitLigne(QString &ligne)
{
    if (!ouvert_)
        return false;
    qsizetype k = curseur_;
    for (;;) {
        while (k < tampon_.size() && tampon_.at(k) != '\r' && tampon_.at(k) != '\n')
            ++k;
        // Suppose "ab" and CR fill the buffer and the next block starts with LF. The refill keeps
        // k on the CR with the LF now behind it, so both go as one end; otherwise the LF would
        // later be read as an empty line.
        if (k < tampon_.size() && tampon_.at(k) == '\r' && k + 1 == tampon_.size() && !fin_) {
            // A CR at the end of the buffer: the next block tells whether an LF follows it.
            const qsizetype decalage = k - curseur_;
            remplit();
            k = curseur_ + decalage;
        }
        if (k < tampon_.size()) {
            const qsizetype fin = (tampon_.at(k) == '\r' && k + 1 < tampon_.size() && tampon_.at(k + 1) == '\n') ? 2 : 1;
            ligne = Codec1252::decode(tampon_.mid(curseur_, k - curseur_));
            // Counts raw bytes, line end included: after "ab" CR LF the position goes from 1 to 5.
            position_ += (k - curseur_) + fin;
            curseur_ = k + fin;
            return true;
        }
        // The distance already scanned is kept, so after the refill the search goes on at the new
        // bytes.
        const qsizetype decalage = k - curseur_;
        if (!remplit()) {
            // Nothing is left after the last line end, so a file that ends with CR LF gives no
            // extra empty line.
            if (tampon_.size() <= curseur_)
                return false;
            // The last line has no end.
            ligne = Codec1252::decode(tampon_.mid(curseur_));
            position_ += tampon_.size() - curseur_;
            curseur_ = tampon_.size();
            return true;
        }
        k = curseur_ + decalage;
    }
}

bool LitLignesFichier(const QString &chemin, QStringList &lignes)
{
    lignes.clear();
    LecteurLignes lecteur(chemin);
    if (!lecteur.EstOuvert())
        return false;
    QString l;
    while (lecteur.LitLigne(l))
        lignes << l;
    // After a read error, lignes still holds what was read before it; only the result tells that
    // the list is incomplete.
    return !lecteur.Erreur();
}

bool EcritLigne(const QString &chemin, const QString &texte, bool viderAvant, bool enTete)
{
    if (viderAvant && !VideFichier(chemin))
        return false;
    // If the file has just been emptied, position 1 lies beyond its end and the insertion writes
    // straight into it, without the temporary file.
    if (enTete)
        return InsereChaineDansFichier(chemin, chemin + QStringLiteral(".tmp"), texte + QStringLiteral("\r\n"), 1);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray octets = Codec1252::encode(texte) + kFinLigne;
    // The flush belongs to the result, since a full disk may show only when the buffer is written
    // out.
    return f.write(octets) == octets.size() && f.flush();
}

int LitLigneNumero(const QString &chemin, int n, qint64 &debutLigne, QString &ligne)
{
    LecteurLignes lecteur(chemin);
    if (!lecteur.EstOuvert())
        return 0;
    int k = 0;
    QString l;
    for (;;) {
        // Taken before the read, because LitLigne moves the position on to the following line.
        const qint64 debut = lecteur.Position();
        if (!lecteur.LitLigne(l))
            break;
        debutLigne = debut;
        ++k;
        // k starts at 1 here, so an n of 0 or less never matches and the loop counts the whole
        // file.
        if (k == n) {
            ligne = l;
            break;
        }
    }
    return k;
}

QString SupprimeDerniereLigne(const QString &chemin, const QString &cheminTemporaire, int maximum)
{
    LecteurLignes lecteur(chemin);
    if (!lecteur.EstOuvert())
        return QString();
    int nombre = 0;
    qint64 debutDerniere = 1;
    QString derniere, l;
    for (;;) {
        const qint64 debut = lecteur.Position();
        if (!lecteur.LitLigne(l))
            break;
        ++nombre;
        debutDerniere = debut;
        derniere = l;
    }
    // After a read error the last line seen may not be the file's last one, and cutting at its
    // start would lose the rest.
    if (lecteur.Erreur() || nombre <= maximum)
        return QString();
    // A last byte of 0 means up to the end. With a maximum of 2 and the lines a, b and c, each
    // ended by CR LF, c begins at byte 7, so bytes 1 to 6 remain.
    if (!SupprimeBlocFichier(chemin, cheminTemporaire, debutDerniere, 0))
        return QString();
    return derniere;
}

namespace {
// Order of two upper-cased lines as fixed-width records padded with NUL characters.
int compareEnregistrements(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype k = 0; k < n; ++k)
        if (a[k] != b[k])
            return a[k].unicode() < b[k].unicode() ? -1 : 1;
    // The shorter text counts as filled up with NUL, the lowest code. "AB" therefore comes before
    // "ABC", but equals "AB" followed only by NUL characters.
    const QString &longue = a.size() > b.size() ? a : b;
    for (qsizetype k = n; k < longue.size(); ++k)
        if (longue[k].unicode() != 0)
            return &longue == &a ? 1 : -1;
    return 0;
}
}

bool TriFichierTexte(const QString &chemin, const QString &cheminTemporaire, bool croissant, int &largeur)
{
    QStringList lignes;
    if (!LitLignesFichier(chemin, lignes))
        return false;
    // Measured on the lines as read, before the text after a NUL is dropped. When the file cannot
    // be read, the caller's value stays as it was.
    largeur = 0;
    for (const QString &l : lignes)
        largeur = std::max(largeur, int(l.size()));
    // The records are sorted in memory with the file quicksort's own steps (TriRapideFichier), which
    // gives the order the work file would get, and the result replaces the file in one step.
    QStringList cles;
    // Upper-casing once per line avoids doing it at each comparison. Keys and lines must be
    // swapped together, or the order found for the keys would not be that of the lines written.
    cles.reserve(lignes.size());
    for (const QString &l : lignes)
        cles << Majuscules(l);
    // The sort counts records from 1 as the record file does, hence the k - 1 at each list access.
    trirapide::trieAvec(
        qint64(1), qint64(lignes.size()), croissant, [&](qint64 k) -> const QString & { return cles.at(k - 1); },
        [&](qint64 a, qint64 b) {
            cles.swapItemsAt(a - 1, b - 1);
            lignes.swapItemsAt(a - 1, b - 1);
        },
        compareEnregistrements);
    QFile temp;
    if (!ouvreTemporaire(temp, cheminTemporaire, chemin))
        return false;
    bool ok = true;
    for (const QString &l : lignes) {
        // Lines that ended with a lone LF or CR, or with nothing, come out ended by CR LF.
        const QByteArray octets = Codec1252::encode(ChaineAvantNul(l)) + kFinLigne;
        if (temp.write(octets) != octets.size()) {
            ok = false;
            break;
        }
    }
    return termineReecriture(temp, ok, chemin);
}

bool TriRapideFichier(qint64 bas, qint64 haut, QFile &canal, bool croissant, int largeur)
{
    // Fewer than two records are already in order, and a width of 0 or less would give no usable
    // offsets.
    if (largeur <= 0 || bas < 1 || haut <= bas)
        return true;
    bool ok = true;
    // Record k begins at (k - 1) * largeur: with a width of 20, record 3 starts at offset 40. A
    // short read clears ok, which blocks later reads and swaps.
    const auto litBrut = [&](qint64 k) {
        QByteArray octets;
        if (ok && canal.seek((k - 1) * largeur)) {
            octets = canal.read(largeur);
            if (octets.size() != largeur)
                ok = false;
        } else {
            ok = false;
        }
        return octets;
    };
    const auto cle = [&](qint64 k) {
        const QByteArray octets = litBrut(k);
        // After an error every record compares equal, so the sort ends without moving anything more.
        return ok ? Majuscules(Codec1252::decode(octets)) : QString();
    };
    const auto permute = [&](qint64 a, qint64 b) {
        // Both records are read before either is written, since writing the first would destroy
        // the only copy of the other.
        const QByteArray ra = litBrut(a);
        const QByteArray rb = litBrut(b);
        if (!ok)
            return;
        if (!canal.seek((a - 1) * largeur) || canal.write(rb) != largeur || !canal.seek((b - 1) * largeur)
            || canal.write(ra) != largeur)
            ok = false;
    };
    trirapide::trie(bas, haut, croissant, cle, permute);
    return ok && canal.flush();
}

// ---------------------------------------------------------------- paths

QString RacineChemin(const QString &chemin, bool &estAdresse)
{
    estAdresse = false;
    // The drive test comes first and looks only at the second character, so "C:dir" also has the
    // root "C:".
    if (chemin.size() >= 2 && chemin[1] == QLatin1Char(':'))
        return chemin.left(2);
    if (EstCheminReseau(chemin)) {
        // Starts behind the two leading backslashes, so the first separator met ends the server
        // name: "\\srv\dir\f" gives "\\srv\".
        for (qsizetype k = 2; k < chemin.size(); ++k)
            if (estSeparateur(chemin[k]))
                return chemin.left(k + 1);
        return chemin;
    }
    static const char *const kSchemas[] = {"HTTP://", "FTP://", "MAILTO:", "HTTPS://", "TELNET://", "NEWS://"};
    const QString debut = Majuscules(chemin.left(9));
    for (const char *s : kSchemas) {
        const QLatin1String schema(s);
        if (debut.startsWith(schema)) {
            estAdresse = true;
            return chemin.left(schema.size());
        }
    }
    if (chemin.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    return QString();
}

QString RacineChemin(const QString &chemin)
{
    bool estAdresse = false;
    return RacineChemin(chemin, estAdresse);
}

bool TypeChemin(const QString &chemin)
{
    bool estAdresse = false;
    RacineChemin(chemin, estAdresse);
    return estAdresse;
}

QString CheminDuFichier(const QString &chemin)
{
    const QString racine = RacineChemin(chemin);
    const QString reste = chemin.mid(racine.size());
    for (qsizetype k = reste.size() - 1; k >= 1; --k)
        if (estSeparateur(reste[k]))
            return racine + reste.left(k + 1);
    return racine;
}

QString NomFichierSansChemin(const QString &chemin)
{
    if (!chemin.contains(QLatin1Char('/')) && !chemin.contains(QLatin1Char('\\')))
        return chemin;
    // A path ending with a separator, such as "dir/", stops at its last character and gives an
    // empty name.
    for (qsizetype k = chemin.size() - 1; k >= 1; --k)
        if (estSeparateur(chemin[k]))
            return chemin.mid(k + 1);
    return QString();
}

QString ExtensionFichier(const QString &nom)
{
    if (!nom.contains(QLatin1Char('.')))
        return QString();
    QString n = nom;
    // Quotes are dropped before the cut, since a closing one would otherwise end up in the
    // extension.
    if (n.endsWith(QLatin1Char('"')))
        n.chop(1);
    if (n.startsWith(QLatin1Char('"')))
        n.remove(0, 1);
    return Majuscules(n.mid(n.lastIndexOf(QLatin1Char('.')) + 1));
}

QString NomFichierSansExtension(const QString &chemin)
{
    const QString extension = ExtensionFichier(chemin);
    QString sansExtension = chemin;
    // The 1 is the dot: "a/b.txt" has 7 characters and an extension of 3, so 3 remain, "a/b", and
    // the name is "b". An empty extension cuts nothing, so "name." keeps its dot.
    if (!extension.isEmpty())
        sansExtension.truncate(std::max<qsizetype>(0, chemin.size() - extension.size() - 1));
    return NomFichierSansChemin(sansExtension);
}

// For "C:\my app\p.exe" in double quotes followed by /s x, the blank inside the quotes is passed
// over; the program is C:\my app\p.exe and the parameters are /s x. If a quote is never closed,
// later blanks do not split and the rest belongs to the program.
void SepareCommande(const QString &ligneCommande, QString &programme, QString &parametres)
{
    bool entreGuillemets = false;
    qsizetype coupe = -1;
    for (qsizetype k = 0; k < ligneCommande.size(); ++k) {
        const QChar c = ligneCommande[k];
        if (c == QLatin1Char('"')) {
            entreGuillemets = !entreGuillemets;
        } else if (c == QLatin1Char(' ') && !entreGuillemets) {
            coupe = k;
            break;
        }
    }
    if (coupe >= 0) {
        programme = ligneCommande.left(coupe);
        parametres = ligneCommande.mid(coupe + 1);
    } else {
        programme = ligneCommande;
        parametres = QString();
    }
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (programme.size() >= 2 && programme.startsWith(QLatin1Char('"')) && programme.endsWith(QLatin1Char('"')))
        programme = programme.mid(1, programme.size() - 2);
}

// ---------------------------------------------------------------- byte ranges

bool EcritChaineA(const QString &chemin, const QString &texte, qint64 position)
{
    if (position < 1 || chemin.isEmpty())
        return false;
    QFile f(chemin);
    // ReadWrite keeps the existing bytes around the written range, where WriteOnly alone would
    // empty the file.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray octets = Codec1252::encode(texte);
    if (!f.seek(position - 1) || f.write(octets) != octets.size())
        return false;
    return f.flush();
}

QString LitChaineA(const QString &chemin, qint64 position, qint64 nombre)
{
    if (position < 1 || nombre <= 0 || !QFileInfo(chemin).isFile())
        return QString();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || position - 1 >= f.size() || !f.seek(position - 1))
        return QString();
    // Limits the read to what is left: in a 10-byte file, position 8 with 5 bytes asked gives
    // min(5, 3), that is bytes 8 to 10.
    return Codec1252::decode(f.read(std::min(nombre, f.size() - (position - 1))));
}

bool InsereChaineDansFichier(const QString &chemin, const QString &cheminTemporaire, const QString &texte,
                             qint64 position)
{
    if (position < 1)
        return false;
    const qint64 taille = TailleFichier(chemin);
    // Covers appending and a missing or empty file, whose size is 0. No existing byte has to move,
    // so no rewrite is needed.
    if (position > taille)
        return EcritChaineA(chemin, texte, position);
    QFile temp;
    if (!ouvreTemporaire(temp, cheminTemporaire, chemin))
        return false;
    const QByteArray octets = Codec1252::encode(texte);
    bool ok = true;
    // At position 1 nothing precedes the text, and CopieBlocFichier would report the empty range
    // 1..0 as a failure.
    if (position > 1)
        ok = CopieBlocFichier(chemin, cheminTemporaire, 1, position - 1, 1, nullptr, &temp);
    if (ok)
        ok = temp.seek(position - 1) && temp.write(octets) == octets.size();
    // Inserting 3 bytes at position 4 of a 10-byte file copies 1..3, writes the text at 4..6 and
    // puts the old bytes 4..10 at 7. Both copies go through the open temp channel, so nothing
    // reopens the temporary file.
    if (ok)
        ok = CopieBlocFichier(chemin, cheminTemporaire, position, taille, position + octets.size(), nullptr, &temp);
    return termineReecriture(temp, ok, chemin);
}

qint64 ChercheChaineDansFichier(const QString &chemin, qint64 &debut, const QString &cherche, bool sansCasse)
{
    const qint64 taille = TailleFichier(chemin);
    if (cherche.isEmpty() || taille == 0)
        return -1;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    if (debut < 1)
        debut = 1;
    const QString majuscules = Majuscules(cherche);
    const QString minuscules = Minuscules(cherche);
    for (;;) {
        // Gives 0 when debut lies beyond the end; the block then stays empty and the search ends
        // with -1.
        const qint64 n = std::clamp<qint64>(taille - debut + 1, 0, kTailleBloc);
        QString bloc;
        if (n > 0) {
            if (!f.seek(debut - 1))
                return -1;
            const QByteArray octets = f.read(n);
            if (octets.size() != n)
                return -1;
            bloc = Codec1252::decode(octets);
        }
        qsizetype k = -1;
        if (sansCasse) {
            k = Majuscules(bloc).indexOf(majuscules);
            if (k < 0)
                k = Minuscules(bloc).indexOf(minuscules);
        } else {
            k = bloc.indexOf(cherche);
        }
        if (k >= 0)
            return debut + k;
        if (debut + n - 1 >= taille)
            return -1;
        // For a text of 5 characters the block at 1 is followed by one at 9996, so bytes 9996 to
        // 10000 are read again and a match across the border is found. The minimum of 1 keeps the
        // search moving when the text is as long as the block or longer.
        debut += std::max<qint64>(1, n - cherche.size());
    }
}

bool CopieBlocFichier(const QString &source, const QString &cible, qint64 premier, qint64 dernier,
                      qint64 positionCible, QFile *canalSource, QFile *canalCible)
{
    // An empty range counts as an error, so callers must skip the call when they have nothing to
    // copy.
    if (premier > dernier || premier < 1 || positionCible < 1)
        return false;
    QFile fichierSource, fichierCible;
    QFile *s = canalSource;
    QFile *c = canalCible;
    if (s == nullptr && c == nullptr && memeFichier(source, cible)) {
        // One file for both ends, so that every read sees what was written before it.
        if (!QFileInfo(source).isFile())
            return false;
        fichierCible.setFileName(cible);
        if (!fichierCible.open(QIODevice::ReadWrite))
            return false;
        s = c = &fichierCible;
    }
    if (s == nullptr) {
        fichierSource.setFileName(source);
        if (!QFileInfo(source).isFile() || !fichierSource.open(QIODevice::ReadOnly))
            return false;
        s = &fichierSource;
    }
    if (c == nullptr) {
        fichierCible.setFileName(cible);
        // ReadWrite keeps the target's bytes outside the copied range and creates the file when it
        // is missing.
        if (!fichierCible.open(QIODevice::ReadWrite))
            return false;
        c = &fichierCible;
    }
    qint64 reste = dernier - premier + 1;
    qint64 posSource = premier, posCible = positionCible;
    while (reste > 0) {
        // 25,000 bytes go as blocks of 10,000, 10,000 and 5,000.
        const qint64 n = std::min(reste, kTailleBloc);
        // Each read and write seeks first, because source and target may be one channel with a
        // single position. A channel passed by the caller is left where the last block ended.
        if (!s->seek(posSource - 1))
            return false;
        const QByteArray bloc = s->read(n);
        if (bloc.size() != n)
            return false;
        if (!c->seek(posCible - 1) || c->write(bloc) != n)
            return false;
        posSource += n;
        posCible += n;
        reste -= n;
    }
    // Flushed here so that a late write error still shows in the result, also for a channel the
    // caller keeps open.
    return c->flush();
}

bool SupprimeBlocFichier(const QString &chemin, const QString &cheminTemporaire, qint64 premier, qint64 dernier)
{
    if (!QFileInfo(chemin).isFile() || premier < 1 || (dernier > 0 && dernier < premier))
        return false;
    const qint64 taille = TailleFichier(chemin);
    QFile temp;
    if (!ouvreTemporaire(temp, cheminTemporaire, chemin))
        return false;
    bool ok = true;
    // Copies what precedes the cut. When premier lies more than one byte past the end, this asks
    // for more bytes than the file has and fails, so the original stays.
    if (premier > 1)
        ok = CopieBlocFichier(chemin, cheminTemporaire, 1, premier - 1, 1, nullptr, &temp);
    // A range that reaches or passes the end leaves nothing to copy behind the cut: the file is still
    // cut there, but the answer is false (nothing followed the removed bytes).
    bool suite = true;
    if (ok && dernier > 0) {
        // Removing 3..5 from a 10-byte file keeps 1..2 and then puts bytes 6..10 at position 3,
        // which leaves 7 bytes.
        if (dernier < taille)
            ok = CopieBlocFichier(chemin, cheminTemporaire, dernier + 1, taille, premier, nullptr, &temp);
        else
            suite = false;
    }
    // The rewrite must be the left operand: with suite first, a false value would skip it, and the
    // cut would not reach the file.
    return termineReecriture(temp, ok, chemin) && suite;
}
