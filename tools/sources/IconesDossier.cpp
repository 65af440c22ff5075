/*
 * Paints the program's icons in code, choosing the picture from the file name. DessineIcone
 * prepares a transparent image and an antialiased painter, strips the extension and hands the
 * painter to one drawing function. Those functions use fixed coordinates on a grid of about 32
 * units and nothing scales them, so a change of TailleIcone would not resize the drawings. Each
 * sets its own pens and brushes and leaves them changed, which is harmless because a painter
 * serves for one icon. Shapes are layered from back to front, so the order of the calls is part of
 * the picture.
 */
#include "sources/IconesDossier.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

const QColor Contour(60, 50, 40);

// Round caps and joins make a stroke reach half its width beyond its end points, which matters for
// shapes close to the border.
QPen trait(const QColor &c = Contour, qreal largeur = 1.5) {
    return QPen(c, largeur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A five-pointed star centred at (cx, cy) of outer radius r.
QPolygonF etoile(qreal cx, qreal cy, qreal r) {
    QPolygonF p;
    // Ten corners, 36 degrees apart, alternate between the outer radius and 0.42 of it. The start
    // at -90 degrees puts the first point straight up, as y grows downwards: with r = 14 the tip
    // is 14 above the centre and the next corner lies 5.88 from it.
    for (int k = 0; k < 10; ++k) {
        const qreal rayon = k % 2 == 0 ? r : r * 0.42;
        const qreal a = -M_PI / 2 + k * M_PI / 5;
        p << QPointF(cx + rayon * qCos(a), cy + rayon * qSin(a));
    }
    return p;
}

void etoiles(QPainter &p, int n) {
    p.setPen(trait(QColor(150, 100, 0), 1.2));
    p.setBrush(QColor(250, 200, 30));
    if (n == 1) {
        p.drawPolygon(etoile(16, 17, 14));
    } else if (n == 2) {
        p.drawPolygon(etoile(9, 18, 8.5));
        // The second star sits higher than the first, so that two of radius 8.5 fit side by side.
        p.drawPolygon(etoile(23, 14, 8.5));
    } else {
        p.drawPolygon(etoile(16, 9, 7.5));
        p.drawPolygon(etoile(8, 23, 7.5));
        p.drawPolygon(etoile(24, 23, 7.5));
    }
}

void appareilPhoto(QPainter &p) {
    p.setPen(trait());
    p.setBrush(QColor(90, 100, 115));
    p.drawRoundedRect(QRectF(3, 10, 26, 17), 3, 3);
    // The viewfinder starts above the body and overlaps its top edge by one unit, so the two read
    // as one piece.
    p.drawRect(QRectF(11, 6, 10, 5));
    p.setBrush(QColor(200, 225, 245));
    p.drawEllipse(QPointF(16, 18.5), 6, 6);
    p.setBrush(QColor(60, 90, 140));
    p.drawEllipse(QPointF(16, 18.5), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    p.drawRect(QRectF(5, 12, 4, 2.5));
}

// A tag with a hole: the category pictogram.
void etiquette(QPainter &p) {
    QPainterPath chemin;
    chemin.moveTo(4, 6);
    chemin.lineTo(17, 6);
    chemin.lineTo(28, 17);
    chemin.lineTo(17, 28);
    chemin.lineTo(4, 15);
    chemin.closeSubpath();
    p.setPen(trait());
    p.setBrush(QColor(235, 150, 60));
    p.drawPath(chemin);
    // The hole is a white disc painted on the tag, not a real opening: the background does not
    // show through it.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9.5, 11), 2.3, 2.3);
}

void carotte(QPainter &p) {
    p.setPen(trait(QColor(40, 110, 30)));
    p.setBrush(QColor(80, 170, 60));
    // The leaves come first so that the body, drawn afterwards, covers their lower ends.
    p.drawEllipse(QRectF(16, 2, 6, 10));
    p.drawEllipse(QRectF(21, 5, 9, 5));
    QPolygonF corps;
    corps << QPointF(4, 29) << QPointF(15, 9) << QPointF(24, 17);
    p.setPen(trait(QColor(160, 70, 10)));
    p.setBrush(QColor(245, 130, 30));
    p.drawPolygon(corps);
    p.drawLine(QPointF(12, 18), QPointF(15, 20));
    p.drawLine(QPointF(9, 23), QPointF(11.5, 24.5));
}

// Three fruits in a bowl: a group of ingredients.
void panier(QPainter &p) {
    p.setPen(trait());
    p.setBrush(QColor(220, 50, 40));
    p.drawEllipse(QPointF(10, 13), 5.5, 5.5);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(22, 13), 5.5, 5.5);
    p.setBrush(QColor(110, 180, 60));
    p.drawEllipse(QPointF(16, 9), 5.5, 5.5);
    QPainterPath bol;
    bol.moveTo(2, 16);
    bol.lineTo(30, 16);
    // The arc belongs to an ellipse centred at (16, 16). It starts at (30, 16), where the line
    // ended, and the negative sweep takes it through the bottom at y = 28 back to (2, 16).
    bol.arcTo(QRectF(2, 4, 28, 24), 0, -180);
    p.setBrush(QColor(170, 115, 60));
    // Painted after the fruits, the bowl hides all that lies below y = 16 and makes them look as
    // if they sat inside.
    p.drawPath(bol);
}

// Two overlapping cards joined by an equals sign: another name of the same ingredient.
void synonyme(QPainter &p) {
    p.setPen(trait(QColor(40, 70, 130)));
    p.setBrush(QColor(170, 200, 240));
    p.drawRoundedRect(QRectF(3, 4, 17, 14), 3, 3);
    p.setBrush(QColor(120, 165, 225));
    p.drawRoundedRect(QRectF(12, 14, 17, 14), 3, 3);
    p.setPen(trait(Qt::white, 2.2));
    // The two bars lie 2 units above and below y = 21, the middle of the front card; moving the
    // card means moving them too.
    p.drawLine(QPointF(16, 19.5), QPointF(25, 19.5));
    p.drawLine(QPointF(16, 23.5), QPointF(25, 23.5));
}

void cuillere(QPainter &p) {
    p.setPen(trait(QColor(90, 90, 100)));
    p.setBrush(QColor(200, 205, 215));
    p.save();
    // The spoon is described lying flat around the origin, then turned about (16, 16). Translation
    // must precede rotation, or the pivot would be the image corner. A negative angle turns
    // counterclockwise, so the bowl ends at the lower left and the handle at the upper right.
    p.translate(16, 16);
    p.rotate(-45);
    p.drawEllipse(QRectF(-14, -6, 13, 12));
    p.drawRoundedRect(QRectF(-2, -1.8, 16, 3.6), 1.8, 1.8);
    p.restore();
}

void croix(QPainter &p) {
    p.setPen(trait(QColor(130, 0, 0), 1.2));
    p.setBrush(QColor(225, 30, 30));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(trait(Qt::white, 4));
    // The strokes end about 7.8 units from the centre, and their round caps add 2, which keeps the
    // cross well within the disc of radius 13.
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

// A property line: a small bullet and a line of text.
void propriete(QPainter &p) {
    p.setPen(trait());
    p.setBrush(QColor(90, 150, 210));
    p.drawEllipse(QPointF(7, 16), 3.5, 3.5);
    p.setPen(trait(QColor(110, 110, 110), 3));
    p.drawLine(QPointF(14, 16), QPointF(28, 16));
}

// A section line: an open folder.
void section(QPainter &p) {
    p.setPen(trait(QColor(150, 110, 20)));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath dos;
    dos.moveTo(3, 8);
    dos.lineTo(12, 8);
    dos.lineTo(15, 11);
    dos.lineTo(27, 11);
    dos.lineTo(27, 26);
    dos.lineTo(3, 26);
    dos.closeSubpath();
    p.drawPath(dos);
    p.setBrush(QColor(250, 220, 120));
    QPolygonF devant;
    // The front panel shares its bottom corners with the back one, while its top edge is shifted
    // to the right; that slant gives the open look.
    devant << QPointF(3, 26) << QPointF(7, 15) << QPointF(30, 15) << QPointF(27, 26);
    p.drawPolygon(devant);
}

// A recipe sheet with a folded corner, tinted by its variant.
void fiche(QPainter &p, const QColor &teinte) {
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(20, 3);
    page.lineTo(27, 10);
    page.lineTo(27, 29);
    page.lineTo(6, 29);
    page.closeSubpath();
    p.setPen(trait());
    p.setBrush(teinte);
    p.drawPath(page);
    QPolygonF coin;
    // The triangle fills the inner side of the diagonal cut of the page, from (20, 3) to (27, 10),
    // so both must be changed together.
    coin << QPointF(20, 3) << QPointF(20, 10) << QPointF(27, 10);
    // A factor of 125 divides the brightness by 1.25: a white sheet gets a fold of about 204 grey.
    p.setBrush(teinte.darker(125));
    p.drawPolygon(coin);
    p.setPen(trait(QColor(90, 90, 90), 1.5));
    for (qreal y : {14.0, 18.5, 23.0})
        p.drawLine(QPointF(10, y), QPointF(23, y));
}

// A plate seen from above; the dish-type pictures put their food on it.
void assiette(QPainter &p, const QColor &bord = QColor(235, 235, 240)) {
    p.setPen(trait(QColor(120, 120, 130), 1.2));
    p.setBrush(bord);
    p.drawEllipse(QPointF(16, 17), 14, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 17), 9.5, 8);
}

void platEntree(QPainter &p) {
    assiette(p);
    p.setPen(trait(QColor(40, 110, 30), 1));
    p.setBrush(QColor(110, 190, 70));
    p.drawEllipse(QRectF(8, 11, 10, 8));
    p.drawEllipse(QRectF(14, 12, 10, 8));
    p.setPen(trait(QColor(150, 20, 20), 1));
    p.setBrush(QColor(230, 50, 40));
    p.drawEllipse(QPointF(13, 20), 3, 3);
    p.drawEllipse(QPointF(20, 20), 3, 3);
}

void platViande(QPainter &p) {
    assiette(p);
    p.setPen(trait(QColor(110, 40, 20), 1.2));
    p.setBrush(QColor(175, 70, 45));
    p.drawEllipse(QRectF(8, 11, 16, 11));
    p.setPen(trait(QColor(245, 225, 200), 1.5));
    p.drawLine(QPointF(12, 16), QPointF(20, 15));
}

void platPoisson(QPainter &p) {
    assiette(p);
    p.setPen(trait(QColor(40, 80, 120), 1.2));
    p.setBrush(QColor(120, 170, 210));
    p.drawEllipse(QRectF(7, 12, 14, 9));
    QPolygonF queue;
    // The tail begins one unit inside the body, which ends at x = 21, so that no gap shows between
    // them.
    queue << QPointF(20, 16.5) << QPointF(26, 12) << QPointF(26, 21);
    p.drawPolygon(queue);
    p.setBrush(Contour);
    p.drawEllipse(QPointF(11, 15.5), 1, 1);
}

void bolSoupe(QPainter &p, const QColor &contenu) {
    p.setPen(trait(QColor(180, 180, 190), 1.5));
    // Without this, drawPath would fill the open steam curves as if they were closed.
    p.setBrush(Qt::NoBrush);
    for (qreal x : {11.0, 16.0, 21.0}) {
        QPainterPath vapeur;
        vapeur.moveTo(x, 11);
        vapeur.cubicTo(x - 3, 8, x + 3, 6, x, 2);
        p.drawPath(vapeur);
    }
    QPainterPath bol;
    bol.moveTo(3, 14);
    bol.lineTo(29, 14);
    // The ellipse is centred at y = 15, one unit below the rim, so arcTo first adds a short line
    // from (29, 14) to (29, 15).
    bol.arcTo(QRectF(3, 2, 26, 26), 0, -180);
    p.setPen(trait());
    p.setBrush(QColor(230, 230, 235));
    p.drawPath(bol);
    p.setBrush(contenu);
    // The liquid is drawn last, over the straight rim, so that the bowl seems to be seen slightly
    // from above.
    p.drawEllipse(QRectF(4, 12, 24, 5));
}

void platVegetarien(QPainter &p) {
    assiette(p);
    p.setPen(trait(QColor(40, 110, 30), 1.2));
    p.setBrush(QColor(90, 180, 60));
    QPainterPath feuille;
    feuille.moveTo(9, 23);
    feuille.cubicTo(9, 10, 20, 8, 24, 10);
    // The second curve returns to the starting point of the first, which closes the leaf without
    // closeSubpath.
    feuille.cubicTo(24, 18, 17, 24, 9, 23);
    p.drawPath(feuille);
    p.drawLine(QPointF(9, 23), QPointF(20, 13));
}

void platAccompagnement(QPainter &p) {
    assiette(p);
    p.setPen(trait(QColor(170, 120, 20), 1));
    p.setBrush(QColor(245, 205, 80));
    for (int k = 0; k < 5; ++k)
        p.drawRoundedRect(QRectF(9 + k * 3, 11 + (k % 2) * 2, 2.5, 10), 1, 1);
}

void sauciere(QPainter &p) {
    QPainterPath corps;
    corps.moveTo(5, 14);
    corps.lineTo(25, 14);
    corps.cubicTo(25, 24, 20, 27, 15, 27);
    corps.cubicTo(10, 27, 5, 24, 5, 14);
    p.setPen(trait());
    p.setBrush(QColor(240, 240, 245));
    p.drawPath(corps);
    QPolygonF bec;
    bec << QPointF(25, 14) << QPointF(31, 11) << QPointF(25, 18);
    p.drawPolygon(bec);
    p.setBrush(QColor(150, 80, 40));
    p.drawEllipse(QRectF(6, 12, 19, 4));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree: from 90 degrees, a sweep of 180 counterclockwise
    // draws the left half of the circle, the handle.
    p.drawArc(QRectF(0, 15, 8, 8), 90 * 16, 180 * 16);
    p.setBrush(QColor(150, 80, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(28, 22), 2, 3);
}

void dessert(QPainter &p) {
    // A scoop of ice cream in a cup.
    p.setPen(trait(QColor(160, 90, 120), 1.2));
    p.setBrush(QColor(250, 190, 210));
    p.drawEllipse(QPointF(12, 11), 7, 7);
    p.setBrush(QColor(245, 235, 200));
    p.drawEllipse(QPointF(21, 12), 7, 7);
    p.setPen(trait());
    p.setBrush(QColor(130, 180, 230));
    QPolygonF coupe;
    coupe << QPointF(4, 16) << QPointF(28, 16) << QPointF(22, 24) << QPointF(10, 24);
    // The cup covers the scoops from y = 16 down, so it has to follow them.
    p.drawPolygon(coupe);
    p.drawRect(QRectF(14.5, 24, 3, 3));
    p.drawRoundedRect(QRectF(9, 27, 14, 3), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 40));
    p.drawEllipse(QPointF(17, 4.5), 2.5, 2.5);
}

void platAutre(QPainter &p) {
    assiette(p);
    p.setPen(trait(QColor(120, 120, 130), 1.5));
    // The plate touches x = 2 and x = 30, so the fork and the knife stand on its very edges.
    p.drawLine(QPointF(2, 5), QPointF(2, 29));
    p.drawLine(QPointF(30, 5), QPointF(30, 29));
    for (qreal x : {0.5, 2.0, 3.5})
        p.drawLine(QPointF(x, 4), QPointF(x, 10));
}

void patisserie(QPainter &p) {
    // A slice of cake with a cherry.
    QPolygonF dessus;
    // The three faces share their corners, (12, 19) being common to all of them; a corner moved in
    // one polygon must be moved in the others or the slice comes apart.
    dessus << QPointF(3, 14) << QPointF(20, 8) << QPointF(29, 13) << QPointF(12, 19);
    p.setPen(trait());
    p.setBrush(QColor(250, 240, 230));
    p.drawPolygon(dessus);
    QPolygonF face;
    face << QPointF(3, 14) << QPointF(12, 19) << QPointF(12, 28) << QPointF(3, 23);
    p.setBrush(QColor(220, 170, 110));
    p.drawPolygon(face);
    QPolygonF cote;
    cote << QPointF(12, 19) << QPointF(29, 13) << QPointF(29, 22) << QPointF(12, 28);
    p.setBrush(QColor(200, 145, 90));
    p.drawPolygon(cote);
    p.setPen(trait(QColor(240, 230, 220), 1.5));
    // The filling line runs at mid-height of the side: 23.5 is halfway between 19 and 28, and 17.5
    // halfway between 13 and 22.
    p.drawLine(QPointF(12, 23.5), QPointF(29, 17.5));
    p.setPen(trait(QColor(140, 0, 20), 1));
    p.setBrush(QColor(210, 20, 40));
    p.drawEllipse(QPointF(17, 10), 3, 3);
}

void boisson(QPainter &p) {
    QPolygonF verre;
    verre << QPointF(8, 4) << QPointF(24, 4) << QPointF(22, 29) << QPointF(10, 29);
    p.setPen(trait(QColor(100, 120, 140)));
    p.setBrush(QColor(225, 240, 250));
    p.drawPolygon(verre);
    QPolygonF jus;
    // The juice follows the taper of the glass just inside it: at y = 11 the left wall is at about
    // x = 8.6 and the juice starts at 9.
    jus << QPointF(9, 11) << QPointF(23, 11) << QPointF(21.8, 27.5) << QPointF(10.2, 27.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 160, 40));
    p.drawPolygon(jus);
    p.setPen(trait(QColor(200, 40, 60), 2));
    p.drawLine(QPointF(19, 25), QPointF(26, 1));
}

void pain(QPainter &p) {
    p.setPen(trait(QColor(120, 70, 20)));
    p.setBrush(QColor(215, 150, 70));
    // The corner radius is half the height of 12, which makes the ends fully round.
    p.drawRoundedRect(QRectF(2, 11, 28, 12), 6, 6);
    p.setPen(trait(QColor(245, 215, 160), 1.8));
    for (qreal x : {9.0, 16.0, 23.0})
        p.drawLine(QPointF(x - 2, 20), QPointF(x + 2, 14));
}

void confiture(QPainter &p) {
    p.setPen(trait());
    p.setBrush(QColor(200, 30, 60));
    p.drawRoundedRect(QRectF(6, 10, 20, 19), 4, 4);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(7, 16, 18, 7));
    p.setBrush(QColor(230, 80, 80));
    p.drawRoundedRect(QRectF(5, 4, 22, 6), 2, 2);
    p.setPen(trait(QColor(230, 80, 80), 1));
    for (qreal x : {8.0, 13.0, 18.0, 23.0})
        p.drawPoint(QPointF(x, 7));
}

void aperitif(QPainter &p) {
    // A cocktail glass with an olive.
    QPolygonF coupe;
    coupe << QPointF(3, 5) << QPointF(29, 5) << QPointF(16, 18);
    p.setPen(trait(QColor(100, 120, 140)));
    p.setBrush(QColor(230, 245, 230));
    p.drawPolygon(coupe);
    p.drawLine(QPointF(16, 18), QPointF(16, 27));
    p.drawLine(QPointF(10, 28), QPointF(22, 28));
    p.setPen(trait(QColor(120, 90, 50), 1.2));
    // The pick passes close to the olive's centre, at about y = 8.4 for x = 15; the olive is
    // painted over it and so appears pierced.
    p.drawLine(QPointF(8, 2), QPointF(20, 13));
    p.setPen(trait(QColor(40, 90, 20), 1));
    p.setBrush(QColor(120, 170, 50));
    p.drawEllipse(QPointF(15, 9), 3.5, 3);
}

QColor teinteDe(const QString &nom) {
    // A digest gives the same name the same colour in each run. Its first byte is scaled to a hue:
    // 128 becomes 128 * 359 / 255 = 180. The cast to quint8 matters because a signed char could
    // give a negative hue. Two names may still share a colour.
    const QByteArray h = QCryptographicHash::hash(nom.toUtf8(), QCryptographicHash::Md5);
    return QColor::fromHsv(quint8(h.at(0)) * 359 / 255, 120, 230);
}

}  // namespace

QImage DessineIcone(const QString &nomFichier) {
    QImage image(TailleIcone, TailleIcone, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the fill is needed even for the parts no shape
    // touches.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QString nom = nomFichier.toLower();
    // Only the last dot counts, and a name without one is kept whole: "Recette-2.PNG" becomes
    // "recette-2".
    nom = nom.left(nom.lastIndexOf(QLatin1Char('.')) < 0 ? nom.size() : nom.lastIndexOf(QLatin1Char('.')));

    if (nom == QStringLiteral("photo"))
        appareilPhoto(p);
    else if (nom.startsWith(QStringLiteral("etoile-")))
        etoiles(p, qBound(1, nom.mid(7).toInt(), 3));
    else if (nom == QStringLiteral("categorie"))
        etiquette(p);
    else if (nom == QStringLiteral("ingredient"))
        carotte(p);
    else if (nom == QStringLiteral("groupe"))
        panier(p);
    else if (nom == QStringLiteral("synonyme"))
        synonyme(p);
    else if (nom == QStringLiteral("dose"))
        cuillere(p);
    else if (nom == QStringLiteral("supprime"))
        croix(p);
    else if (nom == QStringLiteral("propriete"))
        propriete(p);
    else if (nom == QStringLiteral("section"))
        section(p);
    else if (nom.startsWith(QStringLiteral("recette-"))) {
        static const QColor teintes[] = {QColor(255, 255, 255), QColor(255, 240, 170), QColor(200, 235, 190),
                                         QColor(250, 205, 200)};
        // The number follows the 8 characters of "recette-". A missing or unreadable one gives 0,
        // which qBound raises to 1, and larger ones stop at 4, so the index stays between 0 and 3:
        // "recette-3" takes the green tint.
        fiche(p, teintes[qBound(1, nom.mid(8).toInt(), 4) - 1]);
    } else if (nom == QStringLiteral("plat-entree"))
        platEntree(p);
    else if (nom == QStringLiteral("plat-viande"))
        platViande(p);
    else if (nom == QStringLiteral("plat-poisson"))
        platPoisson(p);
    else if (nom == QStringLiteral("plat-soupe"))
        bolSoupe(p, QColor(240, 150, 50));
    else if (nom == QStringLiteral("plat-vegetarien"))
        platVegetarien(p);
    else if (nom == QStringLiteral("plat-accompagnement"))
        platAccompagnement(p);
    else if (nom == QStringLiteral("plat-sauce"))
        sauciere(p);
    else if (nom == QStringLiteral("plat-dessert"))
        dessert(p);
    else if (nom == QStringLiteral("plat-autre"))
        platAutre(p);
    else if (nom == QStringLiteral("plat-patisserie"))
        patisserie(p);
    else if (nom == QStringLiteral("plat-boisson"))
        boisson(p);
    else if (nom == QStringLiteral("plat-pain"))
        pain(p);
    else if (nom == QStringLiteral("plat-confiture"))
        confiture(p);
    else if (nom == QStringLiteral("plat-aperitif"))
        aperitif(p);
    else
        assiette(p, teinteDe(nom));
    // The painter is ended before the image is returned, so that none is still active on it at
    // that moment.
    p.end();
    return image;
}
