// Links of an HTML page for Cueillon: a small, forgiving scanner of tags and attributes (not an HTML
// parser) that returns the page's links made absolute against a base address, with their kind and, for
// anchors, their text; and the decoding of HTML character references.
#pragma once
#include <QString>
#include <QStringList>

class ListeAuto;

// Kinds of link, as the kinds list holds them ("1" .. "5").
inline constexpr const char *GENRE_FRAME = "1";
inline constexpr const char *GENRE_IMG = "2";
inline constexpr const char *GENRE_SCRIPT = "3";
inline constexpr const char *GENRE_BODY = "4";
inline constexpr const char *GENRE_A = "5";

// Reads the page file (UTF-8 or Windows-1252) and appends its links to the parallel lists, in page
// order: absolute address, kind, and the anchor text (only when textes is given; "" for every other
// link and for an anchor whose next tag is not "/A"). False when the file cannot be read.
bool ExtraitLiensHTML(const QString &fichier, const QString &adresseBase, ListeAuto &adresses, ListeAuto &genres,
                      ListeAuto *textes = nullptr);
// The same on a page text already in memory.
void ExtraitLiensTexteHTML(const QString &page, const QString &adresseBase, ListeAuto &adresses, ListeAuto &genres,
                           ListeAuto *textes = nullptr);
// The addresses assigned to location.href in the page's script blocks (kind "3"); textes, when given,
// receives "" for each so that the lists stay in step.
void ExtraitLiensScript(const QString &page, const QString &adresseBase, ListeAuto &adresses, ListeAuto &genres,
                        ListeAuto *textes = nullptr);
// The content of every tag (text between "<" and ">") and the 1-based position of its "<", in page
// order. A double quote toggles a quoted state in which "<" and ">" do not count.
void DecoupeBalises(const QString &page, QStringList &contenus, QList<int> *positions = nullptr);
// Value of the named attribute (name compared regardless of case) in a tag's attribute text; "" when absent.
QString ValeurAttribut(const QString &nomAttribut, const QString &attributs);
// The numero-th text (from 1) enclosed by the markers (excluded); false when there are fewer.
bool EntreMarques(const QString &texte, const QString &debut, const QString &fin, int numero, bool sansCasse,
                  QString &resultat);

// The link made absolute against the base address: a link with its own root or scheme is kept;
// "./" is dropped; each leading "../" goes up one level; a leading "/" goes up one level too.
QString RendAdresseAbsolue(const QString &adresseBase, const QString &lien);

// Path helpers, "/" and "\" alike, the root as RacineChemin gives it.
int NbNiveaux(const QString &chemin);
QString DossierParent(const QString &chemin);
QString DernierDossier(const QString &chemin, bool depuisFichier);
QString PremierDossier(const QString &chemin, bool depuisFichier);

// Decodes the HTML character references of the text in place: decimal references (&#233;), then
// "&#xe9;", "&nbsp;" and the named entities of the Latin-1 characters.
void DecodeEntitesHTML(QString &texte);
