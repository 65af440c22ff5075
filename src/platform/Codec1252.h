// Windows-1252: the one-byte-per-character form of every data file the program writes.
#pragma once
#include <QByteArray>
#include <QString>

namespace Codec1252 {
// Every byte maps to one character; the five unassigned bytes map to U+0081, U+008D, U+008F, U+0090, U+009D.
QChar toUnicode(unsigned char byte);
QString decode(const QByteArray &bytes);
// True when every character of the text has a byte in the code page.
bool canEncode(const QString &text);
// The index of the first character without a byte in the code page, -1 when there is none.
qsizetype firstUnencodable(const QString &text);
// One byte per character; a character the code page cannot hold becomes "?" and clears *lossless.
QByteArray encode(const QString &text, bool *lossless = nullptr);
// The byte of one character, or -1 when the code page cannot hold it.
int fromUnicode(QChar c);

// Text that comes from outside (imported files, list files, HTML pages):
// valid UTF-8 (with or without BOM) is read as UTF-8, anything else as Windows-1252.
QString decodeForeign(const QByteArray &bytes);
}
