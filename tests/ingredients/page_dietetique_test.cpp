// The dietetic page of the default program folder (data/Dietetique/CalculCalorique.html), filled as
// the recipe window fills it (the lines between its two markers replaced), its script run by Node.js
// over a minimal document: what it computes and draws is compared with totals
// computed here from the analysis and the ingredient base.
#include "dossier_donnees.h"
#include "page_dietetique.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/FichiersRegles.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "recipes/PageDietetique.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/ListeAuto.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

using namespace outils;
using namespace pagedietetique;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A copy of the shipped page in the program folder.
QString copiePage(const DossierProgramme &d) {
    QDir(d.dir.path()).mkpath(QStringLiteral("Dietetique"));
    const QString page = d.chemin(QStringLiteral("Dietetique\\CalculCalorique.html"));
    QFile::remove(page);
    EXPECT_TRUE(QFile::copy(dossierdonnees::source(QStringLiteral("Dietetique/CalculCalorique.html")), page));
    QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner);
    return page;
}

bool remplitPage(const QString &page, const QString &donnees) { return RemplitPageDietetique(page, donnees); }

}  // namespace

TEST(PageDietetique, ShowsTheTotalsOfAnAnalysedShippedRecipe) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    const QVector<RecetteImportee> recettes = dossierdonnees::recettes();
    const auto recette = std::find_if(recettes.begin(), recettes.end(),
                                      [](const RecetteImportee &r) { return r.titre == QStringLiteral("Quiche lorraine"); });
    ASSERT_NE(recette, recettes.end());

    // The recipe window's analysis: the lines start from CR LF, then the guests and the title.
    const QString texte = TexteStockeEnTexteAnalyse(recette->texte);
    QString prepare = texte, codes;
    int nb = 0;
    ListeAuto liste;
    DonneesDietetiques = kCrLf;
    AnalyseTexteRecette(prepare, true, codes, nb, liste, 0, true, false);
    const QString convives = ChercheNbConvives(texte);
    ASSERT_EQ(convives, QStringLiteral("6"));
    CompleteDonneesDietetiques(DonneesDietetiques, convives, recette->titre);

    Ligne total;
    const QVector<Ligne> lignes = lignesAttendues(total);
    ASSERT_GE(lignes.size(), 5) << DonneesDietetiques.toStdString();

    // The recipe window's command: the page filled and opened in the browser.
    const QString page = copiePage(d);
    ASSERT_EQ(page, CheminsFichiers.CheminCalculCalorique);
    ShellEnregistreur shell;
    ASSERT_TRUE(OuvrePageDietetique(DonneesDietetiques));
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(QFileInfo(shell.appels[0].cible).canonicalFilePath(), QFileInfo(page).canonicalFilePath());
    const QByteArray unePasse = testsupport::readBytes(page);
    ASSERT_TRUE(remplitPage(page, DonneesDietetiques));
    EXPECT_EQ(testsupport::readBytes(page), unePasse) << "a second filling replaces the first";

    const QJsonObject sortie = executePage(page);
    const QJsonObject r = sortie.value("resultat").toObject();
    EXPECT_EQ(r.value("titre").toString(), QStringLiteral("Quiche lorraine"));
    EXPECT_EQ(r.value("convives").toDouble(), 6);
    EXPECT_FALSE(r.value("partiel").toBool());
    const QJsonArray ingredients = r.value("ingredients").toArray();
    ASSERT_EQ(ingredients.size(), lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QJsonObject o = ingredients.at(i).toObject();
        EXPECT_TRUE(o.value("nom").toString().startsWith(lignes[i].nom)) << o.value("nom").toString().toStdString();
        compare(o, "poids", lignes[i].poids);
        compare(o, "kcal", lignes[i].kcal);
    }
    const QJsonObject t = r.value("total").toObject();
    compare(t, "poids", total.poids);
    compare(t, "kcal", total.kcal);
    compare(t, "lipides", total.lipides);
    compare(t, "protides", total.protides);
    compare(t, "glucides", total.glucides);
    const QJsonObject parConvive = r.value("parConvive").toObject();
    compare(parConvive, "kcal", total.kcal / 6);
    compare(parConvive, "glucides", total.glucides / 6);

    // What the reader sees: the title, the guests of the recipe in the field, the rounded totals.
    const QJsonObject affichage = sortie.value("affichage").toObject();
    EXPECT_EQ(affichage.value("recette").toString(), QStringLiteral("Quiche lorraine"));
    EXPECT_EQ(affichage.value("nbConvives").toString(), QStringLiteral("6"));
    const QString tableau = affichage.value("tableau").toString();
    EXPECT_TRUE(tableau.contains("<td>Total de la recette</td><td class=\"nombre\">" + entierFrancais(total.poids) +
                                 "</td><td class=\"nombre\">" + entierFrancais(total.kcal) + "</td>"))
        << tableau.toStdString();
    EXPECT_TRUE(tableau.contains("<td>Par convive (6)</td><td class=\"nombre\">" + entierFrancais(total.poids / 6) +
                                 "</td><td class=\"nombre\">" + entierFrancais(total.kcal / 6) + "</td>"))
        << tableau.toStdString();
    const QString apresSaisie = sortie.value("apresSaisie").toObject().value("tableau").toString();
    EXPECT_TRUE(apresSaisie.contains("<td>Par convive (3)</td><td class=\"nombre\">" + entierFrancais(total.poids / 3) +
                                     "</td><td class=\"nombre\">" + entierFrancais(total.kcal / 3) + "</td>"))
        << apresSaisie.toStdString();
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Names escaped for HTML, unknown values left empty, guests unknown: the page decodes the names, keeps
// a partial total, and asks for the number of guests until it is typed.
TEST(PageDietetique, EscapedNamesUnknownValuesAndUnknownGuests) {
    DossierProgramme d;
    const QString page = copiePage(d);
    QString donnees = kCrLf + QStringLiteral("<param name = \"1\" value = \"250/g./Farine de blé/345/1.2/10/73\">") +
                      kCrLf + QStringLiteral("<param name = \"2\" value = \"100/g./Sel &amp; &quot;poivre&quot; &lt;mélange&gt; &#233;pic&#x1F336;////\">") +
                      kCrLf + QStringLiteral("<param name = \"3\" value = \"55/g./Œuf (gros)/140//12.5/0.7\">") + kCrLf;
    CompleteDonneesDietetiques(donnees, QStringLiteral("?"), QStringLiteral("Pâte & co"));
    ASSERT_TRUE(remplitPage(page, donnees));

    const QJsonObject sortie = executePage(page);
    const QJsonObject r = sortie.value("resultat").toObject();
    EXPECT_EQ(r.value("titre").toString(), QStringLiteral("Pâte & co"));
    EXPECT_TRUE(r.value("convives").isNull());
    EXPECT_TRUE(r.value("parConvive").isNull());
    EXPECT_TRUE(r.value("partiel").toBool());
    const QJsonArray ingredients = r.value("ingredients").toArray();
    ASSERT_EQ(ingredients.size(), 3);
    EXPECT_EQ(ingredients.at(1).toObject().value("nom").toString(), QStringLiteral("Sel & \"poivre\" <mélange> épic") + QString::fromUcs4(U"\U0001F336"));
    EXPECT_TRUE(ingredients.at(1).toObject().value("kcal").isNull());
    EXPECT_EQ(ingredients.at(2).toObject().value("nom").toString(), QStringLiteral("Œuf (gros)"));
    EXPECT_TRUE(ingredients.at(2).toObject().value("lipides").isNull());
    const QJsonObject t = r.value("total").toObject();
    compare(t, "poids", 405);
    compare(t, "kcal", 250 * 3.45 + 55 * 1.40);
    compare(t, "lipides", 250 * 0.012);
    compare(t, "protides", 250 * 0.10 + 55 * 0.125);

    const QJsonObject affichage = sortie.value("affichage").toObject();
    EXPECT_EQ(affichage.value("nbConvives").toString(), QString());
    EXPECT_FALSE(affichage.value("convivesInconnus").toString().isEmpty());
    const QString tableau = affichage.value("tableau").toString();
    EXPECT_TRUE(tableau.contains("<td>Sel &amp; &quot;poivre&quot; &lt;mélange&gt; épic" + QString::fromUcs4(U"\U0001F336") + "</td>")) << tableau.toStdString();
    EXPECT_TRUE(tableau.contains("Total de la recette *")) << tableau.toStdString();
    EXPECT_TRUE(tableau.contains("Indiquez le nombre de convives")) << tableau.toStdString();
    EXPECT_FALSE(affichage.value("partiel").toString().isEmpty());
    const QJsonObject apres = sortie.value("apresSaisie").toObject().value("resultat").toObject();
    compare(apres.value("parConvive").toObject(), "kcal", (250 * 3.45 + 55 * 1.40) / 3);
    EXPECT_TRUE(sortie.value("apresSaisie").toObject().value("tableau").toString().contains("Par convive (3) *"));
}

// Guests are whole: a typed count that is not a whole number of 1 or more is refused, so that the caption
// never shows one count while the division uses another; a whole count replaces the recipe's. The field
// keeps the text as typed whatever the browser's language ("2,5" is never read as 25): the page checks it.
TEST(PageDietetique, NonWholeGuestCountRefused) {
    DossierProgramme d;
    const QString page = copiePage(d);
    QString donnees = kCrLf + QStringLiteral("<param name = \"1\" value = \"500/g./Farine de blé/345/1.2/10/73\">") + kCrLf;
    CompleteDonneesDietetiques(donnees, QStringLiteral("4"), QStringLiteral("Pain"));
    ASSERT_TRUE(remplitPage(page, donnees));
    const double kcal = 500 * 3.45;
    for (const char *saisie : {"2.5", "2,5", "3,0", "3.0", "0", "-2", "1e-3", "+3", "deux"}) {
        SCOPED_TRACE(saisie);
        const QJsonObject apres = executePage(page, QString::fromLatin1(saisie)).value("apresSaisie").toObject();
        const QJsonObject r = apres.value("resultat").toObject();
        EXPECT_TRUE(r.value("convives").isNull());
        EXPECT_TRUE(r.value("parConvive").isNull());
        const QString tableau = apres.value("tableau").toString();
        EXPECT_FALSE(tableau.contains("Par convive (")) << tableau.toStdString();
        EXPECT_TRUE(tableau.contains("nombre entier")) << tableau.toStdString();
    }
    for (const auto &[saisie, convives] : {std::pair{"2", 2}, std::pair{" 3 ", 3}, std::pair{"12", 12}, std::pair{"", 4}}) {
        SCOPED_TRACE(saisie);
        const QJsonObject apres = executePage(page, QString::fromLatin1(saisie)).value("apresSaisie").toObject();
        compare(apres.value("resultat").toObject().value("parConvive").toObject(), "kcal", kcal / convives);
        const QString tableau = apres.value("tableau").toString();
        EXPECT_TRUE(tableau.contains("<td>Par convive (" + QString::number(convives) + ")</td><td class=\"nombre\">" +
                                     entierFrancais(500.0 / convives) + "</td><td class=\"nombre\">" +
                                     entierFrancais(kcal / convives) + "</td>"))
            << tableau.toStdString();
    }
}

// The page as shipped, opened without any analysis (markers empty), says so and draws no total.
TEST(PageDietetique, EmptyPageSaysWhereItComesFrom) {
    DossierProgramme d;
    const QString page = copiePage(d);
    const QJsonObject affichage = executePage(page).value("affichage").toObject();
    EXPECT_EQ(affichage.value("message").toString(),
              QStringLiteral("Aucun ingrédient pesé : ouvrez cette page depuis une recette de Mijotin "
                             "(bouton « Valeurs diététiques »)."));
    EXPECT_TRUE(affichage.value("tableau").toString().contains("<td>Total de la recette</td><td class=\"nombre\">0</td>"));
}

// The command's refusals, and a page without one of its markers: opened as it is.
TEST(PageDietetique, CommandWithoutLinesPageOrMarkers) {
    DossierProgramme d;
    RepondeurScripte boites;
    ShellEnregistreur shell;
    const QString lignes = kCrLf + QStringLiteral("<param name = \"1\" value = \"100/g./Sucre/400/0/0/100\">") + kCrLf;
    EXPECT_FALSE(OuvrePageDietetique(QString()));
    EXPECT_FALSE(OuvrePageDietetique(lignes));
    EXPECT_EQ(boites.textes(), (QStringList{QStringLiteral("Aucun poids d'ingrédient n'a été identifié !"),
                                            QStringLiteral("Calculs diététiques non installés.")}));
    EXPECT_TRUE(shell.appels.empty());

    const QString page = copiePage(d);
    for (const QByteArray &sansMarque : {QByteArray("<html><dietetique>\r\n</html>"),
                                         QByteArray("<html></dietetique><dietetique></html>")}) {
        testsupport::writeBytes(page, sansMarque);
        EXPECT_FALSE(RemplitPageDietetique(page, lignes));
        EXPECT_TRUE(OuvrePageDietetique(lignes));
        EXPECT_EQ(testsupport::readBytes(page), sansMarque);
    }
    EXPECT_EQ(shell.appels.size(), 2u);
    EXPECT_EQ(boites.vues.size(), 2u);

    // Old lines replaced, a character outside the page's code page written as a reference.
    testsupport::writeBytes(page, "a<dietetique>\r\nancien\r\n</dietetique>b");
    ASSERT_TRUE(RemplitPageDietetique(page, QStringLiteral("é") + QString::fromUcs4(U"\U0001F336") + QChar(0x0101)));
    EXPECT_EQ(testsupport::readBytes(page), QByteArray("a<dietetique>\xe9&#x1F336;&#x101;</dietetique>b"));
}
