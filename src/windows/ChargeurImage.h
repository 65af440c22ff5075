// ClsPictureLoader: loads a picture into a picture box (a QLabel showing the loader's image) at a chosen
// scale, mirrors it, crops it to a rectangle the user drags on the box, prints captions on it, and
// inserts the drawn picture at the caret of a rich text box. It also rescales the pictures held in the
// RTF of a rich text box.
//
// Coordinates on the box (captions, selection corners) are in twips, as the windows' geometry is; the
// image itself is in pixels at the screen's logical DPI. The picture goes into the text box directly,
// never through the clipboard; the loader only reports and, when asked, empties the user's clipboard. Pictures are read by QImageReader: JPEG, PNG, BMP, GIF and the other
// raster formats Qt reads; WMF and EMF metafiles are not read.
#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class TexteRiche;

class ClsPictureLoader : public QObject
{
public:
    ClsPictureLoader() = default;

    // A box (OK, titled "ClsPictureLoader") describing what the loader does and what it cannot do.
    void About();
    // The user's clipboard: the first kind of data it holds, as a name ("vbCFText", "vbCFBitmap",
    // "vbCFRTF", "vbCFLink", "vbCFMetafile", "vbCFDIB", "vbCFPalette", "vbCFEMetaFile", "vbCFFiles", tested
    // in that order), "Empty" when it holds nothing.
    QString ClipBoardFormat() const;
    // Empties the clipboard when it holds something; unless automatique, the user is first asked whether
    // to keep it for other programs (Yes keeps it).
    void ClipBoardClear(bool automatique = false);

    // Binds the loader to the box, resets it (Clear) and loads the picture at scale 1.0. A file that
    // does not decode leaves the box empty and PictureIsAvailable false.
    void PictureLoad(QLabel *pic, const QString &nomFichier);
    // The same for a picture already decoded (a deciphered photo that exists only in memory).
    void PictureLoad(QLabel *pic, const QImage &image);
    // Redraws the picture from its source at the scale: both sides by Scaler (DoBothScaling), or the
    // height only, or the width only; a factor of 0 counts as 1. The flips are kept and a selection
    // made on the box crops the result. Nothing happens before a picture was loaded.
    void PictureLoadToScale(double scaler);
    // Prints the text on the picture at (x, y) twips, the top left of the text, in the font and colour.
    void AfficheLegende(const QString &texteLegende, const QString &nomPolice, double taillePolice,
                        const QColor &couleur, double x, double y);
    // Inserts the drawn picture at the text box's caret, then a line break.
    void Paste(TexteRiche *texte);

    // Empty picture, no selection, no flip, scale 1.0, DoBothScaling.
    void Clear();
    // Crops to the selection rectangle (scaled by the current factors when resize is true); nothing
    // happens when no selection was made.
    void Crop(bool resize);
    void FlipHorizontal();
    void FlipVertical();
    bool FlipHStatus() const { return m_flipH; }
    bool FlipVStatus() const { return m_flipV; }

    // The three scaling modes are exclusive: setting one true sets the other two false.
    bool DoBothScaling() const { return m_doBoth; }
    void setDoBothScaling(bool v);
    bool DoHeightScaling() const { return m_doHeight; }
    void setDoHeightScaling(bool v);
    bool DoWidthScaling() const { return m_doWidth; }
    void setDoWidthScaling(bool v);
    double ScaleSize() const { return m_scaleSize; }
    void setScaleSize(double v) { m_scaleSize = v; }
    double HeightScaling() const { return m_heightScaling; }
    void setHeightScaling(double v) { m_heightScaling = v; }
    double WidthScaling() const { return m_widthScaling; }
    void setWidthScaling(double v) { m_widthScaling = v; }

    bool PictureIsAvailable() const { return m_disponible; }
    // True when the RTF of the text box last given to Paste holds a picture.
    bool PictureIsLoaded() const;
    // Rescales the pictures of the selection's RTF (of the whole RTF when nothing is selected) of the
    // text box last given to Paste; sValue is the scale as a fraction (0.5 halves them).
    void RTFPictureScale(double sValue);

    // Selection rectangle, as the box's mouse handlers set it (twips, left button; a right press
    // only clears the drawn rectangle).
    void m_Pic_MouseDown(Qt::MouseButton bouton, double x, double y);
    void m_Pic_MouseMove(Qt::MouseButtons boutons, double x, double y);
    void m_Pic_MouseUp(Qt::MouseButton bouton, double x, double y);

    // The drawn picture (what the box shows and what Paste inserts).
    const QImage &Image() const { return m_image; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void affiche(bool avecRectangle = false);
    double versPixels(double twips) const;
    double versTwips(double pixels) const;

    QPointer<QLabel> m_Pic;
    QPointer<TexteRiche> m_texte;
    QImage m_source;  // the picture as loaded
    QImage m_image;   // the drawn picture
    bool m_disponible = false;
    bool m_flipH = false;
    bool m_flipV = false;
    double m_scaleSize = 1.0;
    double m_widthScaling = 1.0;
    double m_heightScaling = 1.0;
    bool m_doWidth = false;
    bool m_doHeight = false;
    bool m_doBoth = true;
    bool m_selection = false;
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    bool m_rogne = false;
};

// The RTF rewrite of RTFPictureScale: after the goal size of each picture ("\picwgoal" up to the next
// blank), "\picscalex" and "\picscaley" with 100 x sValue. Every occurrence of that goal group is
// rewritten; a later rescale appends a further pair after the first.
QString EchelleImagesRtf(QString rtf, double sValue);
