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

// True when the lock that could not be taken names a copy of the program still running: one on another
// machine (which cannot be checked from here), or a process of this machine that exists and runs the
// program the lock names (a number the system gave since to another program is no copy). A lock file that
// says nothing readable, once a copy starting meanwhile has had time to write it, names no copy.
bool tenuParUneCopieEnMarche(QLockFile &verrou)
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
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return false;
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
    verrou_ = std::make_unique<QLockFile>(CheminDossierAbsolu(dossier) + QLatin1Char('/') + QLatin1String(NomFichierVerrou));
    // The holder's process is checked: a lock whose process is gone is stale and taken over at once.
    verrou_->setStaleLockTime(0);
    if (verrou_->tryLock(0))
        return Etat::Obtenue;
    // Held: by a running copy, or left by one that ended and that this copy could not remove (a folder
    // that takes no writes, a full disk), which must not pass for a running copy.
    Etat etat = Etat::Impossible;
    if (verrou_->error() == QLockFile::LockFailedError)
        etat = tenuParUneCopieEnMarche(*verrou_) ? Etat::AutreInstance : Etat::VerrouLaisse;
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
