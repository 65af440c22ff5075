#include "recipes/Rapport.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/Commentaires.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace donnees;

std::function<void(const QString &)> LegendeDemarrage;

void AfficheLegendeDemarrage(const QString &texte)
{
    if (LegendeDemarrage)
        LegendeDemarrage(texte);
}

void EcritRapport(const QString &texte, bool recommence)
{
    // The program's French date form, whatever the machine's locale.
    const QString ligne = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + texte;
    const QByteArray octets = Codec1252::encode(ligne) + "\r\n";
    if (recommence)
        RemplaceContenuFichier(CheminsFichiers.CheminRapport, octets);
    else
        AjouteAuFichier(CheminsFichiers.CheminRapport, octets);
}

namespace {
// Copies a backup into the work file of its live file; the backup itself stays, so that a crash right
// after the restore still finds it.
bool remetEnPlace(TransactionMagasin &t, const QString &sauvegarde, const QString &fichier)
{
    FichierBrut source;
    if (!source.ouvreLecture(sauvegarde))
        return false;
    const qint64 n = source.taille();
    return n >= 0 && t.remplace(fichier).copie(source, 0, n);
}

// True when both files hold the same bytes.
bool memeContenu(const QString &a, const QString &b)
{
    FichierBrut fa, fb;
    if (!fa.ouvreLecture(a) || !fb.ouvreLecture(b))
        return false;
    const qint64 n = fa.taille();
    if (n < 0 || n != fb.taille())
        return false;
    constexpr qint64 kBloc = qint64(1) << 20;
    for (qint64 p = 0; p < n; p += kBloc) {
        const qint64 k = std::min(kBloc, n - p);
        if (fa.litExactement(p, k) != fb.litExactement(p, k))
            return false;
    }
    return true;
}

// The copies of the store kept aside before the restore still in progress (the mark of a restore that no
// start has read whole yet); empty when there is none.
QStringList copiesAvantRecuperation()
{
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminRecuperation, contenu))
        return {};
    QStringList copies = DecoupeLignes(contenu);
    copies.removeAll(QString());
    return copies;
}

// What keeps an entry file, a text file and a comment file (when it exists) from reading as the start-up
// reads the store's: entries as ComptabiliseRecettes counts them, texts as CreeIndexRecettes walks them, as
// many of each, comments in whole pairs. Empty when they read; else a French sentence that names the file
// and the damage. copies: the files are backups, and named as such.
QString defautFichiers(const QString &entrees, const QString &textes, const QString &commentaires, bool copies)
{
    const auto nom = [copies](const QString &f) {
        return (copies ? QStringLiteral("La copie de sauvegarde ") : QStringLiteral("Le fichier "))
               + QDir::toNativeSeparators(f)
               + (copies ? QStringLiteral(" est endommagée : ") : QStringLiteral(" est endommagé : "));
    };
    qint64 nbEntrees = 0;
    if (!EntreesLisibles(entrees, &nbEntrees))
        return nom(entrees) + QStringLiteral("ses lignes ne forment pas des recettes entières de six lignes.");
    int nbTextes = 0;
    if (!TextesLisibles(textes, &nbTextes))
        return nom(textes) + QStringLiteral("le texte de la recette n° ") + QString::number(nbTextes + 1)
               + QStringLiteral(" ne se lit pas.");
    if (nbEntrees != nbTextes)
        return (copies ? QStringLiteral("Les copies de sauvegarde ") : QStringLiteral("Les fichiers "))
               + QDir::toNativeSeparators(entrees) + QStringLiteral(" et ") + QDir::toNativeSeparators(textes)
               + QStringLiteral(" ne vont pas ensemble : le premier compte ") + QString::number(nbEntrees)
               + QStringLiteral(" recettes, le second ") + QString::number(nbTextes) + QStringLiteral(" textes.");
    if (FichierExiste(commentaires) && !CommentairesLisibles(commentaires))
        return nom(commentaires) + QStringLiteral("ses lignes ne forment pas des paires clé et commentaire entières.");
    return QString();
}
}

bool ConserveMagasinDeCote(const QString &mention, bool avecCommentaires, QString &phrase, QStringList *gardees,
                           bool avecSauvegardes)
{
    const TableCheminsFichiers &c = CheminsFichiers;
    QStringList fichiers{c.CheminRecettes, c.CheminRecettes2};
    if (avecCommentaires)
        fichiers << c.CheminCommentaire;
    if (avecSauvegardes)
        fichiers << c.CheminRecettesSauvegarde << c.CheminRecettes2Sauvegarde;
    const QString dossier = QFileInfo(c.CheminRecettesSauvegarde).absolutePath();
    QStringList copies;
    // The store as it was before a restore that no start has read whole yet is never removed to make room.
    if (!ConserveCopiesDeCote(fichiers, dossier, mention, copies, kCopiesDeCoteGardees, copiesAvantRecuperation())) {
        phrase = QStringLiteral("Les fichiers de recettes n'ont pas pu être copiés dans le dossier ")
                 + QDir::toNativeSeparators(dossier)
                 + QStringLiteral(" (disque plein ou droits d'accès insuffisants) : ils n'ont pas été modifiés.");
        return false;
    }
    copies.removeAll(QString());
    if (gardees)
        *gardees = copies;
    phrase.clear();
    if (!copies.isEmpty())
        phrase = QStringLiteral("Les fichiers de recettes tels qu'ils étaient sont conservés sous :\r\n")
                 + copies.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nSeules les ")
                 + QString::number(kCopiesDeCoteGardees)
                 + QStringLiteral(" copies les plus récentes de chaque fichier sont gardées dans ce dossier : les "
                                  "plus anciennes sont supprimées.");
    return true;
}

bool SauvegardeRecettesLisible()
{
    const TableCheminsFichiers &c = CheminsFichiers;
    return FichierExiste(c.CheminRecettesSauvegarde) && FichierExiste(c.CheminRecettes2Sauvegarde)
           && defautFichiers(c.CheminRecettesSauvegarde, c.CheminRecettes2Sauvegarde, QString(), true).isEmpty();
}

void TermineRecuperation()
{
    const QString &marque = CheminsFichiers.CheminRecuperation;
    if (::unlink(QFile::encodeName(marque).constData()) == 0)
        SynchroniseDossier(QFileInfo(marque).absolutePath());
}

void RecupereSauvegarde(bool annonce)
{
    // Copies under way are finished first: the backups are read whole, from one state.
    AttendSauvegardeSecurite();
    // The restore counts as a normal stop, so that the next start does not offer it again; but only once
    // it is whole: a restore cut short or refused leaves the mark of an unclean stop, and the next start
    // then asks again instead of refreshing the backups from the store they were to replace.
    const auto arretNormal = [] {
        ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
        SauveParametres();
    };
    // A restore that does not take place: the files stay as they are, the program ends.
    const auto refuse = [](const QString &texte, int code) {
        MsgBox(texte + QStringLiteral("\r\n\r\nRelancez le logiciel"), IconeMessage::Critique, BoutonsMessage::Ok);
        OublieCachesMagasin();
        TermineProgramme(code);
    };
    const QString inchanges = QStringLiteral("Les fichiers de recettes n'ont pas été modifiés.");
    const TableCheminsFichiers &c = CheminsFichiers;
    if (FichierExiste(c.CheminRecettesSauvegarde) && FichierExiste(c.CheminRecettes2Sauvegarde)) {
        // The last start put the backups back and no start has read the store whole since: a second restore
        // would only go round, each one keeping the store aside again until the copies of the store as it
        // was before the first are gone. The program stops, naming what does not read and where they are.
        if (QFileInfo::exists(c.CheminRecuperation)) {
            const QStringList avant = copiesAvantRecuperation();
            const QString defaut = defautFichiers(c.CheminRecettes, c.CheminRecettes2, c.CheminCommentaire, false);
            refuse((defaut.isEmpty() ? QString() : defaut + QStringLiteral("\r\n\r\n"))
                       + QStringLiteral("La sauvegarde a déjà été remise en place au démarrage précédent : elle ne "
                                        "l'est pas une seconde fois. ")
                       + inchanges
                       + (avant.isEmpty() ? QString()
                                          : QStringLiteral("\r\n\r\nLes fichiers de recettes tels qu'ils étaient avant "
                                                           "cette récupération sont conservés sous :\r\n")
                                                + avant.join(QStringLiteral("\r\n"))),
                   1);
        }
        // Backups are put back only when they read as the start-up will read them, the pair together: a
        // damaged backup would only put a damaged store in place of this one.
        const QString defaut = defautFichiers(c.CheminRecettesSauvegarde, c.CheminRecettes2Sauvegarde, QString(), true);
        if (!defaut.isEmpty())
            refuse(defaut + QStringLiteral("\r\n\r\nLa sauvegarde n'a pas été remise en place. ") + inchanges, 0);
        // The comment backup comes back only when it reads too; otherwise the comments stay as they are.
        const bool sauvegardeCommentaires = FichierExiste(c.CheminCommentaireSauvegarde);
        const QString defautCommentaires =
            sauvegardeCommentaires ? defautFichiers(c.CheminRecettesSauvegarde, c.CheminRecettes2Sauvegarde,
                                                    c.CheminCommentaireSauvegarde, true)
                                   : QString();
        const bool commentaires = sauvegardeCommentaires && defautCommentaires.isEmpty();
        // Backups that hold what the files hold already would change nothing.
        if (memeContenu(c.CheminRecettesSauvegarde, c.CheminRecettes)
            && memeContenu(c.CheminRecettes2Sauvegarde, c.CheminRecettes2)
            && (!commentaires || memeContenu(c.CheminCommentaireSauvegarde, c.CheminCommentaire))) {
            const QString defautMagasin =
                defautFichiers(c.CheminRecettes, c.CheminRecettes2, c.CheminCommentaire, false);
            arretNormal();
            refuse((defautMagasin.isEmpty() ? QString() : defautMagasin + QStringLiteral("\r\n\r\n"))
                       + QStringLiteral("La sauvegarde est identique aux fichiers de recettes : elle n'a pas été "
                                        "remise en place. ")
                       + inchanges,
                   0);
        }
        if (annonce)
            MsgBox(QStringLiteral("La copie de sauvegarde va être utilisée."), IconeMessage::Information,
                   BoutonsMessage::Ok);
        // The files the backups replace, damaged or not, are kept first: whatever they hold that the
        // backups lack can still be taken from them.
        QString conserves;
        QStringList copies;
        if (!ConserveMagasinDeCote(QStringLiteral("avant récupération"), commentaires, conserves, &copies))
            refuse(QStringLiteral("La sauvegarde n'a pas été remise en place.\r\n\r\n") + conserves, 0);
        const QString suite = (conserves.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + conserves)
                              + (defautCommentaires.isEmpty()
                                     ? QString()
                                     : QStringLiteral("\r\n\r\n") + defautCommentaires
                                           + QStringLiteral(" Le fichier des commentaires n'a pas été remplacé."));
        OublieCachesMagasin();
        SupprimeFichier(c.CheminIndexTxtRecette);
        SupprimeFichier(c.CheminIndexTitreRecette);
        // The files come back together, or not at all, with the mark that they did: until a start reads the
        // store whole, no other restore follows, and the copies just kept stay.
        TransactionMagasin t(QStringLiteral("restauration"));
        bool ok = remetEnPlace(t, c.CheminRecettes2Sauvegarde, c.CheminRecettes2)
                  && remetEnPlace(t, c.CheminRecettesSauvegarde, c.CheminRecettes);
        if (ok && commentaires)
            ok = remetEnPlace(t, c.CheminCommentaireSauvegarde, c.CheminCommentaire);
        copies.removeAll(QString());
        t.remplace(c.CheminRecuperation, AssembleLignes(copies));
        ok = ok && t.valide();
        if (ok)
            arretNormal();
        if (ok)
            MsgBox(QStringLiteral("Sauvegarde récupérée. Relancez le logiciel") + suite, IconeMessage::Information,
                   BoutonsMessage::Ok);
        else
            MsgBox(QStringLiteral("La sauvegarde n'a pas pu être remise en place entièrement. Relancez le "
                                  "logiciel")
                       + suite,
                   IconeMessage::Critique, BoutonsMessage::Ok);
    } else {
        // Nothing to restore, nothing touched: the store goes on as it is.
        arretNormal();
        MsgBox(QStringLiteral("Fichiers sauvegardes des recettes non trouvé"), IconeMessage::Exclamation,
               BoutonsMessage::Ok);
    }
    OublieCachesMagasin();
    TermineProgramme(0);
}

namespace {
// A count with its thousands apart, French fashion: "1 234".
QString nombreEnMilliers(qint64 n)
{
    QString t = QString::number(n);
    for (qsizetype i = t.size() - 3; i > (n < 0 ? 1 : 0); i -= 3)
        t.insert(i, QLatin1Char(' '));
    return t;
}

QString nombreDeRecettes(qint64 n)
{
    return nombreEnMilliers(n) + (n > 1 ? QStringLiteral(" recettes") : QStringLiteral(" recette"));
}

// The whole six-line entries of an entry file (0 when it cannot be read).
qint64 nombreEntrees(const QString &chemin)
{
    FichierBrut f;
    qint64 lignes = 0;
    if (!f.ouvreLecture(chemin) || !ParcourtLignes(f, [&lignes](qint64, qint64, qint64, const char *) {
            ++lignes;
            return true;
        }))
        return 0;
    return lignes / 6;
}

// The copy is refreshed when it is missing or its size or its date differs from the live file's.
bool copieAFaire(const QString &fichier, const QString &copie)
{
    const IdentiteFichier a = IdentiteDe(fichier);
    const IdentiteFichier b = IdentiteDe(copie);
    // Dates compared to the millisecond, the precision every copying tool keeps.
    return !b.existe || a.taille != b.taille || a.modifNs / 1000000 != b.modifNs / 1000000;
}

// One backup to write: its live file opened when the copies were decided, with the length and the dates
// it had then. Every later change of the store waits for the copies, so these bytes stay as they were.
struct CopieSauvegarde {
    FichierBrut source;
    qint64 taille = 0;
    struct timespec temps[2] = {};
    QString copie;
    IdentiteFichier identite; // of the live file when the copies were decided
    bool textes = false;      // the copy of Recettes2.dat, whose frames are checked as it is read
};

// The copies under way on their worker thread. Kept for the whole run (never destroyed), so that a copy
// still running when the process ends is waited for rather than cut off by the destruction of its state.
struct EtatSauvegarde {
    std::thread fil;
    quint64 generation = 0;
    QString echec;               // backup that could not be written (set by the worker, read after the join)
    bool echecASignaler = false; // until the user has been told
    // Set by the worker, taken after the join: the text file's frames did not all read (the recipe backups
    // were kept), or they all did in the file of this identity.
    bool textesEndommages = false;
    IdentiteFichier textesEntiers;
};

EtatSauvegarde &etatSauvegarde()
{
    static EtatSauvegarde *etat = new EtatSauvegarde;
    return *etat;
}

// True on the worker thread: its own journal must not wait for itself.
thread_local bool t_filSauvegarde = false;

// The work files of the backups: one left by a copy that was cut short is never part of a journal (an
// interrupted journal is settled before the start-up gets here), so it is only dead weight.
QString travailSauvegarde(const QString &copie)
{
    return copie + QStringLiteral(".tmp");
}

// Copies the text file through memory, a megabyte at a time, following its frames on the way: the read
// that the copy makes anyway is the check that no damaged text reaches the backup, whatever the file's
// identity says. False on a read or write error; entiers tells whether every frame read.
bool copieTextesVerifiee(EcritureSure &e, const FichierBrut &source, qint64 taille, bool &entiers)
{
    constexpr qint64 kBloc = qint64(1) << 20;
    std::unique_ptr<char[]> tampon(new char[size_t(std::clamp<qint64>(taille, 1, kBloc))]);
    SuiviCadresTextes cadres(taille);
    for (qint64 p = 0; p < taille;) {
        const qint64 n = std::min(kBloc, taille - p);
        if (source.litA(p, tampon.get(), n) != n)
            return false;
        if (!cadres.bloc(tampon.get(), n)) {
            entiers = false;
            return true;
        }
        if (!e.ecrit(tampon.get(), n))
            return false;
        p += n;
    }
    entiers = cadres.entier();
    return true;
}

// Writes every copy into its work file, flushed and given the live file's dates, as a plain file copy
// does; then all are renamed over their backups together. Empty on success, else the backup that could
// not be written (every backup then keeps its old content). A text file whose frames do not all read
// stops it with nothing renamed and textesEndommages set.
QString ecritSauvegardes(std::vector<CopieSauvegarde> &copies, bool &textesEndommages)
{
    TransactionMagasin t(QStringLiteral("sauvegarde"));
    for (CopieSauvegarde &c : copies) {
        EcritureSure &e = t.remplace(c.copie, travailSauvegarde(c.copie));
        bool entiers = true;
        if (!(c.textes ? copieTextesVerifiee(e, c.source, c.taille, entiers) : e.copie(c.source, 0, c.taille)))
            return c.copie;
        if (!entiers) {
            textesEndommages = true;
            return QString();
        }
        if (!e.prepare())
            return c.copie;
        c.source.ferme();
        ::utimensat(AT_FDCWD, QFile::encodeName(e.temporaire()).constData(), c.temps, 0);
    }
    if (!t.valide())
        return t.cheminEchec().isEmpty() ? copies.front().copie : t.cheminEchec();
    return QString();
}

void attendFil()
{
    EtatSauvegarde &etat = etatSauvegarde();
    if (etat.fil.joinable())
        etat.fil.join();
    if (etat.textesEndommages) {
        etat.textesEndommages = false;
        OublieTextesEntiers();
        EcritRapport(QStringLiteral(" - Textes des recettes endommagés : les sauvegardes des recettes sont gardées"),
                     false);
    }
    if (etat.textesEntiers.existe) {
        // The worker kept the record on disk; this run's memory of it is the interface thread's.
        if (IdentiteDe(CheminsFichiers.CheminRecettes2) == etat.textesEntiers)
            NoteTextesEntiers(etat.textesEntiers);
        etat.textesEntiers = {};
    }
}
}

bool AttendSauvegardeSecurite()
{
    if (t_filSauvegarde)
        return true;
    attendFil();
    return !etatSauvegarde().echecASignaler;
}

bool TermineSauvegardeSecurite()
{
    if (t_filSauvegarde)
        return true;
    attendFil();
    EtatSauvegarde &etat = etatSauvegarde();
    if (!etat.echecASignaler)
        return true;
    etat.echecASignaler = false;
    SignaleEchecEcriture(etat.echec);
    return false;
}

void SauvegardeSecurite()
{
    const TableCheminsFichiers &c = CheminsFichiers;
    // Copies of an earlier call are over before anything is decided.
    AttendSauvegardeSecurite();
    for (const QString *copie : {&c.CheminRecettes2Sauvegarde, &c.CheminRecettesSauvegarde, &c.CheminCommentaireSauvegarde})
        ::unlink(QFile::encodeName(travailSauvegarde(*copie)).constData());
    if (!DernierArretNormal) {
        // Yes throws away every change made since the backups were taken: the question says how old they
        // are and what they hold, and Enter keeps the store.
        QString texte = QStringLiteral("Le logiciel n'a pas quitté correctement la dernière fois.")
                        + QStringLiteral("\r\n\r\n") + QStringLiteral("Voulez-vous récupérer la sauvegarde ?");
        const IdentiteFichier entrees = IdentiteDe(c.CheminRecettesSauvegarde);
        const IdentiteFichier textes = IdentiteDe(c.CheminRecettes2Sauvegarde);
        if (entrees.existe && textes.existe) {
            const QDateTime date = QDateTime::fromMSecsSinceEpoch(std::max(entrees.modifNs, textes.modifNs) / 1000000);
            texte += QStringLiteral("\r\n\r\nLa sauvegarde date du ") + date.toString(QStringLiteral("dd/MM/yyyy"))
                     + QStringLiteral(" à ") + date.toString(QStringLiteral("HH:mm")) + QStringLiteral(" et contient ")
                     + nombreDeRecettes(nombreEntrees(c.CheminRecettesSauvegarde))
                     + QStringLiteral(" ; le magasin actuel en contient ") + nombreEnMilliers(NbRecettes)
                     + QStringLiteral(".\r\nLes modifications faites depuis seront perdues.");
        }
        const ReponseMessage r = MsgBox(texte, IconeMessage::Question, BoutonsMessage::OuiNon, QString(), 2);
        if (r == ReponseMessage::Oui)
            RecupereSauvegarde(false);
        return;
    }
    // An empty store (emptied at this start, or damaged) never replaces backups that hold recipes: the two
    // recipe backups are then both kept, so that they stay one pair.
    const auto videSurPlein = [](const QString &fichier, const QString &copie) {
        const IdentiteFichier f = IdentiteDe(fichier), s = IdentiteDe(copie);
        return f.existe && f.taille == 0 && s.existe && s.taille > 0;
    };
    const bool magasinVide = videSurPlein(c.CheminRecettes2, c.CheminRecettes2Sauvegarde)
                             || videSurPlein(c.CheminRecettes, c.CheminRecettesSauvegarde);
    if (magasinVide)
        EcritRapport(QStringLiteral(" - Magasin vide : les sauvegardes des recettes sont gardées"), false);
    // The two recipe backups are one pair, taken from one state of the store: when either is out of date,
    // both are written again (each date alone would leave entries and texts from two different moments).
    bool paire = !magasinVide
                 && (copieAFaire(c.CheminRecettes2, c.CheminRecettes2Sauvegarde)
                     || copieAFaire(c.CheminRecettes, c.CheminRecettesSauvegarde));
    // Nor is a text file whose frames do not all read ever copied over the backup it would spoil: the
    // copy's own read checks them (ecritSauvegardes).
    const bool textes = paire, entrees = paire;
    bool commentaires = FichierExiste(c.CheminCommentaire)
                        && !videSurPlein(c.CheminCommentaire, c.CheminCommentaireSauvegarde)
                        && copieAFaire(c.CheminCommentaire, c.CheminCommentaireSauvegarde);
    // Nor a comment file whose pairs do not read.
    if (commentaires && !CommentairesLisibles(c.CheminCommentaire)) {
        EcritRapport(QStringLiteral(" - Commentaires endommagés : leur sauvegarde est gardée"), false);
        commentaires = false;
    }
    AfficheLegendeDemarrage(QStringLiteral("Sauvegarde automatique"));
    std::vector<CopieSauvegarde> copies;
    const auto prend = [&copies, &c](bool aFaire, const QString &fichier, const QString &copie) {
        if (!aFaire)
            return;
        CopieSauvegarde cs;
        struct stat st;
        if (!cs.source.ouvreLecture(fichier) || ::fstat(cs.source.descripteur(), &st) != 0)
            return;
        cs.taille = st.st_size;
        cs.temps[0] = st.st_atim;
        cs.temps[1] = st.st_mtim;
        cs.copie = copie;
        cs.identite = {true, st.st_dev, st.st_ino, qint64(st.st_size),
                       qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
        cs.textes = &fichier == &c.CheminRecettes2;
        copies.push_back(std::move(cs));
    };
    prend(textes, c.CheminRecettes2, c.CheminRecettes2Sauvegarde);
    prend(entrees, c.CheminRecettes, c.CheminRecettesSauvegarde);
    prend(commentaires, c.CheminCommentaire, c.CheminCommentaireSauvegarde);
    if (copies.empty())
        return;

    EtatSauvegarde &etat = etatSauvegarde();
    static const bool attenteEnFin = std::atexit([] { AttendSauvegardeSecurite(); }) == 0;
    Q_UNUSED(attenteEnFin);
    const quint64 generation = ++etat.generation;
    etat.fil = std::thread([copies = std::move(copies), generation]() mutable {
        t_filSauvegarde = true;
        EtatSauvegarde &e = etatSauvegarde();
        bool endommages = false;
        QString echec = ecritSauvegardes(copies, endommages);
        if (endommages) {
            // The recipe backups are one pair: both are kept; the others are written without them.
            e.textesEndommages = true;
            std::erase_if(copies, [&](const CopieSauvegarde &cs) {
                return cs.copie == CheminsFichiers.CheminRecettes2Sauvegarde
                       || cs.copie == CheminsFichiers.CheminRecettesSauvegarde;
            });
            bool encore = false;
            if (!copies.empty())
                echec = ecritSauvegardes(copies, encore);
        } else if (echec.isEmpty()) {
            for (const CopieSauvegarde &cs : copies)
                if (cs.textes) {
                    EcritTextesEntiers(cs.identite);
                    e.textesEntiers = cs.identite;
                }
        }
        copies.clear();
        if (!echec.isEmpty()) {
            e.echec = echec;
            e.echecASignaler = true;
        }
        // Told on the interface thread once the copies are over.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [generation] {
                    if (etatSauvegarde().generation == generation)
                        TermineSauvegardeSecurite();
                },
                Qt::QueuedConnection);
    });
}

namespace {
// Checks a delivered pair before anything is merged: whole six-line entries, well-framed texts, as many
// texts as entries. The lines of the entry file come back in *lignes (raw bytes, ends dropped).
bool paireValide(const QString &idx, const QString &rec, QList<QByteArray> &lignes, QByteArray &textes)
{
    QByteArray entrees;
    if (!LitFichierEntier(idx, entrees) || !LitFichierEntier(rec, textes))
        return false;
    lignes.clear();
    const char *d = entrees.constData();
    qint64 i = 0;
    while (i < entrees.size()) {
        qint64 fin;
        const qint64 suivant = FinDeLigne(d, entrees.size(), i, &fin);
        lignes.append(QByteArray(d + i, fin - i));
        i = suivant;
    }
    if (lignes.size() % 6 != 0)
        return false;
    qint64 nbTextes = 0;
    qint64 p = 0;
    const char *t = textes.constData();
    while (p < textes.size()) {
        int h = 0;
        qint64 b = 0;
        if (!EnTeteTexteRecette(t + p, textes.size() - p, h, b))
            return false;
        if (p + h + b > textes.size())
            return false;
        p += h + b;
        ++nbTextes;
    }
    return nbTextes == lignes.size() / 6;
}
}

void RechercheFichiersRecettes(bool &NouveauFichier)
{
    for (int i = 1; i <= 20; ++i) {
        const QString idx = DossierLogiciel + QStringLiteral("index-") + QString::number(i) + QStringLiteral(".dat");
        const QString rec = DossierLogiciel + QStringLiteral("recettes-") + QString::number(i)
                            + QStringLiteral(".dat");
        if (!FichierExiste(idx) || !FichierExiste(rec))
            continue;
        EcritRapport(QStringLiteral(" - Nouveau fichier de recettes trouvé"), false);
        AfficheLegendeDemarrage(QStringLiteral("Ajout du fichier recettes '") + NomFichierSansChemin(idx)
                                + QStringLiteral("'"));
        if (NouveauFichier)
            continue;
        QList<QByteArray> lignes;
        QByteArray textes;
        if (!paireValide(idx, rec, lignes, textes)) {
            // A damaged pair is neither merged nor deleted: the store stays as it was.
            MsgBox(QStringLiteral("Le nouveau fichier de recettes '") + NomFichierSansChemin(idx)
                       + QStringLiteral("' est incomplet ou endommagé : il n'a pas été ajouté."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            continue;
        }
        NouveauFichier = true;
        const ReponseMessage r = MsgBox(
            QStringLiteral("Un nouveau fichier de recettes a été trouvé.") + QStringLiteral("\r\n\r\n")
                + QStringLiteral("Souhaitez-vous l'ajouter à la base actuelle (il sera supprimé dans le cas "
                                 "contraire) ?"),
            IconeMessage::Question, BoutonsMessage::OuiNon);
        if (r == ReponseMessage::Oui) {
            QByteArray entrees;
            for (const QByteArray &l : lignes) {
                entrees += l;
                entrees += "\r\n";
            }
            AfficheLegendeDemarrage(QStringLiteral("Ajout du fichier recettes '") + NomFichierSansChemin(rec)
                                    + QStringLiteral("'"));
            // Both files appended together, or neither (even should the program die in between).
            TransactionMagasin t(QStringLiteral("ajout d'un fichier de recettes"));
            t.ajoute(CheminsFichiers.CheminRecettes, entrees);
            t.ajoute(CheminsFichiers.CheminRecettes2, textes);
            if (!t.valide()) {
                SignaleEchecEcriture(t.cheminEchec());
                continue;
            }
        }
        SupprimeFichier(idx, true);
        SupprimeFichier(rec, true);
    }
}
