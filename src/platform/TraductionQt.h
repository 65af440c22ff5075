// Qt's own texts (print and file dialogs, the text boxes' context menu, standard buttons) in French,
// the language of the programs.
#pragma once

class QTranslator;

// Loads Qt's French translation (qtbase_fr) from Qt's translations folder into the running
// application; the translation belongs to the application. Null when the translation is not
// installed: Qt's texts then stay in English.
QTranslator *InstalleTraductionQt();
