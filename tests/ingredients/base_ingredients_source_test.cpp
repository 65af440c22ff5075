// The ingredient base written from its readable table: the shipped table gives a sound base, and a
// small table shows where each kind of record lands and what it points to.
#include "sources/BaseIngredientsSource.h"

#include "ingredients/BaseIngredients.h"
#include "outils_ingredients.h"
#include "test_support.h"
#include "verifie_base_ingredients.h"

#include <gtest/gtest.h>

using namespace outils;

namespace {

// Builds base files from ingredient tables and reads them back to see how the records were sorted
// and linked. A table goes in through LitTableIngredients, which keeps its errors in the table it
// returns, and category names become numbers through a separate map. EcritBaseIngredients then
// writes the base at the path it is given, or returns false with its reasons in a list. The vector
// from verifbase::litBase counts from 0, whereas the references inside the records count from 1,
// so b[3] is record 4.
QString donnees(const QString &relatif) { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/") + relatif; }

// Writes the rows under the expected header and reads them back through the parser used for the
// shipped table. Rows are split on "|", so a value cannot contain that character. A short row is
// filled with empty fields up to the column count; a longer one is left as it is.
TableIngredientsSource tableDe(const DossierProgramme &d, const QStringList &lignes) {
    QString texte = ColonnesTableIngredients().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QString &l : lignes) {
        QStringList champs = l.split(QLatin1Char('|'));
        while (champs.size() < ColonnesTableIngredients().size())
            champs.append(QString());
        texte += champs.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    const QString chemin = d.dir.filePath(QStringLiteral("table.tsv"));
    testsupport::writeBytes(chemin, texte.toUtf8());
    return LitTableIngredients(chemin);
}

}  // namespace

TEST(EcritBaseIngredients, ShippedTableGivesASoundBase) {
    DossierProgramme d;
    const TableIngredientsSource table = LitTableIngredients(donnees("ingredients.tsv"));
    const QHash<QString, int> codes = LitCodesCategories(donnees("Structure/ListeCategories.dat"));
    QStringList erreurs;
    ASSERT_TRUE(EcritBaseIngredients(table, codes, d.chemin("Structure\\IngredIndex.dat"), erreurs))
        << erreurs.join('\n').toStdString();
    const auto base = verifbase::litBase(d.chemin("Structure\\IngredIndex.dat"));
    EXPECT_EQ(base.size(), size_t(table.lignes.size()));
    const QStringList defauts = verifbase::defauts(base);
    EXPECT_TRUE(defauts.isEmpty()) << defauts.join('\n').toStdString();

    // The program's own start-up count and placing agree: every record is already in its place.
    NbIngredients = 0;
    ASSERT_TRUE(InitialiseBaseIngredients());
    EXPECT_EQ(NbIngredients, int(base.size()));
    LotIngredients lot;
    for (int n = 1; n <= NbIngredients; n += 37)
        EXPECT_EQ(ReclasseIngredient(n), n);
}

TEST(EcritBaseIngredients, RecordsLandInTheirZonesWithTheirReferences) {
    DossierProgramme d;
    // The sub-group comes before its parent and the default ingredient before its group's other members.
    const TableIngredientsSource table = tableDe(d, {
        "groupe|Pommes|pomme|pommes|Fruits||Fruits",
        "groupe|Fruits|fruit|fruits|||Fruits",
        "ingrédient|Reinette|reinette|reinettes|Pommes|oui|Fruits|52|0.2|0.3|12|150||||",
        "ingrédient|Golden|golden|goldens|Pommes||Fruits|53|0.2|0.3|12|150||||",
        "ingrédient|Ail|ail||||Légumes|131|0.5|6|25|5|||10",
        "dose||gousse|gousses|Ail|||||||5",
        "synonyme||pomme reinette|pommes reinettes|Reinette",
        "synonyme||fruit frais|fruits frais|Fruits",
        "dose||tranche|tranches|Pommes|||||||20",
    });
    ASSERT_TRUE(table.erreurs.isEmpty()) << table.erreurs.join('\n').toStdString();
    QStringList erreurs;
    ASSERT_TRUE(EcritBaseIngredients(table, {{"Fruits", 2}, {"Légumes", 1}}, d.chemin("Structure\\IngredIndex.dat"), erreurs))
        << erreurs.join('\n').toStdString();
    const auto b = verifbase::litBase(d.chemin("Structure\\IngredIndex.dat"));
    ASSERT_EQ(b.size(), 9u);
    EXPECT_TRUE(verifbase::defauts(b).isEmpty()) << verifbase::defauts(b).join('\n').toStdString();
    QStringList ordre;
    for (const EnregIngredient &e : b)
        ordre << e.NOMSING;
    // Groups keep the order of their rows, which numbers Pommes 1 and Fruits 2. Golden and
    // reinette follow by name inside group 1, then ail, which has no group. Synonyms and doses go
    // by the record they hang on: fruit frais on 2 before pomme reinette on 4, tranche on 1 before
    // gousse on 5.
    EXPECT_EQ(ordre, QStringList({"pomme", "fruit", "golden", "reinette", "ail", "fruit frais", "pomme reinette",
                                  "tranche", "gousse"}));
    EXPECT_EQ(b[0].SOUSGROUPE, 2.0f);
    EXPECT_EQ(b[1].SOUSGROUPE, -1.0f);
    // Reinette becomes record 4 only after sorting, although its row stands before golden's, so
    // the default has to be taken from the final order.
    EXPECT_EQ(b[0].NUMDEFAUT, 4);
    EXPECT_EQ(b[0].CALCRU, -1.0) << "a group with a default ingredient keeps no values of its own";
    EXPECT_TRUE(b[3].DEFAUT);
    EXPECT_EQ(b[3].GROUPE, 1.0f);
    EXPECT_EQ(b[3].CAT, 2.0f);
    EXPECT_DOUBLE_EQ(b[3].CALCRU, 52);
    EXPECT_EQ(b[4].GROUPE, 0.0f);
    EXPECT_DOUBLE_EQ(b[4].TAUXPERTE, 10);
    // Synonym of a group, synonym of an ingredient, dose of a group, dose of an ingredient.
    EXPECT_TRUE(b[5].ESTSYNO && b[5].ESTGROUPE);
    EXPECT_EQ(b[5].RATTACHE, 2);
    EXPECT_EQ(b[6].RATTACHE, 4);
    EXPECT_EQ(b[6].GROUPE, 1.0f);
    EXPECT_TRUE(b[6].NOMAFFICHE.isEmpty());
    EXPECT_EQ(b[7].RATTACHE, 1);
    EXPECT_DOUBLE_EQ(b[7].POIDSM, 20);
    EXPECT_EQ(b[8].RATTACHE, 5);
    // The row of the dose leaves the category empty; the 1 comes from Légumes, the category of
    // Ail.
    EXPECT_EQ(b[8].CAT, 1.0f);
    EXPECT_DOUBLE_EQ(b[8].POIDSM, 5);
    EXPECT_EQ(b[8].CALCRU, -1.0) << "a dose without values of its own takes its ingredient's";
    EXPECT_FALSE(b[8].DOSE_GERE_DIETETIQUE);

    // The checker used over the built folder sees a record out of its place and a dangling default.
    auto echange = b;
    // Record 1 still names record 4 as its default, but golden now stands there, so one swap
    // breaks both the name order and the default.
    std::swap(echange[2], echange[3]);
    EXPECT_GE(verifbase::defauts(echange).size(), 2);
}

TEST(EcritBaseIngredients, FaultyTableWritesNothing) {
    DossierProgramme d;
    const TableIngredientsSource table = tableDe(d, {"ingrédient|Ail|ail||Inconnu||Légumes"});
    const QString chemin = d.chemin("Structure\\IngredIndex.dat");
    const QString avant = CheminsFichiers.CheminIngredIndex;
    QStringList erreurs;
    EXPECT_FALSE(EcritBaseIngredients(table, {{"Légumes", 1}}, chemin, erreurs));
    EXPECT_FALSE(erreurs.isEmpty());
    EXPECT_FALSE(QFile::exists(chemin));
    // Other calls find the base through this global path, so a refused write has to leave it as it
    // was.
    EXPECT_EQ(CheminsFichiers.CheminIngredIndex, avant);
}
