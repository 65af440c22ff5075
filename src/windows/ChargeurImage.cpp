/*
 * Keeps the loaded picture untouched in m_source and builds from it the working image m_image that
 * is shown in a label. PictureLoad binds the label, resets the state and draws at scale 1; each
 * later call to PictureLoadToScale starts again from m_source, then replays the flips and the
 * crop. Crop, the flips and the caption change m_image alone, and affiche puts the result on the
 * label. Mouse events of the label arrive through an event filter and are kept as selection
 * corners in twips, which Crop turns back into pixels. Paste remembers the rich text that the RTF
 * methods then work on. The clipboard methods stand apart from the picture.
 */
#include "windows/ChargeurImage.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/TexteRiche.h"
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {
// The images carry the screen's DPI, so that a font size in points prints on them as on the screen.
void metDpi(QImage &image)
{
    // Dots per inch become dots per metre: 96 / 0.0254 = 3779.53, stored as 3780.
    const int parMetre = int(std::lround(DpiLogique() / 0.0254));
    image.setDotsPerMeterX(parMetre);
    image.setDotsPerMeterY(parMetre);
}
}

void ClsPictureLoader::About()
{
    MsgBox(QStringLiteral("ClsPictureLoader\r\n\r\n"
                          "Charge une image dans une zone d'image à l'échelle choisie (les deux côtés, ou la "
                          "hauteur seule, ou la largeur seule), la retourne horizontalement ou verticalement, la "
                          "recadre sur le rectangle tracé à la souris, y écrit une légende et l'insère dans un "
                          "texte enrichi. Met aussi à l'échelle les images d'un texte RTF.\r\n\r\n"
                          "Limites : images JPEG, PNG, BMP, GIF et autres formats matriciels ; les métafichiers "
                          "(WMF, EMF) ne sont pas lus. Une seule zone d'image à la fois, liée par PictureLoad."),
           IconeMessage::Aucune, BoutonsMessage::Ok, QStringLiteral("ClsPictureLoader"));
}

namespace {
// A data kind kept by Windows programs, as Qt names it when it comes from such a program.
bool formatWindows(const QMimeData &d, const char *nom)
{
    return d.hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(nom)));
}

// Plain text of its own (QMimeData::hasText also counts a list of files as text).
bool texteBrut(const QMimeData &d)
{
    for (const QString &format : d.formats())
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    return false;
}

bool fichiersLocaux(const QMimeData &d)
{
    if (!d.hasUrls())
        return false;
    for (const QUrl &u : d.urls())
        if (u.isLocalFile())
            return true;
    return false;
}
}

// Names the first kind in the table that the clipboard holds, so the order of the entries is the
// priority: a clipboard with both plain text and a bitmap gives "vbCFText". Content that matches
// no entry gives "Empty", like a clipboard without data.
QString ClsPictureLoader::ClipBoardFormat() const
{
    const QClipboard *pressePapier = QGuiApplication::clipboard();
    const QMimeData *d = pressePapier ? pressePapier->mimeData() : nullptr;
    if (!d)
        return QStringLiteral("Empty");
    struct Genre {
        const char *nom;
        bool present;
    };
    const Genre genres[] = {
        {"vbCFText", texteBrut(*d)},
        {"vbCFBitmap", d->hasImage()},
        {"vbCFRTF", d->hasFormat(QStringLiteral("text/rtf")) || d->hasFormat(QStringLiteral("application/rtf"))
                        || formatWindows(*d, "Rich Text Format")},
        {"vbCFLink", formatWindows(*d, "Link")},
        {"vbCFMetafile", d->hasFormat(QStringLiteral("image/x-wmf")) || formatWindows(*d, "MetaFilePict")},
        {"vbCFDIB", d->hasFormat(QStringLiteral("image/bmp")) || formatWindows(*d, "DeviceIndependentBitmap")},
        {"vbCFPalette", formatWindows(*d, "Palette")},
        {"vbCFEMetaFile", d->hasFormat(QStringLiteral("image/x-emf")) || formatWindows(*d, "EnhancedMetafile")},
        {"vbCFFiles", fichiersLocaux(*d)},
    };
    for (const Genre &g : genres)
        if (g.present)
            return QString::fromLatin1(g.nom);
    return QStringLiteral("Empty");
}

// With automatique the clipboard is emptied without a question. Otherwise the answer Yes means
// keep the data, so only the other answer reaches the clearing.
void ClsPictureLoader::ClipBoardClear(bool automatique)
{
    if (ClipBoardFormat() == QLatin1String("Empty"))
        return;
    if (!automatique
        && MsgBox(QStringLiteral("You have data in the clipboard.\r\nDo you want to keep it for use in other programs?"),
                  IconeMessage::Information, BoutonsMessage::OuiNon)
               == ReponseMessage::Oui)
        return;
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->clear();
}

double ClsPictureLoader::versPixels(double twips) const
{
    return twips * DpiLogique() / TwipsParPouce;
}

double ClsPictureLoader::versTwips(double pixels) const
{
    return pixels * TwipsParPouce / DpiLogique();
}

// Resets the working image, the selection, the flips and the scale, but leaves m_source, so a
// PictureLoadToScale afterwards draws the same picture again. The height and width factors need no
// reset: with m_doBoth true the next scaling overwrites both.
void ClsPictureLoader::Clear()
{
    m_image = QImage();
    m_disponible = false;
    m_rogne = false;
    m_scaleSize = 1.0;
    m_selection = false;
    m_flipH = m_flipV = false;
    // Set directly: the other two flags keep their values, and DoBothScaling wins while it is true.
    m_doBoth = true;
    affiche();
}

// A file that can't be read gives a null image, which the overload below turns into an empty
// label.
void ClsPictureLoader::PictureLoad(QLabel *pic, const QString &nomFichier)
{
    QImageReader lecteur(nomFichier);
    PictureLoad(pic, lecteur.read());
}

void ClsPictureLoader::PictureLoad(QLabel *pic, const QImage &image)
{
    // The event filter follows the label: it is taken off the old one before the new one gets it,
    // and loading again into the same label doesn't install it twice.
    if (m_Pic != pic) {
        if (m_Pic)
            m_Pic->removeEventFilter(this);
        m_Pic = pic;
        if (m_Pic)
            m_Pic->installEventFilter(this);
    }
    m_source = image.isNull() || image.width() <= 0 || image.height() <= 0 ? QImage() : image;
    // Clear must come before the scaling: it drops the flips and selection of the previous
    // picture, which PictureLoadToScale would otherwise replay on this one.
    Clear();
    PictureLoadToScale(m_scaleSize);
}

// Scales from m_source and not from m_image, so repeated scalings don't add up or lose quality. In
// height-only or width-only mode the other side keeps its last factor: a 400 x 300 picture shown
// at 0.5, then scaled to 2 by height only, becomes 200 x 600. A caption drawn earlier is lost, as
// it was only in m_image.
void ClsPictureLoader::PictureLoadToScale(double scaler)
{
    if (m_source.isNull())
        return;
    m_scaleSize = scaler;
    for (double *f : {&m_scaleSize, &m_heightScaling, &m_widthScaling})
        if (*f == 0)
            *f = 1;
    if (m_doBoth)
        m_heightScaling = m_widthScaling = m_scaleSize;
    else if (m_doHeight)
        m_heightScaling = scaler;
    else if (m_doWidth)
        m_widthScaling = scaler;

    m_disponible = true;
    // A factor that would make a side vanish keeps one pixel; a negative one counts by its size.
    const int largeur = std::max(1, int(std::lround(std::abs(m_source.width() * m_widthScaling))));
    const int hauteur = std::max(1, int(std::lround(std::abs(m_source.height() * m_heightScaling))));
    // At an unchanged size the smoothing is skipped. RGB32 is a format QPainter can draw on, which
    // AfficheLegende needs; it can't draw on palette images.
    m_image = m_source.size() == QSize(largeur, hauteur)
                  ? m_source.convertToFormat(QImage::Format_RGB32)
                  : m_source.scaled(largeur, hauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    metDpi(m_image);
    // The flips made before stay on the new drawing: each runs again (and so keeps its flag).
    if (m_flipV) {
        // The flip method toggles its flag, so it is lowered first to end up true again. Without
        // this the flag would end false and the next scaling would lose the flip.
        m_flipV = false;
        FlipVertical();
    }
    if (m_flipH) {
        m_flipH = false;
        FlipHorizontal();
    }
    // Cropping comes last because the selection is applied to the scaled and flipped picture.
    // Without a selection it does nothing.
    Crop(true);
    affiche();
}

// With resize the corners are taken as measured at scale 1 and multiplied by the current factors;
// without it they apply to m_image as it stands. At 96 DPI, corners at 1500 and 3000 twips give
// left 100 and width 100 pixels, or left 200 and width 200 at scale 2. min and abs allow a
// rectangle dragged in any direction. m_selection stays true, so the next scaling crops again.
void ClsPictureLoader::Crop(bool resize)
{
    if (!m_selection || m_image.isNull())
        return;
    const double sx = resize ? m_widthScaling : 1;
    const double sy = resize ? m_heightScaling : 1;
    const QRect zone(int(std::lround(versPixels(std::min(m_x1, m_x2) * sx))),
                     int(std::lround(versPixels(std::min(m_y1, m_y2) * sy))),
                     int(std::lround(versPixels(std::abs(m_x2 - m_x1) * sx))),
                     int(std::lround(versPixels(std::abs(m_y2 - m_y1) * sy))));
    // A rectangle of no area, or outside the picture, would leave nothing to show: the picture stays.
    const QRect dedans = zone.intersected(m_image.rect());
    if (dedans.isEmpty())
        return;
    m_image = m_image.copy(dedans);
    metDpi(m_image);
    m_rogne = true;
    affiche();
}

void ClsPictureLoader::FlipHorizontal()
{
    if (!m_image.isNull())
        m_image = m_image.mirrored(true, false);
    metDpi(m_image);
    m_flipH = !m_flipH;
    affiche();
}

void ClsPictureLoader::FlipVertical()
{
    if (!m_image.isNull())
        m_image = m_image.mirrored(false, true);
    metDpi(m_image);
    m_flipV = !m_flipV;
    affiche();
}

// Switching a mode on switches the other two off, here and in the two setters below. Switching one
// off leaves the others alone, so all three can be false; PictureLoadToScale then keeps the
// previous factors.
void ClsPictureLoader::setDoBothScaling(bool v)
{
    m_doBoth = v;
    if (v)
        m_doHeight = m_doWidth = false;
}

void ClsPictureLoader::setDoHeightScaling(bool v)
{
    m_doHeight = v;
    if (v)
        m_doBoth = m_doWidth = false;
}

void ClsPictureLoader::setDoWidthScaling(bool v)
{
    m_doWidth = v;
    if (v)
        m_doBoth = m_doHeight = false;
}

void ClsPictureLoader::AfficheLegende(const QString &texteLegende, const QString &nomPolice, double taillePolice,
                                      const QColor &couleur, double x, double y)
{
    if (m_image.isNull())
        return;
    QPainter p(&m_image);
    QFont police(nomPolice);
    police.setPointSizeF(taillePolice);
    p.setFont(police);
    p.setPen(couleur);
    // Measured against the image and not the screen, so the ascent follows the DPI that metDpi
    // stored in it.
    const QFontMetricsF mesure(police, &m_image);
    // (x, y) is the top left of the text, as the picture box prints it.
    p.drawText(QPointF(versPixels(x), versPixels(y) + mesure.ascent()), texteLegende);
    // The painter is finished before affiche reads the image.
    p.end();
    affiche();
}

// The target is remembered even when there is no picture to insert, since PictureIsLoaded and
// RTFPictureScale work on m_texte. A null texte makes both of them do nothing.
void ClsPictureLoader::Paste(TexteRiche *texte)
{
    m_texte = texte;
    affiche();
    if (!texte || m_image.isNull())
        return;
    // The picture is kept in the RTF as JPEG: a photo stays a photo-sized file.
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    m_image.save(&tampon, "JPEG", 90);
    texte->InsereImage(m_image, octets, QSizeF(m_image.size()));
    m_disponible = true;
    texte->setSelText(QStringLiteral("\r\n"));
}

// Looks for a picture group anywhere in the text, so a picture that didn't come from Paste counts
// too.
bool ClsPictureLoader::PictureIsLoaded() const
{
    return m_texte && m_texte->TextRTF().contains(QLatin1String("{\\pict"));
}

// Adds the scale, in percent, after the run of control words that starts at picwgoal and ends at
// the next blank. With sValue 0.5, "\picwgoal1500\pichgoal900 " becomes
// "\picwgoal1500\pichgoal900\picscalex50\picscaley50 ".
QString EchelleImagesRtf(QString s, double sValue)
{
    // Fifteen digits hide the binary rounding: 100 * 1.1 is 110.00000000000001 as a double but is
    // written "110".
    const QString t = QString::number(100 * sValue, 'g', 15);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype mot = s.indexOf(QLatin1String("picwgoal"), pos);
        if (mot < 0)
            break;
        pos = mot + 8;
        const qsizetype blanc = s.indexOf(QLatin1Char(' '), pos);
        // No blank after the goal: the group has no end and the rewrite stops where it got.
        if (blanc < 0)
            break;
        const QString g = s.mid(pos, blanc - pos);
        const QString n = g + QStringLiteral("\\picscalex") + t + QStringLiteral("\\picscaley") + t;
        // An empty search string would make QString::replace insert n between all the characters.
        if (!g.isEmpty())
            s.replace(g, n);
        pos += n.size();
    }
    return s;
}

void ClsPictureLoader::RTFPictureScale(double sValue)
{
    // A scale of 1 keeps the pictures as they are.
    if (!m_texte || sValue == 1)
        return;
    // A selection limits the scaling to the pictures inside it; without one the whole text is
    // rewritten.
    if (m_texte->SelLength() != 0)
        m_texte->setSelRTF(EchelleImagesRtf(m_texte->SelRTF(), sValue));
    else
        m_texte->setTextRTF(EchelleImagesRtf(m_texte->TextRTF(), sValue));
    m_texte->setFocus();
}

// A left press starts a selection of no area, which Crop ignores: after a plain click the next
// scaling shows the whole picture again. A right press redraws without the rectangle, but the
// selection stays in force for Crop.
void ClsPictureLoader::m_Pic_MouseDown(Qt::MouseButton bouton, double x, double y)
{
    if (bouton == Qt::LeftButton) {
        m_x1 = m_x2 = x;
        m_y1 = m_y2 = y;
        m_selection = true;
        m_rogne = false;
        affiche();
    } else if (bouton == Qt::RightButton) {
        affiche();
    }
}

void ClsPictureLoader::m_Pic_MouseMove(Qt::MouseButtons boutons, double x, double y)
{
    if (!(boutons & Qt::LeftButton) || !m_selection)
        return;
    m_x2 = x;
    m_y2 = y;
    affiche(true);
}

void ClsPictureLoader::m_Pic_MouseUp(Qt::MouseButton bouton, double x, double y)
{
    if (bouton != Qt::LeftButton || !m_selection)
        return;
    m_x2 = x;
    m_y2 = y;
    affiche(true);
}

// Label pixels become twips here, so the three handlers and the stored corners use twips
// throughout. The handled events are consumed and don't reach the label itself.
bool ClsPictureLoader::eventFilter(QObject *objet, QEvent *e)
{
    if (objet == m_Pic) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(e);
            const double x = versTwips(me->position().x());
            const double y = versTwips(me->position().y());
            if (e->type() == QEvent::MouseButtonPress)
                m_Pic_MouseDown(me->button(), x, y);
            else if (e->type() == QEvent::MouseMove)
                m_Pic_MouseMove(me->buttons(), x, y);
            else
                m_Pic_MouseUp(me->button(), x, y);
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(objet, e);
}

void ClsPictureLoader::affiche(bool avecRectangle)
{
    if (!m_Pic)
        return;
    if (m_image.isNull()) {
        m_Pic->setPixmap(QPixmap());
        return;
    }
    QPixmap vue = QPixmap::fromImage(m_image);
    // The selection rectangle is drawn over the picture shown, never into the picture itself.
    if (avecRectangle && m_selection) {
        QPainter p(&vue);
        p.setPen(QPen(m_Pic->palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(QRectF(QPointF(versPixels(m_x1), versPixels(m_y1)), QPointF(versPixels(m_x2), versPixels(m_y2))));
    }
    m_Pic->setPixmap(vue);
    // The label takes the size of the picture, so a mouse position on it is also a pixel position
    // in m_image, as Crop assumes.
    m_Pic->resize(vue.size());
}
