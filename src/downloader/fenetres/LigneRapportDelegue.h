// How a line of the report is drawn: wrapped within the list's width, at a blank where there is one and
// anywhere in a word wider than the list (a long name or path without blank), so that it reads whole.
#pragma once
#include <QStringList>
#include <QStyledItemDelegate>

class QFont;

namespace cueillon {

// The lines a text is shown on at that width, in order: together they are the whole text.
QStringList LignesAffichees(const QString &texte, const QFont &police, int largeur);

class LigneRapportDelegue : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace cueillon
