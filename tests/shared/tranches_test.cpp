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

    std::vector<int> rendues;
    EXPECT_TRUE(RepartitTranchesEnOrdre(40, 8, 3, [&](int t) { fils.insert(std::this_thread::get_id()); faites[size_t(t)] += 10; },
                                        [&](int t) { rendues.push_back(t); return true; }));
    EXPECT_EQ(faites, std::vector<int>(40, 11));
    EXPECT_EQ(rendues.size(), 40u);
    EXPECT_EQ(fils, std::set<std::thread::id>{appelant});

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

// Tranches read on several threads and handed over in order on the calling thread: each read once and before
// it is handed over, none read further ahead than asked (the slot of a tranche is not overwritten before it
// is handed over), and a stop or an exception, in a read or in a hand-over, ends it there.
TEST(Tranches, EnOrdreCommeUneApresLAutre)
{
    struct Cas {
        const char *nom;
        int tranches, fils, enAvance;
        int arret = -1;       // the hand-over that asks to stop
        int erreurLue = -1;   // the tranche whose read throws
        int erreurRendue = -1; // the tranche whose hand-over throws
    };
    const Cas cas[] = {
        {"une seule tranche", 1, 4, 4},
        {"plus de fils que de tranches", 3, 8, 2},
        {"une tranche d'avance", 50, 4, 1},
        {"fenêtre étroite", 200, 8, 3},
        {"fenêtre large", 200, 4, 64},
        {"un seul fil", 30, 1, 5},
        {"arrêt au début", 100, 4, 4, 0},
        {"arrêt au milieu", 100, 8, 6, 41},
        {"arrêt à la fin", 100, 4, 8, 99},
        {"erreur d'une lecture", 100, 6, 5, -1, 37},
        {"erreur de la première lecture", 20, 4, 4, -1, 0},
        {"erreur d'une remise", 100, 6, 5, -1, -1, 52},
    };
    const std::thread::id appelant = std::this_thread::get_id();
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        std::vector<std::atomic<int>> lues(size_t(k.tranches));
        std::vector<std::atomic<int>> cases(size_t(k.enAvance));
        for (auto &c : cases)
            c = -1;
        std::atomic<int> rendues{0};
        std::atomic<bool> tropTot{false};
        std::vector<int> ordre;
        bool surAppelant = true, casesJustes = true;
        const auto lit = [&](int t) {
            if (t >= rendues.load() + k.enAvance)
                tropTot = true;
            ++lues[size_t(t)];
            if (t == k.erreurLue)
                throw std::runtime_error("lecture");
            cases[size_t(t % k.enAvance)] = t;
        };
        const auto rend = [&](int t) {
            surAppelant = surAppelant && std::this_thread::get_id() == appelant;
            casesJustes = casesJustes && cases[size_t(t % k.enAvance)].load() == t;
            ordre.push_back(t);
            if (t == k.erreurRendue)
                throw std::logic_error("remise");
            rendues = t + 1;
            return t != k.arret;
        };
        bool complet = false;
        if (k.erreurLue >= 0)
            EXPECT_THROW(RepartitTranchesEnOrdre(k.tranches, k.fils, k.enAvance, lit, rend), std::runtime_error);
        else if (k.erreurRendue >= 0)
            EXPECT_THROW(RepartitTranchesEnOrdre(k.tranches, k.fils, k.enAvance, lit, rend), std::logic_error);
        else
            complet = RepartitTranchesEnOrdre(k.tranches, k.fils, k.enAvance, lit, rend);

        // Handed over in order, up to where it ended.
        const int fin = k.arret >= 0 ? k.arret + 1 : k.erreurRendue >= 0 ? k.erreurRendue + 1 : k.tranches;
        const int derniere = k.erreurLue >= 0 ? int(ordre.size()) : fin;
        ASSERT_EQ(int(ordre.size()), derniere);
        for (int t = 0; t < derniere; ++t)
            EXPECT_EQ(ordre[size_t(t)], t);
        if (k.erreurLue >= 0) {
            EXPECT_LT(derniere, k.erreurLue + 1);
        }
        EXPECT_EQ(complet, k.arret < 0 && k.erreurLue < 0 && k.erreurRendue < 0);
        EXPECT_TRUE(surAppelant);
        EXPECT_TRUE(casesJustes);
        EXPECT_FALSE(tropTot);
        // Each tranche read once at most, every one when nothing stopped it, none far past the stop.
        for (int t = 0; t < k.tranches; ++t) {
            EXPECT_LE(lues[size_t(t)].load(), 1) << t;
            if (complet) {
                EXPECT_EQ(lues[size_t(t)].load(), 1) << t;
            }
            if (t >= fin + k.enAvance) {
                EXPECT_EQ(lues[size_t(t)].load(), 0) << t;
            }
        }
    }
}
