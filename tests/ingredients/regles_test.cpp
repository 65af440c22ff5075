// Rule files of the analysis: their formats, the word rules and the guest count.
#include "ingredients/FichiersRegles.h"
#include "outils_ingredients.h"
#include "platform/Codec1252.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace outils;

namespace {
void ecrit(const QString &chemin, const QString &contenu)
{
    ASSERT_TRUE(testsupport::writeBytes(chemin, Codec1252::encode(contenu)));
}

QStringList paires(const std::vector<PaireRegle> &v)
{
    QStringList r;
    for (const auto &p : v)
        r << p.cherche + QLatin1Char('>') + p.remplacement;
    return r;
}

QStringList termes(const std::vector<TermeValeur> &v)
{
    QStringList r;
    for (const auto &t : v)
        r << t.terme + QLatin1Char('=') + t.valeur;
    return r;
}
}

TEST(FichiersRegles, FormatsReadExactly)
{
    DossierProgramme d;
    const auto &c = CheminsFichiers;
    // Pairs: a comment is one line, empty lines are skipped where a sought text is expected, the line
    // after a sought text is its replacement whatever it holds, a last sought text has an empty one.
    ecrit(c.CheminRctMotsARemplacer, QStringLiteral(";comment\r\n\r\noeuf\r\nœuf\r\ncs\r\n;x\r\nc. à s.\r\n\r\nfin"));
    EXPECT_EQ(paires(ReglesMotsARemplacer()),
              (QStringList{QStringLiteral("oeuf>œuf"), QStringLiteral("cs>;x"), QStringLiteral("c. à s.>"),
                           QStringLiteral("fin>")}));
    ecrit(c.CheminQteMotsARemplacer, QStringLiteral("une demi\nun demi\r\n"));
    EXPECT_EQ(paires(ReglesMotsQuantite()), QStringList{QStringLiteral("une demi>un demi")});

    ecrit(c.CheminRctMotsAEviter, QStringLiteral("; tools\r\nmoule à tarte\r\n\r\nfeuille de papier\r\n"));
    QStringList phrases;
    for (const auto &t : ReglesMotsAEviter())
        phrases << t.terme;
    EXPECT_EQ(phrases, (QStringList{QStringLiteral("moule à tarte"), QStringLiteral("feuille de papier")}));

    // TAB fields: a line without a TAB has an empty second field; an empty term is skipped.
    ecrit(c.CheminRctNbConvives, QStringLiteral(";mot\tnombre\r\nquatre\t4\r\n\r\n\t9\r\ndouzaine\r\n"));
    QStringList convives;
    for (const auto &m : ReglesNbConvives())
        convives << m.mot + QLatin1Char('=') + m.nombre;
    EXPECT_EQ(convives, (QStringList{QStringLiteral("quatre=4"), QStringLiteral("douzaine=")}));

    ecrit(c.CheminQteTermeUnite,
          QStringLiteral("; unités\r\ncuillère à soupe\t15\tml\tx\r\nkg\t1000\tg\r\n\r\nverre\r\n"));
    QStringList unites;
    for (const auto &t : TermesUnite())
        unites << t.terme + QLatin1Char('|') + t.ligne;
    EXPECT_EQ(unites, (QStringList{QStringLiteral("cuillère à soupe|cuillère à soupe\t15\tml\tx"),
                                   QStringLiteral("kg|kg\t1000\tg"), QStringLiteral("verre|verre")}));

    ecrit(c.CheminQteTermeQte, QStringLiteral("un\t1\r\n;deux\t2\r\ndouzaine\t12\r\n"));
    EXPECT_EQ(termes(TermesQuantite()), (QStringList{QStringLiteral("un=1"), QStringLiteral("douzaine=12")}));
    ecrit(c.CheminQteTermeFractions, QStringLiteral("1/2\t0.5\r\ndemi\t0.5\r\n"));
    EXPECT_EQ(termes(TermesFractions()), (QStringList{QStringLiteral("1/2=0.5"), QStringLiteral("demi=0.5")}));
    // Divers: the whole line, upper-cased, is the term.
    ecrit(c.CheminQteTermeDivers, QStringLiteral("environ\r\n;x\r\n\r\nbien tassée\r\n"));
    EXPECT_EQ(termes(TermesDivers()), (QStringList{QStringLiteral("ENVIRON=ENVIRON"), QStringLiteral("BIEN TASSÉE=BIEN TASSÉE")}));

    // Structure pairs: the calculation is the very next line, even empty or starting with ";".
    ecrit(c.CheminQteStructurePhrase,
          QStringLiteral(";s\r\n\r\n<QUANTITE> <INGREDIENT>\r\n<QTE1>\r\n<INGREDIENT>\r\n\r\n"
                         "<QUANTITE> <MESURE>\r\n;c\r\nderniere"));
    QStringList structures;
    for (const auto &s : StructuresPhrase())
        structures << s.structure + QLatin1Char('=') + s.calcul;
    EXPECT_EQ(structures, (QStringList{QStringLiteral("<QUANTITE> <INGREDIENT>=<QTE1>"),
                                       QStringLiteral("<INGREDIENT>="), QStringLiteral("<QUANTITE> <MESURE>=;c"),
                                       QStringLiteral("derniere=")}));
    EXPECT_TRUE(FusionsQuantite().empty()); // missing file: no rule
}

TEST(FichiersRegles, EditedFileTakesEffectAtOnce)
{
    DossierProgramme d;
    const QString chemin = CheminsFichiers.CheminRctMotsAEviter;
    ecrit(chemin, QStringLiteral("aaa\r\n"));
    ASSERT_EQ(ReglesMotsAEviter().size(), 1u);
    EXPECT_EQ(ReglesMotsAEviter()[0].terme, QStringLiteral("aaa"));
    ecrit(chemin, QStringLiteral("bbb\r\n")); // same size, same moment
    EXPECT_EQ(ReglesMotsAEviter()[0].terme, QStringLiteral("bbb"));
    ecrit(chemin, QStringLiteral("bbb\r\nccc\r\n"));
    EXPECT_EQ(ReglesMotsAEviter().size(), 2u);
    QFile::remove(chemin);
    EXPECT_TRUE(ReglesMotsAEviter().empty());
}

TEST(FichiersRegles, WordReplacements)
{
    DossierProgramme d;
    ecrit(CheminsFichiers.CheminRctMotsARemplacer,
          QStringLiteral("oeuf\r\nœuf\r\n  \r\n \r\nab\r\nxaby\r\n"));
    struct Cas {
        const char *texte, *attendu;
        bool change;
    };
    const Cas cas[] = {
        {"3 OEUFS", "3 œufS", true},           // inserted as written, the rest keeps its case
        {"a    b", "a b", true},               // repeated until nothing is replaced
        {"ab ab", "xaby xaby", true},          // its replacement holds it: applied once, ends
        {"rien", "rien", false},
    };
    for (const Cas &c : cas) {
        QString t = QString::fromUtf8(c.texte);
        EXPECT_EQ(RemplaceMotsRecette(t), c.change) << c.texte;
        EXPECT_EQ(t, QString::fromUtf8(c.attendu));
    }

    ecrit(CheminsFichiers.CheminQteMotsARemplacer, QStringLiteral("  \r\n \r\n"));
    QString phrase = QStringLiteral("a    b");
    RemplaceMotsQuantite(phrase); // once, no repetition
    EXPECT_EQ(phrase, QStringLiteral("a  b"));
}

TEST(FichiersRegles, ProtectedPhrases)
{
    DossierProgramme d;
    // A phrase holding "[", "]" or "!" would mix with the markers: left out.
    ecrit(CheminsFichiers.CheminRctMotsAEviter, QStringLiteral("moule à tarte\r\nmoule\r\n[\r\nà!\r\nx]\r\n"));
    EXPECT_EQ(ReglesMotsAEviter().size(), 2u);
    QString t = QStringLiteral("un MOULE À TARTE et un moule à tarte");
    ProtegeMotsAEviter(t);
    // Marked twice, with the letters of the file; the later phrase matches inside the marked one.
    EXPECT_EQ(t, QStringLiteral("un [![!moule!] à tarte!] et un [![!moule!] à tarte!]"));
}

TEST(FichiersRegles, GuestCount)
{
    DossierProgramme d;
    ecrit(CheminsFichiers.CheminRctNbConvives, QStringLiteral(";\r\nquatre\t4\r\n\r\nsix\t6\r\n"));
    struct Cas {
        const char *texte, *attendu;
    };
    const Cas cas[] = {
        {"Pour 6 personnes", "6"},
        {"6 à 8 personnes", "8"},
        {"pour 1 personne", "1"},
        {"25 personnes", "5"},
        {"12 personnes", "2"},
        {"Pour quatre convives", "4"},
        {"pour six personnes", "6"},
        {"Recette sans nombre", "?"},
        {"", "?"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ChercheNbConvives(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
}
