// The start-up trace Tmp\Rapport.tmp, the backup copies of the recipe files (restore, refresh) and the
// merge of delivered recipe-file pairs.
#pragma once
#include <QString>
#include <functional>

// Start-up caption: set by the start-up window so that the routines below can show their step
// ("Comptabilise les recettes", "Sauvegarde automatique", ...). Unset: nothing is shown.
extern std::function<void(const QString &)> LegendeDemarrage;
void AfficheLegendeDemarrage(const QString &texte);

// Appends date-time & texte & CR LF to Tmp\Rapport.tmp; recommence empties the file first.
void EcritRapport(const QString &texte, bool recommence);

// Keeps the store's files as they are now aside in Tmp, under dated names (ConserveCopiesDeCote), before a
// repair or a restore changes them: Recettes.dat and Recettes2.dat, and Commentaire.dat with
// avecCommentaires. phrase receives the French lines that name the copies, for the message that tells of
// the change, and *gardees their paths. False when a copy could not be written (phrase then says so):
// nothing may replace the files. The copies kept before a restore that no start has read whole yet are
// never removed to make room for new ones. avecSauvegardes: the recipe files' backups are kept aside too,
// for a repair: the next safety copy replaces them with the repaired store, and they may hold the only
// whole copy of a text the repair could not read.
bool ConserveMagasinDeCote(const QString &mention, bool avecCommentaires, QString &phrase,
                           QStringList *gardees = nullptr, bool avecSauvegardes = false);

// Restores the recipe files from their backup copies and ends the program. When both recipe backups exist, (annonce:
// "La copie de sauvegarde va être utilisée.") the files they replace are first kept aside in Tmp
// (ConserveMagasinDeCote), then they are copied over Recettes.dat and Recettes2.dat (and the comment
// backup over Commentaire.dat when present and it reads), all together through the journal with the mark
// of a restore (CheminRecuperation, naming the copies just kept), the backups themselves kept; both index
// caches are deleted; once the files are all in place DERNIER_ARRET_NORMAL = "O" and the settings saved,
// then "Sauvegarde récupérée. Relancez le logiciel" and where the replaced files are kept.
// A restore that fails or is cut short leaves the mark of an unclean stop, so that the next start asks
// again rather than refreshing the backups from the store they were to replace. Without both backups:
// "Fichiers sauvegardes des recettes non trouvé", nothing is touched and the stop counts as a normal one.
// Nothing is restored, a message saying why and that the recipe files were not changed, when the replaced
// files could not be kept aside; when the backups do not read as the start-up reads the store (whole
// entries, framed texts, as many of each: the mark of an unclean stop kept); when they hold what the files
// hold already; and when the mark of a restore is there: the last start restored and none has read the
// store whole since, so the message also says what does not read and where the copies of the store as it
// was before that restore are.
[[noreturn]] void RecupereSauvegarde(bool annonce);
// Both recipe backups are there and read as the start-up reads the store, the pair together.
bool SauvegardeRecettesLisible();
// The store has been read whole since the last restore: its mark is removed, and the copies kept before
// it become ordinary kept copies.
void TermineRecuperation();

// After an unclean stop (DernierArretNormal false) asks whether to restore the backups: the question says
// the backup's date and recipe count against the store's (NbRecettes) and that later changes are lost, and
// its default button is No. Otherwise refreshes the backup copies whose dates differ from their live files:
// the two recipe backups together, both when either differs, so that they always come from one moment
// (Recettes2, Recettes), and Commentaire on its own; an empty live file never replaces a backup that is not
// empty (the two recipe files are then both left as they are, so the backups stay one pair), nor does a
// text file whose frames do not all read (TextesMagasinEntiers; the report says so).
// The question is asked at once; the copies are decided and their live files opened at once (the state
// they will hold), then written on a worker thread while the program goes on: each into a work file,
// flushed, and all renamed over their backups together through the store's journal, so the backups are
// always the old ones or the new ones, from one state of the store. Every store change and the program's
// normal end wait for them first (AttendSauvegardeSecurite).
void SauvegardeSecurite();

// Waits for the backup copies under way, when there are any (nothing shown). Every change of the recipe
// store calls it before it writes, so the copies keep the state they started from. False when copies
// failed and the user has not been told yet.
bool AttendSauvegardeSecurite();
// Waits the same, then tells the user once that a backup could not be written (its old copy is kept).
// Runs on the interface thread by itself as soon as the copies are over, and at the program's normal end.
bool TermineSauvegardeSecurite();

// Delivered pairs "index-<i>.dat" / "recettes-<i>.dat" (i = 1..20) in the program folder: the first
// complete pair is offered; Yes appends both to the store; Yes or No deletes both. NouveauFichier becomes
// true when a pair was found. A pair whose texts do not match its entries (count differs, corrupt frame)
// is refused with a message and left in place.
void RechercheFichiersRecettes(bool &NouveauFichier);
