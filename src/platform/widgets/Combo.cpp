#include "platform/widgets/Combo.h"
#include <QComboBox>

namespace {
// Upper case one character for one character, as the program's case-blind comparisons do.
QString majuscules(const QString &texte)
{
    QString r = texte;
    for (QChar &c : r)
        c = QChar(QChar::toUpper(c.unicode()));
    return r;
}
}

bool SelectionneElementCombo(QComboBox &combo, const QString &texte)
{
    const QString cherche = majuscules(texte);
    for (int i = 0; i < combo.count(); ++i) {
        if (majuscules(combo.itemText(i)) == cherche) {
            combo.setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
