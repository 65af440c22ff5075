// Writing of the ingredient base file (Structure/IngredIndex.dat) from its readable table, through the
// program's own record writer and placing routine, so that the shipped base is exactly what the
// ingredient editor would have produced record by record.
#pragma once
#include "sources/TableIngredientsSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Category codes by name, from a ListeCategories.dat (records of three lines: code, name, label; UTF-8
// source or Windows-1252 program file), vacant slots ("dispo") left out. Empty when unreadable.
QHash<QString, int> LitCodesCategories(const QString &chemin);

// Writes the base at cheminBase (replaced when it exists) from the table: groups numbered 1..n in the
// order of the table, sub-groups pointing to their parent's number, default ingredients noted in their
// group, synonyms and doses attached to their record and carrying its group and category, every record
// placed in its zone by ReclasseIngredient. The table is checked first (VerifieTableIngredients); any
// fault is reported in `erreurs` and nothing is written. The path table and the base counters of the
// program are left as they were found.
bool EcritBaseIngredients(const TableIngredientsSource &table, const QHash<QString, int> &codesCategories,
                          const QString &cheminBase, QStringList &erreurs);

// The same, the category codes read from the ListeCategories.dat that stands beside cheminBase
// (as in a program folder's Structure folder).
bool EcritBaseIngredients(const TableIngredientsSource &table, const QString &cheminBase, QStringList &erreurs);
