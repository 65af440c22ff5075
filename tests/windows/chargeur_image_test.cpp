/*
 * Exercises the picture loader, from loading a picture through scaling, flipping, cropping and
 * captions to its insertion into a rich text, and also its clipboard helpers. The fixture loads a
 * small picture with four coloured corners into a label; the tests then change it and recognise
 * the result by its size and a few pixels. Scale factors, flips and the mouse selection are kept
 * by the loader and applied again at a rescale, so the order of calls within a test matters. The
 * RTF scaling test works on strings and does not use the loader.
 */
#include "platform/Rtf.h"
#include "platform/Twips.h"
#include "platform/widgets/TexteRiche.h"
#include "test_support.h"
#include "windows/ChargeurImage.h"
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include "platform/Dialogues.h"
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Four coloured quarters, so that each flip shows which corner went where.
QImage quartiers(int l, int h)
{
    QImage image(l, h, QImage::Format_RGB32);
    // Red is top left, green top right, blue bottom left and yellow bottom right. The middle
    // column and row belong to the right and lower quarters: in a 40 by 20 picture, yellow starts
    // at (20, 10).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            image.setPixel(x, y, x < l / 2 ? (y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                           : (y < h / 2 ? qRgb(0, 255, 0) : qRgb(255, 255, 0)));
    return image;
}

class Chargeur : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // picture.
        ASSERT_TRUE(dossier.isValid());
        fichier = dossier.filePath(QStringLiteral("quartiers.png"));
        ASSERT_TRUE(quartiers(40, 20).save(fichier));
        chargeur.PictureLoad(&boite, fichier);
    }
    // Mouse and caption positions are given in twips, 1440 to the inch. At 96 dots per inch, 20
    // pixels become 300 twips.
    static double twips(int pixels) { return double(pixels) * TwipsParPouce / DpiLogique(); }

    QTemporaryDir dossier;
    QString fichier;
    QLabel boite;
    // Declared after the label and therefore destroyed before it, so the box handed to PictureLoad
    // outlives the loader.
    ClsPictureLoader chargeur;
};
}

TEST_F(Chargeur, EchellesDesDeuxCotesOuDUnSeul)
{
    ASSERT_TRUE(chargeur.PictureIsAvailable());
    EXPECT_EQ(chargeur.Image().size(), QSize(40, 20));
    EXPECT_EQ(boite.pixmap().size(), QSize(40, 20));
    chargeur.PictureLoadToScale(0);  // 0 counts as 1
    EXPECT_EQ(chargeur.Image().size(), QSize(40, 20));
    EXPECT_DOUBLE_EQ(chargeur.ScaleSize(), 1);
    chargeur.PictureLoadToScale(2.5);
    // 40 × 2.5 = 100 and 20 × 2.5 = 50, which makes (99, 49) the last pixel, in the yellow corner.
    EXPECT_EQ(chargeur.Image().size(), QSize(100, 50));
    EXPECT_EQ(chargeur.Image().pixel(99, 49), qRgb(255, 255, 0));

    // The height alone: the width keeps its last factor.
    chargeur.PictureLoadToScale(1);
    // The three scaling modes exclude one another: turning one on turns the others off.
    chargeur.setDoHeightScaling(true);
    EXPECT_FALSE(chargeur.DoBothScaling());
    EXPECT_FALSE(chargeur.DoWidthScaling());
    chargeur.PictureLoadToScale(2);
    // The width stays at 40 × 1 while the height becomes 20 × 2 = 40.
    EXPECT_EQ(chargeur.Image().size(), QSize(40, 40));
    chargeur.setDoWidthScaling(true);
    EXPECT_FALSE(chargeur.DoHeightScaling());
    chargeur.PictureLoadToScale(0.5);
    // Factors apply to the loaded picture, not to the last result. The width is 40 × 0.5 = 20, and
    // the height keeps its factor 2 and stays 40.
    EXPECT_EQ(chargeur.Image().size(), QSize(20, 40));
    // Setting a flag false changes nothing else.
    chargeur.setDoWidthScaling(false);
    // Turning the width mode off does not bring back either of the others, so no mode is on at
    // this point.
    EXPECT_FALSE(chargeur.DoBothScaling());
    EXPECT_FALSE(chargeur.DoHeightScaling());
}

TEST_F(Chargeur, RetournementsGardesAuRechargement)
{
    chargeur.FlipHorizontal();
    EXPECT_TRUE(chargeur.FlipHStatus());
    // A horizontal flip swaps left and right, so the green top right corner is now at the origin.
    EXPECT_EQ(chargeur.Image().pixel(0, 0), qRgb(0, 255, 0));
    chargeur.PictureLoadToScale(2);
    EXPECT_TRUE(chargeur.FlipHStatus());
    EXPECT_EQ(chargeur.Image().size(), QSize(80, 40));
    // The rescale must not undo the flip: green is still at the left and red at the far right, x =
    // 79 of 80.
    EXPECT_EQ(chargeur.Image().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(chargeur.Image().pixel(79, 0), qRgb(255, 0, 0));

    chargeur.FlipVertical();
    EXPECT_TRUE(chargeur.FlipVStatus());
    // With both flips in force, the origin shows the opposite corner, yellow.
    EXPECT_EQ(chargeur.Image().pixel(0, 0), qRgb(255, 255, 0));
    chargeur.PictureLoadToScale(1);
    EXPECT_EQ(chargeur.Image().pixel(0, 0), qRgb(255, 255, 0));

    // A new load starts unflipped.
    chargeur.PictureLoad(&boite, fichier);
    EXPECT_FALSE(chargeur.FlipHStatus());
    EXPECT_FALSE(chargeur.FlipVStatus());
    EXPECT_EQ(chargeur.Image().pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(Chargeur, SelectionALaSourisEtRecadrage)
{
    chargeur.Crop(false);  // no selection: nothing happens
    EXPECT_EQ(chargeur.Image().size(), QSize(40, 20));
    // From the middle of the picture to its bottom right corner, in twips.
    chargeur.m_Pic_MouseDown(Qt::LeftButton, twips(20), twips(10));
    // An intermediate position of the drag. The final rectangle comes from the release at (40,
    // 20), so the crop below gives 20 by 10 and not 10 by 5.
    chargeur.m_Pic_MouseMove(Qt::LeftButton, twips(30), twips(15));
    chargeur.m_Pic_MouseUp(Qt::LeftButton, twips(40), twips(20));
    // The rectangle is drawn over the box, not into the picture.
    EXPECT_EQ(chargeur.Image().pixel(20, 10), qRgb(255, 255, 0));
    chargeur.Crop(false);
    EXPECT_EQ(chargeur.Image().size(), QSize(20, 10));
    EXPECT_EQ(chargeur.Image().pixel(0, 0), qRgb(255, 255, 0));
    // The selection stays: a rescale crops again, at the new scale.
    chargeur.PictureLoadToScale(2);
    // At scale 2 the picture is 80 by 40 and the selected quarter 40 by 20, which happens to equal
    // the size of the uncropped original.
    EXPECT_EQ(chargeur.Image().size(), QSize(40, 20));
    EXPECT_EQ(chargeur.Image().pixel(5, 5), qRgb(255, 255, 0));  // the corner itself is smoothed
}

TEST_F(Chargeur, LegendeEtInsertionDansLeTexte)
{
    // A larger picture leaves room for the caption inside the yellow quarter, which starts at
    // (100, 50).
    chargeur.PictureLoad(&boite, QImage(quartiers(200, 100)));
    // QImage shares its pixels until one side is written to, so this value keeps the picture as it
    // was before the caption.
    const QImage avant = chargeur.Image();
    chargeur.AfficheLegende(QStringLiteral("(c) Yann"), QStringLiteral("Sans"), 10, Qt::black, twips(110), twips(60));
    int changes = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (chargeur.Image().pixel(x, y) != avant.pixel(x, y)) {
                ++changes;
                // The caption is placed at (110, 60); the bounds allow one pixel of spill to the
                // left and above.
                EXPECT_GE(x, 109);
                EXPECT_GE(y, 59);
            }
    // The exact number of changed pixels depends on the font, so the test asks only for enough of
    // them to show that something was drawn.
    EXPECT_GT(changes, 20);

    QGuiApplication::clipboard()->setText(QStringLiteral("texte de l'utilisateur"));
    TexteRiche texte;
    texte.setText(QStringLiteral("Titre\r\nSuite"));
    // "Titre" and the CR LF make 7 characters, so the cursor stands just before "Suite".
    texte.setSelStart(7);
    std::vector<bool> changements;
    QObject::connect(&texte, &TexteRiche::Change, [&](bool parUtilisateur) { changements.push_back(parUtilisateur); });
    // False although a picture is present: this status becomes true only with the insertion by
    // Paste.
    EXPECT_FALSE(chargeur.PictureIsLoaded());
    chargeur.Paste(&texte);
    // The inserted picture shows up in the text as the object replacement character U+FFFC,
    // followed by a line break of its own.
    EXPECT_EQ(texte.Text(), QStringLiteral("Titre\r\n") + QChar(0xFFFC) + QStringLiteral("\r\nSuite"));
    // In the document a line break is one position, against two characters in Text(), so 7 becomes
    // 6 here.
    const QImage inseree = ImageALaPosition(*texte.document(), 6);
    EXPECT_EQ(inseree.size(), QSize(200, 100));
    EXPECT_TRUE(chargeur.PictureIsLoaded());
    // Without this check, the loop below would pass on an empty list.
    ASSERT_FALSE(changements.empty());
    for (bool parUtilisateur : changements)
        EXPECT_FALSE(parUtilisateur);  // the program's insertion, not the user's
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("texte de l'utilisateur"));
}

TEST_F(Chargeur, MiseALEchelleDesImagesDuRtf)
{
    const QString rtf = QStringLiteral("{\\rtf1{\\pict\\jpegblip\\picw10\\pich10\\picwgoal150\\pichgoal150 ffd8}"
                                       "{\\pict\\pngblip\\picwgoal300\\pichgoal90 8950}}");
    const QString une = EchelleImagesRtf(rtf, 0.5);
    // A factor of 0.5 is written as 50 percent for both axes, right after the last goal value and
    // before the blank that ends it. The goal values themselves do not change.
    EXPECT_EQ(une, QStringLiteral("{\\rtf1{\\pict\\jpegblip\\picw10\\pich10\\picwgoal150\\pichgoal150\\picscalex50"
                                  "\\picscaley50 ffd8}{\\pict\\pngblip\\picwgoal300\\pichgoal90\\picscalex50\\picscaley50 8950}}"));
    // Rescaled again: the goal group now runs to the first pair, and a second pair follows it.
    EXPECT_EQ(EchelleImagesRtf(une, 2).count(QStringLiteral("\\picscalex200\\picscaley200")), 2);
    // The old pair is kept and the new one written behind it. The count is 2 because the text
    // holds two pictures.
    EXPECT_EQ(EchelleImagesRtf(une, 2).count(QStringLiteral("\\picscalex50\\picscaley50\\picscalex200")), 2);
    // No blank after the goal: left as it is.
    EXPECT_EQ(EchelleImagesRtf(QStringLiteral("\\picwgoal15"), 0.5), QStringLiteral("\\picwgoal15"));
}

TEST_F(Chargeur, MetafichierNonLu)
{
    // A WMF file (placeable header) is not read: nothing is drawn, and a rescale does nothing.
    const QString wmf = dossier.filePath(QStringLiteral("dessin.wmf"));
    ASSERT_TRUE(testsupport::writeBytes(wmf, QByteArray::fromHex("d7cdc69a0000000000001027e803e8030000000000000000")));
    // SetUp has already loaded a picture, so the checks below also show that an unreadable file
    // clears both the former image and the label.
    chargeur.PictureLoad(&boite, wmf);
    EXPECT_FALSE(chargeur.PictureIsAvailable());
    EXPECT_TRUE(chargeur.Image().isNull());
    chargeur.PictureLoadToScale(2);
    EXPECT_TRUE(chargeur.Image().isNull());
    EXPECT_TRUE(boite.pixmap().isNull());
}

TEST_F(Chargeur, PressePapierDecritEtVideSurDemande)
{
    QClipboard *pp = QGuiApplication::clipboard();
    RepondeurScripte repondeur;
    using Formats = std::vector<std::pair<const char *, QByteArray>>;
    auto donnees = [pp](const Formats &formats) {
        // setMimeData takes ownership of this object, so it must not be deleted here.
        auto *d = new QMimeData;
        for (const auto &[format, octets] : formats)
            d->setData(QString::fromLatin1(format), octets);
        pp->setMimeData(d);
    };
    // The first kind present, in the loader's order: text before a picture, a picture before RTF.
    pp->clear();
    EXPECT_EQ(chargeur.ClipBoardFormat(), QStringLiteral("Empty"));
    struct Cas {
        Formats formats;
        const char *attendu;
    };
    // Encoded in memory. The format has to be named, as there is no file extension to derive it
    // from.
    const QByteArray png = [] {
        QByteArray o;
        QBuffer b(&o);
        b.open(QIODevice::WriteOnly);
        quartiers(4, 4).save(&b, "PNG");
        return o;
    }();
    // Each of the first four cases offers several kinds at once, and the expected name tells which
    // one wins. A kind unknown to the loader counts as an empty clipboard.
    const Cas cas[] = {
        {{{"text/plain", "abc"}, {"application/x-qt-image", png}, {"text/rtf", "{\\rtf1 x}"}}, "vbCFText"},
        {{{"application/x-qt-image", png}, {"text/rtf", "{\\rtf1 x}"}}, "vbCFBitmap"},
        {{{"text/rtf", "{\\rtf1 x}"}, {"image/x-wmf", "x"}}, "vbCFRTF"},
        {{{"image/x-wmf", "x"}, {"image/x-emf", "x"}}, "vbCFMetafile"},
        {{{"image/x-emf", "x"}}, "vbCFEMetaFile"},
        {{{"text/uri-list", "file:///tmp/photo.jpg\r\n"}}, "vbCFFiles"},
        {{{"application/x-mijotin-inconnu", "x"}}, "Empty"},
    };
    // Setting new data replaces the whole content of the clipboard, so nothing is left over from
    // the previous case.
    for (const Cas &c : cas) {
        donnees(c.formats);
        EXPECT_EQ(chargeur.ClipBoardFormat(), QString::fromLatin1(c.attendu));
    }

    // Nothing to clear: no question.
    pp->clear();
    chargeur.ClipBoardClear();
    EXPECT_TRUE(repondeur.vues.empty());
    // Asked: Yes keeps the user's text, No clears it; automatically, it goes without a question.
    pp->setText(QStringLiteral("à garder"));
    // The question is whether to keep the data, so Yes means that nothing is cleared in spite of
    // the name of the method.
    repondeur.prevoitReponse(ReponseMessage::Oui);
    chargeur.ClipBoardClear();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte,
              QStringLiteral("You have data in the clipboard.\r\nDo you want to keep it for use in other programs?"));
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Information);
    EXPECT_EQ(repondeur.vues[0].boutons, BoutonsMessage::OuiNon);
    EXPECT_EQ(repondeur.vues[0].titre, NomApplication());
    EXPECT_EQ(pp->text(), QStringLiteral("à garder"));
    repondeur.prevoitReponse(ReponseMessage::Non);
    chargeur.ClipBoardClear();
    EXPECT_EQ(repondeur.vues.size(), 2u);
    EXPECT_EQ(chargeur.ClipBoardFormat(), QStringLiteral("Empty"));
    pp->setImage(quartiers(4, 4));
    chargeur.ClipBoardClear(true);
    // Still two questions: with true as argument, the picture is cleared without a third one.
    EXPECT_EQ(repondeur.vues.size(), 2u);
    EXPECT_EQ(chargeur.ClipBoardFormat(), QStringLiteral("Empty"));

    // The description box: OK only, under the class's name.
    chargeur.About();
    ASSERT_EQ(repondeur.vues.size(), 3u);
    EXPECT_EQ(repondeur.vues[2].titre, QStringLiteral("ClsPictureLoader"));
    EXPECT_EQ(repondeur.vues[2].boutons, BoutonsMessage::Ok);
    EXPECT_FALSE(repondeur.vues[2].texte.isEmpty());
}
