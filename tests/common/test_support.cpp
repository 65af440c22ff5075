#include "test_support.h"
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {
QString fixture(const QString &relative)
{
    return QStringLiteral(MIJOTIN_FIXTURES) + QLatin1Char('/') + relative;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

bool AttendQue(const std::function<bool()> &condition, int secondesMax)
{
    const QDeadlineTimer limite(qint64(secondesMax) * 1000);
    while (!condition()) {
        if (limite.hasExpired())
            return false;
        // The loop runs until an event or the short timer wakes it: events keep flowing while waiting,
        // and a condition that changes outside the loop (a file, a thread) is checked again soon.
        QEventLoop boucle;
        QTimer::singleShot(5, &boucle, &QEventLoop::quit);
        if (boucle.exec() == -1) {
            // Refused at once: the program asked the application to end (the user closed its main
            // window), after which Qt runs no event loop of this thread, and no timer fires. A test
            // process goes on after that end; a turn of the application's own loop, which starts by
            // clearing the request, lets the events flow again.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool RefuseNouveauxFils()
{
    if (::geteuid() == 0) {
        constexpr uid_t personne = 65534;
        if (::setresuid(personne, 0, 0) != 0)
            return false;
        __user_cap_header_struct entete{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct donnees[2]{};
        if (::syscall(SYS_capget, &entete, donnees) != 0)
            return false;
        for (int cap : {CAP_SYS_ADMIN, CAP_SYS_RESOURCE})
            donnees[cap / 32].effective &= ~(1u << (cap % 32));
        if (::syscall(SYS_capset, &entete, donnees) != 0)
            return false;
    }
    const rlimit r{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &r) != 0)
        return false;
    try {
        std::thread([] {}).join();
        return false;
    } catch (const std::system_error &) {
        return true;
    }
}
}
