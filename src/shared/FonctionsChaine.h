// Text routines shared by both programs: occurrence counting, whole-word search, span comparison,
// line and segment bounds, fields, trimming, padding, replacement, accents, number/text conversion
// and the French duration texts.
// Positions are 1-based (0 = not found). No routine shows a message or throws: failure is the result.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// Upper and lower case one character for one character (the length never changes: "ß" stays "ß"),
// as every case-blind comparison of these routines does it.
QString Majuscules(const QString &texte);
QString Minuscules(const QString &texte);

// Number of occurrences of `cherche`, counted without overlap ("aa" in "aaaa" gives 2).
int NbOccurrences(const QString &texte, const QString &cherche);
// The singular text for the counts 0 and 1, else the plural one; every "#" becomes the count.
QString TexteSelonNombre(qint64 nombre, const QString &singulier, const QString &pluriel);

// Position of `mot` as a whole word (both upper-cased): a blank or the start of the text before it,
// a blank, ",", "." or the end after it (see the tests in the source for the exact order); 0 when absent.
int ChercheMot(const QString &texte, const QString &mot);
// Compares two spans (position, length): 1 when the first wins (inside the second, or the longer of an
// overlap where it starts first), 2 when the second wins, 0 when they are apart or the second starts first.
int CompareIntervalles(int position1, int longueur1, int position2, int longueur2);

// First position of the line (lines end with CR LF) holding the position.
int DebutLigne(const QString &texte, int position);
// Last position of that line before its CR LF; the text length on the last line.
int FinLigne(const QString &texte, int position);
// Position just before the first delimiter beginning at or after `debut`; the text length when none.
int FinAvantDelimiteur(const QString &texte, const QString &delimiteur, int debut);
// First position after the last delimiter lying wholly within positions 1..position; 1 when none.
int DebutApresDelimiteur(const QString &texte, const QString &delimiteur, int position);
// Bounds of the segment (delimited by ", ", ";" and ":") holding the position.
int DebutSegment(const QString &texte, int position);
int FinSegment(const QString &texte, int position);

// True when the text is digits with at most one "." anywhere and "-" only first ("-", "." count).
bool EstNombre(const QString &texte);
// Field n (from 1) of the line cut at the separator text; n = 0 extracts nothing and only counts.
// nbChamps receives the number of fields met, position the field's first position (0 when none).
QString ExtraitChamp(const QString &ligne, int n, const QString &separateur, int &nbChamps, int &position);
QString ExtraitChamp(const QString &ligne, int n, const QString &separateur);
// Number of fields of the line for that separator ("a;b;" has 2, "" has 0, ";" has 1).
int NbChamps(const QString &ligne, const QString &separateur);

// Quicksort of tableau[bas..haut], comparing upper-cased texts by character code.
void TriChaines(QStringList &tableau, int bas, int haut, bool croissant);

// Remove trailing / leading blanks (code 32 only).
void SupprimeEspacesFin(QString &texte);
void SupprimeEspacesDebut(QString &texte);
// Removes every span from a start marker to the next end marker, both included; stops at a start
// marker without an end marker after it.
void SupprimeEntreMarques(QString &texte, const QString &marqueDebut, const QString &marqueFin, bool sansCasse);
// The text followed by NUL characters up to the width (fixed-width record fields).
QString CompleteADroite(const QString &texte, int largeur);
// The text before its first NUL character.
QString ChaineAvantNul(const QString &texte);
// True for a control character: C0 (codes 0 to 31, NUL, TAB, LF, CR, ESC...), DEL (127) and C1 (128 to 159).
bool EstCaractereControle(QChar c);
bool ContientCaractereControle(const QString &texte);
// The text with every control character shown as a visible mark, for messages and reports: the C0 ones
// and DEL as their pictures ("␀" U+2400, "␊", "␛"... "␡" U+2421), a C1 one as its code ("<85>"). A NUL
// would cut the text short there, a line feed split it, an escape sequence act on a terminal. Format
// characters (zero-width, direction overrides...), line and paragraph separators and lone halves of
// surrogate pairs are shown as their code ("<U+202E>"): they would hide, reorder or split the text.
QString ControlesVisibles(const QString &texte);
// Puts the fill character in front until the text is `largeur` wide.
void CompleteAGauche(QString &texte, const QString &caractere, int largeur);

// Estimated time left of a job started at `debut` that has done `fraction` (0..1), as FormatDuree;
// "" when the fraction is 0 or at most one second has passed.
QString TempsRestant(const QDateTime &debut, double fraction,
                     const QDateTime &maintenant = QDateTime::currentDateTime());
// The downloader's name for the same routine.
QString TempsEcoule(const QDateTime &debut, double fraction,
                    const QDateTime &maintenant = QDateTime::currentDateTime());
// Capital initial for the text and each part after the separator; an all-capitals text also gets
// lower case elsewhere. True when the text changed.
bool CapitaliseMots(QString &texte, const QString &separateur);
// Accented lower-case letters (and, case-blind, capital ones) become the plain lower-case letter.
QString SansAccents(const QString &texte, bool sansCasse);
// Replaces the characters a file name cannot hold ("\/?<>|*: and the double quote).
void NomFichierValide(QString &texte, const QString &remplacement);
void DecomposeDuree(qint64 secondes, qint64 &heures, qint64 &minutes, qint64 &resteSecondes);
// "1 h, 02 min et 05 sec", "1 min et 05 sec", "05 sec".
QString FormatDuree(qint64 secondes);

// Decimal text with "." and up to 15 significant digits ("0.25", "3", "-2", "1E+20", "1.5E-07").
QString NombreEnTexte(double valeur);
// Value of a text ("," or "." as decimal sign) that EstNombre accepts, or of an exponent form that
// NombreEnTexte writes; 0 otherwise ("1 kg" gives 0).
double LitNombre(const QString &texte);
// A number in signed form: a blank where the sign of a number that is not negative would stand (" 12",
// "-3", " 0.5"). Record numbers, counts and keys are listed and stored in this form; LitNombre and the
// store's number readers take it back with its blank.
QString NombreSigne(qint64 valeur);
QString NombreSigne(double valeur);
inline QString NombreSigne(int valeur) { return NombreSigne(qint64(valeur)); }

// Replaces, left to right, the occurrences of `cherche` (case-blind when asked); a replacement is never
// searched again. maximum -1 = no limit, 0 = none, n = at most n. True when something was replaced.
bool RemplaceTexte(QString &texte, const QString &cherche, const QString &remplacement, bool sansCasse = false,
                   int maximum = -1);
