#include "ServeurHttpTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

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
    // One newConnection signal can stand for several clients, so the queue is emptied. Each socket
    // has its own buffer, shared by the successive calls of its readyRead slot.
    while (QTcpSocket *s = m_serveur.nextPendingConnection()) {
        auto recu = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s, recu]() {
            recu->append(s->readAll());
            const int fin = recu->indexOf("\r\n\r\n");
            // Headers may arrive in several pieces: until the blank line is there, the buffer is
            // kept for the next readyRead.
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
            if (r.muet)
                return;  // the connection stays open, nothing is ever sent
            QByteArray reponse = "HTTP/1.1 " + QByteArray::number(r.statut) + ' ' + texteStatut(r.statut) + "\r\n";
            for (const auto &e : r.entetes)
                reponse += e.first + ": " + e.second + "\r\n";
            // With a body of 1000 bytes, -1 announces 1000, 100000 announces 100000 and -2 writes
            // no length; a HEAD takes its own value unless that is -3.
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
            // The socket closes after the bytes still waiting have been written, so the answer is
            // not cut.
            s->disconnectFromHost();
        });
    }
}

bool ServeurPython::demarre(const QString &dossier)
{
    // The server binds a port the system picks (no free port to hand over that another program could
    // take first) and says which on its first line, once it listens.
    m_processus.setStandardErrorFile(QProcess::nullDevice());
    // Without -u, Python would hold its first line in a buffer when writing to a pipe, and the
    // wait for the port below would run out.
    m_processus.start(QStringLiteral("python3"),
                      {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                       QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dossier});
    if (!m_processus.waitForStarted(60000))
        return false;
    const QDeadlineTimer limite(60000);
    while (!m_processus.canReadLine()) {
        if (limite.hasExpired() || !m_processus.waitForReadyRead(int(limite.remainingTime())))
            return false;
    }
    // "Serving HTTP on 127.0.0.1 port 45693 (http://127.0.0.1:45693/) ..."
    const QList<QByteArray> mots = m_processus.readLine().split(' ');
    // In the sample line "port" is word 4, so word 5, "45693", is the port; any other wording
    // leaves 0 and the start fails.
    const qsizetype i = mots.indexOf("port");
    bool ok = false;
    m_port = i >= 0 && i + 1 < mots.size() ? mots[i + 1].toUShort(&ok) : 0;
    return ok && m_port != 0;
}

ServeurPython::~ServeurPython()
{
    // A polite end first, then a kill after five seconds, so no server outlives the test.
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
