// The recipe store: Recettes\Recettes.dat (six-line entries), Recettes\Recettes2.dat (framed texts) and
// their two rebuildable caches Tmp\IndexTitreRecette.tmp (20-byte records: the counted text of an
// entry's 1-based byte position) and Tmp\IndexTxtRecette.tmp (16-byte records: two doubles, position and
// size of a text, then one end record). Recipe number i is the i-th entry and the i-th text.
//
// Every rewrite goes through a work file beside the target that is flushed and renamed over it, so a
// crash leaves the old or the new file whole. Texts are stored in Windows-1252: a text holding a
// character the code page cannot store is refused with a message before anything is written.
#pragma once
#include "recipes/CadreTexte.h"
#include "recipes/EntreeRecette.h"
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TransactionMagasin;
namespace donnees {
class EcritureSure;
struct IdentiteFichier;
}
#include <utility>
#include <vector>

// Number of recipes; every scan runs 1..NbRecettes. Callers add 1 after appending a recipe and subtract
// 1 after removing one (AjouteRecetteMagasin and SupprimeRecetteMagasin do it themselves).
extern int NbRecettes;
// Shared handles of bulk scans: 0 = closed, any other value = open.
extern int CanalIndexTitre;
extern int CanalFichierTitre;

// Marks both shared handles closed (start-up).
void InitialiseFichiersOuverts();
// Bulk scans: open both, read with LitFicheRecette(n, true, true), close both.
// A second open shows "Fichier index déjà ouvert !" and keeps the open handle.
void OuvreIndexTitre();
void FermeIndexTitre();
void OuvreFichierTitre();
void FermeFichierTitre();

// Byte position (1-based) of entry n from title-index record n; 0 when the record is missing or unreadable.
// partage: read through the shared handle (when it is open).
qint64 LitPositionTitre(int n, bool partage);
// false: rebuilds the whole title index from Recettes.dat. true: writes only record NbRecettes + 1 with
// the position the next appended entry will take. False when the index could not be written.
bool ConstruitIndexTitre(bool ajoutSeul);
// Adds delta to title-index records n+1..NbRecettes; with supprime each also moves down one record
// (the old last record stays behind as a stale copy).
bool DecaleIndexTitre(int n, qint64 delta, bool supprime);

// Entry n. *ok (when given) is false when the entry could not be read (number outside the index,
// truncated file); the fields read so far are returned. An empty TypePlat reads as "2".
EntreeRecette LitFicheRecette(int n, bool fichierTitrePartage, bool indexPartage, bool *ok = nullptr);
// ajout: appends the entry (first writing title-index record NbRecettes + 1); NbRecettes is not changed.
// Otherwise replaces entry n, or removes it with supprime, and shifts the title index.
// A line break inside a field becomes a blank (a field is one line). False when nothing was written.
bool EcritFicheRecette(const EntreeRecette &entree, int n, bool supprime, bool ajout);

// Replaces several entries (recipe number, new entry) in one crash-safe rewrite of the entry file, then
// rebuilds the title index: the bulk jobs' way, where one EcritFicheRecette per entry would copy the whole
// file each time. Nothing is written when a number is missing from the file or an entry cannot be stored.
bool EcritFichesRecettes(const std::vector<std::pair<int, EntreeRecette>> &fiches);

// Writes one framed text into the file chemin (Recettes\Recettes2.dat for every caller but the
// whole-file rewrite). remplace = false: appended; position receives nothing, suivant is set to 0.
// remplace = true: replaces the item occupying bytes position..suivant-1 (both required, else the message
// "Paramètres de position de recette obligatoires !"). personnelle puts "[Perso]" in front unless the text
// already begins with it. fait tells whether the item was written; it is also the result. A text longer than
// a frame can announce (LongueurMaxiCorpsTexte) is refused with a message, nothing written.
// transaction (replacing only): the rewritten file joins that change instead of replacing the file at once;
// fait then means the item is ready in the change.
bool EcritTexteRecette(const QString &texte, const QString &chemin, bool &fait, bool personnelle, bool remplace,
                       double position, double &suivant, TransactionMagasin *transaction = nullptr);
// The body of the item of that size at that position of Recettes\Recettes2.dat, without its frame and
// without "[Perso]" (personnelle then true). stocke is always set true. An unreadable item shows
// "Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière sauvegarde." and ends
// the program.
QString LitTexteRecette(qint64 position, double taille, bool &stocke, bool &personnelle);

// Counts the entries into NbRecettes; false when the file is missing or ends inside an entry
// (NbRecettes then holds the complete entries).
bool ComptabiliseRecettes();
// Whether an entry file reads as ComptabiliseRecettes reads the store's: whole six-line entries (a backup
// before it is restored); *nb receives the whole entries. False when the file cannot be read.
bool EntreesLisibles(const QString &chemin, qint64 *nb = nullptr);
// Where entries 1..NbRecettes start in Recettes.dat (0-based), then where the last of them ends, as the
// last count or whole rewrite of this very file found them, without reading it. False when the file
// changed since.
bool DebutsEntreesConnus(std::vector<qint64> &debuts);
// Rebuilds Tmp\IndexTxtRecette.tmp and returns the number of texts. After appends only, just the new
// records are added. A corrupt item (no "(" or "[" frame, no closing bracket within its first 8 bytes,
// a length running past the end of the file), or a text the start-up check (IndexRecettesConformes) found
// damaged in this very file, shows "Erreur lors de la création de l'index : le fichier recette est
// corrompu !", restores the backups and ends the program (RecupereSauvegarde(true)) when the backups' texts
// all read; with no such backup, the damaged texts get a frame again around their bytes (the store kept
// aside in Tmp first, a message naming them) and every other text stays as it is. Bytes that lie after the
// texts of all NbRecettes entries that the last count found in the entry file as it is belong to no recipe
// and are cut off, after the store was kept aside in Tmp and a message said so and where.
int CreeIndexRecettes();
// Whether every text of a file of framed texts reads, frame after frame, from its start to its end (a
// backup before it is restored); *nb receives how many read. False when the file cannot be read.
bool TextesLisibles(const QString &chemin, int *nb = nullptr);
// The same for Recettes\Recettes2.dat, without reading it again when the start-up check, a full rebuild
// of the content index or the safety copy already saw this very file read whole.
bool TextesMagasinEntiers();
// Recettes\Recettes2.dat with identity id had all its frames read: kept for this run and, in
// Tmp\TextesEntiers.tmp (written through a work file), for the next ones, so that their start-up need not
// read the file again while it keeps that identity. Not kept on disk while the file is still recent (its
// date could then stay the same through another change) or when it no longer has that identity.
void NoteTextesEntiers(const donnees::IdentiteFichier &id);
// Only the record on disk, from any thread (the safety copy's worker); true when it was written.
bool EcritTextesEntiers(const donnees::IdentiteFichier &id);
// A frame of Recettes\Recettes2.dat was found not to read: nothing is taken as seen whole any more.
void OublieTextesEntiers();
// Begins the walk of Recettes2.dat that the next full rebuild of the content index needs on a worker
// thread, so that it runs while the caller goes on (the start-up: ingredient base, count, title index).
// CreeIndexRecettes then takes its records when the text file is still the one walked, and walks the file
// itself otherwise; any message about the file comes from CreeIndexRecettes, on the calling thread.
void PrepareIndexRecettes();
// After a rewrite of the whole store by a caller that knows where everything now lies: installs the
// content index from debutsTextes (0-based start of each text, then the end of the last) and the title
// index from debutsEntrees (0-based start of each entry, then the end of the last), exactly as
// CreeIndexRecettes and ConstruitIndexTitre(false) would rebuild them from the files, without reading
// the files. A null pointer leaves that index alone; a file holding bytes past the named end is indexed
// by the full rebuild.
void InstalleIndexRecettes(const std::vector<qint64> *debutsEntrees, const std::vector<qint64> *debutsTextes);
// The indexes of a rewrite of the whole store, made while the rewrite's own files are written and flushed:
// prepare() writes their work files and flushes them to disk (it may run on another thread); installe(),
// once the new store files are in place, renames them over the indexes, as
// InstalleIndexRecettes(debutsEntrees, debutsTextes) would have written them. Destroyed without installe(),
// the work files are removed. The vectors named must outlive the object.
class IndexRecettesAVenir {
public:
    // debutsEntrees, debutsTextes: 0-based start of each entry (text) of the new file, then the end of the
    // last; a null pointer leaves that index alone.
    IndexRecettesAVenir(const std::vector<qint64> *debutsEntrees, const std::vector<qint64> *debutsTextes);
    ~IndexRecettesAVenir();
    IndexRecettesAVenir(const IndexRecettesAVenir &) = delete;
    IndexRecettesAVenir &operator=(const IndexRecettesAVenir &) = delete;
    void prepare();
    void installe();

private:
    const std::vector<qint64> *m_entrees;
    const std::vector<qint64> *m_textes;
    std::unique_ptr<donnees::EcritureSure> m_titre, m_contenu;
    QByteArray m_enregsTextes;
    qint64 m_derniere = 0;
    bool m_titrePret = false, m_contenuPret = false;
};
// Record n of the content index ({0, 0} when it cannot be read).
EnregIndexTexte LitEnregIndexTexte(int n);
// Start-up check of the index caches kept from the last run, after ComptabiliseRecettes: true when the
// title index holds exactly one record per entry, each the start that count found, and the content index
// exactly one record per entry and the end record, the texts following one another from byte 1 to the
// end of the text file, each framed as its size says. Reads both caches (they stay in memory for the run)
// and the text file once. False: they must be rebuilt; texts whose frames do not read are then noted for
// that rebuild (CreeIndexRecettes), which takes where each text begins from the records.
bool IndexRecettesConformes();
// Every record of the content index at once (bulk jobs: one look at the text file instead of one per
// record); the end record included.
const std::vector<EnregIndexTexte> &EnregistrementsIndexTexte();

// ---- Whole-recipe services built on the routines above ----

// Bulk scan without the title index: reads Recettes.dat from its start and hands entries 1..NbRecettes
// in order (an empty TypePlat reads as "2"); the callback returns false to stop. The same entries as
// LitFicheRecette(n, true, true) for every n, read in one pass. False when the file cannot be read.
bool ParcourtEntrees(const std::function<bool(int n, const EntreeRecette &e)> &rappel);
// One entry as stored: the six lines' Windows-1252 bytes, in EntreeRecette's order, valid during the call
// (an empty TypePlat reads as "2").
struct EntreeBrute {
    std::string_view champs[6];
    std::string_view Titre() const { return champs[0]; }
    std::string_view CodesIngredients() const { return champs[1]; }
    std::string_view Categorie1() const { return champs[2]; }
    std::string_view Categorie2() const { return champs[3]; }
    std::string_view NbIngredientsRecette() const { return champs[4]; }
    std::string_view TypePlat() const { return champs[5]; }
};
// ParcourtEntrees without decoding: the searches that only test bytes of the entries (the ingredient
// codes are ASCII and Windows-1252 names) read the whole store this way.
bool ParcourtEntreesBrutes(const std::function<bool(int n, const EntreeBrute &e)> &rappel);
// The same walk cut into `tranches` runs of consecutive recipes, shared out among nbFils threads (the
// calling one among them): each takes the next tranche left as it finishes one, so the callback must only
// touch what its tranche owns. A tranche's entries come in order, on one thread; tranche t holds recipes
// NbRecettes * t / tranches + 1 to NbRecettes * (t + 1) / tranches. False from the callback ends its
// tranche only. When the entries' starts are not known for the file as it is now, the walk is the plain
// one, all in tranche 0 on the calling thread.
bool ParcourtEntreesBrutesParTranches(int tranches, int nbFils,
                                      const std::function<bool(int tranche, int n, const EntreeBrute &e)> &rappel);
// One stored text as its item holds it, valid during the call: the body after its frame and its
// "[Perso]" mark.
struct TexteBrut {
    std::string_view corps;
    bool personnelle = false;
    bool cadreNormal = false; // the frame the store writes: "(" & the body's length & ")"
};
// Every stored text of recipes 1..NbRecettes in order, at the places of the content index (rebuilt first
// when out of date), each tranche reading its part of the text file in large blocks (LectureSuivie), cut
// into tranches shared among threads as
// ParcourtEntreesBrutesParTranches does: the callback must only touch what its tranche owns. Returns 0
// when every item matched the content index, else the number of the first recipe whose item does not
// (or 1 when the file cannot be read): its tranche stops there, later tranches may have been handed
// over all the same.
int ParcourtTextesBrutsParTranches(int tranches, int nbFils,
                                   const std::function<void(int tranche, int n, const TexteBrut &t)> &rappel);

// Bulk reading of the personal recipes as stored, for the export: for each recipe 1..NbRecettes whose text
// carries the personal mark, in order, rappel(n, its entry's bytes, its text's bytes without the mark),
// valid during the call; false from it ends the walk. vu(n) (optional) after each recipe n, personal or
// not. Texts and entries are those LitTexteRecette and LitFicheRecette give at the positions of the
// content and title indexes, both files read in blocks with no decoding and no look at the files per
// recipe, by tranches on several threads; both callbacks are called on the calling thread. An unreadable
// text ends the program as LitTexteRecette does; false when an entry cannot be read.
bool ParcourtRecettesPersonnellesBrutes(
    const std::function<bool(int n, const EntreeBrute &e, std::string_view texte)> &rappel,
    const std::function<void(int n)> &vu = {});
// Reads entry and text of recipe n (text in stored form, "#" for line breaks). False when either part
// cannot be read.
bool LitRecette(int n, EntreeRecette &entree, QString &texteStocke, bool &personnelle);
// Adds a recipe: entry and text appended together (a journal cuts both back should the program die
// between them), NbRecettes + 1, content index brought up to date.
bool AjouteRecetteMagasin(const EntreeRecette &entree, const QString &texteStocke, bool personnelle);
// One recipe of a batch to add.
struct RecetteAAjouter {
    EntreeRecette entree;
    QString texteStocke; // stored form, without the "[Perso]" marker
    bool personnelle = false;
};
// Adds the recipes in order, all or none, in one append of each store file (an import of thousands of
// recipes pays one journal, not one per recipe); every entry and text is checked before anything is
// written. NbRecettes + their count, both indexes brought up to date.
bool AjouteRecettesMagasin(const std::vector<RecetteAAjouter> &recettes);
// One recipe to add as stored bytes (Windows-1252, where every byte is a character): the six fields of
// its entry in EntreeRecette's order, and its text in stored form ("[Perso]" in front of a personal
// text). A line break inside a field becomes a blank.
struct RecetteBruteAAjouter {
    std::string_view champs[6];
    std::string_view texte;
};
// AjouteRecettesMagasin for texts already in their stored bytes (the import's work file): nothing to
// encode, the same files written. A text longer than a frame can announce (LongueurMaxiCorpsTexte) is
// refused with a message naming its recipe, before anything is written.
bool AjouteRecettesMagasinBrutes(const std::vector<RecetteBruteAAjouter> &recettes);
// Removes recipe n: its entry and its text are both prepared in work files, with whatever `complements`
// adds to the same change (the comment, favourites and shopping-list files the removal rewrites; false
// from it cancels), and all replace their files together; then NbRecettes - 1, the title index shifted and
// the content index rebuilt. Memorised searches are the caller's.
bool SupprimeRecetteMagasin(int n, const std::function<bool(TransactionMagasin &)> &complements = {});

// The bytes of an entry in the entry file (six lines, CR LF after each; a line break inside a field
// becomes a blank) and of a framed text item ("[Perso]" put in front of a personal text).
QByteArray OctetsEntreeRecette(const EntreeRecette &entree);
QByteArray OctetsTexteRecette(const QString &texteStocke, bool personnelle);
// True when every field can be stored (else the message is shown).
bool EntreeEnregistrable(const EntreeRecette &entree);
// The items of a text file: 0-based offset and size of each, in order. False at a corrupt frame or a read
// error.
bool ParcourtTextesRecettes(const QString &chemin, const std::function<void(qint64 position, qint64 taille)> &rappel);

// Start-up check after CreeIndexRecettes: the number of texts against NbRecettes. Equal: true.
// Otherwise the store is first kept aside in Tmp under dated names (ConserveMagasinDeCote), then brought in
// step, never replaced by the backups: fewer texts than entries shows "Le nombre de recette va être ramené
// de N à n. ..." and removes the entries without a text from the last down; more texts than entries shows
// the same message for the texts and cuts the texts that follow the last entry's. Each message ends with
// where the copies are. When the store cannot be kept aside, nothing is changed and the program ends.
// Returns false when the store had to be repaired.
bool AccordeTextesEtEntrees(int nbTextes);

// Forgets every cached descriptor and cache of the store (after the files were replaced from outside,
// and between tests). Closes the shared handles too.
void OublieCachesMagasin();
