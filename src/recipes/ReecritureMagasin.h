// Rewriting the whole store in one pass: a batch of recipes replaced or removed (search and replace,
// maintenance jobs), with everything that refers to the recipes by text or number, all or nothing.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class TransactionMagasin;

struct ModificationRecette {
    bool supprimee = false;     // the recipe is removed (later maintenance jobs); false = replaced
    EntreeRecette entree;       // new entry (Titre, CodesIngredients, Categorie1, Categorie2, NbIngredientsRecette, TypePlat)
    QString texteStocke;        // new stored text (the "#"-for-line-break form), without the "[Perso]" marker
    bool personnelle = false;   // personal recipe: the stored text gets the "[Perso]" marker
    // The new entry already in its stored form (six Windows-1252 lines, CR LF after each), when the caller
    // made it from stored bytes: written as it is, in place of `entree`.
    QByteArray octetsEntree;
};

// Rewrites Recettes.dat and Recettes2.dat once each: every recipe not named in `modifications` is copied
// byte for byte, each named recipe (1-based number) is written anew or left out. The comments of changed
// texts are re-keyed from the old text's CRC to the new one (and those of removed recipes dropped) in one
// rewrite of the comment file; favourites and shopping list are renumbered when recipes are removed; all
// files are replaced together through the journal (all or nothing, even on kill -9), then the indexes
// (title index, content index) are written once from the new positions and NbRecettes updated. `operation` names the job in the
// journal and the report ("remplacement", "tri", ...). A text or entry that cannot be stored is refused
// before anything is written. Returns false (and nothing changed on disk) on any failure, after telling the
// user through the dialog service.
bool ReecritMagasin(const std::map<int, ModificationRecette> &modifications, const QString &operation);

// A job over the whole store (sort, re-save, re-index, personal to base). The new store holds the recipes
// `ordre` names (old 1-based numbers, each once; empty: every recipe in its place), in that order.
// `change` (when set) is asked for each of them with its old number: true and m filled = the recipe is
// written anew from m; false = its entry and text are copied byte for byte. Runs of recipes that keep
// their bytes and their neighbours are copied as one block.
enum class IssueReecriture { Faite, Arretee, Echec };
struct ReecritureComplete {
    std::vector<int> ordre;
    // The order, when it is still being worked out while the store's bounds are found and its entries
    // mapped (the sort): asked once, before anything is written, it fills its argument, taken in place of
    // `ordre`. Faite: the job goes on; Arretee: there is nothing to do, the job stops with nothing
    // changed; Echec: no order could be had (the user was told), the job fails with nothing changed.
    std::function<IssueReecriture(std::vector<int> &ordre)> ordreAVenir;
    std::function<bool(int ancien, ModificationRecette &m)> change;
    // True when `change` never alters a text's words (only entries or the "[Perso]" marker): comment keys stay.
    bool textesInchanges = false;
    // The part `change` leaves alone is copied byte for byte from the old store: entries (re-save,
    // personal to base) or texts (re-index).
    bool copieEntrees = false;
    bool copieTextes = false;
    // A job that only changes the frame of some texts (with copieEntrees): asked for each recipe with its
    // old stored item (frame included, `taille` bytes); true = the new item is `entete` followed by the
    // old item's bytes from offset `suite` on, the rest of the item copied without being decoded; false =
    // the item is copied as it is. `change` is not asked then.
    std::function<bool(int ancien, const char *item, qint64 taille, QByteArray &entete, qint64 &suite)> recadre;
    // Asked before each recipe: true stops the job, nothing is changed.
    std::function<bool()> arret;
    // After each recipe: how many are done, out of how many.
    std::function<void(int fait, int total)> progression;
    // The shopping list is emptied in the same change (the sort, whose numbers it cannot follow).
    bool videCommissions = false;
    // Asked once the store's work files are written: adds other files to the same change, so that they
    // are replaced with the store, all or nothing. False cancels the job (Arretee, nothing changed).
    std::function<bool(TransactionMagasin &)> complements;
};
// Work files written whole and checked (one entry and one text per recipe, every write done), then all
// files replaced together through the journal; the favourites follow their recipes; both indexes written
// once from the new positions. Arretee and Echec leave every file as it was (Echec after telling the user).
IssueReecriture ReecritMagasin(const ReecritureComplete &travail, const QString &operation);
