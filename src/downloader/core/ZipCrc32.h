// CRC-32 of the ZIP format (reflected polynomial 0xEDB88320, as in ISO 3309), with a running value.
#pragma once
#include <QByteArray>
#include <QtGlobal>

class Cls_CRC32Init {
public:
    Cls_CRC32Init();

    // Running value back to all ones.
    void ResetCRC32();
    // Adds one byte, or a run of bytes, to the running value.
    void CalcCRC32Byte(quint8 Octet);
    void CalcCRC32Bloc(const void *Octets, qint64 Taille);
    // The final value (the running value inverted).
    quint32 CRC32() const;
    // Sets the running value.
    void SetCRC32(quint32 Valeur);
    // Entry of the byte table; 0 outside 0..255.
    quint32 GetcrcTable(int TabNum) const;
    // CRC-32 of a whole byte array (the running value restarts from all ones).
    quint32 CalcCRC32File(const QByteArray &ByteArray);

private:
    quint32 m_valeur;
};
