// Recipe import format: the text files that bring recipes into Mijotin (and that the export of
// personal recipes writes). A five-state reader takes, for each recipe, an optional dish-type line,
// optional category lines, the title, the text lines and a delimiter line, and reports what it found
// line by line as the import window lists it. No window here: the import window and the builder of
// the default program folder both call these routines.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct EntreeRecette;

// One dish type the reader can match: its name and its key ("T-" followed by the type number).
struct TypePlatImport {
    QString nom;
    QString cle;
};

// The markers and switches of the format (the import window's fields), with their initial values.
struct ReglagesImport {
    QString marqueType = QStringLiteral("#");         // a type line: its first character equals the marker
    QString marqueCategorie1 = QStringLiteral(">1");  // a category-1 line begins with this marker
    QString marqueCategorie2 = QStringLiteral(">2");  // a category-2 line begins with this marker
    QString delimiteur = QStringLiteral("-");         // a line equal to this ends the recipe
    // Each recipe is preceded by a type line; after a recipe, lines up to the next type line are skipped,
    // but a category-1 line starts a recipe of the type read last.
    bool typesPresents = true;
    // Each recipe is preceded by a category-1 line and a category-2 line; a recipe without its
    // category-2 line gets an empty category 2.
    bool categoriesPresentes = true;
    bool convertirCasse = true;                       // titles are recased (CapitaliseMots)
};

// One recipe as the reader found it.
struct RecetteImportee {
    QString titre;
    QString nomType = QStringLiteral("Autre");  // the table's spelling of the dish type
    QString cleType = QStringLiteral("T-9");
    QString categorie1;                         // "Inconnue" when the recipe had none
    QString categorie2;
    QString texte;                              // the text lines joined by "#", without the personal mark

    // The dish-type number, as the recipe entry stores it: the key from its third character on.
    QString numeroType() const { return cleType.mid(2); }
    // The stored text of an imported recipe: the personal mark "[Perso]" followed by the text.
    QString texteStocke() const { return QStringLiteral("[Perso]") + texte; }
};

// What one reading gives: the recipes, the errors (unknown dish types, a missing default type, a text
// longer than the store can frame) and the report lines, in the order the import window lists them, with
// the counts of what was not taken.
struct ResultatImport {
    bool fichierTrouve = true;
    QVector<RecetteImportee> recettes;
    int nbErreurs = 0;
    QStringList rapport;
    int nbLignesIgnorees = 0;     // lines the awaited state could not use (listed, then counted)
    int nbLignesTypeDansTexte = 0;  // type lines kept in a recipe's text (listed, counted)
    int nbRecettesSansTexte = 0;  // titles ended by a delimiter or the file's end without any text line
    int nbRecettesModifiees = 0;  // recipes where characters Windows-1252 cannot hold became "?"
    int nbRecettesLongues = 0;    // recipes whose text is longer than TailleMaxiRecette (kept whole)
};

// The lines of a file's bytes: valid UTF-8 (with or without BOM) is read as UTF-8, anything else as
// Windows-1252; CR LF and LF end a line. A last line without an end counts; a final line end does not
// make an extra empty line.
QStringList DecoupeLignesImport(const QByteArray &contenu);

// Reads the lines of one import file. `nomFichier` is the name the report quotes in its opening and
// closing lines. `types` are the dish types rows 1 to count, in table order.
ResultatImport AnalyseImportRecettes(const QStringList &lignes, const QString &nomFichier,
                                     const ReglagesImport &reglages, const QVector<TypePlatImport> &types);

// Reads the file at `chemin`. A missing file, a folder or an unreadable file gives fichierTrouve false
// and the single report line "Fichier inexistant !", nothing else.
ResultatImport LitImportRecettes(const QString &chemin, const ReglagesImport &reglages,
                                 const QVector<TypePlatImport> &types);

// Writes the import work file: five lines per recipe (title, dish-type key, "[Perso]" & text,
// category 1, category 2), Windows-1252 with CR LF, replacing any old file (a scratch file of one
// command, not flushed to the disk). `sansPerte` (optional) tells whether every character could be
// written. False when the file could not be written.
bool EcritTravailImport(const QString &chemin, const QVector<RecetteImportee> &recettes, bool *sansPerte = nullptr);

// Reads back the work file in groups of five lines ended by CR LF (a lone CR stays inside its line);
// an incomplete last group is ignored.
QVector<RecetteImportee> LitTravailImport(const QString &chemin);

// Adds the recipes of the work file to the store as personal recipes, in file order, all or none in one
// append of each store file (AjouteRecettesMagasinBrutes: the work file's bytes are stored as they
// stand), then ajoutee(number, entry) for each. compare
// (optional) is asked first for each recipe with its text (line breaks as CR LF) and title while it
// keeps answering true. Returns the number of recipes added (0 when the store refused them).
int AjouteRecettesImportees(const QString &cheminTravail,
                            const std::function<void(int numero, const EntreeRecette &entree)> &ajoutee,
                            const std::function<bool(const QString &texte, const QString &titre)> &compare = {});
