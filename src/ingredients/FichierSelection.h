// Ingredient selection files (*.sel, kept in the Selections folder of the program folder): the choice
// of the search by ingredients saved from the ingredient base and loaded back into it. Three CR LF lines
// per chosen record, in record order: its search state (" 2 "), its display name, and " 1 " for a group
// or " 0 " for an ingredient. Written in Windows-1252; a file in UTF-8 is read too.
#pragma once
#include <QString>
#include <QStringList>

// The folder of the selection files; created when missing. "" when it cannot be made.
QString DossierSelections();

// Writes every record whose state is above 0 into the file (through a work file renamed over it).
// False, with the file left as it was, when it cannot be written.
bool EcritFichierSelection(const QString &chemin);

// One entry of a selection file.
struct LigneSelection {
    int etat = 0;
    QString nom;
    bool groupe = false;
};
// Reads the whole file: false when it cannot be read or ends inside an entry (empty lines at its end
// are ignored).
bool LitFichierSelection(const QString &chemin, QList<LigneSelection> &lignes);

// Loads a selection file into the base. The file is read and checked whole first: an unreadable or
// truncated file shows "Problème lors de la lecture du fichier de sélection d'ingrédients." and changes
// nothing. Otherwise every record's state goes back to 0, then each entry gives its state (1, 2 or 3) to
// the first record of that display name (exact) and kind; an entry that names no such record, or
// carries another state, shows '"' name '" n'a pas été trouvé.' and the others load. False when the
// file was refused.
bool ChargeFichierSelection(const QString &chemin);

// Sets every record's search state to 0 (only the records that were chosen are written).
void EffaceSelectionIngredients();
