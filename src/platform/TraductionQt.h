// Qt's own texts (print and file dialogs, the text boxes' context menu, standard buttons) in French,
// the language of the programs.
#pragma once

class QTranslator;

// Makes French (France) the default locale of the running application, so that what Qt writes for the
// user (dates and file types in the file dialogs, numbers in its widgets) is French whatever the
// system's language, then loads Qt's French translation (qtbase_fr) from Qt's translations folder; the
// translation belongs to the application. Null when the translation is not installed: Qt's texts then
// stay in English. The programs' own files never depend on the locale: they write numbers and dates
// with fixed formats.
QTranslator *InstalleTraductionQt();
