// Rule files of the analysis: their formats, the word rules and the guest count.
#include "ingredients/FichiersRegles.h"
#include "outils_ingredients.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "test_support.h"

#include <QDir>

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

    // TAB fields: an empty term is skipped; a rule line without a TAB is reported and skipped.
    RepondeurScripte repondeur;
    ecrit(c.CheminRctNbConvives, QStringLiteral(";mot\tnombre\r\nquatre\t4\r\n\r\n\t9\r\ndouzaine\r\n"));
    QStringList convives;
    for (const auto &m : ReglesNbConvives())
        convives << m.mot + QLatin1Char('=') + m.nombre;
    EXPECT_EQ(convives, (QStringList{QStringLiteral("quatre=4")}));

    ecrit(c.CheminQteTermeUnite,
          QStringLiteral("; unités\r\ncuillère à soupe\t15\tml\tx\r\nkg\t1000\tg\r\n\r\nverre\t250\r\n"));
    QStringList unites;
    for (const auto &t : TermesUnite())
        unites << t.terme + QLatin1Char('|') + t.ligne;
    EXPECT_EQ(unites, (QStringList{QStringLiteral("cuillère à soupe|cuillère à soupe\t15\tml\tx"),
                                   QStringLiteral("kg|kg\t1000\tg"), QStringLiteral("verre|verre\t250")}));
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Le fichier de règles ") +
                                              QDir::toNativeSeparators(c.CheminRctNbConvives) +
                                              QStringLiteral(", ligne 5 : tabulation manquante entre les champs. "
                                                             "Cette ligne est ignorée.")});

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

// Successive pairs that each multiply the text (the 174-byte fixture turns "a" into 21 "b", each "b" into
// 20 "c", and so on: 1.3 billion characters) never grow it past the store's limit; the places left
// when the room runs out stay as they were. The same file as quantity rules or thousands of protected
// phrases stay bounded too.
TEST(FichiersRegles, ReplacementsNeverExplode)
{
    DossierProgramme d;
    const QByteArray explosif = testsupport::readBytes(testsupport::fixture(QStringLiteral("ingredients/regles/MotsARemplacer-explosif.dat")));
    ASSERT_EQ(explosif.size(), 174);
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminRctMotsARemplacer, explosif));
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminQteMotsARemplacer, explosif));
    for (const QString &depart : {QStringLiteral("a"), QStringLiteral("Une recette : a, b et c.")}) {
        QString t = depart;
        EXPECT_TRUE(RemplaceMotsRecette(t));
        EXPECT_LE(t.size(), TailleMaxiTexteRegles);
        EXPECT_GT(t.size(), TailleMaxiTexteRegles - 20); // filled up to the room left
        EXPECT_FALSE(t.contains(QLatin1Char('a')));      // the first pairs had room: applied everywhere

        QString phrase = depart;
        RemplaceMotsQuantite(phrase);
        EXPECT_LE(phrase.size(), TailleMaxiPhraseQuantite);
        EXPECT_GT(phrase.size(), TailleMaxiPhraseQuantite - 20);
    }
    // No room for even one more replacement: unchanged.
    const QString plein(TailleMaxiTexteRegles - 5, QLatin1Char('a'));
    QString t = plein;
    EXPECT_FALSE(RemplaceMotsRecette(t));
    EXPECT_EQ(t, plein);
    // A text already past the limit is not grown, and a replacement no longer than its sought text
    // still applies.
    ecrit(CheminsFichiers.CheminRctMotsARemplacer, QStringLiteral("x\r\nyy\r\nlongue\r\nlg\r\n"));
    QString long_ = QString(TailleMaxiTexteRegles, QLatin1Char('x')) + QStringLiteral(" longue");
    EXPECT_TRUE(RemplaceMotsRecette(long_));
    EXPECT_TRUE(long_.startsWith(QString(TailleMaxiTexteRegles, QLatin1Char('x')) + QStringLiteral(" lg")));

    // A pair whose replacement holds its sought text is applied once per place, never to its output.
    ecrit(CheminsFichiers.CheminRctMotsARemplacer, QStringLiteral("a\r\naa\r\n"));
    t = QStringLiteral("a-a");
    EXPECT_TRUE(RemplaceMotsRecette(t));
    EXPECT_EQ(t, QStringLiteral("aa-aa"));

    // Three thousand protected "a" lines around a text of "a": the markers stop at a whole text's worth.
    ecrit(CheminsFichiers.CheminRctMotsAEviter, QStringLiteral("a\r\n").repeated(3000));
    QString protege(1000, QLatin1Char('a'));
    ProtegeMotsAEviter(protege);
    EXPECT_LE(protege.size(), 1000 + TailleMaxiTexteRegles);
    EXPECT_GT(protege.size(), 1000 + TailleMaxiTexteRegles - 10);

    // A file at the size limit made of pairs that keep changing the text ("ba" -> "ab" moves one letter
    // a place per round) and thousands of protected phrases found everywhere: the passes end (a
    // bounded amount of work, not minutes per recipe).
    ecrit(CheminsFichiers.CheminRctMotsARemplacer, QStringLiteral("ba\r\nab\r\n").repeated(TailleMaxiFichierRegles / 8));
    ASSERT_GT(ReglesMotsARemplacer().size(), 8000u);
    QString lent = QString(TailleMaxiTexteRegles - 1, QLatin1Char('b')) + QLatin1Char('a');
    EXPECT_TRUE(RemplaceMotsRecette(lent));
    EXPECT_EQ(lent.size(), TailleMaxiTexteRegles);
    EXPECT_EQ(lent.indexOf(QLatin1Char('a')), TailleMaxiTexteRegles - 1 - 2000); // 2,000 rounds in all
    ecrit(CheminsFichiers.CheminRctMotsAEviter, QStringLiteral("b\r\n").repeated(TailleMaxiFichierRegles / 3));
    ProtegeMotsAEviter(lent);
    EXPECT_LE(lent.size(), 2 * TailleMaxiTexteRegles);

    // The whole analysis of a recipe under the exploding rules (the sentence around "riz" too) stays
    // bounded and still finds the ingredient.
    d.copieRegles();
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminRctMotsARemplacer, explosif));
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminQteMotsARemplacer, explosif));
    ecritBase({ingredient(QStringLiteral("Riz"), QStringLiteral("riz"), 0, 350, 1, 7, 78)});
    RepondeurScripte boites;
    OptionsAnalyse o;
    o.appliquerRegles = true;
    o.chercherQuantites = true;
    const ResultatAnalyse r = AnalyseRecette(QStringLiteral("Pour 4 personnes : 200 g de riz."), o);
    EXPECT_TRUE(r.texteModifieParRegles);
    EXPECT_LE(r.texteReference.size(), TailleMaxiTexteRegles);
    EXPECT_EQ(r.nbIngredients, 1);
}

// A malformed or oversized rule file: a French message naming the file and the line, shown once for
// each version of the file; the sound lines are used, a file that is not text at all is ignored.
TEST(FichiersRegles, MalformedFilesReported)
{
    DossierProgramme d;
    RepondeurScripte repondeur;
    const auto &c = CheminsFichiers;
    const auto nom = [](const QString &chemin) {
        return QStringLiteral("Le fichier de règles ") + QDir::toNativeSeparators(chemin);
    };

    // A line without its TAB (3), a control character (5), a line of 1,200 characters (6).
    ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("ingredients/regles/TermeUnite-fautes.dat")),
                            c.CheminQteTermeUnite));
    QStringList unites;
    for (const auto &t : TermesUnite())
        unites << t.terme;
    EXPECT_EQ(unites, (QStringList{QStringLiteral("cuillère"), QStringLiteral("kg"), QStringLiteral("tasse")}));
    EXPECT_EQ(repondeur.textes(),
              QStringList{nom(c.CheminQteTermeUnite) +
                          QStringLiteral(", ligne 3 : tabulation manquante entre les champs. 2 autres lignes sont "
                                         "incorrectes. Ces lignes sont ignorées.")});
    EXPECT_EQ(repondeur.vues.back().icone, IconeMessage::Exclamation);
    // Read again while the file is recent: not told twice.
    TermesUnite();
    TermesUnite();
    EXPECT_EQ(repondeur.vues.size(), 1u);

    // Pairs: a faulty line takes its pair with it, the pairs after it stay in step.
    ecrit(c.CheminRctMotsARemplacer, QStringLiteral("oeuf\r\nœuf\r\n") + QString(1001, QLatin1Char('z')) +
                                         QStringLiteral("\r\nzz\r\ncs\r\nc. à s.\r\n"));
    EXPECT_EQ(paires(ReglesMotsARemplacer()), (QStringList{QStringLiteral("oeuf>œuf"), QStringLiteral("cs>c. à s.")}));
    EXPECT_EQ(repondeur.textes().back(),
              nom(c.CheminRctMotsARemplacer) +
                  QStringLiteral(", ligne 3 : ligne trop longue (1001 caractères, 1000 au plus). Cette ligne est ignorée."));

    // Not a text file: ignored whole.
    ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("ingredients/regles/binaire.dat")),
                            c.CheminQteTermeQte));
    EXPECT_TRUE(TermesQuantite().empty());
    EXPECT_EQ(repondeur.textes().back(),
              nom(c.CheminQteTermeQte) + QStringLiteral(" n'est pas un fichier texte (octet nul à la ligne 3) : il est ignoré."));

    // Several megabytes: not read at all.
    ASSERT_TRUE(testsupport::writeBytes(c.CheminRctMotsAEviter, QByteArray(3 * 1024 * 1024, 'a')));
    EXPECT_TRUE(ReglesMotsAEviter().empty());
    EXPECT_EQ(repondeur.textes().back(),
              nom(c.CheminRctMotsAEviter) + QStringLiteral(" est trop volumineux (3145728 octets, 65536 au plus) : il est ignoré."));

    // Mended: the rules are read again, without a message.
    const qsizetype vus = repondeur.vues.size();
    ecrit(c.CheminRctMotsAEviter, QStringLiteral("moule\r\n"));
    EXPECT_EQ(ReglesMotsAEviter().size(), 1u);
    EXPECT_EQ(qsizetype(repondeur.vues.size()), vus);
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
