// Export of the personal recipes in the import format, six lines per recipe (type marker + dish-type
// name, category-1 marker + category 1, category-2 marker + category 2, title, stored text on one line
// without the personal mark, delimiter), in store order, Windows-1252 with CR LF, so that the import
// reads the file back with the same markers. Base recipes are never exported.
#pragma once
#include "recipes/ImportRecettes.h"
#include <QString>
#include <functional>

// Writes every personal recipe to `chemin`. The file is written only when at least one recipe is
// written, and then replaces any old file in one step (work file, sync, rename). The dish-type name
// is the name of the row of `types` whose key is "T-" + the entry's type number; a type without a row
// is written as "Autre". A recipe the import could not read back (a title or a text left empty once its
// trailing blanks are gone, a text that is the delimiter) is not written: `nonEcrites` (optional)
// receives its description, for the user. progression(i) is called after each recipe i of
// 1..NbRecettes. Returns the number of recipes written, or -1 when the store could not be read or the
// file not written.
int ExporteRecettesPersonnelles(const QString &chemin, const ReglagesImport &marques, const QVector<TypePlatImport> &types,
                                const std::function<void(int i)> &progression = {}, QStringList *nonEcrites = nullptr);

// The message that names the recipes the export could not write.
QString MessageRecettesNonExportees(const QStringList &nonEcrites);
