#include "recipes/JournalMagasin.h"
#include "platform/CheminsFichiers.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Rapport.h"
#include "shared/ClsCRC32.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <unistd.h>

using namespace donnees;

namespace {
const QByteArray kEntete = "MIJOTIN-JOURNAL 1";

// One file of a journal. A replacement: the work file and its identity; an append: the target's
// identity and its lengths before and after.
struct LigneJournal {
    bool ajout = false;
    QString cible;
    QString travail;
    qint64 taille = 0; // work file's size, or length after the append
    qint64 avant = 0;  // length before the append
    quint64 dev = 0;
    quint64 ino = 0;
};

struct Journal {
    QString operation;
    std::vector<LigneJournal> lignes;
};

// The files the store's changes replace or append to together, each with the work file it is written
// through (beside it, in the same folder), and whether it may grow by an append. A journal names no
// other file: one that does was not written by the program, and acting on it could cut, remove or
// overwrite any file the program may reach.
struct FichierJournalise {
    QString TableCheminsFichiers::*cible;
    QString TableCheminsFichiers::*travail; // nullptr: the target's path followed by ".tmp"
    bool ajout;
};

constexpr FichierJournalise kFichiersJournalises[] = {
    {&TableCheminsFichiers::CheminRecettes, nullptr, true},
    {&TableCheminsFichiers::CheminRecettes2, nullptr, true},
    {&TableCheminsFichiers::CheminCommentaire, nullptr, false},
    {&TableCheminsFichiers::CheminFavorites, nullptr, false},
    {&TableCheminsFichiers::CheminCommissions, &TableCheminsFichiers::CheminCommissions2, false},
    // The ingredient base, replaced with the entries whose codes it renumbers.
    {&TableCheminsFichiers::CheminIngredIndex, nullptr, false},
    // The backup copies, replaced all together.
    {&TableCheminsFichiers::CheminRecettes2Sauvegarde, nullptr, false},
    {&TableCheminsFichiers::CheminRecettesSauvegarde, nullptr, false},
    {&TableCheminsFichiers::CheminCommentaireSauvegarde, nullptr, false},
    // The mark of a restore, written with the files it puts back.
    {&TableCheminsFichiers::CheminRecuperation, nullptr, false},
};

QString travailDe(const FichierJournalise &f)
{
    return f.travail ? CheminsFichiers.*f.travail : CheminsFichiers.*f.cible + QStringLiteral(".tmp");
}

// True when the file, once links are followed, lies in its own folder as the user set that folder up. A
// subfolder of the program folder (Recettes, Tmp...) that the user made a link to another place is the
// user's choice, which every write of the program follows; a file that is itself a link out of its folder
// is not one the program wrote.
bool dansSonDossier(const QString &chemin)
{
    return CheminDansDossier(chemin, QFileInfo(chemin).path());
}

// True when the path is the program's own path p: the same once cleaned, no ".." in it (the system takes it
// after the links, the cleaning before), and in its own folder.
bool estLeChemin(const QString &chemin, const QString &p)
{
    return !chemin.isEmpty() && QDir::cleanPath(chemin) == QDir::cleanPath(p)
           && !QString(chemin).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')).contains(QStringLiteral(".."))
           && dansSonDossier(chemin);
}

// The journalled file whose target this is; nullptr when there is none.
const FichierJournalise *cibleJournalisee(const QString &cible)
{
    for (const FichierJournalise &f : kFichiersJournalises)
        if (estLeChemin(cible, CheminsFichiers.*f.cible))
            return &f;
    return nullptr;
}

// Empty when a change may journal this file (its work file for a replacement, "" for an append), else
// the path that it may not journal.
QString cheminRefuse(const QString &cible, const QString &travail, bool ajout)
{
    const FichierJournalise *f = cibleJournalisee(cible);
    if (!f || (ajout && !f->ajout))
        return cible.isEmpty() ? QStringLiteral("?") : cible;
    if (!ajout && !estLeChemin(travail, travailDe(*f)))
        return travail.isEmpty() ? QStringLiteral("?") : travail;
    return QString();
}

// Checks every file a journal names before any of them is touched; the paths are then the program's
// own. Otherwise refus names the first file that is not one a change of the store journals, or one that
// makes the journal both append and replace, which no change does.
bool journalAdmis(Journal &j, QString &refus)
{
    for (LigneJournal &l : j.lignes) {
        refus = cheminRefuse(l.cible, l.travail, l.ajout);
        if (refus.isEmpty() && l.ajout != j.lignes.front().ajout)
            refus = l.cible;
        if (!refus.isEmpty())
            return false;
        const FichierJournalise *f = cibleJournalisee(l.cible);
        l.cible = CheminsFichiers.*f->cible;
        if (!l.ajout)
            l.travail = travailDe(*f);
    }
    return true;
}

// Paths are kept relative to the program folder, so a folder moved while a journal waits still works.
QByteArray enTexte(const QString &chemin)
{
    QString c = chemin;
    if (!DossierLogiciel.isEmpty() && c.startsWith(DossierLogiciel))
        c = c.mid(DossierLogiciel.size());
    return c.toUtf8().toPercentEncoding("/");
}

QString deTexte(const QByteArray &t)
{
    const QString c = QString::fromUtf8(QByteArray::fromPercentEncoding(t));
    return QDir::isAbsolutePath(c) ? c : DossierLogiciel + c;
}

QByteArray ecritJournal(const Journal &j)
{
    QByteArray b = kEntete + "\n";
    b += "operation " + j.operation.toUtf8().toPercentEncoding() + "\n";
    for (const LigneJournal &l : j.lignes) {
        if (l.ajout)
            b += "ajout " + enTexte(l.cible) + " " + QByteArray::number(l.avant) + " " + QByteArray::number(l.taille);
        else
            b += "remplace " + enTexte(l.cible) + " " + enTexte(l.travail) + " " + QByteArray::number(l.taille);
        b += " " + QByteArray::number(l.dev) + " " + QByteArray::number(l.ino) + "\n";
    }
    b += "fin " + QByteArray::number(clsCRC32::CRC32(0, b), 16) + "\n";
    return b;
}

bool litJournal(const QByteArray &b, Journal &j)
{
    const qsizetype fin = b.lastIndexOf("fin ");
    if (fin < 0 || !b.endsWith('\n'))
        return false;
    bool ok = false;
    const quint32 crc = b.mid(fin + 4, b.size() - fin - 5).toUInt(&ok, 16);
    if (!ok || crc != clsCRC32::CRC32(0, b.left(fin)))
        return false;
    const QList<QByteArray> lignes = b.left(fin).split('\n');
    if (lignes.size() < 2 || lignes[0] != kEntete || !lignes[1].startsWith("operation "))
        return false;
    j.operation = QString::fromUtf8(QByteArray::fromPercentEncoding(lignes[1].mid(10)));
    for (qsizetype i = 2; i < lignes.size(); ++i) {
        if (lignes[i].isEmpty())
            continue;
        const QList<QByteArray> c = lignes[i].split(' ');
        if (c.size() != 6)
            return false;
        LigneJournal l;
        l.ajout = c[0] == "ajout";
        if (!l.ajout && c[0] != "remplace")
            return false;
        l.cible = deTexte(c[1]);
        bool a = true, t = true, d = true, n = true;
        if (l.ajout)
            l.avant = c[2].toLongLong(&a);
        else
            l.travail = deTexte(c[2]);
        l.taille = c[3].toLongLong(&t);
        l.dev = c[4].toULongLong(&d);
        l.ino = c[5].toULongLong(&n);
        if (!a || !t || !d || !n)
            return false;
        j.lignes.push_back(l);
    }
    return true;
}

bool memeIdentite(const IdentiteFichier &id, const LigneJournal &l)
{
    return id.existe && quint64(id.dev) == l.dev && quint64(id.ino) == l.ino;
}

void retireFichier(const QString &chemin)
{
    ::unlink(QFile::encodeName(chemin).constData());
}

void retireJournal()
{
    retireFichier(CheminsFichiers.CheminJournalMagasin);
    SynchroniseDossier(QFileInfo(CheminsFichiers.CheminJournalMagasin).absolutePath());
}

void synchroniseDossiers(const std::vector<LigneJournal> &lignes)
{
    QSet<QString> vus;
    for (const LigneJournal &l : lignes) {
        const QString d = QFileInfo(l.cible).absolutePath();
        if (!vus.contains(d)) {
            vus.insert(d);
            SynchroniseDossier(d);
        }
    }
}

// Puts every work file of a replacement in place. False when one is neither in place nor complete (the
// change cannot be finished); nothing is renamed then.
bool termineRemplacements(const std::vector<LigneJournal> &lignes)
{
    std::vector<const LigneJournal *> aRenommer;
    for (const LigneJournal &l : lignes) {
        if (memeIdentite(IdentiteDe(l.cible), l))
            continue;
        const IdentiteFichier t = IdentiteDe(l.travail);
        if (!memeIdentite(t, l) || t.taille != l.taille)
            return false;
        aRenommer.push_back(&l);
    }
    for (const LigneJournal *l : aRenommer)
        if (std::rename(QFile::encodeName(l->travail).constData(), QFile::encodeName(l->cible).constData()) != 0)
            return false;
    synchroniseDossiers(lignes);
    return true;
}

void annuleRemplacements(const std::vector<LigneJournal> &lignes)
{
    for (const LigneJournal &l : lignes)
        if (memeIdentite(IdentiteDe(l.travail), l))
            retireFichier(l.travail);
}

bool ajoutsComplets(const std::vector<LigneJournal> &lignes)
{
    for (const LigneJournal &l : lignes) {
        const IdentiteFichier id = IdentiteDe(l.cible);
        if (!memeIdentite(id, l) || id.taille != l.taille)
            return false;
    }
    return true;
}

// Cuts every file of an append back to its length before it.
bool annuleAjouts(const std::vector<LigneJournal> &lignes)
{
    bool ok = true;
    for (const LigneJournal &l : lignes) {
        const IdentiteFichier id = IdentiteDe(l.cible);
        if (!memeIdentite(id, l) || id.taille <= l.avant)
            continue;
        FichierBrut f;
        ok = f.ouvreEcriture(l.cible) && f.tronque(l.avant) && f.synchronise() && ok;
    }
    return ok;
}

bool panne(EtapeEcriture e, const QString &cible)
{
    return SimulationPanneEcriture && SimulationPanneEcriture(e, cible);
}
} // namespace

TransactionMagasin::TransactionMagasin(const QString &operation) : m_operation(operation)
{
    // Backup copies under way hold the store as it was when they began: they end before it changes.
    AttendSauvegardeSecurite();
}

TransactionMagasin::~TransactionMagasin()
{
    // Work files not handed over are removed by their own writers.
    m_remplacements.clear();
}

EcritureSure &TransactionMagasin::remplace(const QString &cible, const QString &temporaire)
{
    // A file no journal may name is not written at all, not even its work file: the change fails.
    const QString refuse = cheminRefuse(cible, temporaire.isEmpty() ? cible + QStringLiteral(".tmp") : temporaire, false);
    if (!refuse.isEmpty()) {
        if (m_refus.isEmpty())
            m_refus = refuse;
        m_remplacements.push_back(std::make_unique<EcritureSure>(cible, EcritureSure::Refusee{}));
    } else {
        m_remplacements.push_back(std::make_unique<EcritureSure>(cible, temporaire));
    }
    return *m_remplacements.back();
}

void TransactionMagasin::remplace(const QString &cible, const QByteArray &contenu, const QString &temporaire)
{
    remplace(cible, temporaire).ecrit(contenu);
}

void TransactionMagasin::ajoute(const QString &cible, const QByteArray &octets)
{
    const QString refuse = cheminRefuse(cible, QString(), true);
    if (!refuse.isEmpty() && m_refus.isEmpty())
        m_refus = refuse;
    m_ajouts.push_back({cible, octets});
}

bool TransactionMagasin::valide()
{
    if (m_fini)
        return false;
    m_fini = true;
    if (!m_refus.isEmpty()) {
        m_echec = m_refus;
        return false;
    }
    if (!m_ajouts.empty() && !m_remplacements.empty()) {
        m_echec = m_ajouts.front().cible;
        return false;
    }
    // An earlier change that could not be finished waits for the next start: nothing goes over it.
    if (QFileInfo::exists(CheminsFichiers.CheminJournalMagasin)) {
        m_echec = CheminsFichiers.CheminJournalMagasin;
        return false;
    }
    if (!m_ajouts.empty())
        return valideAjouts();
    return valideRemplacements();
}

bool TransactionMagasin::valideRemplacements()
{
    // 1. Every work file complete and on disk.
    for (const auto &e : m_remplacements)
        if (!e->prepare()) {
            m_echec = e->cible();
            return false;
        }
    Journal j;
    j.operation = m_operation;
    for (const auto &e : m_remplacements) {
        LigneJournal l;
        l.cible = e->cible();
        l.travail = e->libere();
        const IdentiteFichier id = IdentiteDe(l.travail);
        l.taille = id.taille;
        l.dev = quint64(id.dev);
        l.ino = quint64(id.ino);
        j.lignes.push_back(l);
    }
    const auto abandonne = [&] {
        for (const LigneJournal &l : j.lignes)
            retireFichier(l.travail);
    };
    // 2. The journal: from here on the change is finished even if the program dies.
    if (!RemplaceContenuFichier(CheminsFichiers.CheminJournalMagasin, ecritJournal(j))) {
        abandonne();
        m_echec = CheminsFichiers.CheminJournalMagasin;
        return false;
    }
    // 3. The renames.
    for (size_t i = 0; i < j.lignes.size(); ++i) {
        const LigneJournal &l = j.lignes[i];
        const bool ok = !panne(EtapeEcriture::Renommage, l.cible)
                        && std::rename(QFile::encodeName(l.travail).constData(), QFile::encodeName(l.cible).constData())
                               == 0;
        if (ok)
            continue;
        if (i == 0) {
            // Nothing replaced yet: the change is undone.
            abandonne();
            retireJournal();
            m_echec = l.cible;
            return false;
        }
        // Some files already replaced: the others must follow. Failing that the journal stays for the
        // next start.
        if (!termineRemplacements(j.lignes)) {
            m_echec = l.cible;
            return false;
        }
        break;
    }
    synchroniseDossiers(j.lignes);
    retireJournal();
    return true;
}

bool TransactionMagasin::valideAjouts()
{
    Journal j;
    j.operation = m_operation;
    std::vector<FichierBrut> fichiers(m_ajouts.size());
    for (size_t i = 0; i < m_ajouts.size(); ++i) {
        const Ajout &a = m_ajouts[i];
        if (!fichiers[i].ouvreEcriture(a.cible)) {
            m_echec = a.cible;
            return false;
        }
        LigneJournal l;
        l.ajout = true;
        l.cible = a.cible;
        const IdentiteFichier id = IdentiteDe(a.cible);
        l.avant = fichiers[i].taille();
        l.taille = l.avant + a.octets.size();
        l.dev = quint64(id.dev);
        l.ino = quint64(id.ino);
        if (l.avant < 0 || !id.existe) {
            m_echec = a.cible;
            return false;
        }
        j.lignes.push_back(l);
    }
    if (!RemplaceContenuFichier(CheminsFichiers.CheminJournalMagasin, ecritJournal(j))) {
        m_echec = CheminsFichiers.CheminJournalMagasin;
        return false;
    }
    const auto echec = [&](size_t i) {
        m_echec = m_ajouts[i].cible;
        // Taken back: the journal goes only once every file has its old length again.
        if (annuleAjouts(j.lignes))
            retireJournal();
        return false;
    };
    // Every file written and handed to the disk before any is waited for: the disk writes them together.
    for (size_t i = 0; i < m_ajouts.size(); ++i) {
        if (!fichiers[i].ecritA(j.lignes[i].avant, m_ajouts[i].octets))
            return echec(i);
        fichiers[i].lanceSynchronisation(j.lignes[i].avant, m_ajouts[i].octets.size());
    }
    for (size_t i = 0; i < m_ajouts.size(); ++i)
        if (panne(EtapeEcriture::Synchronisation, m_ajouts[i].cible) || !fichiers[i].synchronise())
            return echec(i);
    retireJournal();
    return true;
}

namespace {
// Work files of the store's changes, and of its two index caches, that a stop left behind: written before
// their journal was, or no longer named by any. Some are as large as the store; they are of no use. Only
// these exact names, in their own folders, are removed, and none that is itself a link out of its folder.
void retireTravauxLaisses()
{
    QStringList travaux;
    for (const FichierJournalise &f : kFichiersJournalises)
        travaux << travailDe(f);
    travaux << CheminsFichiers.CheminIndexTitreRecette + QStringLiteral(".tmp")
            << CheminsFichiers.CheminIndexTxtRecette + QStringLiteral(".tmp");
    // The copies kept aside in Tmp, cut short: the store's before a repair or a restore, the settings' when
    // they were found damaged.
    const QString dossierCopies = QFileInfo(CheminsFichiers.CheminRecettesSauvegarde).absolutePath();
    for (const QString *f : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                             &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminInit})
        travaux << TravailCopieDeCote(*f, dossierCopies);
    for (const QString &t : travaux)
        if (QFileInfo::exists(t) && dansSonDossier(t))
            retireFichier(t);
}

QString rattrapeJournal()
{
    const QString &chemin = CheminsFichiers.CheminJournalMagasin;
    // A journal whose own writing was cut short never took effect.
    retireFichier(chemin + QStringLiteral(".tmp"));
    if (!QFileInfo::exists(chemin))
        return QString();
    QByteArray contenu;
    Journal j;
    QString ligne;
    QString refus;
    if (!LitFichierEntier(chemin, contenu) || !litJournal(contenu, j)) {
        ligne = QStringLiteral(" - Journal des recettes illisible : supprimé");
    } else if (!journalAdmis(j, refus)) {
        // Nothing it names is touched.
        ligne = QStringLiteral(" - Journal des recettes refusé (fichier non admis « ") + QDir::toNativeSeparators(refus)
                + QStringLiteral(" ») : supprimé");
    } else {
        const bool ajout = !j.lignes.empty() && j.lignes.front().ajout;
        bool termine;
        if (ajout) {
            termine = ajoutsComplets(j.lignes);
            if (!termine)
                annuleAjouts(j.lignes);
        } else {
            termine = termineRemplacements(j.lignes);
            if (!termine)
                annuleRemplacements(j.lignes);
        }
        ligne = QStringLiteral(" - Opération « ") + j.operation + QStringLiteral(" » interrompue : ")
                + (termine ? QStringLiteral("terminée") : QStringLiteral("annulée"));
    }
    retireJournal();
    // The caches describe files that may have changed since: rebuilt from the files.
    OublieCachesMagasin();
    retireFichier(CheminsFichiers.CheminIndexTitreRecette);
    retireFichier(CheminsFichiers.CheminIndexTxtRecette);
    return ligne;
}
} // namespace

QString RattrapeJournalMagasin()
{
    // Backup copies still running (a caller within a running program) keep their work files.
    AttendSauvegardeSecurite();
    const QString ligne = rattrapeJournal();
    // After the journal: a work file it names is used or removed by it first.
    retireTravauxLaisses();
    return ligne;
}
