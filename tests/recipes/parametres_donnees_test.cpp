// The settings files of the default program folder: the option definitions and their values load
// through the settings table without a single message, and every setting of the program is there.
#include "platform/Dialogues.h"
#include "shared/TableOptions.h"
#include "test_support.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// MIJOTIN_SOURCE_DIR has to expand to a string literal, since it is joined to the folder name at
// compile time. The paths therefore lead to the files of the source tree itself.
QString parametres(const QString &nom) { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Parametres/") + nom; }

}  // namespace

TEST(ParametresDuDossier, DefinitionsAndValuesLoadWithoutMessage) {
    // Declared before the first load, so that a message box raised by either call is recorded in
    // vues.
    RepondeurScripte repondeur;
    // Definitions go in before values: a line of Init.dat names a variable that the table must
    // already know. ASSERT stops the test if either load fails, as everything below reads the
    // table they fill.
    ASSERT_TRUE(ChargeListeOptions(parametres("ListeOptions.dat"), 1, nullptr, true));
    ASSERT_TRUE(ChargeValeursOptions(parametres("Init.dat"), 1));
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join("\n").toStdString();

    const QStringList attendues = {
        "LOGICIEL_HAUTEUR", "LOGICIEL_LARGEUR", "LOGICIEL_POS_GAUCHE", "LOGICIEL_POS_HAUT", "LISTERECETTE_HAUTEUR",
        "LISTERECETTE_LARGEUR", "LISTERECETTE_POS_GAUCHE", "LISTERECETTE_POS_HAUT", "COMMENTAIRE_POS_HAUT",
        "COMMENTAIRE_POS_GAUCHE", "PHOTO_HAUTEUR", "PHOTO_LARGEUR", "PHOTO_POS_GAUCHE", "PHOTO_POS_HAUT",
        "TAILLE_POLICE_ECRAN_MAXI", "NB_RESULTATS_RECH_INGR", "NB_RESULTATS_RECH_MOT", "INCRUSTER_PHOTO_DANS_TEXTE",
        "RECHERCHE_INGREDIENT_AUTO", "AFFICHER_PHOTOS", "DERNIERE_CATEGORIE_SELECTIONNEE",
        "TYPE_AFFICHAGE_AU_DEMARRAGE", "SAUVE_MODIF_RECETTE_AUTO", "SE_LIMITER_INGREDIENTS_RECHERCHES",
        "COLORE_INGREDIENT_TEMPORISEE", "RECHERCHE_QUANTITES", "NBRE_INGREDIENTS", "MEMORISE_RECHERCHES",
        "EFFACER_RECHERCHES_EN_QUITTANT", "PHOTO_LEGENDE", "TAILLE_FICHIER_INGREDIENTS",
        "TAILLE_FICHIER_CONTENU_RECETTES", "TAILLE_FICHIER_TITRE_RECETTES", "DERNIER_ARRET_NORMAL",
        "RECETTE_SAUVEE_AVANT", "NB_DEMARRAGES", "ADRESSE_SERVEUR_TELECHARGEMENT"};
    QSet<QString> declarees;
    // The table is numbered from 1 to Nb inclusive, so a loop from 0 would be off by one.
    for (int k = 1; k <= TableOptions.Nb; ++k) {
        EXPECT_EQ(ListeOptionNumero(k), "1");
        declarees.insert(NomOptionNumero(k));
    }
    // Comparing sets checks both directions, a setting that is missing and one that was added,
    // while order plays no part. A new setting in ListeOptions.dat must also be added to
    // attendues.
    EXPECT_EQ(declarees, QSet<QString>(attendues.begin(), attendues.end()));
    EXPECT_TRUE(repondeur.vues.empty());

    // Values a first start needs: no restore offer, no old-file question, ten random recipes.
    EXPECT_EQ(ValeurOption("NB_RESULTATS_RECH_INGR"), "100");
    EXPECT_EQ(ValeurOption("NB_RESULTATS_RECH_MOT"), "100");
    EXPECT_EQ(ValeurOption("TYPE_AFFICHAGE_AU_DEMARRAGE"), "1");
    EXPECT_EQ(ValeurOption("DERNIER_ARRET_NORMAL"), "O");
    EXPECT_EQ(ValeurOption("RECETTE_SAUVEE_AVANT"), "N");
    EXPECT_EQ(ValeurOption("NB_DEMARRAGES"), "1");  // becomes 2 at the first start: no old-file question
    EXPECT_EQ(ValeurOption("DERNIERE_CATEGORIE_SELECTIONNEE"), "-1");
    for (const char *oui_non : {"INCRUSTER_PHOTO_DANS_TEXTE", "RECHERCHE_INGREDIENT_AUTO", "AFFICHER_PHOTOS",
                                "SAUVE_MODIF_RECETTE_AUTO", "SE_LIMITER_INGREDIENTS_RECHERCHES",
                                "COLORE_INGREDIENT_TEMPORISEE", "RECHERCHE_QUANTITES", "MEMORISE_RECHERCHES",
                                "EFFACER_RECHERCHES_EN_QUITTANT", "PHOTO_LEGENDE"}) {
        const QString v = ValeurOption(oui_non);
        EXPECT_TRUE(v == "O" || v == "N") << oui_non;
    }
    SupprimeOptionsListe(0);
}

TEST(ParametresDuDossier, FilesAreWindows1252WithCrLf) {
    for (const char *nom : {"ListeOptions.dat", "Init.dat"}) {
        const QByteArray octets = testsupport::readBytes(parametres(nom));
        // Needed before the count below, which an empty file would pass with 0 against 0.
        ASSERT_FALSE(octets.isEmpty()) << nom;
        EXPECT_TRUE(octets.endsWith("\r\n")) << nom;
        // The two counts agree only if each LF has a CR before it: "a\r\nb\n" gives 1 against 2.
        EXPECT_EQ(octets.count("\r\n"), octets.count('\n')) << nom;
    }
    // "Fenêtre" is written with the Windows-1252 byte of "ê", not in UTF-8.
    EXPECT_TRUE(testsupport::readBytes(parametres("ListeOptions.dat")).contains("Fen\xeatre"));
}
