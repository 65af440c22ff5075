// Cueillon's start-up data: command line, option definitions, parameter file, Telecharg.ini.
#include "CueillonTest.h"
#include "downloader/core/ParametresCueillon.h"
#include "platform/Dialogues.h"
#include "shared/TableOptions.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Cueillon's folder (with the shipped definitions) inside a program folder.
struct DossierCueillon {
    // QTemporaryDir deletes its whole tree on destruction, so each test, and each loop pass that
    // declares this struct, starts from an empty program folder.
    QTemporaryDir racine;
    // The final slash is part of the value: application() and the tests append names to it
    // directly.
    QString logiciel() const { return racine.path() + QStringLiteral("/"); }
    QString application() const { return logiciel() + QStringLiteral("Cueillon/"); }
    DossierCueillon()
    {
        // The folder must exist before the copy below, because QFile::copy does not create missing
        // directories.
        QDir().mkpath(application());
        QDir().mkpath(logiciel() + QStringLiteral("Tmp"));
        QFile::copy(DefinitionsCueillonLivrees(), application() + QLatin1String(FICHIER_DEFINITIONS_CUEILLON));
    }
};

// The three parameter files of Mijotin's download commands (manual, new version, photos), in their order.
QStringList fichierMijotin(char commande, const QString &dossier, const QString &serveur)
{
    // A literal double quote: the title at the end puts quoted words inside the value, and they
    // must come back from the reading unchanged.
    const QString q = QStringLiteral("\"");
    QStringList l;
    l << QStringLiteral("FICHIER_CONFIG_SUPPR=O");
    // Only 'M', 'V' and 'P' give a coherent file. Another letter would get the photo list here but
    // miss the lines guarded by commande == 'P' further down.
    if (commande == 'M')
        l << QStringLiteral("FICHIER_LISTE_NOM=") + serveur + QStringLiteral("/Zip/VersionsLogiciels.txt");
    else if (commande == 'V')
        l << QStringLiteral("FICHIER_LISTE_NOM=") + serveur + QStringLiteral("/Zip/VersionsLogicielsv2.txt");
    else
        l << QStringLiteral("FICHIER_LISTE_NOM=") + serveur + QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt");
    l << QStringLiteral("FICHIER_LISTE_LOCAL_SUPPR=O");
    if (commande == 'P')
        l << QStringLiteral("RECUPERE_PARAMETRES_LISTE=O");
    // dossier must end with a slash. The parentheses are needed because + binds tighter than ?:,
    // which would otherwise take the whole concatenation as its condition.
    l << QStringLiteral("CHEMIN_DESTINATION_FICHIER_SOURCE=") + dossier +
             (commande == 'M' ? QStringLiteral("Documents") : commande == 'V' ? QStringLiteral("Tmp") : QStringLiteral("Photos"));
    // Written without a final slash, so that the start-up has one to add;
    // DemarrageAvecLesFichiersDeMijotin checks the result.
    l << QStringLiteral("REP_TMP=") + dossier + QStringLiteral("Tmp");
    if (commande == 'M')
        l << QStringLiteral("COMPARER_LISTE_A_VERSION=N");
    if (commande == 'V')
        l << QStringLiteral("COMPARER_LISTE_A_VERSION=O") << QStringLiteral("COL_COMPARAISON_VERSION=1")
          << QStringLiteral("VERSION_A_COMPARER=5.0.78");
    // The manual and the new version filter the same column 5 and differ only by the identifier
    // sought; the photos are compared with a folder's content instead.
    if (commande != 'P')
        l << QStringLiteral("COMPARER_LISTE_A_IDENTIFIANT=O") << QStringLiteral("COL_COMPARAISON_IDENT=5")
          << (commande == 'M' ? QStringLiteral("IDENTIFIANT_A_COMPARER=MIJOTIN (Doc)")
                              : QStringLiteral("IDENTIFIANT_A_COMPARER=MIJOTIN (Logiciel)"));
    if (commande == 'P')
        l << QStringLiteral("COMPARER_LISTE_A_REPERTOIRE=O") << QStringLiteral("COL_COMPARAISON_REP=1")
          << QStringLiteral("CHEMIN_A_COMPARER=") + dossier + QStringLiteral("Photos")
          << QStringLiteral("EXTENSION_A_COMPARER=*.CRY");
    l << QStringLiteral("AFFICHE_RESULTAT=O");
    l << (commande == 'P' ? QStringLiteral("NUM_COLONNE_AFFICHEE=1") : QStringLiteral("NUM_COLONNE_AFFICHEE=4"));
    l << (commande == 'P' ? QStringLiteral("NUM_COLONNE_TELECHARGEE=1") : QStringLiteral("NUM_COLONNE_TELECHARGEE=2"));
    if (commande != 'P')
        l << QStringLiteral("LANCER_APRES_TELECHARGEMENT=O");
    if (commande == 'V')
        l << QStringLiteral("NUM_COLONNE_NOUVEAUFICHIER=6");
    l << QStringLiteral("CALCULER_TAILLE_SELECTION=O");
    l << (commande == 'P' ? QStringLiteral("COLONNE_TAILLE=2") : QStringLiteral("COLONNE_TAILLE=3"));
    l << (commande == 'P' ? QStringLiteral("PAUSE_SELON_TAILLE=O") : QStringLiteral("PAUSE_SELON_TAILLE=N"));
    // The two pause values go only with PAUSE_SELON_TAILLE=O, which the photo command alone
    // writes.
    if (commande == 'P')
        l << QStringLiteral("DUREE_PAUSE_SELON_TAILLE=30") << QStringLiteral("TAILLE_DECLENCHE_PAUSE=4000");
    // The three texts share the beginning " pour rechercher", on which the title check of the
    // start-up test relies. For 'V' the title becomes: Cliquez sur "Lancer la recherche" pour
    // rechercher une nouvelle version de "Mijotin ". It must hold no '#', since
    // TitreTelechargement turns that character into a line break.
    const QString quoi = commande == 'M'   ? QStringLiteral(" pour rechercher la documentation de  ")
                         : commande == 'V' ? QStringLiteral(" pour rechercher une nouvelle version de ")
                                           : QStringLiteral(" pour rechercher les photos de recettes de cuisine disponibles "
                                                            "sur le site Internet de ");
    l << QStringLiteral("TITRE_TELECHARGEMENT=Cliquez sur ") + q + QStringLiteral("Lancer la recherche") + q + quoi + q +
             QStringLiteral("Mijotin ") + q + QStringLiteral(".");
    return l;
}

}  // namespace

// Words are numbered from 1. ExtraitMot keeps the quotes around a quoted word; taking them off is
// left to the two FichierParametres functions, checked after the table.
TEST(ParametresCueillon, ExtraitMotEtLigneDeCommande)
{
    struct Cas { const char *texte; int numero; const char *attendu; };
    // A run of spaces counts as one separator and leading spaces as none, so word 2 of "   un
    // deux  trois" is "deux". Spaces between quotes do not separate. A number past the last word
    // gives an empty text, and an unclosed quote runs to the end of the text.
    const Cas cas[] = {
        {"\"/home/a b/Tmp/RechVersion.tmp\" suite", 1, "\"/home/a b/Tmp/RechVersion.tmp\""},
        {"\"/home/a b/Tmp/RechVersion.tmp\" suite", 2, "suite"},
        {"   un    deux  trois", 2, "deux"},
        {"   un    deux  trois", 3, "trois"},
        {"un deux", 3, ""},
        {"", 1, ""},
        {"\"ouvert sans fin", 1, "\"ouvert sans fin"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ExtraitMot(QString::fromUtf8(c.texte), c.numero), QString::fromUtf8(c.attendu)) << c.texte << " " << c.numero;

    // Only the first word counts, without its quotes. An unquoted path therefore ends at its first
    // space, as the next case shows.
    EXPECT_EQ(FichierParametresDeLigneCommande(QStringLiteral("\"/home/a b/Tmp/RechVersion.tmp\"")),
              QStringLiteral("/home/a b/Tmp/RechVersion.tmp"));
    EXPECT_EQ(FichierParametresDeLigneCommande(QStringLiteral("/tmp/p.tmp autre mot")), QStringLiteral("/tmp/p.tmp"));
    // Here the system has already split the arguments, so a space inside the first one belongs to
    // the path and must not cut it, unlike in the command line form.
    EXPECT_EQ(FichierParametresDesArguments({QStringLiteral("/home/a b/p.tmp"), QStringLiteral("x")}),
              QStringLiteral("/home/a b/p.tmp"));
    EXPECT_EQ(FichierParametresDesArguments({QStringLiteral("\"/home/a b/p.tmp\"")}), QStringLiteral("/home/a b/p.tmp"));
    // No argument gives an empty path, which PrepareDemarrageCueillon answers with SansParametre
    // (see FichierParametreAbsent).
    EXPECT_EQ(FichierParametresDesArguments({}), QString());
}

// ValeurTexte skips spaces, even between digits ("1 2" gives 12), reads the longest number at the
// start and ignores the rest; without a leading number it gives 0.
TEST(ParametresCueillon, ValeurTexteEtNomsLocaux)
{
    struct Cas { const char *texte; double attendu; };
    // Exact comparison is sound because a double represents each of these values exactly.
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit integer can hold.
    for (const Cas &c : {Cas{" 1 ", 1}, Cas{"12abc", 12}, Cas{"abc", 0}, Cas{"", 0}, Cas{"-3.5", -3.5},
                         Cas{"1 2", 12}, Cas{"4000", 4000}, Cas{"2.5E3x", 2500}, Cas{"4294967296", 4294967296.0}})
        EXPECT_EQ(ValeurTexte(QString::fromUtf8(c.texte)), c.attendu) << c.texte;

    // Subfolders are allowed, and two dots inside a name are harmless: only a path component that
    // is exactly ".." goes up a level.
    for (const char *bon : {"photo.CRY", "Setup Mijotin 5.0.79.exe", "sous/dossier.txt", "a..b.zip"})
        EXPECT_TRUE(NomLocalAccepte(QString::fromUtf8(bon))) << bon;
    // Refused are empty names, "." and "..", a ".." component behind either kind of slash,
    // absolute and network paths, drive letters, even without a slash as in "c:x", and a name
    // ending in a separator, which designates no file.
    for (const char *mauvais : {"", ".", "..", "../x", "a/../../x", "/etc/passwd", "\\\\serveur\\x", "C:\\x", "c:x",
                                "a\\..\\..\\b", "dossier/"})
        EXPECT_FALSE(NomLocalAccepte(QString::fromUtf8(mauvais))) << mauvais;

    // The separator is added only when missing, so applying the function twice changes nothing;
    // backslashes become slashes throughout the path.
    EXPECT_EQ(AvecSeparateurFinal(QStringLiteral("/a/Tmp")), QStringLiteral("/a/Tmp/"));
    EXPECT_EQ(AvecSeparateurFinal(QStringLiteral("/a/Tmp/")), QStringLiteral("/a/Tmp/"));
    EXPECT_EQ(AvecSeparateurFinal(QStringLiteral("/a\\Tmp\\")), QStringLiteral("/a/Tmp/"));
}

TEST(ParametresCueillon, LesDefinitionsDeclarentChaqueCle)
{
    // Declared before the calls under test, so that the messages they raise are collected in vues
    // instead of waiting for a user.
    RepondeurScripte r;
    // The checks below read the global TableOptions that this call fills, so a failed load has to
    // end the test here.
    ASSERT_TRUE(ChargeListeOptions(DefinitionsCueillonLivrees(), 1, nullptr, true));
    EXPECT_TRUE(r.vues.empty()) << r.textes().join(QLatin1Char('|')).toStdString();
    const QStringList cles = ClesParametresCueillon();
    // Equal counts, together with the loop that finds each key, show that the definitions hold
    // neither a missing nor a surplus key. A key added to only one side breaks this test.
    EXPECT_EQ(TableOptions.Nb, cles.size());
    for (const QString &cle : cles)
        EXPECT_NE(NumeroOption(cle), 0) << cle.toStdString();
    EXPECT_TRUE(r.vues.empty());
}

TEST(ParametresCueillon, DemarrageAvecLesFichiersDeMijotin)
{
    for (char commande : {'M', 'V', 'P'}) {
        // The three commands run through the same checks; the trace tells which letter failed.
        SCOPED_TRACE(commande);
        DossierCueillon d;
        RepondeurScripte r;
        const QString parametres = d.logiciel() + QStringLiteral("Tmp/RechVersion.tmp");
        ASSERT_TRUE(EcritFichierParametres(parametres, fichierMijotin(commande, d.logiciel(), QStringLiteral("http://127.0.0.1:8"))));
        ConnexionCueillon c;
        // The path goes through the quoted command line form, so a temporary folder with a space
        // in its name would still arrive whole.
        EXPECT_EQ(PrepareDemarrageCueillon(FichierParametresDeLigneCommande(QLatin1Char('"') + parametres + QLatin1Char('"')),
                                           d.application(), d.logiciel(), c),
                  IssueDemarrageCueillon::Pret);
        EXPECT_TRUE(r.vues.empty()) << r.textes().join(QLatin1Char('|')).toStdString();
        // FICHIER_CONFIG_SUPPR=O: the file is gone once read; REP_TMP got its final separator.
        EXPECT_FALSE(QFile::exists(parametres));
        EXPECT_EQ(ValeurOption(QStringLiteral("REP_TMP")), d.logiciel() + QStringLiteral("Tmp/"));
        // The list path has its slash only because REP_TMP received a final separator.
        EXPECT_EQ(CheminListeLocale(), d.logiciel() + QStringLiteral("Tmp/Liste.tmp"));
        // Keys Mijotin does not write keep their defaults.
        EXPECT_EQ(ValeurOption(QStringLiteral("CONSERVER_LIEN_TELECHARGE")), QStringLiteral("O"));
        EXPECT_EQ(ValeurOption(QStringLiteral("COMPARER_CONSERVER_LIENS_HTTP")), QStringLiteral("N"));
        // Only the common beginning is compared, as the rest depends on the command. It also shows
        // that quotes inside a value survive the reading.
        EXPECT_TRUE(TitreTelechargement().startsWith(QStringLiteral("Cliquez sur \"Lancer la recherche\" pour rechercher")));
        // The fresh folder holds no Telecharg.ini, so these are the connection's default values.
        EXPECT_FALSE(c.parametresParticuliers);
        EXPECT_EQ(c.portHttp, QStringLiteral("80"));
        EXPECT_EQ(c.portFtp, QStringLiteral("21"));
    }
}

TEST(ParametresCueillon, ValeursTitreEtLignesFautives)
{
    DossierCueillon d;
    RepondeurScripte r;
    const QString parametres = d.logiciel() + QStringLiteral("p.tmp");
    // The lines are read in order: a value containing '=' itself, an empty line, a '#' in the
    // title, a final backslash, then a line without '=' that stops the reading before the last
    // one.
    ASSERT_TRUE(EcritFichierParametres(parametres, {QStringLiteral("FICHIER_LISTE_NOM=http://h/a?x=1&y=2"),
                                                    QStringLiteral(""),
                                                    QStringLiteral("TITRE_TELECHARGEMENT=Première ligne#Seconde ligne"),
                                                    QStringLiteral("REP_TMP=") + d.logiciel() + QStringLiteral("Tmp\\"),
                                                    QStringLiteral("SANS_EGAL"),
                                                    QStringLiteral("NUM_COLONNE_AFFICHEE=7")}));
    ConnexionCueillon c;
    EXPECT_EQ(PrepareDemarrageCueillon(parametres, d.application(), d.logiciel(), c), IssueDemarrageCueillon::Pret);
    // Exactly one message: the empty line is passed over silently, the line without '=' is
    // reported, and the start-up still ends with Pret, keeping the values read so far.
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Une variable n'a pas été affectée dans le fichier ") + parametres +
                                      QStringLiteral(".")});
    EXPECT_TRUE(QFile::exists(parametres));  // FICHIER_CONFIG_SUPPR not set
    // The line is split at its first '=' only; those of the query stay in the value.
    EXPECT_EQ(ValeurOption(QStringLiteral("FICHIER_LISTE_NOM")), QStringLiteral("http://h/a?x=1&y=2"));
    EXPECT_EQ(TitreTelechargement(), QStringLiteral("Première ligne\r\nSeconde ligne"));
    EXPECT_EQ(ValeurOption(QStringLiteral("REP_TMP")), d.logiciel() + QStringLiteral("Tmp/"));
    EXPECT_EQ(ValeurOption(QStringLiteral("NUM_COLONNE_AFFICHEE")), QStringLiteral("1"));  // after the stop: not read

    // An undeclared key stops the reading with its message.
    RepondeurScripte r2;
    // N differs from the default O, so the check below would notice if the line after the unknown
    // key were read.
    ASSERT_TRUE(EcritFichierParametres(parametres, {QStringLiteral("CLE_INCONNUE=1"), QStringLiteral("AFFICHE_RESULTAT=N")}));
    EXPECT_EQ(PrepareDemarrageCueillon(parametres, d.application(), d.logiciel(), c), IssueDemarrageCueillon::Pret);
    EXPECT_EQ(r2.textes(), QStringList{QStringLiteral("Variable inconnue : CLE_INCONNUE")});
    EXPECT_EQ(ValeurOption(QStringLiteral("AFFICHE_RESULTAT")), QStringLiteral("O"));
}

TEST(ParametresCueillon, FichierParametreAbsent)
{
    DossierCueillon d;
    RepondeurScripte r;
    ConnexionCueillon c;
    EXPECT_EQ(PrepareDemarrageCueillon(QString(), d.application(), d.logiciel(), c), IssueDemarrageCueillon::SansParametre);
    // The Tmp folder exists, so it is the file alone that is missing.
    const QString absent = d.logiciel() + QStringLiteral("Tmp/absent.tmp");
    EXPECT_EQ(PrepareDemarrageCueillon(absent, d.application(), d.logiciel(), c),
              IssueDemarrageCueillon::ParametreInexistant);
    // Must stop the test on a wrong count, since indexing vues past its end is undefined.
    ASSERT_EQ(r.vues.size(), 2u);
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("Fichier paramètre non précisé"));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);
    EXPECT_EQ(r.vues[1].texte, QStringLiteral("Fichier paramètre inexistant : ") + absent);
    EXPECT_EQ(r.vues[1].icone, IconeMessage::Critique);
}

TEST(ParametresCueillon, TelechargIniLuEtEcrit)
{
    DossierCueillon d;
    const QString ini = d.application() + QLatin1String(FICHIER_CONNEXION_CUEILLON);
    struct Cas { const char *premiere; bool particuliers; };
    // Only the number 1, with or without spaces around it, switches the particular settings on;
    // "2" does not, although it is not zero.
    for (const Cas &cas : {Cas{" 1 ", true}, Cas{"1", true}, Cas{"0", false}, Cas{"", false}, Cas{"oui", false}, Cas{"2", false}}) {
        // The order of the lines is fixed: switch, proxy address, HTTP port, FTP port. Each pass
        // overwrites the same file.
        ASSERT_TRUE(testsupport::writeBytes(ini, QByteArray(cas.premiere) + "\r\nproxy.local\r\n8080\r\n2121\r\n"));
        ConnexionCueillon c;
        ASSERT_TRUE(LitConnexionCueillon(ini, c));
        EXPECT_EQ(c.parametresParticuliers, cas.particuliers) << cas.premiere;
        EXPECT_EQ(c.adresseProxy, QStringLiteral("proxy.local"));
        EXPECT_EQ(c.portHttp, QStringLiteral("8080"));
        EXPECT_EQ(c.portFtp, QStringLiteral("2121"));
    }
    // Read at start-up.
    const QString parametres = d.logiciel() + QStringLiteral("p.tmp");
    // The option stays in the table after the start-up, and EnregistreParamsCueillon consults it
    // when saving below.
    ASSERT_TRUE(EcritFichierParametres(parametres, {QStringLiteral("FICHIER_LISTE_LOCAL_SUPPR=O")}));
    ASSERT_TRUE(testsupport::writeBytes(ini, "1\r\nproxy.local\r\n3128\r\n21\r\n"));
    ConnexionCueillon c;
    ASSERT_EQ(PrepareDemarrageCueillon(parametres, d.application(), d.logiciel(), c), IssueDemarrageCueillon::Pret);
    EXPECT_TRUE(c.parametresParticuliers);
    EXPECT_EQ(c.portHttp, QStringLiteral("3128"));

    // Saving: four lines written anew, the local list deleted (FICHIER_LISTE_LOCAL_SUPPR=O).
    ASSERT_TRUE(testsupport::writeBytes(CheminListeLocale(), "liste"));
    c.adresseProxy = QStringLiteral("mandataire.é");
    c.parametresParticuliers = false;
    ASSERT_TRUE(EnregistreParamsCueillon(d.application(), c));
    // The accented letter is written as the single byte E9, not as the UTF-8 pair C3 A9. The ports
    // were not touched since the start-up and go back as read.
    EXPECT_EQ(testsupport::readBytes(ini), QByteArray("0\r\nmandataire.\xE9\r\n3128\r\n21\r\n"));
    // The list was created just before saving, so its absence here proves the deletion.
    EXPECT_FALSE(QFile::exists(CheminListeLocale()));
}

TEST(ParametresCueillon, UneSeuleInstance)
{
    DossierCueillon d;
    QLockFile premier(CheminVerrouCueillon(d.application()));
    ASSERT_TRUE(premier.tryLock(0));
    // A second lock object on the same path stands for a second start of the program; it is
    // refused although both belong to one process. With a timeout of 0, tryLock answers at once
    // instead of waiting.
    QLockFile second(CheminVerrouCueillon(d.application()));
    EXPECT_FALSE(second.tryLock(0));
    // Once the first lock is released, the same second object can take it, so a normal exit does
    // not block the next start.
    premier.unlock();
    EXPECT_TRUE(second.tryLock(0));
}
