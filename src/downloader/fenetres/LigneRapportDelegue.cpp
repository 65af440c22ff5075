/*
 * Draws and measures list lines whose text wraps to the width of the view. Painting, size hints
 * and LignesAffichees all lay the text out through dispose, so their line breaks agree for the
 * same text, font and width. Both delegate methods take that width from largeurTexte, which keeps
 * the measured height in step with what is drawn.
 */
#include "downloader/fenetres/LigneRapportDelegue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

namespace cueillon {

namespace {
// Blank kept on each side of the text, as the style leaves it.
constexpr int MARGE = 3;

// Lays the text out at the width; the height it takes.
qreal dispose(QTextLayout &disposition, qreal largeur)
{
    QTextOption option;
    // A word wider than the line, such as a long path, is broken inside rather than running past
    // the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposition.setTextOption(option);
    disposition.beginLayout();
    qreal hauteur = 0;
    for (QTextLine ligne = disposition.createLine(); ligne.isValid(); ligne = disposition.createLine()) {
        ligne.setLineWidth(qMax<qreal>(largeur, 1));
        ligne.setPosition(QPointF(0, hauteur));
        hauteur += ligne.height();
    }
    disposition.endLayout();
    return hauteur;
}

// The width the text has in a line of the list.
int largeurTexte(const QStyleOptionViewItem &option)
{
    int largeur = option.rect.width();
    // A size can be asked for before the line has a rectangle; the viewport's width then stands
    // in. A width of 300 leaves 294 for the text.
    if (largeur <= 0) {
        if (const auto *vue = qobject_cast<const QAbstractItemView *>(option.widget))
            largeur = vue->viewport()->width();
    }
    return qMax(1, largeur - 2 * MARGE);
}
}

QStringList LignesAffichees(const QString &texte, const QFont &police, int largeur)
{
    QTextLayout disposition(texte, police);
    dispose(disposition, largeur);
    QStringList lignes;
    for (int i = 0; i < disposition.lineCount(); ++i) {
        const QTextLine l = disposition.lineAt(i);
        lignes << texte.mid(l.textStart(), l.textLength());
    }
    return lignes;
}

void LigneRapportDelegue::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Taken before opt.text is cleared, or the style would draw the text a second time under the
    // wrapped lines.
    const QString texte = opt.text;
    // The style draws the background and the selection; the text is drawn here with its own wrapping.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QTextLayout disposition(texte, opt.font);
    dispose(disposition, largeurTexte(option));
    painter->save();
    const bool choisie = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup groupe = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(opt.palette.color(groupe, choisie ? QPalette::HighlightedText : QPalette::Text));
    disposition.draw(painter, QPointF(option.rect.left() + MARGE, option.rect.top()));
    painter->restore();
}

QSize LigneRapportDelegue::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int largeur = largeurTexte(option);
    QTextLayout disposition(opt.text, opt.font);
    const qreal hauteur = dispose(disposition, largeur);
    // The margins go back on (294 + 6 = 300), and the height is rounded up so that a fractional
    // last line is not cut.
    return QSize(largeur + 2 * MARGE, qCeil(hauteur) + 2);
}

}  // namespace cueillon
