/*
 * Runs real programs through ShellSysteme to check waiting, the working folder and the reporting
 * of failed starts, then checks that the "print" verb is passed to a routine installed separately.
 * ShellEnregistreur is tested last: while it lives, it stands in as the current shell service and
 * records calls instead of starting programs. The print routine and the current service are shared
 * by all tests, so each test has to leave them as it found them.
 */
#include "platform/Shell.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(ShellSysteme, StartsAProgramAndWaitsForItsEnd)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ShellSysteme shell;
    // The program writes a file in its working folder; with the wait, the file is there on return.
    EXPECT_TRUE(shell.lance(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2; echo fini > temoin.txt")},
                            dossier.path(), StyleFenetre::Normale, true));
    // The relative file name proves that the working folder was used, and the 0.2 second sleep
    // makes a call that returned early miss the file.
    EXPECT_EQ(testsupport::readBytes(dossier.filePath(QStringLiteral("temoin.txt"))), QByteArray("fini\n"));
}

TEST(ShellSysteme, ReportsAProgramThatCannotStart)
{
    QTemporaryDir dossier;
    ShellSysteme shell;
    const QString absent = dossier.filePath(QStringLiteral("absent"));
    // A failed start is reported with or without waiting, and an empty program name counts as one.
    EXPECT_FALSE(shell.lance(absent, {}, QString(), StyleFenetre::Normale, true));
    EXPECT_FALSE(shell.lance(absent, {}, QString(), StyleFenetre::Normale, false));
    EXPECT_FALSE(shell.lance(QString(), {}, QString(), StyleFenetre::Normale, false));
}

TEST(ShellSysteme, PrintGoesThroughTheInstalledRoutine)
{
    ShellSysteme shell;
    InstalleImpressionDocument(nullptr);
    EXPECT_EQ(shell.ouvre(QStringLiteral("print"), QStringLiteral("/tmp/x.rtf"), QString(), QString(), StyleFenetre::Normale),
              ResultatOuverture::AucuneApplication);
    QString imprime;
    // The lambda holds a reference to the local imprime, so it must be replaced before this test
    // returns.
    InstalleImpressionDocument([&](const QString &chemin) {
        imprime = chemin;
        return true;
    });
    EXPECT_EQ(shell.ouvre(QStringLiteral("print"), QStringLiteral("/tmp/x.rtf"), QString(), QString(), StyleFenetre::Normale),
              ResultatOuverture::Reussie);
    EXPECT_EQ(imprime, QStringLiteral("/tmp/x.rtf"));
    InstalleImpressionDocument([](const QString &) { return false; });
    // A routine that returns false gives the same result as having none.
    EXPECT_EQ(shell.ouvre(QStringLiteral("print"), QStringLiteral("/tmp/x.rtf"), QString(), QString(), StyleFenetre::Normale),
              ResultatOuverture::AucuneApplication);
    InstalleImpressionDocument(nullptr);
}

TEST(ShellEnregistreur, InstallsItselfAndRecords)
{
    {
        ShellEnregistreur faux;
        EXPECT_EQ(&ServiceShellActuel(), &faux);
        // The chosen result is what lance returns; the call is recorded even when it reports
        // failure.
        faux.resultatLancement = false;
        EXPECT_FALSE(ServiceShellActuel().lance(QStringLiteral("/x"), {QStringLiteral("a")}, QString(), StyleFenetre::Cachee, true));
        ASSERT_EQ(faux.appels.size(), 1u);
        EXPECT_TRUE(faux.appels[0].programme);
        EXPECT_TRUE(faux.appels[0].attendre);
    }
    // The inner block has destroyed the recorder, so the real service must be current again.
    EXPECT_NE(dynamic_cast<ShellSysteme *>(&ServiceShellActuel()), nullptr);
}
