// Storing the text the user edited in the recipe window, and saving whatever edit is pending on the
// shown recipe before the window moves on. The window hands the text box's content and state over as
// plain values; busy state, status texts, the origin caption and the analysis timer stay the window's.
#pragma once
#include <QString>

// Longest text the recipe window may store, counted in the text box (CR LF counts two).
inline constexpr int TailleMaxiRecette = 32000;

// The stored form of an edited text: CR LF + blank + CR LF becomes "## ", every other CR LF "#"; blanks
// and "#" trimmed at both ends; the word-replacement rules applied; double blanks reduced; a blank put
// before a colon written straight after a word; no blank on either side of a "#"; blanks trimmed.
QString FormeStockee(const QString &texteSaisi);
// The text box's text without the pictures shown in it (U+FFFC each, with the line break the embedding
// of a photo puts after it): a recipe's photo is shown with its text, never stored in it.
QString TexteSansImages(const QString &texteSaisi);
// Turns a stored text back into the text box's form ("#" -> CR LF).
QString FormeAffichee(const QString &texteStocke);

// Stores texteSaisi as the text of recipe n of the key "R-" + n: existante replaces its text (the comment
// follows the text: cleCommentaire moves to the key of the new text), otherwise the text is appended
// (its entry written before by the caller). personnelle: the text box's tag is not empty. The pictures
// of the box are left out (TexteSansImages). A text longer than 32000 characters shows "Taille maximale de la recette dépassée !" / "Enlever n
// caractères" and returns false: nothing is stored. RecetteSauveeAvant becomes true; the content index
// is rebuilt. True when the text was stored. refuse (when given) tells a text refused with a message (too
// long, a character the files cannot hold) from one that could not be written.
bool MetAJourRecette(const QString &cleNoeud, bool existante, const QString &texteSaisi, bool personnelle,
                     QString &cleCommentaire, bool *refuse = nullptr);

// The pending edit of the shown recipe, as the recipe window holds it.
struct EditionRecette {
    bool TexteRecetteModifie = false;
    bool CategoriesRecetteModifiees = false;
    QString CleNoeudAffiche;   // "R-" + recipe number
    QString TexteSaisi;        // the text box's text
    bool Personnelle = false;  // the text box's tag is not empty
    QString Categorie1;        // Text2(0)
    QString Categorie2;        // Text2(1)
    QString CleTypeChoisi;     // key of the dish-type combo's selected item, "T-" + number
    QString CleCommentaire;    // in: the shown recipe's comment key; out: the key of the stored text
    QString EmpreinteTexte;    // key (CRC) of the stored text the edits were made on; "" when not known
    QString TexteAffiche;      // out: the text box's text, when the text was saved
    bool TypeChange = false;   // out: the dish type changed (the window moves the recipe's node)
    bool TexteRefuse = false;  // out: the text was refused with a message and is no longer pending
    bool RecetteAbsente = false; // out: the recipe is no longer under its number; nothing was written
};

// Saves the pending categories, then the pending text. With automatique the save happens only when
// sauvegardeAutomatique (the menu "save changes automatically") is checked. A flag is cleared when its
// part was stored, and the text's flag also when the text was refused with a message (too long, a
// character the file cannot hold): the user edits it again to save it. A part that could not be written
// stays pending. True when something was saved. The window disables its save button in every case.
// The edits belong to the recipe they were made on: when its number no longer holds the text they were
// made on (EmpreinteTexte; the recipe was deleted, or another took its number), nothing is written, both
// flags are cleared and RecetteAbsente is set.
bool SauveModifRecette(bool automatique, bool sauvegardeAutomatique, EditionRecette &edition);
