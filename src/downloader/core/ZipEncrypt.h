// The traditional PKWARE encryption of the ZIP format (decryption side): three 32-bit keys updated
// with every plain byte.
#pragma once
#include "downloader/core/ZipCrc32.h"

#include <QByteArray>
#include <QString>

class Cls_Encrypt {
public:
    // Bytes of the 12-byte encryption header that precedes an entry's data.
    static constexpr int TailleEnTete = 12;

    // Sets the keys from the password (its characters' codes in Windows-1252) and decrypts the
    // first 12 bytes of Data in place (Data must hold at least 12 bytes).
    void ZipPrepareKey(QByteArray &Data, const QString &PassWord);
    void ZipPrepareKey(unsigned char *EnTete, const QString &PassWord);
    // The same with the password's bytes as given (a packer may have used another encoding).
    void ZipPrepareKey(unsigned char *EnTete, const QByteArray &OctetsMotDePasse);
    // Decrypts in place with the current keys.
    void ZipDecryptArray(QByteArray &Data);
    void ZipDecryptArray(unsigned char *Data, qint64 Taille);

private:
    void initialise(const QByteArray &octetsMotDePasse);
    void metAJour(unsigned char clair);
    unsigned char octetCle() const;

    Cls_CRC32Init m_crc;
    quint32 m_cles[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};
