#include "downloader/core/ZipCrc32.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace {
// Eight tables, so that eight bytes are folded in per step; the first is the classic byte table.
using Tables = std::array<std::array<quint32, 256>, 8>;

Tables faitTables()
{
    Tables t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (quint32 n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

const Tables &tables()
{
    static const Tables t = faitTables();
    return t;
}
}

Cls_CRC32Init::Cls_CRC32Init() : m_valeur(0xFFFFFFFFu) { (void)tables(); }

void Cls_CRC32Init::ResetCRC32() { m_valeur = 0xFFFFFFFFu; }

void Cls_CRC32Init::CalcCRC32Byte(quint8 Octet) { m_valeur = (m_valeur >> 8) ^ tables()[0][(m_valeur ^ Octet) & 0xFF]; }

void Cls_CRC32Init::CalcCRC32Bloc(const void *Octets, qint64 Taille)
{
    const Tables &t = tables();
    const auto *p = static_cast<const unsigned char *>(Octets);
    quint32 c = m_valeur;
    while (Taille >= 8) {
        quint32 a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + 4, 4);
        a = qFromLittleEndian(a) ^ c;
        b = qFromLittleEndian(b);
        c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF]
            ^ t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
        p += 8;
        Taille -= 8;
    }
    while (Taille-- > 0)
        c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
    m_valeur = c;
}

quint32 Cls_CRC32Init::CRC32() const { return ~m_valeur; }

void Cls_CRC32Init::SetCRC32(quint32 Valeur) { m_valeur = Valeur; }

quint32 Cls_CRC32Init::GetcrcTable(int TabNum) const
{
    return TabNum >= 0 && TabNum <= 255 ? tables()[0][TabNum] : 0;
}

quint32 Cls_CRC32Init::CalcCRC32File(const QByteArray &ByteArray)
{
    ResetCRC32();
    CalcCRC32Bloc(ByteArray.constData(), ByteArray.size());
    return CRC32();
}
