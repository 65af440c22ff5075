// Mijotin starting the downloader: the parameter file of each command, the start of cueillon with the
// file's path as its only argument, a missing program, the manual already installed; and the photo of
// a title found in the Photos folder.
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "recipes/LancementCueillon.h"
#include "recipes/Photos.h"
#include <QFileInfo>
#include "shared/TableOptions.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Test fixture that points the program's global paths at a temporary folder and empties the global
// option list on entry and exit, so no test sees another's settings. It must be declared before
// any call that reads CheminsFichiers or the options.
struct Dossier {
    QTemporaryDir racine;
    // Ends with a slash, so the tests append relative names such as "bin/cueillon" directly.
    QString chemin() const { return racine.path() + QStringLiteral("/"); }
    Dossier()
    {
        RemplitCheminsFichiers(racine.path());
        for (const char *d : {"Tmp", "Photos", "Documents"})
            QDir(racine.path()).mkpath(QString::fromLatin1(d));
        // Starts with no option declared at all; the first check of
        // AdresseDuServeurDepuisLesOptions depends on this state.
        SupprimeOptionsListe(0);
    }
    ~Dossier() { SupprimeOptionsListe(0); }
    // Mijotin's settings as shipped, the server address set to the one given ("" none).
    void serveur(const QString &adresse) const
    {
        // The definitions are loaded first so that the address option exists when its value is
        // changed. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(ChargeListeOptions(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Parametres/ListeOptions.dat"), 1, nullptr, true));
        ModifieValeurOption(QString::fromLatin1(OPTION_ADRESSE_SERVEUR), adresse);
    }
    // Reads back the parameter file as lines without their endings, ready to compare with
    // LignesParametresCueillon. It returns a value, so it can only use EXPECT: ASSERT needs a void
    // function.
    QStringList fichierParametres() const
    {
        const QByteArray octets = testsupport::readBytes(CheminsFichiers.CheminRechVersion);
        EXPECT_TRUE(octets.endsWith("\r\n"));
        // Equal counts mean no line feed stands alone: "a\r\nb\n" would give 1 against 2.
        EXPECT_EQ(octets.count("\r\n"), octets.count('\n'));
        // Decoded before the comparison because the titles hold accented letters, which are single
        // bytes in the file.
        QStringList lignes = Codec1252::decode(octets).split(QStringLiteral("\r\n"));
        // The final line ending makes split produce one empty element after the last real line;
        // "a\r\nb\r\n" gives "a", "b" and "".
        lignes.removeLast();
        return lignes;
    }
};

// A QChar cannot be added to a plain char literal, so the first use in each expected title is
// wrapped in QString, which makes the rest of the chain a QString.
const QChar Q(u'"');

}  // namespace

// Compares the complete list for each command, so the order of the lines counts as much as their
// text. The folder, address and version are passed as arguments, so neither the fixture nor the
// options are needed.
TEST(LancementCueillon, LignesDesTroisCommandes)
{
    const QString d = QStringLiteral("/home/u/mijotin/");
    const QString s = QStringLiteral("http://127.0.0.1:8080");
    // The folder is given here without its final slash, and with it in the two calls below. The
    // expected paths are the same in form, with exactly one slash before "Photos" or "Tmp".
    EXPECT_EQ(LignesParametresCueillon(DemandeCueillon::Photos, QStringLiteral("/home/u/mijotin"), s, "5.0.78"),
              (QStringList{
                  "FICHIER_CONFIG_SUPPR=O", "FICHIER_LISTE_NOM=http://127.0.0.1:8080/Zip/MijotinPhotos/FichiersPhotos.txt",
                  "FICHIER_LISTE_LOCAL_SUPPR=O", "RECUPERE_PARAMETRES_LISTE=O",
                  "CHEMIN_DESTINATION_FICHIER_SOURCE=" + d + "Photos", "REP_TMP=" + d + "Tmp",
                  "COMPARER_LISTE_A_REPERTOIRE=O", "COL_COMPARAISON_REP=1", "CHEMIN_A_COMPARER=" + d + "Photos",
                  "EXTENSION_A_COMPARER=*.CRY", "AFFICHE_RESULTAT=O", "NUM_COLONNE_AFFICHEE=1",
                  "NUM_COLONNE_TELECHARGEE=1",
                  "ADRESSE_BASE_FICHIERS_SOURCES=http://127.0.0.1:8080/Zip/MijotinPhotos/", "CALCULER_TAILLE_SELECTION=O", "COLONNE_TAILLE=2", "PAUSE_SELON_TAILLE=O",
                  "DUREE_PAUSE_SELON_TAILLE=30", "TAILLE_DECLENCHE_PAUSE=4000",
                  "TITRE_TELECHARGEMENT=Cliquez sur " + QString(Q) + "Lancer la recherche" + Q +
                      QString::fromUtf8(" pour rechercher les photos de recettes de cuisine disponibles sur le site "
                                        "Internet de ") +
                      Q + "Mijotin " + Q + ".",
              }));
    // The only command of the three whose lines carry the version passed in, as
    // VERSION_A_COMPARER. Its download goes to Tmp, not to a lasting folder.
    EXPECT_EQ(LignesParametresCueillon(DemandeCueillon::NouvelleVersion, d, s, "5.0.78"),
              (QStringList{
                  "FICHIER_CONFIG_SUPPR=O", "FICHIER_LISTE_NOM=http://127.0.0.1:8080/Zip/VersionsLogicielsv2.txt",
                  "FICHIER_LISTE_LOCAL_SUPPR=O", "CHEMIN_DESTINATION_FICHIER_SOURCE=" + d + "Tmp", "REP_TMP=" + d + "Tmp",
                  "COMPARER_LISTE_A_VERSION=O", "COL_COMPARAISON_VERSION=1", "VERSION_A_COMPARER=5.0.78",
                  "COMPARER_LISTE_A_IDENTIFIANT=O", "COL_COMPARAISON_IDENT=5", "IDENTIFIANT_A_COMPARER=MIJOTIN (Logiciel)",
                  "AFFICHE_RESULTAT=O", "NUM_COLONNE_AFFICHEE=4", "NUM_COLONNE_TELECHARGEE=2",
                  "LANCER_APRES_TELECHARGEMENT=O", "NUM_COLONNE_NOUVEAUFICHIER=6", "CALCULER_TAILLE_SELECTION=O",
                  "COLONNE_TAILLE=3", "PAUSE_SELON_TAILLE=N",
                  "TITRE_TELECHARGEMENT=Cliquez sur " + QString(Q) + "Lancer la recherche" + Q +
                      " pour rechercher une nouvelle version de " + Q + "Mijotin " + Q + ".",
              }));
    // Comparison by version is switched off and the entry is chosen by its identifier alone, so
    // "5.0.78" appears nowhere in these lines.
    EXPECT_EQ(LignesParametresCueillon(DemandeCueillon::Documentation, d, s, "5.0.78"),
              (QStringList{
                  "FICHIER_CONFIG_SUPPR=O", "FICHIER_LISTE_NOM=http://127.0.0.1:8080/Zip/VersionsLogiciels.txt",
                  "FICHIER_LISTE_LOCAL_SUPPR=O", "CHEMIN_DESTINATION_FICHIER_SOURCE=" + d + "Documents",
                  "REP_TMP=" + d + "Tmp", "COMPARER_LISTE_A_VERSION=N", "COMPARER_LISTE_A_IDENTIFIANT=O",
                  "COL_COMPARAISON_IDENT=5", "IDENTIFIANT_A_COMPARER=MIJOTIN (Doc)", "AFFICHE_RESULTAT=O",
                  "NUM_COLONNE_AFFICHEE=4", "NUM_COLONNE_TELECHARGEE=2", "LANCER_APRES_TELECHARGEMENT=O",
                  "CALCULER_TAILLE_SELECTION=O", "COLONNE_TAILLE=3", "PAUSE_SELON_TAILLE=N",
                  // Two blanks before the name, as the title has always read.
                  "TITRE_TELECHARGEMENT=Cliquez sur " + QString(Q) + "Lancer la recherche" + Q +
                      " pour rechercher la documentation de  " + Q + "Mijotin " + Q + ".",
              }));
}

TEST(LancementCueillon, AdresseDuServeurDepuisLesOptions)
{
    Dossier d;
    // Not declared (an older definition file): no server, without a message.
    RepondeurScripte r;
    EXPECT_EQ(AdresseServeurTelechargement(), QString());
    // An address made only of blanks counts as no server.
    d.serveur(QStringLiteral("  "));
    EXPECT_EQ(AdresseServeurTelechargement(), QString());
    d.serveur(QStringLiteral(" http://127.0.0.1:8123/ "));
    // The outer blanks and the final slash are both removed. The parameter lines add "/Zip/..." to
    // this address, so a slash left here would give "8123//Zip".
    EXPECT_EQ(AdresseServeurTelechargement(), QStringLiteral("http://127.0.0.1:8123"));
    EXPECT_TRUE(r.vues.empty());

    // The shipped settings name no server.
    ASSERT_TRUE(ChargeListeOptions(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Parametres/ListeOptions.dat"), 1, nullptr, true));
    // Values are loaded after the definitions they belong to. The address set just above must not
    // survive the two loads, or the next check would still find port 8123.
    ASSERT_TRUE(ChargeValeursOptions(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Parametres/Init.dat"), 1));
    EXPECT_EQ(AdresseServeurTelechargement(), QString());
    EXPECT_TRUE(r.vues.empty());
}

// Covers the three ways to reach the downloader without an address, then shows that opening an
// installed manual does not need one.
TEST(LancementCueillon, SansServeurRienNEstLance)
{
    Dossier d;
    d.serveur(QString());
    // Records the launches for the checks below. Neither it nor the scripted dialogue object is
    // passed to the tested functions, so both must be in scope before the calls.
    ShellEnregistreur shell;
    RepondeurScripte r;
    const QString programme = d.chemin() + QStringLiteral("cueillon");
    ASSERT_TRUE(testsupport::writeBytes(programme, "#!/bin/sh\n"));
    // The program exists and can be executed, so the missing address is the only reason left for
    // the refusals below.
    QFile(programme).setPermissions(QFile::permissions(programme) | QFileDevice::ExeOwner);

    // The message names the setting and the file that holds it.
    const QString message = MessageServeurAbsent();
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("Aucun serveur de téléchargement n'est défini")));
    EXPECT_TRUE(message.contains(QStringLiteral("ADRESSE_SERVEUR_TELECHARGEMENT=")));
    EXPECT_TRUE(message.contains(CheminsFichiers.CheminInit));
    EXPECT_TRUE(CheminsFichiers.CheminInit.endsWith(QStringLiteral("Parametres/Init.dat")));

    // The new version and the photos: the message, no parameter file, nothing started.
    EXPECT_FALSE(LanceCueillon(DemandeCueillon::NouvelleVersion, QStringLiteral("1.0.0"), programme));
    EXPECT_FALSE(LanceCueillon(DemandeCueillon::Photos, QStringLiteral("1.0.0"), programme));
    // The manual, not installed: the message in place of the question.
    DocumentationComplete(QStringLiteral("1.0.0"), programme);
    // One message per call, in call order. Had DocumentationComplete asked its download question
    // first, the third text would differ.
    EXPECT_EQ(r.textes(), (QStringList{message, message, message}));
    for (const DemandeDialogue &v : r.vues)
        EXPECT_EQ(v.icone, IconeMessage::Exclamation);
    EXPECT_TRUE(shell.appels.empty());
    // The address is checked before anything is written, so a refused command leaves no parameter
    // file behind.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion));

    // The manual installed: opened as always, no message.
    r.vues.clear();
    // Only the presence of the file matters here; its content is a stub that nothing in the test
    // reads.
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminManuel, "%PDF-1.4"));
    DocumentationComplete(QStringLiteral("1.0.0"), programme);
    ASSERT_EQ(shell.appels.size(), 1u);
    // False marks a document being opened, true a program being started.
    EXPECT_FALSE(shell.appels[0].programme);
    EXPECT_EQ(shell.appels[0].cible, CheminsFichiers.CheminManuel);
    EXPECT_TRUE(r.vues.empty());
}

// Runs two different commands in a row so that the content of the shared parameter file shows
// which one wrote it last.
TEST(LancementCueillon, EcritLeFichierEtLanceCueillonAvecSonChemin)
{
    Dossier d;
    d.serveur(QStringLiteral("http://127.0.0.1:8123"));
    ShellEnregistreur shell;
    RepondeurScripte r;
    // A stand-in program file: LanceFichier checks that it exists.
    const QString programme = d.chemin() + QStringLiteral("bin/cueillon");
    ASSERT_TRUE(testsupport::writeBytes(programme, "#!/bin/sh\n"));
    QFile(programme).setPermissions(QFile::permissions(programme) | QFileDevice::ExeOwner);

    ASSERT_TRUE(LanceCueillon(DemandeCueillon::NouvelleVersion, QStringLiteral("1.0.0"), programme));
    ASSERT_TRUE(LanceCueillon(DemandeCueillon::Photos, QStringLiteral("1.0.0"), programme));
    // Stops the test when a launch is missing, because the next line indexes the second entry.
    ASSERT_EQ(shell.appels.size(), 2u);
    const ShellEnregistreur::Appel &a = shell.appels[1];
    EXPECT_TRUE(a.programme);
    EXPECT_EQ(a.cible, programme);
    EXPECT_EQ(a.arguments, QStringList{CheminsFichiers.CheminRechVersion});
    EXPECT_EQ(a.style, StyleFenetre::Normale);
    // The call returns without waiting for the downloader to finish, which is why a second command
    // can follow at once.
    EXPECT_FALSE(a.attendre);
    // The second command replaced the first file, which the downloader had not read yet.
    EXPECT_EQ(d.fichierParametres(),
              LignesParametresCueillon(DemandeCueillon::Photos, DossierLogiciel, AdresseServeurTelechargement(), "1.0.0"));
    // A started process inherits this variable and can find the data folder through it. Both sides
    // go through absolutePath so that a final slash makes no difference.
    EXPECT_EQ(QDir(qEnvironmentVariable("MIJOTIN_DOSSIER")).absolutePath(), QDir(d.racine.path()).absolutePath());
    EXPECT_TRUE(r.vues.empty());
}

TEST(LancementCueillon, ProgrammeAbsentOuQuiNeDemarrePas)
{
    Dossier d;
    d.serveur(QStringLiteral("http://127.0.0.1:8123"));
    ShellEnregistreur shell;
    RepondeurScripte r;
    const QString absent = d.chemin() + QStringLiteral("bin/cueillon");
    EXPECT_FALSE(LanceCueillon(DemandeCueillon::Photos, QStringLiteral("1.0.0"), absent));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Fichier ") + absent + QStringLiteral(" inexistant !")});
    // A missing program gives a message naming its full path, and no parameter file remains.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion));
    EXPECT_TRUE(shell.appels.empty());

    // From here the file named by "absent" does exist; the next case is a program that is present
    // but fails to start.
    ASSERT_TRUE(testsupport::writeBytes(absent, "#!/bin/sh\n"));
    QFile(absent).setPermissions(QFile::permissions(absent) | QFileDevice::ExeOwner);
    // Makes the recorded launch report failure.
    shell.resultatLancement = false;
    EXPECT_FALSE(LanceCueillon(DemandeCueillon::Photos, QStringLiteral("1.0.0"), absent));
    // The parameter file must not outlive a failed start, since no downloader will read it.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion));
}

TEST(LancementCueillon, DocumentationInstalleeOuTelechargee)
{
    Dossier d;
    d.serveur(QStringLiteral("http://127.0.0.1:8123"));
    ShellEnregistreur shell;
    RepondeurScripte r;
    const QString programme = d.chemin() + QStringLiteral("cueillon");
    ASSERT_TRUE(testsupport::writeBytes(programme, "#!/bin/sh\n"));
    QFile(programme).setPermissions(QFile::permissions(programme) | QFileDevice::ExeOwner);
    const QString question = QString::fromUtf8("Pour réduire la taille du logiciel, la documentation complète n'a pas "
                                               "été installée. Souhaitez-vous la télécharger ?");

    // Not installed, No: nothing.
    r.prevoitReponse(ReponseMessage::Non);
    DocumentationComplete(QStringLiteral("1.0.0"), programme);
    EXPECT_EQ(r.textes(), QStringList{question});
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Question);
    EXPECT_EQ(r.vues[0].boutons, BoutonsMessage::OuiNon);
    EXPECT_TRUE(shell.appels.empty());
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion));

    // Yes: the manual's parameter file and the downloader.
    r.prevoitReponse(ReponseMessage::Oui);
    DocumentationComplete(QStringLiteral("1.0.0"), programme);
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_TRUE(shell.appels[0].programme);
    // The list address is the second line, index 1, and is specific to the manual. With value() a
    // file that is too short gives an empty string and a failed check, not an access out of range.
    EXPECT_EQ(d.fichierParametres().value(1), "FICHIER_LISTE_NOM=http://127.0.0.1:8123/Zip/VersionsLogiciels.txt");

    // Installed: opened, no question, no parameter file.
    QFile::remove(CheminsFichiers.CheminRechVersion);
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminManuel, "%PDF-1.4"));
    DocumentationComplete(QStringLiteral("1.0.0"), programme);
    ASSERT_EQ(shell.appels.size(), 2u);
    EXPECT_FALSE(shell.appels[1].programme);
    EXPECT_EQ(shell.appels[1].verbe, QStringLiteral("open"));
    EXPECT_EQ(shell.appels[1].cible, CheminsFichiers.CheminManuel);
    // The dialogues were not cleared between the steps: these two are the questions answered No
    // and Yes, so the third call added none.
    EXPECT_EQ(r.vues.size(), 2u);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRechVersion));
}

// Each row puts at most one file in Photos and looks a title up, covering the spellings accepted:
// the title as typed, blanks turned into underscores, accents removed, and characters such as ":"
// and "/" dropped, so "Pain: 1/2 kg" finds "Pain 12 kg.jpg".
TEST(PhotoRecette, CandidatsDansLOrdre)
{
    Dossier d;
    const QString photos = d.chemin() + QStringLiteral("Photos/");
    struct Cas {
        const char *titre;
        const char *fichier;   // present in Photos ("" none)
        bool trouve;
        const char *nom;       // name returned
        // Expected true for a .CRY file in either letter case, and false for a .jpg or when
        // nothing is found.
        bool cryptee;
    } cas[] = {
        {"Tarte aux pommes", "Tarte aux pommes.jpg", true, "Tarte aux pommes.jpg", false},
        {"Tarte aux pommes", "Tarte_aux_pommes.jpg", true, "Tarte_aux_pommes.jpg", false},
        {"Tarte aux pommes", "Tarte_aux_pommes.CRY", true, "Tarte_aux_pommes.CRY", true},
        {"Tarte aux pommes", "tarte_aux_pommes.cry", true, "tarte_aux_pommes.cry", true},  // any letter case
        {"Crème brûlée", "Creme_brulee.CRY", true, "Creme_brulee.CRY", true},
        {"Tarte {2}", "Tarte_.CRY", true, "Tarte_.CRY", true},  // the part before "{", its blank kept
        {"Pain: 1/2 kg", "Pain 12 kg.jpg", true, "Pain 12 kg.jpg", false},
        {"Crème brûlée", "", false, "Creme_brulee.jpg", false},
    };
    for (const Cas &c : cas) {
        // Emptied for each row, or a file from an earlier one could match: the first row's "Tarte
        // aux pommes.jpg" would also answer the second row's title.
        QDir(photos).removeRecursively();
        QDir().mkpath(photos);
        if (*c.fichier) {
            ASSERT_TRUE(testsupport::writeBytes(photos + QString::fromUtf8(c.fichier), "x"));
        }
        const FichierPhoto f = ChercheFichierPhoto(QString::fromUtf8(c.titre));
        EXPECT_EQ(f.trouve, c.trouve) << c.titre << " " << c.fichier;
        // The file found is named as it is on disk; when none is, the name the lookup settled on.
        const QString nom = f.trouve ? QFileInfo(f.chemin).fileName() : f.nomFichier;
        EXPECT_EQ(nom, QString::fromUtf8(c.nom)) << c.titre;
        EXPECT_EQ(f.crypte, c.cryptee) << c.titre << " " << c.fichier;
    }
}
