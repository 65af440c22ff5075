// The analysis on random and hostile texts: it always ends, never reads outside a text (the build runs
// under the address and undefined-behaviour sanitizers), and its results stay coherent.
#include "ingredients/AnalyseQuantites.h"
#include "ingredients/AnalyseRecette.h"
#include "outils_ingredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "test_support.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace outils;

namespace {
// Records are numbered from 1 by their place in this list, and the links use those numbers: patate
// points to 7 (Pomme de terre), légume to group 1, pincée to 6 (Sel), and Racines has 5 (Lait) as
// its default. Inserting a record in the middle shifts them all.
std::vector<EnregIngredient> baseFuzz()
{
    EnregIngredient pincee = dose(QStringLiteral("pincée"), QStringLiteral("pincées"), 6, 0.5);
    return {
        groupe(QStringLiteral("Légumes"), 1, -1, -1, QStringLiteral("légumes")),
        groupe(QStringLiteral("Racines"), 2, 1, 5),
        ingredient(QStringLiteral("Carotte"), QStringLiteral("carottes"), 2, 41, 0.2, 0.9, 10, 60),
        ingredient(QStringLiteral("Farine"), QStringLiteral("farines"), 0, 364, 1, 10, 76),
        ingredient(QStringLiteral("Lait"), QString(), 0, 64, 3.6, 3.2, 4.8, -1, 1.03),
        ingredient(QStringLiteral("Sel"), QString()),
        ingredient(QStringLiteral("Pomme de terre"), QStringLiteral("pommes de terre"), 0, 80, 0.1, 2, 17, 150),
        synonyme(QStringLiteral("patate"), QStringLiteral("patates"), 7),
        synonyme(QStringLiteral("légume"), QString(), 1, true),
        pincee,
    };
}

// Mixes names of the base, units, numbers, bracket marks, rule tags, lone CR or LF, and characters
// that Windows-1252 cannot hold.
const char *const kMorceaux[] = {
    "farine", "Farine", "FARINES", "lait", "sel", "carottes", "légumes", "patate", "pommes de terre", "pomme",
    "pincée", "pincées", "de", "d'", "200", "1,5", "1/2", "un", "deux", "litre", "g", "kg", "cuillère à soupe",
    "environ", "bien", "[", "]", "[!", "!]", "[!lait!]", "(", ")", ".", ",", ";", ":", "'", "/", "\\", "\"", "#",
    "\r\n", "\r", "\n", "  ", " ", "-", "--", "<QUANTITE>", "<INGREDIENT>", "<QTE1>", "<", ">", "œuf", "€",
    "Пельмени", "饺子", "🥕", "\t", "lait de coco", "moule à tarte", "pour 4 personnes", "6 convives",
};

QString texteAuHasard(QRandomGenerator &g, int morceaux)
{
    QString t;
    for (int i = 0; i < morceaux; ++i) {
        t += QString::fromUtf8(kMorceaux[g.bounded(int(std::size(kMorceaux)))]);
        // Two times out of three nothing separates the pieces, so words run together, as in
        // "farinelait".
        if (g.bounded(3) == 0)
            t += QLatin1Char(' ');
        // About one piece in fifty is followed by an arbitrary UTF-16 unit. The upper bound is
        // excluded, so the range 1 to 0xD7FE avoids NUL and lone surrogates.
        if (g.bounded(50) == 0)
            t += QChar(char16_t(g.bounded(1, 0xD7FF)));
    }
    return t;
}

// Checks only what must hold for whatever text was analysed, since random input has no expected
// result. The checks are non-fatal, so one run reports each broken rule.
void verifie(const ResultatAnalyse &r)
{
    const int n = int(r.texteReference.size());
    EXPECT_LE(r.occurrences.size(), 500u);
    for (const OccurrenceIngredient &o : r.occurrences) {
        EXPECT_GE(o.position, 1);
        // Positions count from 1: a hit at 1 of length 6 ends at 1 + 6 - 1 = 6, the last character
        // of a 6-character text.
        EXPECT_LE(o.position + o.longueur - 1, n);
    }
    if (!r.codes.isEmpty()) {
        EXPECT_TRUE(r.codes.startsWith(QLatin1Char('/')));
        EXPECT_TRUE(r.codes.endsWith(QLatin1Char('/')));
    }
    EXPECT_EQ(r.nbIngredients, r.ingredients.size());
    // Holds for an empty text too, whose prepared form then has 2 characters.
    EXPECT_EQ(r.textePrepare.size(), r.texteReference.size() + 2);
}

class FuzzAnalyse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder d is already built here, as a member, so the paths used below point into it.
        d.copieRegles();
        ecritBase(baseFuzz());
        // Nested and overlapping protected phrases.
        testsupport::writeBytes(CheminsFichiers.CheminRctMotsAEviter,
                                Codec1252::encode(QStringLiteral("lait de coco\r\nlait\r\nde\r\n[\r\n!\r\n")));
        options.appliquerRegles = true;
        options.chercherQuantites = true;
        options.chercherConvives = true;
    }
    // Declared first, so it is built before the other members and destroyed after them.
    DossierProgramme d;
    RepondeurScripte boites;
    OptionsAnalyse options;
};
}

TEST_F(FuzzAnalyse, RandomTexts)
{
    // The fixed seed replays the same texts on each run. The generator's state carries over, so
    // text i can be rebuilt only by drawing those before it.
    QRandomGenerator g(20240611);
    // One lot serves all the texts, so anything it keeps from one would meet the next.
    LotAnalyse lot;
    for (int i = 0; i < 300; ++i) {
        const QString t = texteAuHasard(g, g.bounded(1, 120));
        SCOPED_TRACE(i);
        verifie(lot.analyse(t, options));
    }
}

TEST_F(FuzzAnalyse, HostileTexts)
{
    // The total is a length in UTF-16 units, not a number of copies, and the last copy may be cut
    // short. An empty pattern would loop forever.
    auto repete = [](const QString &motif, int total) {
        QString r;
        while (r.size() < total)
            r += motif;
        return r.left(total);
    };
    // Sizes are chosen against the cap of 500 hits in verifie: "[x] sel " has 8 characters, so
    // 32000 hold 4000 copies.
    const QString cas[] = {
        repete(QStringLiteral("a"), 32000),
        repete(QStringLiteral(".,;:!?()[]'/\\\"#-"), 32000),
        repete(QStringLiteral("["), 16000) + repete(QStringLiteral("]"), 16000),
        repete(QStringLiteral("[!"), 16000) + repete(QStringLiteral("!]"), 16000),
        repete(QStringLiteral("[![!lait de coco!]!]"), 32000),
        repete(QStringLiteral("[x] sel "), 32000),          // more than 500 bracketed spans
        repete(QStringLiteral("farine sel lait "), 32000),   // more than 500 hits
        repete(QStringLiteral("200 g de farine, "), 32000),  // one very long line with quantities
        repete(QStringLiteral("\r\n"), 32000),
        repete(QStringLiteral("Пельмени 饺子 🥕 "), 32000),
        repete(QStringLiteral("1 1/2 1/2 1/2 un deux <QUANTITE> <INGREDIENT> farine "), 32000),
        repete(QStringLiteral("pincée "), 2000) + QStringLiteral(" sel"),
        QString(QChar(0)) + QStringLiteral("farine") + QChar(0),
        QString(),
        QStringLiteral(" "),
        QStringLiteral("!]farine[!"),
    };
    LotAnalyse lot;
    for (const QString &t : cas) {
        // Cut to 40 characters to keep a failure message readable.
        SCOPED_TRACE(t.left(40).toStdString());
        verifie(lot.analyse(t, options));
    }
}

// Hostile rule files: blank terms, a replacement that holds its sought text, tags as terms.
TEST_F(FuzzAnalyse, HostileRuleFiles)
{
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this lambda, not the
    // test.
    auto ecrit = [](const QString &chemin, const QString &contenu) {
        ASSERT_TRUE(testsupport::writeBytes(chemin, Codec1252::encode(contenu)));
    };
    // The replacement "aa" contains "a", so replacing again inside text already replaced would
    // never end.
    ecrit(CheminsFichiers.CheminRctMotsARemplacer, QStringLiteral("a\r\naa\r\nab\r\nbbaa\r\n \r\n\r\n"));
    ecrit(CheminsFichiers.CheminQteMotsARemplacer, QStringLiteral("e\r\neee\r\n"));
    // 1e308 is close to the largest double: multiplying it by 2 already overflows to infinity.
    ecrit(CheminsFichiers.CheminQteTermeUnite, QStringLiteral(" \r\n\t\t\r\n<MESURE>\t1\tg\r\n<\t1\tg\r\ng\t1e308\tg\r\n"));
    ecrit(CheminsFichiers.CheminQteTermeDivers, QStringLiteral(" \r\n<DIVERS>\r\nde\r\nde de\r\n"));
    // A tag used as a term, and a value that is not a number.
    ecrit(CheminsFichiers.CheminQteTermeQte, QStringLiteral("\t\r\n<QUANTITE>\t2\r\nun\tabc\r\n"));
    ecrit(CheminsFichiers.CheminQteStructurePhrase,
          QStringLiteral("<QUANTITE>\r\n<QTE1>*<QTE1>*<QTE1>*<QTE1>\r\n <\r\n(\r\n<INGREDIENT>\r\n1/0\r\n"));
    ecrit(CheminsFichiers.CheminQteFusionQte, QStringLiteral("<QUANTITE> <QUANTITE>\r\n<QTE1>^<QTE2>\r\n"));
    ecrit(CheminsFichiers.CheminRctNbConvives, QStringLiteral("\r\n\t\r\n"));
    QRandomGenerator g(7);
    // Created after the rule files are written, so it cannot have read the earlier ones.
    LotAnalyse lot;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        verifie(lot.analyse(texteAuHasard(g, g.bounded(1, 60)), options));
    }
    // A long run of the letter sought by the first replacement, then a normal quantity and four
    // loose numbers before a food.
    verifie(lot.analyse(QString(4000, QLatin1Char('a')) + QStringLiteral(" 200 g de farine 9 9 9 9 sel"), options));
}
