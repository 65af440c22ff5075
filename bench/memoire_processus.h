// Memory figures of the running process, read from /proc/self/status, for the memory benchmarks.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

// The value in kB of a field of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline qint64 lireKo(const char *champ)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(champ))
            return l.mid(qsizetype(std::strlen(champ))).trimmed().split(' ').first().toLongLong();
    return -1;
}
