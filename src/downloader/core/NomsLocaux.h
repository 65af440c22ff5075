// Names that files are written under when they come from outside (a list's column, a link of a page, an
// entry of an archive): the faults of their characters, whatever the folder they are written into.
// A name is judged by what a desktop shows of it, from the Unicode class of each character, so that a
// file is never written under a name that shows as another one or as nothing.
#pragma once
#include <QString>

enum class DefautNom {
    Aucun,
    Vide,       // no name at all
    Nul,        // a NUL: the system would end the name there and write another file
    Controle,   // another control character (line feed, escape, TAB...): no desktop shows such a name as it is
    Invalide,   // half of a surrogate pair: no character at all
    Invisible,  // a format character (zero-width space, byte order mark, direction override...): the name
                // shows otherwise than it is written
    Separateur, // a line or paragraph separator: the name shows on two lines
    Blancs,     // the name, or a part of its path, shows nothing: blanks, format characters, marks with
                // nothing to sit on, letters drawn blank (Braille blank, Hangul fillers)
};

// The first fault of the name's characters, in the order above; "/" and "\" separate the parts of a
// path (an empty part is left to the callers, whose rules differ).
DefautNom DefautCaracteresNom(const QString &nom);

// The fault in words, for a sentence whose subject is the name (sujet: "son nom", "il"): "… contient un
// caractère nul", "… n'est fait que d'espaces", "une partie de son chemin n'est faite que d'espaces"; the
// invisible characters are named by their code ("U+202E"). "" for DefautNom::Aucun.
QString TexteDefautNom(const QString &nom, const QString &sujet);

// True when the name shows something: not empty and not made only of characters that show nothing.
bool NomVisible(const QString &nom);
