// The rule files of the default program folder (data/Structure, UTF-8 sources) read by the analysis
// once converted to the program's form (Windows-1252, CR LF), and a few typical phrases through them.
#include "ingredients/AnalyseQuantites.h"
#include "ingredients/FichiersRegles.h"
#include "outils_ingredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace outils;

namespace {

// Runs the shipped rule files through the same readers and analysis functions as the program, to
// catch a badly written rule as well as a phrase that is no longer understood. Each test creates a
// scratch folder and fills it from this list before calling a reader, because the readers look for
// their files there. One test checks the form of the rules themselves; the others apply them to
// sentences and compare the results. A rule file has to be named in this list to be copied and
// tested.
const char *const FichiersRegles[] = {"RCT-MotsARemplacer.dat", "RCT-MotsAEviter.dat",   "QTE-MotsARemplacer.dat",
                                      "RCT-NbConvives.dat",     "QTE-TermeQte.dat",      "QTE-TermeFractions.dat",
                                      "QTE-TermeUnite.dat",     "QTE-TermeDivers.dat",   "QTE-StructurePhrase.dat",
                                      "QTE-FusionQte.dat"};

// Copies the rule sources into the scratch program folder as the program reads them.
void copieReglesDuDossier(const DossierProgramme &d) {
    // ASSERT macros need a function returning void, and a failure leaves only this helper: the
    // calling test goes on with the files copied so far.
    for (const char *nom : FichiersRegles) {
        const QByteArray source = testsupport::readBytes(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Structure/") + nom);
        ASSERT_FALSE(source.isEmpty()) << nom;
        QString texte = QString::fromUtf8(source);
        // The sources must have bare LF line ends, as an existing CR LF would become CR CR LF
        // here.
        texte.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // Tested before encoding so that a character with no place in Windows-1252 is reported
        // with the name of its file.
        ASSERT_TRUE(Codec1252::canEncode(texte)) << nom;
        ASSERT_TRUE(testsupport::writeBytes(d.chemin(QStringLiteral("Structure\\") + nom), Codec1252::encode(texte)));
    }
}

int nbBalises(const QString &structure, const QString &balise) { return structure.count(balise); }

// Gives the highest number used after a prefix, or 0 when there is none, so a calculation without
// placeholders passes any upper bound. "<QTE1>+<QTE2>" with "<QTE" gives 2.
int plusGrandRepere(const QString &calcul, const QString &prefixe) {
    int n = 0;
    // Digits must directly follow the prefix: "<QTE" therefore ignores "<QTE-FRAC1>", which is
    // counted by its own prefix.
    const QRegularExpression re(QRegularExpression::escape(prefixe) + QStringLiteral("(\\d+)>"));
    for (auto it = re.globalMatch(calcul); it.hasNext();)
        n = std::max(n, it.next().captured(1).toInt());
    return n;
}

}  // namespace

TEST(ReglesDuDossier, EveryFileReadsAndHoldsSoundRules) {
    DossierProgramme d;
    copieReglesDuDossier(d);
    // The sizes are lower bounds, so rules can be added freely, while a file that is missing or
    // mostly skipped by its reader fails.
    EXPECT_GE(ReglesMotsARemplacer().size(), 5u);
    EXPECT_GE(ReglesMotsAEviter().size(), 10u);
    EXPECT_GE(ReglesMotsQuantite().size(), 5u);
    EXPECT_GE(ReglesNbConvives().size(), 20u);
    EXPECT_GE(TermesUnite().size(), 60u);
    EXPECT_GE(TermesQuantite().size(), 25u);
    EXPECT_GE(TermesFractions().size(), 8u);
    EXPECT_GE(TermesDivers().size(), 30u);
    EXPECT_GE(StructuresPhrase().size(), 20u);
    EXPECT_GE(FusionsQuantite().size(), 2u);

    // A replacement holding its own sought text would never end (recipe rules) or grow the text.
    for (const PaireRegle &p : ReglesMotsARemplacer())
        EXPECT_FALSE(p.contientCherche) << p.cherche.toStdString();
    for (const PaireRegle &p : ReglesMotsQuantite())
        EXPECT_FALSE(p.contientCherche) << p.cherche.toStdString();
    for (const TermeUnite &t : TermesUnite()) {
        // The line still holds its term, so field 0 is the term, 1 the factor and 2 the unit, as
        // in "kg", "1000", "g". Empty fields are kept by the split, which leaves the positions
        // fixed.
        const QStringList champs = t.ligne.split(QLatin1Char('\t'));
        // An ASSERT, since at(1) and at(2) below need three fields.
        ASSERT_GE(champs.size(), 3) << t.ligne.toStdString();
        // A measure without a known weight gives neither factor nor unit; never one without the other.
        if (champs.at(1).isEmpty() && champs.at(2).isEmpty())
            continue;
        bool ok = false;
        EXPECT_GT(champs.at(1).toDouble(&ok), 0) << t.ligne.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_TRUE(champs.at(2) == "g" || champs.at(2) == "ml") << t.ligne.toStdString();
    }
    // Both lists have the same element type and are reached by address, which avoids copying them.
    for (const auto *termes : {&TermesQuantite(), &TermesFractions()}) {
        for (const TermeValeur &t : *termes) {
            bool ok = false;
            EXPECT_GT(t.valeur.toDouble(&ok), 0) << t.terme.toStdString();
            EXPECT_TRUE(ok);
        }
    }
    // toInt gives 0 for text that is not a whole number, so this one comparison also rejects a
    // malformed count.
    for (const MotConvives &m : ReglesNbConvives())
        EXPECT_GT(m.nombre.toInt(), 0) << m.mot.toStdString();
    // Every placeholder of a calculation has its quantity in the structure.
    for (const StructureCalcul &s : StructuresPhrase()) {
        EXPECT_TRUE(s.structure.contains("<INGREDIENT>")) << s.structure.toStdString();
        EXPECT_FALSE(s.calcul.isEmpty());
        // A structure with one "<QUANTITE>" may use "<QTE1>" in its calculation but not "<QTE2>",
        // which would have no number to stand for.
        EXPECT_LE(plusGrandRepere(s.calcul, "<QTE"), nbBalises(s.structure, "<QUANTITE>")) << s.structure.toStdString();
    }
    for (const StructureCalcul &s : FusionsQuantite()) {
        EXPECT_LE(plusGrandRepere(s.calcul, "<QTE"), nbBalises(s.structure, "<QUANTITE>")) << s.structure.toStdString();
        // Fraction placeholders are numbered apart from the quantities, and a fusion may go no
        // further than "<QTE-FRAC1>".
        EXPECT_LE(plusGrandRepere(s.calcul, "<QTE-FRAC"), 1);
    }
}

TEST(ReglesDuDossier, WordRulesAndGuests) {
    DossierProgramme d;
    copieReglesDuDossier(d);
    QString texte = QStringLiteral("3 OEUFS, du boeuf et un coeur d’artichaut");
    EXPECT_TRUE(RemplaceMotsRecette(texte));
    // Matching ignores case but the replacement goes in as written, hence "OEUFS" becoming "œufS"
    // with its last capital kept. The curly apostrophe becomes a straight one.
    EXPECT_EQ(texte, QStringLiteral("3 œufS, du bœuf et un cœur d'artichaut"));

    QString protege = QStringLiteral(" 1 cuillère à café de sel, beurrer le moule à manqué ");
    ProtegeMotsAEviter(protege);
    EXPECT_TRUE(protege.contains(QStringLiteral("[!à café!]")));
    EXPECT_TRUE(protege.contains(QStringLiteral("[!moule à!]")));

    // Several cases hold a shorter number word inside a longer one: "dix-huit" must not give 8 or
    // 10, nor "une douzaine" 1. A range gives its upper end, and "?" means no count was found.
    const struct {
        const char *texte;
        const char *convives;
    } cas[] = {{"Pour 4 personnes", "4"},          {"pour six convives", "6"},
               {"Pour dix-huit personnes", "18"},   {"Pour une douzaine de personnes", "12"},
               {"Pour 6 à 8 personnes", "8"},       {"Pour huit convives", "8"},
               {"Pour une personne", "1"},          {"Un plat de fête", "?"}};
    for (const auto &c : cas)
        EXPECT_EQ(ChercheNbConvives(QString::fromUtf8(c.texte)), QString::fromUtf8(c.convives)) << c.texte;
}

// Typical ingredient phrases through the shipped rules, on a small base: 1 Farine, 2 Lait, 3 Ail,
// 4 Sel, 5 Pomme de terre, 6 gousse of Ail, 7 pincée of Sel, 8 Poulet.
TEST(ReglesDuDossier, TypicalQuantitiesAreUnderstood) {
    DossierProgramme d;
    copieReglesDuDossier(d);
    // The cases below designate an ingredient by its rank in this list, starting at 1: Poulet is
    // 6, and the doses come after it. A dose gives the rank of its ingredient, then its weight:
    // "gousse" belongs to 3, Ail, and weighs 5.
    ecritBase({ingredient("Farine", "farines", 0, 345, 1.2, 10, 73, -1, 0.55),
               ingredient("Lait", QString(), 0, 64, 3.6, 3.2, 4.7, -1, 1.03), ingredient("Ail", QString()),
               ingredient("Sel", QString()), ingredient("Pomme de terre", "pommes de terre", 0, 80, 0.1, 2, 17, 150),
               ingredient("Poulet", "poulets", 0, 170, 10, 19, 0, 1500), dose("gousse", "gousses", 3, 5),
               dose("pincée", "pincées", 4, 0.5)});
    // Must exist before the first analysis call so that it records every message box; the last
    // check of the test relies on it.
    RepondeurScripte boites;
    // q and unite hold the quantity as understood, q2 and unite2 its conversion to g or ml, or 0
    // and "" when there is none. Two "gousses" at 5 g give 10 g, but a weight written in the
    // phrase wins: 4 of 6 g give 24. A range gives its middle, so "10-12 cl" is 11 cl, or 110 ml.
    const struct {
        const char *phrase;
        int ingredient;
        double q;
        const char *unite, *dose;
        double q2;
        const char *unite2;
    } cas[] = {
        {"250 g de <INGREDIENT>", 1, 250, "g", "", 0, ""},
        {"1 c. à soupe de <INGREDIENT>", 1, 1, "c. à soupe", "", 15, "ml"},
        {"2 cuillères à café de <INGREDIENT>", 1, 2, "cuillères à café", "", 10, "ml"},
        {"1/2 litre de <INGREDIENT>", 2, 0.5, "litre", "", 500, "ml"},
        {"1 litre 1/2 de <INGREDIENT>", 2, 1.5, "litre", "", 1500, "ml"},
        {"20 cl de <INGREDIENT>", 2, 20, "cl", "", 200, "ml"},
        {"un demi-litre de <INGREDIENT>", 2, 0.5, "litre", "", 500, "ml"},
        {"1/2 de litre de <INGREDIENT>", 2, 0.5, "litre", "", 500, "ml"},
        {"1 litre et demi de <INGREDIENT>", 2, 1.5, "litre", "", 1500, "ml"},
        {"20cl de <INGREDIENT>", 2, 20, "cl", "", 200, "ml"},
        {"2 c à s de <INGREDIENT>", 1, 2, "c. à s.", "", 30, "ml"},
        {"2 pots de yaourt de <INGREDIENT>", 1, 2, "pots de yaourt", "", 250, "ml"},
        {"2 gousses de <INGREDIENT>", 3, 2, "u", "gousse", 10, "g"},
        {"une pincée de <INGREDIENT>", 4, 1, "u", "pincée", 0.5, "g"},
        {"1 kg 500 de <INGREDIENT>", 5, 1.5, "kg", "", 1500, "g"},
        {"1kg500 de <INGREDIENT>", 5, 1.5, "kg", "", 1500, "g"},
        {"3 grosses <INGREDIENT>", 5, 3, "u", "", 0, ""},
        {"2 à 3 <INGREDIENT>", 5, 2.5, "u", "", 0, ""},
        // Pieces and, for the dietetic values, the weight written for them.
        {"1 <INGREDIENT> de 1,6 kg", 6, 1, "u", "", 1600, "g"},
        {"1 <INGREDIENT> de environ 1,6 kg", 6, 1, "u", "", 1600, "g"},
        {"1 <INGREDIENT> (1,6 kg environ)", 6, 1, "u", "", 1600, "g"},
        {"4 gousses de <INGREDIENT> de 6 g", 3, 4, "u", "gousse", 24, "g"},
        // A dash before a number is a list bullet, between two numbers a range.
        {"-1 <INGREDIENT>", 5, 1, "u", "", 0, ""},
        {"- 2 <INGREDIENT>", 5, 2, "u", "", 0, ""},
        {"-1/2 litre de <INGREDIENT>", 2, 0.5, "litre", "", 500, "ml"},
        {"2-3 <INGREDIENT>", 5, 2.5, "u", "", 0, ""},
        {"10-12 cl de <INGREDIENT>", 2, 11, "cl", "", 110, "ml"},
        // "1 demi-" is one half; a spoonful without a size is a soup spoon.
        {"1 demi-litre de <INGREDIENT>", 2, 0.5, "litre", "", 500, "ml"},
        {"1 demi <INGREDIENT>", 5, 0.5, "u", "", 0, ""},
        {"1 cuillerée de <INGREDIENT>", 1, 1, "cuillère à soupe", "", 15, "ml"},
        {"2 cuillerées de <INGREDIENT>", 1, 2, "cuillères à soupe", "", 30, "ml"},
        {"1 cuillerée à café de <INGREDIENT>", 1, 1, "cuillère à café", "", 5, "ml"},
        // The size written between the pack and the name, the quantity written after the name.
        {"1 gousse (6 g) de <INGREDIENT>", 3, 1, "u", "gousse", 6, "g"},
        {"1 bocal (300 g) de <INGREDIENT>", 5, 1, "bocal", "", 300, "g"},
        {"<INGREDIENT> 0,200 kg", 1, 0.2, "kg", "", 200, "g"},
        {"<INGREDIENT> - 50 cl", 2, 50, "cl", "", 500, "ml"},
        {"<INGREDIENT> 4 pièces", 5, 4, "u", "", 0, ""},
        {"12 pièces de <INGREDIENT>", 5, 12, "u", "", 0, ""},
        // Measures of Québec.
        {"1 c. à thé de <INGREDIENT>", 4, 1, "c. à thé", "", 5, "ml"},
        {"2 c. à table de <INGREDIENT>", 1, 2, "c. à table", "", 30, "ml"},
        {"1 lb de <INGREDIENT>", 5, 1, "lb", "", 454, "g"},
    };
    for (const auto &c : cas) {
        // Declared inside the loop so that a result left by one phrase cannot make the next one
        // pass.
        double q = 0, q2 = 0, perte = 0, cal = -1, lip = -1, pro = -1, glu = -1;
        QString unite, nomDose, unite2;
        QString phrase = QString::fromUtf8(c.phrase);
        // Rewrites phrase in place and must come first, as CalculeQuantite works on the replaced
        // text.
        RemplaceMotsQuantite(phrase);
        // An ASSERT because the outputs mean nothing without a quantity; the first phrase refused
        // ends the test.
        ASSERT_TRUE(CalculeQuantite(phrase, c.ingredient, q, unite, nomDose, q2, unite2, perte, cal, lip, pro, glu))
            << c.phrase;
        // The tolerance absorbs rounding in decimal values such as 0.2 or 1.6, which a double
        // cannot hold exactly.
        EXPECT_NEAR(q, c.q, 1e-9) << c.phrase;
        EXPECT_EQ(unite, QString::fromUtf8(c.unite)) << c.phrase;
        EXPECT_EQ(nomDose, QString::fromUtf8(c.dose)) << c.phrase;
        EXPECT_NEAR(q2, c.q2, 1e-9) << c.phrase;
        EXPECT_EQ(unite2, QString::fromUtf8(c.unite2)) << c.phrase;
    }
    // "sel, poivre" carries no quantity.
    double q = 0, q2 = 0, perte = 0, cal = -1, lip = -1, pro = -1, glu = -1;
    QString unite, nomDose, unite2;
    // Sel has a "pincée" dose in the base, yet a dose is not assumed when the phrase names none.
    EXPECT_FALSE(CalculeQuantite("<INGREDIENT>", 4, q, unite, nomDose, q2, unite2, perte, cal, lip, pro, glu));
    // Nor does a bare bullet.
    EXPECT_FALSE(CalculeQuantite("- <INGREDIENT>", 4, q, unite, nomDose, q2, unite2, perte, cal, lip, pro, glu));
    // A rule line reported as faulty would have opened a box, so this also shows that the files
    // were read without complaint; on failure the texts are printed.
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}
