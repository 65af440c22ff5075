#include "downloader/core/ZipFichiers.h"

#include "downloader/core/NomsLocaux.h"
#include "platform/Dialogues.h"
#include "platform/ErreursSysteme.h"
#include "shared/FonctionsFichier.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Length of the work file's name: ".cueillon-" and 16 hexadecimal digits and ".part".
constexpr qsizetype TAILLE_NOM_TRAVAIL = 31;

QString separateursUniformes(QString chemin)
{
    chemin.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return chemin;
}

// Sets the times of an open file; the creation time only where the file system keeps one.
bool fixeDatesOuvert(QFile &f, const QDateTime &creation, const QDateTime &acces, const QDateTime &ecriture)
{
    bool ok = true;
    if (ecriture.isValid())
        ok = f.setFileTime(ecriture, QFileDevice::FileModificationTime) && ok;
    if (acces.isValid())
        ok = f.setFileTime(acces, QFileDevice::FileAccessTime) && ok;
    if (creation.isValid())
        f.setFileTime(creation, QFileDevice::FileBirthTime);
    return ok;
}

// Opens an existing file without changing its content, so that its times can be set.
bool ouvrePourDates(QFile &f)
{
    return f.open(QIODevice::ReadOnly) || f.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Puts the work file in place of the destination in one step, the destination always holding either its
// old content or the new one whole. An existing file is swapped with the work file and the old content
// then removed: a plain rename over an existing file makes ext4 write the new data out at once, which
// for thousands of small files costs more than the unpacking itself. Where the swap is not available,
// rename() replaces the file in one step too. A folder is never replaced.
// Both names are relative to the folder's descriptor rep. Existait: whether the last destination existed;
// the swap is tried first when it did, so that a folder being refilled costs no failed call per file.
// It tells afterwards whether this one did.
bool remplace(int rep, const char *travail, const char *cible, bool &existait)
{
    const auto renomme = [&](unsigned drapeaux) {
        return syscall(SYS_renameat2, rep, travail, rep, cible, drapeaux) == 0;
    };
    const auto echange = [&] {
        if (::unlinkat(rep, travail, 0) == 0)
            return true;
        // The destination was a folder (or the old file cannot be removed): everything back as it was.
        const int erreur = errno;
        renomme(RENAME_EXCHANGE);
        errno = erreur;
        return false;
    };
    if (existait) {
        if (renomme(RENAME_EXCHANGE))
            return echange();
        if (errno != ENOENT)
            return ::renameat(rep, travail, rep, cible) == 0;
        existait = false;
    }
    if (renomme(RENAME_NOREPLACE))
        return true;
    if (errno == EEXIST && renomme(RENAME_EXCHANGE)) {
        existait = true;
        return echange();
    }
    return ::renameat(rep, travail, rep, cible) == 0;
}
}

SuiteEcritures::~SuiteEcritures()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SuiteEcritures::dossier(const QByteArray &Rep)
{
    if (m_fd >= 0 && Rep == m_rep)
        return m_fd;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(Rep.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    m_rep = m_fd >= 0 ? Rep : QByteArray();
    return m_fd;
}

bool SuiteEcritures::dateDOS(int DateDOS, int HeureDOS, struct timespec &Date)
{
    const quint32 cle = (quint32(DateDOS & 0xFFFF) << 16) | quint32(HeureDOS & 0xFFFF);
    if (cle != m_cleDate) {
        const QDateTime d = DateHeureDOS(DateDOS, HeureDOS);
        m_cleDate = cle;
        m_dateValide = d.isValid();
        m_dateMs = m_dateValide ? d.toMSecsSinceEpoch() : 0;
    }
    if (m_dateValide) {
        Date.tv_sec = time_t(m_dateMs / 1000);
        Date.tv_nsec = long((m_dateMs % 1000) * 1000000);
    }
    return m_dateValide;
}

quint64 SuiteEcritures::numeroTravail()
{
    // One draw per suite: the shared generator is locked at each draw, which threads writing side by
    // side would wait on. The names still differ from one suite to the next, and O_EXCL settles a clash.
    if (!m_baseTiree) {
        m_base = QRandomGenerator::global()->generate64();
        m_baseTiree = true;
    }
    return m_base++;
}

QString SeparateurChemin() { return QStringLiteral("/"); }

QString DossierDuChemin(const QString &Chemin)
{
    const QString c = separateursUniformes(Chemin);
    const qsizetype i = c.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : c.left(i + 1);
}

void RetireDossiersCrees(QStringList &Crees)
{
    // The deepest first; a folder something was put in since stays.
    for (qsizetype i = Crees.size() - 1; i >= 0; --i)
        QDir().rmdir(Crees[i]);
    Crees.clear();
}

bool CreeDossiers(const QString &Chemin, QStringList *Crees, bool Muet)
{
    QString c = separateursUniformes(Chemin);
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    if (QFileInfo(c).isDir())
        return true;
    // Each folder of the path from its root on; a failure here shows in the final check.
    QStringList faits;
    qsizetype pos = c.startsWith(QLatin1Char('/')) ? 1 : 0;
    while ((pos = c.indexOf(QLatin1Char('/'), pos)) != -1) {
        const QString partie = c.left(pos);
        if (!partie.isEmpty() && !FichierExiste(partie) && CreeRepertoire(partie))
            faits.append(partie);
        ++pos;
    }
    if (QFileInfo(c).isDir()) {
        if (Crees)
            *Crees += faits;
        return true;
    }
    // A path that could not be made whole leaves none of the folders made for it.
    RetireDossiersCrees(faits);
    if (!Muet)
        MsgBox(QStringLiteral("Error While Attempting to Create Directories on Destination Drive."),
               IconeMessage::Exclamation, BoutonsMessage::Ok, QStringLiteral("SETUP"));
    return false;
}

QDateTime DateHeureDOS(int DateDOS, int HeureDOS)
{
    const QDate date(1980 + ((DateDOS >> 9) & 0x7F), (DateDOS >> 5) & 0x0F, DateDOS & 0x1F);
    const QTime heure((HeureDOS >> 11) & 0x1F, (HeureDOS >> 5) & 0x3F, (HeureDOS & 0x1F) * 2);
    if (!date.isValid() || !heure.isValid())
        return QDateTime();
    return QDateTime(date, heure);
}

bool FixeDatesFichier(const QString &Fichier, const QDateTime &Creation, const QDateTime &DernierAcces,
                      const QDateTime &DerniereEcriture)
{
    QFile f(Fichier);
    if (!ouvrePourDates(f))
        return false;
    return fixeDatesOuvert(f, Creation, DernierAcces, DerniereEcriture);
}

bool DateFichier(const QString &Fichier, int DateDOS, int HeureDOS)
{
    const QDateTime d = DateHeureDOS(DateDOS, HeureDOS);
    if (!d.isValid())
        return false;
    return FixeDatesFichier(Fichier, d, QDateTime::currentDateTime(), d);
}

bool CheminArchiveSur(const QString &NomFichier)
{
    if (DefautCaracteresNom(NomFichier) != DefautNom::Aucun)
        return false;
    const QString n = separateursUniformes(NomFichier);
    if (n.startsWith(QLatin1Char('/')))
        return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':') && n.at(0).isLetter())
        return false;
    const QStringList parties = n.split(QLatin1Char('/'));
    for (const QString &p : parties)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

LimitesNoms LimitesNomsDossier(const QString &Dossier)
{
    QString dossier = QFileInfo(Dossier).absoluteFilePath();
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    LimitesNoms l;
    l.dossierSysteme = QFile::encodeName(dossier);
    l.maxNom = pathconf(l.dossierSysteme.constData(), _PC_NAME_MAX);
    l.maxChemin = pathconf(l.dossierSysteme.constData(), _PC_PATH_MAX);
    if (l.maxNom <= 0)
        l.maxNom = NAME_MAX;
    if (l.maxChemin <= 0)
        l.maxChemin = PATH_MAX;
    return l;
}

bool NomTropLong(const QString &NomFichier, const LimitesNoms &Limites)
{
    const QString nom = separateursUniformes(NomFichier);
    for (const QString &partie : nom.split(QLatin1Char('/')))
        if (QFile::encodeName(partie).size() > Limites.maxNom)
            return true;
    // The path and the work file beside it, each with its final NUL.
    const qsizetype systeme = Limites.dossierSysteme.size();
    const qsizetype chemin = systeme + QFile::encodeName(nom).size();
    const qsizetype travail = systeme + QFile::encodeName(DossierDuChemin(nom)).size() + TAILLE_NOM_TRAVAIL;
    return std::max(chemin, travail) + 1 > Limites.maxChemin;
}

bool NomTropLong(const QString &NomFichier, const QString &Dossier)
{
    return NomTropLong(NomFichier, LimitesNomsDossier(Dossier));
}

FichierArchiveEnCours::~FichierArchiveEnCours() { abandonne(); }

int FichierArchiveEnCours::ouvre(const QString &NomFichier, const QString &Dossier, bool DossiersPrets,
                                 SuiteEcritures *Suite)
{
    abandonne();
    m_raison.clear();
    m_suite = Suite ? Suite : &m_suitePropre;
    if (!CheminArchiveSur(NomFichier)) {
        m_raison = QStringLiteral("nom refusé");
        return 1;
    }
    QString dossier = Dossier;
    if (!dossier.endsWith(QLatin1Char('\\')) && !dossier.endsWith(QLatin1Char('/')))
        dossier += SeparateurChemin();
    m_cible = separateursUniformes(dossier + NomFichier);
    const QString rep = DossierDuChemin(m_cible);
    if (rep.isEmpty() || (!DossiersPrets && !CreeDossiers(rep, &m_dossiersCrees))) {
        m_raison = QStringLiteral("ses dossiers n'ont pas pu être créés");
        return 1;
    }
    // A fresh name in the destination folder, so that the final rename replaces the file in one step.
    // The descriptor is used as it is: one system call per write, and the times set on it at the end.
    // The names are taken relative to the folder held open by the suite; through the whole path when
    // it cannot be opened.
    const QByteArray repSysteme = QFile::encodeName(rep);
    m_rep = m_suite->dossier(repSysteme);
    m_nomCible = QFile::encodeName(m_cible.mid(rep.size()));
    if (m_rep < 0) {
        m_rep = AT_FDCWD;
        m_nomCible.prepend(repSysteme);
    }
    if (ouvreSousNomDeTravail())
        return 0;
    m_raison = TexteErreurSysteme(errno);
    if (!DossiersPrets)
        RetireDossiersCrees(m_dossiersCrees);
    return 1;
}

bool FichierArchiveEnCours::ouvreSousNomDeTravail()
{
    // Beside the destination's name: the folder's path when the names are whole.
    const qsizetype repertoire = m_nomCible.lastIndexOf('/') + 1;
    for (int essai = 0; essai < 8; ++essai) {
        char nom[TAILLE_NOM_TRAVAIL + 1];
        std::snprintf(nom, sizeof nom, ".cueillon-%016llx.part",
                      static_cast<unsigned long long>(m_suite->numeroTravail()));
        m_temporaire = m_nomCible.left(repertoire) + nom;
        m_fd = ::openat(m_rep, m_temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return true;
        const int erreur = errno;
        m_temporaire.clear();
        errno = erreur;
        if (erreur != EEXIST)
            return false;
    }
    return false;
}

bool FichierArchiveEnCours::ecrit(const char *Octets, qint64 Taille)
{
    if (m_fd < 0)
        return false;
    while (Taille > 0) {
        const ssize_t n = ::write(m_fd, Octets, size_t(qMin<qint64>(Taille, qint64(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_raison = n < 0 ? TexteErreurSysteme(errno) : TexteErreurSysteme(ENOSPC);
            return false;
        }
        Octets += n;
        Taille -= n;
    }
    return true;
}

int FichierArchiveEnCours::termine(int DateDOS, int HeureDOS)
{
    if (m_fd < 0) {
        m_raison = QStringLiteral("fichier non ouvert");
        return 1;
    }
    // Last access now, last write at the entry's date: one call for both. A date the file system
    // cannot take leaves the file's own times, as before.
    struct timespec dates[2];
    if ((DateDOS != 0 || HeureDOS != 0) && m_suite->dateDOS(DateDOS, HeureDOS, dates[1])) {
        dates[0].tv_sec = 0;
        dates[0].tv_nsec = UTIME_NOW;
        futimens(m_fd, dates);
    }
    const int fd = m_fd;
    m_fd = -1;
    // close() reports a delayed writing error (a full disk on a network file system): the file is then
    // not put in place.
    if (::close(fd) != 0) {
        m_raison = TexteErreurSysteme(errno);
        abandonne();
        return 1;
    }
    if (!remplace(m_rep, m_temporaire.constData(), m_nomCible.constData(), m_suite->cibleExistait)) {
        m_raison = TexteErreurSysteme(errno);
        abandonne();
        return 1;
    }
    m_temporaire.clear();
    m_dossiersCrees.clear();
    return 0;
}

void FichierArchiveEnCours::abandonne()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaire.isEmpty()) {
        ::unlinkat(m_rep, m_temporaire.constData(), 0);
        m_temporaire.clear();
    }
    // The folders made for a file that is not put in place go with it.
    RetireDossiersCrees(m_dossiersCrees);
}

int EcritFichierArchive(const QString &NomFichier, const QString &Dossier, const QByteArray &Donnees, int DateDOS,
                        int HeureDOS)
{
    FichierArchiveEnCours f;
    if (f.ouvre(NomFichier, Dossier) != 0)
        return 1;
    if (!f.ecrit(Donnees.constData(), Donnees.size()))
        return 1;
    return f.termine(DateDOS, HeureDOS);
}
