// The ingredient base file Structure\IngredIndex.dat: fixed 332-byte records numbered from 1, kept in
// five sorted zones (groups by number, grouped ingredients, ungrouped ingredients, synonyms, doses) so
// that a group's record number is its group number and the frequent lookups are binary searches.
// Every routine opens the file itself and closes it before returning, except while a LotIngredients
// holds the base in memory (one analysis, or a batch of them), every write going to the file at once.
#pragma once
#include <functional>
#include "ingredients/EnregIngredient.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class ListeAuto;

// Counters of the base. NbIngredients is the number of records (kept as the setting NBRE_INGREDIENTS;
// 0 = not known, counted at start-up); inactive records are counted like active ones.
extern int NbIngredients;
extern int NbIngredientsSimples;
extern int NbSynonymes;
extern int NbGroupes;
extern int NbDoses;

// First and last record of each zone; the ingredient zone covers grouped and ungrouped ingredients.
// An empty zone has first = 0.
struct TableZonesIngredients {
    int PremierDose = 0, DernierDose = 0;
    int PremierIngredient = 0, DernierIngredient = 0;
    int PremierSynonyme = 0, DernierSynonyme = 0;
    int PremierGroupe = 0, DernierGroupe = 0;
};
extern TableZonesIngredients ZonesIngredients;

// Record n; for n <= 0, or beyond the end of the file, an all-zero record.
EnregIngredient LitIngredient(int n);
// Writes the record at n (NbIngredients + 1 appends). False, with nothing written, when n is outside
// 1..32767 or the file cannot be written.
bool EcritIngredient(int n, const EnregIngredient &e);
// Moves record n to its sorted place, fixes the references to the records that moved (and, when
// renumeroteGroupes is set, lowers every group number above groupeSupprime once), recomputes the zones
// and returns the new record number. A record whose key equals its neighbours' counts as in place.
int ReclasseIngredient(int n, bool renumeroteGroupes = false, float groupeSupprime = 0);
// Once record r has moved to another place: puts back in order the synonyms and doses attached to it,
// which kept their places while their key (r's number) changed. They are found by a plain scan, their
// zones being out of order until then. Records attached to r already in their places are not written.
void ReclasseRattachesIngredient(int r);
// Appends the two journal lines of a change to Tmp\ModifIngredients.tmp.
void JournaliseModifIngredient(const EnregIngredient &e, const QString &action);
// Checks that the file exists ("Fichier ingredient non présent !" and false when not: the caller ends the
// program), counts the records by kind, sets NbIngredients when it is 0 and recomputes the zones.
bool InitialiseBaseIngredients();
void CalculeZonesIngredients();
// What makes the base file unusable as it stands, in French and naming the file: no record at all, or a
// size that is not a whole number of records (the last one cut short). Empty when its size is sound, or
// when it cannot be read (said by the checks of the readable files).
QString DefautTailleBaseIngredients();

// The group record whose GROUPE is the number (binary search of the group zone); numero = -1 when none.
EnregIngredient ChercheGroupeParNumero(float groupe, int &numero);
// The group (not a synonym) whose display name equals the name (upper-cased); numero = -1 when none.
EnregIngredient ChercheGroupeParNom(const QString &nom, int &numero);
// The first active record, neither dose nor synonym, whose display name equals the name.
EnregIngredient ChercheIngredientParNom(const QString &nom, int &numero);
// True when another active record (not a dose; a group only when it is a synonym) bears one of the names.
bool ExisteNomIngredient(const QString &singulier, const QString &pluriel, int propre, bool apresPropre);
// Lists append record numbers as " 12" (one leading blank). Doses and synonyms come in the order the
// binary search finds them: the record it lands on, then those before it going back, then those after;
// sub-groups in record order.
void ListeDosesIngredient(int r, ListeAuto &liste, bool inclureInactifs);
void ListeSynonymesIngredient(int r, ListeAuto &liste, bool inclureInactifs);
void ListeSousGroupes(int g, ListeAuto &liste, bool inclureInactifs);
// A group of its own (not a group's synonym, not a dose), and a plain ingredient (neither group,
// synonym nor dose).
inline bool EstGroupePropre(const EnregIngredient &e) { return e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE; }
inline bool EstIngredientSimple(const EnregIngredient &e) { return !e.ESTGROUPE && !e.ESTSYNO && !e.ESTDOSE; }
// A group is top-level when its SOUSGROUPE is 0 or less (-1 is what the program writes).
inline bool EstGroupeRacine(const EnregIngredient &e) { return e.SOUSGROUPE <= 0; }
// The top-level group above the group, appending each group's record number ("12", no blank) to the
// list when one is given; "Groupe le plus élevé non trouvé !" and -1 when the chain breaks or loops.
int GroupeLePlusEleve(float groupe, ListeAuto *liste = nullptr);
// The item of an ingredient in CodesIngredients, between its two "/": "/" + the display names of its
// groups, each between "(" and ")", from the top group down to its own group, + its display name + "/"
// ("/(Légumes)(Racines)Carotte/"); no group part for an ingredient in no group. The analysis writes the
// item without its two "/", the search by ingredients looks the whole key up in the codes. nomAffiche
// gives a group's display name from its record number (a batch reads them from its own copy); without
// it they are read from the base.
QString CleIngredient(const EnregIngredient &e, const std::function<QString(int numero)> &nomAffiche = {});
void ListeIngredientsGroupe(int g, ListeAuto &liste, bool inclureInactifs, bool selectionnesSeulement,
                            bool defautSeulement);
void ListeMembresGroupe(int g, ListeAuto &liste, bool inclureInactifs, bool selectionnesSeulement,
                        bool defautSeulement);
// Display names of the group's active ingredients and, recursively, of its sub-groups.
void ListeNomsGroupe(int g, ListeAuto &liste);

// Puts records in the order of the file (zone, then number, then upper-cased name; equal keys keep
// their order) and renumbers the RATTACHE and NUMDEFAUT references to the records that moved, in passes
// repeated until one moves nothing (a synonym's key is the number of its record, which a pass may
// change). Returns the moves of all passes; origine (when given) receives, for each new place, the index
// the record had in the vector before the first pass.
int TrieEnregsIngredients(std::vector<EnregIngredient> &enregs, std::vector<int> *origine = nullptr);
// Replaces the whole file by these records (records 1..n) in one step: a work file in the same folder,
// synced, renamed over the base. Counts as a write of the base. False, the base unchanged, on failure.
bool RemplaceBaseIngredients(const std::vector<EnregIngredient> &enregs);
// The same in two halves, for a change that replaces the base together with other files: the bytes of
// the whole file for these records, then, once the file holding them is in place, the copy in memory
// and the write count brought up to date.
QByteArray OctetsBaseIngredients(const std::vector<EnregIngredient> &enregs);
void BaseIngredientsRemplacee(const std::vector<EnregIngredient> &enregs);

// ---- Holding the base in memory ----

// The records of the file as read at one moment, with a generation that changes at every write.
struct InstantaneIngredients {
    std::vector<EnregIngredient> enregs; // enregs[k - 1] is record k
    quint64 generation = 0;
    int nombre() const { return int(enregs.size()); }
};

// While one exists (they nest), the base is read once and served from memory; writes through
// EcritIngredient and ReclasseIngredient go to the file and to the copy alike. Use it around one
// analysis or a batch of analyses; the file on disk stays the truth between batches.
class LotIngredients {
public:
    LotIngredients();
    ~LotIngredients();
    LotIngredients(const LotIngredients &) = delete;
    LotIngredients &operator=(const LotIngredients &) = delete;
};
// The copy in memory while a LotIngredients exists, else nullptr.
const InstantaneIngredients *InstantaneActif();
// Changes at every write of the base by this program and at every new copy in memory (lets caches built
// on a copy know they are stale).
quint64 GenerationBaseIngredients();
// Counts the writes of the base by this program (records written or moved), and nothing else: what was
// built from the records stays valid while it does not change.
quint64 EcrituresBaseIngredients();
