// Memorised searches: Tmp\ListeRecherches.tmp lists the kept searches, newest first, one line each:
// kind "#" hit count "#" result file "#" label (kind and count in signed-number form, a blank in the
// sign position); each result file Tmp\RechercheConservee<i>.tmp holds the recipe numbers of the hits,
// one per line, in the order of the hit tree. The list holds at most 21 lines.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QString>
#include <vector>

// Kinds of search.
inline constexpr int RechercheParMots = 1;
inline constexpr int RechercheParCategorie = 2;
inline constexpr int RechercheParIngredients = 3;
inline constexpr int RechercheImportTexte = 4;

// Keeps a search: when MEMORISE_RECHERCHES is not "N", drops the 21st line of the list (and its result
// file), writes the hits' recipe numbers (the "R-" nodes of the hit tree, in tree order) into the first
// free result file and puts the new line at the head of the list. The window then refills its combo and
// selects its first item. False when nothing was kept.
bool MemoriseRecherche(const QString &libelle, int nombre, int genre, const std::vector<int> &numerosRecettes);

// One kept search as the combo shows it.
struct RechercheMemorisee {
    int genre = 0;
    int nombre = 0;
    QString fichier;
    QString libelle;
    QString texte;     // label " (" count " résultat" ["s"] ")"
    QString cleImage;  // "R-" + kind
};
// The kept searches, newest first (empty when the list file does not exist).
std::vector<RechercheMemorisee> LitListeRecherches();
// The combo's text when no search is kept.
QString TexteAucuneRecherche();

// A hit of a kept search, ready for the hit tree.
struct ResultatMemorise {
    int numero = 0;
    EntreeRecette entree;
    QString texte;          // the title, followed by " {k}" for the k-th recipe in a row with the same title
    bool repetition = false; // such a repeated title is shown in blue
};
struct RechercheRelue {
    QString libelle;
    int nombre = 0;                    // hit count stored in the list
    std::vector<ResultatMemorise> resultats;
};
// Reads the n-th kept search (1 = newest): at most NB_RESULTATS_RECH_MOT hits, numbers outside
// 1..NbRecettes skipped. "Recherche inexistante !" when the list has no line n and "Fichier de recherche
// inexistant !" when its result file is missing (critical icon); false then.
bool RelitRechercheMemorisee(int n, RechercheRelue &recherche);
// The status of a re-shown search: hits " recette" ["s"] " en " seconds " sec.".
QString TexteRechercheAffichee(int resultats, qint64 secondes);

// Deletes the list and the result files 1, 2, ... up to the first missing one.
void SupprimeRecherchesMemorisees();
// True for a path of the form <program folder>/Tmp/RechercheConservee<digits>.tmp: the only files a
// list line may make the program delete.
bool EstFichierRechercheConservee(const QString &chemin);
