/*
 * Checks a global table of named options, each with a type, a value and a list number, and the two
 * kinds of file behind it. Definition files declare options and can fill a tree as they go; values
 * files hold NAME=value lines, saved from the table and read back into it. Options must therefore
 * be declared before their values are loaded. Table rows count from 1. The tests compare results
 * together with the dialogs that the fixture records.
 */
#include "platform/Dialogues.h"
#include "shared/TableOptions.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

// Readable texts in failure reports.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Records what the definition loader shows in its tree.
struct ArbreEnregistre : ArbreOptions {
    // One text per node: key|text for a category, parent>key|text for an option, with |gras added
    // when it is bold, so that a whole tree compares as one list.
    QStringList lignes;
    int effacements = 0;
    void efface() override
    {
        ++effacements;
        // Nodes added before a clearing are dropped, so lignes holds what the tree shows at the
        // end.
        lignes.clear();
    }
    void ajouteCategorie(const QString &cle, const QString &texte) override { lignes << cle + QStringLiteral("|") + texte; }
    void ajouteOption(const QString &parent, const QString &cle, const QString &texte, bool gras) override
    {
        lignes << parent + QStringLiteral(">") + cle + QStringLiteral("|") + texte + (gras ? QStringLiteral("|gras") : QString());
    }
};

class TableOptionsTest : public ::testing::Test {
protected:
    // 0 stands for every list. The table outlives a test, and a name left in it would make a later
    // declaration fail as a duplicate.
    void SetUp() override { SupprimeOptionsListe(0); }
    void TearDown() override { SupprimeOptionsListe(0); }
    QString chemin(const QString &nom) const { return dossier.filePath(nom); }
    // Writes the bytes without any text conversion, so each test chooses the encoding and the line
    // ends. EXPECT is used because ASSERT needs a function that returns void.
    QString ecrit(const QString &nom, const QByteArray &octets)
    {
        EXPECT_TRUE(testsupport::writeBytes(chemin(nom), octets));
        return chemin(nom);
    }
    QStringList noms() const
    {
        QStringList l;
        for (int k = 1; k <= TableOptions.Nb; ++k)
            l << TableOptions.Entrees[k].Nom;
        return l;
    }
    QTemporaryDir dossier;
    // vues keeps the dialogs the code asked for and textes() gives their texts; an empty vues
    // shows that nothing was reported.
    RepondeurScripte r;
};
}

TEST_F(TableOptionsTest, CapacityIs81Entries)
{
    for (int i = 1; i <= 81; ++i)
        ASSERT_TRUE(DeclareOption(QStringLiteral("V%1").arg(i), QStringLiteral("TXT"), QString(), 1));
    // The 81st declaration fills the table without a message; the 82nd is refused, leaves Nb alone
    // and tells the user once.
    EXPECT_TRUE(r.vues.empty());
    EXPECT_FALSE(DeclareOption(QStringLiteral("V82"), QStringLiteral("TXT"), QString(), 1));
    EXPECT_EQ(TableOptions.Nb, 81);
    ASSERT_EQ(r.vues.size(), 1u);
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("Il y a trop de variables définies"));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);
}

TEST_F(TableOptionsTest, ANameIsUniqueAcrossLists)
{
    ASSERT_TRUE(DeclareOption(QStringLiteral("NOMGROUPE"), QStringLiteral("TXT"), QStringLiteral("x"), 2));
    // List 1 does not hold the name, yet it is refused: lookups by name take no list number, so
    // two such entries could not be told apart.
    EXPECT_FALSE(DeclareOption(QStringLiteral("NOMGROUPE"), QStringLiteral("TXT"), QString(), 1));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Variable utilisée deux fois : NOMGROUPE")});
    EXPECT_EQ(TableOptions.Nb, 1);
    // Names are compared exactly.
    EXPECT_TRUE(DeclareOption(QStringLiteral("nomgroupe"), QStringLiteral("TXT"), QString(), 1));
    EXPECT_EQ(TableOptions.Entrees[1].Liste, QStringLiteral("2"));
    EXPECT_EQ(TableOptions.Entrees[2].Liste, QStringLiteral("1"));
}

TEST_F(TableOptionsTest, ValuesByNameAndUnknownNames)
{
    DeclareOption(QStringLiteral("A"), QStringLiteral("O/N"), QStringLiteral("O"), 1);
    DeclareOption(QStringLiteral("B"), QStringLiteral("NUM"), QString(), 1);
    ModifieValeurOption(QStringLiteral("B"), QStringLiteral("12"));
    EXPECT_EQ(ValeurOption(QStringLiteral("A")), QStringLiteral("O"));
    EXPECT_EQ(ValeurOption(QStringLiteral("B")), QStringLiteral("12"));
    EXPECT_EQ(NumeroOption(QStringLiteral("B")), 2);
    EXPECT_TRUE(r.vues.empty());

    // An unknown name gives an empty text, the same as an option with no value; the message is
    // what tells them apart.
    EXPECT_EQ(ValeurOption(QStringLiteral("Z")), QString());
    ModifieValeurOption(QStringLiteral("Z"), QStringLiteral("1"));
    // 0 can mean "not found" because rows start at 1.
    EXPECT_EQ(NumeroOption(QStringLiteral("Z")), 0);
    EXPECT_EQ(TableOptions.Nb, 2);
    EXPECT_EQ(r.textes(), QStringList(3, QStringLiteral("Variable Z non trouvée.")));
    for (const DemandeDialogue &d : r.vues)
        EXPECT_EQ(d.icone, IconeMessage::Critique);
}

TEST_F(TableOptionsTest, ByRowRoutinesAndTheirMessages)
{
    DeclareOption(QStringLiteral("A"), QStringLiteral("NUM/NEG"), QStringLiteral("-3"), 2);
    EXPECT_EQ(NomOptionNumero(1), QStringLiteral("A"));
    EXPECT_EQ(TypeOptionNumero(1), QStringLiteral("NUM/NEG"));
    EXPECT_EQ(ValeurOptionNumero(1), QStringLiteral("-3"));
    EXPECT_EQ(ListeOptionNumero(1), QStringLiteral("2"));
    EXPECT_TRUE(r.vues.empty());

    EXPECT_EQ(ValeurOptionNumero(2), QString());
    EXPECT_EQ(TypeOptionNumero(0), QString());
    // On failure the list number is "0" rather than an empty text.
    EXPECT_EQ(ListeOptionNumero(-1), QStringLiteral("0"));
    EXPECT_EQ(NomOptionNumero(0), QString());
    // A number that is not negative has a space where the minus sign would stand, hence the two
    // spaces in the first two messages.
    EXPECT_EQ(r.textes(), (QStringList{QStringLiteral("Variable  2 non trouvée."), QStringLiteral("Variable  0 non trouvée."),
                                       QStringLiteral("Variable -1 non trouvée."), QStringLiteral("Variable n° 0 non trouvée.")}));
}

TEST_F(TableOptionsTest, RemovingAListKeepsTheOthersInOrder)
{
    const int listes[] = {1, 2, 1, 2, 1};
    for (int i = 0; i < 5; ++i)
        DeclareOption(QStringLiteral("V%1").arg(i + 1), QStringLiteral("TXT"), QString::number(i + 1), listes[i]);
    // V2 and V4 go and the rest close up: V3 moves from row 3 to row 2, where the value "3" is
    // then read. A row number must not be kept across a removal.
    SupprimeOptionsListe(2);
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("V1"), QStringLiteral("V3"), QStringLiteral("V5")}));
    EXPECT_EQ(ValeurOptionNumero(2), QStringLiteral("3"));
    // The freed names can be declared again.
    EXPECT_TRUE(DeclareOption(QStringLiteral("V2"), QStringLiteral("TXT"), QString(), 2));
    SupprimeOptionsListe(0);
    EXPECT_EQ(TableOptions.Nb, 0);
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(TableOptionsTest, DefinitionFileDeclaresAndFillsTheTree)
{
    // Belongs to list 2, yet it is gone after the load of list 1: the last argument, true, empties
    // the whole table and not just the list being loaded.
    DeclareOption(QStringLiteral("AVANT"), QStringLiteral("TXT"), QString(), 2);
    // A leading x declares a hidden option, a dash a visible one, and another line opens a
    // category, even an empty line. Text between and after the two brackets is ignored. The
    // literal is split after the byte E9 because the d that follows would be read as one more hex
    // digit.
    const QString f = ecrit(QStringLiteral("ListeOptions.dat"),
                            "xTaille du fichier[NUM][TAILLE_FICHIER]\r\n"
                            "Affichage\r\n"
                            "-Colorer les ingr\xE9" "dients plus tard[O/N] (lent) [COLORE_INGREDIENT_TEMPORISEE] ignor\xE9\r\n"
                            "-R\xE9indexer[FONCTION][REINDEXE]\r\n"
                            "\r\n"
                            "-Nom[TXT][NOM]\r\n"
                            "xDernier arr\xEAt[O/N][DERNIER_ARRET_NORMAL]");
    ArbreEnregistre arbre;
    EXPECT_TRUE(ChargeListeOptions(f, 1, &arbre, true));
    EXPECT_TRUE(r.vues.empty());
    EXPECT_EQ(arbre.effacements, 1);
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("TAILLE_FICHIER"), QStringLiteral("COLORE_INGREDIENT_TEMPORISEE"),
                                   QStringLiteral("REINDEXE"), QStringLiteral("NOM"), QStringLiteral("DERNIER_ARRET_NORMAL")}));
    EXPECT_EQ(TableOptions.Entrees[2].Type, QStringLiteral("O/N"));
    EXPECT_EQ(TableOptions.Entrees[3].Type, QStringLiteral("FONCTION"));
    for (int k = 1; k <= TableOptions.Nb; ++k) {
        EXPECT_EQ(TableOptions.Entrees[k].Valeur, QString());
        EXPECT_EQ(TableOptions.Entrees[k].Liste, QStringLiteral("1"));
    }
    // The O- keys carry the table row: the hidden TAILLE_FICHIER takes row 1, so the first option
    // shown is O-2. The empty line gives P1-2, a category without text. Only the FONCTION option
    // is bold.
    EXPECT_EQ(arbre.lignes,
              (QStringList{QStringLiteral("P1-1|Affichage"), QStringLiteral("P1-1>O-2|Colorer les ingrédients plus tard"),
                           QStringLiteral("P1-1>O-3|Réindexer|gras"), QStringLiteral("P1-2|"), QStringLiteral("P1-2>O-4|Nom")}));

    // Without clearing, a second list adds to the first; without a tree nothing is shown.
    const QString g = ecrit(QStringLiteral("Proprietes.dat"), "Groupe\r\n-Synonyme[TXT][SYNO]\r\n");
    EXPECT_TRUE(ChargeListeOptions(g, 2, nullptr, false));
    EXPECT_EQ(TableOptions.Nb, 6);
    EXPECT_EQ(NomOptionNumero(6), QStringLiteral("SYNO"));
    EXPECT_EQ(ListeOptionNumero(6), QStringLiteral("2"));
}

TEST_F(TableOptionsTest, DefinitionErrorsStopTheLoad)
{
    struct Cas {
        QByteArray ligne;
        QString message;
    };
    // A closing bracket that comes before the opening one counts as missing, and types must match
    // in case. An error about the type quotes the whole line, one about the variable just what
    // follows the type, as in " rien".
    const Cas cas[] = {
        {"-Nombre de plats NUM", QStringLiteral("L'option -Nombre de plats NUM n'a pas de type.")},
        {"-Nombre de plats NUM [N]", QStringLiteral("L'option -Nombre de plats NUM [N] utilise un type non géré")},
        {"-Sans fin [NUM", QStringLiteral("L'option -Sans fin [NUM n'a pas de type.")},
        {"-A l'envers ]NUM[ [N]", QStringLiteral("L'option -A l'envers ]NUM[ [N] n'a pas de type.")},
        {"-Minuscules[num][N]", QStringLiteral("L'option -Minuscules[num][N] utilise un type non géré")},
        {"-Liste[LISTE][N]", QStringLiteral("L'option -Liste[LISTE][N] utilise un type non géré")},
        {"-Sans variable[TXT] rien", QStringLiteral("L'option  rien n'a pas de variable.")},
        {"-Variable inversee[TXT] ]N[", QStringLiteral("L'option  ]N[ n'a pas de variable.")},
        {"-Doublon[TXT] [PREMIER]", QStringLiteral("Variable utilisée deux fois : PREMIER")},
    };
    for (const Cas &c : cas) {
        SupprimeOptionsListe(0);
        // Dialogs add up across the loop; without this, the comparison with a single message would
        // fail from the second case on.
        r.vues.clear();
        // The bad line stands between two valid options, so the names left in the table show where
        // reading ended.
        const QString f = ecrit(QStringLiteral("def.dat"), "Cat\r\nxPremier[TXT][PREMIER]\r\n" + c.ligne + "\r\n-Apres[TXT][APRES]\r\n");
        EXPECT_FALSE(ChargeListeOptions(f, 1, nullptr, true)) << c.ligne.constData();
        EXPECT_EQ(r.textes(), QStringList{c.message});
        ASSERT_FALSE(r.vues.empty());
        EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);
        // What came before stays declared; the rest of the file is not read.
        EXPECT_EQ(noms(), QStringList{QStringLiteral("PREMIER")}) << c.ligne.constData();
    }

    // A visible option before any category has no parent; a hidden one needs none.
    SupprimeOptionsListe(0);
    r.vues.clear();
    const QString f = ecrit(QStringLiteral("def.dat"), "xCachee[TXT][CACHEE]\r\n-Visible[O/N] [VISIBLE] fin\r\n");
    EXPECT_FALSE(ChargeListeOptions(f, 1, nullptr, true));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("L'option  [VISIBLE] fin n'a pas de parent.")});
    // VISIBLE is absent because the parent is checked before the option is declared.
    EXPECT_EQ(noms(), QStringList{QStringLiteral("CACHEE")});
}

TEST_F(TableOptionsTest, MissingFilesLoadNothingSilently)
{
    // A malformed file gives false as well; the lack of a dialog is what marks a missing one.
    EXPECT_FALSE(ChargeListeOptions(chemin(QStringLiteral("absent.dat")), 1, nullptr, true));
    EXPECT_FALSE(ChargeValeursOptions(chemin(QStringLiteral("absent.dat")), 1));
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(TableOptionsTest, ValuesFileWritesEveryVariableOfTheListButActions)
{
    DeclareOption(QStringLiteral("NOM"), QStringLiteral("TXT"), QStringLiteral("a=b=c"), 1);
    // An entry of type FONCTION is skipped on saving, so neither file below has a line for it.
    DeclareOption(QStringLiteral("REINDEXE"), QStringLiteral("FONCTION"), QString(), 1);
    DeclareOption(QStringLiteral("SYNO"), QStringLiteral("TXT"), QStringLiteral("x"), 2);
    DeclareOption(QStringLiteral("VIDE"), QStringLiteral("TXT"), QString(), 1);
    DeclareOption(QStringLiteral("ACCENTS"), QStringLiteral("TXT"), QStringLiteral("Crème brûlée 5 €"), 1);
    const QString f = chemin(QStringLiteral("Init.dat"));
    ASSERT_TRUE(EnregistreValeursOptions(f, 1));
    // The bytes are Windows-1252: é is E9 and the euro sign 80. An option with no value still gets
    // its line, VIDE=.
    EXPECT_EQ(testsupport::readBytes(f), QByteArray("NOM=a=b=c\r\nVIDE=\r\nACCENTS=Cr\xE8me br\xFBl\xE9" "e 5 \x80\r\n"));
    // List 0 writes all lists in table order and replaces the earlier file: SYNO now stands
    // between NOM and VIDE.
    ASSERT_TRUE(EnregistreValeursOptions(f, 0));
    EXPECT_EQ(testsupport::readBytes(f), QByteArray("NOM=a=b=c\r\nSYNO=x\r\nVIDE=\r\nACCENTS=Cr\xE8me br\xFBl\xE9" "e 5 \x80\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList{QStringLiteral("Init.dat")});
    EXPECT_TRUE(r.vues.empty());

    // Read back, a value holding "=" is split at the first "=" only.
    for (int k = 1; k <= TableOptions.Nb; ++k)
        TableOptions.Entrees[k].Valeur.clear();
    EXPECT_TRUE(ChargeValeursOptions(f, 0));
    EXPECT_EQ(ValeurOption(QStringLiteral("NOM")), QStringLiteral("a=b=c"));
    EXPECT_EQ(ValeurOption(QStringLiteral("ACCENTS")), QStringLiteral("Crème brûlée 5 €"));
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(TableOptionsTest, LineBreaksInAValueNeverBreakTheFile)
{
    DeclareOption(QStringLiteral("TITRE"), QStringLiteral("TXT"), QString(), 1);
    DeclareOption(QStringLiteral("SUITE"), QStringLiteral("TXT"), QStringLiteral("ok"), 1);
    // CR LF, LF CR and a lone CR are dropped with nothing put in their place. A break left in
    // would begin a line without "=", which stops a load.
    ModifieValeurOption(QStringLiteral("TITRE"), QStringLiteral("Mes\r\nrecettes\n\rdu\rjour"));
    const QString f = chemin(QStringLiteral("Init.dat"));
    ASSERT_TRUE(EnregistreValeursOptions(f, 1));
    EXPECT_EQ(testsupport::readBytes(f), QByteArray("TITRE=Mesrecettesdujour\r\nSUITE=ok\r\n"));
    // Emptied so that "ok" can only come from the file, which shows that the line after TITRE is
    // read.
    ModifieValeurOption(QStringLiteral("SUITE"), QString());
    EXPECT_TRUE(ChargeValeursOptions(f, 1));
    EXPECT_TRUE(r.vues.empty());
    EXPECT_EQ(ValeurOption(QStringLiteral("TITRE")), QStringLiteral("Mesrecettesdujour"));
    EXPECT_EQ(ValeurOption(QStringLiteral("SUITE")), QStringLiteral("ok"));
}

TEST_F(TableOptionsTest, ValuesTheCodePageCannotHoldAreToldBeforeBecomingQuestionMarks)
{
    // U+0141 is not in Windows-1252. The save still succeeds: the user is told, and that one
    // character becomes one question mark.
    DeclareOption(QStringLiteral("DOSSIER"), QStringLiteral("TXT"), QStringLiteral("/home/\u0141ukasz"), 1);
    const QString f = chemin(QStringLiteral("Init.dat"));
    ASSERT_TRUE(EnregistreValeursOptions(f, 1));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("La valeur de la variable DOSSIER contient des caractères que le "
                                                     "fichier ne peut pas enregistrer ; ils sont remplacés par « ? ».")});
    EXPECT_EQ(testsupport::readBytes(f), QByteArray("DOSSIER=/home/?ukasz\r\n"));
}

TEST_F(TableOptionsTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    DeclareOption(QStringLiteral("A"), QStringLiteral("TXT"), QStringLiteral("1"), 1);
    // The folder Absent does not exist, so the file cannot be created there; the message carries
    // the full path.
    const QString f = chemin(QStringLiteral("Absent/Init.dat"));
    EXPECT_FALSE(EnregistreValeursOptions(f, 1));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Impossible d'enregistrer le fichier ") + f + QStringLiteral(".")});
    EXPECT_FALSE(QFile::exists(f));
}

TEST_F(TableOptionsTest, UnknownNameInAValuesFileStopsTheLoad)
{
    DeclareOption(QStringLiteral("A"), QStringLiteral("TXT"), QString(), 1);
    DeclareOption(QStringLiteral("B"), QStringLiteral("TXT"), QString(), 1);
    // A comes before the unknown name and is stored, the blank line is skipped, and B is not
    // reached: a failed load leaves the table partly changed.
    const QByteArray contenu("A=1\r\n\r\nINCONNUE=2\r\nB=3\r\n");
    const QString f = ecrit(QStringLiteral("Init.dat"), contenu);
    EXPECT_FALSE(ChargeValeursOptions(f, 1));
    ASSERT_EQ(r.vues.size(), 1u);
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("Variable inconnue : INCONNUE"));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);
    EXPECT_EQ(ValeurOption(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(ValeurOption(QStringLiteral("B")), QString());
    EXPECT_EQ(TableOptions.Nb, 2);
    // Loading writes nothing.
    EXPECT_EQ(testsupport::readBytes(f), contenu);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList{QStringLiteral("Init.dat")});
}

TEST_F(TableOptionsTest, LineWithoutEqualsSignStopsTheLoad)
{
    DeclareOption(QStringLiteral("A"), QStringLiteral("TXT"), QString(), 1);
    DeclareOption(QStringLiteral("B"), QStringLiteral("TXT"), QString(), 1);
    // Lines ending in a bare LF are read too. The second line has no "=", so the load stops once A
    // is stored.
    const QString f = ecrit(QStringLiteral("Init.dat"), "A= 1 \nsans egal\nB=3\n");
    EXPECT_FALSE(ChargeValeursOptions(f, 1));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Une variable n'a pas été affectée dans le fichier ") + f + QStringLiteral(".")});
    EXPECT_EQ(ValeurOption(QStringLiteral("A")), QStringLiteral(" 1 "));  // nothing trimmed
    EXPECT_EQ(ValeurOption(QStringLiteral("B")), QString());
}

TEST_F(TableOptionsTest, NameOfAnotherListIsToldThenStored)
{
    DeclareOption(QStringLiteral("A"), QStringLiteral("TXT"), QString(), 1);
    DeclareOption(QStringLiteral("SYNO"), QStringLiteral("TXT"), QString(), 2);
    const QString f = ecrit(QStringLiteral("Init.dat"), "SYNO=persil\r\nA=2\r\n");
    // Unlike an unknown name, a name of another list does not stop the load: both values are
    // stored and the result is true.
    EXPECT_TRUE(ChargeValeursOptions(f, 1));
    ASSERT_EQ(r.vues.size(), 1u);
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("La variable SYNO existe dans une autre liste."));
    // No icon here, against Critique for the errors that stop a load.
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Aucune);
    EXPECT_EQ(r.vues[0].boutons, BoutonsMessage::Ok);
    EXPECT_EQ(ValeurOption(QStringLiteral("SYNO")), QStringLiteral("persil"));
    EXPECT_EQ(ValeurOption(QStringLiteral("A")), QStringLiteral("2"));
}
