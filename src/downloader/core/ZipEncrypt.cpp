/*
 * Decrypts ZIP entry data in place with three chained 32-bit keys that every plain byte changes. A
 * ZipPrepareKey call comes first: it restarts the keys from the password and runs the 12 header
 * bytes through them. The data must then follow in archive order, in blocks of any size, because
 * the keys carry over from one call to the next.
 */
#include "downloader/core/ZipEncrypt.h"

#include "platform/Codec1252.h"

void Cls_Encrypt::metAJour(unsigned char clair)
{
    m_cles[0] = (m_cles[0] >> 8) ^ m_crc.GetcrcTable(int((m_cles[0] ^ clair) & 0xFF));
    m_cles[1] = (m_cles[1] + (m_cles[0] & 0xFF)) * 134775813u + 1u;
    m_cles[2] = (m_cles[2] >> 8) ^ m_crc.GetcrcTable(int((m_cles[2] ^ (m_cles[1] >> 24)) & 0xFF));
}

unsigned char Cls_Encrypt::octetCle() const
{
    const quint32 t = (m_cles[2] | 2u) & 0xFFFFu;
    return (unsigned char)((t * (t ^ 1u)) >> 8);
}

void Cls_Encrypt::initialise(const QByteArray &octetsMotDePasse)
{
    m_cles[0] = 0x12345678u;
    m_cles[1] = 0x23456789u;
    m_cles[2] = 0x34567890u;
    for (const char c : octetsMotDePasse)
        metAJour((unsigned char)c);
}

void Cls_Encrypt::ZipPrepareKey(unsigned char *EnTete, const QByteArray &OctetsMotDePasse)
{
    initialise(OctetsMotDePasse);
    ZipDecryptArray(EnTete, TailleEnTete);
}

void Cls_Encrypt::ZipPrepareKey(unsigned char *EnTete, const QString &PassWord)
{
    ZipPrepareKey(EnTete, Codec1252::encode(PassWord));
}

void Cls_Encrypt::ZipPrepareKey(QByteArray &Data, const QString &PassWord)
{
    initialise(Codec1252::encode(PassWord));
    // With fewer than 12 bytes, the keys come from the password alone and Data stays unchanged.
    if (Data.size() >= TailleEnTete)
        ZipDecryptArray(reinterpret_cast<unsigned char *>(Data.data()), TailleEnTete);
}

void Cls_Encrypt::ZipDecryptArray(unsigned char *Data, qint64 Taille)
{
    for (qint64 i = 0; i < Taille; ++i) {
        const unsigned char clair = Data[i] ^ octetCle();
        Data[i] = clair;
        metAJour(clair);
    }
}

void Cls_Encrypt::ZipDecryptArray(QByteArray &Data)
{
    ZipDecryptArray(reinterpret_cast<unsigned char *>(Data.data()), Data.size());
}
