// The recipe import format: states, markers, defaults, report lines and the work file.
#include "recipes/ImportRecettes.h"

#include "platform/Codec1252.h"
#include "recipes/MiseAJourRecette.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QVector<TypePlatImport> typesEssai() {
    return {{QStringLiteral("Entrée"), QStringLiteral("T-1")},
            {QStringLiteral("Sauce"), QStringLiteral("T-2")},
            {QStringLiteral("Dessert"), QStringLiteral("T-3")}};
}

ResultatImport lit(const QStringList &lignes, const ReglagesImport &reglages = ReglagesImport()) {
    return AnalyseImportRecettes(lignes, QStringLiteral("essai.txt"), reglages, typesEssai());
}

}  // namespace

TEST(ImportRecettes, ExportedLayoutComesBackWhole) {
    const QStringList lignes = {
        "#Entrée", ">1Cuisine familiale", ">2Légumes", "Poireaux vinaigrette", "Laver les poireaux.", "-",
        "#dessert", ">1Cuisine de fête", ">2", "Crème brûlée", "Cuire au four.", "-"};
    const ResultatImport r = lit(lignes);
    ASSERT_EQ(r.recettes.size(), 2);
    EXPECT_EQ(r.nbErreurs, 0);
    const RecetteImportee &a = r.recettes[0];
    EXPECT_EQ(a.titre, "Poireaux vinaigrette");
    EXPECT_EQ(a.nomType, "Entrée");
    EXPECT_EQ(a.cleType, "T-1");
    EXPECT_EQ(a.numeroType(), "1");
    EXPECT_EQ(a.categorie1, "Cuisine familiale");
    EXPECT_EQ(a.categorie2, "Légumes");
    EXPECT_EQ(a.texte, "Laver les poireaux.");
    EXPECT_EQ(a.texteStocke(), "[Perso]Laver les poireaux.");
    const RecetteImportee &b = r.recettes[1];
    EXPECT_EQ(b.nomType, "Dessert");  // the table's spelling, matched without regard to case
    EXPECT_EQ(b.cleType, "T-3");
    EXPECT_EQ(b.categorie2, "");
    // Report: opening line, the type and categories met, five lines per recipe, closing line.
    EXPECT_EQ(r.rapport.first(), "Ouverture du fichier essai.txt");
    EXPECT_EQ(r.rapport.last(), "Fermeture du fichier essai.txt");
    const QStringList attendu = {"Ouverture du fichier essai.txt",
                                 "",
                                 "  - Type de recette utilisé : Entrée",
                                 "  - Catégorie 1 de recette utilisée : Cuisine familiale",
                                 "  - Catégorie 2 de recette utilisée : Légumes",
                                 "",
                                 "  - 1. Titre : Poireaux vinaigrette",
                                 "  - 1. Catégorie 1 : Cuisine familiale",
                                 "  - 1. Catégorie 2 : Légumes",
                                 "  - 1. Type : Entrée",
                                 "  - 1. Recette : Laver les poireaux....",
                                 "",
                                 "  - Type de recette utilisé : Dessert",
                                 "  - Catégorie 1 de recette utilisée : Cuisine de fête",
                                 "  - Catégorie 2 de recette utilisée : ",
                                 "",
                                 "  - 2. Titre : Crème brûlée",
                                 "  - 2. Catégorie 1 : Cuisine de fête",
                                 "  - 2. Catégorie 2 : ",
                                 "  - 2. Type : Dessert",
                                 "  - 2. Recette : Cuire au four....",
                                 "Fermeture du fichier essai.txt"};
    EXPECT_EQ(r.rapport, attendu);
}

TEST(ImportRecettes, LinesBeforeTheFirstTypeLineAreSkipped) {
    const ResultatImport r = lit({"Un titre perdu", "du texte", "-", "#Sauce", ">1A", ">2B", "Titre", "texte"});
    ASSERT_EQ(r.recettes.size(), 1);
    // Skipped, but listed and counted.
    EXPECT_EQ(r.nbLignesIgnorees, 3);
    EXPECT_EQ(r.rapport.mid(1, 3), (QStringList{"  ! Ligne ignorée : Un titre perdu", "  ! Ligne ignorée : du texte",
                                                "  ! Ligne ignorée : -"}));
    EXPECT_EQ(r.rapport.at(r.rapport.size() - 2), "  ! 3 lignes ignorées");
    EXPECT_EQ(r.recettes[0].titre, "Titre");
    EXPECT_EQ(r.recettes[0].nomType, "Sauce");
    // Without any type line nothing is read.
    EXPECT_TRUE(lit({"Titre", "texte", "-", "Autre titre", "texte"}).recettes.isEmpty());
}

TEST(ImportRecettes, MarkerLinesApplyToTheRecipesThatFollow) {
    // No category-2 line: the line after the category-1 line is the title, the second category is empty.
    // After a recipe, a category-1 line starts a recipe of the same type; any other line waits for a
    // type line.
    const ResultatImport r = lit({"#Sauce", ">1Catégorie", "Titre", "texte", "-", "Titre 2", "texte 2", "-",
                                  ">1Autre catégorie", ">2Deux", "Titre 3", "texte 3"});
    ASSERT_EQ(r.recettes.size(), 2);
    EXPECT_EQ(r.nbErreurs, 0);
    EXPECT_EQ(r.nbLignesIgnorees, 3);
    EXPECT_EQ(r.rapport.mid(r.rapport.indexOf("  ! Ligne ignorée : Titre 2"), 3),
              (QStringList{"  ! Ligne ignorée : Titre 2", "  ! Ligne ignorée : texte 2", "  ! Ligne ignorée : -"}));
    struct Attendu {
        const char *titre, *texte, *categorie1, *categorie2;
    };
    const Attendu attendus[] = {{"Titre", "texte", "Catégorie", ""}, {"Titre 3", "texte 3", "Autre catégorie", "Deux"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.recettes[i].titre, QString::fromUtf8(attendus[i].titre));
        EXPECT_EQ(r.recettes[i].texte, QString::fromUtf8(attendus[i].texte));
        EXPECT_EQ(r.recettes[i].categorie1, QString::fromUtf8(attendus[i].categorie1));
        EXPECT_EQ(r.recettes[i].categorie2, QString::fromUtf8(attendus[i].categorie2));
        EXPECT_EQ(r.recettes[i].nomType, "Sauce");
    }

    // A type line of a known dish type after a recipe's text ends the recipe (no delimiter needed); the
    // first text line stays text, and so does a type line naming no dish type, which the report names.
    const ResultatImport g = lit({"#Sauce", ">1A", "Titre", "#Dessert", "Suite", "#Pas un type", "#dessert",
                                  ">1B", "Tarte", "Cuire.", "-", "-", "Far", "Cuire aussi."});
    ASSERT_EQ(g.recettes.size(), 2);
    EXPECT_EQ(g.nbErreurs, 0);
    EXPECT_EQ(g.recettes[0].texte, "#Dessert#Suite##Pas un type");
    EXPECT_EQ(g.recettes[0].nomType, "Sauce");
    EXPECT_EQ(g.recettes[1].titre, "Tarte");
    EXPECT_EQ(g.recettes[1].nomType, "Dessert");
    EXPECT_EQ(g.recettes[1].categorie1, "B");
    EXPECT_EQ(g.nbLignesTypeDansTexte, 1);
    EXPECT_TRUE(g.rapport.contains("  ! Ligne de type inconnu gardée dans le texte de la recette Titre : #Pas un type"));
    EXPECT_TRUE(g.rapport.contains("  ! 1 ligne de type gardée dans un texte"));
    // A second delimiter and what follows it up to a type line are skipped.
    EXPECT_EQ(g.nbLignesIgnorees, 3);

    // Until the file's first category-1 line, lines are skipped as before the first type line.
    const ResultatImport c = lit({"#Sauce", "Sans catégorie", "texte", "-", ">1A", "Titre", "texte"});
    ASSERT_EQ(c.recettes.size(), 1);
    EXPECT_EQ(c.recettes[0].titre, "Titre");
    EXPECT_EQ(c.nbLignesIgnorees, 3);
    // A category-1 line before the file's first type line is skipped as well.
    EXPECT_EQ(lit({">1A", "Titre", "texte"}).recettes.size(), 0);
}

// One small file per case, read with the switches it names: the recipes found and the counts.
TEST(ImportRecettes, FichiersTypes) {
    struct Attendue {
        const char *titre, *type, *categorie1, *categorie2, *texte;
    };
    struct Cas {
        const char *fichier;
        bool types, categories;
        int erreurs, ignorees, typesDansTexte;
        std::vector<Attendue> recettes;
    };
    const Cas cas[] = {
        // A stray line between two recipes is skipped: it never becomes a title.
        {"ligne-entre-recettes.txt", true, true, 0, 1, 0,
         {{"Poireaux vinaigrette", "Entrée", "Fêtes", "Légumes", "Laver les poireaux."},
          {"Ile flottante", "Dessert", "Fêtes", "Oeufs", "Séparez les blancs."}}},
        // The export's layout, with and without "Types présents": the type lines are then skipped.
        {"export-avec-types.txt", true, true, 0, 0, 0,
         {{"Poireaux vinaigrette", "Entrée", "Fêtes", "Légumes", "Laver les poireaux."},
          {"Ile flottante", "Dessert", "Fêtes", "Oeufs", "Séparez les blancs."},
          {"Sauce tomate", "Sauce", "Tomate", "", "Pelez les tomates."}}},
        {"export-avec-types.txt", false, true, 0, 3, 0,
         {{"Poireaux vinaigrette", "Autre", "Fêtes", "Légumes", "Laver les poireaux."},
          {"Ile flottante", "Autre", "Fêtes", "Oeufs", "Séparez les blancs."},
          {"Sauce tomate", "Autre", "Tomate", "", "Pelez les tomates."}}},
        // Without delimiters, a type line naming no dish type stays in the text, and is named.
        {"type-inconnu-sans-delimiteur.txt", true, true, 0, 0, 1,
         {{"Sauce tomate", "Sauce", "Tomate", "", "Pelez les tomates.##Poisson#>1Mer#Sole meunière#Farinez la sole."}}},
        // A title that is the delimiter, or the type marker.
        {"titre-delimiteur.txt", true, true, 0, 0, 0,
         {{"-", "Dessert", "Fêtes", "", "Un titre qui est un tiret."}, {"#", "Dessert", "Fêtes", "", "Dièse."}}},
        // A stray line before the category-2 line is skipped.
        {"ligne-entre-categories.txt", true, true, 0, 1, 0, {{"Gaspacho", "Sauce", "Tomate", "Froide", "Mixez."}}},
        // The import window's example: type and category lines apply to the recipes that follow.
        {"exemple.txt", true, true, 0, 0, 0,
         {{"Nom de la recette", "Entrée", "Catégorie une de la recette", "", "Texte de la recette"},
          {"Sauce tomate", "Sauce", "Tomate", "", "Pelez et épépinez 8 tomates..."},
          {"Sauce à la crème", "Sauce", "Sauce froide", "", "Il suffit de mélanger la crème..."},
          {"Ile flottante", "Dessert", "Entremet", "", "Séparez les blancs d'oeufs..."},
          {"Oeufs au nid", "Dessert", "Abricot", "", "Délayer les jaunes d'oeufs..."}}},
        // A text ending with a line that names a dish type, just before its delimiter: the line is text (and
        // named), the delimiter ends the recipe, and the next recipe takes its own type line.
        {"texte-finit-par-type.txt", true, true, 0, 0, 1,
         {{"Crème chantilly", "Entrée", "Fêtes", "Crème", "Fouetter la crème bien froide.##Sauce"},
          {"Crème fouettée", "Dessert", "Fêtes", "Crème", "Fouetter sans sucre."}}},
        // A recipe without its category lines: its lines and its type line, which no recipe followed, are
        // reported; the next recipe takes the type line just before it, not the one skipped over.
        {"type-sans-recette.txt", true, true, 0, 4, 0,
         {{"Crème fouettée", "Dessert", "Fêtes", "Crème", "Fouetter sans sucre."}}},
    };
    QVector<TypePlatImport> types = typesEssai();
    types.append({QStringLiteral("Autre"), QStringLiteral("T-9")});
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.fichier) + (c.types ? "" : " sans types"));
        ReglagesImport reglages;
        reglages.typesPresents = c.types;
        reglages.categoriesPresentes = c.categories;
        const ResultatImport r =
            LitImportRecettes(testsupport::fixture(QStringLiteral("recipes/import/") + QString::fromUtf8(c.fichier)), reglages, types);
        EXPECT_EQ(r.nbErreurs, c.erreurs);
        EXPECT_EQ(r.nbLignesIgnorees, c.ignorees);
        EXPECT_EQ(r.nbLignesTypeDansTexte, c.typesDansTexte);
        EXPECT_EQ(r.nbRecettesSansTexte, 0);
        ASSERT_EQ(size_t(r.recettes.size()), c.recettes.size());
        for (size_t i = 0; i < c.recettes.size(); ++i) {
            SCOPED_TRACE(i);
            const Attendue &a = c.recettes[i];
            const RecetteImportee &lue = r.recettes[qsizetype(i)];
            EXPECT_EQ(lue.titre, QString::fromUtf8(a.titre));
            EXPECT_EQ(lue.nomType, QString::fromUtf8(a.type));
            EXPECT_EQ(lue.categorie1, QString::fromUtf8(a.categorie1));
            EXPECT_EQ(lue.categorie2, QString::fromUtf8(a.categorie2));
            EXPECT_EQ(lue.texte, QString::fromUtf8(a.texte));
        }
    }
}

// Text lines that look like a type, category or delimiter line, at the start, in the middle and at the end
// of a recipe's text, followed by a recipe under its own type line: every recipe is read with the type
// its file gives it. A type or category look-alike stays text; a delimiter look-alike ends the recipe
// there, and the lines it leaves unplaced are reported.
TEST(ImportRecettes, LignesDeTexteQuiRessemblentAuxMarques) {
    const char *const semblables[] = {"#Sauce", "#sauce", "#Dessert", "#Entrée", "#Poisson", "#", ">1Tomate", ">2Froide", "-"};
    const QStringList texte = {"Fouetter la crème.", "Servir frais."};
    QVector<TypePlatImport> types = typesEssai();
    types.append({QStringLiteral("Autre"), QStringLiteral("T-9")});
    for (const bool categories : {true, false})
        for (const char *semblable : semblables)
            for (int position = 0; position <= texte.size(); ++position) {
                const QString ligne = QString::fromUtf8(semblable);
                SCOPED_TRACE(QStringLiteral("%1 en %2%3").arg(ligne).arg(position).arg(categories ? "" : ", sans catégories").toStdString());
                QStringList lignesTexte = texte;
                lignesTexte.insert(position, ligne);
                const QStringList cats = categories ? QStringList{">1Fêtes", ">2Crème"} : QStringList();
                const QStringList lignes = QStringList{"#Entrée"} + cats + QStringList{"Crème chantilly"} + lignesTexte
                                           + QStringList{"-", "#Dessert"} + cats
                                           + QStringList{"Crème fouettée", "Fouetter sans sucre.", "-"};
                ReglagesImport reglages;
                reglages.categoriesPresentes = categories;
                const ResultatImport r = AnalyseImportRecettes(lignes, "f", reglages, types);
                EXPECT_EQ(r.nbErreurs, 0);
                // Every recipe read has the type its own type line gives it.
                for (const RecetteImportee &lue : r.recettes) {
                    if (lue.titre == "Crème chantilly")
                        EXPECT_EQ(lue.nomType, "Entrée");
                    else
                        EXPECT_EQ(lue.nomType, "Dessert") << lue.titre.toStdString();
                }
                ASSERT_FALSE(r.recettes.isEmpty());
                EXPECT_EQ(r.recettes.last().titre, "Crème fouettée");
                EXPECT_EQ(r.recettes.last().texte, "Fouetter sans sucre.");
                if (ligne == "-") {
                    // The delimiter ends the recipe where it stands: what it leaves is reported, never read as
                    // a recipe of its own.
                    EXPECT_LE(r.recettes.size(), 2);
                    EXPECT_GT(r.nbLignesIgnorees + r.nbRecettesSansTexte, 0);
                    EXPECT_EQ(r.nbLignesIgnorees, texte.size() - position + 1);
                    EXPECT_EQ(r.nbRecettesSansTexte, position == 0 ? 1 : 0);
                    continue;
                }
                ASSERT_EQ(r.recettes.size(), 2);
                EXPECT_EQ(r.recettes[0].texte, lignesTexte.join('#'));
                EXPECT_EQ(r.nbLignesIgnorees, 0);
                // A type look-alike after the first text line is named in the report.
                const bool typeNomme = ligne.startsWith('#') && position > 0;
                EXPECT_EQ(r.nbLignesTypeDansTexte, typeNomme ? 1 : 0);
            }
}

// A text longer than a stored item's frame can announce (six digits) is an error that names the recipe,
// so that the import adds nothing; the longest text that fits is kept whole. An empty delimiter, which
// reads the whole file as one recipe, is the usual way there.
TEST(ImportRecettes, TexteTropLongPourLeMagasin) {
    ReglagesImport sansDelimiteur;
    sansDelimiteur.delimiteur = "";
    const QString ligne(999, QLatin1Char('x'));
    QStringList lignes = {"#Sauce", ">1A", ">2B", "Grand texte"};
    for (int i = 0; i < 1001; ++i)
        lignes << ligne;
    const ResultatImport r = lit(lignes, sansDelimiteur);
    ASSERT_EQ(r.recettes.size(), 1);
    EXPECT_GT(r.recettes[0].texteStocke().size(), 999999);
    EXPECT_EQ(r.nbErreurs, 1);
    EXPECT_TRUE(r.rapport.contains("  ! Recette de plus de 999992 caractères, trop longue pour être enregistrée : Grand texte"));
    EXPECT_EQ(r.nbRecettesLongues, 0);

    const ResultatImport juste = lit({"#Sauce", ">1A", ">2B", "Juste", QString(999992, QLatin1Char('y'))});
    ASSERT_EQ(juste.recettes.size(), 1);
    EXPECT_EQ(juste.recettes[0].texteStocke().size(), 999999);
    EXPECT_EQ(juste.nbErreurs, 0);
    EXPECT_EQ(juste.nbRecettesLongues, 1);
}

TEST(ImportRecettes, WithoutTypesAndCategoriesEveryRecipeGetsTheDefaults) {
    ReglagesImport reglages;
    reglages.typesPresents = false;
    reglages.categoriesPresentes = false;
    const ResultatImport r = lit({"#Sauce", "ligne 1", "-", "Deuxième", "ligne 2", "ligne 3"}, reglages);
    ASSERT_EQ(r.recettes.size(), 2);
    // The type line is taken as the first title: with types absent it has no meaning of its own.
    EXPECT_EQ(r.recettes[0].titre, "#Sauce");
    EXPECT_EQ(r.recettes[0].texte, "ligne 1");
    for (const RecetteImportee &recette : r.recettes) {
        EXPECT_EQ(recette.nomType, "Autre");
        EXPECT_EQ(recette.cleType, "T-9");
        EXPECT_EQ(recette.categorie1, "Inconnue");
        EXPECT_EQ(recette.categorie2, "");
    }
    EXPECT_EQ(r.recettes[1].texte, "ligne 2#ligne 3");
    // With a dish type of key T-9 the default is sound: no error.
    EXPECT_EQ(r.nbErreurs, 1);
    QVector<TypePlatImport> avecAutre = typesEssai();
    avecAutre.append({QStringLiteral("Autre"), QStringLiteral("T-9")});
    EXPECT_EQ(AnalyseImportRecettes({"T", "x"}, "f", reglages, avecAutre).nbErreurs, 0);
}

TEST(ImportRecettes, UnknownTypeCountsAsErrorAndListsTheTypesOnce) {
    const ResultatImport r = lit({"#Poisson", ">1A", ">2B", "Sole", "texte", "-", "#Viande", ">1A", ">2B", "Rôti",
                                  "texte", "-"});
    ASSERT_EQ(r.recettes.size(), 2);
    // Two unknown types, and the default type "Autre" (T-9) these recipes fall back on is not in the table.
    EXPECT_EQ(r.nbErreurs, 3);
    EXPECT_EQ(r.rapport.count("  ! Type de recette par défaut inexistant : Autre"), 1);
    EXPECT_EQ(r.recettes[0].nomType, "Autre");
    EXPECT_EQ(r.recettes[0].cleType, "T-9");
    EXPECT_EQ(r.rapport.at(1), "  ! Type de recette inconnu : poisson");
    EXPECT_EQ(r.rapport.at(2), "    Les types sont :");
    EXPECT_EQ(r.rapport.at(3), "     - Entrée");
    EXPECT_EQ(r.rapport.at(5), "     - Dessert");
    EXPECT_EQ(r.rapport.at(6), "");
    EXPECT_EQ(r.rapport.count("    Les types sont :"), 1);
    EXPECT_TRUE(r.rapport.contains("  ! Type de recette inconnu : viande"));
}

TEST(ImportRecettes, MarkersThatCanNeverOrAlwaysMatch) {
    const QStringList lignes = {"##Sauce", ">1A", ">2B", "Titre", "texte"};
    ReglagesImport deuxCaracteres;
    deuxCaracteres.marqueType = "##";
    EXPECT_TRUE(lit(lignes, deuxCaracteres).recettes.isEmpty());

    ReglagesImport categorieVide;
    categorieVide.marqueCategorie1 = "";
    const ResultatImport r = lit({"#Sauce", "Toute la ligne", ">2B", "Titre", "texte"}, categorieVide);
    ASSERT_EQ(r.recettes.size(), 1);
    EXPECT_EQ(r.recettes[0].categorie1, "Toute la ligne");

    // An empty delimiter never matches: every text line up to the end makes one recipe.
    ReglagesImport sansDelimiteur;
    sansDelimiteur.delimiteur = "";
    const ResultatImport s = lit({"#Sauce", ">1A", ">2B", "Titre", "a", "-", "b"}, sansDelimiteur);
    ASSERT_EQ(s.recettes.size(), 1);
    EXPECT_EQ(s.recettes[0].texte, "a#-#b");
}

TEST(ImportRecettes, BlankLinesTrailingBlanksAndDelimiters) {
    const ResultatImport r = lit({"#Sauce   ", ">1A", ">2B", "Titre", "a", "", "   ", "b  ", "-   ", "#Sauce", ">1C",
                                  ">2D", "Sans texte", "-", "#Sauce", ">1E", ">2F", "Suivante", "son texte"});
    ASSERT_EQ(r.recettes.size(), 2);
    EXPECT_EQ(r.recettes[0].texte, "a#b");
    // A delimiter always ends the recipe: one without text is dropped and reported, and the next recipe
    // keeps its own title and text.
    EXPECT_EQ(r.recettes[1].titre, "Suivante");
    EXPECT_EQ(r.recettes[1].texte, "son texte");
    EXPECT_EQ(r.recettes[1].categorie1, "E");
    EXPECT_EQ(r.nbRecettesSansTexte, 1);
    EXPECT_TRUE(r.rapport.contains("  ! Recette sans texte ignorée : Sans texte"));
    EXPECT_TRUE(r.rapport.contains("  ! 1 recette sans texte ignorée"));
    // A title left without text at the end of the file is not written, and is reported.
    const ResultatImport seul = lit({"#Sauce", ">1A", ">2B", "Titre seul"});
    EXPECT_EQ(seul.recettes.size(), 0);
    EXPECT_EQ(seul.nbRecettesSansTexte, 1);
}

TEST(ImportRecettes, TypeAndCategoriesStayForTheFollowingRecipes) {
    ReglagesImport reglages;
    reglages.categoriesPresentes = false;
    const ResultatImport r = lit({"#Dessert", "Titre 1", "t", "-", "#Sauce", "Titre 2", "t"}, reglages);
    ASSERT_EQ(r.recettes.size(), 2);
    EXPECT_EQ(r.recettes[0].categorie1, "Inconnue");
    EXPECT_EQ(r.recettes[1].cleType, "T-2");
}

TEST(ImportRecettes, TitlesAreRecasedWhenAsked) {
    const ResultatImport r = lit({"#Sauce", ">1A", ">2B", "SAUCE TOMATE", "t", "-", "#Sauce", ">1A", ">2B",
                                  "sauce Tomate", "t"});
    ASSERT_EQ(r.recettes.size(), 2);
    EXPECT_EQ(r.recettes[0].titre, "Sauce tomate");
    EXPECT_EQ(r.recettes[1].titre, "Sauce Tomate");
    ReglagesImport tel;
    tel.convertirCasse = false;
    EXPECT_EQ(lit({"#Sauce", ">1A", ">2B", "SAUCE TOMATE", "t"}, tel).recettes[0].titre, "SAUCE TOMATE");
}

TEST(ImportRecettes, ReportDescribesFiftyRecipesButCountsThemAll) {
    QStringList lignes;
    for (int i = 1; i <= 60; ++i)
        lignes << "#Sauce" << ">1A" << ">2B" << QStringLiteral("Recette %1").arg(i) << "texte" << "-";
    const ResultatImport r = lit(lignes);
    EXPECT_EQ(r.recettes.size(), 60);
    EXPECT_TRUE(r.rapport.contains("  - 50. Titre : Recette 50"));
    EXPECT_FALSE(r.rapport.contains("  - 51. Titre : Recette 51"));
    EXPECT_EQ(r.rapport.last(), "Fermeture du fichier essai.txt");
    // The type and category lines met before the 51st recipe is written are still described.
    EXPECT_EQ(r.rapport.count("  - Type de recette utilisé : Sauce"), 51);
}

TEST(ImportRecettes, LongTextIsCutInTheReport) {
    const QString texte(60, QLatin1Char('x'));
    const ResultatImport r = lit({"#Sauce", ">1A", ">2B", "T", texte});
    EXPECT_TRUE(r.rapport.contains("  - 1. Recette : " + QString(45, QLatin1Char('x')) + "..."));
}

TEST(ImportRecettes, FileLinesInUtf8Or1252AndEitherLineEnd) {
    const QStringList attendu = {"#Entrée", ">1Cœur", "ligne"};
    EXPECT_EQ(DecoupeLignesImport(QByteArray("#Entr\xc3\xa9" "e\r\n>1C\xc5\x93ur\nligne")), attendu);
    EXPECT_EQ(DecoupeLignesImport(QByteArray("\xef\xbb\xbf#Entr\xc3\xa9" "e\n>1C\xc5\x93ur\nligne\n")), attendu);
    EXPECT_EQ(DecoupeLignesImport(QByteArray("#Entr\xe9" "e\r\n>1C\x9cur\r\nligne\r\n")), attendu);
    EXPECT_TRUE(DecoupeLignesImport(QByteArray()).isEmpty());
}

TEST(ImportRecettes, MissingFileGivesOneReportLine) {
    QTemporaryDir dossier;
    const ResultatImport r = LitImportRecettes(dossier.filePath("absent.txt"), ReglagesImport(), typesEssai());
    EXPECT_FALSE(r.fichierTrouve);
    EXPECT_EQ(r.rapport, QStringList({"Fichier inexistant !"}));
    EXPECT_TRUE(r.recettes.isEmpty());
}

TEST(ImportRecettes, FileIsReadAndWorkFileRoundTrips) {
    QTemporaryDir dossier;
    const QString source = dossier.filePath("import.txt");
    ASSERT_TRUE(testsupport::writeBytes(
        source, Codec1252::encode("#Entrée\r\n>1Fête\r\n>2Œufs\r\nŒufs mimosa\r\n6 œufs\r\nCuire.\r\n-\r\n")));
    const ResultatImport r = LitImportRecettes(source, ReglagesImport(), typesEssai());
    ASSERT_EQ(r.recettes.size(), 1);
    EXPECT_EQ(r.rapport.first(), "Ouverture du fichier " + source);
    EXPECT_EQ(r.recettes[0].texte, "6 œufs#Cuire.");

    const QString travail = dossier.filePath("ImportRecettes.tmp");
    bool sansPerte = false;
    ASSERT_TRUE(EcritTravailImport(travail, r.recettes, &sansPerte));
    EXPECT_TRUE(sansPerte);
    EXPECT_EQ(testsupport::readBytes(travail),
              Codec1252::encode("Œufs mimosa\r\nT-1\r\n[Perso]6 œufs#Cuire.\r\nFête\r\nŒufs\r\n"));
    const QVector<RecetteImportee> relues = LitTravailImport(travail);
    ASSERT_EQ(relues.size(), 1);
    EXPECT_EQ(relues[0].titre, "Œufs mimosa");
    EXPECT_EQ(relues[0].cleType, "T-1");
    EXPECT_EQ(relues[0].texte, "6 œufs#Cuire.");
    EXPECT_EQ(relues[0].categorie1, "Fête");
    EXPECT_EQ(relues[0].categorie2, "Œufs");

    // A character the code page cannot hold is reported through the flag.
    RecetteImportee etrangere;
    etrangere.titre = QStringLiteral("Plat \u4e2d");
    etrangere.texte = "t";
    ASSERT_TRUE(EcritTravailImport(travail, {etrangere}, &sansPerte));
    EXPECT_FALSE(sansPerte);
}

TEST(ImportRecettes, WhatTheStoreCannotHoldIsReplacedOrReported) {
    // Characters outside Windows-1252 become "?", told per recipe; a text beyond the new-recipe limit is
    // kept whole and told; TABs, quotes and "/" in a title stay as they are; a huge line is quoted cut.
    const QString longue(TailleMaxiRecette + 5, QLatin1Char('y'));
    const QString enorme(3'000'000, QLatin1Char('z'));
    const ResultatImport r = lit({enorme, "#Sauce", ">1A \u4e2d", ">2B", "Soupe \U0001F336 piquante", "Texte \u2603.", "-",
                                  "#Sauce", ">1A", ">2B", "Titre\t\"cité\" 1/2", "x", "-", "#Sauce", ">1A", ">2B", "Longue", longue, "-"});
    ASSERT_EQ(r.recettes.size(), 3);
    EXPECT_EQ(r.recettes[0].titre, "Soupe ? piquante");
    EXPECT_EQ(r.recettes[0].categorie1, "A ?");
    EXPECT_EQ(r.recettes[0].texte, "Texte ?.");
    EXPECT_EQ(r.recettes[1].titre, "Titre\t\"cité\" 1/2");
    EXPECT_EQ(r.recettes[2].texte.size(), longue.size());
    EXPECT_EQ(r.nbRecettesModifiees, 1);
    EXPECT_EQ(r.nbRecettesLongues, 1);
    EXPECT_TRUE(r.rapport.contains("  ! Caractères remplacés par « ? » dans la recette : Soupe ? piquante"));
    EXPECT_TRUE(r.rapport.contains("  ! Recette de plus de 32000 caractères, gardée entière : Longue"));
    EXPECT_EQ(r.nbLignesIgnorees, 1);
    EXPECT_TRUE(r.rapport.contains("  ! Ligne ignorée : " + enorme.left(200) + "..."));
    // The work file then holds every character.
    QTemporaryDir dossier;
    bool sansPerte = false;
    ASSERT_TRUE(EcritTravailImport(dossier.filePath("t.tmp"), r.recettes, &sansPerte));
    EXPECT_TRUE(sansPerte);
}

TEST(ImportRecettes, FolderEmptyOrBinaryFiles) {
    QTemporaryDir dossier;
    // A folder is refused like a missing file.
    const ResultatImport d = LitImportRecettes(dossier.path(), ReglagesImport(), typesEssai());
    EXPECT_FALSE(d.fichierTrouve);
    EXPECT_EQ(d.rapport, QStringList({"Fichier inexistant !"}));
    // Empty: opened and closed, nothing found.
    ASSERT_TRUE(testsupport::writeBytes(dossier.filePath("vide.txt"), QByteArray()));
    const ResultatImport v = LitImportRecettes(dossier.filePath("vide.txt"), ReglagesImport(), typesEssai());
    EXPECT_TRUE(v.fichierTrouve);
    EXPECT_EQ(v.rapport.size(), 2);
    EXPECT_TRUE(v.recettes.isEmpty());
    // Binary bytes: read as Windows-1252, no type line, every line skipped and counted.
    QByteArray binaire;
    for (int i = 0; i < 4096; ++i)
        binaire += char((i * 37) & 0xFF);
    ASSERT_TRUE(testsupport::writeBytes(dossier.filePath("binaire.txt"), binaire));
    const ResultatImport b = LitImportRecettes(dossier.filePath("binaire.txt"), ReglagesImport(), typesEssai());
    EXPECT_TRUE(b.recettes.isEmpty());
    EXPECT_GT(b.nbLignesIgnorees, 0);
    EXPECT_LE(b.rapport.size(), 2 + 100 + 1);
}

TEST(ImportRecettes, HundredThousandRecipesAreAllCounted) {
    // Beyond the 16-bit counts of the format's first readers: every recipe is taken and counted.
    QByteArray contenu;
    for (int i = 1; i <= 100000; ++i)
        contenu += "#Sauce\r\n>1A\r\n>2B\r\nR " + QByteArray::number(i) + "\r\nt\r\n-\r\n";
    const ResultatImport r = lit(DecoupeLignesImport(contenu));
    ASSERT_EQ(r.recettes.size(), 100000);
    EXPECT_EQ(r.recettes.last().titre, "R 100000");
    EXPECT_EQ(r.nbErreurs, 0);
    EXPECT_EQ(r.rapport.last(), "Fermeture du fichier essai.txt");
}
