// The analysis data of the default program folder, put into a scratch program folder as the program reads
// them: the rule files and the ingredient base the build made from data/ (the default folder, rebuilt
// whenever data/ or its builder changes, with the spellings without accents it generates from the French
// word list), and the shipped recipes read through the import parser. The word list and the generated
// forms are thus made once per build, not once per test.
#pragma once
#include "ingredients/BaseIngredients.h"
#include "outils_ingredients.h"
#include "recipes/ImportRecettes.h"
#include "sources/BaseIngredientsSource.h"
#include "sources/FormesSansAccents.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace dossierdonnees {

inline QString source(const QString &relatif) { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/") + relatif; }

inline const char *const FichiersRegles[] = {
    "RCT-MotsARemplacer.dat", "RCT-MotsAEviter.dat",    "QTE-MotsARemplacer.dat", "RCT-NbConvives.dat",
    "QTE-TermeQte.dat",       "QTE-TermeFractions.dat", "QTE-TermeUnite.dat",     "QTE-TermeDivers.dat",
    "QTE-StructurePhrase.dat", "QTE-FusionQte.dat"};

inline TableIngredientsSource table() { return LitTableIngredients(source(QStringLiteral("ingredients.tsv"))); }

// The French word list that filters the spellings without accents, with the words of the base, read once
// (by the tests of the filter itself).
inline const MotsFrancais &motsFrancais() {
    static const MotsFrancais mots = [] {
        MotsFrancais m = MotsFrancais::lis(CheminMotsFrancais);
        m.ajouteNomsDeLaBase(table());
        return m;
    }();
    return mots;
}

// A file of the built default folder's Structure folder.
inline QString construit(const QString &nom) { return QStringLiteral(MIJOTIN_DOSSIER_DEFAUT "/Structure/") + nom; }

// Rules, category list and base of the built default folder in the folder, the base counted as at
// start-up.
inline void installe(const outils::DossierProgramme &d) {
    QStringList noms{QStringLiteral("IngredIndex.dat"), QStringLiteral("ListeCategories.dat")};
    for (const char *nom : FichiersRegles)
        noms.append(QString::fromLatin1(nom));
    for (const QString &nom : noms) {
        const QString cible = d.chemin(QStringLiteral("Structure\\") + nom);
        QFile::remove(cible);
        ASSERT_TRUE(QFile::copy(construit(nom), cible)) << construit(nom).toStdString();
        QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner);
    }
    NbIngredients = 0;
    ASSERT_TRUE(InitialiseBaseIngredients());
}

// Every shipped recipe, read with the import's initial settings and the shipped dish types.
inline QVector<RecetteImportee> recettes() {
    QVector<TypePlatImport> types;
    for (const QString &ligne : DecoupeLignesImport(testsupport::readBytes(source(QStringLiteral("Icones/ListeIconesPlats.dat")))))
        types.append({ligne.section(QLatin1Char('='), 0, 0), QStringLiteral("T-%1").arg(types.size() + 1)});
    QVector<RecetteImportee> toutes;
    const QDir dossier(source(QStringLiteral("recettes")));
    for (const QString &fichier : dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        toutes += LitImportRecettes(dossier.filePath(fichier), ReglagesImport(), types).recettes;
    return toutes;
}

// The ingredient lines of a recipe text ("#" for line breaks): the lines between "Ingrédients :" and
// "Préparation :", sub-headings such as "Pour la pâte :" left out.
inline QStringList lignesIngredients(const QString &texteStocke) {
    const QStringList lignes = texteStocke.split(QLatin1Char('#'));
    const qsizetype debut = lignes.indexOf(QStringLiteral("Ingrédients :"));
    const qsizetype fin = lignes.indexOf(QStringLiteral("Préparation :"));
    QStringList r;
    for (qsizetype i = debut + 1; debut >= 0 && i < fin; ++i)
        if (!lignes.at(i).endsWith(QLatin1Char(':')))
            r.append(lignes.at(i));
    return r;
}

}  // namespace dossierdonnees
