/*
 * Runs HTTP requests one at a time and makes each look synchronous. Tete and Lit go through
 * execute, which sends the request, runs a local event loop until the reply finishes and fills a
 * Reponse. TelechargeVers gives Lit a writer that feeds a QSaveFile, and commits the file only
 * once the outcome is known to be good. The methods share the running reply and the stop flag; the
 * flag must be cleared with EffaceArret before the next transfer, or that one ends as stopped too.
 */
#include "platform/TransfertHttp.h"

#include "platform/ErreursSysteme.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

QString TransfertHttp::Reponse::entete(const QString &nom) const
{
    // Both sides are lowered before comparing; when a name is repeated, the first entry wins.
    const QByteArray cle = nom.toLatin1().toLower();
    for (const auto &e : entetes) {
        if (e.first.toLower() == cle)
            return QString::fromLatin1(e.second);
    }
    return QString();
}

TransfertHttp::TransfertHttp(QObject *parent)
    : QObject(parent), m_reseau(new QNetworkAccessManager(this)), m_proxy(QNetworkProxy::DefaultProxy)
{
}

TransfertHttp::~TransfertHttp()
{
    if (m_reponse)
        m_reponse->abort();
}

void TransfertHttp::DefinitProxy(const QString &adresse, quint16 port, const QString &utilisateur,
                                 const QString &motDePasse)
{
    m_proxy = QNetworkProxy(QNetworkProxy::HttpProxy, adresse, port, utilisateur, motDePasse);
    m_proxyParticulier = true;
}

void TransfertHttp::ProxySysteme()
{
    // The system's settings: whatever the desktop or the environment (http_proxy, no_proxy) says.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // DefaultProxy makes the manager follow the application-wide proxy settings, which the call
    // above has just switched to the system's for every user of Qt networking in the process.
    m_proxy = QNetworkProxy(QNetworkProxy::DefaultProxy);
    m_proxyParticulier = false;
}

void TransfertHttp::DemandeArret()
{
    // Set before the abort, which emits finished: the code that then runs in execute must already
    // see a stop, not a network error.
    m_arret = true;
    if (m_reponse)
        m_reponse->abort();
}

QUrl TransfertHttp::VersUrl(const QString &texte)
{
    // Tolerant parsing keeps valid %XX escapes and encodes blanks and non-ASCII characters as UTF-8 escapes
    // when the address is sent.
    return QUrl(texte.trimmed(), QUrl::TolerantMode);
}

bool TransfertHttp::AdresseAcceptee(const QUrl &url)
{
    const QString schema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (schema == QLatin1String("http") || schema == QLatin1String("https"));
}

static bool estReponseDuServeur(QNetworkReply::NetworkError e)
{
    // Errors that only translate an HTTP status the server sent (404, 500, ...): the server did answer.
    const int n = int(e);
    // These are Qt error codes, not HTTP statuses: a 404 arrives as 203 and a 500 as 401.
    // Connection errors (1 to 99) and proxy errors (101 to 199) fall outside both ranges.
    return e == QNetworkReply::NoError || (n >= 201 && n <= 299) || (n >= 401 && n <= 499);
}

TransfertHttp::Reponse TransfertHttp::execute(const QByteArray &verbe, const QUrl &url,
                                              const std::function<bool(const QByteArray &)> *ecrit,
                                              const Progression *progression)
{
    Reponse r;
    r.url = url;
    // The local event loop lets a button or timer call back in during a transfer. A second request
    // would overwrite m_reponse, so it is refused before anything is sent.
    if (m_reponse) {
        r.erreur = QStringLiteral("Un transfert est déjà en cours.");
        return r;
    }
    if (!AdresseAcceptee(url)) {
        r.erreur = QStringLiteral("Adresse non valide : ") + url.toString();
        return r;
    }

    QNetworkRequest requete(url);
    // The body is stored byte for byte: no transparent decompression, so Content-Length is the stored size.
    requete.setRawHeader("Accept-Encoding", "identity");
    if (m_delai > 0)
        requete.setTransferTimeout(m_delai * 1000);
    if (verbe == "HEAD") {
        requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    } else {
        // A redirection from https down to http is refused, and at most ten are followed.
        requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        requete.setMaximumRedirectsAllowed(10);
    }
    m_reseau->setProxy(m_proxy);

    QNetworkReply *reponse = verbe == "HEAD" ? m_reseau->head(requete) : m_reseau->get(requete);
    m_reponse = reponse;

    qint64 recus = 0;
    bool finVoulue = false;
    bool statutVerifie = false;
    bool statutCorrect = false;
    // Empties what has arrived into ecrit, in chunks of at most 16384 bytes. It runs on each
    // readyRead and once more after the loop.
    auto litMorceaux = [&]() {
        if (finVoulue || m_arret)
            return;
        if (!statutVerifie) {
            const QVariant s = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Without a status the bytes stay in the reply's buffer for a later call.
            if (!s.isValid())
                return;
            statutVerifie = true;
            statutCorrect = s.toInt() >= 200 && s.toInt() <= 299;
        }
        while (reponse->bytesAvailable() > 0) {
            const QByteArray morceau = reponse->read(16384);
            if (morceau.isEmpty())
                break;
            if (!statutCorrect)
                continue;  // the body of an error page is not kept
            recus += morceau.size();
            if (ecrit && *ecrit && !(*ecrit)(morceau)) {
                // Set before the abort, which leaves a cancellation error on the reply; the flag
                // is what tells this wanted end from a time-out further down.
                finVoulue = true;
                reponse->abort();
                return;
            }
            if (progression && *progression) {
                const QVariant annonce = reponse->header(QNetworkRequest::ContentLengthHeader);
                (*progression)(recus, annonce.isValid() ? annonce.toLongLong() : -1);
            }
            // Either callback may have led to DemandeArret.
            if (m_arret)
                return;
        }
    };

    QEventLoop boucle;
    if (ecrit)
        connect(reponse, &QIODevice::readyRead, &boucle, litMorceaux);
    connect(reponse, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, and the loop would never
    // quit.
    if (!reponse->isFinished())
        boucle.exec();
    // Picks up bytes still buffered when the reply finished.
    if (ecrit)
        litMorceaux();

    const QVariant statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.statut = statut.isValid() ? statut.toInt() : 0;
    r.texteStatut = reponse->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    r.url = reponse->url();
    for (const auto &e : reponse->rawHeaderPairs())
        r.entetes.append(e);
    if (m_arret) {
        r.recue = false;
        r.erreur = QStringLiteral("Arrêt demandé");
    } else if (finVoulue) {
        // The reply's error is ignored here, since it only reflects our own abort.
        r.recue = statut.isValid();
    } else {
        r.recue = statut.isValid() && estReponseDuServeur(reponse->error());
        if (!r.recue) {
            r.erreur = TexteErreurReseau(reponse->error());
            r.erreurReseau = reponse->error();
            // Nothing but the transfer's time-out cancels a request that was neither stopped nor ended
            // on purpose.
            r.delaiDepasse = reponse->error() == QNetworkReply::OperationCanceledError
                          || reponse->error() == QNetworkReply::TimeoutError;
        }
    }
    m_reponse = nullptr;
    // Deletion is deferred because the reply's own signal handling may still be under way.
    reponse->deleteLater();
    return r;
}

TransfertHttp::Reponse TransfertHttp::Tete(const QUrl &url)
{
    return execute("HEAD", url, nullptr, nullptr);
}

TransfertHttp::Reponse TransfertHttp::Lit(const QUrl &url, const std::function<bool(const QByteArray &)> &ecrit,
                                          const Progression &progression)
{
    return execute("GET", url, &ecrit, &progression);
}

TransfertHttp::Issue TransfertHttp::TelechargeVers(const QUrl &url, const QString &destination, qint64 tailleMaximale,
                                                   const Progression &progression, qint64 *recus, Reponse *reponse)
{
    qint64 gardes = 0;
    if (recus)
        *recus = 0;
    QSaveFile fichier(destination);
    // If no temporary file can be created beside the destination, opening fails instead of writing
    // straight over the existing file.
    fichier.setDirectWriteFallback(false);
    if (!fichier.open(QIODevice::WriteOnly)) {
        if (reponse) {
            *reponse = Reponse();
            reponse->erreur = TexteErreurFichier(fichier);
            reponse->ecritureEchouee = true;
        }
        return Issue::Erreur;
    }
    bool ecritureEchouee = false;
    bool maximumAtteint = false;
    auto ecrit = [&](const QByteArray &morceau) -> bool {
        QByteArray part = morceau;
        // With a maximum of 100 and 90 bytes kept, a chunk of 20 is cut to 10 and the transfer
        // ends. Reaching the maximum exactly also ends it, without waiting for another chunk. A
        // maximum of 0 keeps nothing and gives Vide.
        if (tailleMaximale >= 0 && gardes + part.size() >= tailleMaximale) {
            part.truncate(int(tailleMaximale - gardes));
            maximumAtteint = true;
        }
        if (fichier.write(part) != part.size()) {
            ecritureEchouee = true;
            return false;
        }
        gardes += part.size();
        return !maximumAtteint;
    };
    Reponse r = Lit(url, ecrit, progression);
    // execute takes a failed write for a wanted end, so r can look like a success; the file's
    // error is added here.
    if (ecritureEchouee) {
        r.erreur = TexteErreurFichier(fichier);
        r.ecritureEchouee = true;
    }
    if (recus)
        *recus = gardes;
    const auto rend = [&](Issue issue) {
        if (reponse)
            *reponse = r;
        return issue;
    };

    // A stop comes before every other outcome, even if the whole body had arrived.
    if (m_arret) {
        fichier.cancelWriting();
        return rend(Issue::Arrete);
    }
    if (ecritureEchouee || !r.succes()) {
        fichier.cancelWriting();
        // A body cut short by the server after a correct status is an incomplete transfer.
        if (!ecritureEchouee && r.statut >= 200 && r.statut <= 299) {
            bool nombre = false;
            const qint64 annonce = r.entete(QStringLiteral("Content-Length")).trimmed().toLongLong(&nombre);
            // A time-out in mid-body lands here too: status 200 with 600 bytes kept of 1000
            // announced gives Incomplet. Without a Content-Length it stays Erreur.
            if (nombre && gardes < annonce)
                return rend(Issue::Incomplet);
        }
        return rend(Issue::Erreur);
    }
    // A body cut at the maximum is shorter than announced on purpose, so the length is not
    // checked.
    if (!maximumAtteint) {
        bool nombre = false;
        const qint64 annonce = r.entete(QStringLiteral("Content-Length")).trimmed().toLongLong(&nombre);
        if (nombre && gardes < annonce) {
            fichier.cancelWriting();
            return rend(Issue::Incomplet);
        }
    }
    if (gardes == 0) {
        fichier.cancelWriting();
        return rend(Issue::Vide);
    }
    // The rename happens here, so a disk error can still turn a complete transfer into Erreur.
    if (!fichier.commit()) {
        r.erreur = TexteErreurFichier(fichier);
        r.ecritureEchouee = true;
        return rend(Issue::Erreur);
    }
    return rend(Issue::Reussi);
}
