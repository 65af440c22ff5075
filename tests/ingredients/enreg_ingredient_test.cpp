// The 332-byte record: every field at its offset, checked against Python's struct reader.
#include "ingredients/EnregIngredient.h"
#include "outils_ingredients.h"
#include "test_support.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Gives almost every number and text its own value, so two fields swapped in the encoder or
// decoder show up in a comparison. The decimals are exact in binary, so a 4-byte float such as
// 12.5 prints as 12.5 in Python. Two tests use this record: changing a value here means changing
// the bytes or the text they expect.
EnregIngredient enregDistinct()
{
    EnregIngredient e;
    e.ACTIF = true;
    // œ and € exist in Windows-1252 but not in Latin-1, so this name tells the two encodings
    // apart.
    e.NOMAFFICHE = QStringLiteral("Pâte d'amandes œuf €");
    e.NOMSING = QStringLiteral("pâte d'amande");
    e.NOMPLUR = QStringLiteral("pâtes d'amande");
    e.NOMSINGRECH = QStringLiteral("pâte d amande");
    e.NOMPLURRECH = QStringLiteral("pâtes d amande");
    e.GROUPE = 12.5f;
    e.ESTGROUPE = false;
    e.DEFAUT = true;
    e.NUMDEFAUT = -1;
    e.SOUSGROUPE = -1.0f;
    e.ESTSYNO = true;
    e.ESTDOSE = false;
    e.DOSE_GERE_DIETETIQUE = true;
    e.POIDSC_DOSE = 5.25;
    e.RATTACHE = 31000;
    e.CALCRU = 1.5;
    e.PROCRU = 2.5;
    e.GLUCRU = 3.5;
    e.LIPCRU = 4.5;
    e.CALCUIT = 5.5;
    e.PROCUIT = 6.5;
    e.GLUCUIT = 7.5;
    e.LIPCUIT = 8.5;
    e.POIDSM = 9.5;
    e.POIDSC = 10.5;
    e.APPROX = true;
    e.TAUXPERTE = 11.5;
    e.CAT = 13.0f;
    e.EtatIngredient = 2.0f;
    e.RESERVE = -7;
    return e;
}
}

TEST(EnregIngredient, RoundTripAndLayout)
{
    const EnregIngredient e = enregDistinct();
    const QByteArray b = EncodeEnregIngredient(e);
    // Fatal on purpose: the indexing below needs all 332 bytes.
    ASSERT_EQ(b.size(), 332);
    EXPECT_EQ(DecodeEnregIngredient(b), e);
    // A few fields checked by hand at their offsets.
    EXPECT_EQ(quint8(b[0]), 0xFF);
    // A true flag is a 16-bit -1, so both of its bytes are 0xFF.
    EXPECT_EQ(quint8(b[1]), 0xFF);
    EXPECT_EQ(b.mid(2, 4), QByteArray("P\xE2te"));
    EXPECT_EQ(quint8(b[2 + 15]), 0x9C);      // œ in Windows-1252
    // The offset is 2 for ACTIF, 200 for five texts of 40, 4 + 2 + 2 + 2 + 4 for GROUPE to
    // SOUSGROUPE, 6 for three flags and 8 for POIDSC_DOSE: 230. 31000 is 0x7918, low byte first.
    EXPECT_EQ(b.mid(230, 2), QByteArray("\x18\x79", 2)); // 31000 little-endian
    EXPECT_EQ(b.mid(330, 2), QByteArray("\xF9\xFF", 2)); // -7
}

TEST(EnregIngredient, TextFieldsCutAndPadded)
{
    EnregIngredient e;
    e.NOMAFFICHE = QString(45, QLatin1Char('x'));
    e.NOMSING = QStringLiteral("ab");
    const QByteArray b = EncodeEnregIngredient(e);
    // A full field has no terminating NUL: byte 42 already belongs to NOMSING, so a reader must
    // stop at 40 characters.
    EXPECT_EQ(b.mid(2, 40), QByteArray(40, 'x'));     // cut at 40
    // The explicit length keeps the NUL, where a plain C string would end after "ab".
    EXPECT_EQ(b.mid(42, 3), QByteArray("ab\0", 3));   // padded with NUL
    EXPECT_EQ(b.mid(44, 38), QByteArray(38, '\0'));
    // A reader takes the characters before the first NUL, whatever follows.
    QByteArray c = b;
    // Turns "ab" into "a", NUL, "z": the stray z must not come back.
    c[42 + 1] = '\0';
    c[42 + 2] = 'z';
    EXPECT_EQ(DecodeEnregIngredient(c).NOMSING, QStringLiteral("a"));
    // A flag is true only when it holds -1.
    c[206] = 1;
    c[207] = 0;
    EXPECT_FALSE(DecodeEnregIngredient(c).ESTGROUPE);
    // A short buffer reads as if padded with zeros.
    EXPECT_EQ(DecodeEnregIngredient(QByteArray()), EnregIngredient{});
}

// Python's struct module reads the file written by EcritIngredient, field by field.
TEST(EnregIngredient, PythonStructReadsTheFile)
{
    // Must come before the writes: it points the path table into a temporary folder, which is
    // deleted when the test ends.
    outils::DossierProgramme dossier;
    ASSERT_TRUE(EcritIngredient(1, outils::groupe(QStringLiteral("Légumes"), 1)));
    ASSERT_TRUE(EcritIngredient(2, enregDistinct()));
    // The "<" means little-endian without alignment padding, which the 332 total depends on. The
    // format repeats the record's field order, so a layout change must be made here too.
    const QString script = QStringLiteral(
        "import struct,sys\n"
        "fmt='<h40s40s40s40s40sfhhhfhhhdh10dhdffh'\n"
        "assert struct.calcsize(fmt)==332\n"
        "data=open(sys.argv[1],'rb').read()\n"
        "assert len(data)==664, len(data)\n"
        "for k in range(2):\n"
        "  f=struct.unpack(fmt,data[k*332:(k+1)*332])\n"
        "  out=[]\n"
        "  for v in f:\n"
        "    if isinstance(v,bytes): out.append(v.split(b'\\0')[0].decode('cp1252'))\n"
        "    else: out.append(repr(v))\n"
        "  print('|'.join(out))\n");
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), script, CheminsFichiers.CheminIngredIndex});
    // Also false when python3 cannot be started.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lignes = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 2);
    // Only the first nine fields, up to DEFAUT; the empty ones are the plurals that the group was
    // built without.
    EXPECT_EQ(lignes[0].split(QLatin1Char('|')).mid(0, 9).join(QLatin1Char('|')),
              QStringLiteral("-1|Légumes|Légumes||Légumes||1.0|-1|0"));
    EXPECT_EQ(lignes[1],
              QStringLiteral("-1|Pâte d'amandes œuf €|pâte d'amande|pâtes d'amande|pâte d amande|pâtes d amande|"
                             "12.5|0|-1|-1|-1.0|-1|0|-1|5.25|31000|1.5|2.5|3.5|4.5|5.5|6.5|7.5|8.5|9.5|10.5|"
                             "-1|11.5|13.0|2.0|-7"));
}
