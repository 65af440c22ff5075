// frmPhoto, the photo window of the shown recipe, and the routines that find, draw and place the photo:
// in this window, or inside the recipe text when photos are embedded (INCRUSTER_PHOTO_DANS_TEXTE).
//
// The window keeps the proportions of the photo on show: its height and width follow each other as the
// user resizes it, and its place goes to the settings PHOTO_HAUTEUR, PHOTO_LARGEUR, PHOTO_POS_HAUT and
// PHOTO_POS_GAUCHE (twips) whenever it is laid out or loses the focus.
#pragma once
#include <QImage>
#include <QWidget>

class QLabel;
class TexteRiche;

class frmPhoto : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmPhoto *instance();
    static bool existe();
    ~frmPhoto() override;

    // Work box in which the photo and its caption are drawn (never shown).
    QLabel *PictureTmp;
    // The photo on show, stretched over the window; its tool tip is the file name of that photo.
    QLabel *Image1;
    // Progress of the deciphering of a ".CRY" photo.
    QLabel *ProgressPhoto;

    // The drawn picture Image1 shows (photo and caption), at its own size.
    const QImage &ImageAffichee() const { return m_image; }
    void setImageAffichee(const QImage &image);

    void Form_Resize();
    void Form_LostFocus();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    explicit frmPhoto(QWidget *parent = nullptr);
    QImage m_image;
    bool m_dansResize = false;
};

// Width / height of the photo last drawn in the window; 0 while a photo is being loaded. The window's
// resize handling keeps the proportions only when it is not 0.
extern double RatioPhoto;

// Looks up the photo of the title (up to its first "{"); nomFichier receives the file name the lookup
// settled on. Not found: the photo window hides (when montre). Found and montre: the photo is drawn,
// unless it is the one the visible window already shows; a photo that cannot be read or decoded hides
// the window. True when a photo exists for the title, whatever the drawing did.
bool AffichePhotoRecette(const QString &titre, QString &nomFichier, bool montre);
// Draws a decoded photo with its author's caption (when MenuReserve_LegendePhoto is ticked and the
// author is known): into the recipe text TexteRecette1 at the caret, spanning its width, when photos
// are embedded; otherwise in the photo window, which takes PHOTO_HAUTEUR for height, the photo's
// proportions, the title as caption and the file name as tool tip.
void DessinePhotoRecette(const QImage &photo, const QString &auteur, const QString &nomFichier, const QString &titre);
// The embedded form: the photo, scaled to the width the text box lays its lines out in and captioned
// as above, inserted at the text box's caret and followed by a line break.
void IncrustePhotoRecette(TexteRiche *texte, const QImage &photo, const QString &auteur);
// The progress gauge centred in the window; with a photo drawn, the window reshaped to the photo's
// proportions (by its width when the user widened it, else by its height), the photo stretched over it
// and the place remembered.
void AjusteFenetrePhoto();
// The window's height, width, top and left (twips) into the settings.
void MemorisePositionPhoto();
