// The selection and the download run, against servers on 127.0.0.1: report lines, the list kept in
// step, pauses, stops, failed entries, followed links and unpacked archives.
#include "CueillonTest.h"
#include "ServeurHttpTest.h"
#include "downloader/core/ListeFichiers.h"
#include "downloader/core/ParametresCueillon.h"
#include "downloader/core/TelechargementSelection.h"
#include "downloader/core/TransfertFichier.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "platform/TransfertHttp.h"
#include "shared/TableOptions.h"
#include "zip_outils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Environnement {
    QTemporaryDir racine;
    QString dossier() const { return racine.path() + QStringLiteral("/"); }
    QString destination() const { return dossier() + QStringLiteral("Photos/"); }
    Environnement()
    {
        QDir().mkpath(dossier() + QStringLiteral("Tmp"));
        QDir().mkpath(destination());
        ChargeDefinitionsCueillon(dossier());
        option("CHEMIN_DESTINATION_FICHIER_SOURCE", dossier() + QStringLiteral("Photos"));
    }
    void option(const char *cle, const QString &valeur) { ModifieValeurOption(QString::fromLatin1(cle), valeur); }
    // The list as a search left it, and the entries shown (column 1).
    QStringList ecritListe(const QStringList &lignes)
    {
        LignesListe l;
        l.lignes = lignes;
        EcritListe(CheminListeLocale(), l);
        QStringList textes;
        for (const QString &x : lignes)
            textes << x.section(QLatin1Char('\t'), 0, 0);
        return textes;
    }
    QStringList liste() const
    {
        LignesListe l;
        LitListe(CheminListeLocale(), l);
        return l.lignes;
    }
};

// One run with its report, selection list and pause window as plain lists.
struct Execution {
    TelechargementSelection run;
    QStringList rapport;
    QStringList sources;
    QList<int> pauses;
    QStringList tempsPause;
    int nbTermine = -1;
    explicit Execution(TransfertHttp &inet) : run(inet)
    {
        run.DefinitIntervallePause(1);
        QObject::connect(&run, &TelechargementSelection::debut, [this]() { rapport.clear(); });
        QObject::connect(&run, &TelechargementSelection::ligneAjoutee, [this](const QString &l) { rapport << l; });
        QObject::connect(&run, &TelechargementSelection::derniereLigneModifiee, [this](const QString &l) {
            if (!rapport.isEmpty())
                rapport.last() = l;
        });
        QObject::connect(&run, &TelechargementSelection::entreeRetiree, [this](int i) { sources.removeAt(i); });
        QObject::connect(&run, &TelechargementSelection::pauseDebut, [this](int s) { pauses << s; });
        QObject::connect(&run, &TelechargementSelection::tempsPauseAffiche, [this](const QString &t) { tempsPause << t; });
        QObject::connect(&run, &TelechargementSelection::termine, [this](int n) { nbTermine = n; });
    }
    bool lance(const QStringList &textes, const QList<bool> &selection)
    {
        sources = textes;
        nbTermine = -1;
        if (!run.Demarre(textes, selection, ConnexionCueillon()))
            return false;
        return AttendQue([this]() { return !run.EnCours(); }, 60);
    }
};

QList<bool> selection(int n, std::initializer_list<int> choisis)
{
    QList<bool> s(n, false);
    for (int i : choisis)
        s[i] = true;
    return s;
}

}  // namespace

TEST(Telechargement, TaillesEnTexte)
{
    struct Cas { double octets; bool sansDecimales; const char *attendu; };
    const Cas cas[] = {
        {0, false, "0 octet"}, {1, false, "1 octet"}, {2, false, "2 octets"}, {1023, true, "1023 octets"},
        {1536, false, "1,5 Ko"}, {1536, true, "1 Ko"}, {1048575, false, "1023,99 Ko"}, {1048576, false, "1 Mo"},
        {5.5 * 1048576, false, "5,5 Mo"}, {1073741824, false, "1 Go"}, {3.0 * 1073741824 + 1, true, "3 Go"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(TailleEnTexte(c.octets, c.sansDecimales), QString::fromUtf8(c.attendu)) << c.octets;
    EXPECT_EQ(TexteTempsPause(1), QStringLiteral("1 seconde"));
    EXPECT_EQ(TexteTempsPause(30), QStringLiteral("30 secondes"));
}

TEST(Telechargement, ResumeDeLaSelection)
{
    Environnement e;
    e.ecritListe({QStringLiteral("a\t1024"), QStringLiteral("b\t99"), QStringLiteral("c\t512")});
    RepondeurScripte r;
    EXPECT_EQ(InfoSelection(selection(3, {0, 2})).texte, QStringLiteral("2 sélections"));
    e.option("CALCULER_TAILLE_SELECTION", QStringLiteral("O"));
    e.option("COLONNE_TAILLE", QStringLiteral("2"));
    const ResumeSelection s = InfoSelection(selection(3, {0, 2}));
    EXPECT_EQ(s.nbSelection, 2);
    EXPECT_EQ(s.texte, QStringLiteral("2 sélections - 1,5 Ko"));
    EXPECT_EQ(InfoSelection(selection(3, {1})).texte, QStringLiteral("1 sélection - 99 octets"));
    EXPECT_EQ(InfoSelection(selection(3, {})).texte, QStringLiteral("0 sélection - 0 octet"));
    EXPECT_TRUE(r.vues.empty());
    QFile::remove(CheminListeLocale());
    const ResumeSelection absente = InfoSelection(selection(3, {0}));
    EXPECT_FALSE(absente.listeDisponible);
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("La liste des fichiers du serveur n'est plus disponible !")});
}

TEST(Telechargement, DeuxEntreesSurCinqEtLaListeSuit)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    QStringList lignes;
    for (const char *nom : {"un", "deux", "trois", "quatre", "cinq"}) {
        serveur.ajoute(QStringLiteral("/Zip/%1.CRY").arg(QLatin1String(nom)), QByteArray(nom).repeated(100));
        lignes << QStringLiteral("%1.CRY\t%2").arg(QLatin1String(nom)).arg(100 * qstrlen(nom));
    }
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip")));
    const QStringList textes = e.ecritListe(lignes);
    TransfertHttp inet;
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(textes, selection(5, {1, 3})));
    EXPECT_EQ(x.nbTermine, 2);
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("2 fichiers téléchargés avec succès.")});
    EXPECT_EQ(x.rapport, (QStringList{QStringLiteral("[OK] deux.CRY (400 octets)"), QStringLiteral("[OK] quatre.CRY (600 octets)")}));
    EXPECT_EQ(x.sources, (QStringList{"un.CRY", "trois.CRY", "cinq.CRY"}));
    EXPECT_EQ(e.liste(), (QStringList{lignes[0], lignes[2], lignes[4]}));
    EXPECT_EQ(testsupport::readBytes(e.destination() + QStringLiteral("quatre.CRY")), QByteArray("quatre").repeated(100));
    EXPECT_TRUE(x.pauses.isEmpty());

    // A new selection maps to the right lines.
    Execution y(inet);
    RepondeurScripte r2;
    ASSERT_TRUE(y.lance(x.sources, selection(3, {2})));
    EXPECT_EQ(y.rapport, QStringList{QStringLiteral("[OK] cinq.CRY (400 octets)")});
    EXPECT_EQ(e.liste(), (QStringList{lignes[0], lignes[2]}));
    EXPECT_EQ(r2.textes(), QStringList{QStringLiteral("Un fichier téléchargé avec succès.")});
}

TEST(Telechargement, EntreeEnEchecRestePourUnAutreEssai)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/bon.CRY"), QByteArray("bon"));
    ServeurHttpTest::Route tronque;
    tronque.corps = "debut";
    tronque.longueurAnnoncee = 50;
    serveur.ajoute(QStringLiteral("/Zip/tronque.CRY"), tronque);
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip/")));
    // An earlier copy of a file whose new download fails stays as it was.
    testsupport::writeBytes(e.destination() + QStringLiteral("tronque.CRY"), "ancienne copie");
    const QStringList textes = e.ecritListe({QStringLiteral("absent.CRY"), QStringLiteral("bon.CRY"), QStringLiteral("tronque.CRY")});
    TransfertHttp inet;
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(textes, selection(3, {0, 1, 2})));
    EXPECT_EQ(x.rapport,
              (QStringList{QStringLiteral("[Erreur] absent.CRY"),
                           QStringLiteral("[Attention] absent.CRY non téléchargé : réponse du serveur : 404 Not Found"),
                           QStringLiteral("[OK] bon.CRY (3 octets)"), QStringLiteral("[Erreur] tronque.CRY"),
                           QStringLiteral("[Attention] tronque.CRY non téléchargé : connexion coupée avant la fin du "
                                          "fichier (5 octets reçus sur 50 octets)")}));
    EXPECT_EQ(x.sources, (QStringList{"absent.CRY", "tronque.CRY"}));
    EXPECT_EQ(e.liste(), (QStringList{"absent.CRY", "tronque.CRY"}));
    EXPECT_EQ(testsupport::readBytes(e.destination() + QStringLiteral("tronque.CRY")), QByteArray("ancienne copie"));
    EXPECT_FALSE(QFile::exists(e.destination() + QStringLiteral("absent.CRY")));
    EXPECT_EQ(QDir(e.destination()).entryList(QDir::Files).size(), 2);
}

TEST(Telechargement, RefusAvantLaBoucle)
{
    Environnement e;
    const QStringList textes = e.ecritListe({QStringLiteral("a"), QStringLiteral("b")});
    TransfertHttp inet;
    TelechargementSelection run(inet);
    RepondeurScripte r;
    EXPECT_FALSE(run.Demarre(textes, selection(2, {}), ConnexionCueillon()));
    e.option("CHEMIN_DESTINATION_FICHIER_SOURCE", e.dossier() + QStringLiteral("Absent"));
    EXPECT_FALSE(run.Demarre(textes, selection(2, {0}), ConnexionCueillon()));
    e.option("CHEMIN_DESTINATION_FICHIER_SOURCE", QString());
    EXPECT_FALSE(run.Demarre(textes, selection(2, {0}), ConnexionCueillon()));
    EXPECT_EQ(r.textes(), (QStringList{QStringLiteral("Aucune sélection effectuée !"),
                                       QStringLiteral("Le chemin de destination ") + e.dossier() +
                                           QStringLiteral("Absent/ n'existe pas !"),
                                       QStringLiteral("Le chemin de destination / n'existe pas !")}));

    // An existing folder outside the program folder, whatever the way it is named, is refused.
    QTemporaryDir dehors;
    ASSERT_TRUE(QFile::link(dehors.path(), e.dossier() + QStringLiteral("Lien")));
    const QString refuses[] = {dehors.path(), e.dossier() + QStringLiteral("Photos/../../") +
                                                  QFileInfo(dehors.path()).fileName(),
                               e.dossier() + QStringLiteral("Lien")};
    for (const QString &d : refuses) {
        r.vues.clear();
        e.option("CHEMIN_DESTINATION_FICHIER_SOURCE", d);
        EXPECT_FALSE(run.Demarre(textes, selection(2, {0}), ConnexionCueillon()));
        EXPECT_EQ(r.textes(), QStringList{MessageDestinationRefusee(AvecSeparateurFinal(d))});
    }
    EXPECT_EQ(r.textes().value(0), QStringLiteral("Le chemin de destination ") + e.dossier() +
                                       QString::fromUtf8("Lien/ est refusé : il n'est pas dans le dossier du programme."));
    EXPECT_FALSE(run.EnCours());
}

TEST(Telechargement, NomLocalQuiSortiraitDuDossierRefuse)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/setup.exe"), QByteArray("programme"));
    e.option("NUM_COLONNE_TELECHARGEE", QStringLiteral("2"));
    e.option("NUM_COLONNE_NOUVEAUFICHIER", QStringLiteral("3"));
    const QString adresse = serveur.adresse(QStringLiteral("/Zip/setup.exe"));
    const QStringList textes =
        e.ecritListe({QStringLiteral("Mauvais\t") + adresse + QStringLiteral("\t../../dehors.exe"),
                      QStringLiteral("Absolu\t") + adresse + QStringLiteral("\t/tmp/absolu.exe"),
                      QStringLiteral("Bon\t") + adresse + QStringLiteral("\tSetup Mijotin.exe"),
                      QStringLiteral("Sans nom\t") + adresse + QStringLiteral("\t"),
                      // No name at all: neither the column nor the address gives one.
                      QStringLiteral("Vide\t") + serveur.adresse(QStringLiteral("/Zip/")) + QStringLiteral("\t"),
                      // A NUL would cut the name short where the file is created.
                      QStringLiteral("Nul\t") + adresse + QStringLiteral("\tun") + QChar(0) + QStringLiteral("deux.pdf")});
    // An earlier file of that name that could be run: the new one replaces it and cannot.
    const QString ancien = e.destination() + QStringLiteral("Setup Mijotin.exe");
    ASSERT_TRUE(testsupport::writeBytes(ancien, "ancien"));
    ASSERT_TRUE(QFile::setPermissions(ancien, QFile::permissions(ancien) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                                  QFileDevice::ExeGroup | QFileDevice::ExeOther));
    TransfertHttp inet;
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(textes, selection(6, {0, 1, 2, 3, 4, 5})));
    // Each refusal gives its own reason, in its message and in the report; the NUL is shown as a visible mark.
    const QStringList raisons{
        QStringLiteral("Le nom de fichier ../../dehors.exe est refusé : il sortirait du dossier de destination."),
        QStringLiteral("Le nom de fichier /tmp/absolu.exe est refusé : il sortirait du dossier de destination."),
        QStringLiteral("Le nom de fichier est refusé : il est vide."),
        QStringLiteral("Le nom de fichier un\u2400deux.pdf est refusé : il contient un caractère nul.")};
    EXPECT_EQ(x.rapport, (QStringList{QStringLiteral("[Erreur] Mauvais"), QStringLiteral("[Attention] ") + raisons[0],
                                      QStringLiteral("[Erreur] Absolu"), QStringLiteral("[Attention] ") + raisons[1],
                                      QStringLiteral("[OK] Bon (9 octets)"), QStringLiteral("[OK] Sans nom (9 octets)"),
                                      QStringLiteral("[Erreur] Vide"), QStringLiteral("[Attention] ") + raisons[2],
                                      QStringLiteral("[Erreur] Nul"), QStringLiteral("[Attention] ") + raisons[3]}));
    EXPECT_EQ(r.textes().mid(0, 4), raisons);
    EXPECT_FALSE(QFile::exists(e.destination() + QStringLiteral("un")));
    EXPECT_EQ(QDir(e.destination()).entryList(QDir::Files), (QStringList{"Setup Mijotin.exe", "setup.exe"}));
    EXPECT_FALSE(QFile::exists(e.dossier() + QStringLiteral("../dehors.exe")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/absolu.exe")));
    EXPECT_TRUE(QFile::exists(e.destination() + QStringLiteral("Setup Mijotin.exe")));
    EXPECT_TRUE(QFile::exists(e.destination() + QStringLiteral("setup.exe")));  // empty column: the address's name
    for (const char *nom : {"Setup Mijotin.exe", "setup.exe"}) {
        const QString f = e.destination() + QString::fromLatin1(nom);
        EXPECT_EQ(testsupport::readBytes(f), QByteArray("programme")) << nom;
        EXPECT_FALSE(QFileInfo(f).isExecutable()) << nom;
        EXPECT_FALSE(QFile::permissions(f) & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)) << nom;
    }
}

// Names a list or a page serves with control characters (or blanks only) are refused with their reason
// and nothing is written or handed to the desktop, even when the file would be opened after the run.
TEST(Telechargement, NomsServisAvecDesCaracteresDeControleRefuses)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/manuel.pdf"), QByteArray("%PDF-1.4 manuel"));
    // Line ends and TABs of a page separate words: the other control characters can reach a link's name.
    const QByteArray page = "<a href=\"esc\x1b[0m.pdf\">1</a> <a href=\"cloche\x07.pdf\">2</a> "
                            "<a href=\"un\x01.pdf\">3</a> <a href=\"del\x7f.pdf\">4</a> "
                            "<a href=\"c1\xc2\x85.pdf\">5</a>";
    serveur.ajoute(QStringLiteral("/Zip/liens.html"), page);
    e.option("NUM_COLONNE_TELECHARGEE", QStringLiteral("2"));
    e.option("NUM_COLONNE_NOUVEAUFICHIER", QStringLiteral("3"));
    e.option("LANCER_APRES_TELECHARGEMENT", QStringLiteral("O"));
    const QString adresse = serveur.adresse(QStringLiteral("/Zip/manuel.pdf"));
    const struct {
        const char *texte;
        QString nom;
        const char *affiche;
        const char *raison;
    } noms[] = {
        {"Esc", QStringLiteral("esc\x1b[0m.pdf"), "esc\u241B[0m.pdf", "il contient un caractère de contrôle"},
        {"Un", QStringLiteral("un\x01.pdf"), "un\u2401.pdf", "il contient un caractère de contrôle"},
        {"Cloche", QStringLiteral("cloche\x07.pdf"), "cloche\u2407.pdf", "il contient un caractère de contrôle"},
        {"Del", QStringLiteral("del\x7f.pdf"), "del\u2421.pdf", "il contient un caractère de contrôle"},
        {"C1", QString::fromUtf8("c1\u009b31m.pdf"), "c1<9B>31m.pdf", "il contient un caractère de contrôle"},
        {"Blancs", QStringLiteral("   "), nullptr, "il n'est fait que d'espaces"},
    };
    LignesListe liste;
    liste.utf8 = true;  // the C1 control comes in UTF-8
    QStringList textes;
    for (const auto &n : noms) {
        liste.lignes << QLatin1String(n.texte) + QLatin1Char('\t') + adresse + QLatin1Char('\t') + n.nom;
        textes << QLatin1String(n.texte);
    }
    ASSERT_TRUE(EcritListe(CheminListeLocale(), liste));
    const auto message = [](const char *affiche, const char *raison) {
        return affiche ? QStringLiteral("Le nom de fichier %1 est refusé : %2.").arg(QString::fromUtf8(affiche), QString::fromUtf8(raison))
                       : QStringLiteral("Le nom de fichier est refusé : %1.").arg(QString::fromUtf8(raison));
    };
    ShellEnregistreur shell;
    TransfertHttp inet;
    {
        // The escape sequence alone: were it saved, it would be the one file opened after the run.
        Execution x(inet);
        RepondeurScripte r;
        ASSERT_TRUE(x.lance(textes, selection(6, {0})));
        const QString m = message(noms[0].affiche, noms[0].raison);
        EXPECT_EQ(x.rapport, (QStringList{QStringLiteral("[Erreur] Esc"), QStringLiteral("[Attention] ") + m}));
        EXPECT_EQ(r.textes(), (QStringList{m, QStringLiteral("Aucun fichier téléchargé.")}));
        EXPECT_EQ(x.nbTermine, 0);
        EXPECT_FALSE(FinApresTelechargement(x.nbTermine, x.run.DernierFichier()));
    }
    {
        Execution x(inet);
        RepondeurScripte r;
        ASSERT_TRUE(x.lance(textes, selection(6, {1, 2, 3, 4, 5})));
        QStringList rapport, messages;
        for (const auto &n : noms) {
            if (n.texte == noms[0].texte)
                continue;
            messages << message(n.affiche, n.raison);
            rapport << QStringLiteral("[Erreur] ") + QLatin1String(n.texte) << QStringLiteral("[Attention] ") + messages.last();
        }
        EXPECT_EQ(x.rapport, rapport);
        EXPECT_EQ(r.textes(), messages + QStringList{QStringLiteral("Aucun fichier téléchargé.")});
        EXPECT_EQ(x.sources, textes);
        EXPECT_EQ(e.liste(), liste.lignes);
    }
    {
        // The links of a page.
        e.option("NUM_COLONNE_TELECHARGEE", QStringLiteral("1"));
        e.option("NUM_COLONNE_NOUVEAUFICHIER", QString());
        e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip/")));
        e.option("ADRESSE_BASE_LIENS_INTERNET", serveur.adresse(QStringLiteral("/Zip/")));
        e.option("CONSERVER_LIEN_TELECHARGE", QStringLiteral("N"));
        Execution x(inet);
        RepondeurScripte r;
        ASSERT_TRUE(x.lance(e.ecritListe({QStringLiteral("liens.html")}), selection(1, {0})));
        QStringList rapport{QStringLiteral("[OK] liens.html (") + TailleEnTexte(double(page.size()), false) +
                            QStringLiteral(")")};
        const char *const affiches[] = {"esc\u241B[0m.pdf", "cloche\u2407.pdf", "un\u2401.pdf", "del\u2421.pdf",
                                        "c1<85>.pdf"};
        QStringList messages;
        for (const char *a : affiches) {
            messages << message(a, "il contient un caractère de contrôle");
            rapport << QStringLiteral("[Erreur] ") + QString::fromUtf8(a) << QStringLiteral("[Attention] ") + messages.last();
        }
        EXPECT_EQ(x.rapport, rapport);
        EXPECT_EQ(r.textes(), messages + QStringList{QStringLiteral("Aucun fichier téléchargé.")});
    }
    EXPECT_TRUE(shell.appels.empty());
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral(".pdf")).isEmpty());
    EXPECT_TRUE(QDir(e.destination()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A transfer that fails says why on the line after its "[Erreur]" line: no answer within the delay (at
// all, or in the middle of the body), the connection cut in the middle of the body, an HTTP status, a
// connection refused, an empty file. Nothing is kept and nothing is opened.
TEST(Telechargement, UnTransfertEnEchecDitPourquoi)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route muet;
    muet.muet = true;
    serveur.ajoute(QStringLiteral("/p/muet.pdf"), muet);
    ServeurHttpTest::Route coupe;
    coupe.corps = QByteArray(1000, 'c');
    coupe.longueurAnnoncee = 4096;
    serveur.ajoute(QStringLiteral("/p/coupe.pdf"), coupe);
    ServeurHttpTest::Route silence;
    silence.corps = QByteArray(2048, 's');
    silence.longueurAnnoncee = 8192;
    silence.bloque = true;
    serveur.ajoute(QStringLiteral("/p/silence.pdf"), silence);
    ServeurHttpTest::Route panne;
    panne.statut = 500;
    panne.corps = "panne";
    serveur.ajoute(QStringLiteral("/p/panne.pdf"), panne);
    serveur.ajoute(QStringLiteral("/p/vide.pdf"), QByteArray());
    // A port nobody listens on any more.
    quint16 portFerme = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        portFerme = s.serverPort();
    }
    e.option("NUM_COLONNE_TELECHARGEE", QStringLiteral("2"));
    e.option("LANCER_APRES_TELECHARGEMENT", QStringLiteral("O"));
    const QStringList lignes{
        QStringLiteral("Muet\t") + serveur.adresse(QStringLiteral("/p/muet.pdf")),
        QStringLiteral("Coupé\t") + serveur.adresse(QStringLiteral("/p/coupe.pdf")),
        QStringLiteral("Silence\t") + serveur.adresse(QStringLiteral("/p/silence.pdf")),
        QStringLiteral("Absent\t") + serveur.adresse(QStringLiteral("/p/absent.pdf")),
        QStringLiteral("Panne\t") + serveur.adresse(QStringLiteral("/p/panne.pdf")),
        QStringLiteral("Vide\t") + serveur.adresse(QStringLiteral("/p/vide.pdf")),
        QStringLiteral("Fermé\thttp://127.0.0.1:%1/p/ferme.pdf").arg(portFerme),
    };
    const QStringList textes = e.ecritListe(lignes);
    ShellEnregistreur shell;
    TransfertHttp inet;
    inet.DefinitDelai(1);
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(textes, selection(7, {0, 1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(x.rapport,
              (QStringList{QStringLiteral("[Erreur] Muet"),
                           QStringLiteral("[Attention] Muet non téléchargé : pas de réponse du serveur dans le délai de 1 seconde"),
                           QStringLiteral("[Erreur] Coupé"),
                           QStringLiteral("[Attention] Coupé non téléchargé : connexion coupée avant la fin du fichier "
                                          "(1000 octets reçus sur 4 Ko)"),
                           QStringLiteral("[Erreur] Silence"),
                           QStringLiteral("[Attention] Silence non téléchargé : pas de réponse du serveur dans le délai de "
                                          "1 seconde (2 Ko reçus sur 8 Ko)"),
                           QStringLiteral("[Erreur] Absent"),
                           QStringLiteral("[Attention] Absent non téléchargé : réponse du serveur : 404 Not Found"),
                           QStringLiteral("[Erreur] Panne"),
                           QStringLiteral("[Attention] Panne non téléchargé : réponse du serveur : 500 Internal Server Error"),
                           QStringLiteral("[Erreur] Vide"),
                           QStringLiteral("[Attention] Vide non téléchargé : le serveur a envoyé un fichier vide"),
                           QStringLiteral("[Erreur] Fermé"),
                           QStringLiteral("[Attention] Fermé non téléchargé : connexion refusée par le serveur")}));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Aucun fichier téléchargé.")});
    EXPECT_EQ(x.nbTermine, 0);
    EXPECT_EQ(x.sources, textes);
    EXPECT_EQ(e.liste(), lignes);
    EXPECT_TRUE(shell.appels.empty());
    EXPECT_TRUE(QDir(e.destination()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Telechargement, PausesParNombreEtParTaille)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    QStringList lignes;
    for (int i = 1; i <= 4; ++i) {
        serveur.ajoute(QStringLiteral("/Zip/f%1").arg(i), QByteArray(3000, char('a' + i)));
        lignes << QStringLiteral("f%1").arg(i);
    }
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip")));
    TransfertHttp inet;
    {
        // Three files, a pause every two: once, after the second, never after the last; 2 s when empty.
        e.option("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT", QStringLiteral("O"));
        e.option("NB_FICHIERS_TELECHARGES_AVANT_PAUSE", QStringLiteral("2"));
        RepondeurScripte r;
        Execution x(inet);
        const QStringList textes = e.ecritListe(lignes.mid(0, 3));
        std::vector<int> faitsAvantPause;
        QObject::connect(&x.run, &TelechargementSelection::pauseDebut,
                         [&]() { faitsAvantPause.push_back(x.run.NbTelecharges()); });
        ASSERT_TRUE(x.lance(textes, selection(3, {0, 1, 2})));
        EXPECT_EQ(x.pauses, QList<int>{2});
        EXPECT_EQ(faitsAvantPause, std::vector<int>{2});
        EXPECT_EQ(x.tempsPause, (QStringList{"2 secondes", "1 seconde", "0 seconde"}));
        EXPECT_EQ(x.nbTermine, 3);
    }
    {
        // A count of 0 means no pause (and no division by zero).
        e.option("NB_FICHIERS_TELECHARGES_AVANT_PAUSE", QStringLiteral("0"));
        RepondeurScripte r;
        Execution x(inet);
        ASSERT_TRUE(x.lance(e.ecritListe(lignes.mid(0, 3)), selection(3, {0, 1, 2})));
        EXPECT_TRUE(x.pauses.isEmpty());
        EXPECT_EQ(x.nbTermine, 3);
    }
    {
        // Size pause at 4 Ko: after the second file (5 Ko), counting again from there; not after the last.
        e.option("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT", QStringLiteral("N"));
        e.option("PAUSE_SELON_TAILLE", QStringLiteral("O"));
        e.option("TAILLE_DECLENCHE_PAUSE", QStringLiteral("4"));
        e.option("DUREE_PAUSE_SELON_TAILLE", QStringLiteral("3"));
        RepondeurScripte r;
        Execution x(inet);
        std::vector<int> faitsAvantPause;
        QObject::connect(&x.run, &TelechargementSelection::pauseDebut,
                         [&]() { faitsAvantPause.push_back(x.run.NbTelecharges()); });
        ASSERT_TRUE(x.lance(e.ecritListe(lignes), selection(4, {0, 1, 2, 3})));
        EXPECT_EQ(x.pauses, QList<int>{3});
        EXPECT_EQ(faitsAvantPause, std::vector<int>{2});
        EXPECT_EQ(x.nbTermine, 4);
    }
    {
        // Both pauses after the same file follow each other; a stop in the first ends the run at once.
        e.option("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT", QStringLiteral("O"));
        e.option("NB_FICHIERS_TELECHARGES_AVANT_PAUSE", QStringLiteral("1"));
        e.option("TAILLE_DECLENCHE_PAUSE", QStringLiteral("1"));
        e.option("DUREE_PAUSE_SELON_TAILLE", QStringLiteral("1000"));
        RepondeurScripte r;
        Execution x(inet);
        const qsizetype requetesAvant = serveur.requetes.size();
        QObject::connect(&x.run, &TelechargementSelection::pauseDebut, [&]() {
            QTimer::singleShot(0, &x.run, [&]() { EXPECT_TRUE(x.run.ArretPause()); });
        });
        ASSERT_TRUE(x.lance(e.ecritListe(lignes), selection(4, {0, 1, 2, 3})));
        EXPECT_EQ(x.pauses, QList<int>{1000});
        EXPECT_EQ(x.nbTermine, 1);
        EXPECT_EQ(r.textes(), (QStringList{QStringLiteral("Êtes-vous sûr de vouloir interrompre le téléchargement ?"),
                                           QStringLiteral("Un fichier téléchargé avec succès.")}));
        EXPECT_TRUE(serveur.requetes.mid(requetesAvant).filter(QStringLiteral("/Zip/f2")).isEmpty());
    }
}

TEST(Telechargement, ArretPendantUnTransfert)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/a"), QByteArray("a"));
    ServeurHttpTest::Route lent;
    lent.corps = QByteArray(1000, 'b');
    lent.longueurAnnoncee = 100000;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/Zip/b"), lent);
    serveur.ajoute(QStringLiteral("/Zip/c"), QByteArray("c"));
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip")));
    TransfertHttp inet;
    Execution x(inet);
    struct JaugeStop : JaugeTransfert {
        TelechargementSelection *run = nullptr;
        void Initialise() override {}
        void Affiche(int pourcentage, const QString &) override
        {
            if (pourcentage < 100)  // the transfer of "b", which never ends
                QTimer::singleShot(0, run, [r = run]() { r->ArretRapport(); });
        }
        void Masque() override {}
    } jauge;
    jauge.run = &x.run;
    x.run.DefinitJauge(&jauge);
    RepondeurScripte r;
    r.prevoitReponse(ReponseMessage::Oui);
    ASSERT_TRUE(x.lance(e.ecritListe({"a", "b", "c"}), selection(3, {0, 1, 2})));
    EXPECT_EQ(x.rapport, (QStringList{QStringLiteral("[OK] a (1 octet)"), QStringLiteral("[Arrêt demandé] b")}));
    EXPECT_EQ(r.textes().first(), QStringLiteral("Êtes-vous sûr de vouloir interrompre le téléchargement (le fichier "
                                                 "commencé ne sera pas conservé) ?"));
    EXPECT_EQ(x.nbTermine, 1);
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("/Zip/c")).isEmpty());
    EXPECT_FALSE(QFile::exists(e.destination() + QStringLiteral("b")));
    EXPECT_EQ(e.liste(), (QStringList{"b", "c"}));
}

namespace {
// Builds a ZIP archive with the zip tool; false when the tool failed.
bool creeZip(const QString &dossier, const QString &archive, const QStringList &fichiers)
{
    QProcess p;
    p.setWorkingDirectory(dossier);
    p.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), archive} + fichiers);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}
}  // namespace

TEST(Telechargement, PageDontLesLiensSontSuivisEtDecompresses)
{
    Environnement e;
    QTemporaryDir site;
    // The archive, made by zip: a photo and a file in a folder.
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("src/photo1.jpg")), QByteArray(5000, 'p')));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("src/sous/recette.txt")), "Tarte"));
    QDir().mkpath(site.filePath(QStringLiteral("Zip/pages")));
    ASSERT_TRUE(creeZip(site.filePath(QStringLiteral("src")), site.filePath(QStringLiteral("Zip/pages/photos.zip")),
                        {QStringLiteral("photo1.jpg"), QStringLiteral("sous/recette.txt")}));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/pages/page1.html")),
                                        "<html><body>\n<a href=\"photos.zip\">Les photos</a>\n"
                                        "<a href=\"lisezmoi.txt\">Lisez-moi</a>\n<img src=\"logo.gif\">\n</body></html>\n"));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/pages/page2.html")),
                                        "<html><a href=\"absent.zip\">x</a> <a href=\"photos.zip\">y</a></html>"));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/pages/vide.html")), "<html>rien</html>"));
    ServeurPython serveur;
    ASSERT_TRUE(serveur.demarre(site.path()));

    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip/pages/")));
    e.option("CONSERVER_LIEN_TELECHARGE", QStringLiteral("N"));
    e.option("ADRESSE_BASE_LIENS_INTERNET", serveur.adresse(QStringLiteral("/Zip/pages/")));
    e.option("CONSERVER_UNE_SEULE_EXTENSION", QStringLiteral("zip"));
    e.option("DECOMPRESSER_LIEN_ZIP", QStringLiteral("O"));
    // An unpacked file replaces one that could be run, and cannot.
    const QString ancien = e.destination() + QStringLiteral("photo1.jpg");
    ASSERT_TRUE(testsupport::writeBytes(ancien, "ancien"));
    ASSERT_TRUE(QFile::setPermissions(ancien, QFile::permissions(ancien) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                                  QFileDevice::ExeGroup | QFileDevice::ExeOther));
    TransfertHttp inet;
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(e.ecritListe({"page1.html", "page2.html", "vide.html"}), selection(3, {0, 1, 2})));
    const QString taillePage = TailleEnTexte(double(QFileInfo(site.filePath(QStringLiteral("Zip/pages/page1.html"))).size()), false);
    const QString tailleZip = TailleEnTexte(double(QFileInfo(site.filePath(QStringLiteral("Zip/pages/photos.zip"))).size()), false);
    EXPECT_EQ(x.rapport.mid(0, 2), (QStringList{QStringLiteral("[OK] page1.html (") + taillePage + QStringLiteral(")"),
                                                QStringLiteral("[OK] photos.zip (") + tailleZip + QStringLiteral(")")}));
    // page2: one link fails, so the entry does not count although its last link succeeded.
    EXPECT_TRUE(x.rapport.contains(QStringLiteral("[Erreur] absent.zip")));
    EXPECT_TRUE(x.rapport.contains(QStringLiteral("[Attention] Aucun lien dans le fichier téléchargé")));
    EXPECT_EQ(x.nbTermine, 1);
    EXPECT_EQ(x.sources, (QStringList{"page2.html", "vide.html"}));
    EXPECT_EQ(testsupport::readBytes(e.destination() + QStringLiteral("photo1.jpg")), QByteArray(5000, 'p'));
    EXPECT_FALSE(QFileInfo(e.destination() + QStringLiteral("photo1.jpg")).isExecutable());
    EXPECT_FALSE(QFileInfo(e.destination() + QStringLiteral("sous/recette.txt")).isExecutable());
    EXPECT_EQ(testsupport::readBytes(e.destination() + QStringLiteral("sous/recette.txt")), QByteArray("Tarte"));
    // Pages and archives are gone once used.
    for (const char *parti : {"page1.html", "page2.html", "vide.html", "photos.zip", "lisezmoi.txt", "logo.gif"})
        EXPECT_FALSE(QFile::exists(e.destination() + QLatin1String(parti))) << parti;
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Un fichier téléchargé avec succès.")});
}

TEST(Telechargement, EntreeDArchiveNonPriseEnChargeSignaleeAuRapport)
{
    Environnement e;
    QTemporaryDir site;
    // A BZip2 entry beside a Deflate one: the second is unpacked, the first named in the report.
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("p/a.zip")),
                                        ziptest::construitZip({{"b.txt", "bzip2", 12}, {"bon.txt", "bon"}})));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("p/page.html")), "<a href=\"a.zip\">a</a>"));
    ServeurPython serveur;
    ASSERT_TRUE(serveur.demarre(site.path()));
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/p/")));
    e.option("CONSERVER_LIEN_TELECHARGE", QStringLiteral("N"));
    e.option("ADRESSE_BASE_LIENS_INTERNET", serveur.adresse(QStringLiteral("/p/")));
    e.option("DECOMPRESSER_LIEN_ZIP", QStringLiteral("O"));
    TransfertHttp inet;
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(e.ecritListe({"page.html"}), selection(1, {0})));
    ASSERT_EQ(x.rapport.size(), 3);
    EXPECT_TRUE(x.rapport[1].startsWith(QStringLiteral("[OK] a.zip (")));
    EXPECT_EQ(x.rapport[2],
              QStringLiteral("[Attention] b.txt non décompressé : méthode de compression BZip2 non prise en charge"));
    EXPECT_EQ(x.nbTermine, 1);
    EXPECT_EQ(testsupport::readBytes(e.destination() + QStringLiteral("bon.txt")), QByteArray("bon"));
    EXPECT_FALSE(QFile::exists(e.destination() + QStringLiteral("b.txt")));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Un fichier téléchargé avec succès.")});
}

// Archives reached through pages of links from which no file can be unpacked: only LZMA entries, only
// AES entries, or the ZIP64 format. Each is a failed unpacking: the entry is not counted and stays in the
// list, and nothing is left in the destination.
TEST(Telechargement, ArchiveDontRienNeSeDecompresseEstUnEchec)
{
    for (const char *p : {"python3", "7z"})
        if (!ziptest::programmeDisponible(QString::fromLatin1(p)))
            GTEST_SKIP() << p << " is not installed";
    Environnement e;
    QTemporaryDir atelier;
    const QString a = atelier.path() + QLatin1Char('/');
    ASSERT_TRUE(testsupport::writeBytes(a + QStringLiteral("recette.txt"), QByteArray("Tarte aux pommes\n").repeated(50)));
    ASSERT_EQ(ziptest::lance(QStringLiteral("python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys, zipfile\n"
                                             "with zipfile.ZipFile(sys.argv[1] + 'lzma.zip', 'w', zipfile.ZIP_LZMA) as z:\n"
                                             "    z.write(sys.argv[1] + 'recette.txt', 'recette.txt')\n"
                                             "with zipfile.ZipFile(sys.argv[1] + 'z64.zip', 'w') as z:\n"
                                             "    with z.open('recette.txt', 'w', force_zip64=True) as f:\n"
                                             "        f.write(b'Tarte')\n"),
                              a},
                             a),
              0);
    ASSERT_EQ(ziptest::lance(QStringLiteral("7z"), {"a", "-tzip", "-pSECRET", "-mem=AES256", a + "aes.zip", "recette.txt"}, a), 0);

    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    QStringList lignes;
    for (const char *nom : {"lzma", "aes", "z64"}) {
        const QString n = QString::fromLatin1(nom);
        serveur.ajoute(QStringLiteral("/p/%1.zip").arg(n), testsupport::readBytes(a + n + QStringLiteral(".zip")));
        serveur.ajoute(QStringLiteral("/p/%1.html").arg(n), QStringLiteral("<a href=\"%1.zip\">%1</a>").arg(n).toUtf8());
        lignes << n + QStringLiteral(".html");
    }
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/p/")));
    e.option("ADRESSE_BASE_LIENS_INTERNET", serveur.adresse(QStringLiteral("/p/")));
    e.option("CONSERVER_LIEN_TELECHARGE", QStringLiteral("N"));
    e.option("DECOMPRESSER_LIEN_ZIP", QStringLiteral("O"));
    TransfertHttp inet;
    Execution x(inet);
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(e.ecritListe(lignes), selection(3, {0, 1, 2})));
    // Each page is `<a href="N.zip">N</a>`: 19 bytes and twice the name.
    const auto page = [](const char *n) { return TailleEnTexte(double(19 + 2 * qstrlen(n)), false); };
    EXPECT_EQ(x.rapport,
              (QStringList{QStringLiteral("[OK] lzma.html (") + page("lzma") + QStringLiteral(")"),
                           QStringLiteral("[Erreur] lzma.zip"),
                           QStringLiteral("[Attention] recette.txt non décompressé : méthode de compression LZMA non prise en charge"),
                           QStringLiteral("[OK] aes.html (") + page("aes") + QStringLiteral(")"),
                           QStringLiteral("[Erreur] aes.zip"),
                           QStringLiteral("[Attention] recette.txt non décompressé : méthode de compression AES non prise en charge"),
                           QStringLiteral("[OK] z64.html (") + page("z64") + QStringLiteral(")"),
                           QStringLiteral("[Erreur] z64.zip"),
                           QStringLiteral("[Attention] z64.zip refusée : archive au format ZIP64 (plus de 65 535 fichiers ou "
                                          "plus de 4 Go), que ce programme ne lit pas ; aucun fichier n'en a été extrait")}));
    EXPECT_EQ(r.textes(), (QStringList{QStringLiteral("Problème lors de la décompression ZIP."),
                                       QStringLiteral("Problème lors de la décompression ZIP."),
                                       QStringLiteral("Problème lors de la décompression ZIP."),
                                       QStringLiteral("Aucun fichier téléchargé.")}));
    EXPECT_EQ(x.nbTermine, 0);
    EXPECT_EQ(x.sources, lignes);
    EXPECT_EQ(e.liste(), lignes);
    EXPECT_TRUE(QDir(e.destination()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Telechargement, ArretPendantLeSuiviDesLiensArreteLaCourse)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route lent;
    lent.corps = QByteArray(1000, 'l');
    lent.longueurAnnoncee = 100000;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/p/lent.bin"), lent);
    serveur.ajoute(QStringLiteral("/p/vite.bin"), QByteArray("v"));
    serveur.ajoute(QStringLiteral("/p/autre.bin"), QByteArray("a"));
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/p")));
    e.option("ADRESSE_BASE_LIENS_INTERNET", serveur.adresse(QStringLiteral("/p/")));
    e.option("CONSERVER_LIEN_TELECHARGE", QStringLiteral("N"));
    TransfertHttp inet;
    Execution x(inet);
    struct JaugeStop : JaugeTransfert {
        TelechargementSelection *run = nullptr;
        int fois = 0;
        void Initialise() override {}
        void Affiche(int, const QString &) override
        {
            if (fois++ == 0)
                QTimer::singleShot(0, run, [r = run]() { r->DemandeArret(); });
        }
        void Masque() override {}
    } jauge;
    jauge.run = &x.run;
    RepondeurScripte r;
    // The gauge stops the first transfer that shows a percentage: the followed link "lent.bin".
    serveur.ajoute(QStringLiteral("/p/page.html"), [] {
        ServeurHttpTest::Route p;
        p.corps = "<a href=\"lent.bin\">1</a><a href=\"vite.bin\">2</a>";
        p.longueurAnnoncee = -2;  // no length: no percentage for the page itself
        return p;
    }());
    x.run.DefinitJauge(&jauge);
    ASSERT_TRUE(x.lance(e.ecritListe({"page.html", "autre.bin"}), selection(2, {0, 1})));
    EXPECT_TRUE(x.rapport.contains(QStringLiteral("[Arrêt demandé] lent.bin")));
    EXPECT_EQ(x.nbTermine, 0);
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("vite.bin")).isEmpty());
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("autre.bin")).isEmpty());
    EXPECT_EQ(x.sources, (QStringList{"page.html", "autre.bin"}));
}

TEST(Telechargement, OuvertureApresUnSeulFichier)
{
    Environnement e;
    ShellEnregistreur shell;
    RepondeurScripte r;
    const QString fichier = e.destination() + QStringLiteral("Mijotin.pdf");
    testsupport::writeBytes(fichier, "%PDF");
    EXPECT_FALSE(FinApresTelechargement(1, fichier));
    EXPECT_FALSE(FinApresTelechargement(2, fichier));
    e.option("COMPARER_LISTE_A_VERSION", QStringLiteral("O"));
    EXPECT_TRUE(FinApresTelechargement(1, fichier));
    e.option("LANCER_APRES_TELECHARGEMENT", QStringLiteral("O"));
    EXPECT_TRUE(FinApresTelechargement(1, fichier));
    ASSERT_EQ(shell.appels.size(), 2u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("explore"));
    EXPECT_EQ(QDir::cleanPath(shell.appels[0].cible), QDir::cleanPath(e.destination()));
    EXPECT_EQ(shell.appels[1].verbe, QStringLiteral("open"));
    EXPECT_EQ(shell.appels[1].cible, fichier);
    EXPECT_TRUE(r.vues.empty());

    // Only the types the server publishes are opened; anything else (a program by its name or made
    // runnable behind the program's back, a desktop entry, a script) is never handed to the desktop.
    const struct {
        const char *nom;
        bool ouvert;
    } types[] = {{"Manuel.PDF", true}, {"mijotin.zip", true}, {"mijotin_9.0.0_amd64.deb", true},
                 {"mijotin-9.0.0.tar.gz", true}, {"mijotin.tgz", true}, {"Setup.exe", false}, {"a.desktop", false},
                 {"lancer.sh", false}, {"faux.pdf.desktop", false}, {"archive.gz", false}, {"pdf", false}};
    for (const auto &t : types) {
        const QString f = e.destination() + QLatin1String(t.nom);
        testsupport::writeBytes(f, "#!/bin/sh\nexit 1\n");
        QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        const size_t avant = shell.appels.size();
        EXPECT_EQ(OuvertureApresTelechargementPermise(f), t.ouvert) << t.nom;
        EXPECT_EQ(FinApresTelechargement(1, f), t.ouvert) << t.nom;
        ASSERT_EQ(shell.appels.size(), avant + (t.ouvert ? 1 : 0)) << t.nom;
        if (t.ouvert) {
            EXPECT_FALSE(shell.appels.back().programme);
            EXPECT_EQ(shell.appels.back().verbe, QStringLiteral("open"));
            EXPECT_EQ(shell.appels.back().cible, f);
        }
    }
    EXPECT_TRUE(r.vues.empty());
}

TEST(Telechargement, PhotosDeBoutEnBoutDepuisLeFichierDeMijotin)
{
    // Program folder with Cueillon's own folder, as installed.
    QTemporaryDir racine;
    const QString dossier = racine.path() + QStringLiteral("/");
    const QString application = dossier + QStringLiteral("Cueillon/");
    QDir().mkpath(application);
    QDir().mkpath(dossier + QStringLiteral("Tmp"));
    QDir().mkpath(dossier + QStringLiteral("Photos"));
    ASSERT_TRUE(QFile::copy(DefinitionsCueillonLivrees(), application + QLatin1String(FICHIER_DEFINITIONS_CUEILLON)));
    testsupport::writeBytes(dossier + QStringLiteral("Photos/Gratin.cry"), "deja la");

    // The server: the photo list with its parameter block, and the photos.
    QTemporaryDir site;
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/MijotinPhotos/FichiersPhotos.txt")),
                                        "xxx Cueillon V1 xxx\n-PARAMETRES-\nPAUSE_ENTRE_CHAQUE_TELECHARGEMENT=O\n"
                                        "NB_FICHIERS_TELECHARGES_AVANT_PAUSE=1\nDUREE_PAUSE_ENTRE_TELECHARGEMENT=1\n"
                                        "-FIN PARAMETRES-\n"
                                        "Tarte aux pommes.CRY\t4000\nGratin.cry\t10\nSoupe \xE0 l'oignon.CRY\t6000\n"));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/MijotinPhotos/Tarte aux pommes.CRY")), QByteArray(4000, 't')));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QString::fromUtf8("Zip/MijotinPhotos/Soupe à l'oignon.CRY")), QByteArray(6000, 's')));
    ServeurPython serveur;
    ASSERT_TRUE(serveur.demarre(site.path()));

    // Mijotin's photo command: Tmp/RechVersion.tmp.
    const QString parametres = dossier + QStringLiteral("Tmp/RechVersion.tmp");
    ASSERT_TRUE(EcritFichierParametres(parametres, {
        QStringLiteral("FICHIER_CONFIG_SUPPR=O"),
        QStringLiteral("FICHIER_LISTE_NOM=") + serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt")),
        QStringLiteral("FICHIER_LISTE_LOCAL_SUPPR=O"), QStringLiteral("RECUPERE_PARAMETRES_LISTE=O"),
        QStringLiteral("CHEMIN_DESTINATION_FICHIER_SOURCE=") + dossier + QStringLiteral("Photos"),
        QStringLiteral("REP_TMP=") + dossier + QStringLiteral("Tmp"), QStringLiteral("COMPARER_LISTE_A_REPERTOIRE=O"),
        QStringLiteral("COL_COMPARAISON_REP=1"), QStringLiteral("CHEMIN_A_COMPARER=") + dossier + QStringLiteral("Photos"),
        QStringLiteral("EXTENSION_A_COMPARER=*.CRY"), QStringLiteral("AFFICHE_RESULTAT=O"),
        QStringLiteral("NUM_COLONNE_AFFICHEE=1"), QStringLiteral("NUM_COLONNE_TELECHARGEE=1"),
        QStringLiteral("ADRESSE_BASE_FICHIERS_SOURCES=") + serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/")),
        QStringLiteral("CALCULER_TAILLE_SELECTION=O"), QStringLiteral("COLONNE_TAILLE=2"),
        QStringLiteral("PAUSE_SELON_TAILLE=O"), QStringLiteral("DUREE_PAUSE_SELON_TAILLE=30"),
        QStringLiteral("TAILLE_DECLENCHE_PAUSE=4000"),
        QStringLiteral("TITRE_TELECHARGEMENT=Cliquez sur \"Lancer la recherche\" pour rechercher les photos"),
    }));

    RepondeurScripte r;
    ConnexionCueillon connexion;
    ASSERT_EQ(PrepareDemarrageCueillon(FichierParametresDeLigneCommande(QLatin1Char('"') + parametres + QLatin1Char('"')),
                                       application, dossier, connexion),
              IssueDemarrageCueillon::Pret);
    EXPECT_FALSE(QFile::exists(parametres));
    TransfertHttp inet;
    bool listeTrouvee = false;
    const ResultatRecherche recherche = RechercheListe(inet, nullptr, connexion, listeTrouvee);
    ASSERT_TRUE(recherche.traitement.entreesAffichees);
    // "Gratin.cry" is already in Photos (found by "*.CRY" whatever the letter case): it is filtered out.
    EXPECT_EQ(recherche.traitement.entrees,
              (QStringList{QStringLiteral("Tarte aux pommes.CRY"), QString::fromUtf8("Soupe à l'oignon.CRY")}));
    const QList<bool> choix = {true, true};
    EXPECT_EQ(InfoSelection(choix).texte, QStringLiteral("2 sélections - 9,76 Ko"));

    Execution x(inet);
    ASSERT_TRUE(x.lance(recherche.traitement.entrees, choix));
    EXPECT_EQ(x.pauses, QList<int>{1});  // the block's count pause, once, between the two photos
    EXPECT_EQ(x.rapport, (QStringList{QStringLiteral("[OK] Tarte aux pommes.CRY (3,9 Ko)"),
                                      QString::fromUtf8("[OK] Soupe à l'oignon.CRY (5,85 Ko)")}));
    EXPECT_EQ(testsupport::readBytes(dossier + QStringLiteral("Photos/Tarte aux pommes.CRY")), QByteArray(4000, 't'));
    EXPECT_EQ(testsupport::readBytes(dossier + QString::fromUtf8("Photos/Soupe à l'oignon.CRY")), QByteArray(6000, 's'));
    EXPECT_TRUE(x.sources.isEmpty());
    LignesListe restante;
    ASSERT_TRUE(LitListe(CheminListeLocale(), restante));
    EXPECT_TRUE(restante.lignes.isEmpty());
    EXPECT_FALSE(FinApresTelechargement(x.nbTermine, x.run.DernierFichier()));
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("2 fichiers téléchargés avec succès.")});

    // Closing: the settings saved, the local list removed.
    ASSERT_TRUE(EnregistreParamsCueillon(application, connexion));
    EXPECT_FALSE(QFile::exists(CheminListeLocale()));
    EXPECT_TRUE(QFile::exists(application + QLatin1String(FICHIER_CONNEXION_CUEILLON)));
}

TEST(Telechargement, ArretEntreDeuxEntreesNEstPasPerdu)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/Zip/a"), QByteArray("a"));
    serveur.ajoute(QStringLiteral("/Zip/b"), QByteArray("b"));
    e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/Zip")));
    TransfertHttp inet;
    Execution x(inet);
    // The stop click is served while the "[En cours]" line is shown, before the transfer starts.
    QObject::connect(&x.run, &TelechargementSelection::ligneAjoutee, [&](const QString &l) {
        if (l == QLatin1String("[En cours] b"))
            x.run.DemandeArret();
    });
    RepondeurScripte r;
    ASSERT_TRUE(x.lance(e.ecritListe({"a", "b"}), selection(2, {0, 1})));
    EXPECT_EQ(x.rapport, (QStringList{QStringLiteral("[OK] a (1 octet)"), QStringLiteral("[Arrêt demandé] b")}));
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral("/Zip/b")).isEmpty());
    EXPECT_EQ(x.nbTermine, 1);
}

// Names that a desktop would show as something other than they are written (invisible, reordering,
// blank or splitting characters), from the list and from the links of a page, a redirection loop and a
// page served in place of an archive: nothing is saved or opened, and each report line says why.
TEST(Telechargement, NomsInvisiblesBouclesEtPagesAuLieuDArchivesRefusesAvecLeurRaison)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/p/manuel.pdf"), QByteArray("%PDF-1.4 manuel"));
    serveur.redirige(QStringLiteral("/p/a.pdf"), "/p/b.pdf");
    serveur.redirige(QStringLiteral("/p/b.pdf"), "/p/a.pdf");
    // The page's links: names with invisible characters, and an archive that is an HTML page.
    const QByteArray page = QString::fromUtf8("<a href=\"facture\u202efdp.desktop\">1</a> <a href=\"\u200b.pdf\">2</a> "
                                              "<a href=\"\u2800\">3</a> <a href=\"z\u2060w.pdf\">4</a> "
                                              "<a href=\"photos.zip\">5</a>")
                                .toUtf8();
    serveur.ajoute(QStringLiteral("/p/liens.html"), page);
    const QByteArray fausseArchive = "<!DOCTYPE html><html><head><title>Connexion</title></head><body>Session expir\xc3\xa9"
                                     "e</body></html>";
    serveur.ajoute(QStringLiteral("/p/photos.zip"), fausseArchive);
    e.option("NUM_COLONNE_TELECHARGEE", QStringLiteral("2"));
    e.option("NUM_COLONNE_NOUVEAUFICHIER", QStringLiteral("3"));
    e.option("LANCER_APRES_TELECHARGEMENT", QStringLiteral("O"));
    const QString manuel = serveur.adresse(QStringLiteral("/p/manuel.pdf"));
    const char *const invisible = "il contient un caractère invisible ou qui change le sens de l'écriture (%1)";
    const struct {
        const char *texte;
        QString adresse;
        QString nom;
        QString message;
    } cas[] = {
        {"Ligne", manuel, QString::fromUtf8("lig\u2028ne.pdf"),
         QString::fromUtf8("Le nom de fichier lig<U+2028>ne.pdf est refusé : il contient un saut de ligne ou de "
                           "paragraphe (U+2028).")},
        {"Inverse", manuel, QString::fromUtf8("facture\u202efdp.desktop"),
         QString::fromUtf8("Le nom de fichier facture<U+202E>fdp.desktop est refusé : %1.")
             .arg(QString::fromUtf8(invisible).arg("U+202E"))},
        {"Zero", manuel, QString::fromUtf8("\u200b"),
         QString::fromUtf8("Le nom de fichier <U+200B> est refusé : %1.").arg(QString::fromUtf8(invisible).arg("U+200B"))},
        {"Braille", manuel, QString::fromUtf8("\u2800/manuel.pdf"),
         QString::fromUtf8("Le nom de fichier \u2800/manuel.pdf est refusé : une partie de son chemin n'est faite que de "
                           "caractères qui ne s'affichent pas.")},
        {"Hangul", manuel, QString::fromUtf8("\u3164"),
         QString::fromUtf8("Le nom de fichier est refusé : il n'est fait que de caractères qui ne s'affichent pas.")},
    };
    LignesListe liste;
    liste.utf8 = true;
    QStringList textes;
    for (const auto &c : cas) {
        liste.lignes << QLatin1String(c.texte) + QLatin1Char('\t') + c.adresse + QLatin1Char('\t') + c.nom;
        textes << QLatin1String(c.texte);
    }
    liste.lignes << QStringLiteral("Boucle\t") + serveur.adresse(QStringLiteral("/p/a.pdf")) + QStringLiteral("\tboucle.pdf");
    textes << QStringLiteral("Boucle");
    ASSERT_TRUE(EcritListe(CheminListeLocale(), liste));
    ShellEnregistreur shell;
    TransfertHttp inet;
    {
        Execution x(inet);
        RepondeurScripte r;
        ASSERT_TRUE(x.lance(textes, selection(6, {0, 1, 2, 3, 4, 5})));
        QStringList rapport, messages;
        for (const auto &c : cas) {
            messages << c.message;
            rapport << QStringLiteral("[Erreur] ") + QLatin1String(c.texte) << QStringLiteral("[Attention] ") + c.message;
        }
        rapport << QStringLiteral("[Erreur] Boucle")
                << QString::fromUtf8("[Attention] Boucle non téléchargé : le serveur redirige en boucle : ses adresses "
                                     "renvoient l'une à l'autre sans jamais donner le fichier");
        EXPECT_EQ(x.rapport, rapport) << x.rapport.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.textes(), messages + QStringList{QStringLiteral("Aucun fichier téléchargé.")});
        EXPECT_EQ(x.nbTermine, 0);
    }
    {
        // The links of a page, archives unpacked.
        e.option("NUM_COLONNE_TELECHARGEE", QStringLiteral("1"));
        e.option("NUM_COLONNE_NOUVEAUFICHIER", QString());
        e.option("ADRESSE_BASE_FICHIERS_SOURCES", serveur.adresse(QStringLiteral("/p/")));
        e.option("ADRESSE_BASE_LIENS_INTERNET", serveur.adresse(QStringLiteral("/p/")));
        e.option("CONSERVER_LIEN_TELECHARGE", QStringLiteral("N"));
        e.option("DECOMPRESSER_LIEN_ZIP", QStringLiteral("O"));
        Execution x(inet);
        RepondeurScripte r;
        ASSERT_TRUE(x.lance(e.ecritListe({QStringLiteral("liens.html")}), selection(1, {0})));
        const QStringList messages{
            QString::fromUtf8("Le nom de fichier facture<U+202E>fdp.desktop est refusé : %1.")
                .arg(QString::fromUtf8(invisible).arg("U+202E")),
            QString::fromUtf8("Le nom de fichier <U+200B>.pdf est refusé : %1.").arg(QString::fromUtf8(invisible).arg("U+200B")),
            QString::fromUtf8("Le nom de fichier est refusé : il n'est fait que de caractères qui ne s'affichent pas."),
            QString::fromUtf8("Le nom de fichier z<U+2060>w.pdf est refusé : %1.").arg(QString::fromUtf8(invisible).arg("U+2060")),
        };
        QStringList rapport{QStringLiteral("[OK] liens.html (") + TailleEnTexte(double(page.size()), false) +
                            QStringLiteral(")")};
        const char *const affiches[] = {"facture<U+202E>fdp.desktop", "<U+200B>.pdf", "\u2800", "z<U+2060>w.pdf"};
        for (int i = 0; i < 4; ++i)
            rapport << QStringLiteral("[Erreur] ") + QString::fromUtf8(affiches[i]) << QStringLiteral("[Attention] ") + messages[i];
        rapport << QStringLiteral("[Erreur] photos.zip")
                << QString::fromUtf8("[Attention] photos.zip refusée : c'est une page HTML et non une archive ZIP : le "
                                     "serveur a envoyé une page à la place de l'archive ; aucun fichier n'en a été extrait");
        EXPECT_EQ(x.rapport, rapport) << x.rapport.join(QLatin1Char('\n')).toStdString();
        const QStringList fin{QStringLiteral("Problème lors de la décompression ZIP."),
                              QStringLiteral("Aucun fichier téléchargé.")};
        EXPECT_EQ(r.textes(), messages + fin) << r.textes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(shell.appels.empty());
    // Only the page and the false archive were asked for; nothing is left in the destination.
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral(".pdf")).filter(QStringLiteral("manuel")).isEmpty());
    EXPECT_TRUE(serveur.requetes.filter(QStringLiteral(".desktop")).isEmpty());
    EXPECT_TRUE(QDir(e.destination()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A fetched file that cannot be written says why in French, whatever the system's language.
TEST(Telechargement, UnFichierImpossibleAEcrireDitPourquoiEnFrancais)
{
    Environnement e;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/p/m.pdf"), QByteArray("%PDF-1.4 manuel"));
    const struct {
        QString destination;
        const char *raison;
    } cas[] = {
        {e.destination() + QString(300, QLatin1Char('n')) + QStringLiteral(".pdf"), "nom de fichier trop long"},
        {e.destination() + QStringLiteral("absent/m.pdf"), "fichier ou dossier introuvable"},
    };
    TransfertHttp inet;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.raison);
        QString adresse = serveur.adresse(QStringLiteral("/p/m.pdf"));
        double taille = -1;
        bool redirige = false;
        QString raison;
        EXPECT_FALSE(TelechargeFichier(inet, adresse, c.destination, false, -1, nullptr, taille, redirige, &raison));
        EXPECT_EQ(raison, QString::fromUtf8("le fichier n'a pas pu être écrit (%1)").arg(QString::fromUtf8(c.raison)));
    }
    EXPECT_TRUE(QDir(e.destination()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}
