// The ingredient base of the default program folder in its readable form (data/ingredients.tsv),
// read by the builder's reader, and its coverage of the shipped recipes.
#include "sources/TableIngredientsSource.h"

#include "recipes/ImportRecettes.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The two literals are joined at compile time, so MIJOTIN_SOURCE_DIR must be a quoted string. The
// tests thus read the data of the source tree whatever the working directory.
QString donnees(const QString &relatif) { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/") + relatif; }

// The static local reads the file at the first call and then serves the same table to every test
// that asks for it, hence the const reference. Read errors stay in the table's erreurs, which
// ShippedTableIsValid checks.
const TableIngredientsSource &tableDuDossier() {
    static const TableIngredientsSource table = LitTableIngredients(donnees("ingredients.tsv"));
    return table;
}

// The names as the analysis searches them: "'", ".", "(" and ")" become blanks.
QString nomCherche(QString nom) {
    // Each sign gives one blank and is not just dropped, so the words stay apart: "Huile d'olive"
    // becomes "HUILE D OLIVE". A sign blanked here must also be blanked in the recipe lines of the
    // coverage test, or the two sides no longer match.
    for (const QChar c : {QChar('\''), QChar('.'), QChar('('), QChar(')')})
        nom.replace(c, QLatin1Char(' '));
    return nom.toUpper();
}

// Built from the reader's own column list, so a change of columns does not break the header of the
// test tables.
QString enteteTsv() { return ColonnesTableIngredients().join(QLatin1Char('\t')) + QLatin1Char('\n'); }

// Pads the given fields with empty ones up to the full column count, since the reader refuses a
// line with a wrong number of fields. A list that is already too long is not cut.
QString ligneTsv(const QStringList &champs) {
    QStringList tous = champs;
    while (tous.size() < ColonnesTableIngredients().size())
        tous.append(QString());
    return tous.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

}  // namespace

TEST(TableIngredientsSource, ShippedTableIsValid) {
    const TableIngredientsSource &table = tableDuDossier();
    EXPECT_TRUE(table.erreurs.isEmpty()) << table.erreurs.join("\n").toStdString();
    const QStringList categories = LitNomsCategories(donnees("Structure/ListeCategories.dat"));
    EXPECT_GE(categories.size(), 10);
    EXPECT_LE(categories.size(), 20);
    // The reader judges each line's form; this second pass checks the lines against each other and
    // against the category list, so it needs the whole table.
    const QStringList erreurs = VerifieTableIngredients(table, categories);
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join("\n").toStdString();
}

TEST(TableIngredientsSource, ShippedTableHoldsEveryKindOfRecord) {
    const TableIngredientsSource &table = tableDuDossier();
    int ingredients = 0, sousGroupes = 0, groupesAvecDefaut = 0, sansDietetique = 0;
    QSet<QString> synonymes, doses;
    for (const IngredientSource &s : table.lignes) {
        switch (s.nature) {
        case NatureIngredientSource::Ingredient:
            ++ingredients;
            groupesAvecDefaut += s.defaut ? 1 : 0;
            // A negative value means unknown, as an empty field is read as -1. Zero is a real
            // value and is accepted.
            if (s.kcal < 0 || s.lipides < 0 || s.protides < 0 || s.glucides < 0)
                ++sansDietetique;
            break;
        case NatureIngredientSource::Groupe:
            // A group attached to another group counts as a subgroup; top groups have an empty
            // attachment.
            sousGroupes += s.rattachement.isEmpty() ? 0 : 1;
            break;
        case NatureIngredientSource::Synonyme:
            // Name and target are kept as one text, so the checks below prove the link and not
            // just that the synonym exists.
            synonymes.insert(s.singulier + "->" + s.rattachement);
            break;
        case NatureIngredientSource::Dose:
            // Being a set, it holds a dose once even when several ingredients have their own.
            doses.insert(s.singulier);
            break;
        }
    }
    EXPECT_GE(ingredients, 600);
    EXPECT_EQ(sansDietetique, 0) << "every plain ingredient has its four values per 100 g";
    EXPECT_GE(sousGroupes, 5);
    EXPECT_GE(groupesAvecDefaut, 5);
    EXPECT_TRUE(synonymes.contains("oeuf->Œuf"));
    EXPECT_TRUE(synonymes.contains("patate->Pomme de terre"));
    for (const char *dose : {"gousse", "pincée", "tranche", "botte", "sachet", "feuille", "boîte"})
        EXPECT_TRUE(doses.contains(QString::fromUtf8(dose))) << dose;
}

// Every ingredient line of every shipped recipe names an ingredient, a synonym or a group of the
// table as a whole word, once the protected phrases are taken out. (The exact recognition, with the
// quantities, is measured on the built program folder.)
TEST(TableIngredientsSource, ShippedTableCoversTheRecipes) {
    QStringList noms;
    for (const IngredientSource &s : tableDuDossier().lignes) {
        // A dose such as "feuille" is no ingredient: kept here, it would make a line pass whose
        // ingredient is missing from the table.
        if (s.nature == NatureIngredientSource::Dose)
            continue;
        // The blanks on both sides make a plain text search match whole words: " AIL " is not
        // found in " VOLAILLE ".
        noms.append(QLatin1Char(' ') + nomCherche(s.singulier) + QLatin1Char(' '));
        // An empty plural would give two blanks in a row, which "Sel, poivre" also contains once
        // its comma is blanked, so the line would pass for nothing.
        if (!s.pluriel.isEmpty())
            noms.append(QLatin1Char(' ') + nomCherche(s.pluriel) + QLatin1Char(' '));
    }
    QStringList protegees;
    for (const QString &ligne : DecoupeLignesImport(testsupport::readBytes(donnees("Structure/RCT-MotsAEviter.dat")))) {
        if (!ligne.isEmpty() && !ligne.startsWith(QLatin1Char(';')))
            protegees.append(ligne);
    }
    QVector<TypePlatImport> types;
    // The keys follow the file order from 1: the first line gives "T-1", the second "T-2".
    for (const QString &ligne : DecoupeLignesImport(testsupport::readBytes(donnees("Icones/ListeIconesPlats.dat"))))
        types.append({ligne.section(QLatin1Char('='), 0, 0), QStringLiteral("T-%1").arg(types.size() + 1)});

    const QDir dossier(donnees("recettes"));
    int lignesVues = 0;
    QStringList manquantes;
    for (const QString &fichier : dossier.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        const ResultatImport r = LitImportRecettes(dossier.filePath(fichier), ReglagesImport(), types);
        for (const RecetteImportee &recette : r.recettes) {
            const QStringList lignes = recette.texte.split(QLatin1Char('#'));
            const qsizetype debut = lignes.indexOf("Ingrédients :");
            const qsizetype fin = lignes.indexOf("Préparation :");
            for (qsizetype i = debut + 1; debut >= 0 && i < fin; ++i) {
                QString ligne = lignes.at(i);
                if (ligne.endsWith(QLatin1Char(':')))
                    continue;  // a sub-heading such as "Pour le caramel :"
                // Done before the punctuation is blanked, because the phrases are matched as their
                // file writes them. The blank left behind keeps the neighbouring words from
                // joining.
                for (const QString &p : protegees)
                    ligne.replace(p, QStringLiteral(" "), Qt::CaseInsensitive);
                if (ligne.trimmed().isEmpty())
                    continue;  // nothing but a protected phrase ("1 fève en porcelaine" keeps its number)
                for (const QChar c : QStringLiteral(".();,:'/\\\""))
                    ligne.replace(c, QLatin1Char(' '));
                // "200 g d'ail" has become " 200 G D AIL " here, which contains " AIL ". The outer
                // blanks let a name match at either end of the line.
                const QString cherche = QLatin1Char(' ') + ligne.toUpper() + QLatin1Char(' ');
                ++lignesVues;
                bool trouve = false;
                for (const QString &nom : noms) {
                    if (cherche.contains(nom)) {
                        trouve = true;
                        break;
                    }
                }
                // The original line is tested, since the working copy has lost its protected
                // phrases.
                if (!trouve && !lignes.at(i).contains(QStringLiteral("porcelaine")))
                    manquantes.append(recette.titre + " : " + lignes.at(i));
            }
        }
    }
    // Without this floor, an empty folder or unrecognised headings would leave nothing missing and
    // the test would pass unseen.
    EXPECT_GT(lignesVues, 1000);
    EXPECT_TRUE(manquantes.isEmpty()) << manquantes.join("\n").toStdString();
}

TEST(TableIngredientsSource, FaultyLinesAreReported) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("table.tsv");
    QString texte = "# commentaire\n\n" + enteteTsv();
    texte += ligneTsv({"groupe", "Légumes", "légume", "légumes", "", "", "Légumes"});
    texte += ligneTsv({"groupe", "Choux", "chou", "", "Légumes", "", "Légumes"});
    texte += ligneTsv({"ingrédient", "Chou vert", "chou vert", "choux verts", "Choux", "oui", "Légumes", "25", "0.1",
                       "1.3", "5", "1200", "", "", "20"});
    texte += ligneTsv({"ingrédient", "Chou rouge", "chou rouge", "", "Choux", "oui", "Légumes", "31"});  // second default
    texte += ligneTsv({"synonyme", "", "chou", "", "Chou vert"});          // name taken by the group
    texte += ligneTsv({"dose", "", "feuille", "feuilles", "Chou vert", "", "", "", "", "", "", "50"});
    texte += ligneTsv({"dose", "", "Feuille", "", "Chou vert", "", "", "", "", "", "", "40"});  // same dose twice
    texte += ligneTsv({"dose", "", "tête", "", "Chou blanc"});             // unknown attachment
    texte += ligneTsv({"ingrédient", "Poireau", "poireau", "", "", "", "Inventée"});  // unknown category
    texte += ligneTsv({"ingrédient", "Navet", "navet", "", "", "", "Légumes", "beaucoup"});  // unreadable number
    texte += ligneTsv({"légume", "Céleri", "céleri"});                     // unknown nature
    texte += "ingrédient\tTrop court\n";                                  // wrong field count
    ASSERT_TRUE(testsupport::writeBytes(chemin, texte.toUtf8()));

    const TableIngredientsSource table = LitTableIngredients(chemin);
    EXPECT_EQ(table.lignes.size(), 9);
    ASSERT_EQ(table.erreurs.size(), 3) << table.erreurs.join("\n").toStdString();
    EXPECT_TRUE(table.erreurs[0].startsWith("ligne 13 : valeur illisible"));
    EXPECT_TRUE(table.erreurs[1].startsWith("ligne 14 : nature inconnue"));
    EXPECT_TRUE(table.erreurs[2].startsWith("ligne 15 : 2 champs"));
    EXPECT_EQ(table.lignes[2].kcal, 25);
    EXPECT_EQ(table.lignes[2].densite, -1);  // empty: unknown
    EXPECT_EQ(table.lignes[2].perte, 20);

    const QStringList erreurs = VerifieTableIngredients(table, {"Légumes"});
    const QString tout = erreurs.join("\n");
    EXPECT_EQ(erreurs.size(), 5) << tout.toStdString();
    EXPECT_TRUE(tout.contains("ligne 7 : second ingrédient par défaut du groupe « Choux »"));
    EXPECT_TRUE(tout.contains("ligne 8 : nom « chou » déjà employé ligne 5"));
    EXPECT_TRUE(tout.contains("ligne 10 : dose « Feuille » en double"));
    EXPECT_TRUE(tout.contains("ligne 11 : rattachement inconnu « Chou blanc »"));
    EXPECT_TRUE(tout.contains("ligne 12 : catégorie inconnue « Inventée »"));

    ASSERT_TRUE(testsupport::writeBytes(chemin, QByteArray("nature\tnom\n")));
    EXPECT_EQ(LitTableIngredients(chemin).erreurs, QStringList({"ligne 1 : en-tête inattendu"}));
}

TEST(TableIngredientsSource, GroupLoopIsReported) {
    // Filled by hand without the reader, so the line numbers used in messages must be set too. A
    // lies in B and B in A: the check has to stop on such a chain instead of following it forever.
    TableIngredientsSource table;
    IngredientSource a, b;
    a.nature = b.nature = NatureIngredientSource::Groupe;
    a.nomAffiche = a.singulier = "A";
    b.nomAffiche = b.singulier = "B";
    a.rattachement = "B";
    b.rattachement = "A";
    a.categorie = b.categorie = "Divers";
    a.ligne = 1;
    b.ligne = 2;
    table.lignes = {a, b};
    const QStringList erreurs = VerifieTableIngredients(table, {"Divers"});
    EXPECT_EQ(erreurs.size(), 2);
    EXPECT_TRUE(erreurs.join("\n").contains("se contient lui-même"));
}
