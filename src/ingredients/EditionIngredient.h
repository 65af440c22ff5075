// Editing the ingredient base by hand: what the manager's tree shows for a record, the properties of the
// node being edited (list 2 of the settings table) and the lines that show them, the save of a node in
// its four kinds and the deletion mark. No window here: the manager and editor windows call these and
// only move the results into their controls.
#pragma once
#include "ingredients/EnregIngredient.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Items of the node-kind combo (1-based, in its order).
enum TypeNoeudIngredient : int {
    TypeIngredient = 1,
    TypeGroupe = 2,
    TypeSynonymeIngredient = 3,
    TypeSynonymeGroupe = 4,
    TypeDoseIngredient = 5,
    TypeDoseGroupe = 6,
};
// Captions of the six items, index 1..6 (index 0 empty).
QString LibelleTypeNoeud(int type);

// ---- The manager's tree ----

// Key of a record's node: "I-", a blank, then the digits ("I- 5").
QString CleNoeudIngredient(int numero);
// The record number of a node key (the digits after "I-"); 0 for another key.
int NumeroNoeudIngredient(const QString &cle);
// Image key of a record's node: "I-5" inactive, "I-4" dose, "I-3" synonym, "I-2" group, "I-1" ingredient.
QString ImageNoeudIngredient(const EnregIngredient &e);
// Text of a record's node: the singular name for synonyms and doses, else the display name.
QString TexteNoeudIngredient(const EnregIngredient &e);

// Records to show at the root of the tree for a text (any case): the matching top groups and
// ungrouped ingredients, as record numbers with one leading blank, sorted as texts and without
// duplicates. A missing top group is reported ("Le groupe d'un l'ingrédient ...") and skipped.
// Reading stops once 100 grouped matches were met.
QStringList RechercheNoeudsIngredients(const QString &texte);

struct EnfantNoeudIngredient {
    int numero = 0;
    QString texte;
    bool gras = false; // the group's default ingredient
};
// Children of a record's node, in their order: synonyms, doses; for a group then its ingredients and
// its sub-groups. Inactive records included.
std::vector<EnfantNoeudIngredient> EnfantsNoeudIngredient(int numero);

// ---- Properties of the edited node ----

// Kind item of a stored record: dose (5, or 6 when attached to a group), synonym (4 of a group, else 3),
// group (2), ingredient (1).
int TypeNoeudEnreg(const EnregIngredient &e);
// The record a new node starts from: every field zero but the unknown values (-1), ACTIF true,
// NUMDEFAUT -1 and SOUSGROUPE -1.
EnregIngredient NouvelEnregIngredient();
// Replaces list 2 of the settings table by the 28 properties of the record.
void MemoriseProprietes(const EnregIngredient &e);
// ESTSYNO, ESTGROUPE and ESTDOSE set for a kind item; another index changes nothing.
void AppliqueTypeNoeud(int type);
// The category is asked for ingredients and groups only.
bool TypeAvecCategorie(int type);

// One line of the property tree: a property (its key is the property's name) or a section ("D-...").
struct LigneProprieteIngredient {
    QString cle;
    QString libelle;  // caption; a property line shows it followed by the value
    QString parent;   // key of the section line, empty at the top
    bool section = false;
    QString texte() const;
};
// The lines the current kind and property values show, in their order.
std::vector<LigneProprieteIngredient> LignesProprietesIngredient();

// Filters what the user typed in a number box for a property type ("NUM", "NUM/NEG", "NUM/NEG/VIRG"):
// digits, a "-" in front when the type has NEG, one decimal sign when it has VIRG ("," becomes ".").
// The result is the filter's fixed point: filtering it again changes nothing.
QString FiltreSaisieNumerique(const QString &texte, const QString &type);
// What a number box of that type takes as it is typed: the text in the form it is kept ("," written "."
// when the type takes a decimal), or an empty optional when the text holds a character the type refuses
// (a letter, a decimal sign under a whole-number type, a "-" not in front or under a type without NEG, a
// second decimal sign). The filter's fixed point is always taken.
std::optional<QString> SaisieNumeriqueAcceptee(const QString &texte, const QString &type);
// The refusal shown where a number box of that type refuses a keystroke or a pasted text.
QString RefusSaisieNumerique(const QString &type);

// ---- Saving and marking ----

// The state of the editor between its loading and its save.
struct EditionIngredient {
    int NumIngredient = 0;              // record edited, 0 = new node (provisional number while saving)
    bool IngredientDevenuGroupe = false;
    bool CreationIngredient = false;
    EnregIngredient IngredientEdite;
    int typeNoeud = TypeIngredient;     // item selected in the kind combo
};

// Loads the node NumIngredient (0: a new node) into the state and the properties.
void ChargeEditionIngredient(EditionIngredient &ed);

// Saves the properties as the node's record: every check first (a refusal shows its message and
// writes nothing), then the record written at its sorted place, its attached records brought up to
// date, the counters recounted. categorie = code chosen in the category combo (0 = none), asked when
// the kind has a category. True when saved; NumIngredient then holds the record's final number.
bool EnregistreIngredient(EditionIngredient &ed, int categorie);
// Marks the stored node for deletion (only ACTIF changes) after its checks; true when marked.
bool MarqueSuppressionIngredient(EditionIngredient &ed);
