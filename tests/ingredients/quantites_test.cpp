// Quantity term marking and quantity analysis.
#include "ingredients/AnalyseQuantites.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/MarquageTermes.h"
#include "outils_ingredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace outils;

namespace {
void ecrit(const QString &chemin, const QString &contenu)
{
    ASSERT_TRUE(testsupport::writeBytes(chemin, Codec1252::encode(contenu)));
}

// 1 Ail   2 Sel   3 gousse of Ail (5 g, its own values)   4 dé of Sel (5 ml)   5 larme of Sel (nothing known)
// 6 pincée of Sel (0.5 g)
std::vector<EnregIngredient> baseDoses()
{
    EnregIngredient gousse = dose(QStringLiteral("gousse"), QStringLiteral("gousses"), 1, 5);
    gousse.DOSE_GERE_DIETETIQUE = true;
    gousse.TAUXPERTE = 20;
    gousse.CALCRU = 110;
    gousse.LIPCRU = 0.5;
    gousse.PROCRU = 6;
    gousse.GLUCRU = 24;
    return {
        ingredient(QStringLiteral("Ail"), QString(), 0, 130, 1, 7, 25),
        ingredient(QStringLiteral("Sel"), QString()),
        gousse,
        dose(QStringLiteral("dé"), QString(), 2, -1, 5),
        dose(QStringLiteral("larme"), QString(), 2, -1, -1),
        dose(QStringLiteral("pincée"), QStringLiteral("pincées"), 2, 0.5),
    };
}

struct Quantite {
    bool trouve = false;
    double q = 0, q2 = 0;
    QString unite, dose, unite2;
    double perte = 0, cal = -1, lip = -1, pro = -1, glu = -1;
};

Quantite calcule(const QString &phrase, int ingredient)
{
    Quantite r;
    r.trouve = CalculeQuantite(phrase, ingredient, r.q, r.unite, r.dose, r.q2, r.unite2, r.perte, r.cal, r.lip, r.pro,
                               r.glu);
    return r;
}

QString marques(const MarquesQuantite &m)
{
    QStringList l;
    for (const MarqueQuantite &x : m)
        l << QStringLiteral("%1=%2@%3+%4").arg(x.genre, x.valeur).arg(x.position).arg(x.longueur);
    return l.join(QLatin1Char(' '));
}
}

TEST(Quantites, PhrasesWithTheFixtureRules)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseDoses());
    RepondeurScripte boites;
    struct Cas {
        const char *phrase;
        int ingredient;
        double q;
        const char *unite, *dose;
        double q2;
        const char *unite2;
    };
    const Cas cas[] = {
        // A measure with its factor and unit: the second quantity is converted.
        {"2 poignée de <INGREDIENT>", 2, 2, "poignée", "", 30, "g"},
        // A measure whose unit is its own term with factor 1: one result only.
        {"200 g de <INGREDIENT>", 2, 200, "g", "", 0, ""},
        {"1 cuillère à soupe de <INGREDIENT>", 2, 1, "cuillère à soupe", "", 15, "ml"},
        // Doses: the weight of the dose, else its content, else nothing.
        {"3 pincées de <INGREDIENT>", 2, 3, "u", "pincée", 1.5, "g"},
        {"une pincée de <INGREDIENT>", 2, 1, "u", "pincée", 0.5, "g"},
        {"2 dé de <INGREDIENT>", 2, 2, "u", "dé", 10, "ml"},
        {"2 larme de <INGREDIENT>", 2, 2, "u", "larme", 0, ""},
        // An empty calculation line: 0 becomes 1.
        {"pincée de <INGREDIENT>", 2, 1, "u", "pincée", 0.5, "g"},
        // Fusion of a whole number and a fraction, before the structure search.
        {"1 1/2 litre de <INGREDIENT>", 2, 1.5, "litre", "", 1500, "ml"},
        {"1/2 litre de <INGREDIENT>", 2, 0.5, "litre", "", 500, "ml"},
        // A decimal comma in the phrase.
        {"1,5 litre de <INGREDIENT>", 2, 1.5, "litre", "", 1500, "ml"},
        {"1 kg 500 de <INGREDIENT>", 2, 1.5, "kg", "", 1500, "g"},
        {"3 <INGREDIENT>", 1, 3, "u", "", 0, ""},
        {"(3 <INGREDIENT>)", 1, 3, "u", "", 0, ""},
        {"2 gousses d'<INGREDIENT>", 1, 2, "u", "gousse", 10, "g"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.phrase);
        const Quantite r = calcule(QString::fromUtf8(c.phrase), c.ingredient);
        ASSERT_TRUE(r.trouve);
        EXPECT_DOUBLE_EQ(r.q, c.q);
        EXPECT_EQ(r.unite, QString::fromUtf8(c.unite));
        EXPECT_EQ(r.dose, QString::fromUtf8(c.dose));
        EXPECT_DOUBLE_EQ(r.q2, c.q2);
        EXPECT_EQ(r.unite2, QString::fromUtf8(c.unite2));
    }
    EXPECT_TRUE(boites.vues.empty());

    // A dose with its own dietetic values replaces the ingredient's.
    Quantite g = calcule(QStringLiteral("2 gousses d'<INGREDIENT>"), 1);
    EXPECT_EQ(g.perte, 20);
    EXPECT_EQ(g.cal, 110);
    EXPECT_EQ(g.lip, 0.5);
    EXPECT_EQ(g.pro, 6);
    EXPECT_EQ(g.glu, 24);
    // No structure: nothing touched.
    Quantite n;
    n.q = 7;
    n.unite = QStringLiteral("x");
    n.perte = 3;
    EXPECT_FALSE(CalculeQuantite(QStringLiteral("du <INGREDIENT>"), 2, n.q, n.unite, n.dose, n.q2, n.unite2, n.perte,
                                 n.cal, n.lip, n.pro, n.glu));
    EXPECT_EQ(n.q, 7);
    EXPECT_EQ(n.unite, QStringLiteral("x"));
    EXPECT_EQ(n.perte, 3);
}

TEST(Quantites, FaultyCalculations)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseDoses());
    RepondeurScripte boites;
    // A placeholder left over: the message, and the quantity counts as 1.
    ecrit(CheminsFichiers.CheminQteStructurePhrase, QStringLiteral("<QUANTITE> <INGREDIENT>\r\n<QTE1>+<QTE2>\r\n"));
    Quantite r = calcule(QStringLiteral("3 <INGREDIENT>"), 2);
    EXPECT_TRUE(r.trouve);
    EXPECT_EQ(r.q, 1);
    EXPECT_EQ(boites.textes(), QStringList{QStringLiteral("L'expression de calcul de la quantité est erronée : 3+<QTE2>")});
    EXPECT_EQ(boites.vues[0].icone, IconeMessage::Exclamation);
    // Division by zero, or a value that is not a number: no quantity found, nothing touched.
    for (const char *calcul : {"<QTE1>/0", "<QTE1>*abc", "(<QTE1>"}) {
        SCOPED_TRACE(calcul);
        ecrit(CheminsFichiers.CheminQteStructurePhrase,
              QStringLiteral("<QUANTITE> <INGREDIENT>\r\n") + QString::fromLatin1(calcul) + QStringLiteral("\r\n"));
        Quantite z;
        z.q = 9;
        z.perte = 4;
        EXPECT_FALSE(CalculeQuantite(QStringLiteral("3 <INGREDIENT>"), 2, z.q, z.unite, z.dose, z.q2, z.unite2,
                                     z.perte, z.cal, z.lip, z.pro, z.glu));
        EXPECT_EQ(z.q, 9);
        EXPECT_EQ(z.perte, 4);
    }
    // A quantity or a weight below zero is no quantity: nothing is touched.
    for (const char *regle : {"<QUANTITE> <INGREDIENT>\r\n0-<QTE1>\r\n",
                              "<QUANTITE> <INGREDIENT> de <QUANTITE> <MESURE>\r\n<QTE1>\t0-<QTE2>\r\n"}) {
        SCOPED_TRACE(regle);
        ecrit(CheminsFichiers.CheminQteStructurePhrase, QString::fromLatin1(regle));
        Quantite z;
        z.q = 9;
        EXPECT_FALSE(CalculeQuantite(QStringLiteral("3 <INGREDIENT> de 2 litre"), 2, z.q, z.unite, z.dose, z.q2,
                                     z.unite2, z.perte, z.cal, z.lip, z.pro, z.glu));
        EXPECT_EQ(z.q, 9);
    }
    // A faulty fusion: the message, the marks are still joined and the first quantity keeps its value.
    boites.vues.clear();
    ecrit(CheminsFichiers.CheminQteStructurePhrase, QStringLiteral("<QUANTITE> <MESURE> de <INGREDIENT>\r\n<QTE1>\r\n"));
    ecrit(CheminsFichiers.CheminQteFusionQte, QStringLiteral("<QUANTITE> <QUANTITE-FRACTION>\r\n<QTE1>+<QTE2>\r\n"));
    r = calcule(QStringLiteral("1 1/2 litre de <INGREDIENT>"), 2);
    EXPECT_TRUE(r.trouve);
    EXPECT_EQ(r.q, 1);
    EXPECT_EQ(boites.textes(), QStringList{QStringLiteral("L'expression de calcul de la quantité est erronée : 1+<QTE2>")});
}

// A calculation, a TAB and a second calculation: the first counts the pieces, the second gives their
// weight in the last measure of the span, which then stands before the dose's own weight.
TEST(Quantites, CountedPiecesWithTheirWeight)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseDoses());
    RepondeurScripte boites;
    ecrit(CheminsFichiers.CheminQteStructurePhrase,
          QStringLiteral("<QUANTITE> <INGREDIENT> de <QUANTITE> <MESURE>\r\n<QTE1>\t<QTE1>*<QTE2>\r\n"
                         "<QUANTITE> <DOSE> de <INGREDIENT> de <QUANTITE> <MESURE>\r\n<QTE1>\t<QTE1>*<QTE2>\r\n"
                         "<QUANTITE> <MESURE> de <INGREDIENT> ( <QUANTITE> <MESURE> )\r\n<QTE1>\t<QTE2>\r\n"
                         "<QUANTITE> <INGREDIENT>\r\n<QTE1>\t<QTE1>*2\r\n"));
    struct Cas {
        const char *phrase;
        int ingredient;
        double q;
        const char *unite, *dose;
        double q2;
        const char *unite2;
    };
    const Cas cas[] = {
        // One measure: it is the weight's; the count is in pieces.
        {"2 <INGREDIENT> de 1,5 kg", 1, 2, "u", "", 3000, "g"},
        // The written weight stands before the gousse's 5 g.
        {"4 gousses de <INGREDIENT> de 8 g", 1, 4, "u", "gousse", 32, "g"},
        // Two measures: the count is in the first, the weight in the last.
        {"2 litres de <INGREDIENT> (2,1 kg)", 2, 2, "litres", "", 2100, "g"},
        // No measure in the span: the count alone, as a plain calculation gives it.
        {"3 <INGREDIENT>", 2, 3, "u", "", 0, ""},
        {"3 <INGREDIENT>", 1, 3, "u", "", 0, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.phrase);
        const Quantite r = calcule(QString::fromUtf8(c.phrase), c.ingredient);
        ASSERT_TRUE(r.trouve);
        EXPECT_DOUBLE_EQ(r.q, c.q);
        EXPECT_EQ(r.unite, QString::fromUtf8(c.unite));
        EXPECT_EQ(r.dose, QString::fromUtf8(c.dose));
        EXPECT_DOUBLE_EQ(r.q2, c.q2);
        EXPECT_EQ(r.unite2, QString::fromUtf8(c.unite2));
    }
    EXPECT_TRUE(boites.vues.empty());
    // A placeholder left over in the weight: the message shows the whole line, the count counts as 1.
    ecrit(CheminsFichiers.CheminQteStructurePhrase,
          QStringLiteral("<QUANTITE> <INGREDIENT> de <QUANTITE> <MESURE>\r\n<QTE1>\t<QTE3>\r\n"));
    const Quantite r = calcule(QStringLiteral("2 <INGREDIENT> de 1 kg"), 2);
    EXPECT_TRUE(r.trouve);
    EXPECT_EQ(r.q, 1);
    EXPECT_EQ(boites.textes(),
              QStringList{QStringLiteral("L'expression de calcul de la quantité est erronée : 2\t<QTE3>")});
    // A weight that cannot be computed: the pieces without a weight.
    ecrit(CheminsFichiers.CheminQteStructurePhrase,
          QStringLiteral("<QUANTITE> <INGREDIENT> de <QUANTITE> <MESURE>\r\n<QTE1>\t<QTE2>/0\r\n"));
    const Quantite z = calcule(QStringLiteral("2 <INGREDIENT> de 1 kg"), 2);
    EXPECT_TRUE(z.trouve);
    EXPECT_EQ(z.q, 2);
    EXPECT_EQ(z.unite, QStringLiteral("u"));
    EXPECT_EQ(z.q2, 0);
    EXPECT_EQ(z.unite2, QString());

    // Through the analysis, the written weight is the one the dietetic values count.
    ecrit(CheminsFichiers.CheminQteStructurePhrase,
          QStringLiteral("<QUANTITE> <DOSE> d' <INGREDIENT> de <QUANTITE> <MESURE>\r\n<QTE1>\t<QTE1>*<QTE2>\r\n"));
    OptionsAnalyse o;
    o.chercherQuantites = true;
    const ResultatAnalyse a = AnalyseRecette(QStringLiteral("4 gousses d'ail de 8 g"), o);
    ASSERT_EQ(a.quantites.size(), 1u);
    EXPECT_EQ(a.quantites[0].detail, QStringLiteral("4 u (gousse)"));
    EXPECT_EQ(a.quantites[0].grammes, QStringLiteral("32"));
}

// A synonym that begins with a dose of its ingredient ("noix de beurre") is counted in that dose; one
// that does not ("blanc de poireau") keeps the whole name out of the phrase.
// A quantity written after the name: a measure longer than its tag at the end of the structure, leaders
// read as a dash, words between the name and a quantity that ends the line; never after a joining word,
// never when the line does not start with the name or goes on after the quantity.
TEST(Quantites, QuantityAfterTheName)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseDoses());
    ecrit(d.dir.path() + QStringLiteral("/Structure/QTE-StructurePhrase.dat"),
          QStringLiteral("<INGREDIENT> <QUANTITE> <MESURE>\r\n<QTE1>\r\n<INGREDIENT> - <QUANTITE> <MESURE>\r\n<QTE1>\r\n"
                         "<QUANTITE> <MESURE> de <INGREDIENT>\r\n<QTE1>\r\n"));
    RepondeurScripte boites;
    const struct {
        const char *phrase;
        double q;
        const char *unite;
    } lues[] = {{"<INGREDIENT> - 2 cuillère à soupe", 2, "cuillère à soupe"},
                {"<INGREDIENT> 2 cuillère à soupe", 2, "cuillère à soupe"},
                {"<INGREDIENT> ...... 200 g", 200, "g"},
                {"<INGREDIENT>.....200 g", 200, "g"},
                {"<INGREDIENT> … 200 g", 200, "g"},
                {"<INGREDIENT> — 200 g", 200, "g"},
                {"<INGREDIENT> émincé très finement 200 g", 200, "g"},
                {"<INGREDIENT> émincé 200 g.", 200, "g"}};
    for (const auto &c : lues) {
        SCOPED_TRACE(c.phrase);
        const Quantite r = calcule(QString::fromUtf8(c.phrase), 2);
        ASSERT_TRUE(r.trouve);
        EXPECT_DOUBLE_EQ(r.q, c.q);
        EXPECT_EQ(r.unite, QString::fromUtf8(c.unite));
    }
    for (const char *phrase : {"faire fondre le <INGREDIENT> puis 200 g", "<INGREDIENT> et poivre 200 g",
                               "<INGREDIENT> dans 200 g", "<INGREDIENT> émincé 200 g de farine"}) {
        SCOPED_TRACE(phrase);
        EXPECT_FALSE(calcule(QString::fromUtf8(phrase), 2).trouve);
    }
    EXPECT_TRUE(boites.vues.empty());
}

TEST(Quantites, DoseAtTheStartOfASynonym)
{
    DossierProgramme d;
    d.copieRegles();
    // 1 Beurre (10 g a piece)  2 Poireau  3 noix de beurre  4 noisettes de beurre  5 blanc de poireau
    // 6 noix of Beurre (10 g)  7 noisette of Beurre (5 g)
    ecritBase({ingredient(QStringLiteral("Beurre"), QString(), 0, 740, 82, 0.7, 0.6, 10),
               ingredient(QStringLiteral("Poireau"), QStringLiteral("poireaux"), 0, 27, 0.3, 1.5, 4.2, 150),
               synonyme(QStringLiteral("noix de beurre"), QString(), 1),
               synonyme(QStringLiteral("noisette de beurre"), QStringLiteral("noisettes de beurre"), 1),
               synonyme(QStringLiteral("blanc de poireau"), QStringLiteral("blancs de poireaux"), 2),
               dose(QStringLiteral("noix"), QString(), 1, 10), dose(QStringLiteral("noisette"), QStringLiteral("noisettes"), 1, 5)});
    ecrit(CheminsFichiers.CheminQteStructurePhrase,
          QStringLiteral("<QUANTITE> <INGREDIENT>\r\n<QTE1>\r\n<QUANTITE> <DOSE> de <INGREDIENT>\r\n<QTE1>\r\n"));
    OptionsAnalyse o;
    o.chercherQuantites = true;
    const struct {
        const char *texte, *detail, *grammes;
    } cas[] = {{"une noix de beurre", "1 u (noix)", "10"},
               {"3 NOISETTES DE BEURRE", "3 u (noisette)", "15"},
               {"2 blancs de poireaux", "2 u", "300"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.texte);
        const ResultatAnalyse r = AnalyseRecette(QString::fromUtf8(c.texte), o);
        ASSERT_EQ(r.quantites.size(), 1u);
        EXPECT_EQ(r.quantites[0].detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(r.quantites[0].grammes, QString::fromUtf8(c.grammes));
    }
}

TEST(Quantites, StructureArbitration)
{
    DossierProgramme d;
    struct Cas {
        const char *phrase;
        const char *fichier;
        const char *calculAttendu;
    };
    const Cas cas[] = {
        // The containing one survives, wherever it stands in the file.
        {"<QUANTITE> <MESURE> de <INGREDIENT>", "<MESURE> de\r\nA\r\n<QUANTITE> <MESURE> de <INGREDIENT>\r\nB\r\n", "B"},
        {"<QUANTITE> <MESURE> de <INGREDIENT>", "<QUANTITE> <MESURE> de <INGREDIENT>\r\nB\r\n<MESURE> de\r\nA\r\n", "B"},
        // Partial overlap, the earlier in the file starting first: the longer survives.
        {"<QUANTITE> <MESURE> de <INGREDIENT>", "<QUANTITE> <MESURE>\r\nA\r\n<MESURE> de <INGREDIENT>\r\nB\r\n", "B"},
        // ... the earlier in the file on equal lengths.
        {"<QUANTITE> aa bb cc <INGREDIENT>", "aa bb\r\nA\r\nbb cc\r\nB\r\n", "A"},
        // Partial overlap, the later one starting first: both survive, the earlier in the file is taken.
        {"<QUANTITE> <MESURE> de <INGREDIENT>", "<MESURE> de <INGREDIENT>\r\nA\r\n<QUANTITE> <MESURE> de\r\nB\r\n", "A"},
        // Two apart: the first in the file.
        {"<QUANTITE> <MESURE> de <INGREDIENT>", "<INGREDIENT>\r\nA\r\n<QUANTITE>\r\nB\r\n", "A"},
        // The same structure twice (equal up to case): the later one's calculation is used.
        {"<QUANTITE> <MESURE> de <INGREDIENT>", "<QUANTITE> <MESURE>\r\nA\r\n<quantite> <mesure>\r\nB\r\n", "B"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString phrase = QString::fromLatin1(c.phrase);
        ecrit(CheminsFichiers.CheminQteStructurePhrase, QString::fromLatin1(c.fichier));
        int position = 0, longueur = 0;
        QString calcul;
        ASSERT_TRUE(ChercheStructurePhrase(phrase, position, longueur, calcul));
        EXPECT_EQ(calcul, QString::fromLatin1(c.calculAttendu));
    }
}

TEST(Quantites, TermMarking)
{
    DossierProgramme d;
    ecritBase(baseDoses());
    ecrit(CheminsFichiers.CheminQteTermeUnite,
          QStringLiteral("cuillère\t5\tml\r\ncuillère à soupe\t15\tml\r\nverre\t20\tcl\r\n"));
    ecrit(CheminsFichiers.CheminQteTermeDivers, QStringLiteral("bien\r\npleine\r\nrase\r\n"));
    ecrit(CheminsFichiers.CheminQteTermeQte, QStringLiteral("deux\t2\r\n"));
    ecrit(CheminsFichiers.CheminQteTermeFractions, QStringLiteral("1/2\t0.5\r\n"));

    struct Cas {
        const char *phrase;
        int ingredient;
        const char *tagge;
        const char *marques;
    };
    const Cas cas[] = {
        // Two measure terms at the same place: the longer one.
        {"1 cuillère à soupe de <INGREDIENT>", 0, "<QUANTITE> <MESURE> de <INGREDIENT>",
         "MESURE=cuillère à soupe\t15\tml@12+16 QTE=1@1+1"},
        // Adjacent DIVERS terms become one mark. Positions follow the tags written after them: a mark keeps
        // the length of the text it replaced and its position in the tagged phrase.
        {"1 verre bien pleine de <INGREDIENT>", 0, "<QUANTITE> <MESURE> <DIVERS> de <INGREDIENT>",
         "MESURE=verre\t20\tcl@12+5 DIVERS=BIEN@21+11 QTE=1@1+1"},
        // Decimal comma; a dash, a word with two decimal signs and the tag are never numbers.
        {"1,5 - 1,5, <INGREDIENT>", 0, "<QUANTITE> - 1,5, <INGREDIENT>", "QTE=1.5@1+3"},
        {"-2 <INGREDIENT>", 0, "-2 <INGREDIENT>", ""},
        // A fraction written with "/" is only a fraction term; quantity words.
        {"deux 1/2 <INGREDIENT>", 0, "<QUANTITE> <QUANTITE-FRACTION> <INGREDIENT>",
         "QTE=2@1+4 QTE-FRACTION=0.5@12+3"},
        // A dose whose plural is longer, found at the same place: the plural's length.
        {"3 pincées de <INGREDIENT>", 2, "<QUANTITE> <DOSE> de <INGREDIENT>", "DOSE=6@12+7 QTE=3@1+1"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.phrase);
        QString phrase = QString::fromUtf8(c.phrase);
        MarquesQuantite m;
        MarqueDoses(phrase, c.ingredient, m);
        MarqueMesures(phrase, m);
        MarqueDivers(phrase, m);
        MarqueQuantites(phrase, m);
        MarqueFractions(phrase, m);
        EXPECT_EQ(phrase, QString::fromUtf8(c.tagge));
        EXPECT_EQ(marques(m), QString::fromUtf8(c.marques));
        TrieMarquesQuantite(m);
        for (size_t i = 1; i < m.size(); ++i)
            EXPECT_LT(m[i - 1].position, m[i].position);
    }
}

// A span that overlaps several others loses to each or beats each; no two surviving spans overlap.
TEST(Quantites, OverlappingTermsNeverCutEachOther)
{
    DossierProgramme d;
    struct Cas {
        const char *termes;
        const char *phrase;
        const char *tagge;
    };
    const Cas cas[] = {
        // The long term contains two later ones: both are dropped.
        {"cuillère à soupe bien pleine\t15\tml\r\ncuillère\t5\tml\r\npleine\t1\tu\r\n",
         "1 cuillère à soupe bien pleine de x", "1 <MESURE> de x"},
        // A later term starts first and overlaps partly: the longer one wins.
        {"soupe bien\t1\tu\r\ncuillère à soupe\t15\tml\r\n", "1 cuillère à soupe bien de x",
         "1 <MESURE> bien de x"},
        {"à soupe bien plus\t1\tu\r\ncuillère à\t1\tu\r\n", "1 cuillère à soupe bien plus de x",
         "1 cuillère <MESURE> de x"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.phrase);
        ecrit(CheminsFichiers.CheminQteTermeUnite, QString::fromUtf8(c.termes));
        QString phrase = QString::fromUtf8(c.phrase);
        MarquesQuantite m;
        MarqueMesures(phrase, m);
        EXPECT_EQ(phrase, QString::fromUtf8(c.tagge));
        EXPECT_EQ(m.size(), 1u);
    }
}

// The quantity pass of the analysis: window around the name, quantity rules, detail and weight texts.
TEST(Quantites, AnalysisWindowAndTexts)
{
    DossierProgramme d;
    d.copieRegles();
    ecritBase(baseDoses());
    OptionsAnalyse o;
    o.chercherQuantites = true;
    // On its own line, the window is that line; "une demi" becomes "un demi" by the quantity rules.
    ResultatAnalyse r = AnalyseRecette(QStringLiteral("Ingrédients :\r\n2 gousses d'ail\r\n3 pincées de sel"), o);
    ASSERT_EQ(r.quantites.size(), 2u);
    EXPECT_EQ(r.quantites[0].detail, QStringLiteral("2 u (gousse)"));
    EXPECT_EQ(r.quantites[0].grammes, QStringLiteral("10"));
    EXPECT_EQ(r.quantites[1].detail, QStringLiteral("3 u (pincée)"));
    EXPECT_EQ(r.quantites[1].grammes, QStringLiteral("1.5"));
    // The gousse carries its own values and a loss rate of 20 %.
    EXPECT_TRUE(r.donneesDietetiques.contains(QStringLiteral("<param name = \"1\" value = \"8/g./Ail (gousse)/110/0.5/6/24\">")))
        << r.donneesDietetiques.toStdString();
    // A unit "u" without a unit weight: the detail only, no "<param" line.
    r = AnalyseRecette(QStringLiteral("3 ail"), o);
    ASSERT_EQ(r.quantites.size(), 1u);
    EXPECT_EQ(r.quantites[0].detail, QStringLiteral("3 u"));
    EXPECT_EQ(r.quantites[0].grammes, QStringLiteral("0"));
    EXPECT_EQ(r.quantites[0].poids, QString());
    EXPECT_EQ(r.donneesDietetiques, QString());
    // Grams of a dose name the dose; an ingredient at the very start of the text.
    r = AnalyseRecette(QStringLiteral("sel, 5 g"), o);
    EXPECT_TRUE(r.quantites.empty());
}
