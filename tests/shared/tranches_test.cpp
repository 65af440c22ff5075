// The threads of the bulk jobs: when the system gives none (too many threads, too little address space),
// every tranche is still done, on the calling thread, and a job's helper thread does its work there too.
// Tried in a child of this test program whose threads are refused.
#include "shared/Tranches.h"
#include "test_support.h"
#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <vector>

TEST(Tranches, DISABLED_EnfantSansFils)
{
    if (!testsupport::RefuseNouveauxFils())
        GTEST_SKIP() << "the system still gives threads";
    const std::thread::id appelant = std::this_thread::get_id();
    std::vector<int> faites(40, 0);
    std::set<std::thread::id> fils;
    RepartitTranches(40, 8, [&](int t) {
        ++faites[size_t(t)];
        fils.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(faites, std::vector<int>(40, 1));
    EXPECT_EQ(fils, std::set<std::thread::id>{appelant});

    // An exception still reaches the caller.
    EXPECT_THROW(RepartitTranches(10, 4, [](int t) {
                     if (t == 3)
                         throw std::runtime_error("tranche 3");
                 }),
                 std::runtime_error);

    bool fait = false;
    std::thread::id ou;
    std::thread t = LanceFil([&] {
        fait = true;
        ou = std::this_thread::get_id();
    });
    EXPECT_FALSE(t.joinable());
    EXPECT_TRUE(fait);
    EXPECT_EQ(ou, appelant);
}

TEST(Tranches, SansFilsToutEstFaitSurLeFilAppelant)
{
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The leak check runs on a thread of its own, which the child cannot have.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=Tranches.DISABLED_EnfantSansFils")});
    ASSERT_TRUE(enfant.waitForStarted(60000));
    ASSERT_TRUE(enfant.waitForFinished(120000));
    const QString sortie = QString::fromUtf8(enfant.readAll());
    if (sortie.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << "the system still gives threads to a limited child";
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit) << sortie.toStdString();
    EXPECT_EQ(enfant.exitCode(), 0) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("[       OK ] Tranches.DISABLED_EnfantSansFils"))) << sortie.toStdString();

    // With threads to be had, the work is shared and done once.
    std::vector<std::atomic<int>> faites(64);
    RepartitTranches(64, 4, [&](int t) { ++faites[size_t(t)]; });
    for (const auto &f : faites)
        EXPECT_EQ(f.load(), 1);
    std::atomic<bool> fait{false};
    std::thread t = LanceFil([&] { fait = true; });
    ASSERT_TRUE(t.joinable());
    t.join();
    EXPECT_TRUE(fait);
}
