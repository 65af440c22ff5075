// CRC-32 checked against zlib's crc32(), the reference implementation of the same checksum.
#include "shared/ClsCRC32.h"
#include "platform/Codec1252.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <zlib.h>

namespace {
quint32 zlibCrc(const QByteArray &b)
{
    return static_cast<quint32>(crc32(0L, reinterpret_cast<const Bytef *>(b.constData()), b.size()));
}

// Eight upper-case hex digits with leading zeros, the form CRCdeChaine and CRCFromFile return: AB
// becomes 000000AB.
QString zlibTexte(const QByteArray &b)
{
    return QStringLiteral("%1").arg(zlibCrc(b), 8, 16, QLatin1Char('0')).toUpper();
}

// Low byte first: U+0153 gives 53 01. A character beyond U+FFFF is two QChar units and gives four
// bytes.
QByteArray utf16le(const QString &s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    return b;
}

QByteArray octetsAleatoires(qint64 n, quint32 graine)
{
    QRandomGenerator gen(graine);
    QByteArray b(n, '\0');
    for (auto &c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}
}

TEST(CRC32, CheckValueAndRandomBuffersMatchZlib)
{
    EXPECT_EQ(clsCRC32::CRC32(0, QByteArray("123456789")), 0xCBF43926u);
    for (quint32 graine = 1; graine <= 20; ++graine) {
        // Lengths run from 1 to 8999, as the upper bound is exclusive; the empty buffer is left to
        // the loop over short lengths below.
        const QByteArray b = octetsAleatoires(QRandomGenerator(graine).bounded(1, 9000), graine);
        EXPECT_EQ(clsCRC32::CRC32(0, b), zlibCrc(b)) << graine;
        // Running value: any split gives the same checksum as one call.
        const qint64 coupe = QRandomGenerator(graine + 100).bounded(b.size() + 1);
        // The first result is the starting value of the second call. The cut may be 0 or the full
        // size, so either part can be empty.
        const quint32 r = clsCRC32::CRC32(clsCRC32::CRC32(0, b.left(coupe)), b.mid(coupe));
        EXPECT_EQ(r, zlibCrc(b)) << graine;
    }
    // Every short length, where the eight-byte steps leave a tail or none.
    const QByteArray court = octetsAleatoires(40, 99);
    // 0 to 40 inclusive takes in the empty buffer and each remainder of a division by eight.
    for (int n = 0; n <= court.size(); ++n)
        EXPECT_EQ(clsCRC32::CRC32(0, court.constData(), n), zlibCrc(court.left(n))) << n;
}

TEST(CRC32, LastIndexLimitsTheBytesAndEmptyBlockKeepsRunningValue)
{
    const QByteArray b("123456789abc");
    // The third argument is the last index, counted from 0 and included: 8 takes the nine digits
    // and leaves out abc.
    EXPECT_EQ(clsCRC32::CRC32(0, b, 8), 0xCBF43926u);
    EXPECT_EQ(clsCRC32::CRC32(0, b, 1000), zlibCrc(b)); // clamped to the array
    const quint32 r = clsCRC32::CRC32(0, QByteArray("1234"));
    EXPECT_EQ(clsCRC32::CRC32(r, QByteArray()), r);
    // -1 is the last index of an empty block, so no byte is added.
    EXPECT_EQ(clsCRC32::CRC32(r, b, -1), r);
    EXPECT_EQ(clsCRC32::CRC32(clsCRC32::CRC32(r, QByteArray()), QByteArray("56789")), 0xCBF43926u);
}

TEST(CRCdeChaine, HashesUtf16LittleEndianBytes)
{
    EXPECT_EQ(clsCRC32::CRCdeChaine(QString()), QStringLiteral("00000000"));
    EXPECT_EQ(clsCRC32::CRCdeChaine(QStringLiteral("abc")), QStringLiteral("AD957AB0"));
    // 9C is œ, U+0153, in Windows-1252, so the bytes hashed are 53 01 75 00 66 00 and not the
    // three given here.
    const QString oeuf = Codec1252::decode(QByteArray("\x9C\x75\x66"));
    EXPECT_EQ(clsCRC32::CRCdeChaine(oeuf), QStringLiteral("69FE6EC5"));
    // 'é' is fed as E9 00.
    EXPECT_EQ(clsCRC32::CRCdeChaine(QStringLiteral("é")), zlibTexte(QByteArray("\xE9\x00", 2)));
    EXPECT_EQ(clsCRC32().CRCdeChaine(QStringLiteral("Tarte aux pommes#Éplucher")),
              zlibTexte(utf16le(QStringLiteral("Tarte aux pommes#Éplucher"))));
}

TEST(CRCdeChaine, SmallValuesKeepTheirLeadingZeros)
{
    int trouves = 0;
    for (int n = 0; n < 2000 && trouves < 3; ++n) {
        const QString t = QStringLiteral("recette %1").arg(n);
        const quint32 z = zlibCrc(utf16le(t));
        // Only values below 10000000 hex have a leading zero digit, about one in sixteen, so 2000
        // tries are ample for three.
        if (z >= 0x10000000u)
            continue;
        ++trouves;
        const QString crc = clsCRC32::CRCdeChaine(t);
        EXPECT_EQ(crc.size(), 8);
        EXPECT_TRUE(crc.startsWith(QLatin1Char('0'))) << crc.toStdString();
        EXPECT_EQ(crc, zlibTexte(utf16le(t)));
    }
    // Without this the test would pass even if the loop had found no value to check.
    EXPECT_EQ(trouves, 3);
}

TEST(CRCFromFile, RangesOfAFileMatchZlib)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("donnees.bin"));
    const QByteArray b = octetsAleatoires(5000, 7);
    ASSERT_TRUE(testsupport::writeBytes(chemin, b));

    // Positions count from 1 and both ends are included: 100 to 4500 is 4401 bytes from offset 99.
    // An end of -1 means the end of the file, and 99999 is cut to the 5000 bytes there are.
    struct Cas { qint64 debut, fin; QByteArray attendu; };
    const Cas cas[] = {
        {1, -1, b},
        {1, 10, b.left(10)},
        {100, 4500, b.mid(99, 4401)},
        {2049, -1, b.mid(2048)},
        {1, 2048, b.left(2048)},
        {1, 2049, b.left(2049)},
        {4000, 99999, b.mid(3999)},
    };
    for (const Cas &c : cas) {
        // Starts as true, so the check below proves that success clears it.
        bool erreur = true;
        EXPECT_EQ(clsCRC32::CRCFromFile(chemin, erreur, c.debut, c.fin), zlibTexte(c.attendu))
            << c.debut << ".." << c.fin;
        EXPECT_FALSE(erreur);
    }

    // A device already open: read there and left open.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bool erreur = true;
    EXPECT_EQ(clsCRC32::CRCFromFile(QString(), erreur, 11, 20, &f), zlibTexte(b.mid(10, 10)));
    EXPECT_FALSE(erreur);
    EXPECT_TRUE(f.isOpen());
}

TEST(CRCFromFile, EmptyRangeAndMissingFile)
{
    QTemporaryDir dossier;
    const QString vide = dossier.filePath(QStringLiteral("vide.bin"));
    ASSERT_TRUE(testsupport::writeBytes(vide, QByteArray()));
    bool erreur = true;
    // An empty file is a valid source with checksum 0, told apart from a failure, which returns an
    // empty text.
    EXPECT_EQ(clsCRC32::CRCFromFile(vide, erreur), QStringLiteral("00000000"));
    EXPECT_FALSE(erreur);

    erreur = false;
    EXPECT_EQ(clsCRC32::CRCFromFile(dossier.filePath(QStringLiteral("absent.bin")), erreur), QString());
    EXPECT_TRUE(erreur);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("absent.bin"))));
}
