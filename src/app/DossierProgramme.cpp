#include "app/DossierProgramme.h"
#include "platform/CheminsFichiers.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef MIJOTIN_PREFIXE_INSTALLATION
#define MIJOTIN_PREFIXE_INSTALLATION "/usr/local"
#endif

namespace {

QString canonique(const QString &chemin)
{
    const QString c = QFileInfo(chemin).canonicalFilePath();
    return c.isEmpty() ? CheminDossierAbsolu(chemin) : c;
}

// What the system says of the lock file's hold: a process of this machine has it open and locked (a copy
// of the program holds the lock from its creation to its release), no process has, or it cannot tell (a
// file system without such locks).
enum class PriseVerrou { Tenue, Libre, Inconnue };

PriseVerrou priseDuFichier(const QString &chemin)
{
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return PriseVerrou::Inconnue;
    PriseVerrou prise = PriseVerrou::Inconnue;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        prise = PriseVerrou::Libre;
    } else if (errno == EWOULDBLOCK) {
        prise = PriseVerrou::Tenue;
    }
    ::close(fd);
    return prise;
}

// The owner of a process of this machine and when it started (seconds since the epoch); false when the
// system does not say.
bool processusLocal(qint64 pid, uid_t &proprietaire, double &debut)
{
    struct stat st {};
    if (::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &st) != 0)
        return false;
    proprietaire = st.st_uid;
    // Field 22 of /proc/<pid>/stat: the start, in clock ticks after the boot; the name before it, in
    // parentheses, may hold spaces and parentheses of its own.
    QFile fStat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile fSysteme(QStringLiteral("/proc/stat"));
    if (!fStat.open(QIODevice::ReadOnly) || !fSysteme.open(QIODevice::ReadOnly))
        return false;
    const QByteArray ligne = fStat.readAll();
    const qsizetype fin = ligne.lastIndexOf(')');
    if (fin < 0)
        return false;
    const QList<QByteArray> champs = ligne.mid(fin + 2).split(' ');
    if (champs.size() < 20)
        return false;
    bool ok = false;
    const double ticks = double(champs.at(19).toULongLong(&ok));
    const long parSeconde = ::sysconf(_SC_CLK_TCK);
    if (!ok || parSeconde <= 0)
        return false;
    for (const QByteArray &l : fSysteme.readAll().split('\n'))
        if (l.startsWith("btime ")) {
            const qint64 demarrageSysteme = l.mid(6).trimmed().toLongLong(&ok);
            if (!ok)
                return false;
            debut = double(demarrageSysteme) + ticks / double(parSeconde);
            return true;
        }
    return false;
}

// True when the lock that could not be taken names a copy of the program still running: one on another
// machine (which cannot be checked from here), or a process of this machine that holds the lock file, or,
// where the file system does not tell, one that could have written it and runs the program it names. A
// number the system gave since to another process names no copy: that process belongs to another user
// than the lock file, started after the lock file was written, or runs another program. A lock file that
// says nothing readable, once a copy starting meanwhile has had time to write it, names no copy.
bool tenuParUneCopieEnMarche(QLockFile &verrou, const QString &chemin)
{
    qint64 pid = 0;
    QString machine, programme;
    bool lu = verrou.getLockInfo(&pid, &machine, &programme);
    for (int essai = 0; !lu && essai < 10; ++essai) {
        QThread::msleep(100);
        lu = verrou.getLockInfo(&pid, &machine, &programme);
    }
    if (!lu)
        return false;
    if (!machine.isEmpty() && machine != QSysInfo::machineHostName())
        return true;
    switch (priseDuFichier(chemin)) {
    case PriseVerrou::Tenue:
        return true;
    case PriseVerrou::Libre:
        return false;
    case PriseVerrou::Inconnue:
        break;
    }
    // A refused signal (a process of another user) still says the process exists.
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return false;
    struct stat fichier {};
    uid_t proprietaire = 0;
    double debut = 0;
    if (::stat(QFile::encodeName(chemin).constData(), &fichier) == 0 && processusLocal(pid, proprietaire, debut)) {
        if (proprietaire != fichier.st_uid)
            return false;
        // The boot time is counted in whole seconds: a margin keeps a copy that wrote its lock as soon as it
        // started.
        const double ecrit = double(fichier.st_mtim.tv_sec) + double(fichier.st_mtim.tv_nsec) / 1e9;
        if (debut > ecrit + 2)
            return false;
    }
    // The program the process runs, when the system shows it (not for a process of another user).
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!executable.isEmpty() && !programme.isEmpty()) {
        QFileInfo nomme(programme);
        if (nomme.isSymLink())
            nomme.setFile(nomme.symLinkTarget());
        if (QFileInfo(executable).fileName() != nomme.fileName())
            return false;
    }
    return true;
}
}

QString DossierLogicielDemande(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--dossier") && i + 1 < arguments.size())
            return CheminDossierAbsolu(arguments.at(i + 1));
        if (a.startsWith(QLatin1String("--dossier=")) && a.size() > 10)
            return CheminDossierAbsolu(a.mid(10));
    }
    return DossierLogicielDeLEnvironnement();
}

QString DossierParDefautLivre(const QString &dossierExecutable)
{
    const QStringList candidats = {
        dossierExecutable + QStringLiteral("/../share/mijotin/DossierDefaut"),
        QStringLiteral(MIJOTIN_PREFIXE_INSTALLATION "/share/mijotin/DossierDefaut"),
    };
    for (const QString &c : candidats)
        if (QFileInfo(c + QStringLiteral("/Parametres/ListeOptions.dat")).isFile())
            return canonique(c);
    return QString();
}

bool DossierAInitialiser(const QString &dossier)
{
    const QFileInfo info(dossier);
    if (!info.exists())
        return true;
    if (!info.isDir())
        return false;
    const QStringList contenu =
        QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &nom : contenu)
        if (nom != QLatin1String(NomFichierVerrou) && !nom.startsWith(QLatin1String(NomFichierVerrou)))
            return false;
    return true;
}

bool CopieDossierParDefaut(const QString &source, const QString &cible, QString *erreur)
{
    std::vector<QString> crees; // in creation order, removed in reverse on failure
    auto echec = [&](const QString &quoi) {
        for (auto it = crees.rbegin(); it != crees.rend(); ++it) {
            if (QFileInfo(*it).isDir())
                QDir().rmdir(*it);
            else
                QFile::remove(*it);
        }
        if (erreur)
            *erreur = quoi;
        return false;
    };
    const QString src = CheminDossierAbsolu(source);
    const QString dst = CheminDossierAbsolu(cible);
    if (!QFileInfo(src).isDir())
        return echec(src);
    if (!QFileInfo(dst).exists()) {
        if (!QDir().mkpath(dst))
            return echec(dst);
        crees.push_back(dst);
    }
    QDirIterator it(src, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // Folders first so that files always find their folder; the iterator gives a folder before its content.
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relatif = QDir(src).relativeFilePath(info.filePath());
        if (relatif == QLatin1String(NomFichierVerrou))
            continue;
        const QString vers = dst + QLatin1Char('/') + relatif;
        if (info.isDir()) {
            if (QFileInfo(vers).isDir())
                continue;
            if (!QDir().mkdir(vers))
                return echec(vers);
            crees.push_back(vers);
        } else {
            if (QFileInfo::exists(vers))
                continue;
            if (!QFile::copy(info.filePath(), vers))
                return echec(vers);
            crees.push_back(vers);
            // Shipped files may be read-only in an installed share folder; the user's copy must be writable.
            QFile::setPermissions(vers, QFile::permissions(vers) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        }
    }
    return true;
}

InstanceUnique::InstanceUnique() = default;

InstanceUnique::~InstanceUnique()
{
    libere();
}

InstanceUnique::Etat InstanceUnique::prend(const QString &dossier)
{
    libere();
    if (!QFileInfo(dossier).isDir() && !QDir().mkpath(dossier))
        return Etat::Impossible;
    const QString chemin = CheminDossierAbsolu(dossier) + QLatin1Char('/') + QLatin1String(NomFichierVerrou);
    verrou_ = std::make_unique<QLockFile>(chemin);
    // The holder's process is checked: a lock whose process is gone is stale and taken over at once.
    verrou_->setStaleLockTime(0);
    if (verrou_->tryLock(0))
        return Etat::Obtenue;
    // Held: by a running copy, or left by one that ended and that this copy could not remove (a folder
    // that takes no writes, a full disk), which must not pass for a running copy.
    Etat etat = Etat::Impossible;
    if (verrou_->error() == QLockFile::LockFailedError) {
        etat = Etat::AutreInstance;
        if (!tenuParUneCopieEnMarche(*verrou_, chemin)) {
            // Qt takes a lock over only when its process is gone: one whose number now names another
            // process is removed here, under the same lock on its removal as Qt's (which a folder that
            // takes no writes or a full disk refuses, the lock then left as it is).
            QLockFile suppression(chemin + QStringLiteral(".rmlock"));
            if (suppression.tryLock(0) && verrou_->removeStaleLockFile()) {
                suppression.unlock();
                if (verrou_->tryLock(0))
                    return Etat::Obtenue;
            }
            // A copy starting meanwhile may have taken the folder.
            etat = tenuParUneCopieEnMarche(*verrou_, chemin) ? Etat::AutreInstance : Etat::VerrouLaisse;
        }
    }
    verrou_.reset();
    return etat;
}

void InstanceUnique::libere()
{
    if (verrou_) {
        verrou_->unlock();
        verrou_.reset();
    }
}

bool InstanceUnique::tenue() const
{
    return verrou_ && verrou_->isLocked();
}
