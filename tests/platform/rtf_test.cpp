/*
 * Checks that styled text and pictures survive being written as RTF and read back, through the
 * TexteRiche box and through LitRtf on a bare document. The helpers build one rich sample, and
 * attributs turns a box into text so that two boxes can be compared character by character.
 * Further tests cover scaled pictures, a fragment pasted into another box, a saved file read by an
 * external Python script, and malformed input. Positions are counted in Text, where a line break
 * takes two characters, except where the code works on a QTextDocument directly.
 */
#include "platform/Couleurs.h"
#include "platform/Rtf.h"
#include "platform/widgets/TexteRiche.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {
// The start must come first: setting it clears the selection, so a length set earlier would be
// lost.
void selectionne(TexteRiche &t, int debut, int longueur)
{
    t.setSelStart(debut);
    t.setSelLength(longueur);
}

QImage degrade(int l, int h)
{
    QImage image(l, h, QImage::Format_RGB32);
    // Red follows x, green follows y and blue their sum, so a picture that comes back mirrored,
    // turned or with swapped channels is not equal to the original.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            image.setPixel(x, y, qRgb(x * 255 / l, y * 255 / h, (x + y) % 256));
    return image;
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, format);
    return octets;
}

// The attributes of every character of Text, one line per character, to compare two boxes.
std::string attributs(TexteRiche &t)
{
    // Reading goes through the selection, so the box's own selection ends up on the last character
    // read. CR and LF are skipped but still counted in k, which makes a shift of position show up
    // as a difference.
    QStringList r;
    const QString texte = t.Text();
    for (int k = 0; k < texte.size(); ++k) {
        if (texte[k] == QLatin1Char('\r') || texte[k] == QLatin1Char('\n'))
            continue;
        selectionne(t, k, 1);
        r << QStringLiteral("%1 %2 c%3 b%4 i%5 u%6 s%7")
                 .arg(k)
                 .arg(texte[k])
                 .arg(t.SelColor())
                 .arg(t.SelBold())
                 .arg(t.SelItalic())
                 .arg(t.SelUnderline())
                 .arg(t.SelFontSize());
    }
    return r.join(QLatin1Char('\n')).toStdString();
}

// Accents and the euro sign exist in Windows-1252, omega does not, and braces and backslash are
// RTF syntax, so each takes a different path in the writer. The empty line is where the photo
// goes.
const QString Texte = QStringLiteral("Crème brûlée\r\n50 € d'œufs {x} \\ Ω\tfin\r\n\r\nDernière ligne");

// A box holding every kind of content the writer handles.
void remplit(TexteRiche &t, const QByteArray &jpeg)
{
    t.setText(Texte);
    // Offsets are looked up in the text read back from the box; they stay valid below because
    // styling moves no character.
    const QString s = t.Text();
    selectionne(t, 0, 12);
    t.setSelBold(true);
    selectionne(t, s.indexOf(QStringLiteral("50 €")), 4);
    t.setSelColor(RGB(255, 0, 0));
    selectionne(t, s.indexOf(QStringLiteral("œufs")), 4);
    t.setSelItalic(true);
    t.setSelColor(RGB(0, 0, 230));
    selectionne(t, s.indexOf(QStringLiteral("fin")), 3);
    t.setSelUnderline(true);
    selectionne(t, s.indexOf(QStringLiteral("Dernière")), 8);
    t.setSelFontSize(18);
    t.setSelFontName(QStringLiteral("DejaVu Serif"));
    // The photo on the empty line.
    t.setSelStart(s.indexOf(QStringLiteral("\r\n\r\n")) + 2);
    // A failed ASSERT leaves only this helper; the calling test goes on and would then compare a
    // box without a photo.
    ASSERT_TRUE(t.InsereImage(QImage::fromData(jpeg), jpeg, QSizeF(80, 60)));
}

// Document position of the first picture.
int positionImage(const QTextDocument &doc)
{
    // Qt stores an inline picture as one object replacement character. Without a picture the
    // result is -1, which the caller must check.
    const QString brut = doc.toRawText();
    return static_cast<int>(brut.indexOf(QChar::ObjectReplacementCharacter));
}
}

TEST(Rtf, RoundTripKeepsTextAttributesAndPhoto)
{
    const QByteArray jpeg = encode(degrade(40, 30), "JPEG");
    TexteRiche a;
    remplit(a, jpeg);
    const QString rtf = a.TextRTF();
    EXPECT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252")));
    // In Windows-1252 è is E8, û is FB and é is E9; plain letters are written as they are.
    EXPECT_TRUE(rtf.contains(QLatin1String("Cr\\'e8me br\\'fbl\\'e9e")));
    EXPECT_TRUE(rtf.contains(QLatin1String("\\'80")));      // euro sign, Windows-1252 0x80
    EXPECT_TRUE(rtf.contains(QLatin1String("\\u937?")));    // omega, outside the code page
    EXPECT_TRUE(rtf.contains(QLatin1String("\\{x\\} \\\\"))); // escaped braces and backslash
    EXPECT_TRUE(rtf.contains(QLatin1String("{\\pict\\jpegblip")));
    // The first 64 bytes of the JPEG appear unchanged as hex digits, which shows that the original
    // bytes are written and not a new, lossy encoding.
    EXPECT_TRUE(rtf.contains(QString::fromLatin1(jpeg.left(64).toHex())));

    TexteRiche b;
    b.setTextRTF(rtf);
    EXPECT_EQ(b.Text(), a.Text());
    EXPECT_EQ(attributs(b), attributs(a));
    EXPECT_EQ(b.TextRTF().toStdString(), rtf.toStdString());  // stable: what we read, we write again the same

    const int p = positionImage(*b.document());
    ASSERT_GE(p, 0);
    EXPECT_EQ(ImageALaPosition(*b.document(), p), QImage::fromData(jpeg));
    const QTextCharFormat f = [&] {
        QTextCursor c(b.document());
        // charFormat() describes the character before the cursor, so the cursor has to stand just
        // after the picture.
        c.setPosition(p + 1);
        return c.charFormat();
    }();
    ASSERT_TRUE(f.isImageFormat());
    EXPECT_NEAR(f.toImageFormat().width(), 80, 0.5);
    EXPECT_NEAR(f.toImageFormat().height(), 60, 0.5);
}

TEST(Rtf, PictureWithoutItsBytesIsWrittenAsPngAndScaleWordsAreRead)
{
    const QImage image = degrade(16, 8);
    TexteRiche a;
    a.setText(QStringLiteral("x"));
    a.setSelStart(1);
    a.InsereImage(image);
    QString rtf = a.TextRTF();
    ASSERT_TRUE(rtf.contains(QLatin1String("{\\pict\\pngblip")));

    // Scale words appended after the goal size, as a rescaling tool does.
    const qsizetype p = rtf.indexOf(QLatin1String("picwgoal")) + 8;
    const QString groupe = rtf.mid(p, rtf.indexOf(QLatin1Char(' '), p) - p);
    rtf.replace(groupe, groupe + QStringLiteral("\\picscalex50\\picscaley50"));

    QTextDocument doc;
    ASSERT_TRUE(LitRtf(doc, rtf.toLatin1()));
    // The decoded PNG may come in another pixel format, and images of different formats do not
    // compare equal. The scale changes the displayed size only, never the pixels.
    EXPECT_EQ(ImageALaPosition(doc, 1).convertToFormat(QImage::Format_RGB32), image);
    QTextCursor c(&doc);
    c.setPosition(2);
    // Half of 16 by 8 is 8 by 4.
    EXPECT_NEAR(c.charFormat().toImageFormat().width(), 8, 0.5);
    EXPECT_NEAR(c.charFormat().toImageFormat().height(), 4, 0.5);

    // A second rescale appends a second pair; a decimal percentage is read whole, the picture intact.
    const qsizetype q = rtf.indexOf(QLatin1String("picwgoal")) + 8;
    const QString groupe2 = rtf.mid(q, rtf.indexOf(QLatin1Char(' '), q) - q);
    rtf.replace(groupe2, groupe2 + QStringLiteral("\\picscalex37.5\\picscaley37.5"));
    ASSERT_TRUE(LitRtf(doc, rtf.toLatin1()));
    EXPECT_EQ(ImageALaPosition(doc, 1).convertToFormat(QImage::Format_RGB32), image);
    c = QTextCursor(&doc);
    c.setPosition(2);
    // 37.5 percent of 16 is 6. The last pair wins: multiplied with the earlier 50 percent it would
    // give 3, and cut to 37 percent it would give 5.92, outside the tolerance.
    EXPECT_NEAR(c.charFormat().toImageFormat().width(), 16 * 0.375, 0.01);
}

TEST(Rtf, SelectionRtfCarriesAttributesIntoAnotherBox)
{
    TexteRiche a;
    remplit(a, encode(degrade(4, 4), "PNG"));
    const QString s = a.Text();
    selectionne(a, s.indexOf(QStringLiteral("50 €")), 11);  // "50 € d'œufs"
    const QString morceau = a.SelRTF();

    TexteRiche b;
    b.setText(QStringLiteral("avant  après"));
    // Position 6 lies between the two spaces, so the fragment lands with a space on each side.
    b.setSelStart(6);
    b.setSelRTF(morceau);
    EXPECT_EQ(b.Text(), QStringLiteral("avant 50 € d'œufs après"));
    selectionne(b, 6, 4);
    EXPECT_EQ(b.SelColor(), RGB(255, 0, 0));
    // The fragment starts at 6 and "œufs" is 7 characters into it, hence 13; "après" follows at 18
    // and must keep the default colour.
    selectionne(b, 13, 4);
    EXPECT_TRUE(b.SelItalic());
    selectionne(b, 18, 5);
    EXPECT_EQ(b.SelColor(), ValeurCouleurVB(b.palette().color(QPalette::Text)));
}

TEST(Rtf, UnrtfReadsTheSavedFileWithBoldTitleAndAccents)
{
    QTemporaryDir dossier;
    TexteRiche t;
    remplit(t, encode(degrade(40, 30), "JPEG"));
    const QString chemin = dossier.filePath(QStringLiteral("EditionRecette.rtf"));
    ASSERT_TRUE(t.SaveFile(chemin));

    QProcess unrtf;
    unrtf.start(QStringLiteral("python3"),
                {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/platform/lit_rtf_unrtf.py"), chemin});
    ASSERT_TRUE(unrtf.waitForFinished(60000));
    ASSERT_EQ(unrtf.exitCode(), 0) << unrtf.readAllStandardError().toStdString();
    const QString sortie = QString::fromUtf8(unrtf.readAllStandardOutput());
    // The script's first output line holds the bold text and the remaining lines the whole text,
    // so the title is expected in both.
    const QString gras = sortie.section(QLatin1Char('\n'), 0, 0);
    const QString texte = sortie.section(QLatin1Char('\n'), 1);
    EXPECT_EQ(gras, QStringLiteral("Crème brûlée"));
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Crème brûlée\n50 € d'œufs {x} \\ Ω"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Dernière ligne"))) << texte.toStdString();

    // A file that cannot be written is reported.
    EXPECT_FALSE(t.SaveFile(dossier.filePath(QStringLiteral("absent/EditionRecette.rtf"))));
}

TEST(Rtf, ReaderSurvivesMalformedInput)
{
    struct Cas {
        QByteArray rtf;
        QString texte;  // what the document holds afterwards
    };
    // A reader that called itself once per brace could exhaust the stack here; the x in the middle
    // must still be read.
    const QByteArray profond = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    const Cas cas[] = {
        {"{\\rtf1 abc", "abc"},                                   // no closing brace
        {"{\\rtf1 a}}}}b", "a"},                                  // text after the outer group
        {profond, "x"},                                           // nesting beyond the limit
        {"{\\rtf1 \\'zz\\'4", "zz4"},                              // broken hex escapes
        {"{\\rtf1 \\u-1?\\u65?A}", QString(QChar(0xFFFF)) + "AA"}, // negative and ASCII \u with fallbacks
        {"{\\rtf1\\uc0 \\u233 e}", QStringLiteral("\u00E9e")},    // no fallback characters
        {"{\\rtf1 \\fs999999999999999999 x\\cf77 y\\f-5 z}", "xyz"},
        {"{\\rtf1 a{\\pict\\pngblip 89504e47zz}b}", "ab"},      // picture that does not decode
        {"{\\rtf1 a{\\*\\inconnu cache}{\\info{\\title t}}b\\bin999999999 }", "ab"},
        {"{\\rtf1 {\\fonttbl{\\f0 A;}{\\f1 B", ""},
        {"{\\rtf1 \\", ""},
        {"{\\rtf1 l1\\par l2\\line l3\\tab\\~\\-\\_}",
         QStringLiteral("l1\u2029l2\u2028l3\t\u00A0\u2011")},
    };
    for (const Cas &c : cas) {
        QTextDocument doc;
        EXPECT_TRUE(LitRtf(doc, c.rtf)) << c.rtf.left(40).toStdString();
        // toPlainText() would turn paragraph and line separators into newlines and the no-break
        // space into a space, hiding what the last case checks.
        EXPECT_EQ(doc.toRawText().toStdU16String(), c.texte.toStdU16String()) << c.rtf.left(40).toStdString();
    }

    QTextDocument doc;
    doc.setPlainText(QStringLiteral("inchangé"));
    // Input without the RTF header is refused before the document is touched.
    EXPECT_FALSE(LitRtf(doc, "du texte"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("inchangé"));
    // The box takes text that is not RTF as plain text.
    TexteRiche t;
    t.setTextRTF(QStringLiteral("ligne 1\r\nligne 2"));
    EXPECT_EQ(t.Text(), QStringLiteral("ligne 1\r\nligne 2"));
}
