// Code page 437, the character set of the IBM PC and of MS-DOS: the code page in which the ZIP format
// reads the names of entries written without the UTF-8 flag by DOS and old Windows packers.
#pragma once
#include <QByteArray>
#include <QString>

namespace CodePage437 {
// Every byte is a character: 0x00-0x7F as ASCII, 0x80-0xFF as the PC's accented letters, box drawing,
// Greek and mathematical signs.
QString decode(const QByteArray &octets);
}
