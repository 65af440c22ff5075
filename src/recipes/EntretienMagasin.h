// Whole-collection maintenance, data side: the jobs that rewrite every recipe (sort by title, re-save,
// re-index, personal recipes made base recipes), all through ReecritMagasin, and the jobs that only scan
// the store (grammar check, compression statistics, photos that belong to no recipe). The windows show
// the questions, the progress and the results; these routines show only the store's own error messages.
#pragma once
#include "recipes/ReecritureMagasin.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Progress of a job: recipes done, out of how many.
using ProgressionEntretien = std::function<void(int fait, int total)>;

// ---- Sort ----

// The order key of a title: blanks around it dropped, accented letters made plain, upper-cased.
QString CleTriTitre(const QString &titre);
// The old numbers in title order (equal keys keep their order; a key that begins another sorts first).
// False when the entries cannot be read.
bool OrdreTriTitres(std::vector<int> &ordre);
struct ResultatTri {
    IssueReecriture issue = IssueReecriture::Echec;
    int deplacees = 0; // recipes whose number changed
};
// Puts the store in title order: both files rewritten once (nothing rewritten when no recipe moves),
// favourites renumbered, the shopping list emptied, both indexes rebuilt.
ResultatTri TrieMagasin(const ProgressionEntretien &progression = {});

// ---- Rewrites of every recipe ----

// Writes every text anew in the plain stored form; an empty text stays an empty item (a personal one
// keeps "[Perso]"), so no text moves onto another recipe. Entries are copied as they are.
IssueReecriture ResauveToutesRecettes(const ProgressionEntretien &progression = {});
// Analyses every recipe again and stores its ingredient codes and count (the count with a blank in front).
// arret: asked before each recipe; a stop leaves the store as it was.
IssueReecriture ReindexeToutesRecettes(const std::function<bool()> &arret = {},
                                       const ProgressionEntretien &progression = {});
// Drops the personal mark of every personal recipe in one rewrite of the text file. nombre receives
// how many recipes were personal (0: nothing written).
IssueReecriture BasculeRecettesPersonnelles(int &nombre, const ProgressionEntretien &progression = {});

// ---- Scans ----

// True when a stored text is empty or has a line (the first, any after a "#", the last included) that
// begins with a lower-case letter.
bool GrammaireDouteuse(const QString &texteStocke);
// The recipes GrammaireDouteuse lists, in store order.
std::vector<int> RecettesGrammaireDouteuse(const ProgressionEntretien &progression = {});

// The message of the compression statistics ("Aucune recette existante !" for an empty store).
QString StatistiquesCompressionTexte(const ProgressionEntretien &progression = {});

// The photos of the Photos folder (".JPG" and ".CRY", letter case aside) whose name no recipe title
// leads to: moved into the folder "Photos sans recette" of the program folder, one line each in
// "Photos sans recette.txt". The folder is read once; a name that is not UTF-8 is left where it is.
// A photo never replaces a file already set aside: it takes the name " (2)", " (3)" and so on instead.
// Returns the names moved (or that could not be moved: see echecs).
QStringList DeplacePhotosOrphelines(QStringList &echecs, const ProgressionEntretien &progression = {});
