// The recipes of the default program folder (data/recettes) read through the import format.
#include "recipes/ImportRecettes.h"

#include "platform/Codec1252.h"
#include "test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString dossierDonnees() { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data"); }

// The dish types as the start-up builds them from the dish-type list: name before "=", key "T-" and
// the line number, at most 15 lines.
QVector<TypePlatImport> typesDuDossier() {
    QVector<TypePlatImport> types;
    const QStringList lignes =
        DecoupeLignesImport(testsupport::readBytes(dossierDonnees() + "/Icones/ListeIconesPlats.dat"));
    for (const QString &ligne : lignes) {
        // Tested before adding, so the list stops at exactly 15 entries.
        if (types.size() == 15)
            break;
        // The size is read before the entry is added, so the first line gets "T-1" and the ninth
        // "T-9". A line without "=" is taken whole as the name.
        types.append({ligne.section(QLatin1Char('='), 0, 0), QStringLiteral("T-%1").arg(types.size() + 1)});
    }
    return types;
}

// Keeps the file name beside each recipe, so that a failed check can say where the recipe comes
// from.
struct RecetteLue {
    QString fichier;
    RecetteImportee recette;
};

// Reads the text files in name order and puts their recipes in one list. erreurs is reset here and
// then receives the sum of the errors of all files, so the caller's starting value does not count.
QVector<RecetteLue> toutesLesRecettes(const QVector<TypePlatImport> &types, int &erreurs) {
    QVector<RecetteLue> toutes;
    erreurs = 0;
    const QDir dossier(dossierDonnees() + "/recettes");
    for (const QString &nom : dossier.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        const ResultatImport r = LitImportRecettes(dossier.filePath(nom), ReglagesImport(), types);
        erreurs += r.nbErreurs;
        for (const RecetteImportee &recette : r.recettes)
            toutes.append({nom, recette});
    }
    return toutes;
}

}  // namespace

TEST(RecettesDuDossier, DishTypesHaveAutreAsNine) {
    const QVector<TypePlatImport> types = typesDuDossier();
    // An ASSERT, because types[8] is read next and must exist. Positions start at 0 and keys at 1,
    // hence "T-9" at index 8.
    ASSERT_GE(types.size(), 9);
    EXPECT_LE(types.size(), 15);
    EXPECT_EQ(types[8].nom, "Autre");
    EXPECT_EQ(types[8].cle, "T-9");
}

TEST(RecettesDuDossier, EveryRecipeIsCompleteAndEveryDishTypeIsUsed) {
    const QVector<TypePlatImport> types = typesDuDossier();
    int erreurs = 0;
    const QVector<RecetteLue> recettes = toutesLesRecettes(types, erreurs);
    EXPECT_EQ(erreurs, 0) << "unknown dish type in data/recettes";
    EXPECT_GE(recettes.size(), 150);

    // A guests line in one of the usual forms: a number in digits or in words before "personnes" or
    // "convives".
    const QRegularExpression convives(
        QStringLiteral("\\b(\\d+|une?|deux|trois|quatre|cinq|six|sept|huit|neuf|dix|douze|vingt)"
                       "( à \\d+)? (personnes?|convives?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Both sets live outside the loop: titles must be unique across all files, not just within
    // one, and the types used are compared with the full list at the end.
    QSet<QString> titres;
    QSet<QString> typesUtilises;
    for (const RecetteLue &lue : recettes) {
        const RecetteImportee &r = lue.recette;
        SCOPED_TRACE((lue.fichier + " : " + r.titre).toStdString());
        EXPECT_FALSE(r.titre.isEmpty());
        EXPECT_FALSE(titres.contains(r.titre)) << "title used twice";
        titres.insert(r.titre);
        EXPECT_FALSE(r.categorie1.isEmpty());
        EXPECT_NE(r.categorie1, "Inconnue");
        EXPECT_FALSE(r.categorie2.isEmpty());
        EXPECT_TRUE(r.cleType.startsWith("T-"));
        typesUtilises.insert(r.cleType);

        // The imported text holds its lines in one string separated by "#". The first of them must
        // be the guests line.
        const QStringList lignes = r.texte.split(QLatin1Char('#'));
        EXPECT_TRUE(convives.match(lignes.first()).hasMatch()) << lignes.first().toStdString();
        // indexOf on a list matches a whole line exactly, so a heading with an extra blank or
        // another spelling gives -1 and fails the check below.
        const qsizetype debut = lignes.indexOf("Ingrédients :");
        const qsizetype methode = lignes.indexOf("Préparation :");
        // At least 1, because the guests line comes before the ingredients.
        ASSERT_GE(debut, 1);
        ASSERT_GT(methode, debut + 2) << "at least two ingredient lines";
        EXPECT_LT(methode, lignes.size() - 1) << "a method after the ingredients";
        for (const QString &ligne : lignes)
            EXPECT_FALSE(ligne.trimmed().isEmpty());

        // What the store keeps must fit in its code page and its size limit.
        EXPECT_TRUE(Codec1252::canEncode(r.titre + r.categorie1 + r.categorie2 + r.texte));
        // The limit applies to the text in its stored form, so texteStocke is measured and not
        // texte.
        EXPECT_LT(r.texteStocke().size(), 32000);
    }
    // The reverse check: the loop above shows that each recipe has a type key, this one that no
    // type of the list is left without a recipe.
    for (const TypePlatImport &type : types)
        EXPECT_TRUE(typesUtilises.contains(type.cle)) << "no recipe of type " << type.nom.toStdString();
}

TEST(RecettesDuDossier, SourceFilesAreUtf8WithoutStrayMarks) {
    const QDir dossier(dossierDonnees() + "/recettes");
    const QStringList noms = dossier.entryList({"*.txt"}, QDir::Files, QDir::Name);
    // Without this, an empty or misplaced folder would pass, as the loop would have nothing to
    // check.
    ASSERT_FALSE(noms.isEmpty());
    for (const QString &nom : noms) {
        const QByteArray octets = testsupport::readBytes(dossier.filePath(nom));
        SCOPED_TRACE(nom.toStdString());
        EXPECT_FALSE(octets.contains('\r')) << "sources keep LF line ends";
        const QString texte = QString::fromUtf8(octets);
        // Bytes that are not valid UTF-8 are decoded to a replacement character, which is encoded
        // back to different bytes, so the round trip reveals them.
        EXPECT_EQ(texte.toUtf8(), octets) << "not valid UTF-8";
        // "#" separates the stored lines of a text: it may only start a dish-type line.
        for (const QString &ligne : texte.split(QLatin1Char('\n')))
            EXPECT_FALSE(ligne.indexOf(QLatin1Char('#')) > 0) << ligne.toStdString();
    }
}
