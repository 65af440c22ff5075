// Similar recipes: every recipe text is reduced to a word signature (its word profile with each word
// replaced by the CRC-32 of its upper-cased form), the signatures are ordered by (word total, recipe
// number), and recipes whose totals differ by at most EcartMotsMaxi are scored with the word-profile
// comparison. Matches go into the report Tmp\Recettes similaires.txt.
//
// Two uses:
// - the whole store (the main window's command): IdentifieRecettes, then RechercheRecettesSimilaires("", "");
// - new texts against the store (the import): IdentifieRecettes once, then RechercheRecettesSimilaires(text,
//   title) for each new text, then TermineRechercheSimilaires when the import ends.
//
// The signatures live in memory in a compact form; Tmp\RecettesIdent.tmp holds them as text lines, one per
// recipe, sorted by (total, number): total "/" number ("/" count CRC) per word. Fields are zero-padded to
// 4, 5 and 3 digits and grow past those widths for larger values. The identification reads the stored
// bytes of the texts on several threads; the file is only this job's (removed when it ends).
//
// Nothing here needs a window: progress, status and the stop request go through SuiviTraitementsLongs.
#pragma once
#include "recipes/SuiviTraitement.h"
#include "shared/ProfilMots.h"
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

class ListeAuto;

// Thresholds: minimum score in whole percent, maximum difference of word totals. Both 0 until asked;
// IdentifieRecettes sets both back to 0, so each identification asks again.
extern int TauxSimilariteMini;
extern int EcartMotsMaxi;

// The signature line of recipe `numero` (0 for a text outside the store): total, "/", number, then per
// word "/" + count + CRC (8 hexadecimal digits). Without line end.
QString CalculeSignatureRecette(int numero, const ListeAuto &mots, const ListeAuto &nombres, qint64 total);
QString CalculeSignatureRecette(int numero, const ProfilCompact &profil);
// Reads a signature line back. False when the line is not one.
bool LitSignatureRecette(QStringView ligne, int &numero, ProfilCompact &profil);

// Asks both thresholds ("Taux de similarité", default "90"; "Nombre maximum de mots supplémentaires",
// default "20"). False when an answer is cancelled, empty, not a number, or outside 0-100 (rate) or
// 0-9999 (difference); the thresholds are then left as they were.
bool DemandeSeuilsSimilarite(int &taux, int &ecart);

// Deletes the report, computes the signature of every stored recipe (gauge 0 to 50 %, stop honoured) and
// starts writing Tmp\RecettesIdent.tmp on a thread of its own. False when stopped or when the file could
// not be created. The file appears only once written whole; the search does not wait for it.
bool IdentifieRecettes();
// Waits until the file started by the last identification is written; true when it was, whole.
bool AttendFichierSignatures();

// titre empty: every pair of stored recipes, the report opened at the end (or "Aucune recette
// similaire !"), the signatures dropped (TermineRechercheSimilaires). A recipe listed under an earlier head
// with exactly the same words heads no group of its own (it would repeat the end of that group). titre given: the stored recipes
// similar to that text (line breaks as CR LF) are appended to the report as one group headed by it.
// Asks the thresholds first when both are 0; false when they were not given, true otherwise.
bool RechercheRecettesSimilaires(const QString &texte, const QString &titre);

// Ends a run of one-text searches: the file's writing is stopped if still going, the signatures are
// dropped and Tmp\RecettesIdent.tmp removed.
void TermineRechercheSimilaires();

// Figures of the last run, for the status line and the tests.
struct BilanSimilaires {
    int recettesRapportees = 0; // recipes written into the report, heads included
    int lignesParcourues = 0;   // heads scanned (whole-store mode)
    bool arrete = false;        // the stop request ended the run
};
const BilanSimilaires &DernierBilanSimilaires();
