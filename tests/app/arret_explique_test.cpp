// The program never stops without a word, tried in children of this test program:
//  - a lock file left by a crash that the start-up cannot remove (a folder the user may not write, a full
//    disk) is no running copy: the start-up says why it stops; a running copy still ends it at once,
//    without a message;
//  - when the system gives no thread at all, the jobs that share their work among threads (the save of an
//    edited recipe, a replacement in the texts, the sort) still run, on the calling thread, and leave a
//    whole store;
//  - a command refused memory ends the program with its reason said.
// The tests run as root, whom neither a read-only folder nor the limit on processes stops: the children
// that must meet those limits take the identity of the unprivileged user "nobody" (all of it for the
// folder, the real one only, with the privileges that lift the limit dropped, for the threads). A full
// disk is a file-size limit of 0, which makes every write fail as a full disk does.
#include "environnement_demarrage.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/TitresResultats.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParMots.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSysInfo>
#include <QTextCursor>
#include <QThreadPool>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace demarrage_test;

namespace {
constexpr uid_t kPersonne = 65534; // "nobody"
const char *const kDossierEnfant = "MIJOTIN_TEST_ENFANT_DOSSIER";

struct SortieEnfant {
    int code = -1;
    QProcess::ExitStatus statut = QProcess::CrashExit;
    QString sortie; // standard output
};

// Runs one disabled test of this program as a child on the folder, the modifier applied in the child
// before the program starts.
SortieEnfant lanceEnfant(const QString &test, const QString &dossier, const std::function<void()> &modificateur)
{
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDossierEnfant), dossier);
    // The leak check's own thread and its reading of the process are not what these children try.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (modificateur)
        enfant.setChildProcessModifier(modificateur);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    SortieEnfant s;
    if (!enfant.waitForStarted(60000) || !enfant.waitForFinished(280000))
        return s;
    s.code = enfant.exitCode();
    s.statut = enfant.exitStatus();
    s.sortie = QString::fromUtf8(enfant.readAllStandardOutput());
    return s;
}

// The lines the child printed about its start-up ("BOITE ...", "FIN ...", "AUTRE ..."), without the
// test framework's.
QString lignesDemarrage(const QString &sortie)
{
    QStringList l;
    for (const QString &ligne : sortie.split(QLatin1Char('\n')))
        if (ligne.startsWith(QLatin1String("BOITE ")) || ligne.startsWith(QLatin1String("FIN "))
            || ligne.startsWith(QLatin1String("AUTRE ")))
            l << ligne;
    return l.join(QLatin1Char('\n'));
}

// Everything below the folder readable and its folders open to every user, the folder itself and the
// path to it included: a child running as "nobody" reads it, and may write nothing.
void ouvreEnLecture(const QString &racine, const QString &dossier)
{
    const auto lecture = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto parcours = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFile::setPermissions(racine, lecture | parcours | QFileDevice::WriteOwner);
    QDirIterator it(dossier, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QFile::setPermissions(dossier, lecture | parcours | QFileDevice::WriteOwner);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        QFile::setPermissions(f.filePath(), lecture | QFileDevice::WriteOwner | (f.isDir() ? parcours : QFileDevice::Permissions{}));
    }
}

// The child may not write in the folder: as root, it becomes "nobody"; otherwise the folder is made
// read-only (undone by restaureEcriture).
std::function<void()> lectureSeule(const QString &dossier)
{
    if (::geteuid() == 0)
        return [] {
            if (::setgid(kPersonne) != 0 || ::setuid(kPersonne) != 0)
                ::_exit(90);
        };
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return {};
}

void restaureEcriture(const QString &dossier)
{
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

// Every write of the child fails as on a full disk (a file may be created, not a byte written in it).
void disquePlein()
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
        ::_exit(91);
}

QString texteStocke(int n)
{
    const EnregIndexTexte e = LitEnregIndexTexte(n);
    bool stocke = false, perso = false;
    return LitTexteRecette(qint64(e.Position), e.Taille, stocke, perso);
}

// The start-up of the folder the parent named, as the program runs it; the boxes it showed are printed
// ("BOITE <text>"), then "FIN <code of a fatal end, -1 when none>" and "AUTRE <1 when another copy holds
// the folder>".
void demarreEtDit(RepondeurScripte &repondeur, int &fin, IssueDemarrage &issue)
{
    InstalleFinMijotin();
    InstalleFenetresMijotin();
    FinDemandee = [](int) {};
    ParametresDemarrage p;
    p.dossier = qEnvironmentVariable(kDossierEnfant);
    p.dossierDefaut = dossierDefaut();
    fin = ExecuteAvecFin([&] { issue = SequenceDemarrage(p); });
    for (const DemandeDialogue &v : repondeur.vues)
        std::printf("BOITE %s\n", QString(v.texte).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    std::printf("FIN %d\nAUTRE %d\n", fin, issue == IssueDemarrage::AutreInstance ? 1 : 0);
    std::fflush(stdout);
}
}

TEST(ArretExplique, DISABLED_EnfantDemarrage)
{
    RepondeurScripte repondeur;
    int fin = -1;
    IssueDemarrage issue = IssueDemarrage::Demarre;
    demarreEtDit(repondeur, fin, issue);
    // Whatever the start-up left open stays as it is: the parent reads the files.
    std::_Exit(0);
}

// A lock file left by a copy that crashed, in a folder the child may not write or on a full disk: the
// start-up says why it stops and ends with code 1, touching nothing. A copy really running still ends
// the start-up at once, without a word.
TEST(ArretExplique, VerrouLaisseParUnArretBrutal)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString dossier = racine.path() + QStringLiteral("/Mijotin");
    ASSERT_TRUE(copieArbre(dossierDefaut(), dossier));
    ouvreEnLecture(racine.path(), dossier);
    // The lock of a copy of this program that is gone.
    QProcess fini;
    fini.start(QStringLiteral("true"), {});
    ASSERT_TRUE(fini.waitForStarted());
    const qint64 pid = fini.processId();
    ASSERT_TRUE(fini.waitForFinished());
    const QString cheminVerrou = dossier + QStringLiteral("/mijotin.lock");
    const QByteArray verrou = QByteArray::number(pid) + "\n" + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
                              + "\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    ASSERT_TRUE(testsupport::writeBytes(cheminVerrou, verrou));
    QFile::setPermissions(cheminVerrou, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const QByteArray init = testsupport::readBytes(dossier + QStringLiteral("/Parametres/Init.dat"));
    const QString test = QStringLiteral("ArretExplique.DISABLED_EnfantDemarrage");
    const QString message = QStringLiteral("BOITE Mijotin ne peut pas démarrer : le fichier ") + cheminVerrou
                            + QStringLiteral(", laissé par un arrêt brutal du logiciel, ne peut pas être supprimé");

    struct Cas {
        const char *nom;
        std::function<void()> modificateur;
    };
    for (const Cas &cas : {Cas{"dossier en lecture seule", lectureSeule(dossier)}, Cas{"disque plein", disquePlein}}) {
        SCOPED_TRACE(cas.nom);
        const SortieEnfant s = lanceEnfant(test, dossier, cas.modificateur);
        restaureEcriture(dossier);
        ASSERT_EQ(s.statut, QProcess::NormalExit);
        EXPECT_EQ(s.code, 0) << s.sortie.toStdString();
        const QStringList lignes = lignesDemarrage(s.sortie).split(QLatin1Char('\n'));
        ASSERT_EQ(lignes.size(), 3) << s.sortie.toStdString();
        EXPECT_TRUE(lignes[0].startsWith(message)) << lignes[0].toStdString();
        EXPECT_EQ(lignes[1], QStringLiteral("FIN 1"));
        EXPECT_EQ(lignes[2], QStringLiteral("AUTRE 0"));
        EXPECT_EQ(testsupport::readBytes(cheminVerrou), verrou);
        EXPECT_EQ(testsupport::readBytes(dossier + QStringLiteral("/Parametres/Init.dat")), init);
        EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/Tmp/Rapport.tmp")));
    }

    // This process holds the folder: the child, which cannot write there either, ends without a word.
    ASSERT_TRUE(QFile::remove(cheminVerrou));
    InstanceUnique tenue;
    ASSERT_EQ(tenue.prend(dossier), InstanceUnique::Etat::Obtenue);
    QFile::setPermissions(cheminVerrou, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const SortieEnfant s = lanceEnfant(test, dossier, lectureSeule(dossier));
    restaureEcriture(dossier);
    ASSERT_EQ(s.statut, QProcess::NormalExit);
    EXPECT_EQ(lignesDemarrage(s.sortie), QStringLiteral("FIN -1\nAUTRE 1"));
    EXPECT_EQ(testsupport::readBytes(dossier + QStringLiteral("/Parametres/Init.dat")), init);
}

// A lock left by a crash whose process number the system has since given to a process of another user (a
// service started after a reboot): no copy holds the folder. The child cannot signal that process nor see
// its program. In a folder the child may not write, the start-up says why it stops and ends with code 1,
// touching nothing; in one it may write, the lock is taken over and the program starts.
TEST(ArretExplique, VerrouNommantLeProcessusDUnAutreUtilisateur)
{
    // The other user's process: as root, a process of root's while the child is "nobody"; otherwise the
    // system's first process, when it is another user's.
    const bool root = ::geteuid() == 0;
    QProcess service;
    qint64 pid = 1;
    if (root) {
        service.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(service.waitForStarted());
        pid = service.processId();
    } else {
        struct stat st {};
        if (::stat("/proc/1", &st) != 0 || st.st_uid == ::geteuid())
            GTEST_SKIP() << "no process of another user to name";
    }
    const auto arrete = qScopeGuard([&] {
        service.kill();
        service.waitForFinished();
    });
    const uid_t enfant = root ? kPersonne : ::geteuid();
    const QDateTime maintenant = QDateTime::currentDateTime();

    struct Cas {
        const char *nom;
        QDateTime ecrit;  // when the lock was written
        bool modifiable;  // the child may write in the folder
    };
    // Before the reboot, the process started after it; or at the same time as the process (a number
    // given again at once): only its owner tells it apart.
    const Cas cas[] = {
        {"verrou d'avant le redémarrage, dossier en lecture seule", maintenant.addSecs(-3600), false},
        {"verrou récent, dossier en lecture seule", maintenant, false},
        {"verrou d'avant le redémarrage, dossier modifiable", maintenant.addSecs(-3600), true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir racine;
        ASSERT_TRUE(racine.isValid());
        const QString dossier = racine.path() + QStringLiteral("/Mijotin");
        ASSERT_TRUE(copieArbre(dossierDefaut(), dossier));
        ouvreEnLecture(racine.path(), dossier);
        const QString cheminVerrou = dossier + QStringLiteral("/mijotin.lock");
        const QByteArray verrou = QByteArray::number(pid) + "\n" + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
                                  + "\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        ASSERT_TRUE(testsupport::writeBytes(cheminVerrou, verrou));
        QFile::setPermissions(cheminVerrou, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        // The crashed copy was the cook's: the child's user wrote the lock, and owns the folder it may write.
        std::function<void()> modificateur;
        if (root) {
            QStringList chemins = {cheminVerrou};
            if (c.modifiable) {
                QDirIterator it(dossier, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
                chemins << dossier;
                while (it.hasNext())
                    chemins << it.next();
            }
            for (const QString &chemin : chemins)
                ASSERT_EQ(::lchown(QFile::encodeName(chemin).constData(), enfant, enfant), 0);
            QFile::setPermissions(dossier, QFile::permissions(dossier) | QFileDevice::WriteOwner);
            modificateur = [] {
                if (::setgid(kPersonne) != 0 || ::setuid(kPersonne) != 0)
                    ::_exit(90);
            };
        } else if (!c.modifiable) {
            modificateur = lectureSeule(dossier);
        }
        {
            QFile f(cheminVerrou);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(c.ecrit, QFileDevice::FileModificationTime));
        }
        const QStringList magasin = {QStringLiteral("/Parametres/Init.dat"), QStringLiteral("/Recettes/Recettes.dat"),
                                     QStringLiteral("/Recettes/Recettes2.dat"), QStringLiteral("/Recettes/Commentaire.dat")};
        std::vector<QByteArray> avant;
        for (const QString &f : magasin)
            avant.push_back(testsupport::readBytes(dossier + f));

        const SortieEnfant s = lanceEnfant(QStringLiteral("ArretExplique.DISABLED_EnfantDemarrage"), dossier, modificateur);
        restaureEcriture(dossier);
        ASSERT_EQ(s.statut, QProcess::NormalExit);
        EXPECT_EQ(s.code, 0) << s.sortie.toStdString();
        if (c.modifiable) {
            EXPECT_EQ(lignesDemarrage(s.sortie), QStringLiteral("FIN -1\nAUTRE 0")) << s.sortie.toStdString();
            EXPECT_NE(testsupport::readBytes(cheminVerrou), verrou);
            continue;
        }
        const QStringList lignes = lignesDemarrage(s.sortie).split(QLatin1Char('\n'));
        ASSERT_EQ(lignes.size(), 3) << s.sortie.toStdString();
        EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("BOITE Mijotin ne peut pas démarrer : le fichier ") + cheminVerrou
                                         + QStringLiteral(", laissé par un arrêt brutal du logiciel, ne peut pas être supprimé")))
            << lignes[0].toStdString();
        EXPECT_EQ(lignes[1], QStringLiteral("FIN 1"));
        EXPECT_EQ(lignes[2], QStringLiteral("AUTRE 0"));
        EXPECT_EQ(testsupport::readBytes(cheminVerrou), verrou);
        for (size_t i = 0; i < magasin.size(); ++i)
            EXPECT_EQ(testsupport::readBytes(dossier + magasin[i]), avant[i]) << magasin[i].toStdString();
        EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/Tmp/Rapport.tmp")));
    }
}

// The program started on the parent's folder, its store grown past the size the jobs share among
// threads; then no thread is to be had, and an edit is saved, a replacement made in the texts and the
// store sorted, each through the window or menu the cook uses.
TEST(ArretExplique, DISABLED_EnfantSansFils)
{
    RepondeurScripte repondeur;
    int fin = -1;
    IssueDemarrage issue = IssueDemarrage::Demarre;
    demarreEtDit(repondeur, fin, issue);
    ASSERT_EQ(fin, -1);
    frmPrincipal *p = frmPrincipal::existante();
    ASSERT_NE(p, nullptr);
    // Long texts, more than twice the part of the text file that one thread walks.
    std::vector<RecetteAAjouter> lot;
    const QString phrase = QStringLiteral("Faire revenir les poireaux dans le beurre, puis mouiller au bouillon. ");
    for (int i = 0; i < 700; ++i)
        lot.push_back({EntreeRecette{QStringLiteral("Remplissage %1").arg(700 - i), QString(), QString(), QString(),
                                     QStringLiteral("0"), QStringLiteral("2")},
                       phrase.repeated(200) + QString::number(i), false});
    ASSERT_TRUE(AjouteRecettesMagasin(lot));
    ASSERT_GT(QFileInfo(CheminsFichiers.CheminRecettes2).size(), qint64(9) << 20);
    const int nb = NbRecettes;
    p->action(QStringLiteral("MenuOptions_SauveChangements"))->setChecked(false);
    repondeur.vues.clear();

    // Qt draws large pictures with the threads of its global pool and waits for them: its threads are made
    // now and kept, since none could be made later. What is tried here is the program's own jobs.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    QSemaphore partis, suite;
    const int fils = pool->maxThreadCount();
    for (int i = 0; i < fils; ++i)
        pool->start([&] {
            partis.release();
            suite.acquire();
        });
    partis.acquire(fils);
    suite.release(fils);
    if (!testsupport::RefuseNouveauxFils())
        GTEST_SKIP() << "the system still gives threads: nothing to try";

    // An edit of recipe 1, saved with the window's button.
    frmListeRecettes *f = frmListeRecettes::instance();
    f->RemplitArbreTypes();
    SuiteTitres titres;
    f->AjouteResultat(1, LitFicheRecette(1, false, false), titres);
    f->ListeRecettesAffichees->show();
    Noeud noeud = f->ListeRecettesAffichees->Item(QStringLiteral("R-1"));
    noeud.setSelected(true);
    f->ListeRecettesAffichees_NodeClick(noeud);
    const QString avant = texteStocke(1);
    QTextCursor c = f->TexteRecette1->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("\nServir bien chaud."));
    f->CmdSauveRecette->click();
    EXPECT_EQ(texteStocke(1), avant + QStringLiteral("#Servir bien chaud.")) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();

    // A replacement in every text.
    ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"), QStringLiteral("100000"));
    frmRechParMots *r = frmRechParMots::instance();
    r->TextCherche->setText(QStringLiteral("bouillon"));
    r->TypeMotCherche[1]->setChecked(true);
    r->Check1[2]->setChecked(true);
    r->RemplacerPar->setChecked(true);
    r->TxtRemplace->setText(QStringLiteral("fond blanc"));
    repondeur.vues.clear();
    r->cmdRechMot_Click();
    ASSERT_FALSE(repondeur.vues.empty()) << r->isVisible();
    EXPECT_TRUE(repondeur.vues.back().texte.endsWith(QStringLiteral(" remplacements effectués."))) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texteStocke(NbRecettes).contains(QStringLiteral("fond blanc")));
    EXPECT_FALSE(texteStocke(NbRecettes).contains(QStringLiteral("bouillon")));

    // The sort, from the main window's menu.
    repondeur.vues.clear();
    repondeur.prevoitReponse(ReponseMessage::Oui);
    p->action(QStringLiteral("MenuSpecial_TriRecettes"))->trigger();
    ASSERT_FALSE(repondeur.vues.empty());
    EXPECT_TRUE(repondeur.vues.back().texte.endsWith(QStringLiteral(" recettes déplacées."))) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(NbRecettes, nb);
    std::printf("FAIT\n");
    std::fflush(stdout);
}

TEST(ArretExplique, TravauxSansFilsFaitsSurLeFilAppelant)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString dossier = racine.path() + QStringLiteral("/Mijotin");
    ASSERT_TRUE(copieArbre(dossierDefaut(), dossier));
    const SortieEnfant s = lanceEnfant(QStringLiteral("ArretExplique.DISABLED_EnfantSansFils"), dossier, {});
    ASSERT_EQ(s.statut, QProcess::NormalExit) << s.sortie.toStdString();
    if (s.sortie.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << "the system still gives threads to a limited child";
    ASSERT_EQ(s.code, 0) << s.sortie.toStdString();
    EXPECT_TRUE(s.sortie.contains(QStringLiteral("\nFAIT\n"))) << s.sortie.toStdString();

    // The store read back whole by the independent reader.
    QProcess lecteur;
    lecteur.start(QStringLiteral("python3"), {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/recipes/lit_magasin.py"), dossier});
    ASSERT_TRUE(lecteur.waitForFinished(120000));
    const QJsonObject l = QJsonDocument::fromJson(lecteur.readAllStandardOutput()).object();
    EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
    EXPECT_GT(l.value("entrees").toArray().size(), 700);
    EXPECT_EQ(l.value("entrees").toArray().size(), l.value("textes").toArray().size());
}

// Memory refused to a command (a start-up, a menu command): its reason is said in French and the program
// ends with code 1 through its normal exit path, nothing unwinding any further.
TEST(ArretExplique, MemoireRefuseeAUneCommande)
{
    RepondeurScripte repondeur;
    EXPECT_EQ(ExecuteAvecFin([] { throw std::bad_alloc(); }), 1);
    EXPECT_EQ(ExecuteAvecFin([] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }), 1);
    ASSERT_EQ(repondeur.vues.size(), 2u);
    EXPECT_TRUE(repondeur.vues[0].texte.startsWith(QStringLiteral("Mémoire insuffisante : Mijotin va s'arrêter.")));
    EXPECT_TRUE(repondeur.vues[1].texte.startsWith(QStringLiteral("Le système refuse les ressources nécessaires : Mijotin va s'arrêter.")));
    for (const DemandeDialogue &v : repondeur.vues)
        EXPECT_EQ(v.icone, IconeMessage::Critique);
}
