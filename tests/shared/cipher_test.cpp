// PC1 file cipher: the published cipher's outputs, the one-block-in-four rule, round trips and the
// password check.
#include "shared/CrypteFichier.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
// The seed fixes the sequence, so the same length and seed give the same bytes on every run and a
// failure can be repeated. The bound 256 is exclusive, which gives bytes 0 to 255.
QByteArray octetsAleatoires(qint64 n, quint32 graine)
{
    QRandomGenerator gen(graine);
    QByteArray b(n, '\0');
    for (auto &c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own.
class Cryptage : public ::testing::Test {
protected:
    QString chemin(const char *nom) const { return dossier.filePath(QString::fromLatin1(nom)); }

    // Runs the cipher over the given bytes and returns the output file's bytes.
    QByteArray passe(bool crypte, const QString &mdp, const QByteArray &entree, int pas)
    {
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method returns
        // bytes. Both file names are reused by each call, so a test that compares two runs must
        // hold the returned arrays, not the files.
        EXPECT_TRUE(writeBytes(chemin("entree.bin"), entree));
        EXPECT_TRUE(CrypteFichier(crypte, mdp, chemin("entree.bin"), chemin("sortie.bin"), pas));
        return readBytes(chemin("sortie.bin"));
    }

    QTemporaryDir dossier;
    RepondeurScripte repondeur;
};
}

TEST_F(Cryptage, MatchesThePublishedCipher)
{
    // The password has exactly 16 characters, so no padding comes in. The 12 bytes lie within the
    // first 5000-byte block, which step 4 enciphers, and come out as 12 bytes (24 hex digits).
    EXPECT_EQ(passe(true, QStringLiteral("Remsaalps!123456"), QByteArray("Hello, world"), 4).toHex(),
              QByteArray("b1917f2fdcccb56d2d8a0874"));
    // The photo password, shorter than 16 characters, is padded with zero bytes.
    const QByteArray photo = QByteArray("Auteur#") + QByteArray::fromHex("FFD8FFE0");
    const QByteArray chiffre = passe(true, QStringLiteral("Glazik Moru !"), photo, 4);
    EXPECT_EQ(chiffre.toHex(), QByteArray("4186ea7c62c9923cd0ff5a"));
    EXPECT_EQ(passe(false, QStringLiteral("Glazik Moru !"), chiffre, 4), photo);
    EXPECT_TRUE(repondeur.vues.empty());
}

TEST_F(Cryptage, FirstOfEveryFourBlocksIsEncipheredAndTheFileComesBack)
{
    // 23000 bytes make four blocks of 5000 and a last one of 3000, so the fifth block is both
    // enciphered and partial.
    const QByteArray clair = octetsAleatoires(23000, 3);
    const QString mdp = QStringLiteral("Glazik Moru !");
    const QByteArray chiffre = passe(true, mdp, clair, 4);
    ASSERT_EQ(chiffre.size(), clair.size());
    // Block 1 (bytes 0-4999) and block 5 (20000-22999) enciphered, blocks 2 to 4 copied.
    EXPECT_NE(chiffre.left(5000), clair.left(5000));
    EXPECT_EQ(chiffre.mid(5000, 15000), clair.mid(5000, 15000));
    EXPECT_NE(chiffre.mid(20000), clair.mid(20000));
    // The cipher state runs on from block 1 into block 5, untouched by the copied blocks.
    const QByteArray suite = passe(true, mdp, clair.left(5000) + clair.mid(20000), 1);
    // Step 1 enciphers the 8000 joined bytes without a gap, and its bytes from 5000 on are block
    // 5. They would differ here if the 15000 copied bytes had advanced the cipher.
    EXPECT_EQ(chiffre.mid(20000), suite.mid(5000));

    // Deciphering takes the same step, because the step decides which blocks are enciphered and
    // which are copied.
    EXPECT_EQ(passe(false, mdp, chiffre, 4), clair);
}

TEST_F(Cryptage, StepOneEnciphersEveryBlockAndKeysDiffer)
{
    const QByteArray clair = octetsAleatoires(12000, 5);
    const QByteArray tout = passe(true, QStringLiteral("secret"), clair, 1);
    EXPECT_NE(tout.mid(5000, 5000), clair.mid(5000, 5000));
    EXPECT_NE(tout.mid(10000), clair.mid(10000));
    // Step 0 undoes what step 1 enciphered, so here 0 also means every block.
    EXPECT_EQ(passe(false, QStringLiteral("secret"), tout, 0), clair);

    const QByteArray autreCasse = passe(true, QStringLiteral("Secret"), clair, 1);
    EXPECT_EQ(autreCasse.size(), clair.size());
    EXPECT_NE(autreCasse, tout);
    // A wrong password is not detected: passe still expects the call to answer true, and only the
    // bytes differ.
    EXPECT_NE(passe(false, QStringLiteral("Secret"), tout, 1), clair);
}

TEST_F(Cryptage, PasswordCharactersAreTakenAsWindows1252Bytes)
{
    // "é" is the byte E9, so the same key as the one-byte text decoded from E9.
    const QByteArray clair("Une crème brûlée");
    const QString accentue = Codec1252::decode(QByteArray("cl\xE9"));
    EXPECT_EQ(passe(true, QStringLiteral("clé"), clair, 1), passe(true, accentue, clair, 1));
    EXPECT_NE(passe(true, QStringLiteral("clé"), clair, 1), passe(true, QStringLiteral("cle"), clair, 1));
}

TEST_F(Cryptage, PasswordOverSixteenCharactersIsRefusedAndNothingWritten)
{
    ASSERT_TRUE(writeBytes(chemin("entree.bin"), QByteArray("abc")));
    EXPECT_FALSE(CrypteFichier(true, QStringLiteral("12345678901234567"), chemin("entree.bin"),
                               chemin("nouveau.bin"), 4));
    EXPECT_FALSE(QFile::exists(chemin("nouveau.bin")));
    // ASSERT stops the test here, because the lines below index vues[0].
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("The password must be <=16 characters"));
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Aucune);
    EXPECT_EQ(repondeur.vues[0].boutons, BoutonsMessage::Ok);

    ASSERT_TRUE(writeBytes(chemin("existant.bin"), QByteArray("garde")));
    // Deciphering applies the same limit of 16 (this password has 17 letters), and a destination
    // that already exists keeps its bytes.
    EXPECT_FALSE(CrypteFichier(false, QStringLiteral("ABCDEFGHIJKLMNOPQ"), chemin("entree.bin"),
                               chemin("existant.bin"), 4));
    EXPECT_EQ(readBytes(chemin("existant.bin")), QByteArray("garde"));

    // Sixteen characters are accepted.
    EXPECT_TRUE(CrypteFichier(true, QStringLiteral("1234567890123456"), chemin("entree.bin"),
                              chemin("nouveau.bin"), 4));
    EXPECT_EQ(readBytes(chemin("nouveau.bin")).size(), 3);
    // One message for each of the two refusals, none for the accepted password.
    EXPECT_EQ(repondeur.vues.size(), 2u);
}

TEST_F(Cryptage, EmptySourceMissingSourceAndProgress)
{
    ASSERT_TRUE(writeBytes(chemin("existant.bin"), QByteArray("ancien contenu")));
    EXPECT_EQ(passe(true, QStringLiteral("x"), QByteArray(), 4), QByteArray());
    EXPECT_TRUE(QFile::exists(chemin("sortie.bin")));

    // A source that cannot be read leaves the destination as it was.
    EXPECT_FALSE(CrypteFichier(true, QStringLiteral("x"), chemin("absent.bin"), chemin("existant.bin"), 4));
    EXPECT_EQ(readBytes(chemin("existant.bin")), QByteArray("ancien contenu"));

    // Progress: whole percentages, each once, rising, ending at 100.
    ASSERT_TRUE(writeBytes(chemin("entree.bin"), octetsAleatoires(23000, 9)));
    std::vector<int> vus;
    EXPECT_TRUE(CrypteFichier(true, QStringLiteral("x"), chemin("entree.bin"), chemin("sortie.bin"), 4,
                              [&](int p) { vus.push_back(p); }));
    // 23000 bytes are five blocks: 5000/23000 is 21.7 %, cut to 21, then come 43, 65 and 86, and
    // the short last block gives 100. The 0 is reported before any block is done.
    EXPECT_EQ(vus, (std::vector<int>{0, 21, 43, 65, 86, 100}));
}
