// Names that Windows matched regardless of letter case (photos, "*.CRY", folder names):
// on Linux they are looked up here, comparing names case-insensitively.
#pragma once
#include <QString>
#include <QStringList>

// The real path of the entry `nom` inside `dossier`, whatever the letter case of its parts.
// `nom` may hold several parts separated by "/" or "\"; each part is matched exactly when it
// exists as written, otherwise case-insensitively (the first such name in sorted order).
// Returns the empty text when some part has no match.
QString TrouveNomSansCasse(const QString &dossier, const QString &nom);

// True when the name matches the wildcard pattern regardless of case: "*" stands for any run of
// characters, "?" for one character, and a pattern ending in ".*" also matches names without a point
// (so "*.*" matches every name), as the Windows file search did.
bool CorrespondMotifSansCasse(const QString &nom, const QString &motif);

// The names (not paths) of the entries of `dossier` matching the wildcard pattern regardless of case,
// sorted; "." and ".." are never listed. With `avecDossiers` false, only files are listed.
QStringList NomsCorrespondantsSansCasse(const QString &dossier, const QString &motif, bool avecDossiers = true);
