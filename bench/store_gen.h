// Synthetic recipe stores for the benchmarks: a program folder holding Recettes\Recettes.dat and
// Recettes\Recettes2.dat in the store's formats, with titles, ingredient lines and preparation steps
// drawn from the shipped recipe collection (data/recettes) and ingredient codes from the shipped base
// (data/ingredients.tsv): texts of 600 to 1,500 bytes (a guest line, ingredient lines, steps), analysed
// codes for most recipes, categories, dish types 1 to 14, some personal recipes, comments
// (Recettes\Commentaire.dat, keyed by the checksum of the text) and favourites (Tmp\Favorites.dat).
// The same seed gives the same files.
#pragma once
#include <QString>
#include <benchmark/benchmark.h>
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

struct MagasinGenere {
    QString dossier;
    int nbRecettes = 0;
    qint64 octetsEntrees = 0;  // size of Recettes.dat
    qint64 octetsTextes = 0;   // size of Recettes2.dat
};

// Writes the store into `dossier` (created when missing; existing store files are replaced).
// tauxQuasiDoubles (0 to 1): that share of the recipes are near copies of an earlier recipe's text (one
// word of it replaced by another word of the text, or dropped); each (original, copy) pair of recipe
// numbers goes into *paires. At 0 the files are those of the plain generator.
// titresDistincts: each title is drawn from about 90 million combinations (a shipped title, an ingredient,
// a qualifier, a cook), so that nearly all titles differ, as in a real collection; everything else is
// byte for byte what the same seed gives without it. Without it, titles are a shipped title and one of
// 16 qualifiers (2,576 distinct titles in 250,000).
bool GenereMagasin(const QString &dossier, int nbRecettes, quint64 graine, MagasinGenere *resultat = nullptr,
                   double tauxQuasiDoubles = 0, std::vector<std::pair<int, int>> *paires = nullptr,
                   bool titresDistincts = false);
// A store of that size with 1 % planted near copies, kept between runs beside MagasinDeBanc's (folder
// "similaires-<N>"); the planted pairs are read back from its file "paires.txt".
bool MagasinQuasiDoublesDeBanc(int nbRecettes, MagasinGenere &resultat, std::vector<std::pair<int, int>> &paires);

// A store of that size kept between runs under the temporary folder (or $MIJOTIN_BENCH_DOSSIER):
// generated once, reused while its marker file says it is complete. With MIJOTIN_BENCH_TITRES=distincts
// its titles are nearly all distinct (folder "magasin-<N>-titres-distincts").
bool MagasinDeBanc(int nbRecettes, MagasinGenere &resultat);
// True when MIJOTIN_BENCH_TITRES asks for distinct titles.
bool titresDistinctsBanc();

// What the shipped data offers to synthetic stores and bases.
struct IngredientDonnees {
    QString nature;      // "ingrédient", "groupe", "synonyme" or "dose"
    QString affiche, singulier, pluriel, rattachement;
};
struct RecetteDonnees {
    QString typePlat, categorie1, categorie2, titre;
    QStringList lignes;  // the text's lines, the guest line first
};
struct VocabulaireDonnees {
    std::vector<IngredientDonnees> base;    // the records of data/ingredients.tsv, in file order
    std::vector<RecetteDonnees> recettes;   // the recipes of data/recettes/*.txt
    QStringList typesPlats, categories;     // the dish types and categories those recipes use
};
// Read once from the source tree's data folder; empty when it cannot be found.
const VocabulaireDonnees &Vocabulaire();
// The source tree's data/Structure folder (the shipped rule files).
QString DossierStructureDonnees();

// Runs a command (looked up in PATH) with its output thrown away: the seconds it took, -1 when it could
// not be started. The references of the benchmarks (`wc -l`, `grep`) run this way.
double lanceCommande(std::vector<std::string> args);
// Median of a sample of timings (0 for none).
double mediane(std::vector<double> v);
// The value under which the fraction q of a sample lies (nearest rank; 0 for none): 0.99 the 99th percentile.
double centile(std::vector<double> v, double q);
// The main() of a benchmark program without windows: the application object, numbers written with ".",
// no message box left waiting for a user, then the benchmarks named on the command line.
int LanceBancs(int argc, char **argv);
// Loads the store of the folder the paths point at as the start-up does: caches dropped, recipes
// counted, title and content indexes rebuilt.
void ChargeMagasinBanc();
// The store of nbRecettesBanc() recipes (MagasinDeBanc) made the one the program works on, loaded by
// ChargeMagasinBanc; false, with the benchmark marked skipped, when it cannot be generated.
bool OuvreMagasinDeBanc(benchmark::State &state, MagasinGenere &m);
// The re-analysis the re-indexing jobs are measured against: each named recipe read through the store,
// analysed with the word rules and without quantities, its entry with the new codes and count written
// to `sortie` (1 MiB at a time). Returns how many recipes were read; `ingredients` (when given) receives
// the ingredients found.
int ReanalyseRecettes(const std::vector<int> &numeros, const QString &sortie, qint64 *ingredients = nullptr);
// With MIJOTIN_BENCH_SORTIES naming a folder, the benchmarks keep there what their jobs wrote (a copy
// of the file under `nom`, or the bytes given), so that two builds can be compared byte for byte.
void GardeSortie(const QString &nom, const QString &fichier);
void GardeSortieOctets(const QString &nom, const QByteArray &octets);
// Number of recipes of the large synthetic store: MIJOTIN_BENCH_RECETTES when set, else 250,000.
int nbRecettesBanc();
