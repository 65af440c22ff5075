// The tests' wait for a state after the program asked the application to end (the user closed its main
// window): a test process goes on after that end, and every kind of event the programs wait on must
// still reach them.
#include "test_support.h"
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {
struct Evenement {
    const char *nom;
    // Schedules the event; the flag is set when it has been delivered.
    std::function<void(std::atomic<bool> &)> prevoit;
};

TEST(Attente, EventsStillDeliveredAfterTheApplicationWasAskedToEnd)
{
    auto porteur = std::make_unique<QObject>();
    std::thread fil;
    const Evenement evenements[] = {
        {"timer", [](std::atomic<bool> &fait) { QTimer::singleShot(10, qApp, [&fait] { fait = true; }); }},
        {"queued call",
         [](std::atomic<bool> &fait) { QMetaObject::invokeMethod(qApp, [&fait] { fait = true; }, Qt::QueuedConnection); }},
        {"deferred deletion",
         [](std::atomic<bool> &fait) {
             auto *o = new QObject;
             QObject::connect(o, &QObject::destroyed, [&fait] { fait = true; });
             o->deleteLater();
         }},
        {"call from another thread",
         [&](std::atomic<bool> &fait) {
             fil = std::thread([&fait, cible = porteur.get()] {
                 QMetaObject::invokeMethod(cible, [&fait] { fait = true; }, Qt::QueuedConnection);
             });
         }},
    };
    for (const Evenement &e : evenements) {
        SCOPED_TRACE(e.nom);
        QCoreApplication::exit(0);
        // What the wait has to undo: Qt refuses every event loop once the end was asked.
        QEventLoop boucle;
        ASSERT_EQ(boucle.exec(), -1);
        std::atomic<bool> fait = false;
        e.prevoit(fait);
        EXPECT_TRUE(testsupport::AttendQue([&] { return fait.load(); }, 30));
        if (fil.joinable())
            fil.join();
    }
    // The process's loops run again for the tests after this one.
    QEventLoop boucle;
    QTimer::singleShot(0, &boucle, [&] { boucle.exit(7); });
    EXPECT_EQ(boucle.exec(), 7);
}
} // namespace
