// Building of the default program folder from the readable sources of data/: the rule, option and list
// files in the program's form (Windows-1252, CR LF), the ingredient base, the recipe store with its
// analysed ingredient codes and its category index, the icons, and the empty working folders. The
// index caches of the store are left out: the program rebuilds them at its first start.
#pragma once
#include <QString>
#include <QStringList>

// The folders every start needs, relative to the program folder.
QStringList DossiersProgramme();

// Builds the folder `cible` (emptied first) from the sources folder `sources`. Faults are reported in
// `erreurs` in French, one line each; false when any occurred.
bool ConstruitDossierDefaut(const QString &sources, const QString &cible, QStringList &erreurs);
