// CRC-32 (the checksum of ZIP and Ethernet: reflected polynomial 0xEDB88320, initial and final value
// inverted) of a text or of a byte range of a file, written as 8 upper-case hexadecimal digits.
// Recipe comments are keyed by the checksum of the recipe text and the duplicate search stores word
// checksums, so the text form must stay bit for bit what it is.
#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

class QIODevice;

class clsCRC32 {
public:
    clsCRC32() = default;

    // Checksum of the bytes DebutFichier to FinFichier (1-based, both included; FinFichier -1 or beyond
    // the end: up to the end of the file). With fichierOuvert (a device already open for reading) that
    // device is read and left open; otherwise strFilePath is opened and closed here.
    // An empty range gives "00000000"; a file that cannot be opened or read sets ErreurCRC and gives "".
    static QString CRCFromFile(const QString &strFilePath, bool &ErreurCRC, qint64 DebutFichier = 1,
                               qint64 FinFichier = -1, QIODevice *fichierOuvert = nullptr);

    // Checksum of the text's UTF-16LE bytes (two bytes per character, no byte-order mark).
    // The empty text gives "00000000".
    static QString CRCdeChaine(const QString &Chaine);

    // Continues the running checksum lngCRC32 (0 to start) over bytes 0 to dernierIndex of bArrayIn
    // (clamped to the array). Feeding the result of one call into the next gives the checksum of the
    // concatenation; no bytes leave the running value unchanged.
    static quint32 CRC32(quint32 lngCRC32, const QByteArray &bArrayIn, qint64 dernierIndex);
    static quint32 CRC32(quint32 lngCRC32, const QByteArray &bArrayIn)
    {
        return CRC32(lngCRC32, bArrayIn, bArrayIn.size() - 1);
    }
    static quint32 CRC32(quint32 lngCRC32, const char *octets, qint64 longueur);

    // The slicing tables: entry k of table j is the update of the running value by byte k followed by j
    // zero bytes (table 0 is the one-byte table). For callers that fold their bytes in themselves.
    using Tables = std::array<std::array<quint32, 256>, 8>;
    static const Tables &TablesCalcul();

    // The 8-digit upper-case hexadecimal form of a checksum.
    static QString TexteCRC(quint32 crc);
};
