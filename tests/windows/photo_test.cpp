#include "environnement_fenetres.h"
#include "platform/Twips.h"
#include "recipes/Photos.h"
#include "shared/FonctionsChaine.h"
#include "platform/Rtf.h"
#include "platform/widgets/TexteRiche.h"
#include "windows/FenetrePhoto.h"
#include <QBuffer>
#include <QLabel>

namespace {
QByteArray jpeg(int l, int h)
{
    QImage image(l, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            image.setPixel(x, y, qRgb(x * 255 / l, y * 255 / h, (5 * x + 3 * y) % 256));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "JPEG", 85);
    return octets;
}

QImage decode(const QByteArray &octets)
{
    return QImage::fromData(octets, "JPEG").convertToFormat(QImage::Format_RGB32);
}

class Photo : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        QDir(dossier.path()).mkpath(QStringLiteral("Photos"));
        for (const auto &[nom, valeur] : {std::pair{"PHOTO_HAUTEUR", "3000"}, {"PHOTO_LARGEUR", "3000"},
                                          {"PHOTO_POS_HAUT", "300"}, {"PHOTO_POS_GAUCHE", "450"}})
            ModifieValeurOption(QString::fromLatin1(nom), QString::fromLatin1(valeur));
        RatioPhoto = 0;
    }
    void TearDown() override
    {
        delete (frmPhoto::existe() ? frmPhoto::instance() : nullptr);
        EnvironnementFenetres::TearDown();
    }
    QString photo(const QString &nom) const { return dossier.filePath(QStringLiteral("Photos/") + nom); }
    // Writes a JPEG and enciphers it into the photo folder as the administrator's command does.
    void ecritCry(const QString &nomCry, const QByteArray &octetsJpeg, const QString &auteur)
    {
        const QString source = dossier.filePath(QStringLiteral("source.jpg"));
        ASSERT_TRUE(testsupport::writeBytes(source, octetsJpeg));
        ASSERT_TRUE(CryptePhoto(source, auteur, photo(nomCry)));
    }
    static bool visible() { return frmPhoto::existe() && frmPhoto::instance()->isVisible(); }
    static int twips(int pixels) { return PixelsVersTwips(pixels); }
};
}

TEST_F(Photo, PhotoCrypteeAfficheeTelleQuelleDansSaFenetre)
{
    const QByteArray octets = jpeg(160, 100);
    ecritCry(QStringLiteral("Creme_brulee.CRY"), octets, QStringLiteral("Jeanne Le Goff"));

    QString nom;
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Crème brûlée{2}"), nom, true));
    EXPECT_EQ(nom, QStringLiteral("Creme_brulee.CRY"));
    ASSERT_TRUE(visible());
    frmPhoto *f = frmPhoto::instance();
    // Caption off: the picture shown is exactly the enciphered JPEG, decoded.
    EXPECT_EQ(f->ImageAffichee().convertToFormat(QImage::Format_RGB32), decode(octets));
    EXPECT_EQ(f->Image1->toolTip(), QStringLiteral("Creme_brulee.CRY"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Crème brûlée"));
    EXPECT_TRUE(f->Image1->isVisible());
    EXPECT_EQ(f->Image1->size(), f->size());
    EXPECT_FALSE(QFileInfo::exists(CheminsFichiers.CheminPhotoRecette));
    EXPECT_TRUE(repondeur.vues.empty());

    // Height from the settings, width by the photo's proportions, place memorised in twips.
    EXPECT_DOUBLE_EQ(RatioPhoto, 1.6);
    EXPECT_NEAR(twips(f->height()), 3000, 15);
    EXPECT_NEAR(twips(f->width()), 4800, 30);
    EXPECT_NEAR(twips(f->x()), 450, 15);
    EXPECT_NEAR(twips(f->y()), 300, 15);
    EXPECT_NEAR(LitNombre(ValeurOption(QStringLiteral("PHOTO_LARGEUR"))), 4800, 30);

    // Asked again while shown: neither read nor deciphered again (a now unreadable file goes unnoticed).
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Creme_brulee.CRY")), "abîmé"));
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Crème brûlée"), nom, true));
    EXPECT_TRUE(visible());
    EXPECT_TRUE(repondeur.vues.empty());
}

TEST_F(Photo, PhotoIllisibleOuAbsenteMasqueLaFenetre)
{
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Far_breton.jpg")), jpeg(90, 120)));
    // A JPEG merely renamed ".CRY": deciphered, it is noise, whether or not a "#" happens to lie in its
    // first bytes.
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Quiche.CRY")), jpeg(64, 64)));
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Vide.jpg")), QByteArray()));
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Abime.jpg")), QByteArray("\xFF\xD8\xFF garbage", 12)));
    struct Cas {
        const char *titre;
        bool existe;
        int messages;
    };
    for (const Cas &c : {Cas{"Quiche", true, -1}, Cas{"Vide", true, 0}, Cas{"Abime", true, 0}, Cas{"Pot-au-feu", false, 0}}) {
        QString nom;
        ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Far breton"), nom, true));
        ASSERT_TRUE(visible());
        repondeur.vues.clear();
        EXPECT_EQ(AffichePhotoRecette(QString::fromLatin1(c.titre), nom, true), c.existe) << c.titre;
        EXPECT_FALSE(visible()) << c.titre;
        if (c.messages >= 0) {
            EXPECT_EQ(int(repondeur.vues.size()), c.messages) << c.titre;
        }
        EXPECT_FALSE(QFileInfo::exists(CheminsFichiers.CheminPhotoRecette)) << c.titre;
        // The window no longer claims to show the previous photo.
        if (c.existe) {
            EXPECT_NE(frmPhoto::instance()->Image1->toolTip(), QStringLiteral("Far_breton.jpg")) << c.titre;
        }
    }
}

TEST_F(Photo, MessageDuFichierCrypteSansAuteur)
{
    // Enciphered as the photos are, but with no "#" in its first 150 bytes.
    const QString clair = dossier.filePath(QStringLiteral("clair.bin"));
    ASSERT_TRUE(testsupport::writeBytes(clair, QByteArray(150, 'A') + jpeg(40, 40)));
    ASSERT_TRUE(CrypteFichier(true, MotDePassePhotos, clair, photo(QStringLiteral("Quiche.CRY")), PasCryptagePhotos));
    QString nom;
    EXPECT_TRUE(AffichePhotoRecette(QStringLiteral("Quiche"), nom, true));
    ASSERT_EQ(repondeur.textes().size(), 1);
    EXPECT_EQ(repondeur.textes().front(),
              QStringLiteral("Problème de lecture du fichier photo (") + photo(QStringLiteral("Quiche.CRY")) + ')');
    EXPECT_FALSE(visible());
}

TEST_F(Photo, LaFenetreGardeLesProportionsDeLaPhoto)
{
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Far_breton.jpg")), jpeg(200, 100)));
    QString nom;
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Far breton"), nom, true));
    frmPhoto *f = frmPhoto::instance();
    ASSERT_NEAR(twips(f->width()), 6000, 30);

    // Dragged down to 600 twips of height: springs back to 1000, the width following.
    f->resize(f->width(), TwipsVersPixels(600));
    EXPECT_NEAR(twips(f->height()), 1000, 15);
    EXPECT_NEAR(twips(f->width()), 2000, 30);
    EXPECT_NEAR(LitNombre(ValeurOption(QStringLiteral("PHOTO_HAUTEUR"))), 1000, 15);

    // Widened by the user: the height follows the width.
    f->resize(TwipsVersPixels(4000), f->height());
    EXPECT_NEAR(twips(f->width()), 4000, 15);
    EXPECT_NEAR(twips(f->height()), 2000, 30);
    EXPECT_EQ(f->Image1->size(), f->size());
    EXPECT_NEAR(LitNombre(ValeurOption(QStringLiteral("PHOTO_LARGEUR"))), 4000, 15);

    // Narrowed: the width follows the height, which the user did not change.
    f->resize(TwipsVersPixels(3000), f->height());
    EXPECT_NEAR(twips(f->width()), 4000, 30);

    // Losing the focus stores the place.
    f->move(TwipsVersPixels(900), TwipsVersPixels(1200));
    f->Form_LostFocus();
    EXPECT_NEAR(LitNombre(ValeurOption(QStringLiteral("PHOTO_POS_GAUCHE"))), 900, 15);
    EXPECT_NEAR(LitNombre(ValeurOption(QStringLiteral("PHOTO_POS_HAUT"))), 1200, 15);
}

TEST_F(Photo, LegendeDeLAuteurSurLaPhoto)
{
    const QByteArray octets = jpeg(300, 200);
    ecritCry(QStringLiteral("Kouign_amann.CRY"), octets, QStringLiteral("Yann"));
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Far_breton.jpg")), octets));
    LiensFenetres.MenuReserveLegendePhoto = [] { return true; };

    QString nom;
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Kouign amann"), nom, true));
    const QImage avec = frmPhoto::instance()->ImageAffichee().convertToFormat(QImage::Format_RGB32);
    const QImage photoSeule = decode(octets);
    ASSERT_EQ(avec.size(), photoSeule.size());
    // The caption sits low in the picture: the top half is untouched, the bottom band is not.
    int hautChange = 0, basChange = 0;
    for (int y = 0; y < avec.height(); ++y)
        for (int x = 0; x < avec.width(); ++x)
            if (avec.pixel(x, y) != photoSeule.pixel(x, y))
                ++(y < avec.height() / 2 ? hautChange : basChange);
    EXPECT_EQ(hautChange, 0);
    EXPECT_GT(basChange, 100);

    // A long thin strip no caption can span is still drawn, its caption at the largest size.
    ecritCry(QStringLiteral("Bande.CRY"), jpeg(20000, 2), QStringLiteral("Yann"));
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Bande"), nom, true));
    EXPECT_EQ(frmPhoto::instance()->ImageAffichee().size(), QSize(20000, 2));

    // A plain JPEG has no author: no caption.
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Far breton"), nom, true));
    EXPECT_EQ(frmPhoto::instance()->ImageAffichee().convertToFormat(QImage::Format_RGB32), photoSeule);
}

TEST_F(Photo, PhotoIncrusteeDansLeTexteSurSaLargeur)
{
    TexteRiche texte;
    texte.resize(400, 300);
    texte.setText(QStringLiteral("Far breton\r\nPruneaux"));
    std::vector<bool> changements;
    QObject::connect(&texte, &TexteRiche::Change, [&](bool parUtilisateur) { changements.push_back(parUtilisateur); });
    const QImage photoSeule = decode(jpeg(200, 100));
    IncrustePhotoRecette(&texte, photoSeule, QString());
    EXPECT_EQ(texte.Text(), QChar(0xFFFC) + QStringLiteral("\r\nFar breton\r\nPruneaux"));
    const int largeur = int(texte.viewport()->width() - 2 * texte.document()->documentMargin());
    const QImage inseree = ImageALaPosition(*texte.document(), 0);
    EXPECT_NEAR(inseree.width(), largeur, 1);
    EXPECT_NEAR(inseree.height(), largeur / 2, 1);
    // The program's insertions (the picture, the line break), none the user's.
    EXPECT_FALSE(changements.empty());
    EXPECT_EQ(std::count(changements.begin(), changements.end(), true), 0);
    EXPECT_FALSE(visible());
}

// Runs once the recipe window's text box is the rich text box the display fills.
TEST_F(Photo, PhotoIncrusteeDansLaRecetteAffichee)
{
    // With embedding on, the photo goes into the recipe text and the window stays hidden.
    ModifieValeurOption(QStringLiteral("INCRUSTER_PHOTO_DANS_TEXTE"), QStringLiteral("O"));
    ASSERT_TRUE(testsupport::writeBytes(photo(QStringLiteral("Far_breton.jpg")), jpeg(200, 100)));
    auto *recette = qobject_cast<TexteRiche *>(frmListeRecettes::instance()->TexteRecette1);
    if (!recette)
        GTEST_SKIP() << "the recipe text box is not a rich text box yet";
    recette->setText(QStringLiteral("Far breton"));
    QString nom;
    ASSERT_TRUE(AffichePhotoRecette(QStringLiteral("Far breton"), nom, true));
    EXPECT_EQ(recette->Text(), QChar(0xFFFC) + QStringLiteral("\r\nFar breton"));
    EXPECT_FALSE(visible());
}
