// The HTTP transfer class against Python's http.server and a scripted server, both on 127.0.0.1.
#include "ServeurHttpTest.h"
#include "downloader/core/TransfertFichier.h"
#include "platform/TransfertHttp.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fills n bytes from a linear congruential generator whose 32-bit overflow is well defined because
// x is unsigned. The seed is fixed, so equal sizes give equal bytes and a shorter result is a
// prefix of a longer one. Varied content lets a comparison catch a lost, repeated or misplaced
// block, which a constant fill would hide.
QByteArray octetsVaries(int n)
{
    QByteArray b(n, '\0');
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is kept because the low bits of such a generator repeat after very short
        // cycles.
        b[i] = char(x >> 24);
    }
    return b;
}

// Hidden entries are included so that a leftover temporary file with a dot name would also show
// up. The list is sorted by name, which makes it comparable with a literal list; subfolders are
// not reported.
QStringList contenuDossier(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(TransfertHttp, ReelServeurPythonTeteLectureEtNomsAccentues)
{
    QTemporaryDir site, local;
    const QByteArray corps = octetsVaries(200000);
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/photo é 1.bin")), corps));
    ServeurPython serveur;
    ASSERT_TRUE(serveur.demarre(site.path()));

    TransfertHttp inet;
    // The address as a list file writes it: blank and accent not encoded.
    const QUrl url = TransfertHttp::VersUrl(serveur.adresse(QStringLiteral("/Zip/photo é 1.bin")));
    // The blank becomes %20 and é becomes its two UTF-8 bytes, C3 A9. The digits and the slashes
    // stay as they are.
    EXPECT_TRUE(url.toEncoded().endsWith("/Zip/photo%20%C3%A9%201.bin")) << url.toEncoded().constData();

    const TransfertHttp::Reponse tete = inet.Tete(url);
    ASSERT_TRUE(tete.succes()) << tete.erreur.toStdString();
    // The odd casing is deliberate: header names are looked up without regard to case.
    EXPECT_EQ(tete.entete(QStringLiteral("content-LENGTH")), QStringLiteral("200000"));

    qint64 dernier = 0, annonce = 0;
    int appels = 0;
    qint64 recus = 0;
    const QString dest = local.filePath(QStringLiteral("photo.bin"));
    // The -1 sets no maximum size. The call returns only once the transfer has ended, so the
    // lambda may safely refer to local variables and the results can be read right after it.
    const auto issue = inet.TelechargeVers(url, dest, -1, [&](qint64 r, qint64 a) { ++appels; dernier = r; annonce = a; },
                                           &recus);
    EXPECT_EQ(issue, TransfertHttp::Issue::Reussi);
    EXPECT_EQ(testsupport::readBytes(dest), corps);
    EXPECT_EQ(recus, corps.size());
    // The number of calls depends on how the data arrives, so only a minimum is checked. The first
    // argument of the callback is a running total, not the size of the last block, hence the
    // equality with the full size below.
    EXPECT_GE(appels, 1);
    EXPECT_EQ(dernier, corps.size());
    EXPECT_EQ(annonce, corps.size());
    // Listing the whole folder proves that no partial or temporary file remains beside the result.
    EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("photo.bin")});

    // A missing file: 404, the existing destination stays as it was and nothing else is left behind.
    const auto echec = inet.TelechargeVers(TransfertHttp::VersUrl(serveur.adresse(QStringLiteral("/Zip/absent.bin"))), dest);
    EXPECT_EQ(echec, TransfertHttp::Issue::Erreur);
    EXPECT_EQ(testsupport::readBytes(dest), corps);
    EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("photo.bin")});
}

// Each failing request runs against a destination that already holds "ancien". Keeping that
// content and a single file in the folder shows that a failed transfer neither replaces nor
// empties the destination.
TEST(TransfertHttp, EchecsDuServeurNeLaissentAucunFichier)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route tronque;
    tronque.corps = QByteArray(400, 'a');
    // 1000 bytes are announced but 400 sent, so the transfer ends 600 bytes short. This must give
    // Incomplet, distinct from the Erreur of a 500 answer.
    tronque.longueurAnnoncee = 1000;
    serveur.ajoute(QStringLiteral("/tronque"), tronque);
    ServeurHttpTest::Route erreur;
    erreur.statut = 500;
    erreur.corps = "panne";
    serveur.ajoute(QStringLiteral("/panne"), erreur);

    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("f.bin"));
    ASSERT_TRUE(testsupport::writeBytes(dest, "ancien"));
    TransfertHttp inet;
    struct Cas { const char *chemin; TransfertHttp::Issue attendu; };
    // No route is registered for /absent, which covers the unknown address. The destination is
    // shared by the three cases, so damage done by one would also show in the next.
    for (const Cas &c : {Cas{"/tronque", TransfertHttp::Issue::Incomplet}, Cas{"/panne", TransfertHttp::Issue::Erreur},
                         Cas{"/absent", TransfertHttp::Issue::Erreur}}) {
        SCOPED_TRACE(c.chemin);
        EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QString::fromLatin1(c.chemin))), dest), c.attendu);
        EXPECT_EQ(testsupport::readBytes(dest), QByteArray("ancien"));
        EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("f.bin")});
    }
    // Addresses other than http(s) are refused without any request.
    EXPECT_EQ(inet.TelechargeVers(QUrl(QStringLiteral("file:///etc/passwd")), dest), TransfertHttp::Issue::Erreur);
    EXPECT_EQ(testsupport::readBytes(dest), QByteArray("ancien"));
}

// Tete and TelechargeVers treat the same redirection differently: the first hands back the 302
// itself with its Location, the second goes on to the target and writes its body.
TEST(TransfertHttp, RedirectionLueParTeteEtSuivieParLecture)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/cible.txt"), QByteArray("contenu final"));
    serveur.redirige(QStringLiteral("/ancien.txt"), "/cible.txt");

    TransfertHttp inet;
    const auto tete = inet.Tete(QUrl(serveur.adresse(QStringLiteral("/ancien.txt"))));
    EXPECT_TRUE(tete.recue);
    EXPECT_EQ(tete.statut, 302);
    EXPECT_EQ(tete.entete(QStringLiteral("LOCATION")), QStringLiteral("/cible.txt"));

    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("x.txt"));
    TransfertHttp::Reponse r;
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/ancien.txt"))), dest, -1, {}, nullptr, &r),
              TransfertHttp::Issue::Reussi);
    EXPECT_EQ(testsupport::readBytes(dest), QByteArray("contenu final"));
    // The answer carries the address finally reached, not the one asked for, so a caller can learn
    // where the content came from.
    EXPECT_EQ(r.url.path(), QStringLiteral("/cible.txt"));
}

TEST(TransfertHttp, ArretPendantUnTransfertQuiNeFinitPas)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route lent;
    lent.corps = QByteArray(3000, 'z');
    // Only 3000 of the 10000000 announced bytes are sent and bloque holds the answer open, so the
    // transfer cannot complete by itself.
    lent.longueurAnnoncee = 10000000;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/lent"), lent);

    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("lent.bin"));
    TransfertHttp inet;
    // The test relies on 0 leaving the wait without a time limit; otherwise a timeout could end
    // the transfer before the stop and give another result.
    inet.DefinitDelai(0);
    // The stop comes as a button would send it: from the event loop, while the transfer waits.
    bool programme = false;
    // Progress can be reported more than once, so the flag schedules a single stop. The first
    // report also proves that data has started to arrive before the stop is requested.
    auto progression = [&](qint64, qint64) {
        if (!programme) {
            programme = true;
            // A zero delay does not run the lambda here but on the next pass of the event loop.
            // The stop therefore works only if TelechargeVers keeps processing events while it
            // waits. Passing inet as context drops the call if that object is destroyed first.
            QTimer::singleShot(0, &inet, [&inet]() { inet.DemandeArret(); });
        }
    };
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/lent"))), dest, -1, progression),
              TransfertHttp::Issue::Arrete);
    EXPECT_TRUE(inet.ArretDemande());
    EXPECT_FALSE(inet.EnCours());
    EXPECT_TRUE(contenuDossier(local.path()).isEmpty());
    // The flag survives until cleared, and a cleared instance works again.
    inet.EffaceArret();
    // The route is added while the server is already running, and the same destination is reused
    // after the stopped attempt.
    serveur.ajoute(QStringLiteral("/court"), QByteArray("ok"));
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/court"))), dest), TransfertHttp::Issue::Reussi);
}

// Five of the 100 announced bytes arrive, then nothing. Unlike a requested stop, the expired delay
// leaves ArretDemande false, which is how a caller tells the two apart.
TEST(TransfertHttp, DelaiDepasseEstUnEchec)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route lent;
    lent.corps = "debut";
    lent.longueurAnnoncee = 100;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/muet"), lent);
    QTemporaryDir local;
    TransfertHttp inet;
    inet.DefinitDelai(1);
    // The server went silent after part of the body: the transfer ends as incomplete, not as a stop.
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/muet"))), local.filePath(QStringLiteral("m"))),
              TransfertHttp::Issue::Incomplet);
    EXPECT_FALSE(inet.ArretDemande());
    EXPECT_TRUE(contenuDossier(local.path()).isEmpty());
}

TEST(TransfertHttp, TailleMaximaleEtLongueurInconnue)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route sansLongueur;
    sansLongueur.corps = octetsVaries(50000);
    // For the scripted server, -2 means that no Content-Length is sent. The progress callback
    // reports the same situation as -1, so the two values must not be confused.
    sansLongueur.longueurAnnoncee = -2;
    serveur.ajoute(QStringLiteral("/flux"), sansLongueur);
    QTemporaryDir local;
    TransfertHttp inet;
    const QString dest = local.filePath(QStringLiteral("flux"));
    // Starting from 0 makes the later check for -1 also prove that the callback ran.
    qint64 annonce = 0;
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/flux"))), dest, -1,
                                  [&](qint64, qint64 a) { annonce = a; }),
              TransfertHttp::Issue::Reussi);
    EXPECT_EQ(annonce, -1);
    EXPECT_EQ(testsupport::readBytes(dest), sansLongueur.corps);

    qint64 recus = 0;
    // Reaching the maximum counts as success, not as an incomplete transfer: 1000 of the 50000
    // bytes are kept. The destination still holds the full body from the previous call, so the
    // comparison also proves that the file is replaced rather than overwritten at its start.
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/flux"))), dest, 1000, {}, &recus),
              TransfertHttp::Issue::Reussi);
    EXPECT_EQ(recus, 1000);
    EXPECT_EQ(testsupport::readBytes(dest), sansLongueur.corps.left(1000));
}

TEST(TransfertHttp, ProxyParticulierRecoitLAdresseComplete)
{
    // The scripted server acts as the proxy: it receives the absolute address in the request line.
    ServeurHttpTest proxy;
    ASSERT_TRUE(proxy.demarre());
    // The route key is the whole address because a client using an HTTP proxy sends the absolute
    // form. The .invalid domain is reserved and never resolves, so this body can only arrive
    // through the proxy.
    proxy.ajoute(QStringLiteral("http://serveur.invalid/Zip/liste.txt"), QByteArray("par le proxy"));
    TransfertHttp inet;
    inet.DefinitProxy(QStringLiteral("127.0.0.1"), proxy.port());
    EXPECT_TRUE(inet.ProxyParticulier());
    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("liste.txt"));
    EXPECT_EQ(inet.TelechargeVers(QUrl(QStringLiteral("http://serveur.invalid/Zip/liste.txt")), dest),
              TransfertHttp::Issue::Reussi);
    EXPECT_EQ(testsupport::readBytes(dest), QByteArray("par le proxy"));
    // A fatal check is needed here because last() must not be called on an empty list.
    ASSERT_FALSE(proxy.requetes.isEmpty());
    EXPECT_EQ(proxy.requetes.last(), QStringLiteral("GET http://serveur.invalid/Zip/liste.txt"));
}

namespace {
// Records what a transfer draws on its gauge.
struct JaugeEnregistree : JaugeTransfert {
    // The sequence of calls, with consecutive displays merged. The two lists below keep one entry
    // per display at matching positions.
    QStringList evenements;
    QList<int> pourcentages;
    QStringList textes;
    void Initialise() override { evenements << QStringLiteral("initialise"); }
    void Affiche(int p, const QString &t) override
    {
        // Merging repeated displays makes the sequence independent of how many blocks the network
        // delivers. The isEmpty test must come first, since last() needs at least one element.
        if (evenements.isEmpty() || evenements.last() != QLatin1String("affiche"))
            evenements << QStringLiteral("affiche");
        pourcentages << p;
        textes << t;
    }
    void Masque() override { evenements << QStringLiteral("masque"); }
};
}  // namespace

TEST(TelechargeFichier, PourcentageEtTexteDeLaJauge)
{
    struct Cas { qint64 recus, annonce, maximum; int dernier, attendu; };
    // 455 of 1000 is 45.5 % and rounds up to 46. The last row uses 100 as reference, since it is
    // below the announced 1000; 250 received would give 250 %, so the result is held at 100. This
    // differs from the 1500 row, where the announced size itself is exceeded and the previous 73
    // is returned.
    const Cas cas[] = {
        {0, 1000, -1, 0, 0}, {455, 1000, -1, 0, 46}, {1000, 1000, -1, 46, 100},
        {1500, 1000, -1, 73, 73},   // more than announced: the last percentage stays
        {50, 1000, 100, 0, 50},     // the maximum, not above the announced size, is the reference
        {50, 1000, 5000, 0, 5},     // a maximum above the announced size is not
        {250, 1000, 100, 0, 100},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PourcentageTransfert(c.recus, c.annonce, c.maximum, c.dernier), c.attendu) << c.recus << "/" << c.annonce;

    // Sizes are divided by 1024 and use a decimal comma: 23040 / 1024 = 22,5. At 0.5 and at
    // exactly 1.0 second no rate is appended.
    EXPECT_EQ(TexteJaugeTransfert(45, 10240, 23040, 0.5), QStringLiteral("45 % (10 Ko sur 22,5 Ko)"));
    EXPECT_EQ(TexteJaugeTransfert(45, 10240, 23040, 1.0), QStringLiteral("45 % (10 Ko sur 22,5 Ko)"));
    // The rate uses whole elapsed seconds: 3.9 counts as 3, and 10240 / 3 = 3413 bytes, shown as 3
    // Ko.
    EXPECT_EQ(TexteJaugeTransfert(100, 10240, 10240, 3.9), QStringLiteral("100 % (10 Ko sur 10 Ko) - 3 Ko/sec"));
    // Again the seconds are cut, not rounded: 2.5 counts as 2, so 500 / 2 = 250, where the exact
    // time would give 200. Below one Ko the unit changes to octets.
    EXPECT_EQ(TexteJaugeTransfert(2, 500, 23040, 2.5), QStringLiteral("2 % (500 octets sur 22,5 Ko) - 250 octets/sec"));
}

// The blocks share one destination and one transfer object, and their order matters: the last
// block expects the file written by the block before it.
TEST(TelechargeFichier, TailleConnueInconnueEtRedirection)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route connu;
    connu.corps = octetsVaries(100000);
    // The text after the date is there to be cut: LitEnteteHTTP is expected to return the 29
    // characters of the date plus the semicolon, 30 in all.
    connu.entetes.append(qMakePair(QByteArray("Last-Modified"), QByteArray("Wed, 21 Oct 2015 07:28:00 GMT; and more text here")));
    serveur.ajoute(QStringLiteral("/Zip/connu.bin"), connu);
    ServeurHttpTest::Route inconnu;
    inconnu.corps = octetsVaries(3000);
    inconnu.longueurAnnoncee = -2;
    serveur.ajoute(QStringLiteral("/Zip/inconnu.bin"), inconnu);
    serveur.redirige(QStringLiteral("/Zip/ancien.bin"), "/Zip/connu.bin");
    ServeurHttpTest::Route lui;
    lui.corps = "x";
    // Location holds the route's own full address, built after the server has started so that it
    // names the real port.
    lui.entetes.append(qMakePair(QByteArray("Location"), serveur.adresse(QStringLiteral("/Zip/lui.bin")).toLatin1()));
    serveur.ajoute(QStringLiteral("/Zip/lui.bin"), lui);
    ServeurHttpTest::Route plusLong;
    plusLong.corps = octetsVaries(5000);
    // The header request announces 1000 bytes while the body has 5000, so the size learned first
    // is too small for what follows.
    plusLong.longueurTete = 1000;
    serveur.ajoute(QStringLiteral("/Zip/pluslong.bin"), plusLong);

    TransfertHttp inet;
    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("f.bin"));
    {
        JaugeEnregistree jauge;
        QString url = serveur.adresse(QStringLiteral("/Zip/connu.bin"));
        double taille = 0;
        // Starts with the opposite of the expected value, so the check fails if the function
        // leaves it untouched.
        bool redirige = true;
        EXPECT_TRUE(TelechargeFichier(inet, url, dest, false, -1, &jauge, taille, redirige));
        EXPECT_EQ(taille, 100000.0);
        EXPECT_FALSE(redirige);
        EXPECT_EQ(testsupport::readBytes(dest), connu.corps);
        EXPECT_EQ(jauge.evenements, (QStringList{"initialise", "affiche", "masque"}));
        EXPECT_EQ(jauge.pourcentages.last(), 100);
        // Only the start is compared because a rate may follow, depending on the time taken.
        // 100000 / 1024 = 97.656: the received size is shown as 97 and the total as 97,65, both
        // cut rather than rounded.
        EXPECT_TRUE(jauge.textes.last().startsWith(QStringLiteral("100 % (97 Ko sur 97,65 Ko)"))) << jauge.textes.last().toStdString();
    }
    {
        // No Content-Length: fetched in one piece, without a percentage; the size is what came.
        JaugeEnregistree jauge;
        QString url = serveur.adresse(QStringLiteral("/Zip/inconnu.bin"));
        double taille = 0;
        bool redirige = false;
        EXPECT_TRUE(TelechargeFichier(inet, url, dest, false, -1, &jauge, taille, redirige));
        EXPECT_EQ(taille, 3000.0);
        EXPECT_EQ(testsupport::readBytes(dest), inconnu.corps);
        // The recorder stores a percentage at each display, so an empty list means Affiche was not
        // called at all. The gauge is still initialised and hidden.
        EXPECT_TRUE(jauge.pourcentages.isEmpty());
        EXPECT_EQ(jauge.evenements.first(), QStringLiteral("initialise"));
        EXPECT_EQ(jauge.evenements.last(), QStringLiteral("masque"));
    }
    {
        // A redirection replaces the address; the size is the target's.
        QString url = serveur.adresse(QStringLiteral("/Zip/ancien.bin"));
        double taille = 0;
        bool redirige = false;
        QString date;
        // The address is passed by reference and rewritten. The Location was the relative
        // /Zip/connu.bin, yet the caller gets back a complete address.
        LitEnteteHTTP(inet, url, taille, redirige, date);
        EXPECT_TRUE(redirige);
        EXPECT_EQ(url, serveur.adresse(QStringLiteral("/Zip/connu.bin")));
        EXPECT_EQ(taille, 100000.0);
        EXPECT_EQ(date, QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT;"));
        // The previous call replaced the address with the target, so it is set again; otherwise
        // the download below would meet no redirection. That call also shows that a null gauge is
        // accepted.
        url = serveur.adresse(QStringLiteral("/Zip/ancien.bin"));
        EXPECT_TRUE(TelechargeFichier(inet, url, dest, false, -1, nullptr, taille, redirige));
        EXPECT_TRUE(redirige);
        EXPECT_EQ(testsupport::readBytes(dest), connu.corps);
    }
    {
        // A Location equal to the address is no redirection.
        QString url = serveur.adresse(QStringLiteral("/Zip/lui.bin"));
        double taille = 0;
        bool redirige = true;
        QString date;
        LitEnteteHTTP(inet, url, taille, redirige, date);
        EXPECT_FALSE(redirige);
        EXPECT_EQ(url, serveur.adresse(QStringLiteral("/Zip/lui.bin")));
        EXPECT_EQ(taille, 1.0);
    }
    {
        // A body longer than announced: written whole, the percentage never passes its last value.
        JaugeEnregistree jauge;
        QString url = serveur.adresse(QStringLiteral("/Zip/pluslong.bin"));
        double taille = 0;
        bool redirige = false;
        EXPECT_TRUE(TelechargeFichier(inet, url, dest, false, -1, &jauge, taille, redirige));
        EXPECT_EQ(testsupport::readBytes(dest), plusLong.corps);
        // Once more than 1000 bytes are in, the previous percentage is kept, as in the 1500 of
        // 1000 case of PourcentageTransfert.
        for (int p : jauge.pourcentages)
            EXPECT_LE(p, 100);
    }
    {
        // Failures keep the earlier file; an empty body is a failure.
        ServeurHttpTest::Route vide;
        // The route keeps its default empty body.
        serveur.ajoute(QStringLiteral("/Zip/vide.bin"), vide);
        for (const char *chemin : {"/Zip/absent.bin", "/Zip/vide.bin"}) {
            QString url = serveur.adresse(QString::fromLatin1(chemin));
            double taille = 0;
            bool redirige = false;
            EXPECT_FALSE(TelechargeFichier(inet, url, dest, false, -1, nullptr, taille, redirige)) << chemin;
            // The expected content comes from the preceding block, the last one that wrote to this
            // destination.
            EXPECT_EQ(testsupport::readBytes(dest), plusLong.corps);
            EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("f.bin")});
        }
    }
}

TEST(TelechargeFichier, PageDErreurEtProxy)
{
    QTemporaryDir d;
    struct Cas { const char *contenu; bool valide; };
    // Both short content and error wording, in French or English and with different capitals, are
    // refused. In the last entry the blank after \x04 ends the escape; without it the "a" of
    // archive would be read as another hexadecimal digit.
    const Cas cas[] = {{"Contenu normal", true}, {"abcd", false}, {"<html><h1>404 Not Found</h1>", false},
                       {"<title>Error</title>", false}, {"Une Erreur est survenue", false},
                       {"An error has occurred...", false}, {"PK\x03\x04 archive", true}};
    for (const Cas &c : cas) {
        const QString f = d.filePath(QStringLiteral("c.txt"));
        ASSERT_TRUE(testsupport::writeBytes(f, c.contenu));
        EXPECT_EQ(ContenuValide(f), c.valide) << c.contenu;
    }
    // A file that cannot be found is reported as not valid rather than as a separate error.
    EXPECT_FALSE(ContenuValide(d.filePath(QStringLiteral("absent"))));

    TransfertHttp inet;
    // With true, the first port text is used; it is empty, so 80 applies and the 2121 in the
    // second port text is ignored.
    ParametreProxy(inet, true, QStringLiteral("proxy.local"), QString(), QStringLiteral("2121"), QString(), QString());
    EXPECT_TRUE(inet.ProxyParticulier());
    EXPECT_EQ(inet.Proxy().hostName(), QStringLiteral("proxy.local"));
    EXPECT_EQ(inet.Proxy().port(), 80);
    EXPECT_EQ(inet.Delai(), 60);
    ParametreProxy(inet, true, QStringLiteral("proxy.local"), QStringLiteral("3128"), QString(), QString(), QString());
    EXPECT_EQ(inet.Proxy().port(), 3128);
    // With false, the second port text is used instead. It is empty, so 21 applies even though
    // 3128 is given in the first.
    ParametreProxy(inet, false, QStringLiteral("proxy.local"), QStringLiteral("3128"), QString(), QString(), QString());
    EXPECT_EQ(inet.Proxy().port(), 21);
    // An empty host name removes the proxy set by the earlier calls on the same object.
    // DefaultProxy is Qt's type for following the application-wide proxy setting.
    ParametreProxy(inet, true, QString(), QStringLiteral("3128"), QString(), QString(), QString());
    EXPECT_FALSE(inet.ProxyParticulier());
    EXPECT_EQ(inet.Proxy().type(), QNetworkProxy::DefaultProxy);
}

// The true argument asks for the content check after the transfer. The second page arrives without
// any HTTP failure and is refused for its text alone, so the result must be false and the first
// file must survive.
TEST(TelechargeFichier, VerificationDePageDErreur)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    serveur.ajoute(QStringLiteral("/bon.txt"), QByteArray("Contenu du manuel"));
    serveur.ajoute(QStringLiteral("/erreur.txt"), QByteArray("<html><title>Erreur</title></html>"));
    TransfertHttp inet;
    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("m.txt"));
    double taille = 0;
    bool redirige = false;
    QString url = serveur.adresse(QStringLiteral("/bon.txt"));
    EXPECT_TRUE(TelechargeFichier(inet, url, dest, true, -1, nullptr, taille, redirige));
    // The address has to be a variable, since the function may rewrite it, and it is set anew for
    // each call.
    url = serveur.adresse(QStringLiteral("/erreur.txt"));
    EXPECT_FALSE(TelechargeFichier(inet, url, dest, true, -1, nullptr, taille, redirige));
    EXPECT_EQ(testsupport::readBytes(dest), QByteArray("Contenu du manuel"));
    EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("m.txt")});
}

TEST(TelechargeFichier, ArretPendantLeTransfert)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route lent;
    lent.corps = QByteArray(2000, 'z');
    // An announced length is needed here: without one no percentage is displayed, and the stop
    // below is sent from Affiche.
    lent.longueurAnnoncee = 100000;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/lent"), lent);
    TransfertHttp inet;
    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("lent.bin"));
    ASSERT_TRUE(testsupport::writeBytes(dest, "ancien"));
    // A local class cannot use the test's variables, so it receives the transfer object through a
    // pointer.
    struct JaugeQuiArrete : JaugeTransfert {
        TransfertHttp *inet = nullptr;
        void Initialise() override {}
        // The pointer is copied into the lambda, which runs after Affiche has returned and so does
        // not depend on the gauge. The stop is delivered from the event loop while the transfer is
        // waiting.
        void Affiche(int, const QString &) override { QTimer::singleShot(0, inet, [i = inet]() { i->DemandeArret(); }); }
        void Masque() override {}
    } jauge;
    // Must be set before the download starts, because the first display already uses the pointer.
    jauge.inet = &inet;
    QString url = serveur.adresse(QStringLiteral("/lent"));
    double taille = 0;
    bool redirige = false;
    // A stop and an error both return false, and in both cases the earlier file is kept.
    EXPECT_FALSE(TelechargeFichier(inet, url, dest, false, -1, &jauge, taille, redirige));
    EXPECT_TRUE(inet.ArretDemande());  // the caller tells a stop from an error
    EXPECT_EQ(testsupport::readBytes(dest), QByteArray("ancien"));
    EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("lent.bin")});
}
