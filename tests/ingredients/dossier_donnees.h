// The analysis data of the default program folder (data/), put into a scratch program folder as the
// program reads them: rule files converted to Windows-1252 CR LF, the ingredient base written from its
// table (once per test program, then copied), and the shipped recipes read through the import parser.
#pragma once
#include "ingredients/BaseIngredients.h"
#include "outils_ingredients.h"
#include "platform/Codec1252.h"
#include "recipes/ImportRecettes.h"
#include "sources/BaseIngredientsSource.h"
#include "sources/FormesSansAccents.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dossierdonnees {

inline QString source(const QString &relatif) { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/") + relatif; }

inline const char *const FichiersRegles[] = {
    "RCT-MotsARemplacer.dat", "RCT-MotsAEviter.dat",    "QTE-MotsARemplacer.dat", "RCT-NbConvives.dat",
    "QTE-TermeQte.dat",       "QTE-TermeFractions.dat", "QTE-TermeUnite.dat",     "QTE-TermeDivers.dat",
    "QTE-StructurePhrase.dat", "QTE-FusionQte.dat"};

inline TableIngredientsSource table() { return LitTableIngredients(source(QStringLiteral("ingredients.tsv"))); }

// The French word list that filters the spellings without accents, with the words of the base, read once.
inline const MotsFrancais &motsFrancais() {
    static const MotsFrancais mots = [] {
        MotsFrancais m = MotsFrancais::lis(CheminMotsFrancais);
        m.ajouteNomsDeLaBase(table());
        return m;
    }();
    return mots;
}

// Copies the rule sources (UTF-8, LF) into the folder as the program reads them, with the rules for
// the spellings without accents that the building of the default folder appends.
inline void copieRegles(const outils::DossierProgramme &d) {
    ASSERT_FALSE(motsFrancais().estVide()) << CheminMotsFrancais.toStdString();
    QStringList termes;
    for (const char *nom : {"QTE-TermeUnite.dat", "QTE-TermeQte.dat", "QTE-TermeFractions.dat", "QTE-TermeDivers.dat"})
        termes.append(QString::fromUtf8(testsupport::readBytes(source(QStringLiteral("Structure/")) + nom)));
    for (const char *nom : FichiersRegles) {
        const QByteArray octets = testsupport::readBytes(source(QStringLiteral("Structure/")) + nom);
        ASSERT_FALSE(octets.isEmpty()) << nom;
        QString texte = QString::fromUtf8(octets);
        if (QLatin1String(nom) == QLatin1String("QTE-MotsARemplacer.dat"))
            texte += ReglesQuantiteSansAccents(termes, table(), motsFrancais());
        if (QLatin1String(nom) == QLatin1String("RCT-MotsAEviter.dat"))
            texte += PhrasesProtegeesSansAccents(texte, motsFrancais());
        texte.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        ASSERT_TRUE(Codec1252::canEncode(texte)) << nom;
        ASSERT_TRUE(testsupport::writeBytes(d.chemin(QStringLiteral("Structure\\") + nom), Codec1252::encode(texte)));
    }
}

// The base written from data/ingredients.tsv, once; "" (and a test failure) when it cannot be written.
inline QString baseDuDossier() {
    static QTemporaryDir dossier;
    static QString chemin;
    static bool fait = false;
    if (!fait) {
        fait = true;
        QStringList erreurs;
        const QString cible = dossier.filePath(QStringLiteral("IngredIndex.dat"));
        TableIngredientsSource table = dossierdonnees::table();
        AjouteSynonymesSansAccents(table, motsFrancais());
        if (EcritBaseIngredients(table, LitCodesCategories(source(QStringLiteral("Structure/ListeCategories.dat"))),
                                 cible, erreurs))
            chemin = cible;
        else
            ADD_FAILURE() << erreurs.join(QLatin1Char('\n')).toStdString();
    }
    return chemin;
}

// Rules and base of data/ in the folder, the base counted as at start-up.
inline void installe(const outils::DossierProgramme &d) {
    copieRegles(d);
    const QString base = baseDuDossier();
    ASSERT_FALSE(base.isEmpty());
    const QString cible = d.chemin(QStringLiteral("Structure\\IngredIndex.dat"));
    QFile::remove(cible);
    ASSERT_TRUE(QFile::copy(base, cible));
    QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner);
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
