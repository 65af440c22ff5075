/*
 * Checks the conversion between Windows-1252 bytes and QString, in both directions. The codec has
 * to be lossless for every byte value, while characters it cannot write become a question mark and
 * are reported through a flag. The last test sets the conversion of whole texts against the
 * one-character conversion, so the two must change together.
 */
#include "platform/Codec1252.h"
#include <gtest/gtest.h>

TEST(Codec1252, RoundTripsEveryByte)
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = Codec1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    // Starts at the opposite of the expected result, so encode has to write it.
    bool lossless = false;
    EXPECT_EQ(Codec1252::encode(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Codec1252, HighBytesAndUnassigned)
{
    // The five bytes without a character in this code page, such as 0x81, map to the code point of
    // the same number. Without that rule they could not survive a round trip.
    struct { unsigned char byte; char16_t ch; } cases[] = {
        {0x80, u'€'}, {0x92, u'’'}, {0x9C, u'œ'}, {0x8C, u'Œ'}, {0x9F, u'Ÿ'}, {0x85, u'…'},
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        {0xE9, u'é'}, {0xFF, u'ÿ'}};
    for (auto c : cases) {
        EXPECT_EQ(Codec1252::toUnicode(c.byte).unicode(), c.ch) << int(c.byte);
        EXPECT_EQ(Codec1252::fromUnicode(QChar(c.ch)), c.byte) << int(c.byte);
    }
}

TEST(Codec1252, CaseMappingKeepsLength)
{
    // One character is one byte here, so changing case must not change the length. The capital of
    // ÿ, Ÿ, is far from it in Unicode but still has a byte, 0x9F.
    const QString lower = QStringLiteral("éœÿàç");
    const QString upper = lower.toUpper();
    EXPECT_EQ(upper, QStringLiteral("ÉŒŸÀÇ"));
    EXPECT_EQ(Codec1252::encode(upper).size(), lower.size());
    EXPECT_TRUE(Codec1252::canEncode(upper));
}

TEST(Codec1252, UnencodableBecomesQuestionMark)
{
    bool lossless = true;
    EXPECT_EQ(Codec1252::encode(QStringLiteral("a\u4E2Db"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(Codec1252::canEncode(QStringLiteral("\u4E2D")));
}

TEST(Codec1252, ForeignTextUtf8OrCp1252)
{
    // A leading UTF-8 mark is dropped, and valid UTF-8 is recognised without one. The lone byte
    // 0x9C cannot start a UTF-8 sequence, so the third text is read as Windows-1252.
    EXPECT_EQ(Codec1252::decodeForeign(QByteArray("\xEF\xBB\xBF\xC5\x93uf")), QStringLiteral("œuf"));
    EXPECT_EQ(Codec1252::decodeForeign(QByteArray("\xC5\x93uf")), QStringLiteral("œuf"));
    EXPECT_EQ(Codec1252::decodeForeign(QByteArray("\x9Cuf")), QStringLiteral("œuf"));
}

TEST(Codec1252, LongTextsAroundBlockEdges)
{
    // ASCII runs are taken in blocks: a special character at every place of texts of every length up to
    // three blocks and a half gives the same bytes and the same first unencodable place as one character
    // at a time.
    for (int n = 0; n <= 56; ++n) {
        // Place -1 stands for the plain run with no special character, the only pass made for the
        // empty text.
        for (int p = -1; p < n; ++p) {
            // The value 0x80 is a code point here, not the byte of €, so a shortcut copying code
            // points straight to bytes would confuse the two.
            for (char16_t special : {u'é', u'€', char16_t(0x81), char16_t(0x4E2D), char16_t(0x80)}) {
                QString texte(n, QLatin1Char('a'));
                if (p >= 0)
                    texte[p] = QChar(special);
                QByteArray attendu(n, 'a');
                qsizetype premier = -1;
                if (p >= 0) {
                    // A negative result means no byte exists: with 0x4E2D at place 3, the expected
                    // byte there is '?' and the first unencodable place is 3.
                    const int b = Codec1252::fromUnicode(QChar(special));
                    attendu[p] = b < 0 ? '?' : char(b);
                    premier = b < 0 ? p : -1;
                }
                bool lossless = false;
                EXPECT_EQ(Codec1252::encode(texte, &lossless), attendu) << n << " " << p;
                EXPECT_EQ(lossless, premier < 0) << n << " " << p;
                EXPECT_EQ(Codec1252::firstUnencodable(texte), premier) << n << " " << p;
            }
        }
    }
}
