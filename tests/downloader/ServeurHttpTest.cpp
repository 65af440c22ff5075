#include "ServeurHttpTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

ServeurHttpTest::ServeurHttpTest()
{
    connect(&m_serveur, &QTcpServer::newConnection, this, &ServeurHttpTest::nouvelleConnexion);
}

ServeurHttpTest::~ServeurHttpTest()
{
    m_serveur.close();
}

bool ServeurHttpTest::demarre()
{
    return m_serveur.listen(QHostAddress::LocalHost, 0);
}

QString ServeurHttpTest::adresse(const QString &chemin) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(chemin);
}

void ServeurHttpTest::ajoute(const QString &chemin, const QByteArray &corps)
{
    Route r;
    r.corps = corps;
    m_routes.insert(chemin, r);
}

void ServeurHttpTest::redirige(const QString &chemin, const QByteArray &cible)
{
    Route r;
    r.statut = 302;
    r.corps = "moved";
    r.entetes.append({"Location", cible});
    m_routes.insert(chemin, r);
}

static QByteArray texteStatut(int statut)
{
    switch (statut) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

void ServeurHttpTest::nouvelleConnexion()
{
    while (QTcpSocket *s = m_serveur.nextPendingConnection()) {
        auto recu = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s, recu]() {
            recu->append(s->readAll());
            const int fin = recu->indexOf("\r\n\r\n");
            if (fin < 0)
                return;
            const QList<QByteArray> premiere = recu->left(recu->indexOf("\r\n")).split(' ');
            recu->clear();
            const QByteArray methode = premiere.value(0);
            const QString chemin = QString::fromLatin1(premiere.value(1));
            requetes.append(QString::fromLatin1(methode) + QLatin1Char(' ') + chemin);
            Route r;
            if (m_routes.contains(chemin)) {
                r = m_routes.value(chemin);
            } else {
                r.statut = 404;
                r.corps = "<html><body><h1>404 Not Found</h1></body></html>";
            }
            QByteArray reponse = "HTTP/1.1 " + QByteArray::number(r.statut) + ' ' + texteStatut(r.statut) + "\r\n";
            for (const auto &e : r.entetes)
                reponse += e.first + ": " + e.second + "\r\n";
            const qint64 longueur = methode == "HEAD" && r.longueurTete != -3 ? r.longueurTete : r.longueurAnnoncee;
            if (longueur == -1)
                reponse += "Content-Length: " + QByteArray::number(r.corps.size()) + "\r\n";
            else if (longueur >= 0)
                reponse += "Content-Length: " + QByteArray::number(longueur) + "\r\n";
            reponse += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
            if (methode != "HEAD")
                reponse += r.corps;
            s->write(reponse);
            if (r.bloque && methode != "HEAD")
                return;  // keeps the connection open, sending nothing more
            s->disconnectFromHost();
        });
    }
}

bool ServeurPython::demarre(const QString &dossier)
{
    // A free port is picked, then handed to the server: another program may take it in between, and the
    // server then ends at once, so a few ports are tried.
    for (int essai = 0; essai < 5; ++essai) {
        QTcpServer libre;
        if (!libre.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = libre.serverPort();
        libre.close();
        m_processus.setStandardOutputFile(QProcess::nullDevice());
        m_processus.setStandardErrorFile(QProcess::nullDevice());
        m_processus.start(QStringLiteral("python3"),
                          {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(m_port),
                           QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dossier});
        if (!m_processus.waitForStarted(60000))
            return false;
        // Ready once it accepts a connection while still running (not someone else's listener).
        QDeadlineTimer limite(60000);
        while (!limite.hasExpired() && m_processus.state() == QProcess::Running) {
            QTcpSocket essaiConnexion;
            essaiConnexion.connectToHost(QHostAddress::LocalHost, m_port);
            if (essaiConnexion.waitForConnected(200) && m_processus.state() == QProcess::Running)
                return true;
            QThread::msleep(50);
        }
        if (m_processus.state() != QProcess::NotRunning)
            return false; // running but never answering: a hang, not a taken port
        m_processus.waitForFinished(5000);
    }
    return false;
}

ServeurPython::~ServeurPython()
{
    if (m_processus.state() != QProcess::NotRunning) {
        m_processus.terminate();
        if (!m_processus.waitForFinished(5000)) {
            m_processus.kill();
            m_processus.waitForFinished(5000);
        }
    }
}

QString ServeurPython::adresse(const QString &chemin) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(chemin);
}
