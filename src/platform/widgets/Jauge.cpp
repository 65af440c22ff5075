/*
 * Paints a percentage bar with a centred caption into a label's pixmap, and searches for the font
 * size at which a text fits a label. AfficheJauge does the drawing and keeps its state on the
 * label itself, in two dynamic properties: the fill colour that CouleurRemplissageJauge stores and
 * the text of the last percentage drawn. Since that text alone decides whether to redraw, a new
 * colour or caption shows at the next different percentage.
 */
#include "Jauge.h"
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <cmath>

namespace {
// The text form of a number with its sign position: " 50", "-5".
QString texteSigne(int n) { return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n); }

QColor couleurRemplissage(const QLabel *boite)
{
    const QVariant v = boite->property(ProprieteCouleurRemplissage);
    if (v.canConvert<QColor>()) {
        const QColor c = v.value<QColor>();
        if (c.isValid())
            return c;
    }
    return boite->palette().color(QPalette::Highlight);
}
}

void CouleurRemplissageJauge(QLabel *boite, const QColor &couleur)
{
    if (boite)
        boite->setProperty(ProprieteCouleurRemplissage, couleur);
}

void AfficheJauge(QLabel *boite, int pourcentage, const QString &legende)
{
    if (!boite)
        return;
    const QString tag = texteSigne(pourcentage);
    // A label never drawn has no tag yet; its empty text differs from every number, so a first 0
    // is drawn too.
    if (boite->property(ProprieteTagJauge).toString() == tag)
        return;

    const QSize taille = boite->contentsRect().size();
    const int largeur = std::max(taille.width(), 0);
    const int hauteur = std::max(taille.height(), 0);
    const qreal dpr = boite->devicePixelRatioF();
    // Sized in device pixels, at least 1 x 1 because a null pixmap cannot be painted. The ratio
    // set next lets the drawing below use logical pixels: a width of 200 at ratio 1.5 gives 300.
    QPixmap image(QSize(std::max(1, qRound(largeur * dpr)), std::max(1, qRound(hauteur * dpr))));
    image.setDevicePixelRatio(dpr);
    image.fill(boite->palette().color(QPalette::Window));

    if (pourcentage > 0 && largeur > 0 && hauteur > 0) {
        QPainter p(&image);
        // The bar: a percentage above 100 simply runs past the right edge.
        const qint64 barre = std::llround(static_cast<double>(pourcentage) * largeur / 100.0);
        // Cut to the width while still in 64 bits, so the narrowing cannot overflow: 33 % of 150
        // is 49.5, rounded to 50; 250 % is 375, cut to 150.
        const int largeurBarre = static_cast<int>(std::min<qint64>(barre, largeur));
        p.fillRect(QRect(0, 0, largeurBarre, hauteur), couleurRemplissage(boite));
        if (!legende.isEmpty()) {
            p.setFont(boite->font());
            p.setPen(boite->palette().color(QPalette::WindowText));
            const QFontMetrics fm(boite->font());
            const int w = fm.horizontalAdvance(legende);
            const int h = fm.height();
            // drawText takes the baseline, not the top of the text, hence the ascent.
            p.drawText(QPoint((largeur - w) / 2, (hauteur - h) / 2 + fm.ascent()), legende);
        }
    }
    boite->setPixmap(image);
    boite->setProperty(ProprieteTagJauge, tag);
}

void InitialiseJauge(QLabel *boite)
{
    if (!boite)
        return;
    boite->setVisible(true);
    AfficheJauge(boite, 0, QString());
}

void MasqueJauge(QLabel *boite)
{
    if (boite)
        boite->setVisible(false);
}

void AjusteTaillePolice(QLabel *etiquette, const QString &texte, int tailleMaxi)
{
    if (!etiquette || texte.isEmpty())
        return;
    etiquette->setText(texte);
    // A run of blanks gives empty words, as the label's wrapping keeps every blank.
    const QStringList mots = texte.split(QLatin1Char(' '));
    const int W = etiquette->width();
    const int H = etiquette->height();
    QFont police = etiquette->font();
    const double pas = 0.5;
    double taille = 8.0;
    for (;;) {
        police.setPointSizeF(taille);
        const QFontMetrics fm(police);
        const int s = fm.horizontalAdvance(QLatin1Char(' '));
        bool echec = false;
        int x = 0;
        int lignes = 1;
        int hMot = fm.height();
        for (const QString &mot : mots) {
            const int wMot = fm.horizontalAdvance(mot);
            hMot = fm.height();
            if (wMot > W || hMot > H) {
                echec = true;
                break;
            }
            if (x + wMot + s <= W) {
                x += wMot + s;
            } else {
                ++lignes;
                x = wMot;
            }
        }
        // Half a line height is counted between lines: three lines of 20 need 60 + 20 = 80.
        const double hauteurTotale = static_cast<double>(lignes) * hMot + (lignes - 1) * hMot / 2.0;
        // Sizes stop at 400 points, so a very large label cannot keep the loop going for long.
        if (!echec && (tailleMaxi < 1 || taille <= tailleMaxi) && hauteurTotale <= H && taille < 400) {
            taille += pas;
        } else {
            // The size just tried was refused, so the one before it is kept: with a maximum of 12,
            // 12.5 fails and 12 remains.
            taille -= pas;
            break;
        }
    }
    police.setPointSizeF(taille);
    etiquette->setFont(police);
}
