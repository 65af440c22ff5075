// Small HTTP/1.1 servers on 127.0.0.1 for the downloader tests:
// - ServeurHttpTest: a QTcpServer in the test's own thread, serving planned routes (status, headers,
//   body, an announced length longer than the body, a body that never ends, no answer at all,
//   redirections);
// - ServeurPython: Python's http.server on a free port serving a folder, as an outside reference.
#pragma once
#include "test_support.h"
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class ServeurHttpTest : public QObject {
    Q_OBJECT
public:
    struct Route {
        int statut = 200;
        QByteArray corps;
        QList<QPair<QByteArray, QByteArray>> entetes;
        // Content-Length sent: -1 the body's real length, -2 none (the connection's close ends the body),
        // otherwise that number (longer than the body: the connection is closed after the body).
        qint64 longueurAnnoncee = -1;
        // Content-Length sent to a HEAD request when not -3 (otherwise the same as for GET).
        qint64 longueurTete = -3;
        // True: after the body the connection stays open and nothing more is sent (a transfer that hangs).
        bool bloque = false;
        // True: the request is read and never answered, the connection left open (a server that stopped
        // answering).
        bool muet = false;
    };

    ServeurHttpTest();
    ~ServeurHttpTest() override;
    bool demarre();
    quint16 port() const { return m_serveur.serverPort(); }
    // "http://127.0.0.1:<port>" followed by the path.
    QString adresse(const QString &chemin) const;
    void ajoute(const QString &chemin, const Route &route) { m_routes.insert(chemin, route); }
    void ajoute(const QString &chemin, const QByteArray &corps);
    // A 302 to the target (absolute or relative, sent as is).
    void redirige(const QString &chemin, const QByteArray &cible);
    // Requests received, as "METHOD path" (path as sent, escapes kept).
    QStringList requetes;

private:
    void nouvelleConnexion();
    QTcpServer m_serveur;
    QMap<QString, Route> m_routes;
};

class ServeurPython {
public:
    // Serves `dossier` with "python3 -m http.server" on a free port of 127.0.0.1; false when it did not start.
    bool demarre(const QString &dossier);
    ~ServeurPython();
    QString adresse(const QString &chemin) const;

private:
    QProcess m_processus;
    quint16 m_port = 0;
};

using testsupport::AttendQue;
