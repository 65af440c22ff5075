// Names that files are written under when they come from outside (a list's column, a link of a page, an
// entry of an archive): the faults of their characters, whatever the folder they are written into.
#pragma once
#include <QString>

enum class DefautNom {
    Aucun,
    Vide,     // no name at all
    Nul,      // a NUL: the system would end the name there and write another file
    Controle, // another control character (line feed, escape, TAB...): no desktop shows such a name as it is
    Blancs,   // the name, or a part of its path, is made of blanks only
};

// The first fault of the name's characters, in the order above; "/" and "\" separate the parts of a
// path (an empty part is left to the callers, whose rules differ).
DefautNom DefautCaracteresNom(const QString &nom);
