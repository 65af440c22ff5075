// Qt's own texts (print and file dialogs, the text boxes' context menu, standard buttons) in French,
// the language of the programs.
#pragma once

// Loads Qt's French translation (qtbase_fr) from Qt's translations folder into the running
// application. False when the translation is not installed: Qt's texts then stay in English.
bool InstalleTraductionQt();
