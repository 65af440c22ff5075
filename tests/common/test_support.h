// Helpers shared by the test programs: fixture paths and scratch folders.
#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {
// Absolute path of a file under tests/fixtures.
QString fixture(const QString &relative);
// Whole content of a file as bytes ("" when missing).
QByteArray readBytes(const QString &path);
// Writes bytes to a file, creating its folder; false on failure.
bool writeBytes(const QString &path, const QByteArray &bytes);
}
