/*
 * Reads a tab-separated ingredient table into records and then checks those records against each
 * other. LitTableIngredients judges each line by itself and keeps only those it can parse.
 * VerifieTableIngredients then works on the kept records, with the category names that
 * LitNomsCategories takes from a separate file of three-line records. Both stages report problems
 * as French messages that carry the line number where one applies, and go on after a faulty
 * record, so one run can list many faults. The check does not repeat the reader's messages, so a
 * caller needs both lists.
 */
#include "sources/TableIngredientsSource.h"

#include "platform/Codec1252.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace {

constexpr int LongueurNom = 40;  // names are fixed 40-character fields in the base

// Splits the whole file on LF and drops one trailing CR per line, so CRLF files read the same.
// Empty lines are kept, since callers count positions; a final newline therefore yields one last
// empty entry. `lu` tells an unreadable file from an empty one.
QStringList lignesUtf8(const QString &chemin, bool *lu) {
    QFile fichier(chemin);
    *lu = fichier.open(QIODevice::ReadOnly);
    if (!*lu)
        return {};
    QStringList lignes = QString::fromUtf8(fichier.readAll()).split(QLatin1Char('\n'));
    for (QString &ligne : lignes) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
    }
    return lignes;
}

// Leaves `valeur` untouched on empty text, so the field's initial value decides what "empty"
// means: -1 for most numbers, 0 for the loss rate. A negative number is refused because -1 is kept
// for "unknown".
bool litNombre(const QString &texte, double &valeur) {
    if (texte.isEmpty())
        return true;  // unknown: the default stays
    bool ok = false;
    const double v = texte.toDouble(&ok);
    if (!ok || v < 0)
        return false;
    valeur = v;
    return true;
}

bool litOui(const QString &texte, bool &valeur) {
    if (texte.isEmpty()) {
        valeur = false;
        return true;
    }
    if (texte == QStringLiteral("oui")) {
        valeur = true;
        return true;
    }
    return false;
}

// The text goes in last, so a "%1" inside it is not taken for a place marker.
QString message(int ligne, const QString &texte) { return QStringLiteral("ligne %1 : %2").arg(ligne).arg(texte); }

}  // namespace

// The order matters beyond the header check: LitTableIngredients picks fields by fixed index, so
// moving or adding a column here means changing those indexes too.
QStringList ColonnesTableIngredients() {
    return {"nature",   "nom_affiche", "singulier",   "pluriel",       "rattachement", "defaut",
            "categorie", "kcal",       "lipides",     "protides",      "glucides",     "poids_unite",
            "densite",  "contenance_ml", "perte",     "approx",        "dietetique_propre"};
}

TableIngredientsSource LitTableIngredients(const QString &chemin) {
    TableIngredientsSource table;
    bool lu = false;
    const QStringList lignes = lignesUtf8(chemin, &lu);
    if (!lu) {
        table.erreurs.append(QStringLiteral("fichier illisible : ") + chemin);
        return table;
    }
    const QStringList colonnes = ColonnesTableIngredients();
    bool enTeteLu = false;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString &texte = lignes.at(i);
        // Counted over all lines, comments and blanks included, so that messages match what a text
        // editor shows.
        const int numero = i + 1;
        if (texte.isEmpty() || texte.startsWith(QLatin1Char('#')))
            continue;
        const QStringList champs = texte.split(QLatin1Char('\t'));
        if (!enTeteLu) {
            enTeteLu = true;
            // Fields are read by position, so with other columns every record would be misread;
            // reading stops here.
            if (champs != colonnes) {
                table.erreurs.append(message(numero, QStringLiteral("en-tête inattendu")));
                return table;
            }
            continue;
        }
        // Empty fields count too: 17 columns need 16 tabs, even when the last values are left
        // blank.
        if (champs.size() != colonnes.size()) {
            table.erreurs.append(message(numero, QStringLiteral("%1 champs au lieu de %2").arg(champs.size()).arg(colonnes.size())));
            continue;
        }
        IngredientSource s;
        s.ligne = numero;
        const QString &nature = champs.at(0);
        if (nature == QStringLiteral("ingrédient"))
            s.nature = NatureIngredientSource::Ingredient;
        else if (nature == QStringLiteral("groupe"))
            s.nature = NatureIngredientSource::Groupe;
        else if (nature == QStringLiteral("synonyme"))
            s.nature = NatureIngredientSource::Synonyme;
        else if (nature == QStringLiteral("dose"))
            s.nature = NatureIngredientSource::Dose;
        else {
            table.erreurs.append(message(numero, QStringLiteral("nature inconnue « %1 »").arg(nature)));
            continue;
        }
        s.nomAffiche = champs.at(1);
        s.singulier = champs.at(2);
        s.pluriel = champs.at(3);
        s.rattachement = champs.at(4);
        s.categorie = champs.at(6);
        bool valide = litOui(champs.at(5), s.defaut) && litOui(champs.at(15), s.approx) &&
                      litOui(champs.at(16), s.dietetiquePropre);
        double *nombres[] = {&s.kcal, &s.lipides, &s.protides, &s.glucides, &s.poidsUnite, &s.densite, &s.contenanceMl,
                             &s.perte};
        // Entry k belongs to column 7 + k: kcal is column 7, perte column 14. litNombre stands
        // before `&& valide` so that an earlier failure is kept and not overwritten.
        for (int k = 0; k < 8; ++k)
            valide = litNombre(champs.at(7 + k), *nombres[k]) && valide;
        if (!valide) {
            table.erreurs.append(message(numero, QStringLiteral("valeur illisible")));
            continue;
        }
        table.lignes.append(s);
    }
    if (!enTeteLu)
        table.erreurs.append(QStringLiteral("fichier sans en-tête"));
    return table;
}

QStringList VerifieTableIngredients(const TableIngredientsSource &table, const QStringList &categories) {
    QStringList erreurs;
    // Filled in a first pass so that a record may name a group or ingredient listed further down.
    // The pointers refer into table.lignes, which must not change meanwhile. Empty names never
    // enter, so looking up an empty attachment gives null.
    QHash<QString, const IngredientSource *> parNom;  // display names of ingredients and groups
    for (const IngredientSource &s : table.lignes) {
        if (s.nature != NatureIngredientSource::Ingredient && s.nature != NatureIngredientSource::Groupe)
            continue;
        if (s.nomAffiche.isEmpty())
            erreurs.append(message(s.ligne, QStringLiteral("nom affiché vide")));
        else if (parNom.contains(s.nomAffiche))
            erreurs.append(message(s.ligne, QStringLiteral("nom affiché « %1 » déjà pris").arg(s.nomAffiche)));
        else
            parNom.insert(s.nomAffiche, &s);
    }
    const QSet<QString> lesCategories(categories.begin(), categories.end());
    QHash<QString, int> nomsCherches;              // upper-cased searched name -> line
    QSet<QString> dosesParRecord;                  // record + dose name
    QHash<QString, int> defautsParGroupe;          // group -> line of its default
    for (const IngredientSource &s : table.lignes) {
        const bool estGroupe = s.nature == NatureIngredientSource::Groupe;
        const bool estIngredient = s.nature == NatureIngredientSource::Ingredient;
        for (const QString &nom : {s.nomAffiche, s.singulier, s.pluriel}) {
            if (nom.size() > LongueurNom)
                erreurs.append(message(s.ligne, QStringLiteral("« %1 » dépasse %2 caractères").arg(nom).arg(LongueurNom)));
            if (!Codec1252::canEncode(nom))
                erreurs.append(message(s.ligne, QStringLiteral("« %1 » hors de Windows-1252").arg(nom)));
            if (nom != nom.trimmed())
                erreurs.append(message(s.ligne, QStringLiteral("« %1 » a des blancs en bord").arg(nom)));
        }
        if (s.singulier.isEmpty())
            erreurs.append(message(s.ligne, QStringLiteral("nom singulier vide")));
        // Ingredients and groups need a known category; synonyms and doses are checked only when
        // they give one.
        if ((estGroupe || estIngredient || !s.categorie.isEmpty()) && !lesCategories.contains(s.categorie))
            erreurs.append(message(s.ligne, QStringLiteral("catégorie inconnue « %1 »").arg(s.categorie)));
        if (s.perte > 100)
            erreurs.append(message(s.ligne, QStringLiteral("taux de perte au-delà de 100")));

        // Attachments.
        const IngredientSource *cible = parNom.value(s.rattachement, nullptr);
        // Ingredients and groups may stand alone, but a parent they name must be a group. Synonyms
        // and doses need a target of either kind, and an empty attachment fails for them because
        // the lookup gives null.
        if (estIngredient || estGroupe) {
            if (!s.rattachement.isEmpty() && (!cible || cible->nature != NatureIngredientSource::Groupe))
                erreurs.append(message(s.ligne, QStringLiteral("groupe inconnu « %1 »").arg(s.rattachement)));
        } else if (!cible) {
            erreurs.append(message(s.ligne, QStringLiteral("rattachement inconnu « %1 »").arg(s.rattachement)));
        }
        if (s.defaut) {
            if (!estIngredient || s.rattachement.isEmpty())
                erreurs.append(message(s.ligne, QStringLiteral("ingrédient par défaut hors d'un groupe")));
            else if (defautsParGroupe.contains(s.rattachement))
                erreurs.append(message(s.ligne, QStringLiteral("second ingrédient par défaut du groupe « %1 »").arg(s.rattachement)));
            else
                defautsParGroupe.insert(s.rattachement, s.ligne);
        }
        if (s.dietetiquePropre && s.nature != NatureIngredientSource::Dose)
            erreurs.append(message(s.ligne, QStringLiteral("diététique propre hors d'une dose")));

        // Searched names: two searched records with one name would both be found at the same place.
        if (s.nature == NatureIngredientSource::Dose) {
            // The tab keeps the two parts apart, as no field read from the file can contain one.
            // Doses skip the shared name check below, so two ingredients may each have a dose of
            // the same name.
            const QString cle = s.rattachement + QLatin1Char('\t') + s.singulier.toUpper();
            if (dosesParRecord.contains(cle))
                erreurs.append(message(s.ligne, QStringLiteral("dose « %1 » en double").arg(s.singulier)));
            dosesParRecord.insert(cle);
            continue;
        }
        for (const QString &nom : {s.singulier, s.pluriel}) {
            if (nom.isEmpty())
                continue;
            const QString cle = nom.toUpper();
            if (nomsCherches.contains(cle) && !(nom == s.pluriel && s.pluriel == s.singulier))
                erreurs.append(message(s.ligne, QStringLiteral("nom « %1 » déjà employé ligne %2").arg(nom).arg(nomsCherches.value(cle))));
            nomsCherches.insert(cle, s.ligne);
        }
    }
    // Groups form a tree: climbing from any group ends at a top-level group.
    for (const IngredientSource &s : table.lignes) {
        if (s.nature != NatureIngredientSource::Groupe)
            continue;
        // Names met on the way up. If A is in B and B in A, the climb from A goes A, B, A and
        // stops at the second A; without this set it would never end. An unknown parent gives null
        // and ends the climb, having been reported above.
        QSet<QString> vus;
        const IngredientSource *g = &s;
        while (g && !g->rattachement.isEmpty()) {
            if (vus.contains(g->nomAffiche)) {
                erreurs.append(message(s.ligne, QStringLiteral("le groupe « %1 » se contient lui-même").arg(s.nomAffiche)));
                break;
            }
            vus.insert(g->nomAffiche);
            g = parNom.value(g->rattachement, nullptr);
        }
    }
    return erreurs;
}

QStringList LitNomsCategories(const QString &chemin) {
    bool lu = false;
    QStringList lignes = lignesUtf8(chemin, &lu);
    QStringList noms;
    if (!lu)
        return noms;
    // Without this, a file ending in a lone code line would give an empty category name.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    // The name is the second line of each record: indexes 1, 4, 7 and so on. A last record without
    // its label still counts.
    for (int i = 0; i + 1 < lignes.size(); i += 3) {
        if (lignes.at(i + 1) != QStringLiteral("dispo"))
            noms.append(lignes.at(i + 1));
    }
    return noms;
}
