// The backup copies written on a worker thread while the program goes on: every store change waits for
// them, a failure is told once on the interface thread, and a process killed (SIGKILL) at any moment of
// the copies leaves, once the start-up has settled its journal, the old backups or the new ones, whole and
// all three from one state of the store. The killed copies run in a child copy of this test program (the
// disabled test below), so that the kill hits a real process.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/Rapport.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
const char *const VariableDossier = "MIJOTIN_TEST_DOSSIER_SAUVEGARDE";
const char *const VariableCoupure = "MIJOTIN_TEST_COUPURE_SAUVEGARDE";

// The three backed-up files, or their three backups.
struct Trio {
    QByteArray textes, entrees, commentaires;
    bool operator==(const Trio &) const = default;
};

Trio lit(bool sauvegardes)
{
    const TableCheminsFichiers &c = CheminsFichiers;
    if (sauvegardes)
        return {readBytes(c.CheminRecettes2Sauvegarde), readBytes(c.CheminRecettesSauvegarde),
                readBytes(c.CheminCommentaireSauvegarde)};
    return {readBytes(c.CheminRecettes2), readBytes(c.CheminRecettes), readBytes(c.CheminCommentaire)};
}

// Bytes that tell one state from another anywhere in the file: a cut or a mix never matches.
QByteArray motif(const char *etat, const char *fichier, qsizetype taille)
{
    QByteArray bloc;
    for (int i = 0; bloc.size() < 16384; ++i)
        bloc += QByteArray(etat) + ' ' + fichier + ' ' + QByteArray::number(i) + "\r\n";
    QByteArray b;
    b.reserve(taille + bloc.size() + 64);
    for (int k = 0; b.size() < taille; ++k)
        b += QByteArray(etat) + " bloc " + QByteArray::number(k) + "\r\n" + bloc;
    return b;
}

// The same bytes as framed texts of up to 100,000 bytes each, as a text file holds them (a text file whose
// frames do not read is never copied over its backup).
QByteArray textesEncadres(const QByteArray &b)
{
    QByteArray t;
    for (qsizetype p = 0; p < b.size(); p += 100000) {
        const QByteArray corps = b.mid(p, 100000);
        t += "(" + QByteArray::number(corps.size()) + ")" + corps;
    }
    return t;
}

// The same lines as comments, each after a key, as the comment file holds them (a comment file whose pairs
// do not read is never copied over its backup).
QByteArray commentairesEnPaires(const QByteArray &b)
{
    QByteArray t;
    int k = 0;
    for (const QByteArray &l : b.split('\n'))
        if (!l.isEmpty())
            t += QByteArray::number(k++, 16).toUpper().rightJustified(8, '0') + "\r\n" + l + "\n";
    return t;
}

// Old backups (state A, dated in the past) and a store that changed since (state B).
Trio prepareEtats(qsizetype tailleTextes)
{
    const TableCheminsFichiers &c = CheminsFichiers;
    const Trio a{textesEncadres(motif("A", "textes", tailleTextes)), motif("A", "entrees", 200000),
                 commentairesEnPaires(motif("A", "commentaires", 20000))};
    const Trio b{textesEncadres(motif("B", "textes", tailleTextes + 777)), motif("B", "entrees", 200333),
                 commentairesEnPaires(motif("B", "commentaires", 20555))};
    writeBytes(c.CheminRecettes2Sauvegarde, a.textes);
    writeBytes(c.CheminRecettesSauvegarde, a.entrees);
    writeBytes(c.CheminCommentaireSauvegarde, a.commentaires);
    for (const QString &f : {c.CheminRecettes2Sauvegarde, c.CheminRecettesSauvegarde, c.CheminCommentaireSauvegarde}) {
        QFile q(f);
        q.open(QIODevice::ReadWrite);
        q.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    writeBytes(c.CheminRecettes2, b.textes);
    writeBytes(c.CheminRecettes, b.entrees);
    writeBytes(c.CheminCommentaire, b.commentaires);
    return a;
}

QString cheminNomme(const QString &nom)
{
    const TableCheminsFichiers &c = CheminsFichiers;
    if (nom == QLatin1String("textes"))
        return c.CheminRecettes2Sauvegarde;
    if (nom == QLatin1String("entrees"))
        return c.CheminRecettesSauvegarde;
    if (nom == QLatin1String("commentaires"))
        return c.CheminCommentaireSauvegarde;
    return c.CheminJournalMagasin;
}
}

// Child side: refreshes the backups of the folder named by the environment; when asked, the process kills
// itself at one step of the copies ("<step>:<file>").
TEST(SauvegardeCoupee, DISABLED_Enfant)
{
    const QString d = qEnvironmentVariable(VariableDossier);
    ASSERT_FALSE(d.isEmpty());
    RemplitCheminsFichiers(d);
    DernierArretNormal = true;
    const QStringList coupure = qEnvironmentVariable(VariableCoupure).split(QLatin1Char(':'));
    if (coupure.size() == 2) {
        const int etape = coupure[0].toInt();
        const QString cible = cheminNomme(coupure[1]);
        SimulationPanneEcriture = [etape, cible](EtapeEcriture e, const QString &c) {
            if (int(e) == etape && c == cible)
                ::raise(SIGKILL);
            return false;
        };
    }
    SauvegardeSecurite();
    EXPECT_TRUE(AttendSauvegardeSecurite());
}

TEST_F(DossierRecettes, SauvegardeTueeLaisseLesAnciennesOuLesNouvelles)
{
    struct Cas {
        const char *nom;
        int etape; // -1: killed from outside, `delai` ms after the first work file appeared
        const char *fichier;
        int delai;
        bool nouvelles; // the result when it is certain
    } const cas[] = {
        {"pendant la copie des textes", int(EtapeEcriture::Ecriture), "textes", 0, false},
        {"à la mise sur disque des entrées", int(EtapeEcriture::Synchronisation), "entrees", 0, false},
        {"journal pas encore en place", int(EtapeEcriture::Renommage), "journal", 0, false},
        {"avant le premier renommage", int(EtapeEcriture::Renommage), "textes", 0, true},
        {"entre le premier et le deuxième renommage", int(EtapeEcriture::Renommage), "entrees", 0, true},
        {"avant le dernier renommage", int(EtapeEcriture::Renommage), "commentaires", 0, true},
        {"de l'extérieur, dès le début de la copie", -1, "", 0, false},
        {"de l'extérieur, 30 ms après", -1, "", 30, false},
        {"de l'extérieur, 120 ms après", -1, "", 120, false},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        const Trio a = prepareEtats(k.etape < 0 ? 12 << 20 : 300000);
        const Trio b = lit(false);
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(VariableDossier), dossier.path());
        env.insert(QString::fromLatin1(VariableCoupure),
                   k.etape < 0 ? QString() : QString::number(k.etape) + QLatin1Char(':') + QString::fromLatin1(k.fichier));
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=SauvegardeCoupee.DISABLED_Enfant")});
        ASSERT_TRUE(enfant.waitForStarted(30000));
        if (k.etape < 0) {
            const QString travail = CheminsFichiers.CheminRecettes2Sauvegarde + QStringLiteral(".tmp");
            const QDeadlineTimer limite(120000);
            while (!QFileInfo::exists(travail) && !limite.hasExpired() && enfant.state() == QProcess::Running)
                QThread::msleep(1);
            QThread::msleep(k.delai);
            enfant.kill();
        }
        ASSERT_TRUE(enfant.waitForFinished(120000));
        if (k.etape >= 0) {
            EXPECT_EQ(enfant.exitStatus(), QProcess::CrashExit);
        }

        // The next start settles an interrupted change first.
        RattrapeJournalMagasin();
        EXPECT_FALSE(QFileInfo::exists(CheminsFichiers.CheminJournalMagasin));
        const Trio apres = lit(true);
        if (k.etape >= 0) {
            EXPECT_TRUE(apres == (k.nouvelles ? b : a)) << apres.textes.size() << " " << apres.entrees.size();
        } else {
            EXPECT_TRUE(apres == a || apres == b) << apres.textes.size() << " " << apres.entrees.size();
        }
        EXPECT_EQ(lit(false), b); // the store itself is never touched
    }
    // The next refresh clears what a killed copy left behind and makes the backups whole.
    prepareEtats(300000);
    SauvegardeSecurite();
    EXPECT_TRUE(AttendSauvegardeSecurite());
    EXPECT_EQ(lit(true), lit(false));
    const QStringList restes = QDir(dossier.path() + QStringLiteral("/Tmp"))
                                   .entryList({QStringLiteral("*sauvegarde*.tmp"), QStringLiteral("JournalMagasin*")});
    EXPECT_TRUE(restes.isEmpty()) << restes.join(QLatin1Char(' ')).toStdString();
}

// A change of the store made while the copies run waits for them: the backups hold the store as it was
// when they began, and nothing of the change reaches the disk before the copies are in place.
TEST_F(DossierRecettes, ChangementDuMagasinAttendLesCopies)
{
    ajoute(entree(QStringLiteral("Première")), QStringLiteral("Texte un"));
    ajoute(entree(QStringLiteral("Deuxième")), QStringLiteral("Texte deux"));
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("0000C1E1"), QStringLiteral("Bon"), false));
    const std::function<void()> changements[] = {
        [] { ajoute(entree(QStringLiteral("Ajoutée")), QStringLiteral("Texte ajouté")); },
        [] { EXPECT_TRUE(SupprimeRecetteMagasin(1, nullptr)); },
        [] { EXPECT_TRUE(EnregistreCommentaire(QStringLiteral("0000C1E2"), QStringLiteral("Très bon"), false)); },
    };
    for (const auto &change : changements) {
        const Trio avant = lit(false);
        std::mutex garde;
        std::condition_variable etape;
        bool copieCommencee = false, changementLance = false;
        QStringList suite; // files touched, in order, on either thread
        const QStringList sauvegardes{CheminsFichiers.CheminRecettes2Sauvegarde, CheminsFichiers.CheminRecettesSauvegarde,
                                      CheminsFichiers.CheminCommentaireSauvegarde};
        SimulationPanneEcriture = [&](EtapeEcriture e, const QString &c) {
            // The copy holds on until the change has been started, whatever the load of the machine, then
            // lingers: a change that did not wait would write its files while the copy runs.
            if (e == EtapeEcriture::Creation && c == sauvegardes[0]) {
                std::unique_lock<std::mutex> g(garde);
                copieCommencee = true;
                etape.notify_all();
                etape.wait_for(g, std::chrono::seconds(60), [&] { return changementLance; });
                g.unlock();
                QThread::msleep(150);
            }
            std::lock_guard<std::mutex> g(garde);
            suite << c;
            return false;
        };
        // Backups dated in the past: all three are copied.
        for (const QString &f : sauvegardes) {
            QFile q(f);
            if (q.open(QIODevice::ReadWrite))
                q.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
        }
        SauvegardeSecurite();
        bool commencee = false;
        {
            std::unique_lock<std::mutex> g(garde);
            commencee = etape.wait_for(g, std::chrono::seconds(60), [&] { return copieCommencee; });
            changementLance = true;
            etape.notify_all();
        }
        if (!commencee) {
            AttendSauvegardeSecurite();
            SimulationPanneEcriture = nullptr;
            FAIL() << "the copies never began";
        }
        change();
        EXPECT_TRUE(AttendSauvegardeSecurite());
        SimulationPanneEcriture = nullptr;
        EXPECT_EQ(lit(true), avant);
        EXPECT_NE(lit(false), avant);
        qsizetype derniereCopie = -1, premierChangement = -1;
        for (qsizetype i = 0; i < suite.size(); ++i) {
            if (sauvegardes.contains(suite[i]))
                derniereCopie = i;
            else if (premierChangement < 0
                     && (suite[i] == CheminsFichiers.CheminRecettes || suite[i] == CheminsFichiers.CheminRecettes2
                         || suite[i] == CheminsFichiers.CheminCommentaire))
                premierChangement = i;
        }
        EXPECT_GE(derniereCopie, 0);
        EXPECT_GT(premierChangement, derniereCopie) << suite.join(QStringLiteral(" | ")).toStdString();
    }
}

// A backup that cannot be written keeps every old backup, and the user is told once, on the interface
// thread, as soon as the copies are over.
TEST_F(DossierRecettes, EchecDesCopiesSignaleUneFois)
{
    const Trio a = prepareEtats(100000);
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        return e == EtapeEcriture::Synchronisation && c == CheminsFichiers.CheminRecettesSauvegarde;
    };
    SauvegardeSecurite();
    testsupport::AttendQue([&] { return !repondeur.vues.empty(); });
    SimulationPanneEcriture = nullptr;
    ASSERT_EQ(repondeur.textes(),
              QStringList{QStringLiteral("Le fichier ") + QDir::toNativeSeparators(CheminsFichiers.CheminRecettesSauvegarde)
                          + QStringLiteral(" n'a pas pu être enregistré : son ancien contenu est conservé.")});
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
    EXPECT_TRUE(TermineSauvegardeSecurite());
    QCoreApplication::processEvents();
    EXPECT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(lit(true), a);
    EXPECT_FALSE(QFileInfo::exists(CheminsFichiers.CheminJournalMagasin));
    const QStringList restes = QDir(dossier.path() + QStringLiteral("/Tmp"))
                                   .entryList({QStringLiteral("*sauvegarde*.tmp"), QStringLiteral("JournalMagasin*")});
    EXPECT_TRUE(restes.isEmpty()) << restes.join(QLatin1Char(' ')).toStdString();
}
