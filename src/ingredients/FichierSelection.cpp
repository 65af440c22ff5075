/*
 * Saves the search states of the ingredient base to a text file and restores them from it. Each
 * selected record takes three lines: state, display name, and 1 for a group or 0 otherwise.
 * Loading parses the whole file first, then clears the current states, then finds each entry again
 * by name and kind, so a selection does not depend on record numbers.
 */
#include "ingredients/FichierSelection.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "shared/FonctionsChaine.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace {
// A number as the selection file prints it: a blank in the place of the sign, the digits, a blank.
QString nombreImprime(double v)
{
    // Two gives " 2 "; a negative number gets no leading blank, its place being left to the minus
    // sign.
    return (v < 0 ? QString() : QStringLiteral(" ")) + NombreEnTexte(v) + QLatin1Char(' ');
}

void signaleLecture()
{
    MsgBox(QStringLiteral("Problème lors de la lecture du fichier de sélection d'ingrédients."), IconeMessage::Information);
}
}

QString DossierSelections()
{
    // An existing folder counts as success; an empty result means it could not be created.
    const QString dossier = DossierLogiciel + QStringLiteral("Selections");
    return QDir().mkpath(dossier) ? dossier : QString();
}

bool EcritFichierSelection(const QString &chemin)
{
    QString texte;
    {
        // The batch covers the reading of the records and ends with this block, before the file is
        // written.
        LotIngredients lot;
        for (int k = 1; k <= NbIngredients; ++k) {
            const EnregIngredient e = LitIngredient(k);
            if (!(e.EtatIngredient > 0))
                continue;
            texte += nombreImprime(double(e.EtatIngredient)) + QStringLiteral("\r\n") + e.NOMAFFICHE
                     + QStringLiteral("\r\n") + nombreImprime(e.ESTGROUPE ? 1 : 0) + QStringLiteral("\r\n");
        }
    }
    return donnees::RemplaceContenuFichier(chemin, Codec1252::encode(texte));
}

bool LitFichierSelection(const QString &chemin, QList<LigneSelection> &resultat)
{
    // Emptied first, so a refused file leaves no entries from an earlier call.
    resultat.clear();
    QByteArray octets;
    if (!donnees::LitFichierEntier(chemin, octets))
        return false;
    const QString texte = Codec1252::decodeForeign(octets);
    QStringList lignes = texte.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The last line break ends the last line; blank lines after the last entry are no entry.
    while (!lignes.isEmpty() && lignes.last().trimmed().isEmpty())
        lignes.removeLast();
    // Entries are whole groups of three lines. An empty file passes with no entries, and loading
    // it simply clears the selection.
    if (lignes.size() % 3 != 0)
        return false;
    for (qsizetype i = 0; i < lignes.size(); i += 3) {
        LigneSelection l;
        const double etat = std::nearbyint(donnees::ValeurNombre(lignes[i]));
        // The range test comes before the conversion, as an out-of-range double has no defined int
        // value. Such a state becomes 0, which the loader does not apply.
        l.etat = etat >= -32768 && etat <= 32767 ? int(etat) : 0;
        l.nom = lignes[i + 1];
        l.groupe = donnees::ValeurNombre(lignes[i + 2]) == 1;
        resultat.append(l);
    }
    return true;
}

void EffaceSelectionIngredients()
{
    LotIngredients lot;
    for (int k = 1; k <= NbIngredients; ++k) {
        EnregIngredient e = LitIngredient(k);
        // Records already at 0 are not rewritten.
        if (e.EtatIngredient == 0)
            continue;
        e.EtatIngredient = 0;
        EcritIngredient(k, e);
    }
}

bool ChargeFichierSelection(const QString &chemin)
{
    QList<LigneSelection> lignes;
    // Read before anything is cleared: an unreadable file keeps the current selection.
    if (!LitFichierSelection(chemin, lignes)) {
        signaleLecture();
        return false;
    }
    LotIngredients lot;
    EffaceSelectionIngredients();
    for (const LigneSelection &l : lignes) {
        int trouve = -1;
        // A state outside 1..3 skips the search, so its entry is reported like an unknown name.
        if (l.etat >= 1 && l.etat <= 3) {
            for (int k = 1; k <= NbIngredients && trouve < 0; ++k) {
                const EnregIngredient e = LitIngredient(k);
                // The exact name and the kind must both match, which separates a group from an
                // ingredient of the same name. The lowest record number wins, and a repeated entry
                // overwrites the state set by the earlier one.
                if (e.NOMAFFICHE == l.nom && e.ESTGROUPE == l.groupe)
                    trouve = k;
            }
        }
        if (trouve < 0) {
            MsgBox(QLatin1Char('"') + l.nom + QStringLiteral("\" n'a pas été trouvé."), IconeMessage::Information);
            // A missing name does not stop the loading: the other entries are still applied and
            // the result stays true.
            continue;
        }
        EnregIngredient e = LitIngredient(trouve);
        e.EtatIngredient = float(l.etat);
        EcritIngredient(trouve, e);
    }
    return true;
}
