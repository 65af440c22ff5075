// An import of 10,000 recipes killed (SIGKILL) while it adds them: the store then loads as the start-up
// loads it, with all the import or none of it, every text beside its own entry. The import runs in a child
// copy of this test program (the disabled test below), so that the kill hits a real process.
#include "environnement_recettes.h"
#include "recipes/ImportRecettes.h"
#include "recipes/JournalMagasin.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {
constexpr int NbImport = 10000;
const char *const VariableDossier = "MIJOTIN_TEST_DOSSIER_IMPORT";
}

// Child side: imports the work file of the folder named by the environment.
TEST(ImportInterrompu, DISABLED_Enfant)
{
    const QString d = qEnvironmentVariable(VariableDossier);
    ASSERT_FALSE(d.isEmpty());
    RemplitCheminsFichiers(d);
    OublieCachesMagasin();
    ASSERT_TRUE(ComptabiliseRecettes());
    CreeIndexRecettes();
    const int n = AjouteRecettesImportees(CheminsFichiers.CheminImportRecettes, nullptr);
    EXPECT_EQ(n, NbImport);
}

TEST_F(DossierRecettes, ImportTueLaisseUnMagasinEnPas)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Base %1").arg(i), QString(), QStringLiteral("A"),
                                                       QString(), QStringLiteral("0"), QStringLiteral("1")},
                                         QStringLiteral("Texte de Base %1").arg(i), false));
    QVector<RecetteImportee> recettes;
    for (int i = 1; i <= NbImport; ++i) {
        RecetteImportee r;
        r.titre = QStringLiteral("Import %1").arg(i);
        r.cleType = QStringLiteral("T-2");
        r.categorie1 = QStringLiteral("Inconnue");
        r.texte = QStringLiteral("Texte de Import %1#deuxième ligne").arg(i);
        recettes.append(r);
    }
    ASSERT_TRUE(EcritTravailImport(CheminsFichiers.CheminImportRecettes, recettes));
    const qint64 taille0 = QFileInfo(CheminsFichiers.CheminRecettes).size();
    OublieCachesMagasin();

    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(VariableDossier), dossier.path());
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=ImportInterrompu.DISABLED_Enfant")});
    ASSERT_TRUE(enfant.waitForStarted(30000));
    // Killed as soon as the import's append began (its journal is written before either file grows), or
    // once a file grew, whichever is seen first.
    const QDeadlineTimer limite(120000);
    while (!QFileInfo::exists(CheminsFichiers.CheminJournalMagasin)
           && QFileInfo(CheminsFichiers.CheminRecettes).size() == taille0 && !limite.hasExpired()
           && enfant.state() == QProcess::Running)
        QThread::msleep(1);
    enfant.kill();
    ASSERT_TRUE(enfant.waitForFinished(60000));

    // Loaded as the start-up loads it: an interrupted change is finished or undone first.
    OublieCachesMagasin();
    RattrapeJournalMagasin();
    ASSERT_TRUE(ComptabiliseRecettes());
    const int textes = CreeIndexRecettes();
    EXPECT_EQ(textes, NbRecettes); // entries and texts in step without any repair
    if (textes != NbRecettes)
        AccordeTextesEtEntrees(textes);
    OublieCachesMagasin();
    ASSERT_TRUE(ComptabiliseRecettes());
    ASSERT_EQ(CreeIndexRecettes(), NbRecettes);
    ASSERT_TRUE(ConstruitIndexTitre(false));
    // All the import or none of it.
    EXPECT_TRUE(NbRecettes == 3 || NbRecettes == 3 + NbImport) << NbRecettes;
    for (int n = 1; n <= NbRecettes; ++n) {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        ASSERT_TRUE(LitRecette(n, e, texte, perso)) << n;
        ASSERT_EQ(texte.section(QLatin1Char('#'), 0, 0), QStringLiteral("Texte de ") + e.Titre) << n;
        ASSERT_EQ(perso, n > 3) << n;
    }
}
