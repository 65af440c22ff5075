// Cueillon's windows driven as a user would: start-up from a parameter file, the search, the selection,
// the download run with its report and pause windows, the stop buttons, a second copy refused and the
// connection settings saved on close. Transfers go to servers on 127.0.0.1.
#include "CueillonTest.h"
#include "ecran_test.h"
#include "ServeurHttpTest.h"
#include "downloader/core/ListeFichiers.h"
#include "downloader/core/ParametresCueillon.h"
#include "downloader/core/TelechargementSelection.h"
#include "downloader/fenetres/frmPause.h"
#include "downloader/fenetres/frmPrincipal.h"
#include "downloader/fenetres/LigneRapportDelegue.h"
#include "downloader/fenetres/frmRapport.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "platform/Twips.h"
#include "recipes/LancementCueillon.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

using cueillon::frmPrincipal;

namespace {

// A program folder with Cueillon's own folder, as installed, and a parameter file in Tmp.
struct Installation {
    // The folder is deleted with the structure, so it must be declared before the window that
    // works in it: the window is then destroyed first.
    QTemporaryDir racine;
    // The closing slash is part of the value: the paths below, and those built by the tests, are
    // simply appended to it.
    QString dossier() const { return racine.path() + QStringLiteral("/"); }
    QString application() const { return dossier() + QStringLiteral("Cueillon/"); }
    QString parametres() const { return dossier() + QStringLiteral("Tmp/RechVersion.tmp"); }
    Installation()
    {
        // `EcritFichierParametres` would create Tmp by itself, but Photos must exist as the
        // destination and as the folder compared with the list.
        for (const char *d : {"Cueillon", "Tmp", "Photos"})
            QDir().mkpath(dossier() + QString::fromLatin1(d));
        // The shipped definitions are copied rather than rewritten here, so an option added to or
        // changed in the product reaches these tests too.
        QFile::copy(DefinitionsCueillonLivrees(), application() + QLatin1String(FICHIER_DEFINITIONS_CUEILLON));
    }
    // The photo command's keys (the files named relative to the list's folder), then the test's own.
    bool ecritParametres(const QString &liste, const QStringList &autres = {})
    {
        return EcritFichierParametres(parametres(), QStringList{
            QStringLiteral("FICHIER_CONFIG_SUPPR=O"), QStringLiteral("FICHIER_LISTE_NOM=") + liste,
            QStringLiteral("ADRESSE_BASE_FICHIERS_SOURCES=") + liste.left(liste.lastIndexOf(QLatin1Char('/')) + 1),
            QStringLiteral("FICHIER_LISTE_LOCAL_SUPPR=O"), QStringLiteral("RECUPERE_PARAMETRES_LISTE=O"),
            QStringLiteral("CHEMIN_DESTINATION_FICHIER_SOURCE=") + dossier() + QStringLiteral("Photos"),
            QStringLiteral("REP_TMP=") + dossier() + QStringLiteral("Tmp"), QStringLiteral("COMPARER_LISTE_A_REPERTOIRE=O"),
            QStringLiteral("COL_COMPARAISON_REP=1"), QStringLiteral("CHEMIN_A_COMPARER=") + dossier() + QStringLiteral("Photos"),
            QStringLiteral("EXTENSION_A_COMPARER=*.CRY"), QStringLiteral("AFFICHE_RESULTAT=O"),
            QStringLiteral("NUM_COLONNE_AFFICHEE=1"), QStringLiteral("NUM_COLONNE_TELECHARGEE=1"),
            QStringLiteral("CALCULER_TAILLE_SELECTION=O"), QStringLiteral("COLONNE_TAILLE=2"),
            QStringLiteral("TITRE_TELECHARGEMENT=Photos de recettes#Cliquez sur \"Lancer la recherche\""),
        } + autres);
    }
};

// A photo list with its marker and parameter block.
QByteArray listePhotos(const QByteArray &bloc, const QList<QPair<QByteArray, int>> &photos)
{
    // `bloc` is joined as it stands, so each of its lines must bring its own CR LF; otherwise the
    // last key would run into the end marker. An empty block leaves the two markers one after the
    // other. Each photo is then a name, a tab and a size in bytes, which are columns 1 and 2 of
    // the parameter file above.
    QByteArray l = "xxx Cueillon V1 xxx\r\n-PARAMETRES-\r\n" + bloc + "-FIN PARAMETRES-\r\n";
    for (const auto &p : photos)
        l += p.first + '\t' + QByteArray::number(p.second) + "\r\n";
    return l;
}

// Texts in the order shown, so comparisons with this list check the order of the entries as well
// as their presence.
QStringList entrees(const QListWidget *liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

}  // namespace

// Covers the window between start-up and the first search: the title, the tab shown, the default
// connection and the refusal to go to the download tab while there is nothing to choose from.
TEST(FenetresCueillon, DemarrageTitreOngletsEtRefusDeLOngletTrois)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/liste.txt"))));
    // Collects the messages the windows show, for comparison through `textes` and `vues`. It is
    // declared before the window so that it still exists while the window is being destroyed.
    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    EXPECT_FALSE(QFile::exists(inst.parametres()));  // FICHIER_CONFIG_SUPPR=O
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cueillon"));
    // The "#" of TITRE_TELECHARGEMENT becomes a line break in the label.
    EXPECT_EQ(f.LabelTitre->text(), QStringLiteral("Photos de recettes\nCliquez sur \"Lancer la recherche\""));
    EXPECT_EQ(f.Onglets->currentIndex(), 1);
    EXPECT_EQ(f.Onglets->tabText(0), QString::fromUtf8("Paramètres"));
    EXPECT_EQ(f.Onglets->tabText(2), QString::fromUtf8("Téléchargement"));
    EXPECT_FALSE(f.Onglets->isTabEnabled(2));
    // No Telecharg.ini: the system's settings and the default ports.
    EXPECT_TRUE(f.TypeConnexion[0]->isChecked());
    EXPECT_TRUE(f.frameConnexionProxy->isHidden());
    EXPECT_EQ(f.HTTPProxy->text(), QStringLiteral("80"));
    EXPECT_EQ(f.FTPProxy->text(), QStringLiteral("21"));
    // No automatic search without LANCER_TELECHARGEMENT_DEMARRAGE.
    EXPECT_FALSE(f.TimerDemarrage->isActive());

    // The tab is disabled for a user's click, but code can still make it current. The window then
    // has to show its message and come back to tab 1 by itself.
    f.Onglets->setCurrentIndex(2);
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Il faut que vous recherchiez des sources auparavant")});
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Exclamation);
    EXPECT_EQ(f.Onglets->currentIndex(), 1);

    // The proxy fields are tied to the second connection choice: hidden at start-up under the
    // first, they appear with this click.
    f.TypeConnexion[1]->click();
    EXPECT_FALSE(f.frameConnexionProxy->isHidden());
    f.close();
}

// Three starts that must return false: no parameter file named, a named file that does not exist,
// and a copy already running. The first two tell the user why, the third says nothing.
TEST(FenetresCueillon, DemarrageRefuse)
{
    Installation inst;
    RepondeurScripte r;
    {
        frmPrincipal f;
        // Each refused start has its own window in its own block, so nothing left by one attempt
        // can influence the next.
        EXPECT_FALSE(f.Form_Load(QString(), inst.dossier()));
    }
    {
        frmPrincipal f;
        EXPECT_FALSE(f.Form_Load(inst.parametres(), inst.dossier()));
    }
    // Both refusals are compared in one list, which also proves that each start showed a single
    // message and that they came in this order.
    EXPECT_EQ(r.textes(), (QStringList{QString::fromUtf8("Fichier paramètre non précisé"),
                                       QString::fromUtf8("Fichier paramètre inexistant : ") + inst.parametres()}));
    EXPECT_EQ(r.vues[1].icone, IconeMessage::Critique);

    // Another copy runs: this one reads (and deletes) its parameter file, then ends without a word and
    // without touching the connection settings.
    QLockFile autre(CheminVerrouCueillon(inst.application()));
    // The test itself plays the other copy by holding the lock file. A wait of 0 makes the attempt
    // fail at once if the lock is already taken, instead of blocking the test.
    ASSERT_TRUE(autre.tryLock(0));
    // No server is needed behind this address: the start is refused before a search can begin.
    ASSERT_TRUE(inst.ecritParametres(QStringLiteral("http://127.0.0.1:1/liste.txt")));
    r.vues.clear();
    frmPrincipal f;
    EXPECT_FALSE(f.Form_Load(inst.parametres(), inst.dossier()));
    EXPECT_FALSE(f.isVisible());
    // The parameter file has FICHIER_CONFIG_SUPPR=O, so its disappearance shows that it was read
    // before the lock stopped the start.
    EXPECT_FALSE(QFile::exists(inst.parametres()));
    EXPECT_FALSE(QFile::exists(inst.application() + QLatin1String(FICHIER_CONNEXION_CUEILLON)));
    EXPECT_TRUE(r.vues.empty());
}

// Follows the connection file through a whole session: read at start-up, changed on screen,
// written again on close. The automatic search runs in between, so the settings in force are also
// used for a real transfer.
TEST(FenetresCueillon, ReglagesDeConnexionLusEtEnregistresALaFermeture)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/liste.txt"),
                   listePhotos("", {{"Tarte_aux_pommes.CRY", 4}}));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/liste.txt")),
                                     {QStringLiteral("LANCER_TELECHARGEMENT_DEMARRAGE=O")}));
    const QString ini = inst.application() + QLatin1String(FICHIER_CONNEXION_CUEILLON);
    // Four lines: the connection choice, the proxy's address, its HTTP port and its FTP port. The
    // blanks around the 1 are deliberate: the choice must still be understood.
    ASSERT_TRUE(testsupport::writeBytes(ini, " 1 \r\nproxy.exemple\r\n8080\r\n2121\r\n"));
    RepondeurScripte r;
    frmPrincipal f;
    int fin = 0;
    // `programmeTermine` is counted rather than noted as seen, so a close that announced the end
    // twice would be caught.
    QObject::connect(&f, &frmPrincipal::programmeTermine, [&fin]() { ++fin; });
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    EXPECT_TRUE(f.TypeConnexion[1]->isChecked());
    EXPECT_FALSE(f.frameConnexionProxy->isHidden());
    EXPECT_EQ(f.AdresseProxy->text(), QStringLiteral("proxy.exemple"));
    EXPECT_EQ(f.HTTPProxy->text(), QStringLiteral("8080"));
    EXPECT_EQ(f.FTPProxy->text(), QStringLiteral("2121"));
    // The own settings apply a proxy that does not exist: the user goes back to the system's settings
    // before the automatic search starts.
    f.TypeConnexion[0]->click();
    // Changed after the return to the system's settings: the port expected in the file on close is
    // the field's content, even though the proxy is not in use.
    f.HTTPProxy->setText(QStringLiteral("3128"));
    f.show();
    // LANCER_TELECHARGEMENT_DEMARRAGE: the search starts by itself 200 ms after start-up.
    EXPECT_TRUE(f.TimerDemarrage->isActive());
    // Nothing is clicked here: the list can fill up only through the start-up timer, which fires
    // while `AttendQue` turns the event loop.
    ASSERT_TRUE(AttendQue([&]() { return f.ListeSources->count() == 1; }, 60));
    EXPECT_EQ(f.Onglets->currentIndex(), 2);
    EXPECT_TRUE(f.Onglets->isTabEnabled(2));
    EXPECT_TRUE(f.SelectionneTout->isHidden());  // a single entry
    // The local copy is still there because later steps, such as the selection summary, read it
    // again; it is removed on close.
    EXPECT_TRUE(QFile::exists(CheminListeLocale()));

    f.close();
    EXPECT_EQ(fin, 1);
    // The choice is now 0 and the HTTP port 3128, while the address and the FTP port come back as
    // read. The blanks around the first value are gone, since the file is written anew.
    EXPECT_EQ(testsupport::readBytes(ini), QByteArray("0\r\nproxy.exemple\r\n3128\r\n2121\r\n"));
    EXPECT_FALSE(QFile::exists(CheminListeLocale()));  // FICHIER_LISTE_LOCAL_SUPPR=O
    EXPECT_TRUE(r.vues.empty()) << r.textes().join(QLatin1Char('|')).toStdString();
}

// A complete session with two downloads separated by a pause, then a second run for the photo left
// over. What is true only during a run is noted by slots and checked once the run is over.
TEST(FenetresCueillon, PhotosSelectionneesTelechargeesAvecRapportEtPause)
{
    Installation inst;
    // The name ends in ".cry" while the parameter file compares "*.CRY": the photo must count as
    // present all the same, although the file system tells the two cases apart.
    ASSERT_TRUE(testsupport::writeBytes(inst.dossier() + QStringLiteral("Photos/Gratin.cry"), "deja la"));
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    // A pause after each file, lasting 3 seconds. With two photos chosen this gives one pause,
    // between them, and none after the last.
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt"),
                   listePhotos(
                               "PAUSE_ENTRE_CHAQUE_TELECHARGEMENT=O\r\nNB_FICHIERS_TELECHARGES_AVANT_PAUSE=1\r\n"
                               "DUREE_PAUSE_ENTRE_TELECHARGEMENT=3\r\n",
                               {{"Tarte_aux_pommes.CRY", 4000}, {"Gratin.cry", 10}, {"Soupe_a_l'oignon.CRY", 6000},
                                {"Flan.CRY", 10}}));
    // The bodies have exactly the sizes announced in the list, so the report and the selection
    // summary can be checked against the same numbers.
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/Tarte_aux_pommes.CRY"), QByteArray(4000, 't'));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/Soupe_a_l'oignon.CRY"), QByteArray(6000, 's'));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/Flan.CRY"), QByteArray(10, 'f'));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt"))));

    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    // Shortens the step of the countdown, so that the seconds shown do not have to pass in real
    // time. It must be set before the run starts.
    f.Telechargement().DefinitIntervallePause(20);
    f.show();
    // The search is finished when `click` returns, which is why the list can be checked on the
    // next line without waiting. A download run is different and is waited for with `EnCours`.
    f.cmdRecherche->click();
    // Gratin.cry is already in Photos.
    ASSERT_EQ(entrees(f.ListeSources),
              (QStringList{"Tarte_aux_pommes.CRY", "Soupe_a_l'oignon.CRY", "Flan.CRY"}));
    // Found, open and ready to choose from: the search itself moves the user to the download tab,
    // and with more than one entry the button that selects them all appears.
    EXPECT_TRUE(f.ListeTrouvee());
    EXPECT_EQ(f.Onglets->currentIndex(), 2);
    EXPECT_FALSE(f.SelectionneTout->isHidden());
    EXPECT_EQ(f.LabelSelection->text(), QString::fromUtf8("Aucune sélection"));

    // Nothing selected: refused.
    f.cmdTelechargeSelection->click();
    // The comparison covers the whole list of messages, so it also shows that the search before it
    // ended without one.
    EXPECT_EQ(r.textes(), QStringList{QString::fromUtf8("Aucune sélection effectuée !")});
    r.vues.clear();

    // The summary follows the clicks 100 ms later.
    f.ListeSources->item(0)->setSelected(true);
    // The sum is delayed by a timer, so the label still has its old text here and has to be waited
    // for.
    EXPECT_TRUE(f.TimerCalcul->isActive());
    // 4000 / 1024 is 3.90625, shown "3,9": two decimals are kept and a final zero is dropped.
    ASSERT_TRUE(AttendQue([&]() { return f.LabelSelection->text() == QString::fromUtf8("1 sélection - 3,9 Ko"); }, 60));
    f.ListeSources->item(1)->setSelected(true);
    // (4000 + 6000) / 1024 is 9.765625, shown "9,76": the decimals are cut, not rounded, which
    // would give 9,77.
    ASSERT_TRUE(AttendQue([&]() { return f.LabelSelection->text() == QString::fromUtf8("2 sélections - 9,76 Ko"); }, 60));

    // The pause window replaces the two windows while the run waits.
    struct VuePause {
        // Filled by the slots below while the pause lasts; after the run the other windows are
        // back and nothing of it could be observed.
        bool seule = false;
        QStringList temps;
    } vue;
    QObject::connect(&f.Telechargement(), &TelechargementSelection::pauseDebut, [&]() {
        vue.seule = f.Pause().isVisible() && !f.isVisible() && !f.Rapport().isVisible();
    });
    // The text is read from the window, not from the signal, so this checks what the user sees at
    // each step.
    QObject::connect(&f.Telechargement(), &TelechargementSelection::tempsPauseAffiche,
                     [&]() { vue.temps << f.Pause().lblTempsRestant->text(); });
    bool principaleDesactivee = false;
    // Each new line overwrites the value, so what remains is the state at the last line added: the
    // main window blocked and the report on screen.
    QObject::connect(&f.Telechargement(), &TelechargementSelection::ligneAjoutee,
                     [&]() { principaleDesactivee = !f.isEnabled() && f.Rapport().isVisible(); });

    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    EXPECT_TRUE(principaleDesactivee);
    EXPECT_TRUE(vue.seule);
    // Four texts for a pause of 3, since the 0 is shown too, and the singular is used for 1 and 0.
    // A second pause would add four more.
    EXPECT_EQ(vue.temps, (QStringList{"3 secondes", "2 secondes", "1 seconde", "0 seconde"}));
    EXPECT_EQ(f.Pause().windowTitle(), QStringLiteral("Pause des téléchargements"));
    EXPECT_FALSE(f.Pause().isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isEnabled());

    EXPECT_EQ(f.Rapport().windowTitle(), QString::fromUtf8("Rapport de téléchargement"));
    EXPECT_TRUE(f.Rapport().isVisible());
    // One line per file: the "[En cours]" line of a transfer does not remain once its result is
    // known. 6000 / 1024 is 5.859375, cut to 5,85.
    EXPECT_EQ(f.Rapport().Lignes(), (QStringList{QStringLiteral("[OK] Tarte_aux_pommes.CRY (3,9 Ko)"),
                                                 QStringLiteral("[OK] Soupe_a_l'oignon.CRY (5,85 Ko)")}));
    EXPECT_FALSE(f.Rapport().ArretTelechargement->isEnabled());
    // Beside the main window, to its right, when the screen has room there; whole on the screen anyway.
    const int aDroite = f.frameGeometry().right() + 1 + TwipsVersPixels(120);
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    // On a narrow screen the report cannot stand there, so its exact place is checked only if it
    // fits; the test below this condition holds on any screen.
    if (aDroite + f.Rapport().frameGeometry().width() <= zone.right() + 1) {
        EXPECT_EQ(f.Rapport().x(), aDroite);
    }
    EXPECT_TRUE(zone.contains(f.Rapport().frameGeometry()));
    EXPECT_EQ(r.textes(), QStringList{QString::fromUtf8("2 fichiers téléchargés avec succès.")});
    // Downloaded photos leave the list; the one that was not chosen stays and is shown unselected.
    EXPECT_EQ(entrees(f.ListeSources), QStringList{"Flan.CRY"});
    EXPECT_EQ(f.LabelSelection->text(), QString::fromUtf8("Aucune sélection"));
    EXPECT_EQ(testsupport::readBytes(inst.dossier() + QStringLiteral("Photos/Tarte_aux_pommes.CRY")), QByteArray(4000, 't'));
    EXPECT_EQ(testsupport::readBytes(inst.dossier() + QStringLiteral("Photos/Soupe_a_l'oignon.CRY")), QByteArray(6000, 's'));

    // The entry left maps to its line: a second run fetches it.
    r.vues.clear();
    // Flan.CRY is now row 0 of the window but still the fourth photo of the list file. Using the
    // row as a line number would fetch the wrong file.
    f.SelectionneTout_Click();
    // Selecting everything updates the label at once, without the delay that follows single
    // clicks, so there is nothing to wait for.
    EXPECT_EQ(f.LabelSelection->text(), QString::fromUtf8("1 sélection - 10 octets"));
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    EXPECT_EQ(f.Rapport().Lignes(), QStringList{QStringLiteral("[OK] Flan.CRY (10 octets)")});
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Un fichier téléchargé avec succès.")});
    EXPECT_EQ(f.ListeSources->count(), 0);
    f.close();
    // The report stays open after a run, but it must not survive the main window.
    EXPECT_FALSE(f.Rapport().isVisible());
}

// Stops a run in the middle of a transfer: the file already received is kept, the one under way is
// dropped and the one after it is not requested.
TEST(FenetresCueillon, ArretParLeBoutonDuRapport)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/liste.txt"), listePhotos("", {{"a.CRY", 1}, {"b.CRY", 100000}, {"c.CRY", 1}}));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/a.CRY"), QByteArray("a"));
    // Announces 100000 bytes, sends 1000 and keeps the connection open. The transfer of "b" can
    // therefore not end by itself, and the stop is sure to fall within it, however fast the
    // machine.
    ServeurHttpTest::Route lent;
    lent.corps = QByteArray(1000, 'b');
    lent.longueurAnnoncee = 100000;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/b.CRY"), lent);
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/c.CRY"), QByteArray("c"));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/liste.txt"))));

    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    f.cmdRecherche->click();
    ASSERT_EQ(f.ListeSources->count(), 3);
    f.SelectionneTout->click();
    // The user presses "Stop !" while "b" is being fetched (the server has its request), and confirms.
    QTimer guet;
    // The server gives no signal when a request arrives, so its list is looked at every 10 ms
    // while the run's event loop turns.
    guet.setInterval(10);
    QObject::connect(&guet, &QTimer::timeout, [&]() {
        if (!serveur.requetes.contains(QStringLiteral("GET /Zip/MijotinPhotos/b.CRY")))
            return;
        // Stopped before the click, so that the button is pressed once, even if the confirmation
        // lets further events through.
        guet.stop();
        f.Rapport().ArretTelechargement->click();
    });
    // The watch starts with the line that announces "b", so the stop cannot come during the
    // transfer of "a".
    QObject::connect(&f.Telechargement(), &TelechargementSelection::ligneAjoutee, [&](const QString &l) {
        if (l == QLatin1String("[En cours] b.CRY"))
            guet.start();
    });
    // Answers are planned in the order of the questions: Yes to the confirmation, then OK to the
    // message that ends the run.
    r.prevoitReponse(ReponseMessage::Oui);
    r.prevoitReponse(ReponseMessage::Ok);
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    // The line of "b" changes from in progress to stop requested, and "c" has no line since its
    // turn never came.
    EXPECT_EQ(f.Rapport().Lignes(), (QStringList{QStringLiteral("[OK] a.CRY (1 octet)"), QString::fromUtf8("[Arrêt demandé] b.CRY")}));
    EXPECT_EQ(r.textes(), (QStringList{QString::fromUtf8("Êtes-vous sûr de vouloir interrompre le téléchargement (le "
                                                         "fichier commencé ne sera pas conservé) ?"),
                                       QString::fromUtf8("Un fichier téléchargé avec succès.")}));
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("c.CRY")).isEmpty());
    // The 1000 bytes received must not be left in the destination under the photo's name, where
    // the next comparison with the folder would take them for a complete photo.
    EXPECT_FALSE(QFile::exists(inst.dossier() + QStringLiteral("Photos/b.CRY")));
    // Both the interrupted photo and the one not reached remain on offer, so the user can start
    // again from there.
    EXPECT_EQ(entrees(f.ListeSources), (QStringList{"b.CRY", "c.CRY"}));
    EXPECT_TRUE(f.isEnabled());
    f.close();
}

// After a run, the entries left are shown unselected, as the label says, and a new run asks for a choice
// instead of fetching them again.
TEST(FenetresCueillon, ApresUnTelechargementLaSelectionEtSonLibelleSAccordent)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    // "absent.CRY" is in the list but has no route, so the server answers 404 for it.
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/liste.txt"),
                   listePhotos("", {{"a.CRY", 1}, {"absent.CRY", 1}, {"c.CRY", 1}}));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/a.CRY"), QByteArray("a"));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/liste.txt"))));
    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    f.cmdRecherche->click();
    ASSERT_EQ(f.ListeSources->count(), 3);
    f.ListeSources->item(0)->setSelected(true);
    f.ListeSources->item(1)->setSelected(true);
    // Waiting for the summary also lets the delay started by the two clicks run out before the run
    // begins.
    ASSERT_TRUE(AttendQue([&]() { return f.LabelSelection->text() == QString::fromUtf8("2 sélections - 2 octets"); }, 60));
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    // A failure takes two lines, the result and then its reason with the server's status. It does
    // not stop the run or hide the success before it.
    EXPECT_EQ(f.Rapport().Lignes(),
              (QStringList{QStringLiteral("[OK] a.CRY (1 octet)"), QStringLiteral("[Erreur] absent.CRY"),
                           QStringLiteral("[Attention] absent.CRY non téléchargé : réponse du serveur : 404 Not Found")}));
    // Only what was received leaves the list: the failed photo stays beside the one that was not
    // chosen.
    EXPECT_EQ(entrees(f.ListeSources), (QStringList{"absent.CRY", "c.CRY"}));
    EXPECT_EQ(f.LabelSelection->text(), QString::fromUtf8("Aucune sélection"));
    EXPECT_TRUE(f.ListeSources->selectedItems().isEmpty());
    // Clearing the selection by program must not leave a sum waiting, which would rewrite the
    // label after this point.
    EXPECT_FALSE(f.TimerCalcul->isActive());

    r.vues.clear();
    // The count is taken before the click and compared after it: an equal count shows that the
    // refused run did not contact the server at all.
    const qsizetype requetes = serveur.requetes.size();
    f.cmdTelechargeSelection->click();
    EXPECT_EQ(r.textes(), QStringList{QString::fromUtf8("Aucune sélection effectuée !")});
    EXPECT_EQ(serveur.requetes.size(), requetes);
    EXPECT_FALSE(f.Telechargement().EnCours());
    f.close();
}

// Stops a run while it waits between two files. No transfer is under way, so the confirmation
// asked is the short one, without the remark about the unfinished file.
TEST(FenetresCueillon, ArretPendantUnePause)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    // A pause of 1000 seconds is far longer than the 60 seconds the test waits, so the run can end
    // in time only through the stop button.
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/liste.txt"),
                   listePhotos(
                               "PAUSE_ENTRE_CHAQUE_TELECHARGEMENT=O\r\nNB_FICHIERS_TELECHARGES_AVANT_PAUSE=1\r\n"
                               "DUREE_PAUSE_ENTRE_TELECHARGEMENT=1000\r\n",
                               {{"a.CRY", 1}, {"b.CRY", 1}}));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/a.CRY"), QByteArray("a"));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/b.CRY"), QByteArray("b"));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/liste.txt"))));

    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    f.cmdRecherche->click();
    f.SelectionneTout->click();
    QString temps;
    QObject::connect(&f.Telechargement(), &TelechargementSelection::pauseDebut, [&]() {
        temps = f.Pause().lblTempsRestant->text();
        // The click is put off by 50 ms so that it arrives once the slots of this signal have
        // returned and the countdown is running, as a user's click would.
        QTimer::singleShot(50, f.Pause().ArretTelechargement, &QPushButton::click);
    });
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    EXPECT_EQ(temps, QStringLiteral("1000 secondes"));
    EXPECT_EQ(f.Pause().LabelPause->text(),
              QString::fromUtf8("Afin d'éviter que certains utilisateurs soient prioritaires sur les autres et emcombrent "
                                "ainsi le serveur, vos téléchargements vont être momentanément mis en pause."));
    // Disabled by the stop itself, so it cannot be asked for twice while the run comes to its end.
    EXPECT_FALSE(f.Pause().ArretTelechargement->isEnabled());
    EXPECT_FALSE(f.Pause().isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Rapport().isVisible());
    EXPECT_EQ(f.Rapport().Lignes(), QStringList{QStringLiteral("[OK] a.CRY (1 octet)")});
    EXPECT_EQ(r.textes(), (QStringList{QString::fromUtf8("Êtes-vous sûr de vouloir interrompre le téléchargement ?"),
                                       QString::fromUtf8("Un fichier téléchargé avec succès.")}));
    // "b" was next after the pause; the stop has to end the run without asking the server for it.
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("b.CRY")).isEmpty());
    f.close();
}

// Two ways for a search to leave the user with nothing: the list cannot be fetched, or it was
// found but its local copy disappears before it is read again.
TEST(FenetresCueillon, RechercheEnEchecEtListeDisparue)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/liste.txt"), listePhotos("", {{"a.CRY", 1}, {"b.CRY", 2}}));
    // This path has no route, which gives a 404 to the first search; the list served under the
    // other name is used by the second one.
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/absente.txt"))));
    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();

    // A 404: the search fails, nothing is offered, the button works again.
    f.cmdRecherche->click();
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Echec lors de la recherche !")});
    // The button has to work again, since the second half of this test searches from the same
    // window.
    EXPECT_TRUE(f.cmdRecherche->isEnabled());
    EXPECT_FALSE(f.Onglets->isTabEnabled(2));
    EXPECT_EQ(f.ListeSources->count(), 0);

    // The list found, then its local copy gone before the selection summary.
    ModifieValeurOption(QStringLiteral("FICHIER_LISTE_NOM"), serveur.adresse(QStringLiteral("/liste.txt")));
    r.vues.clear();
    f.cmdRecherche->click();
    ASSERT_EQ(f.ListeSources->count(), 2);
    // The window has filled its list already, but the sizes for the summary come from the local
    // file, which the timer will look for after the next selection.
    ASSERT_TRUE(QFile::remove(CheminListeLocale()));
    f.ListeSources->item(1)->setSelected(true);
    // The message comes from the delayed sum, so it has to be waited for; checking right after the
    // selection would find nothing.
    ASSERT_TRUE(AttendQue([&]() { return !r.vues.empty(); }, 60));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("La liste des fichiers du serveur n'est plus disponible !")});
    // The state before the search is restored: back on tab 1 with the download tab closed, so a
    // new search is needed.
    EXPECT_EQ(f.Onglets->currentIndex(), 1);
    EXPECT_FALSE(f.Onglets->isTabEnabled(2));
    f.close();
}

// A list whose block names a folder outside the program folder, another work folder and the opening of
// the file after the run: the photo goes where Mijotin asked, nothing is opened, the report says which
// keys were not applied, and the file written cannot be run.
TEST(FenetresCueillon, BlocDeListeHostileIgnoreEtSignaleDansLeRapport)
{
    Installation inst;
    // Two real, empty folders stand for the places the list asks for. Since they can be written
    // to, finding them empty at the end shows that the keys were not followed, not that writing
    // failed.
    QTemporaryDir dehors;
    QTemporaryDir travail;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    // Four keys that a list may not set, then PAUSE_SELON_TAILLE, which it may. Mixing them shows
    // that a refused key does not make the rest of the block be dropped.
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt"),
                   listePhotos("CHEMIN_DESTINATION_FICHIER_SOURCE=" + dehors.path().toUtf8() + "\r\nREP_TMP=" +
                                   travail.path().toUtf8() + "\r\nLANCER_APRES_TELECHARGEMENT=O\r\n"
                                   "ADRESSE_BASE_FICHIERS_SOURCES=http://127.0.0.1:1/ailleurs/\r\n"
                                   "PAUSE_SELON_TAILLE=N\r\n",
                               {{"Flan.CRY", 10}}));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/Flan.CRY"), QByteArray("#!/bin/sh\n"));
    // Set to O here and to N in the list, so that reading N later can come only from the list's
    // block.
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt")),
                                     {QStringLiteral("PAUSE_SELON_TAILLE=O")}));

    // Records what would be handed to the desktop, so that the test can check the calls and no
    // application is really started.
    ShellEnregistreur shell;
    RepondeurScripte r;
    frmPrincipal f;
    int fin = 0;
    QObject::connect(&f, &frmPrincipal::programmeTermine, [&fin]() { ++fin; });
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    f.cmdRecherche->click();
    ASSERT_EQ(entrees(f.ListeSources), QStringList{"Flan.CRY"});
    EXPECT_EQ(ValeurOption(QStringLiteral("PAUSE_SELON_TAILLE")), QStringLiteral("N"));  // a key a list may set
    f.SelectionneTout_Click();
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));

    // One warning per refused key, in the order of the block and before the first file, so the
    // user sees them without searching the report.
    EXPECT_EQ(f.Rapport().Lignes(),
              (QStringList{QString::fromUtf8("[Attention] Paramètre de la liste ignoré : CHEMIN_DESTINATION_FICHIER_SOURCE"),
                           QString::fromUtf8("[Attention] Paramètre de la liste ignoré : REP_TMP"),
                           QString::fromUtf8("[Attention] Paramètre de la liste ignoré : LANCER_APRES_TELECHARGEMENT"),
                           QString::fromUtf8("[Attention] Paramètre de la liste ignoré : ADRESSE_BASE_FICHIERS_SOURCES"),
                           QStringLiteral("[OK] Flan.CRY (10 octets)")}));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Un fichier téléchargé avec succès.")});
    // The [OK] line and this path together show that the parameter file's source address and
    // destination were both kept.
    const QString photo = inst.dossier() + QStringLiteral("Photos/Flan.CRY");
    EXPECT_EQ(testsupport::readBytes(photo), QByteArray("#!/bin/sh\n"));
    // The content starts like a shell script, yet the file is written without any execute
    // permission: neither content nor name may add one.
    EXPECT_FALSE(QFileInfo(photo).isExecutable());
    EXPECT_TRUE(QDir(dehors.path()).isEmpty());
    EXPECT_TRUE(QDir(travail.path()).isEmpty());
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("ailleurs")).isEmpty());
    // Nothing opened, and the program did not end by itself as it does after opening a file.
    EXPECT_TRUE(shell.appels.empty());
    // `programmeTermine` must wait for the user to close the window; the count is therefore read
    // before `close`.
    EXPECT_EQ(fin, 0);
    EXPECT_TRUE(f.isVisible());
    f.close();
}

// The label names the list's server as host and port, without scheme or path, while a click on it
// opens the address with its scheme.
TEST(FenetresCueillon, SiteDuServeurDeLaListe)
{
    Installation inst;
    ShellEnregistreur shell;
    RepondeurScripte r;
    {
        ASSERT_TRUE(inst.ecritParametres(QStringLiteral("http://127.0.0.1:8123/Zip/MijotinPhotos/FichiersPhotos.txt")));
        frmPrincipal f;
        ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
        f.show();
        EXPECT_EQ(f.LabelSite->text(), QStringLiteral("127.0.0.1:8123"));
        EXPECT_FALSE(f.LabelSite->isHidden());
        // A release is sent straight to the label, which is enough for it to react; no press
        // before it is needed.
        QMouseEvent clic(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(f.LabelSite, &clic);
        // ASSERT rather than EXPECT, because the next line reads element 0 and an empty record
        // would crash the test program.
        ASSERT_EQ(shell.appels.size(), 1u);
        EXPECT_EQ(shell.appels[0].cible, QStringLiteral("http://127.0.0.1:8123"));
        f.close();
    }
    {
        // No list address: no site to name.
        ASSERT_TRUE(inst.ecritParametres(QString()));
        frmPrincipal f;
        ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
        f.show();
        // Hidden rather than empty, so there is no blank area that could be clicked and open an
        // address without a host.
        EXPECT_TRUE(f.LabelSite->isHidden());
        f.close();
    }
    EXPECT_TRUE(r.vues.empty());
}

using testsupport::DansLaZone;

// Run by FenetresCueillon.EntieresDansLEcran on an offscreen screen of the size CUEILLON_TEST_ECRAN
// names: the main window, wherever it was put, the report window during a run and the pause window
// open whole inside the available screen.
TEST(FenetresCueillon, DISABLED_EntieresDansUnEcranDonne)
{
    // GoogleTest skips names starting with DISABLED_ unless asked to run them. This check makes a
    // run without the requested screen fail at once instead of testing whatever screen is there.
    ASSERT_TRUE(testsupport::EcranDemande("CUEILLON_TEST_ECRAN"));
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();

    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    // Two files with a pause of one second between them, so that a single run brings up both the
    // report and the pause window.
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/liste.txt"),
                   listePhotos("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT=O\r\nNB_FICHIERS_TELECHARGES_AVANT_PAUSE=1\r\n"
                               "DUREE_PAUSE_ENTRE_TELECHARGEMENT=1\r\n",
                               {{"a.CRY", 1}, {"b.CRY", 1}}));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/a.CRY"), QByteArray("a"));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/b.CRY"), QByteArray("b"));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/liste.txt"))));

    RepondeurScripte r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    EXPECT_TRUE(DansLaZone(f, zone));

    // The main window put at the bottom right corner, half out of the screen, then larger than the screen.
    const QSize tailleNormale = f.size();
    // The second size exceeds the screen by 400 pixels each way, so moving the window cannot be
    // enough: it must be made smaller too.
    for (const QSize &t : {tailleNormale, zone.size() + QSize(400, 400)}) {
        // Hidden first and shown last, so that the check covers the placement done when the window
        // opens.
        f.hide();
        f.resize(t);
        // The left edge stands half a width before the screen's right edge and the top half a
        // height above its bottom, which leaves about a quarter of the window visible.
        f.move(zone.right() - f.width() / 2, zone.bottom() - f.height() / 2);
        f.show();
        EXPECT_TRUE(DansLaZone(f, zone)) << t.width() << "x" << t.height();
    }

    // A run from the main window at the right edge: the report, on its left, then the pause window,
    // are seen whole.
    f.resize(tailleNormale);
    // Flush with the right edge: x plus the frame's width is `right()` + 1. No room is left on
    // that side, so the report has to go to the left.
    f.move(zone.right() + 1 - f.frameGeometry().width(), zone.top());
    f.cmdRecherche->click();
    ASSERT_EQ(f.ListeSources->count(), 2);
    f.SelectionneTout_Click();
    f.Telechargement().DefinitIntervallePause(1);
    bool rapportVu = false, pauseVue = false;
    QObject::connect(&f.Telechargement(), &TelechargementSelection::ligneAjoutee, [&]() {
        rapportVu = f.Rapport().isVisible();
        EXPECT_TRUE(DansLaZone(f.Rapport(), zone));
        // The mirror of the usual place: the report's first free column plus the same gap of 120
        // twips falls on the main window's left edge.
        EXPECT_EQ(f.Rapport().frameGeometry().right() + 1 + TwipsVersPixels(120), f.frameGeometry().x());
    });
    QObject::connect(&f.Telechargement(), &TelechargementSelection::pauseDebut, [&]() {
        pauseVue = f.Pause().isVisible();
        EXPECT_TRUE(DansLaZone(f.Pause(), zone));
    });
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    // These two flags prove that the slots ran. Without them, a run that sent no signal would skip
    // the checks inside the slots and still pass.
    EXPECT_TRUE(rapportVu);
    EXPECT_TRUE(pauseVue);
    EXPECT_TRUE(DansLaZone(f.Rapport(), zone));
    EXPECT_TRUE(DansLaZone(f, zone));
    EXPECT_EQ(f.Rapport().Lignes(), (QStringList{QStringLiteral("[OK] a.CRY (1 octet)"), QStringLiteral("[OK] b.CRY (1 octet)")}));
    f.close();
}

TEST(FenetresCueillon, EntieresDansLEcran)
{
    // The test above is run once per size, with the size passed through the environment variable,
    // because it reads one screen for its whole duration.
    for (const QSize taille : {QSize(1280, 800), QSize(1920, 1080)})
        EXPECT_TRUE(testsupport::LanceSurEcran(taille, QStringLiteral("FenetresCueillon.DISABLED_EntieresDansUnEcranDonne"),
                                               "CUEILLON_TEST_ECRAN"));
}

// The manual and new-version requests as Mijotin writes them, against a list whose file could be run
// by the application the desktop would pick (a desktop entry, a shell script): the file is kept, not
// runnable, never handed to the desktop, the report says where it is and the program stays open on it.
// The manual's PDF and a new version's package are still opened, and the program ends.
TEST(FenetresCueillon, FichierQuiPourraitSExecuterJamaisOuvert)
{
    struct Cas {
        DemandeCueillon demande;
        const char *nom;
        QByteArray contenu;
        bool ouvert;
    };
    // The same two file names are tried with both requests, which shows that the decision rests on
    // the type of file and not on what was asked for. The last two cases keep the rule from
    // becoming a refusal of everything.
    const Cas cas[] = {
        {DemandeCueillon::Documentation, "a.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'touch /tmp/x'\n", false},
        {DemandeCueillon::Documentation, "lancer.sh", "#!/bin/sh\ntouch /tmp/x\n", false},
        {DemandeCueillon::NouvelleVersion, "a.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'touch /tmp/x'\n", false},
        {DemandeCueillon::NouvelleVersion, "lancer.sh", "#!/bin/sh\ntouch /tmp/x\n", false},
        {DemandeCueillon::Documentation, "Manuel_de_la_Mijotin.pdf", "%PDF-1.4\n", true},
        {DemandeCueillon::NouvelleVersion, "mijotin-9.0.0.tar.gz", "paquet", true},
    };
    // Folder, server, recorders and window are new for each case, so calls and messages are
    // counted from zero.
    for (const Cas &c : cas) {
        const bool manuel = c.demande == DemandeCueillon::Documentation;
        // Names the case in a failure message; without it the same failing line could belong to
        // any of the six.
        SCOPED_TRACE(std::string(manuel ? "manuel " : "version ") + c.nom);
        Installation inst;
        // `Installation` does not create Documents, which the manual's request uses as its
        // destination.
        QDir().mkpath(inst.dossier() + QStringLiteral("Documents"));
        ServeurHttpTest serveur;
        ASSERT_TRUE(serveur.demarre());
        const QByteArray taille = QByteArray::number(c.contenu.size());
        // The manual is saved under the name its address ends with, a new version under column 6.
        if (manuel) {
            // Five columns: version, address, size, label and program. The file's name appears
            // only at the end of the address.
            serveur.ajoute(QStringLiteral("/Zip/") + QLatin1String(c.nom), c.contenu);
            serveur.ajoute(QStringLiteral("/Zip/VersionsLogiciels.txt"),
                           "5.0\t" + serveur.adresse(QStringLiteral("/Zip/")).toUtf8() + c.nom + "\t" + taille +
                               "\tManuel\tMIJOTIN (Doc)\r\n");
        } else {
            // The address ends in "paquet", without an extension, so the type of the saved file
            // can be judged only from the name in column 6.
            serveur.ajoute(QStringLiteral("/Zip/paquet"), c.contenu);
            serveur.ajoute(QStringLiteral("/Zip/VersionsLogicielsv2.txt"),
                           "9.0.0\t" + serveur.adresse(QStringLiteral("/Zip/paquet")).toUtf8() + "\t" + taille +
                               "\tVersion 9\tMIJOTIN (Logiciel)\t" + c.nom + "\r\n");
        }
        // The lines come from Mijotin's own function, so the test follows its real requests. The
        // version given, 5.0.78, is older than the 9.0.0 in the list, which is why a new version
        // is found.
        ASSERT_TRUE(EcritFichierParametres(inst.parametres(), LignesParametresCueillon(c.demande, inst.dossier(),
                                                                                        serveur.adresse(QString()),
                                                                                        QStringLiteral("5.0.78"))));
        ShellEnregistreur shell;
        RepondeurScripte r;
        frmPrincipal f;
        int fin = 0;
        QObject::connect(&f, &frmPrincipal::programmeTermine, [&fin]() { ++fin; });
        ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
        f.show();
        f.cmdRecherche->click();
        ASSERT_EQ(f.ListeSources->count(), 1);
        f.SelectionneTout_Click();
        f.cmdTelechargeSelection->click();
        ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));

        // The two requests differ in their destination: the manual is kept in Documents, the new
        // version goes to Tmp.
        const QString fichier = inst.dossier() + (manuel ? QStringLiteral("Documents/") : QStringLiteral("Tmp/")) +
                                QLatin1String(c.nom);
        EXPECT_EQ(testsupport::readBytes(fichier), c.contenu);
        EXPECT_FALSE(QFileInfo(fichier).isExecutable());
        // The report uses the list's label column, not the file's name: 6 bytes of "paquet" give
        // "[OK] Version 9 (6 octets)".
        const QString ok = QStringLiteral("[OK] ") + (manuel ? QStringLiteral("Manuel") : QStringLiteral("Version 9")) +
                           QStringLiteral(" (") + QString::fromLatin1(taille) + QStringLiteral(" octets)");
        // A version search announces its find before the download starts, hence the extra message
        // in front; the manual's search says nothing.
        QStringList messages{QStringLiteral("Un fichier téléchargé avec succès.")};
        if (!manuel)
            messages.prepend(QStringLiteral("Une nouvelle version a été trouvée !"));
        EXPECT_EQ(r.textes(), messages);
        if (c.ouvert) {
            // One call and no more: the file itself is passed with the verb "open", not a program
            // with the file as argument, and the program then announces its end.
            ASSERT_EQ(shell.appels.size(), 1u);
            EXPECT_FALSE(shell.appels[0].programme);
            EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
            EXPECT_EQ(shell.appels[0].cible, fichier);
            EXPECT_EQ(f.Rapport().Lignes(), QStringList{ok});
            EXPECT_EQ(fin, 1);
        } else {
            EXPECT_TRUE(shell.appels.empty());
            EXPECT_EQ(f.Rapport().Lignes(),
                      (QStringList{ok, QStringLiteral("[Attention] Fichier enregistré sans être ouvert (ce type de fichier "
                                                      "n'est pas ouvert après le téléchargement) : ") + fichier}));
            // The line, longer than the report is wide, wraps within it (its path has no blank) and its
            // tooltip holds it whole.
            const QListWidget *liste = f.Rapport().List1;
            // Row 0 is the [OK] line, so the long warning is row 1.
            const QListWidgetItem *ligne = liste->item(1);
            EXPECT_EQ(ligne->toolTip(), ligne->text());
            // The list computes the places of its rows when it is laid out; before that the
            // rectangle is not valid and the comparisons below would mean nothing.
            ASSERT_TRUE(AttendQue([&]() { return liste->visualItemRect(ligne).isValid(); }, 60));
            const QRect place = liste->visualItemRect(ligne);
            // Makes sure of the situation to test: on one line the text would not fit, so the two
            // checks on its place cannot pass by chance.
            EXPECT_GT(liste->fontMetrics().horizontalAdvance(ligne->text()), liste->viewport()->width());
            EXPECT_LE(place.right(), liste->viewport()->rect().right());
            // The height needed when breaking anywhere, measured 8 pixels narrower than the row;
            // 100000 is merely a height that no line can exceed.
            const QRect texte = liste->fontMetrics().boundingRect(QRect(0, 0, place.width() - 8, 100000),
                                                                  Qt::TextWrapAnywhere, ligne->text());
            EXPECT_GE(place.height(), texte.height());
            EXPECT_EQ(fin, 0);
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(f.Rapport().isVisible());
        }
        f.close();
    }
}

// The report's stop button is already disabled when the end message of the run shows.
TEST(FenetresCueillon, ArretIndisponibleDesLaFinDuTelechargement)
{
    Installation inst;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/liste.txt"), listePhotos("", {{"a.CRY", 1}}));
    serveur.ajoute(QStringLiteral("/Zip/MijotinPhotos/a.CRY"), QByteArray("a"));
    ASSERT_TRUE(inst.ecritParametres(serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/liste.txt"))));
    // Looks at the windows at the very moment a message is asked for. After the run it would be
    // too late to tell whether the button was disabled before the message or just after it.
    struct Repondeur : RepondeurScripte {
        std::function<void()> avant;
        ReponseMessage message(const DemandeDialogue &d) override
        {
            if (avant)
                avant();
            return RepondeurScripte::message(d);
        }
    } r;
    frmPrincipal f;
    ASSERT_TRUE(f.Form_Load(inst.parametres(), inst.dossier()));
    f.show();
    f.cmdRecherche->click();
    f.SelectionneTout_Click();
    std::vector<bool> arretActif;
    // Set after the search, so that the messages recorded are those of the run alone.
    r.avant = [&]() { arretActif.push_back(f.Rapport().ArretTelechargement->isEnabled()); };
    f.cmdTelechargeSelection->click();
    ASSERT_TRUE(AttendQue([&]() { return !f.Telechargement().EnCours(); }, 60));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Un fichier téléchargé avec succès.")});
    // A single false: one message was shown, and the button was already off by then.
    EXPECT_EQ(arretActif, std::vector<bool>{false});
    f.close();
}

// A line holding a name wider than the report and without blank wraps inside the word, and the lines
// with blanks still wrap at them: every character shows within the report's width.
TEST(FenetresCueillon, UneLigneSansBlancPlusLargeQueLeRapportSeLitEntiere)
{
    // The report is built on a run that is never started; the test sends the signals itself, so
    // neither a server nor the main window is needed.
    TransfertHttp inet;
    TelechargementSelection run(inet);
    cueillon::frmRapport rapport(run);
    rapport.show();
    const QString nom = QStringLiteral("Tarte_aux_pommes_et_aux_poires_caramelisees_") + QString(80, QLatin1Char('x')) +
                        QStringLiteral(".zip");
    // 44 characters before the x's, 80 x's and 4 for ".zip".
    ASSERT_EQ(nom.size(), 128);
    const QString avecBlancs = QStringLiteral("[Attention] ") + nom + QStringLiteral(" non décompressé : son nom est trop long");
    // The first line has one blank, before the long name; the second has blanks on both sides of
    // it. Together they cover breaks at blanks and inside the word.
    emit run.ligneAjoutee(QStringLiteral("[Erreur] ") + nom);
    emit run.ligneAjoutee(avecBlancs);
    const QListWidget *liste = rapport.List1;
    ASSERT_TRUE(AttendQue([&]() { return liste->visualItemRect(liste->item(1)).isValid(); }, 60));
    const int largeur = liste->viewport()->width();
    const QFontMetrics mesure = liste->fontMetrics();
    // Without this the name might fit on one line with another font, and the test would check no
    // break at all.
    ASSERT_GT(mesure.horizontalAdvance(nom), largeur);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QListWidgetItem *ligne = liste->item(i);
        const QStringList lignes = cueillon::LignesAffichees(ligne->text(), liste->font(), largeur - 6);
        // Joined without a separator, the pieces must give the text back exactly: no character is
        // lost, doubled or replaced at a break, blanks included.
        EXPECT_EQ(lignes.join(QString()), ligne->text());
        // Pieces are measured without their outer blanks, since a blank kept at a break may go
        // past the edge without hiding anything.
        for (const QString &l : lignes)
            EXPECT_LE(mesure.horizontalAdvance(l.trimmed()), largeur);
        // The line's place in the list holds every line it is shown on.
        const QRect place = liste->visualItemRect(ligne);
        EXPECT_LE(place.right(), liste->viewport()->rect().right());
        // The row must be at least as high as all its pieces one under the other, or the last ones
        // would be cut off.
        EXPECT_GE(place.height(), int(lignes.size()) * mesure.height());
        EXPECT_GE(lignes.size(), 2);
    }
    // Blanks stay the places where a line breaks: "[Attention]" is not cut.
    EXPECT_TRUE(cueillon::LignesAffichees(avecBlancs, liste->font(), largeur - 6).first().startsWith(QStringLiteral("[Attention] ")));
    rapport.close();
}
