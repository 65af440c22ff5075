// The HTTP transfer class against Python's http.server and a scripted server, both on 127.0.0.1.
#include "ServeurHttpTest.h"
#include "platform/TransfertHttp.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QByteArray octetsVaries(int n)
{
    QByteArray b(n, '\0');
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 24);
    }
    return b;
}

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
    EXPECT_TRUE(url.toEncoded().endsWith("/Zip/photo%20%C3%A9%201.bin")) << url.toEncoded().constData();

    const TransfertHttp::Reponse tete = inet.Tete(url);
    ASSERT_TRUE(tete.succes()) << tete.erreur.toStdString();
    EXPECT_EQ(tete.entete(QStringLiteral("content-LENGTH")), QStringLiteral("200000"));

    qint64 dernier = 0, annonce = 0;
    int appels = 0;
    qint64 recus = 0;
    const QString dest = local.filePath(QStringLiteral("photo.bin"));
    const auto issue = inet.TelechargeVers(url, dest, -1, [&](qint64 r, qint64 a) { ++appels; dernier = r; annonce = a; },
                                           &recus);
    EXPECT_EQ(issue, TransfertHttp::Issue::Reussi);
    EXPECT_EQ(testsupport::readBytes(dest), corps);
    EXPECT_EQ(recus, corps.size());
    EXPECT_GE(appels, 1);
    EXPECT_EQ(dernier, corps.size());
    EXPECT_EQ(annonce, corps.size());
    EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("photo.bin")});

    // A missing file: 404, the existing destination stays as it was and nothing else is left behind.
    const auto echec = inet.TelechargeVers(TransfertHttp::VersUrl(serveur.adresse(QStringLiteral("/Zip/absent.bin"))), dest);
    EXPECT_EQ(echec, TransfertHttp::Issue::Erreur);
    EXPECT_EQ(testsupport::readBytes(dest), corps);
    EXPECT_EQ(contenuDossier(local.path()), QStringList{QStringLiteral("photo.bin")});
}

TEST(TransfertHttp, EchecsDuServeurNeLaissentAucunFichier)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route tronque;
    tronque.corps = QByteArray(400, 'a');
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
    EXPECT_EQ(r.url.path(), QStringLiteral("/cible.txt"));
}

TEST(TransfertHttp, ArretPendantUnTransfertQuiNeFinitPas)
{
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    ServeurHttpTest::Route lent;
    lent.corps = QByteArray(3000, 'z');
    lent.longueurAnnoncee = 10000000;
    lent.bloque = true;
    serveur.ajoute(QStringLiteral("/lent"), lent);

    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("lent.bin"));
    TransfertHttp inet;
    inet.DefinitDelai(0);
    // The stop comes as a button would send it: from the event loop, while the transfer waits.
    bool programme = false;
    auto progression = [&](qint64, qint64) {
        if (!programme) {
            programme = true;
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
    serveur.ajoute(QStringLiteral("/court"), QByteArray("ok"));
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/court"))), dest), TransfertHttp::Issue::Reussi);
}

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
    sansLongueur.longueurAnnoncee = -2;
    serveur.ajoute(QStringLiteral("/flux"), sansLongueur);
    QTemporaryDir local;
    TransfertHttp inet;
    const QString dest = local.filePath(QStringLiteral("flux"));
    qint64 annonce = 0;
    EXPECT_EQ(inet.TelechargeVers(QUrl(serveur.adresse(QStringLiteral("/flux"))), dest, -1,
                                  [&](qint64, qint64 a) { annonce = a; }),
              TransfertHttp::Issue::Reussi);
    EXPECT_EQ(annonce, -1);
    EXPECT_EQ(testsupport::readBytes(dest), sansLongueur.corps);

    qint64 recus = 0;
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
    proxy.ajoute(QStringLiteral("http://serveur.invalid/Zip/liste.txt"), QByteArray("par le proxy"));
    TransfertHttp inet;
    inet.DefinitProxy(QStringLiteral("127.0.0.1"), proxy.port());
    EXPECT_TRUE(inet.ProxyParticulier());
    QTemporaryDir local;
    const QString dest = local.filePath(QStringLiteral("liste.txt"));
    EXPECT_EQ(inet.TelechargeVers(QUrl(QStringLiteral("http://serveur.invalid/Zip/liste.txt")), dest),
              TransfertHttp::Issue::Reussi);
    EXPECT_EQ(testsupport::readBytes(dest), QByteArray("par le proxy"));
    ASSERT_FALSE(proxy.requetes.isEmpty());
    EXPECT_EQ(proxy.requetes.last(), QStringLiteral("GET http://serveur.invalid/Zip/liste.txt"));
}
