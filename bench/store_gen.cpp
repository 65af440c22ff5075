/*
 * Builds reproducible recipe folders from the shipped data and gives the benchmarks their shared
 * helpers for loading, timing and keeping results. Vocabulaire() parses the data files once,
 * Morceaux cuts them into ingredient lines, steps and titles, and GenereMagasin draws from these
 * with seeded generators and writes four files side by side. MagasinDeBanc and
 * MagasinQuasiDoublesDeBanc keep its result on disk behind a marker file created last.
 * OuvreMagasinDeBanc sets the paths before ChargeMagasinBanc loads what they point at. The order
 * of draws is part of the output: a draw added or moved changes the recipes that follow.
 */
#include "store_gen.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ClsCRC32.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; lanceCommande passes it on so that the child
// inherits the environment, PATH included.
extern char **environ;

namespace {
// Added to some titles so that the 184 shipped titles give many different ones.
const char *const kComplements[] = {
    "", "", "", " de Mamie", " express", " à ma façon", " du dimanche", " revisité", " facile", " aux herbes",
    " comme au bistrot", " de saison", " version légère", " du marché", " des grands jours", " en famille"};

// Uniform draw of one element, returned as a reference into v. v must not be empty: size() - 1
// would wrap to the largest size_t. The standard fixes the numbers of mt19937_64 but not how a
// distribution uses them, so another standard library may give another store for the same seed.
template <class T>
const T &choix(const std::vector<T> &v, std::mt19937_64 &g)
{
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(g)];
}

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QByteArray cp(const QString &s)
{
    return Codec1252::encode(s);
}

// An unreadable file gives an empty list, while a file ending in a newline gives a last empty
// line, which the parsers below must tolerate.
QStringList lignesUtf8(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Files with CRLF ends read like those with LF; otherwise the comparison with "-" that closes
    // a recipe would not match.
    for (QString &x : l)
        if (x.endsWith(QLatin1Char('\r')))
            x.chop(1);
    return l;
}

// Parses the ingredient table, then the recipe files, then gathers the dish types and categories
// the recipes use.
VocabulaireDonnees litVocabulaire()
{
    VocabulaireDonnees v;
    const QString data = QStringLiteral(MIJOTIN_SOURCE_DIR "/data");
    bool entete = true;
    for (const QString &l : lignesUtf8(data + QStringLiteral("/ingredients.tsv"))) {
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (entete) { // the column names
            entete = false;
            continue;
        }
        const QStringList c = l.split(QLatin1Char('\t'));
        // Shorter rows are dropped and columns past the fifth are ignored.
        if (c.size() >= 5)
            v.base.push_back({c[0], c[1], c[2], c[3], c[4]});
    }
    // Import format: "#" dish type, ">1"/">2" categories, the title, the text's lines, "-" at the end.
    const QDir dossier(data + QStringLiteral("/recettes"));
    // Sorting by name fixes the order of the recipes, and so what a given seed draws, whatever
    // order the file system lists them in.
    for (const QString &nom : dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        RecetteDonnees r;
        bool titre = false;
        for (const QString &l : lignesUtf8(dossier.filePath(nom))) {
            // The markers are tested before the title and the text, so they act anywhere in a
            // recipe; a "#" line met before the closing "-" discards the recipe in progress.
            if (l.startsWith(QLatin1Char('#'))) {
                r = {};
                titre = false;
                r.typePlat = l.mid(1);
            } else if (l.startsWith(QStringLiteral(">1"))) {
                r.categorie1 = l.mid(2);
            } else if (l.startsWith(QStringLiteral(">2"))) {
                r.categorie2 = l.mid(2);
            } else if (l == QStringLiteral("-")) {
                // A recipe is stored only here, so one without a title, without text or without
                // its closing "-" is left out.
                if (titre && !r.lignes.isEmpty())
                    v.recettes.push_back(r);
                r = {};
                titre = false;
            } else if (!titre) {
                // Blank lines before the title are skipped; after it they are kept as lines of the
                // text.
                if (!l.isEmpty()) {
                    r.titre = l;
                    titre = true;
                }
            } else {
                r.lignes << l;
            }
        }
    }
    // Values are kept once, in the order first met, which makes an index drawn from the lists mean
    // the same in each run.
    for (const RecetteDonnees &r : v.recettes) {
        if (!v.typesPlats.contains(r.typePlat))
            v.typesPlats << r.typePlat;
        for (const QString &c : {r.categorie1, r.categorie2})
            if (!c.isEmpty() && !v.categories.contains(c))
                v.categories << c;
    }
    return v;
}

// The pieces the generator draws from: real ingredient lines (with the code of the base ingredient
// each names, when one is found) and real preparation steps.
struct Morceaux {
    struct Ligne {
        QString texte, code;
    };
    std::vector<Ligne> ingredients;
    std::vector<QString> etapes, titres, categories;
    std::vector<QString> nomsIngredients; // the shipped base's ingredient names, lower case

    // Two passes over the base build the table of searched names, then each recipe is cut into
    // ingredient lines, matched against that table, and preparation steps.
    Morceaux()
    {
        const VocabulaireDonnees &v = Vocabulaire();
        // Searched names, longest first, with the code "(Group)Name" of the ingredient they stand for.
        std::vector<std::pair<QString, QString>> noms;
        QHash<QString, QString> groupeDe;
        // Done in a pass of its own because a synonym may come before its ingredient in the file.
        for (const IngredientDonnees &e : v.base)
            if (e.nature == u("ingrédient"))
                groupeDe[e.affiche] = e.rattachement;
        for (const IngredientDonnees &e : v.base) {
            if (e.nature != u("ingrédient") && e.nature != u("synonyme"))
                continue;
            // An ingredient stands for itself; a synonym's rattachement holds the displayed name
            // of its ingredient. Synonyms of an unknown ingredient are skipped.
            const QString cible = e.nature == u("ingrédient") ? e.affiche : e.rattachement;
            if (!groupeDe.contains(cible))
                continue;
            const QString g = groupeDe.value(cible);
            // For example, "Carotte" in group "Légumes" gives "(Légumes)Carotte", and without a
            // group just "Carotte".
            const QString code = (g.isEmpty() ? QString() : QLatin1Char('(') + g + QLatin1Char(')')) + cible;
            // The search below is by substring, so names of one or two letters would match inside
            // unrelated words.
            for (const QString &n : {e.singulier, e.pluriel})
                if (n.size() >= 3)
                    noms.push_back({n.toLower(), code});
        }
        // The search stops at the first name found, so the longest must come first: "pomme de
        // terre" has to be tried before "pomme".
        std::sort(noms.begin(), noms.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        for (const RecetteDonnees &r : v.recettes) {
            titres.push_back(r.titre);
            bool prepa = false;
            // The first line, the guests, is skipped because GenereMagasin writes its own.
            for (const QString &l : r.lignes.mid(1)) {
                if (l.startsWith(u("Préparation"))) {
                    prepa = true;
                    continue;
                }
                // Blank lines and headings such as "Ingrédients :" are neither ingredients nor
                // steps.
                if (l.isEmpty() || l.endsWith(QLatin1Char(':')))
                    continue;
                if (prepa) {
                    etapes.push_back(l);
                } else {
                    Ligne x{l, QString()};
                    const QString bas = l.toLower();
                    for (const auto &[nom, code] : noms)
                        if (bas.contains(nom)) {
                            x.code = code;
                            break;
                        }
                    ingredients.push_back(x);
                }
            }
        }
        for (const QString &c : v.categories)
            categories.push_back(c);
        for (const IngredientDonnees &e : v.base)
            if (e.nature == u("ingrédient") && !e.singulier.isEmpty())
                nomsIngredients.push_back(e.singulier.toLower());
    }
};

// Cooks named in titles ("... de Jeanne"), some titles naming none.
const char *const kCuisiniers[] = {
    "", "", "", "", " de Jeanne", " de Paul", " d'Hélène", " de Marcel", " de Louise", " de Bernard", " d'Odette",
    " de Gérard", " de Simone", " de Lucien", " de Colette", " de René", " de Margot", " de Théo", " d'Aurélie",
    " de Chloé", " de Lucas", " d'Inès", " de Nathalie", " de Pierre", " de Sophie", " de Julien", " de Camille",
    " de Yvette", " de Fernand", " de Josiane", " d'Émile", " de Maryse"};

// A title as a large personal collection has them: a shipped title, an ingredient it is made with, a
// qualifier and sometimes a cook. About 90 million combinations, so that 250,000 draws give nearly all
// different titles.
QString titreDistinct(const Morceaux &m, const std::vector<QString> &complements, std::mt19937_64 &g)
{
    // Converted once, on the first call, since this runs for each recipe of a large store.
    static const std::vector<QString> cuisiniers = [] {
        std::vector<QString> c;
        for (const char *x : kCuisiniers)
            c.push_back(u(x));
        return c;
    }();
    return choix(m.titres, g) + u(" avec ") + choix(m.nomsIngredients, g) + choix(complements, g) + choix(cuisiniers, g);
}
}

// Parsed on the first call; the reference stays valid until the program ends.
const VocabulaireDonnees &Vocabulaire()
{
    static const VocabulaireDonnees v = litVocabulaire();
    return v;
}

QString DossierStructureDonnees()
{
    return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Structure");
}

// Each turn of the loop draws one recipe and appends it to four memory buffers, written out in
// large blocks. Returns false when a file cannot be opened, the shipped data is absent or a write
// falls short; files may then be left empty or partial, which is why callers create their marker
// only on success.
bool GenereMagasin(const QString &dossier, int nbRecettes, quint64 graine, MagasinGenere *resultat,
                   double tauxQuasiDoubles, std::vector<std::pair<int, int>> *paires, bool titresDistincts)
{
    // Near copies and distinct titles draw from their own generators, so the rest of the store stays the
    // same.
    std::mt19937_64 gCopies(graine ^ 0x5157u);
    std::mt19937_64 gTitres(graine ^ 0x7469u);
    std::vector<std::pair<int, QString>> recents; // a window of earlier texts to copy from
    const size_t kRecents = 4096;
    // The results are not tested here: a folder that could not be made shows up as a failed open
    // below.
    QDir().mkpath(dossier + QStringLiteral("/Recettes"));
    QDir().mkpath(dossier + QStringLiteral("/Tmp"));
    // Index files left by an earlier store in this folder would not describe the new recipes.
    for (const char *f : {"Tmp/IndexTitreRecette.tmp", "Tmp/IndexTxtRecette.tmp"})
        QFile::remove(dossier + QLatin1Char('/') + QString::fromLatin1(f));
    QFile entrees(dossier + QStringLiteral("/Recettes/Recettes.dat"));
    QFile textes(dossier + QStringLiteral("/Recettes/Recettes2.dat"));
    QFile commentaires(dossier + QStringLiteral("/Recettes/Commentaire.dat"));
    QFile favorites(dossier + QStringLiteral("/Tmp/Favorites.dat"));
    for (QFile *f : {&entrees, &textes, &commentaires, &favorites})
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    // Built on the first call and shared by later ones, whatever their seed.
    static const Morceaux m;
    if (m.ingredients.empty() || m.etapes.empty())
        return false; // the shipped data was not found
    std::mt19937_64 g(graine);
    std::uniform_int_distribution<int> pourcent(0, 99);
    QByteArray bufE, bufT, bufC, bufF;
    const qint64 seuil = qint64(4) << 20;
    std::vector<QString> complementsU;
    for (const char *c : kComplements)
        complementsU.push_back(u(c));
    for (int n = 1; n <= nbRecettes; ++n) {
        // Drawn from g even when the next lines replace it, so that g advances equally in both
        // modes and the rest of the recipe stays the same.
        QString titre = choix(m.titres, g) + choix(complementsU, g);
        if (titresDistincts)
            titre = titreDistinct(m, complementsU, gTitres);
        // A length in characters, reached by adding steps and then cutting.
        const int cible = std::uniform_int_distribution<int>(600, 1500)(g);
        const int convives = std::uniform_int_distribution<int>(2, 8)(g);
        const int nbLignes = std::uniform_int_distribution<int>(3, 12)(g);
        // "#" separates the lines inside a stored text.
        QString texte = QStringLiteral("Pour %1 personnes#").arg(convives) + u("Ingrédients :");
        QString codes = QStringLiteral("/");
        int nbIngredients = 0;
        for (int i = 0; i < nbLignes; ++i) {
            const Morceaux::Ligne &l = choix(m.ingredients, g);
            texte += QLatin1Char('#') + l.texte;
            // Codes are held between slashes and searched with both, so "/Ail/" is not found in
            // "/Ail des ours/". A repeated ingredient is listed and counted once.
            if (!l.code.isEmpty() && !codes.contains(QLatin1Char('/') + l.code + QLatin1Char('/'))) {
                codes += l.code + QLatin1Char('/');
                ++nbIngredients;
            }
        }
        texte += u("#Préparation :");
        while (texte.size() < cible)
            texte += QLatin1Char('#') + choix(m.etapes, g);
        // The last step usually overshoots: with cible 700, a text of 690 and a step of 80 make
        // 771, cut back to 700, possibly inside a word. The trim may shorten it a little more.
        texte.truncate(std::max(600, cible));
        texte = texte.trimmed();
        if (tauxQuasiDoubles > 0) {
            // Only texte changes in a copy; its title, codes and categories remain those drawn
            // from g.
            if (!recents.empty() && std::uniform_real_distribution<double>(0, 1)(gCopies) < tauxQuasiDoubles) {
                const auto &[origine, source] = recents[std::uniform_int_distribution<size_t>(0, recents.size() - 1)(gCopies)];
                QStringList mots = source.split(QLatin1Char(' '));
                const qsizetype k = std::uniform_int_distribution<qsizetype>(0, mots.size() - 1)(gCopies);
                // Dropping needs at least two words, so a one-word text goes to the replacement.
                // The replacing word may equal the replaced one, in which case the copy is
                // identical.
                if (std::uniform_int_distribution<int>(0, 1)(gCopies) == 0 && mots.size() > 1)
                    mots.removeAt(k);
                else
                    mots[k] = mots[std::uniform_int_distribution<qsizetype>(0, mots.size() - 1)(gCopies)];
                texte = mots.join(QLatin1Char(' '));
                if (paires)
                    paires->push_back({origine, n});
            } else {
                // Only originals enter the window, so a pair never points at another copy, and
                // origine is always below n. Once 4,096 texts are held, a new one takes the place
                // of a random one, so some old texts remain available.
                if (recents.size() < kRecents)
                    recents.push_back({n, texte});
                else
                    recents[std::uniform_int_distribution<size_t>(0, kRecents - 1)(gCopies)] = {n, texte};
            }
        }
        const bool perso = pourcent(g) < 5;
        // The draw comes before the test of nbIngredients so that it is made for each recipe.
        const bool analysee = pourcent(g) < 70 && nbIngredients > 0;
        const QString cat1 = pourcent(g) < 60 ? choix(m.categories, g) : QString();
        const QString cat2 = pourcent(g) < 20 ? choix(m.categories, g) : QString();
        const int type = std::uniform_int_distribution<int>(1, 14)(g);

        // Six CRLF-ended lines per recipe: title, codes, two categories, ingredient count and dish
        // type. A recipe not analysed keeps an empty codes line and a count of 0, so the six lines
        // stay aligned.
        bufE += cp(titre) + "\r\n" + (analysee ? cp(codes) : QByteArray()) + "\r\n" + cp(cat1) + "\r\n" + cp(cat2)
                + "\r\n" + QByteArray::number(analysee ? nbIngredients : 0) + "\r\n" + QByteArray::number(type)
                + "\r\n";
        // The length prefix counts encoded bytes, the mark included: a personal text of 700 bytes
        // is written as "(707)[Perso]...".
        const QByteArray corps = (perso ? QByteArray("[Perso]") : QByteArray()) + cp(texte);
        bufT += "(" + QByteArray::number(corps.size()) + ")" + corps;
        // The checksum is taken from the text without the "[Perso]" mark.
        if (pourcent(g) < 2)
            bufC += cp(clsCRC32::CRCdeChaine(texte)) + "\r\n" + cp(QStringLiteral("Très apprécié*À refaire")) + "\r\n";
        if (pourcent(g) < 1)
            bufF += "/" + QByteArray::number(n) + "/\r\n";
        // A buffer is written once it passes 4 MiB, and all four are on the last recipe, which
        // bounds memory without a write per recipe.
        for (auto [f, b] : {std::pair{&entrees, &bufE}, {&textes, &bufT}, {&commentaires, &bufC}, {&favorites, &bufF}})
            if (b->size() > seuil || n == nbRecettes) {
                if (f->write(*b) != b->size())
                    return false;
                b->clear();
            }
    }
    // Closing flushes Qt's own buffers, without which the sizes read below could be short.
    for (QFile *f : {&entrees, &textes, &commentaires, &favorites})
        f->close();
    if (resultat) {
        resultat->dossier = dossier;
        resultat->nbRecettes = nbRecettes;
        resultat->octetsEntrees = QFileInfo(entrees.fileName()).size();
        resultat->octetsTextes = QFileInfo(textes.fileName()).size();
    }
    return true;
}

bool MagasinDeBanc(int nbRecettes, MagasinGenere &resultat)
{
    QString racine = qEnvironmentVariable("MIJOTIN_BENCH_DOSSIER");
    if (racine.isEmpty())
        racine = QDir::tempPath() + QStringLiteral("/mijotin-banc");
    const bool distincts = titresDistinctsBanc();
    // The kind of titles is part of the folder name, so both kinds can be kept side by side.
    const QString dossier = racine + QStringLiteral("/magasin-") + QString::number(nbRecettes)
                            + (distincts ? QStringLiteral("-titres-distincts") : QString());
    // The marker names the generator's version: a store made by an older generator is made again.
    const QString marque = dossier + QStringLiteral("/complet-2");
    if (QFile::exists(marque)) {
        resultat.dossier = dossier;
        resultat.nbRecettes = nbRecettes;
        resultat.octetsEntrees = QFileInfo(dossier + QStringLiteral("/Recettes/Recettes.dat")).size();
        resultat.octetsTextes = QFileInfo(dossier + QStringLiteral("/Recettes/Recettes2.dat")).size();
        return true;
    }
    if (!GenereMagasin(dossier, nbRecettes, 20240611, &resultat, 0, nullptr, distincts))
        return false;
    // Created last: a run interrupted earlier leaves no marker, and the next one generates the
    // store again.
    QFile f(marque);
    return f.open(QIODevice::WriteOnly);
}

// args is taken by value because argv needs writable pointers into its strings, which must live
// until the spawn. The list must hold at least the command's name.
double lanceCommande(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // posix_spawnp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output (descriptor 1) is redirected; error messages still appear.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // The status is collected but not examined, so a command that ends with an error still gives
    // its time. That time includes starting the process.
    int statut = 0;
    waitpid(pid, &statut, 0);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    return t;
}

bool MagasinQuasiDoublesDeBanc(int nbRecettes, MagasinGenere &resultat, std::vector<std::pair<int, int>> &paires)
{
    QString racine = qEnvironmentVariable("MIJOTIN_BENCH_DOSSIER");
    if (racine.isEmpty())
        racine = QDir::tempPath() + QStringLiteral("/mijotin-banc");
    const QString dossier = racine + QStringLiteral("/similaires-") + QString::number(nbRecettes);
    const QString marque = dossier + QStringLiteral("/complet-1");
    QFile fichierPaires(dossier + QStringLiteral("/paires.txt"));
    // GenereMagasin appends to the list, so pairs from an earlier call must go first.
    paires.clear();
    // Both the marker and a readable pairs file are needed; otherwise store and pairs are made
    // again together.
    if (QFile::exists(marque) && fichierPaires.open(QIODevice::ReadOnly)) {
        for (const QByteArray &l : fichierPaires.readAll().split('\n')) {
            const QList<QByteArray> c = l.trimmed().split(' ');
            // Also skips the empty piece after the file's last newline.
            if (c.size() == 2)
                paires.push_back({c[0].toInt(), c[1].toInt()});
        }
        resultat.dossier = dossier;
        resultat.nbRecettes = nbRecettes;
        resultat.octetsEntrees = QFileInfo(dossier + QStringLiteral("/Recettes/Recettes.dat")).size();
        resultat.octetsTextes = QFileInfo(dossier + QStringLiteral("/Recettes/Recettes2.dat")).size();
        return true;
    }
    // At this rate 250,000 recipes give about 2,500 pairs. Titles are the plain ones here,
    // whatever MIJOTIN_BENCH_TITRES says.
    if (!GenereMagasin(dossier, nbRecettes, 20240611, &resultat, 0.01, &paires))
        return false;
    if (!fichierPaires.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const auto &[a, b] : paires)
        fichierPaires.write(QByteArray::number(a) + ' ' + QByteArray::number(b) + '\n');
    // Closed before the marker is created, so that the marker vouches for pairs already written
    // out.
    fichierPaires.close();
    QFile f(marque);
    return f.open(QIODevice::WriteOnly);
}

int LanceBancs(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must follow the application object, whose constructor sets the locale from the environment
    // on Unix.
    std::setlocale(LC_NUMERIC, "C");
    // Held until the function returns, so it is in place for all the benchmarks.
    RepondeurScripte repondeur;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void ChargeMagasinBanc()
{
    // Comes first, so that the counting and indexing below start without what was cached for a
    // previous folder.
    OublieCachesMagasin();
    ComptabiliseRecettes();
    ConstruitIndexTitre(false);
    CreeIndexRecettes();
}

bool OuvreMagasinDeBanc(benchmark::State &state, MagasinGenere &m)
{
    if (!MagasinDeBanc(nbRecettesBanc(), m)) {
        // SkipWithError only marks the benchmark; the caller must itself return when it gets
        // false.
        state.SkipWithError("magasin de banc impossible");
        return false;
    }
    // Has to come before the loading, which works on the folder the paths name.
    RemplitCheminsFichiers(m.dossier);
    ChargeMagasinBanc();
    return true;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this is the upper of the two middle values: 3 for {1, 2, 3, 4}.
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double centile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    // Ranks start at 1: ten values with q = 0.95 give 9.5, rounded up to 10, the largest. The
    // clamp turns the rank 0 of q = 0 into 1 and keeps a q above 1 inside the sample.
    const size_t rang = size_t(std::ceil(q * double(v.size())));
    return v[std::clamp<size_t>(rang, 1, v.size()) - 1];
}

void GardeSortie(const QString &nom, const QString &fichier)
{
    const QString dossier = qEnvironmentVariable("MIJOTIN_BENCH_SORTIES");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    // QFile::copy does not overwrite, so a result kept by an earlier run has to be removed first.
    QFile::remove(dossier + QLatin1Char('/') + nom);
    QFile::copy(fichier, dossier + QLatin1Char('/') + nom);
}

void GardeSortieOctets(const QString &nom, const QByteArray &octets)
{
    const QString dossier = qEnvironmentVariable("MIJOTIN_BENCH_SORTIES");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    QFile f(dossier + QLatin1Char('/') + nom);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(octets);
}

bool titresDistinctsBanc()
{
    return qEnvironmentVariable("MIJOTIN_BENCH_TITRES") == QStringLiteral("distincts");
}

int nbRecettesBanc()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MIJOTIN_BENCH_RECETTES", &ok);
    // Text that is not a number, zero and negative values all fall back to the default.
    return ok && n > 0 ? n : 250000;
}

int ReanalyseRecettes(const std::vector<int> &numeros, const QString &sortie, qint64 *ingredients)
{
    OptionsAnalyse o;
    o.appliquerRegles = true;
    QFile f(sortie);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray tampon;
    // One object serves the whole run rather than one per recipe.
    LotAnalyse lot;
    int lues = 0;
    qint64 trouves = 0;
    for (const int n : numeros) {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        // A recipe that cannot be read is neither written nor counted, so the output may hold
        // fewer entries than numeros.
        if (!LitRecette(n, e, texte, perso))
            continue;
        const ResultatAnalyse r = lot.analyseTexteStocke(texte, o);
        trouves += r.nbIngredients;
        ++lues;
        e.CodesIngredients = r.codes;
        e.NbIngredientsRecette = QString::number(r.nbIngredients);
        // The same six lines in the same order as GenereMagasin writes; only the codes and the
        // count are new.
        for (const QString *champ : {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2,
                                     &e.NbIngredientsRecette, &e.TypePlat})
            tampon += Codec1252::encode(*champ) + "\r\n";
        if (tampon.size() > (1 << 20)) {
            f.write(tampon);
            tampon.clear();
        }
    }
    // Writes what remains below the 1 MiB threshold.
    f.write(tampon);
    f.close();
    if (ingredients)
        *ingredients = trouves;
    return lues;
}
