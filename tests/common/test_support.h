// Helpers shared by the test programs: fixture paths, scratch files and waiting on the event loop.
#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {
// Absolute path of a file under tests/fixtures.
QString fixture(const QString &relative);
// Whole content of a file as bytes ("" when missing).
QByteArray readBytes(const QString &path);
// Writes bytes to a file, creating its folder; false on failure.
bool writeBytes(const QString &path, const QByteArray &bytes);
// Runs the event loop (deferred deletions included) until the condition holds; false when about
// `secondesMax` seconds went by first, which only a hang reaches.
bool AttendQue(const std::function<bool()> &condition, int secondesMax = 60);
// From here on this process gets no new thread: a limit of 0 processes for its real user. Root does not
// meet that limit: as root, the real user becomes "nobody" (the effective one stays, so files are reached
// as before) and the privileges that lift the limit are dropped. For a child process only: it cannot be
// undone. True when a thread is then really refused.
bool RefuseNouveauxFils();
}
