#include "test_support.h"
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
        boucle.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
}
