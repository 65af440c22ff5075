/*
 * Keeps options in one shared table and moves them between that table, an option tree and text
 * files. Rows are numbered from 1 to Nb, and 0 stands for no row. A definition file comes first:
 * it creates the rows with empty values and can fill the tree in the same pass. A value file of
 * name=value lines then sets the values by name and is refused at a name without a row. Saving
 * goes the other way, from the rows to Windows-1252 bytes and then to the file.
 */
#include "TableOptions.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include <QSaveFile>

TableDesOptions TableOptions;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The list number of a row, its text read as a number.
bool estDeLaListe(const EntreeOption &e, int liste) { return LitNombre(e.Liste) == static_cast<double>(liste); }

// Row of the first entry with that name, 0 when none.
int rangDe(const QString &nom)
{
    // A linear search on the exact name, case included. Row 0 is not looked at, which leaves 0
    // free as the "none" result.
    for (int k = 1; k <= TableOptions.Nb; ++k)
        if (TableOptions.Entrees[k].Nom == nom)
            return k;
    return 0;
}

void messageNonTrouvee(const QString &nom)
{
    MsgBox(QStringLiteral("Variable ") + nom + QStringLiteral(" non trouvée."), IconeMessage::Critique);
}

bool rangValide(int k) { return k >= 1 && k <= TableOptions.Nb; }

// The comparison is exact, so "txt" is refused. FONCTION rows are declared like the others, but
// their values are not saved.
bool typeDefinissable(const QString &type)
{
    return type == QLatin1String("TXT") || type == QLatin1String("O/N") || type == QLatin1String("NUM") ||
           type == QLatin1String("FONCTION");
}

// The text strictly between the first "[" and the first "]" of the text; false when either is missing
// or the "]" comes first. fin receives the 0-based index of that "]".
bool entreCrochets(const QString &texte, QString &contenu, qsizetype &fin)
{
    const qsizetype debut = texte.indexOf(QLatin1Char('['));
    fin = texte.indexOf(QLatin1Char(']'));
    if (debut < 0 || fin < 0 || fin < debut)
        return false;
    contenu = texte.mid(debut + 1, fin - debut - 1);
    return true;
}

void erreurDefinition(const QString &texte) { MsgBox(texte, IconeMessage::Critique); }
}

// Adds a row at the end of the table, or shows a message and returns false with the table
// unchanged. A name must be unique across all lists, not just within its own; passing 0 to the
// check keeps it from showing its own message.
bool DeclareOption(const QString &nom, const QString &type, const QString &valeur, int liste)
{
    if (TableOptions.Nb >= NbMaxOptions) {
        MsgBox(QStringLiteral("Il y a trop de variables définies"), IconeMessage::Critique);
        return false;
    }
    if (VerifieOptionAutreListe(nom, 0)) {
        MsgBox(QStringLiteral("Variable utilisée deux fois : ") + nom, IconeMessage::Critique);
        return false;
    }
    // Nb is raised before it is used as an index, so the last row filled can be NbMaxOptions
    // itself and Entrees must have that index.
    EntreeOption &e = TableOptions.Entrees[++TableOptions.Nb];
    e.Nom = nom;
    e.Type = type;
    e.Valeur = valeur;
    e.Liste = QString::number(liste);
    return true;
}

// True as soon as the name exists in some list, even another one than liste. The list number only
// decides whether a message is shown, and 0 asks for none.
bool VerifieOptionAutreListe(const QString &nom, int liste)
{
    const int k = rangDe(nom);
    if (k == 0)
        return false;
    if (liste > 0 && !estDeLaListe(TableOptions.Entrees[k], liste))
        MsgBox(QStringLiteral("La variable ") + nom + QStringLiteral(" existe dans une autre liste."),
               IconeMessage::Aucune, BoutonsMessage::Ok);
    return true;
}

// Removes the rows of one list, or all rows when liste is 0, by sliding the kept rows down in
// their order. With rows of lists 1, 2, 1 and liste 1, row 2 moves to row 1, rows 2 and 3 are
// reset and Nb becomes 1. Row numbers obtained earlier may then point to another option.
void SupprimeOptionsListe(int liste)
{
    int garde = 0;
    for (int k = 1; k <= TableOptions.Nb; ++k) {
        if (liste != 0 && !estDeLaListe(TableOptions.Entrees[k], liste)) {
            ++garde;
            if (garde != k)
                TableOptions.Entrees[garde] = std::move(TableOptions.Entrees[k]);
        }
    }
    // Nb must still hold the old count here, so that the rows freed at the end are emptied before
    // it is lowered.
    for (int k = garde + 1; k <= TableOptions.Nb; ++k)
        TableOptions.Entrees[k] = EntreeOption();
    TableOptions.Nb = garde;
}

// An unknown name gives a message and an empty text. An option without a value gives an empty text
// too, so the result alone does not tell the two apart.
QString ValeurOption(const QString &nom)
{
    const int k = rangDe(nom);
    if (k == 0) {
        messageNonTrouvee(nom);
        return QString();
    }
    return TableOptions.Entrees[k].Valeur;
}

void ModifieValeurOption(const QString &nom, const QString &valeur)
{
    const int k = rangDe(nom);
    if (k == 0) {
        messageNonTrouvee(nom);
        return;
    }
    TableOptions.Entrees[k].Valeur = valeur;
}

int NumeroOption(const QString &nom)
{
    const int k = rangDe(nom);
    if (k == 0)
        messageNonTrouvee(nom);
    return k;
}

QString ValeurOptionNumero(int k)
{
    if (!rangValide(k)) {
        messageNonTrouvee(NombreSigne(k));
        return QString();
    }
    return TableOptions.Entrees[k].Valeur;
}

QString TypeOptionNumero(int k)
{
    if (!rangValide(k)) {
        messageNonTrouvee(NombreSigne(k));
        return QString();
    }
    return TableOptions.Entrees[k].Type;
}

// An invalid row gives "0" rather than an empty text, so the result still reads as a number.
QString ListeOptionNumero(int k)
{
    if (!rangValide(k)) {
        messageNonTrouvee(NombreSigne(k));
        return QStringLiteral("0");
    }
    return TableOptions.Entrees[k].Liste;
}

QString NomOptionNumero(int k)
{
    if (!rangValide(k)) {
        MsgBox(QStringLiteral("Variable n°") + NombreSigne(k) + QStringLiteral(" non trouvée."), IconeMessage::Critique);
        return QString();
    }
    return TableOptions.Entrees[k].Nom;
}

// Reads lines such as "-Taille[NUM][taille]": a flag ("-" shown in the tree, "x" hidden), a
// caption, the type, then the variable name. A bad line stops the load, and the rows declared
// before it stay. effaceAvant empties every list, not only liste, and does so before the file is
// opened.
bool ChargeListeOptions(const QString &chemin, int liste, ArbreOptions *arbre, bool effaceAvant)
{
    if (effaceAvant) {
        SupprimeOptionsListe(0);
        if (arbre)
            arbre->efface();
    }
    LecteurLignes lecteur(chemin);
    if (!lecteur.EstOuvert())
        return false;

    int categories = 0;
    QString cleCategorie;
    QString ligne;
    while (lecteur.LitLigne(ligne)) {
        const QChar drapeau = ligne.isEmpty() ? QChar() : ligne.at(0);
        const bool visible = drapeau == QLatin1Char('-');
        const bool cachee = drapeau == QLatin1Char('x');
        if (!visible && !cachee) {
            // Any other line, an empty one included, opens a category.
            ++categories;
            // The category count restarts at each call; the list number in the key keeps the
            // categories of two lists apart.
            cleCategorie = QStringLiteral("P") + NombreEnTexte(liste) + QStringLiteral("-") + NombreEnTexte(categories);
            if (arbre)
                arbre->ajouteCategorie(cleCategorie, ligne);
            continue;
        }

        QString type;
        qsizetype finType = -1;
        if (!entreCrochets(ligne, type, finType)) {
            erreurDefinition(QStringLiteral("L'option ") + ligne + QStringLiteral(" n'a pas de type."));
            return false;
        }
        if (!typeDefinissable(type)) {
            erreurDefinition(QStringLiteral("L'option ") + ligne + QStringLiteral(" utilise un type non géré"));
            return false;
        }
        // In "-Taille[NUM][taille]" the first "[" is at index 7, so six characters from index 1
        // give "Taille". The "]" of the type is at 11, and the rest, "[taille]", is searched for
        // the name.
        const QString legende = ligne.mid(1, ligne.indexOf(QLatin1Char('[')) - 1);
        const QString reste = ligne.mid(finType + 1);
        QString nom;
        qsizetype finNom = -1;
        if (!entreCrochets(reste, nom, finNom)) {
            erreurDefinition(QStringLiteral("L'option ") + reste + QStringLiteral(" n'a pas de variable."));
            return false;
        }
        // Hidden options skip this block, so they may come before the first category.
        if (visible) {
            if (cleCategorie.isEmpty()) {
                erreurDefinition(QStringLiteral("L'option ") + reste + QStringLiteral(" n'a pas de parent."));
                return false;
            }
            // The key carries the number of the row that DeclareOption fills just below: with Nb
            // at 4, both use 5. Moving this after the declaration would put the keys one too high.
            if (arbre)
                arbre->ajouteOption(cleCategorie, QStringLiteral("O-") + NombreEnTexte(TableOptions.Nb + 1), legende,
                                    type == QLatin1String("FONCTION"));
        }
        if (!DeclareOption(nom, type, QString(), liste))
            return false;
    }
    return !lecteur.Erreur();
}

QByteArray OctetsValeursOptions(int liste)
{
    QString contenu;
    for (int k = 1; k <= TableOptions.Nb; ++k) {
        const EntreeOption &e = TableOptions.Entrees[k];
        if (e.Type == QLatin1String("FONCTION") || (liste != 0 && !estDeLaListe(e, liste)))
            continue;
        // A line break inside a name or value would start a line of its own and break the next load.
        QString nom = e.Nom;
        QString valeur = ValeurOption(e.Nom);
        nom.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        valeur.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // Checked row by row so that the message can name the variable; the save goes on after it.
        if (!Codec1252::canEncode(nom + valeur))
            MsgBox(QStringLiteral("La valeur de la variable ") + nom +
                       QStringLiteral(" contient des caractères que le fichier ne peut pas enregistrer ; ils sont remplacés par « ? »."),
                   IconeMessage::Exclamation);
        contenu += nom + QLatin1Char('=') + valeur + kCrLf;
    }
    return Codec1252::encode(contenu);
}

// QSaveFile writes to a temporary file and replaces the target only at commit, so a failed open or
// a short write leaves the previous file as it was.
bool EcritOctetsOptions(const QString &chemin, const QByteArray &octets)
{
    QSaveFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly) && fichier.write(octets) == octets.size() && fichier.commit();
}

void SignaleEchecEnregistrementOptions(const QString &chemin)
{
    MsgBox(QStringLiteral("Impossible d'enregistrer le fichier ") + chemin + QStringLiteral("."), IconeMessage::Critique);
}

bool EnregistreValeursOptions(const QString &chemin, int liste)
{
    if (!EcritOctetsOptions(chemin, OctetsValeursOptions(liste))) {
        SignaleEchecEnregistrementOptions(chemin);
        return false;
    }
    return true;
}

// Options the file does not mention keep their values. One that belongs to another list gets a
// message but is still set. On a bad line, the values already read stay in the table.
bool ChargeValeursOptions(const QString &chemin, int liste)
{
    LecteurLignes lecteur(chemin);
    if (!lecteur.EstOuvert())
        return false;
    QString ligne;
    while (lecteur.LitLigne(ligne)) {
        if (ligne.isEmpty())
            continue;
        // The first "=" ends the name, so a value may contain others: "a=b=c" sets a to "b=c".
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal < 0) {
            MsgBox(QStringLiteral("Une variable n'a pas été affectée dans le fichier ") + chemin + QStringLiteral("."),
                   IconeMessage::Critique);
            return false;
        }
        const QString nom = ligne.left(egal);
        const QString valeur = ligne.mid(egal + 1);
        // Stopping here on an unknown name means ModifieValeurOption below finds its row.
        if (!VerifieOptionAutreListe(nom, liste)) {
            MsgBox(QStringLiteral("Variable inconnue : ") + nom, IconeMessage::Critique);
            return false;
        }
        ModifieValeurOption(nom, valeur);
    }
    return !lecteur.Erreur();
}
