// End to end: Mijotin's photo command writes Tmp/RechVersion.tmp and starts the real cueillon program
// (offscreen, unattended) against Python's http.server on 127.0.0.1; the photos it downloads are then
// found by their recipe titles.
#include "CueillonTest.h"
#include "ServeurHttpTest.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "recipes/LancementCueillon.h"
#include "recipes/Photos.h"
#include <QFileInfo>
#include "shared/TableOptions.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The shell of the test: programs run as child processes the test can wait for; the environment is
// the test's own, as a real start would pass it.
class ShellProcessus : public ServiceShell {
public:
    ShellProcessus() { InstalleServiceShell(this); }
    ~ShellProcessus() override
    {
        InstalleServiceShell(nullptr);
        if (processus && processus->state() != QProcess::NotRunning) {
            processus->kill();
            processus->waitForFinished(5000);
        }
    }
    ResultatOuverture ouvre(const QString &, const QString &, const QString &, const QString &, StyleFenetre) override
    {
        return ResultatOuverture::AucuneApplication;
    }
    bool lance(const QString &programme, const QStringList &arguments, const QString &dossier, StyleFenetre,
               bool) override
    {
        processus = std::make_unique<QProcess>();
        processus->setProcessChannelMode(QProcess::ForwardedChannels);
        if (!dossier.isEmpty())
            processus->setWorkingDirectory(dossier);
        processus->start(programme, arguments);
        return processus->waitForStarted(60000);
    }
    std::unique_ptr<QProcess> processus;
};

}  // namespace

TEST(ProgrammeCueillon, PhotosTelechargeesPuisTrouveesParTitre)
{
    // Mijotin's program folder, with Cueillon's own folder as it ships.
    QTemporaryDir racine;
    const QString dossier = racine.path() + QStringLiteral("/");
    for (const char *d : {"Cueillon", "Tmp", "Photos", "Parametres"})
        QDir().mkpath(dossier + QString::fromLatin1(d));
    ASSERT_TRUE(QFile::copy(DefinitionsCueillonLivrees(), dossier + QStringLiteral("Cueillon/Telecharg-ListeOptions.dat")));
    ASSERT_TRUE(testsupport::writeBytes(dossier + QStringLiteral("Photos/Gratin.cry"), "deja la"));
    RemplitCheminsFichiers(dossier);

    // The server's photo folder: the list with its parameter block, and the photos.
    QTemporaryDir site;
    ServeurPython serveur;
    ASSERT_TRUE(serveur.demarre(site.path()));
    const QByteArray base = serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/")).toLatin1();
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/MijotinPhotos/FichiersPhotos.txt")),
                                        "xxx Cueillon V1 xxx\n-PARAMETRES-\nADRESSE_BASE_FICHIERS_SOURCES=" + base +
                                            "\n-FIN PARAMETRES-\nTarte_aux_pommes.CRY\t4000\nGratin.cry\t7\n"
                                            "Soupe_a_l'oignon.CRY\t6000\n"));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/MijotinPhotos/Tarte_aux_pommes.CRY")), QByteArray(4000, 't')));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/MijotinPhotos/Soupe_a_l'oignon.CRY")), QByteArray(6000, 's')));

    // Mijotin's settings point the server address at the test server.
    RepondeurScripte r;
    ASSERT_TRUE(ChargeListeOptions(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Parametres/ListeOptions.dat"), 1, nullptr, true));
    ModifieValeurOption(QString::fromLatin1(OPTION_ADRESSE_SERVEUR), serveur.adresse(QString()));

    // The program runs unattended: its boxes go to a journal and get their first button.
    const QString journal = dossier + QStringLiteral("journal.txt");
    qputenv("CUEILLON_AUTOMATIQUE", journal.toUtf8());
    ShellProcessus shell;
    const bool lance = LanceCueillon(DemandeCueillon::Photos, QStringLiteral("1.0.0"), QStringLiteral(CUEILLON_PROGRAMME));
    qunsetenv("CUEILLON_AUTOMATIQUE");
    SupprimeOptionsListe(0);
    ASSERT_TRUE(lance) << r.textes().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(shell.processus);
    EXPECT_EQ(shell.processus->arguments(), QStringList{dossier + QStringLiteral("Tmp/RechVersion.tmp")});
    ASSERT_TRUE(shell.processus->waitForFinished(120000));
    EXPECT_EQ(shell.processus->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.processus->exitCode(), 0);

    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(journal)),
              QString::fromUtf8("2 fichiers téléchargés avec succès.\n"));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("Tmp/RechVersion.tmp")));  // read, then deleted
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("Tmp/Liste.tmp")));         // removed on close
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("Cueillon/Telecharg.ini")));
    EXPECT_EQ(testsupport::readBytes(dossier + QStringLiteral("Photos/Tarte_aux_pommes.CRY")), QByteArray(4000, 't'));
    EXPECT_EQ(testsupport::readBytes(dossier + QStringLiteral("Photos/Gratin.cry")), QByteArray("deja la"));

    // The recipes find their photos by title.
    for (const auto &[titre, attendu] : {std::pair{"Tarte aux pommes", "Tarte_aux_pommes.CRY"},
                                         std::pair{"Soupe à l'oignon", "Soupe_a_l'oignon.CRY"}}) {
        const FichierPhoto f = ChercheFichierPhoto(QString::fromUtf8(titre));
        EXPECT_TRUE(f.trouve) << titre;
        EXPECT_EQ(QFileInfo(f.chemin).fileName(), QString::fromUtf8(attendu));
        EXPECT_TRUE(f.crypte);
    }
    EXPECT_TRUE(r.vues.empty()) << r.textes().join(QLatin1Char('|')).toStdString();
}
