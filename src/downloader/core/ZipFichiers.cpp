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

bool CreeDossiers(const QString &Chemin, QStringList *Crees)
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

bool NomTropLong(const QString &NomFichier, const QString &Dossier)
{
    QString dossier = QFileInfo(Dossier).absoluteFilePath();
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    const QByteArray systeme = QFile::encodeName(dossier);
    long maxNom = pathconf(systeme.constData(), _PC_NAME_MAX);
    long maxChemin = pathconf(systeme.constData(), _PC_PATH_MAX);
    if (maxNom <= 0)
        maxNom = NAME_MAX;
    if (maxChemin <= 0)
        maxChemin = PATH_MAX;
    const QString nom = separateursUniformes(NomFichier);
    for (const QString &partie : nom.split(QLatin1Char('/')))
        if (QFile::encodeName(partie).size() > maxNom)
            return true;
    // The path and the work file beside it, each with its final NUL.
    const qsizetype chemin = systeme.size() + QFile::encodeName(nom).size();
    const qsizetype travail = systeme.size() + QFile::encodeName(DossierDuChemin(nom)).size() + TAILLE_NOM_TRAVAIL;
    return std::max(chemin, travail) + 1 > maxChemin;
}

FichierArchiveEnCours::~FichierArchiveEnCours() { abandonne(); }

int FichierArchiveEnCours::ouvre(const QString &NomFichier, const QString &Dossier)
{
    abandonne();
    m_raison.clear();
    if (!CheminArchiveSur(NomFichier)) {
        m_raison = QStringLiteral("nom refusé");
        return 1;
    }
    QString dossier = Dossier;
    if (!dossier.endsWith(QLatin1Char('\\')) && !dossier.endsWith(QLatin1Char('/')))
        dossier += SeparateurChemin();
    m_cible = separateursUniformes(dossier + NomFichier);
    const QString rep = DossierDuChemin(m_cible);
    if (rep.isEmpty() || !CreeDossiers(rep, &m_dossiersCrees)) {
        m_raison = QStringLiteral("ses dossiers n'ont pas pu être créés");
        return 1;
    }
    // A fresh name in the destination folder, so that the final rename replaces the file in one step.
    for (int essai = 0; essai < 8; ++essai) {
        const QString nom = rep + QStringLiteral(".cueillon-%1.part")
                                      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        m_temporaire.setFileName(nom);
        if (m_temporaire.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return 0;
        m_raison = TexteErreurFichier(m_temporaire);
        if (!QFileInfo::exists(nom))
            break;
    }
    m_temporaire.setFileName(QString());
    RetireDossiersCrees(m_dossiersCrees);
    return 1;
}

bool FichierArchiveEnCours::ecrit(const char *Octets, qint64 Taille)
{
    while (Taille > 0) {
        const qint64 n = m_temporaire.write(Octets, Taille);
        if (n <= 0) {
            m_raison = TexteErreurFichier(m_temporaire);
            return false;
        }
        Octets += n;
        Taille -= n;
    }
    return true;
}

int FichierArchiveEnCours::termine(int DateDOS, int HeureDOS)
{
    if (!m_temporaire.isOpen()) {
        m_raison = QStringLiteral("fichier non ouvert");
        return 1;
    }
    if (DateDOS != 0 || HeureDOS != 0) {
        const QDateTime d = DateHeureDOS(DateDOS, HeureDOS);
        if (d.isValid())
            fixeDatesOuvert(m_temporaire, d, QDateTime::currentDateTime(), d);
    }
    m_temporaire.close();
    if (m_temporaire.error() != QFileDevice::NoError) {
        m_raison = TexteErreurFichier(m_temporaire);
        abandonne();
        return 1;
    }
    // rename() replaces an existing file in one step (and refuses to replace a folder).
    if (std::rename(QFile::encodeName(m_temporaire.fileName()).constData(), QFile::encodeName(m_cible).constData())
        != 0) {
        m_raison = TexteErreurSysteme(errno);
        abandonne();
        return 1;
    }
    m_temporaire.setFileName(QString());
    m_dossiersCrees.clear();
    return 0;
}

void FichierArchiveEnCours::abandonne()
{
    if (!m_temporaire.fileName().isEmpty()) {
        if (m_temporaire.isOpen())
            m_temporaire.close();
        QFile::remove(m_temporaire.fileName());
        m_temporaire.setFileName(QString());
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
