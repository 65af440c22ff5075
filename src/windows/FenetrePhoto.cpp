#include "windows/FenetrePhoto.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Twips.h"
#include "platform/widgets/Jauge.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/Photos.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "windows/AffichageRecette.h"
#include "windows/ChargeurImage.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include "platform/widgets/Fenetre.h"
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <cmath>

using namespace twips;

double RatioPhoto = 0;

namespace {
QPointer<frmPhoto> g_instance;

double option(const char *nom)
{
    return LitNombre(ValeurOption(QString::fromLatin1(nom)));
}

// The caption of a photo, sized and placed on the drawn picture: the font grows from 7 points by 0.3
// while the text is narrower than 0.8 of the picture; centred, near the bottom. Twips.
constexpr double TailleMaxiLegende = 1000;

struct Legende {
    QString texte;
    double taille = 7;
    double x = 0, y = 0;
};

Legende GeometrieLegende(const QImage &image, const QString &auteur, const QString &police)
{
    Legende l;
    l.texte = QStringLiteral("(c) ") + auteur;
    const double dpi = DpiLogique();
    auto twipsDe = [dpi](double pixels) { return pixels * TwipsParPouce / dpi; };
    const double largeur = twipsDe(image.width());
    const double hauteur = twipsDe(image.height());
    QFont f(police);
    auto mesure = [&](double taille) {
        f.setPointSizeF(taille);
        return QFontMetricsF(f, &image);
    };
    // Bounded, so that a picture no font can span (a long thin strip) does not loop for ever.
    while (l.taille < TailleMaxiLegende && twipsDe(mesure(l.taille).horizontalAdvance(l.texte)) < 0.8 * largeur)
        l.taille += 0.3;
    const QFontMetricsF m = mesure(l.taille);
    const double tw = std::round(twipsDe(m.horizontalAdvance(l.texte)));
    const double th = std::round(twipsDe(m.height()));
    l.x = std::round((largeur - tw) / 2);
    l.y = std::round((hauteur - th) * 0.97);
    return l;
}

// Prints the caption twice, white then black 8 twips further right and down, so that it reads on
// light and dark photos alike.
void ImprimeLegende(ClsPictureLoader &chargeur, const QImage &image, const QString &auteur, const QString &police)
{
    const Legende l = GeometrieLegende(image, auteur, police);
    chargeur.AfficheLegende(l.texte, police, l.taille, Qt::white, l.x, l.y);
    chargeur.AfficheLegende(l.texte, police, l.taille, Qt::black, l.x + 8, l.y + 8);
}

bool legendeVoulue(const QString &auteur)
{
    return liens::MenuReserveLegendePhoto() && !auteur.isEmpty();
}

void masque(QWidget *f)
{
    if (f)
        CadreFenetre(f)->hide();
}
}

frmPhoto *frmPhoto::instance()
{
    if (!g_instance)
        g_instance = new frmPhoto;
    return g_instance;
}

bool frmPhoto::existe()
{
    return !g_instance.isNull();
}

frmPhoto::~frmPhoto() = default;

frmPhoto::frmPhoto(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPhoto"));
    setWindowTitle(QStringLiteral("Photo"));
    setFocusPolicy(Qt::ClickFocus);
    PictureTmp = new Etiquette(this);
    PictureTmp->setObjectName(QStringLiteral("PictureTmp"));
    PictureTmp->hide();
    Image1 = new Etiquette(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->hide();
    ProgressPhoto = new Etiquette(this);
    ProgressPhoto->setObjectName(QStringLiteral("ProgressPhoto"));
    ProgressPhoto->hide();
    resize(TwipsVersPixels(4000), TwipsVersPixels(4000));
}

void frmPhoto::setImageAffichee(const QImage &image)
{
    m_image = image;
    Image1->setPixmap(QPixmap::fromImage(image));
}

void frmPhoto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmPhoto::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Form_LostFocus();
}

void frmPhoto::Form_LostFocus()
{
    MemorisePositionPhoto();
}

void frmPhoto::Form_Resize()
{
    // The layout resizes the window itself: those resizes are not the user's.
    if (m_dansResize || !CadreFenetre(this)->isVisible() || Image1->isHidden())
        return;
    m_dansResize = true;
    QWidget *c = CadreFenetre(this);
    if (H(c) < 1000)
        setH(c, 1000);
    AjusteFenetrePhoto();
    m_dansResize = false;
}

void AjusteFenetrePhoto()
{
    if (!frmPhoto::existe())
        return;
    frmPhoto *f = frmPhoto::instance();
    QWidget *c = CadreFenetre(f);
    const double largeurInterieure = W(f);
    const double hauteurInterieure = H(f);
    place(f->ProgressPhoto, 0.15 * largeurInterieure, 0.45 * hauteurInterieure, 0.7 * largeurInterieure,
          H(f->ProgressPhoto) > 0 ? H(f->ProgressPhoto) : 300);
    if (RatioPhoto == 0)
        return;
    f->Image1->hide();
    // Widened by the user: the height follows the width; otherwise the width follows the height.
    if (option("PHOTO_LARGEUR") < W(c))
        setH(c, W(c) / RatioPhoto);
    else
        setW(c, H(c) * RatioPhoto);
    f->Image1->setGeometry(f->rect());
    f->Image1->show();
    MemorisePositionPhoto();
}

void MemorisePositionPhoto()
{
    if (!frmPhoto::existe())
        return;
    QWidget *c = CadreFenetre(frmPhoto::instance());
    ModifieValeurOption(QStringLiteral("PHOTO_HAUTEUR"), QString::number(PixelsVersTwips(c->height())));
    ModifieValeurOption(QStringLiteral("PHOTO_LARGEUR"), QString::number(PixelsVersTwips(c->width())));
    ModifieValeurOption(QStringLiteral("PHOTO_POS_HAUT"), QString::number(PixelsVersTwips(c->y())));
    ModifieValeurOption(QStringLiteral("PHOTO_POS_GAUCHE"), QString::number(PixelsVersTwips(c->x())));
}

void DessinePhotoRecette(const QImage &photo, const QString &auteur, const QString &nomFichier, const QString &titre)
{
    frmPhoto *f = frmPhoto::instance();
    if (photo.isNull() || photo.width() <= 0 || photo.height() <= 0) {
        masque(f);
        return;
    }
    const QString police = f->PictureTmp->font().family();

    if (ValeurOption(QStringLiteral("INCRUSTER_PHOTO_DANS_TEXTE")) == QLatin1String("O")) {
        // Embedded: the photo spans the text box's width and goes in at the caret. It is shown with the
        // recipe, not an edit of its text: the box's change is the program's own.
        if (auto *texte = qobject_cast<TexteRiche *>(frmListeRecettes::instance()->TexteRecette1)) {
            const bool enCours = RecetteAffichee.MiseAJourTexteEnCours;
            RecetteAffichee.MiseAJourTexteEnCours = true;
            IncrustePhotoRecette(texte, photo, auteur);
            RecetteAffichee.MiseAJourTexteEnCours = enCours;
        }
        return;
    }

    QWidget *c = CadreFenetre(f);
    f->Image1->hide();
    // The place is the window's outer corner, as MemorisePositionPhoto reads it.
    const QPoint gardee(TwipsVersPixels(option("PHOTO_POS_GAUCHE")), TwipsVersPixels(option("PHOTO_POS_HAUT")));
    c->move(gardee);
    c->resize(std::max(1, TwipsVersPixels(option("PHOTO_LARGEUR"))), std::max(1, TwipsVersPixels(option("PHOTO_HAUTEUR"))));
    RatioPhoto = 0;

    ClsPictureLoader chargeur;
    chargeur.PictureLoad(f->PictureTmp, photo);
    if (legendeVoulue(auteur))
        ImprimeLegende(chargeur, chargeur.Image(), auteur, police);
    MasqueJauge(f->ProgressPhoto);
    RatioPhoto = double(photo.width()) / photo.height();

    setH(c, option("PHOTO_HAUTEUR"));
    setW(c, option("PHOTO_HAUTEUR") * RatioPhoto);
    f->setImageAffichee(chargeur.Image());
    f->PictureTmp->setPixmap(QPixmap());
    f->Image1->setToolTip(BulleSimple(nomFichier));
    f->setWindowTitle(TitreFenetreSimple(titre));
    f->Image1->show();
    f->show();
    c->show();
    c->raise();
    AjusteFenetrePhoto();
    // The place kept from an earlier, larger main window or screen may leave part of it out of sight.
    GardeDansEcran(c);
    // Brought back into the area from a place that does not fit it (the default one, below the recipe
    // list, on a small screen): it goes where the recipe's buttons stay in view. A place the cook chose
    // inside the area stays as it is.
    if (c->pos() != gardee && frmListeRecettes::existe())
        frmListeRecettes::instance()->DegageRecette(c);
}

void IncrustePhotoRecette(TexteRiche *texte, const QImage &photo, const QString &auteur)
{
    if (!texte || photo.isNull() || photo.width() <= 0 || photo.height() <= 0)
        return;
    frmPhoto *f = frmPhoto::instance();
    ClsPictureLoader chargeur;
    chargeur.PictureLoad(f->PictureTmp, photo);
    // The width the text box lays its lines out in.
    const double largeurTexte = texte->viewport()->width() - 2 * texte->document()->documentMargin();
    chargeur.PictureLoadToScale(std::max(1.0, largeurTexte) / photo.width());
    if (legendeVoulue(auteur))
        ImprimeLegende(chargeur, chargeur.Image(), auteur, f->PictureTmp->font().family());
    // The insertion is the program's own: the text box reports it as such, not as a user edit.
    chargeur.Paste(texte);
    f->PictureTmp->setPixmap(QPixmap());
}

bool AffichePhotoRecette(const QString &titre, QString &nomFichier, bool montre)
{
    const QString t = TitrePhoto(titre);
    const FichierPhoto photo = ChercheFichierPhoto(titre);
    nomFichier = photo.nomFichier;
    if (!photo.trouve) {
        if (montre && frmPhoto::existe())
            masque(frmPhoto::instance());
        return false;
    }
    if (!montre)
        return true;

    frmPhoto *f = frmPhoto::instance();
    const bool incruste = ValeurOption(QStringLiteral("INCRUSTER_PHOTO_DANS_TEXTE")) == QLatin1String("O");
    // The photo on show is the one asked for: only shown again.
    if (!incruste && BulleSimple(nomFichier) == f->Image1->toolTip() && CadreFenetre(f)->isVisible()) {
        CadreFenetre(f)->show();
        CadreFenetre(f)->raise();
        return true;
    }
    QImage image;
    QString auteur;
    ProgressionCryptage progression;
    if (photo.crypte) {
        InitialiseJauge(f->ProgressPhoto);
        progression = [f](int pourcent) {
            AfficheJauge(f->ProgressPhoto, pourcent, QString());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }
    const bool lue = ChargePhotoRecette(photo, image, auteur, progression);
    MasqueJauge(f->ProgressPhoto);
    if (lue) {
        DessinePhotoRecette(image, auteur, nomFichier, t);
    } else {
        // A photo that cannot be read (damaged, empty, foreign ".CRY") shows nothing: the window would
        // otherwise keep the previous recipe's photo.
        f->Image1->setToolTip(QString());
        masque(f);
    }
    return true;
}
