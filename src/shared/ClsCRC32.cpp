/*
 * Computes a checksum over raw bytes, a text or a file range through one core routine that folds
 * in eight bytes per step with tables built at compile time. The text and file methods prepare the
 * bytes: a text is laid out low byte first, and a file is read in blocks whose running value
 * passes from one to the next. Both end in the same eight-digit form, so equal bytes give equal
 * results by either way.
 */
#include "shared/ClsCRC32.h"

#include <QFile>
#include <QIODevice>
#include <array>

namespace {
// Entry k of table j is the checksum update of byte k followed by j zero bytes: eight bytes are folded in
// with eight independent look-ups (the word signatures take the checksum of millions of short words).
using TablesCRC = std::array<std::array<quint32, 256>, 8>;
constexpr TablesCRC construitTables()
{
    TablesCRC t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    // Each table adds one zero byte to the previous one, so table j - 1 must be complete before
    // table j.
    for (size_t j = 1; j < 8; ++j)
        for (size_t i = 0; i < 256; ++i)
            t[j][i] = (t[j - 1][i] >> 8) ^ t[0][t[j - 1][i] & 0xFFu];
    return t;
}
constexpr TablesCRC TablesCRC32 = construitTables();
constexpr const std::array<quint32, 256> &TableCRC = TablesCRC32[0];

constexpr qint64 TailleBlocFichier = 2048;
}

const clsCRC32::Tables &clsCRC32::TablesCalcul()
{
    return TablesCRC32;
}

quint32 clsCRC32::CRC32(quint32 lngCRC32, const char *octets, qint64 longueur)
{
    // The inversion here undoes the one at the return of the previous call, which is what lets
    // calls be chained.
    quint32 c = ~lngCRC32;
    const auto *o = reinterpret_cast<const unsigned char *>(octets);
    qint64 i = 0;
    for (; i + 8 <= longueur; i += 8) {
        // The bytes are assembled by shifts, so the result does not depend on the machine's byte
        // order. The running value has 32 bits and so mixes with the first four bytes alone.
        const quint32 a = c ^ (quint32(o[i]) | quint32(o[i + 1]) << 8 | quint32(o[i + 2]) << 16 | quint32(o[i + 3]) << 24);
        const quint32 b = quint32(o[i + 4]) | quint32(o[i + 5]) << 8 | quint32(o[i + 6]) << 16 | quint32(o[i + 7]) << 24;
        // The first byte has seven more behind it in the group and uses table 7; the last has none
        // and uses table 0.
        c = TablesCRC32[7][a & 0xFFu] ^ TablesCRC32[6][(a >> 8) & 0xFFu] ^ TablesCRC32[5][(a >> 16) & 0xFFu]
            ^ TablesCRC32[4][a >> 24] ^ TablesCRC32[3][b & 0xFFu] ^ TablesCRC32[2][(b >> 8) & 0xFFu]
            ^ TablesCRC32[1][(b >> 16) & 0xFFu] ^ TablesCRC32[0][b >> 24];
    }
    // Takes the 0 to 7 bytes left over: of 20 bytes, 16 go by groups and 4 through here.
    for (; i < longueur; ++i)
        c = (c >> 8) ^ TableCRC[(c ^ o[i]) & 0xFFu];
    return ~c;
}

quint32 clsCRC32::CRC32(quint32 lngCRC32, const QByteArray &bArrayIn, qint64 dernierIndex)
{
    // The index is inclusive, hence the + 1; -1 stands for no bytes.
    const qint64 n = qMin<qint64>(dernierIndex + 1, bArrayIn.size());
    if (n <= 0)
        return lngCRC32;
    return CRC32(lngCRC32, bArrayIn.constData(), n);
}

QString clsCRC32::TexteCRC(quint32 crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

QString clsCRC32::CRCdeChaine(const QString &Chaine)
{
    if (Chaine.isEmpty())
        return QStringLiteral("00000000");
    QByteArray octets;
    octets.reserve(Chaine.size() * 2);
    for (QChar ch : Chaine) {
        const char16_t u = ch.unicode();
        // Low byte first: U+00E9 becomes E9 00. A character outside the basic plane adds its two
        // surrogates, four bytes.
        octets.append(static_cast<char>(u & 0xFF));
        octets.append(static_cast<char>(u >> 8));
    }
    return TexteCRC(CRC32(0, octets));
}

QString clsCRC32::CRCFromFile(const QString &strFilePath, bool &ErreurCRC, qint64 DebutFichier,
                              qint64 FinFichier, QIODevice *fichierOuvert)
{
    ErreurCRC = false;
    QFile fichierLocal;
    QIODevice *f = fichierOuvert;
    if (!f) {
        fichierLocal.setFileName(strFilePath);
        if (!fichierLocal.open(QIODevice::ReadOnly)) {
            ErreurCRC = true;
            return QString();
        }
        f = &fichierLocal;
    }

    qint64 taille = f->size();
    if (FinFichier != -1 && FinFichier < taille)
        taille = FinFichier;
    // A start below 1 is taken as 1, and a start past the last byte is an empty range, not an
    // error.
    const qint64 debut = qMax<qint64>(DebutFichier, 1);
    if (taille <= 0 || debut > taille)
        return QStringLiteral("00000000");
    if (!f->seek(debut - 1)) {
        ErreurCRC = true;
        return QString();
    }

    quint32 c = 0;
    // Both ends are included: bytes 11 to 20 mean a seek to offset 10 and 10 bytes to read.
    qint64 reste = taille - debut + 1;
    QByteArray bloc;
    while (reste > 0) {
        const qint64 n = qMin(reste, TailleBlocFichier);
        bloc.resize(n);
        // A short read is a failure, since the size was settled beforehand.
        if (f->read(bloc.data(), n) != n) {
            ErreurCRC = true;
            return QString();
        }
        c = CRC32(c, bloc);
        reste -= n;
    }
    return TexteCRC(c);
}
