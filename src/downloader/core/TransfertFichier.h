// Fetching one file for Cueillon: header request, transfer by chunks with the gauge text, proxy
// settings, and the check of a fetched file against an error page. Every fetch of the program (the list
// file, each selected file, each followed link) goes through TelechargeFichier.
#pragma once
#include "platform/TransfertHttp.h"

#include <QString>

// What a transfer draws on: the window's gauge (the windows wrap InitialiseJauge, AfficheJauge and
// MasqueJauge), or nothing.
class JaugeTransfert {
public:
    virtual ~JaugeTransfert() = default;
    virtual void Initialise() = 0;
    virtual void Affiche(int pourcentage, const QString &texte) = 0;
    virtual void Masque() = 0;
};

// Connection settings of the transfers: with an address, a named proxy at that address and the HTTP
// port (or the FTP port when pourHttp is false); an empty or unusable port means 80 (HTTP) or 21 (FTP).
// Without an address, the system's settings. The time-out is 60 seconds in both cases.
void ParametreProxy(TransfertHttp &inet, bool pourHttp, const QString &adresseProxy, const QString &portHttp,
                    const QString &portFtp, const QString &utilisateur, const QString &motDePasse);

// HEAD request: reads Content-Length, Location and Last-Modified. A Location that differs from the
// address (once made absolute against it) replaces the address and sets redirige; redirections are
// followed up to 10 times so that the size read is the target's. taille is the announced length of a
// 2xx answer when it is a number above 0 and no stop was asked, else -1. The stop request is cleared first.
// *boucle (when given) tells whether the redirections came back to an address already met.
void LitEnteteHTTP(TransfertHttp &inet, QString &url, double &taille, bool &redirige, QString &dateModification,
                   bool *boucle = nullptr);

// Fetches url into destination. The stop request is cleared first; the header request may replace url
// (redirection). Known size: chunks with the gauge showing the percentage, the amounts and the speed;
// unknown size: the gauge is hidden and the body fetched without percentage. taille receives the
// announced size, or the received size when none was announced. True when the file was fetched whole,
// with a 2xx status, and is not empty. On any failure (error, status, short body, stop, empty body) the
// result is false and an existing destination is left as it was: the body goes to a temporary name and
// is renamed into place only on success. With verifierPageErreur, a file that ContenuValide rejects is a failure.
// The file fetched never carries the execute permission, even where it replaced a file that did.
// On failure, *raison (when given) receives why, for the report (RaisonEchecTransfert, or a redirection
// loop met by the header request); "" after a stop.
bool TelechargeFichier(TransfertHttp &inet, QString &url, const QString &destination, bool verifierPageErreur,
                       qint64 tailleMaximale, JaugeTransfert *jauge, double &taille, bool &redirige,
                       QString *raison = nullptr);

// Why a transfer did not give its file, in words for the report: no answer within the time-out
// (delai seconds), the connection cut (with the bytes received and announced), the HTTP status and its
// text, too many redirections, the connection refused, the server not found, an empty file, a file that
// could not be written (with the system's reason), in French; "" for a success or a stop.
QString RaisonEchecTransfert(TransfertHttp::Issue issue, const TransfertHttp::Reponse &reponse, qint64 recus,
                             int delai);

// False when the file is missing or shorter than 5 bytes, or when its beginning looks like an error page
// ("An error has occurred...", ">404 ", "404 ", "error", "erreur").
bool ContenuValide(const QString &fichier);

// Gauge percentage after `recus` bytes: against the maximum size when it is set and not above the
// announced size, else against the announced size; rounded and kept in 0..100. When more bytes than
// announced arrived, the last percentage is kept.
int PourcentageTransfert(qint64 recus, qint64 annonce, qint64 tailleMaximale, int dernier, qint64 *reference = nullptr);
// Gauge text: "45 % (10 Ko sur 22,5 Ko)", followed by " - 5 Ko/sec" once more than one second passed.
QString TexteJaugeTransfert(int pourcentage, qint64 recus, qint64 reference, double secondesEcoulees);
