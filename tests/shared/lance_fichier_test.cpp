/*
 * Checks how a file, folder, address or command line ends up as a call to the shell: opened as a
 * document or started as a program, and with which verb, folder, style and arguments. The fixture
 * supplies a temporary folder and a recorder of the messages shown, while most tests declare a
 * recording shell before their first call. Each of those tests then compares the return value, the
 * recorded calls and the messages. Both recorders accumulate, so they are cleared between the
 * steps of a test whenever a count or an index has to start from zero again. The last test
 * declares no recording shell and really runs a script.
 */
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "shared/LanceFichier.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

// Readable texts in failure reports.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Adds the quotes without escaping any already in the text. They keep a path containing blanks in
// one piece where a command line would be split.
QString q(const QString &s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// GoogleTest builds a new fixture for each test, so files, messages and permissions do not carry
// over from one test to the next.
class LanceFichierTest : public ::testing::Test {
protected:
    // Returns the bare path, so a test decides itself whether to quote it. A failed write is
    // reported with EXPECT because ASSERT needs a function returning void.
    QString cree(const QString &nom, const QByteArray &contenu = "x", bool executable = false)
    {
        const QString chemin = dossier.filePath(nom);
        EXPECT_TRUE(testsupport::writeBytes(chemin, contenu));
        // The execute bits are added to the current permissions, so the read and write rights
        // given at creation remain.
        if (executable)
            QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return chemin;
    }
    // The slash matters in comparisons: the folder expected with a document or a program is the
    // one containing it, written with its final slash.
    QString dossierAvecFin() const { return dossier.path() + QStringLiteral("/"); }
    // Deleted with its contents when the fixture is destroyed.
    QTemporaryDir dossier;
    RepondeurScripte r;
};
}

TEST_F(LanceFichierTest, AddressesAreOpenedAsTheyAreWithOpen)
{
    ShellEnregistreur shell;
    // Schemes in mixed case must be recognised, and the blank in the first address must not cut it
    // as it would cut a command line.
    const QString adresses[] = {QStringLiteral("HTTPS://www.example.org/page?a=1 b"), QStringLiteral("http://x.fr"),
                                QStringLiteral("mailto:chef@example.org"), QStringLiteral("Ftp://serveur/f.zip"),
                                QStringLiteral("news://groupe"), QStringLiteral("telnet://hote")};
    for (const QString &a : adresses) {
        shell.appels.clear();
        // The verb "print" and the folder are passed on purpose: the checks below expect "open"
        // and an empty folder, so both are ignored for an address.
        EXPECT_TRUE(LanceFichier(a, true, QStringLiteral("print"), QString(), QStringLiteral("/ailleurs"), QStringLiteral("2")));
        // ASSERT rather than EXPECT, since the next lines index the first call and would read past
        // the end of an empty list.
        ASSERT_EQ(shell.appels.size(), 1u) << a.toStdString();
        EXPECT_FALSE(shell.appels[0].programme);
        EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
        EXPECT_EQ(shell.appels[0].cible, a);
        EXPECT_EQ(shell.appels[0].dossier, QString());
    }
    EXPECT_TRUE(r.vues.empty());

    shell.appels.clear();
    EXPECT_TRUE(OuvreSiteInternet(QStringLiteral("http://127.0.0.1:8080")));
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].cible, QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(shell.appels[0].style, StyleFenetre::Normale);
    // No site of its own: an empty address (or anything but a web address) opens nothing.
    shell.appels.clear();
    for (const char *a : {"", "  ", "file:///etc/passwd", "/bin/sh"})
        EXPECT_FALSE(OuvreSiteInternet(QString::fromLatin1(a))) << a;
    EXPECT_TRUE(shell.appels.empty());
}

TEST_F(LanceFichierTest, DocumentsFromOutsideAreOpenedNeverStarted)
{
    ShellEnregistreur shell;
    // Whatever the name or the permissions, the file goes to the user's application with its verb.
    const QString exe = cree(QStringLiteral("installe.EXE"), "MZ", true);
    // The blanks in this name matter: it is passed unquoted below and must still arrive whole,
    // with nothing taken as arguments.
    const QString script = cree(QStringLiteral("mise a jour"), "#!/bin/sh\nexit 1\n", true);
    EXPECT_TRUE(OuvreDocument(q(exe), true));
    EXPECT_TRUE(OuvreDocument(script, true));
    EXPECT_TRUE(OuvreDocument(q(dossierAvecFin()), true, QStringLiteral("explore")));
    ASSERT_EQ(shell.appels.size(), 3u);
    // An EXE name and execute permissions would make LanceFichier start a program; here neither
    // may do so.
    for (const ShellEnregistreur::Appel &a : shell.appels)
        EXPECT_FALSE(a.programme);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(shell.appels[0].cible, exe);
    EXPECT_EQ(shell.appels[0].dossier, dossierAvecFin());
    EXPECT_EQ(shell.appels[1].cible, script);
    EXPECT_EQ(shell.appels[2].verbe, QStringLiteral("explore"));
    EXPECT_EQ(shell.appels[2].cible, dossierAvecFin());
    EXPECT_TRUE(r.vues.empty());

    // Missing: told, nothing opened; refused by the shell: told as for any document.
    shell.appels.clear();
    const QString absent = dossier.filePath(QStringLiteral("absent.pdf"));
    EXPECT_FALSE(OuvreDocument(q(absent), true));
    EXPECT_TRUE(shell.appels.empty());
    shell.resultatOuverture = ResultatOuverture::AucuneApplication;
    EXPECT_FALSE(OuvreDocument(exe, true));
    // Both messages are compared at once, in order, because the list was not cleared between the
    // two failures. The missing name keeps the quotes it was passed with, unlike in the message of
    // LanceFichier.
    EXPECT_EQ(r.textes(), (QStringList{QStringLiteral("Fichier ") + q(absent) + QStringLiteral(" inexistant !"),
                                       QStringLiteral("Le fichier à lancer est de type EXE mais aucune application n'est associée.")}));
}

TEST_F(LanceFichierTest, DocumentsGoToTheShellWithTheirVerbFolderAndStyle)
{
    ShellEnregistreur shell;
    const QString doc = cree(QStringLiteral("Recettes similaires.txt"));
    struct Cas {
        QString verbe;
        QString style;
        StyleFenetre attendu;
    };
    // The style travels as text: "1" is minimised, "2" normal and "3" maximised, while "9" and an
    // empty text both give a hidden window.
    const Cas cas[] = {{QStringLiteral("open"), QStringLiteral("1"), StyleFenetre::Minimisee},
                       {QStringLiteral("print"), QStringLiteral("2"), StyleFenetre::Normale},
                       {QStringLiteral("open"), QStringLiteral("3"), StyleFenetre::Maximisee},
                       {QStringLiteral("open"), QStringLiteral("9"), StyleFenetre::Cachee},
                       {QStringLiteral("open"), QString(), StyleFenetre::Cachee}};
    for (const Cas &c : cas) {
        shell.appels.clear();
        EXPECT_TRUE(LanceFichier(q(doc), true, c.verbe, QString(), QString(), c.style, false));
        ASSERT_EQ(shell.appels.size(), 1u);
        const ShellEnregistreur::Appel &a = shell.appels[0];
        EXPECT_FALSE(a.programme);
        EXPECT_EQ(a.verbe, c.verbe);
        EXPECT_EQ(a.cible, doc);
        // No folder was passed, so the one containing the document is used.
        EXPECT_EQ(a.dossier, dossierAvecFin());
        EXPECT_EQ(a.style, c.attendu) << c.style.toStdString();
    }
    // A folder is explored.
    shell.appels.clear();
    EXPECT_TRUE(LanceFichier(q(dossier.path()), true, QStringLiteral("explore")));
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_FALSE(shell.appels[0].programme);
    // The folder path arrives as given, without a final slash being added.
    EXPECT_EQ(shell.appels[0].cible, dossier.path());
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(LanceFichierTest, MissingFileIsToldWhenChecked)
{
    ShellEnregistreur shell;
    const QString absent = dossier.filePath(QStringLiteral("Questions Fréquentes.pdf"));
    EXPECT_FALSE(LanceFichier(q(absent), true));
    EXPECT_TRUE(shell.appels.empty());
    ASSERT_EQ(r.vues.size(), 1u);
    // The path was passed in quotes but is shown without them.
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("Fichier ") + absent + QStringLiteral(" inexistant !"));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);

    // Unchecked, the shell gets it and decides.
    r.vues.clear();
    shell.resultatOuverture = ResultatOuverture::AucuneApplication;
    EXPECT_FALSE(LanceFichier(q(absent), false));
    // The call is recorded even though it fails, which shows that the refusal came from the shell
    // and not from an earlier check.
    EXPECT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Le fichier à lancer est de type PDF mais aucune application n'est associée.")});
}

TEST_F(LanceFichierTest, ShellFailuresAreFailures)
{
    ShellEnregistreur shell;
    const QString doc = cree(QStringLiteral("EditionRecette.rtf"));
    // A scripted result stays in force until it is changed; the address further down still gets
    // the one set for the "print" call.
    shell.resultatOuverture = ResultatOuverture::ManqueMemoire;
    EXPECT_FALSE(LanceFichier(q(doc), true));
    shell.resultatOuverture = ResultatOuverture::AucuneApplication;
    EXPECT_FALSE(LanceFichier(q(doc), true, QStringLiteral("print")));
    ASSERT_EQ(r.vues.size(), 2u);
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("Le système manque de mémoire pour exécuter le fichier."));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);
    EXPECT_EQ(r.vues[1].texte, QStringLiteral("Le fichier à lancer est de type RTF mais aucune application n'est associée."));
    EXPECT_EQ(r.vues[1].icone, IconeMessage::Exclamation);

    // An address that nothing opens.
    r.vues.clear();
    EXPECT_FALSE(OuvreSiteInternet(QStringLiteral("http://serveur.example")));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Le fichier à lancer est de type EXAMPLE mais aucune application n'est associée.")});

    // A program that does not start is a failure too.
    r.vues.clear();
    shell.resultatLancement = false;
    const QString prog = cree(QStringLiteral("Outil.exe"));
    EXPECT_FALSE(LanceFichier(prog, true, QStringLiteral("open"), QStringLiteral("-x")));
    // The shell would still answer that no application is associated if this were opened as a
    // document, so the absence of a message also shows that the program path was taken.
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(LanceFichierTest, WaitingForADocumentIsToldThenItOpens)
{
    ShellEnregistreur shell;
    const QString doc = cree(QStringLiteral("liste.txt"));
    // The final true asks to wait. For a document this only adds a warning: the call still
    // succeeds and the document is opened.
    EXPECT_TRUE(LanceFichier(q(doc), true, QStringLiteral("open"), QString(), QString(), QStringLiteral("2"), true));
    ASSERT_EQ(r.vues.size(), 1u);
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("L'attente de la fin d'exécution d'un document n'est pas gérée !"));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Exclamation);
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_FALSE(shell.appels[0].programme);
}

TEST_F(LanceFichierTest, ProgramsAreStartedWithTheirArguments)
{
    ShellEnregistreur shell;
    // A command line in the file text, split at the first blank outside quotes.
    const QString exe = cree(QStringLiteral("Mon outil.EXE"));
    // The text is the quoted path followed by -a "b c". The quoted part becomes the target despite
    // its blank, and the rest becomes two arguments, -a and b c, without their quotes. The file
    // has no execute permission, so its extension, in capitals here, is enough to make it a
    // program.
    EXPECT_TRUE(LanceFichier(q(exe) + QStringLiteral(" -a \"b c\""), true, QStringLiteral("open"), QString(), QString(),
                             QStringLiteral("1"), true));
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_TRUE(shell.appels[0].programme);
    EXPECT_EQ(shell.appels[0].cible, exe);
    EXPECT_EQ(shell.appels[0].arguments, (QStringList{QStringLiteral("-a"), QStringLiteral("b c")}));
    EXPECT_EQ(shell.appels[0].dossier, dossierAvecFin());
    EXPECT_EQ(shell.appels[0].style, StyleFenetre::Minimisee);
    EXPECT_TRUE(shell.appels[0].attendre);

    // The downloader: an executable without extension, the parameter file quoted as its only argument.
    shell.appels.clear();
    // With no extension to go by, the execute permission is what makes this a program.
    const QString cueillon = cree(QStringLiteral("cueillon"), "#!/bin/sh\n", true);
    // This file is never created: the existence check concerns the program, not its arguments.
    const QString parametres = dossier.filePath(QStringLiteral("Tmp/RechVersion.tmp"));
    EXPECT_TRUE(LanceFichier(cueillon, true, QStringLiteral("open"), q(parametres), QString(), QStringLiteral("2"), false));
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_TRUE(shell.appels[0].programme);
    EXPECT_EQ(shell.appels[0].cible, cueillon);
    EXPECT_EQ(shell.appels[0].arguments, QStringList{parametres});
    EXPECT_EQ(shell.appels[0].style, StyleFenetre::Normale);
    EXPECT_FALSE(shell.appels[0].attendre);
    EXPECT_TRUE(r.vues.empty());

    // A missing program is told when checked.
    shell.appels.clear();
    const QString absent = dossier.filePath(QStringLiteral("Cueillon/cueillon"));
    EXPECT_FALSE(LanceFichier(absent, true, QStringLiteral("open"), q(parametres)));
    EXPECT_TRUE(shell.appels.empty());
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Fichier ") + absent + QStringLiteral(" inexistant !")});
}

// Needs a system where /bin/sh can run the script.
TEST_F(LanceFichierTest, RealShellStartsAndWaitsForAProgram)
{
    // The real shell: success means the program really ran.
    const QString script = cree(QStringLiteral("ecrit"), "#!/bin/sh\nsleep 0.2\necho \"$1\" > \"$2\"\n", true);
    const QString sortie = dossier.filePath(QStringLiteral("sortie dossier.txt"));
    // The output path contains a blank, so it is quoted to reach the script as one argument.
    EXPECT_TRUE(LanceFichier(script, true, QStringLiteral("open"), QStringLiteral("bonjour ") + q(sortie), QString(),
                             QStringLiteral("2"), true));
    // The final newline comes from echo.
    EXPECT_EQ(testsupport::readBytes(sortie), QByteArray("bonjour\n"));
    EXPECT_TRUE(r.vues.empty());

    // A program that cannot start (not checked beforehand) is a failure.
    EXPECT_FALSE(LanceFichier(dossier.filePath(QStringLiteral("absent.exe")), false, QStringLiteral("open"),
                              QStringLiteral("-x"), QString(), QStringLiteral("2"), true));
}
