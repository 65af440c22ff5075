// Touch-ups of the shown recipe by the recipe popup menu: fencing everything after the first paragraph
// in "[ ]" (the analysis skips fenced text) and checking a new title.
#pragma once
#include <QString>

// What fencing does to a text (line breaks CR LF, positions 0-based as the text box counts them).
struct ClotureParagraphes {
    QString texte;        // the text after its clean-up (leading/trailing breaks dropped, 3 breaks -> 2)
    bool nettoye = false; // the clean-up changed the text: the boxes must show it
    QString message;      // a refusal to show (exclamation icon), or ""
    // Otherwise: with deja, the "[" at `debut` and the last character "]" are removed; without, "[" is
    // inserted at `debut` (start of the second paragraph) and "]" appended at the end.
    bool deja = false;
    int debut = 0;
};
ClotureParagraphes ClotureIngredientsPremierParagraphe(const QString &texte);

// A new title typed for the recipe: blanks dropped from both ends; Inchange for an empty answer (a
// cancelled box too) or the same title (case-sensitive), TropLong above 200 characters.
enum class VerdictTitre { Inchange, TropLong, Accepte };
VerdictTitre VerifieNouveauTitre(const QString &reponse, const QString &ancien, QString &nouveau);
