/*
 * Checks the way a recipe title leads to its photo: ChercheFichierPhoto turns the title into file
 * names and finds one on disk, then ChargePhotoRecette reads it, deciphering it first when it is a
 * ".CRY" file. CryptePhoto makes such files by putting the author and a "#" before the JPEG and
 * enciphering the whole. Each test works in its own temporary program folder, and the paths in
 * CheminsFichiers must be set to that folder before any lookup. The scripted responder records the
 * message boxes, so a test can also require silence.
 */
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Photos.h"
#include "shared/CrypteFichier.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
// Draws a colour gradient and returns it as JPEG bytes. Red grows with x and green with y: at x =
// 32 of 64, red is 32 * 255 / 64 = 127. The buffer writes straight into octets, so no file is
// involved.
QByteArray jpegDegrade(int l, int h)
{
    QImage image(l, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            image.setPixel(x, y, qRgb(x * 255 / l, y * 255 / h, (3 * x + y) % 256));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "JPEG", 90);
    return octets;
}

// A program folder whose photo folder is spelled "PHOTOS", to show that its name too is matched
// regardless of case.
class Photos : public ::testing::Test {
protected:
    // The folder is checked first because the paths are built from it. If it could not be created,
    // the failed ASSERT keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        RemplitCheminsFichiers(dossier.path());
        QDir(dossier.path()).mkpath(QStringLiteral("PHOTOS"));
        QDir(dossier.path()).mkpath(QStringLiteral("Tmp"));
    }
    QString photo(const QString &nom) const { return dossier.filePath(QStringLiteral("PHOTOS/") + nom); }
    // Enciphers plain content as the photo files are enciphered.
    void ecritCryptee(const QString &nom, const QByteArray &clair)
    {
        // CrypteFichier works from file to file, so the plain content passes through a work file
        // outside the photo folder, where no lookup can find it.
        const QString source = dossier.filePath(QStringLiteral("clair.tmp"));
        ASSERT_TRUE(writeBytes(source, clair));
        ASSERT_TRUE(CrypteFichier(true, MotDePassePhotos, source, photo(nom), PasCryptagePhotos));
    }

    QTemporaryDir dossier;
    RepondeurScripte repondeur;
};
}

TEST_F(Photos, LookupByTitleTriesTheThreeNamesRegardlessOfCase)
{
    // One file for each naming rule; "Far_breton" exists in both forms to show which one wins. The
    // content "x" is no image, which does not matter as the lookup goes by name.
    for (const char *nom : {"tarte aux pommes.JPG", "Creme_brulee.cry", "Gratin dauphinois2.jpg", "Tarte_.jpg",
                            "Far_breton.jpg", "Far_breton.CRY"})
        ASSERT_TRUE(writeBytes(photo(QString::fromUtf8(nom)), "x"));
    QDir(dossier.path()).mkpath(QStringLiteral("PHOTOS/Quiche.jpg"));  // a folder is no photo

    // nomFichier is the name built from the title, surDisque the spelling found in the folder. An
    // empty surDisque means that no path is expected, while nomFichier is filled even then.
    struct Cas {
        const char *titre;
        bool trouve, crypte;
        const char *nomFichier, *surDisque;
    };
    // The names built are the title itself with ".jpg", then the title without accents and with
    // "_" for blanks, first with ".jpg" and then with ".CRY". Characters such as ":" and "/" are
    // dropped, and a failed search leaves the second name, as for "Pate_en_croute.jpg".
    const Cas cas[] = {
        {"Tarte aux pommes", true, false, "Tarte aux pommes.jpg", "tarte aux pommes.JPG"},
        {"Crème brûlée", true, true, "Creme_brulee.CRY", "Creme_brulee.cry"},
        {"Gratin: dauphinois/2", true, false, "Gratin dauphinois2.jpg", "Gratin dauphinois2.jpg"},
        {"Tarte {2}", true, false, "Tarte_.jpg", "Tarte_.jpg"},  // up to "{", trailing blank kept
        {"Far breton", true, false, "Far_breton.jpg", "Far_breton.jpg"},  // plain before enciphered
        {"Pâté en croûte", false, false, "Pate_en_croute.jpg", ""},
        {"Quiche", false, false, "Quiche.jpg", ""},
    };
    for (const Cas &c : cas) {
        const FichierPhoto f = ChercheFichierPhoto(QString::fromUtf8(c.titre));
        EXPECT_EQ(f.trouve, c.trouve) << c.titre;
        EXPECT_EQ(f.crypte, c.crypte) << c.titre;
        EXPECT_EQ(f.nomFichier.toStdString(), c.nomFichier) << c.titre;
        EXPECT_EQ(f.chemin, *c.surDisque ? photo(QString::fromUtf8(c.surDisque)) : QString()) << c.titre;
    }
}

TEST_F(Photos, EncipheredJpegGivesBackTheExactImageAndItsAuthor)
{
    const QByteArray jpeg = jpegDegrade(64, 48);
    // The original stays outside the photo folder, so the lookup further down can only find the
    // enciphered file.
    const QString original = dossier.filePath(QStringLiteral("Crème brûlée.jpg"));
    ASSERT_TRUE(writeBytes(original, jpeg));
    EXPECT_EQ(NomFichierCry(original), QStringLiteral("Creme_brulee.CRY"));
    const QString auteur = QStringLiteral("Élodie Lefèvre");
    ASSERT_TRUE(CryptePhoto(original, auteur, photo(NomFichierCry(original))));
    EXPECT_FALSE(QFileInfo::exists(original + QLatin1Char('2')));  // work file gone

    // Enciphered indeed: neither the header nor the JPEG's first bytes are readable in the file.
    const QByteArray fichier = readBytes(photo(QStringLiteral("Creme_brulee.CRY")));
    // The header is the author plus one "#", 14 + 1 = 15 bytes here. Each accented letter takes a
    // single byte; in UTF-8 the two of them would add 2 more.
    EXPECT_EQ(fichier.size(), jpeg.size() + auteur.size() + 1);
    EXPECT_FALSE(fichier.contains(QByteArray("Lef")));
    EXPECT_FALSE(fichier.mid(auteur.size() + 1).startsWith(jpeg.left(16)));

    const FichierPhoto f = ChercheFichierPhoto(QStringLiteral("Crème brûlée"));
    ASSERT_TRUE(f.trouve);
    ASSERT_TRUE(f.crypte);
    QImage image;
    QString lu;
    // Starts at -1, so the check for 100 fails if the progress function is never called.
    int dernier = -1;
    ASSERT_TRUE(ChargePhotoRecette(f, image, lu, [&](int p) { dernier = p; }));
    EXPECT_EQ(lu, auteur);
    // Compared with the decoded JPEG and not with the gradient, because JPEG compression already
    // changed the pixels.
    EXPECT_EQ(image, QImage::fromData(jpeg));
    EXPECT_EQ(dernier, 100);
    EXPECT_FALSE(QFileInfo::exists(CheminsFichiers.CheminPhotoRecette));
    EXPECT_TRUE(repondeur.vues.empty());

    // Deciphered to a file: the JPEG byte for byte.
    const QString sortie = dossier.filePath(QStringLiteral("sortie.jpg"));
    ASSERT_TRUE(LitPhotoCryptee(lu, MotDePassePhotos, f.chemin, sortie));
    EXPECT_EQ(readBytes(sortie), jpeg);
}

TEST_F(Photos, AuthorLimitsWhenEnciphering)
{
    const QString original = dossier.filePath(QStringLiteral("Far.jpg"));
    ASSERT_TRUE(writeBytes(original, jpegDegrade(8, 8)));
    const QString cry = photo(QStringLiteral("Far.CRY"));

    // 149 characters is the longest author accepted; 150 is refused below.
    const QString long149(149, QLatin1Char('a'));
    ASSERT_TRUE(CryptePhoto(original, long149, cry));
    QImage image;
    QString auteur;
    ASSERT_TRUE(ChargePhotoRecette(ChercheFichierPhoto(QStringLiteral("Far")), image, auteur));
    EXPECT_EQ(auteur, long149);
    // auteur still holds the 149 letters of the previous load, so finding it empty afterwards
    // proves that the load resets it.
    ASSERT_TRUE(CryptePhoto(original, QString(), cry));  // no author at all
    ASSERT_TRUE(ChargePhotoRecette(ChercheFichierPhoto(QStringLiteral("Far")), image, auteur));
    EXPECT_EQ(auteur, QString());

    // Removed so that the checks below show that a refused call creates no file.
    QFile::remove(cry);
    // One too long, one holding the "#" that ends the header, and one with a letter that
    // Windows-1252 does not have.
    for (const QString &refuse : {QString(150, QLatin1Char('a')), QStringLiteral("a#b"), QStringLiteral("Ω")})
        EXPECT_FALSE(CryptePhoto(original, refuse, cry)) << refuse.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cry));
    const QString vide = dossier.filePath(QStringLiteral("Vide.jpg"));
    ASSERT_TRUE(writeBytes(vide, QByteArray()));
    EXPECT_FALSE(CryptePhoto(vide, QStringLiteral("x"), cry));
    EXPECT_FALSE(CryptePhoto(dossier.filePath(QStringLiteral("absente.jpg")), QStringLiteral("x"), cry));
    EXPECT_FALSE(QFileInfo::exists(cry));
}

TEST_F(Photos, ForeignDamagedOrEmptyFilesAreRefusedCleanly)
{
    const QByteArray jpeg = jpegDegrade(32, 32);
    // A plain JPEG given the enciphered extension: deciphering gives noise.
    ASSERT_TRUE(writeBytes(photo(QStringLiteral("Etranger.CRY")), jpeg));
    ASSERT_TRUE(writeBytes(photo(QStringLiteral("Vide.CRY")), QByteArray()));
    // 150 characters without a "#" leave no room for a valid header, whose author stops at 149.
    ecritCryptee(QStringLiteral("SansDiese.CRY"), QByteArray(150, 'A') + jpeg);
    ecritCryptee(QStringLiteral("PasUneImage.CRY"), "Auteur#" + QByteArray(300, 'z'));
    ecritCryptee(QStringLiteral("EnTeteSeul.CRY"), "Auteur#");
    ASSERT_TRUE(writeBytes(photo(QStringLiteral("Zero.jpg")), QByteArray()));
    ASSERT_TRUE(writeBytes(photo(QStringLiteral("Texte.jpg")), "ceci n'est pas une photo"));

    struct Cas {
        const char *titre;
        bool message;  // "Problème de lecture du fichier photo (...)"
    };
    // The box is for a header that cannot be read, in an empty file or one without a "#" in time.
    // Content that is not an image is refused without a message, enciphered or not.
    const Cas cas[] = {{"Etranger", false}, {"Vide", true},  {"SansDiese", true}, {"PasUneImage", false},
                       {"EnTeteSeul", false}, {"Zero", false}, {"Texte", false}};
    for (const Cas &c : cas) {
        repondeur.vues.clear();
        const FichierPhoto f = ChercheFichierPhoto(QString::fromLatin1(c.titre));
        ASSERT_TRUE(f.trouve) << c.titre;
        // Both outputs start filled, so the checks below prove that a failed load clears them and
        // leaves no earlier photo or author behind.
        QImage image(4, 4, QImage::Format_RGB32);
        QString auteur = QStringLiteral("x");
        EXPECT_FALSE(ChargePhotoRecette(f, image, auteur)) << c.titre;
        EXPECT_TRUE(image.isNull()) << c.titre;
        EXPECT_TRUE(auteur.isEmpty()) << c.titre;
        EXPECT_FALSE(QFileInfo::exists(CheminsFichiers.CheminPhotoRecette)) << c.titre;
        if (c.message) {
            ASSERT_EQ(repondeur.vues.size(), 1u) << c.titre;
            EXPECT_EQ(repondeur.vues[0].texte,
                      QStringLiteral("Problème de lecture du fichier photo (") + f.chemin + QLatin1Char(')'));
            EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
        } else if (QByteArray(c.titre) != "Etranger") {  // noise may or may not hold a "#"
            EXPECT_TRUE(repondeur.vues.empty()) << c.titre;
        }
    }
}
