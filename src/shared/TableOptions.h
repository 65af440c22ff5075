// The settings table: every named variable of the program in one table of at most 81 entries, each
// with its name, type, value and the number of the definition list that declared it (list 1 = the
// program settings, list 2 = the properties of the ingredient being edited).
// Also the two file formats of the settings:
// - option-definition files: one line per category or option; an option line is a flag ("-" shown,
//   "x" hidden), a caption, "[" type "]" and, after that, "[" variable name "]";
// - values files: "NAME=value" lines (Windows-1252, CR LF).
// Names are compared exactly (case-sensitive, whole text). Every failure is told in a French message
// box and the routine returns a neutral result; nothing is thrown.
#pragma once
#include <QString>
#include <array>

// Capacity of the table.
inline constexpr int NbMaxOptions = 81;

// One variable. Types: "TXT", "O/N", "NUM", "NUM/NEG", "NUM/NEG/VIRG", "FONCTION" (an action, no value).
// Liste holds the list number as decimal text ("1", "2").
struct EntreeOption {
    QString Nom;
    QString Type;
    QString Valeur;
    QString Liste;
};

struct TableDesOptions {
    int Nb = 0;                                          // entries in use, 0..NbMaxOptions
    std::array<EntreeOption, NbMaxOptions + 1> Entrees;  // rows 1..Nb, in declaration order; row 0 unused
};

// The one table of the program.
extern TableDesOptions TableOptions;

// Receives the categories and visible options of a definition file while it loads (a tree control).
// Keys: a category "P" & list & "-" & c (c counts the category lines); an option "O-" & its table row.
class ArbreOptions {
public:
    virtual ~ArbreOptions() = default;
    virtual void efface() = 0;
    virtual void ajouteCategorie(const QString &cle, const QString &texte) = 0;
    virtual void ajouteOption(const QString &cleCategorie, const QString &cle, const QString &texte, bool gras) = 0;
};

// Appends a variable. False, with a message, when the table is full ("Il y a trop de variables
// définies") or the name exists in any list ("Variable utilisée deux fois : " & name).
bool DeclareOption(const QString &nom, const QString &type, const QString &valeur, int liste);
// True when the name exists. When it does, liste > 0 and the entry belongs to another list, a box
// says "La variable " & name & " existe dans une autre liste."
bool VerifieOptionAutreListe(const QString &nom, int liste);
// Removes every entry of the list, the later ones moving up in order; list 0 empties the table.
void SupprimeOptionsListe(int liste);

// Value of the variable; "" and the message "Variable " & name & " non trouvée." when it is unknown.
QString ValeurOption(const QString &nom);
// Sets the value of the variable; the same message, table unchanged, when it is unknown.
void ModifieValeurOption(const QString &nom, const QString &valeur);
// Row of the variable (1..Nb); the same message and 0 when it is unknown.
int NumeroOption(const QString &nom);

// Fields of row k (1..Nb). Outside that range: a message and "" ("0" for the list).
QString ValeurOptionNumero(int k);
QString TypeOptionNumero(int k);
QString ListeOptionNumero(int k);
QString NomOptionNumero(int k);

// Loads an option-definition file as definition list `liste`. With effaceAvant the whole table is
// emptied first (and the tree, when one is given). An error in a line shows its message and stops the
// load; the variables declared before it stay. Returns true when the file was read to its end; false
// when it could not be opened (no message: the caller decides) or the load stopped.
bool ChargeListeOptions(const QString &chemin, int liste, ArbreOptions *arbre = nullptr, bool effaceAvant = false);
// Writes "NAME=value" for every variable of the list (0 = every list) that is not a "FONCTION", in
// table order. Line breaks inside a value are dropped, so every variable stays on its own line. The
// file is replaced in one step (a temporary file in the same folder renamed over it). False, with a
// message, when it could not be written; the old file then stays as it was.
bool EnregistreValeursOptions(const QString &chemin, int liste);
// EnregistreValeursOptions in steps, for a save written on another thread: the file's bytes (made from
// the table, with the messages about characters the file cannot hold, on the calling thread), their
// writing (on any thread; false when the file could not be written, without a message), and the message
// shown then.
QByteArray OctetsValeursOptions(int liste);
bool EcritOctetsOptions(const QString &chemin, const QByteArray &octets);
void SignaleEchecEnregistrementOptions(const QString &chemin);
// Reads "NAME=value" lines into the table (value = everything after the first "="; nothing trimmed;
// empty lines skipped). A line without "=" or an unknown name shows its message and stops the load;
// values read before stay set. Returns true when the file was read to its end; false when it could not
// be opened (no message: the caller decides) or the load stopped.
bool ChargeValeursOptions(const QString &chemin, int liste);
