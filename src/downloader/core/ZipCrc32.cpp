#include "downloader/core/ZipCrc32.h"

#include "shared/ClsCRC32.h"

// The running value is kept in its register form (all ones at the start, inverted at the end), while
// clsCRC32 continues a checksum given in its final form: each block crosses over with one inversion.

Cls_CRC32Init::Cls_CRC32Init() : m_valeur(0xFFFFFFFFu) {}

void Cls_CRC32Init::ResetCRC32() { m_valeur = 0xFFFFFFFFu; }

void Cls_CRC32Init::CalcCRC32Byte(quint8 Octet)
{
    m_valeur = (m_valeur >> 8) ^ clsCRC32::TablesCalcul()[0][(m_valeur ^ Octet) & 0xFF];
}

void Cls_CRC32Init::CalcCRC32Bloc(const void *Octets, qint64 Taille)
{
    if (Taille > 0)
        m_valeur = ~clsCRC32::CRC32(~m_valeur, static_cast<const char *>(Octets), Taille);
}

quint32 Cls_CRC32Init::CRC32() const { return ~m_valeur; }

void Cls_CRC32Init::SetCRC32(quint32 Valeur) { m_valeur = Valeur; }

quint32 Cls_CRC32Init::GetcrcTable(int TabNum) const
{
    return TabNum >= 0 && TabNum <= 255 ? clsCRC32::TablesCalcul()[0][TabNum] : 0;
}

quint32 Cls_CRC32Init::CalcCRC32File(const QByteArray &ByteArray)
{
    ResetCRC32();
    CalcCRC32Bloc(ByteArray.constData(), ByteArray.size());
    return CRC32();
}
