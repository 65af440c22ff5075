// Combo-box routines shared by the windows of both programs.
#pragma once
#include <QString>

class QComboBox;

// Selects the first entry whose upper-cased text equals the upper-cased text and returns true;
// when none matches, the selection is left as it was and the result is false.
bool SelectionneElementCombo(QComboBox &combo, const QString &texte);
