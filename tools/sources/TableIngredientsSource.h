// Reader of the ingredient base in its readable form (data/ingredients.tsv), for the builder of the
// default program folder and for the tests of that data.
//
// The file is UTF-8 text with LF line ends. Lines starting with "#" are comments and empty lines are
// skipped; the first other line names the columns, exactly (see ColonnesTableIngredients); every
// further line is one record of the base, its fields separated by one TAB:
//   nature          "ingrédient", "groupe", "synonyme" or "dose"
//   nom_affiche     display name of an ingredient or a group (empty for synonyms and doses)
//   singulier       first searched name (required, at most 40 characters)
//   pluriel         second searched name (may be empty)
//   rattachement    ingredient: display name of its group (empty: none); group: display name of the
//                   group that contains it (empty: top level); synonym and dose: display name of the
//                   ingredient or group it belongs to (required)
//   defaut          "oui" for the default ingredient of its group (at most one per group)
//   categorie       name of an ingredient category of Structure/ListeCategories.dat (ingredients and
//                   groups; may be empty for synonyms and doses)
//   kcal, lipides, protides, glucides   raw values per 100 g, "." as decimal sign; empty = unknown
//   poids_unite     weight of one piece in g (of a dose: the dose's weight); empty = unknown
//   densite         weight of 1 ml in g; empty = unknown
//   contenance_ml   of a dose: its content in ml; empty = unknown
//   perte           loss rate in percent (0 to 100); empty = 0
//   approx          "oui" when the dietetic values are approximate
//   dietetique_propre  of a dose: "oui" when its own values (kcal...) replace those of its ingredient
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

enum class NatureIngredientSource { Ingredient, Groupe, Synonyme, Dose };

struct IngredientSource {
    int ligne = 0;  // line number in the file, for messages
    NatureIngredientSource nature = NatureIngredientSource::Ingredient;
    QString nomAffiche;
    QString singulier;
    QString pluriel;
    QString rattachement;
    bool defaut = false;
    QString categorie;
    // -1 stands for an unknown value, as the base stores it.
    double kcal = -1;
    double lipides = -1;
    double protides = -1;
    double glucides = -1;
    double poidsUnite = -1;
    double densite = -1;
    double contenanceMl = -1;
    double perte = 0;
    bool approx = false;
    bool dietetiquePropre = false;
};

struct TableIngredientsSource {
    QVector<IngredientSource> lignes;
    QStringList erreurs;  // one French message per faulty line ("ligne 12 : ...")
};

// The header line's column names, in order.
QStringList ColonnesTableIngredients();

// Reads the file; lines that cannot be read are reported in `erreurs` and left out.
TableIngredientsSource LitTableIngredients(const QString &chemin);

// Checks what the builder relies on: every attachment names an existing record of the right kind,
// display names of ingredients and groups are unique, groups do not contain themselves, each group
// has at most one default ingredient, searched names are not shared by two records that the analysis
// searches (ingredients, groups, synonyms), a dose name appears once per record it belongs to,
// names fit in the 40 characters of a record and in Windows-1252, and categories exist.
QStringList VerifieTableIngredients(const TableIngredientsSource &table, const QStringList &categories);

// The names of the ingredient categories of a ListeCategories.dat source (records of three lines:
// code, name, label), vacant slots ("dispo") left out.
QStringList LitNomsCategories(const QString &chemin);
