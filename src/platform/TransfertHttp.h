// HTTP transfers of the downloader over QNetworkAccessManager.
// One transfer at a time; every wait runs a local event loop, so the window's events (stop buttons,
// timers) keep being served while a request is under way. Header names are matched regardless of case.
#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

class TransfertHttp : public QObject {
    Q_OBJECT
public:
    // What came back from one request.
    struct Reponse {
        bool recue = false;   // the server answered (no network error, no stop, no time-out)
        int statut = 0;       // HTTP status of the last response (0 when none came)
        QUrl url;             // address of the last response (after the redirections that were followed)
        QList<QPair<QByteArray, QByteArray>> entetes;
        QByteArray texteStatut; // the status's text as the server sent it ("Not Found")
        QString erreur;       // why, in French, when recue is false (network error) or the file was not written
        QNetworkReply::NetworkError erreurReseau = QNetworkReply::NoError;
        bool delaiDepasse = false; // no data came from the server within the time-out
        bool ecritureEchouee = false; // the file could not be written (erreur: the system's reason)
        // Value of a header, the name compared regardless of case; "" when absent.
        QString entete(const QString &nom) const;
        bool succes() const { return recue && statut >= 200 && statut <= 299; }
    };

    // Outcome of a download to a file.
    enum class Issue {
        Reussi,     // status 2xx, whole body received, file in place
        Erreur,     // network error, time-out, status not 2xx, or the file could not be written
        Incomplet,  // fewer bytes than the announced Content-Length
        Arrete,     // stopped by DemandeArret
        Vide,       // status 2xx but an empty body: nothing is put in place
    };

    // Called after each chunk: bytes received so far, length announced by the response (-1 when unknown).
    using Progression = std::function<void(qint64 recus, qint64 annonce)>;

    explicit TransfertHttp(QObject *parent = nullptr);
    ~TransfertHttp() override;

    // Connection settings: a named proxy at address:port, or the system's settings (the default).
    void DefinitProxy(const QString &adresse, quint16 port, const QString &utilisateur = QString(),
                      const QString &motDePasse = QString());
    void ProxySysteme();
    QNetworkProxy Proxy() const { return m_proxy; }
    bool ProxyParticulier() const { return m_proxyParticulier; }
    // Time-out in seconds without any data from the server (60 by default); 0 or less: none.
    void DefinitDelai(int secondes) { m_delai = secondes; }
    int Delai() const { return m_delai; }

    // HEAD request. Redirections are not followed: the caller reads "Location".
    Reponse Tete(const QUrl &url);
    // GET request by chunks: each chunk goes to ecrit (returning false ends the transfer without error:
    // the caller has what it wanted); progression is called after each chunk. Redirections are followed.
    Reponse Lit(const QUrl &url, const std::function<bool(const QByteArray &)> &ecrit,
                const Progression &progression = Progression());
    // GET into a file: the body is written under a temporary name beside the destination and renamed
    // into place only on success, so a failed transfer leaves an existing destination untouched and no
    // partial file; an empty body is not put in place either. tailleMaximale >= 0 keeps at most that many
    // bytes. *recus gets the bytes kept, *reponse what came back (ecritureEchouee when the file could not
    // be written).
    Issue TelechargeVers(const QUrl &url, const QString &destination, qint64 tailleMaximale = -1,
                         const Progression &progression = Progression(), qint64 *recus = nullptr,
                         Reponse *reponse = nullptr);

    // Stop request: ends the running request at once; the flag stays until EffaceArret.
    void DemandeArret();
    bool ArretDemande() const { return m_arret; }
    void EffaceArret() { m_arret = false; }
    bool EnCours() const { return m_reponse != nullptr; }

    // The address of a text as the server must receive it: blanks and accents percent-encoded in UTF-8,
    // escapes already present kept. Only http and https addresses are valid for the transfers.
    static QUrl VersUrl(const QString &texte);
    static bool AdresseAcceptee(const QUrl &url);

private:
    Reponse execute(const QByteArray &verbe, const QUrl &url, const std::function<bool(const QByteArray &)> *ecrit,
                    const Progression *progression);

    QNetworkAccessManager *m_reseau;
    QNetworkProxy m_proxy;
    bool m_proxyParticulier = false;
    int m_delai = 60;
    bool m_arret = false;
    QNetworkReply *m_reponse = nullptr;
};
