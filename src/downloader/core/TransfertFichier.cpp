/*
 * Fetches one file over HTTP in two requests: LitEnteteHTTP sends a HEAD to learn the final
 * address and the announced size, then TelechargeFichier gets the body from that address. During
 * the body, a progress callback turns the bytes received into a percentage and a text for the
 * gauge. The same TransfertHttp object carries the proxy, the time-out and the stop request
 * through both requests, so ParametreProxy has to run before a fetch for its settings to count. A
 * failed transfer is put into words from the answer's fields, tested in a fixed order.
 */
#include "downloader/core/TransfertFichier.h"

#include "downloader/core/ParametresCueillon.h"
#include "downloader/core/TelechargementSelection.h"
#include "platform/Codec1252.h"
#include "platform/ErreursSysteme.h"
#include "platform/TransfertHttp.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>

void ParametreProxy(TransfertHttp &inet, bool pourHttp, const QString &adresseProxy, const QString &portHttp,
                    const QString &portFtp, const QString &utilisateur, const QString &motDePasse)
{
    if (!adresseProxy.isEmpty()) {
        QString port = pourHttp ? portHttp : portFtp;
        if (port.isEmpty())
            port = pourHttp ? QStringLiteral("80") : QStringLiteral("21");
        // The range is tested on the double, before the conversion to quint16, because converting
        // an out-of-range double is undefined in C++: a port of 70000 becomes 80 for HTTP, 21 for
        // FTP.
        double valeur = ValeurTexte(port);
        if (valeur < 1 || valeur > 65535)
            valeur = pourHttp ? 80 : 21;
        inet.DefinitProxy(adresseProxy, quint16(valeur), utilisateur, motDePasse);
    } else {
        inet.ProxySysteme();
    }
    inet.DefinitDelai(60);
}

// Works on a copy of the address and writes url only after the loop, so a HEAD left without an
// answer at any hop keeps the caller's address.
void LitEnteteHTTP(TransfertHttp &inet, QString &url, double &taille, bool &redirige, QString &dateModification,
                   bool *boucle)
{
    inet.EffaceArret();
    redirige = false;
    if (boucle)
        *boucle = false;
    taille = -1;
    dateModification.clear();

    QString courante = url;
    QStringList vues{courante};
    TransfertHttp::Reponse r;
    // saut runs from 0 to 9, so at most ten HEAD requests go out. The target of a tenth
    // redirection becomes the address without being asked, and taille then stays -1, since the
    // last answer is a 3xx.
    for (int saut = 0;; ++saut) {
        r = inet.Tete(TransfertHttp::VersUrl(courante));
        if (!r.recue)
            return;  // any error: the defaults, the address unchanged
        const QString location = r.entete(QStringLiteral("Location")).trimmed();
        if (location.isEmpty())
            break;
        // Location may be relative: "c.zip" met at "/a/b.zip" resolves to "/a/c.zip" on the same
        // server.
        const QUrl base = TransfertHttp::VersUrl(courante);
        const QString cible = base.resolved(TransfertHttp::VersUrl(location)).toString();
        if (cible == base.toString() || cible == courante)
            break;  // a Location equal to the address is no redirection
        // Done before the status is looked at: a 200 answer with a Location also changes the
        // address, and its own headers then give the size.
        courante = cible;
        redirige = true;
        // Only a redirection status sends the size request on to the target.
        if (r.statut < 300 || r.statut > 399 || saut >= 9)
            break;
        // A loop ends the HEAD requests but is not an error here: TelechargeFichier still tries
        // the body.
        if (vues.contains(cible)) {
            if (boucle)
                *boucle = true;
            break;
        }
        vues << cible;
    }
    url = courante;
    // A standard HTTP date has 29 characters, so the cut leaves it whole.
    dateModification = r.entete(QStringLiteral("Last-Modified")).left(30);
    const QString longueur = r.entete(QStringLiteral("Content-Length")).trimmed();
    // The length sent with a 404 page or a redirection is that of its own body, not of the file,
    // hence the test of the status. A length of 0 leaves taille at -1, as if unknown.
    if (r.succes() && !longueur.isEmpty() && EstNombre(longueur) && !inet.ArretDemande()) {
        const double valeur = ValeurTexte(longueur);
        if (valeur > 0)
            taille = valeur;
    }
}

// With 300 bytes received of 1000, a maximum of 400 gives 75 and a maximum of 2000 gives 30. A
// tailleMaximale of -1 means no maximum.
int PourcentageTransfert(qint64 recus, qint64 annonce, qint64 tailleMaximale, int dernier, qint64 *reference)
{
    const bool surMaximum = tailleMaximale != -1 && tailleMaximale <= annonce;
    const qint64 ref = surMaximum ? tailleMaximale : annonce;
    // Written before the early returns, so the gauge text has its total even when the last
    // percentage is kept.
    if (reference)
        *reference = ref;
    if (!surMaximum && recus > annonce)
        return dernier;
    if (ref <= 0)
        return dernier;
    const double p = std::round(double(recus) / double(ref) * 100.0);
    if (p < 0)
        return 0;
    // Reached when the maximum is the reference and is passed: 500 bytes against 400 make 125,
    // shown as 100.
    if (p > 100)
        return 100;
    return int(p);
}

QString TexteJaugeTransfert(int pourcentage, qint64 recus, qint64 reference, double secondesEcoulees)
{
    QString texte = QString::number(pourcentage) + QStringLiteral(" % (") + TailleEnTexte(double(recus), true) +
                    QStringLiteral(" sur ") + TailleEnTexte(double(reference), false) + QStringLiteral(")");
    // Above one second the floor is at least 1, so the division has no zero divisor: 10,000 bytes
    // in 2.9 seconds count as 5,000 per second.
    if (secondesEcoulees > 1) {
        const double secondes = std::floor(secondesEcoulees);
        texte += QStringLiteral(" - ") + TailleEnTexte(double(recus) / secondes, true) + QStringLiteral("/sec");
    }
    return texte;
}

bool ContenuValide(const QString &fichier)
{
    if (!FichierExiste(fichier) || TailleFichier(fichier) < 5)
        return false;
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString debut = Codec1252::decodeForeign(f.read(1000));
    if (debut.contains(QStringLiteral("An error has occurred...")))
        return false;
    // The remaining marks are sought in the first 200 characters only: "error" further on does not
    // reject the file.
    const QString tete = debut.left(200);
    if (tete.contains(QStringLiteral(">404 ")) || tete.contains(QStringLiteral("404 ")))
        return false;
    const QString minuscules = Minuscules(tete);
    if (minuscules.contains(QStringLiteral("error")))
        return false;
    return !minuscules.contains(QStringLiteral("erreur"));
}

QString RaisonEchecTransfert(TransfertHttp::Issue issue, const TransfertHttp::Reponse &reponse, qint64 recus,
                             int delai)
{
    using Issue = TransfertHttp::Issue;
    const QString texteDelai = QStringLiteral("pas de réponse du serveur dans le délai de ") +
                               TexteSelonNombre(delai, QStringLiteral("# seconde"), QStringLiteral("# secondes"));
    switch (issue) {
    case Issue::Reussi:
    case Issue::Arrete:
        return QString();
    case Issue::Vide:
        return QStringLiteral("le serveur a envoyé un fichier vide");
    case Issue::Incomplet: {
        const QString annonce = reponse.entete(QStringLiteral("Content-Length")).trimmed();
        const QString recu = QStringLiteral(" (%1 reçus sur %2)")
                                 .arg(TailleEnTexte(double(recus), false), TailleEnTexte(ValeurTexte(annonce), false));
        // The server fell silent in the middle of the body, or closed the connection there.
        return (reponse.delaiDepasse ? texteDelai : QStringLiteral("connexion coupée avant la fin du fichier")) + recu;
    }
    case Issue::Erreur:
        break;
    }
    // The first test that fits gives the words, so the order counts: a failed write after a 200
    // answer would otherwise be told as a network error or a general failure.
    if (reponse.ecritureEchouee)
        return QStringLiteral("le fichier n'a pas pu être écrit (%1)").arg(reponse.erreur);
    if (reponse.delaiDepasse)
        return texteDelai;
    // A redirection the network layer refused to follow: the status is that of the last redirection.
    if (reponse.erreurReseau == QNetworkReply::TooManyRedirectsError)
        return QStringLiteral("trop de redirections (plus de 10) : le serveur n'a pas donné le fichier");
    if (reponse.erreurReseau == QNetworkReply::InsecureRedirectError)
        return TexteErreurReseau(reponse.erreurReseau);
    // Status 0 stands for no HTTP answer and goes on to the network error below. A 404 with its
    // phrase gives "réponse du serveur : 404 Not Found".
    if (reponse.statut != 0 && (reponse.statut < 200 || reponse.statut > 299)) {
        QString texte = QStringLiteral("réponse du serveur : ") + QString::number(reponse.statut);
        const QString phrase = Codec1252::decodeForeign(reponse.texteStatut).trimmed();
        if (!phrase.isEmpty())
            texte += QLatin1Char(' ') + ControlesVisibles(phrase);
        return texte;
    }
    if (reponse.erreurReseau != QNetworkReply::NoError)
        return TexteErreurReseau(reponse.erreurReseau);
    return reponse.erreur.isEmpty() ? QStringLiteral("échec du transfert") : ControlesVisibles(reponse.erreur);
}

bool TelechargeFichier(TransfertHttp &inet, QString &url, const QString &destination, bool verifierPageErreur,
                       qint64 tailleMaximale, JaugeTransfert *jauge, double &taille, bool &redirige, QString *raison)
{
    if (raison)
        raison->clear();
    inet.EffaceArret();
    QElapsedTimer debut;
    // Started before the header request, whose wait therefore lowers the speed shown.
    debut.start();
    if (jauge)
        jauge->Initialise();

    QString dateModification;
    bool boucle = false;
    LitEnteteHTTP(inet, url, taille, redirige, dateModification, &boucle);
    // Lets pending events run, so that a stop asked during the HEAD is seen before the body is
    // requested.
    QCoreApplication::processEvents();
    if (inet.ArretDemande()) {
        if (jauge)
            jauge->Masque();
        return false;
    }

    // With the error-page check, the body is checked under a work name before it replaces the destination.
    const QString cible = verifierPageErreur ? destination + QStringLiteral(".verification") : destination;
    const qint64 annonce = taille > 0 ? qint64(taille) : -1;
    TransfertHttp::Progression progression;
    int pourcentage = 0;
    // The callback holds references to locals, so it must not be called after this function
    // returns. pourcentage keeps its value between calls and serves as the last percentage.
    if (annonce > 0 && jauge) {
        progression = [&](qint64 recus, qint64) {
            qint64 reference = annonce;
            pourcentage = PourcentageTransfert(recus, annonce, tailleMaximale, pourcentage, &reference);
            jauge->Affiche(pourcentage, TexteJaugeTransfert(pourcentage, recus, reference, debut.elapsed() / 1000.0));
        };
    } else if (jauge) {
        jauge->Masque();
    }
    qint64 recus = 0;
    TransfertHttp::Reponse reponse;
    const TransfertHttp::Issue issue =
        inet.TelechargeVers(TransfertHttp::VersUrl(url), cible, tailleMaximale, progression, &recus, &reponse);
    // Also applies to a failed transfer: taille is then the part received.
    if (annonce <= 0)
        taille = double(recus);
    bool resultat = issue == TransfertHttp::Issue::Reussi;
    // A loop seen by the HEAD changes the reason only if the body request also fails on too many
    // redirections.
    if (!resultat && raison) {
        *raison = RaisonEchecTransfert(issue, reponse, recus, inet.Delai());
        if (boucle && reponse.erreurReseau == QNetworkReply::TooManyRedirectsError)
            *raison = QStringLiteral("le serveur redirige en boucle : ses adresses renvoient l'une à l'autre sans "
                                     "jamais donner le fichier");
    }
    if (resultat && verifierPageErreur) {
        // The destination is replaced only once the content is accepted; otherwise the work file
        // is removed.
        resultat = ContenuValide(cible) && RemplaceParFichierTemporaire(cible, destination);
        if (!resultat) {
            SupprimeFichier(cible);
            if (raison)
                *raison = QStringLiteral("le serveur a envoyé une page d'erreur");
        }
    }
    // A fetched file never runs: a file it replaced may have had the execute permission, which the
    // replacement keeps.
    if (resultat && !RetireDroitsExecution(destination)) {
        // The earlier file has already been replaced here, so the new one is deleted rather than
        // left executable.
        SupprimeFichier(destination);
        resultat = false;
        if (raison)
            *raison = QStringLiteral("le fichier n'a pas pu être rendu non exécutable");
    }
    // With an unknown size this is the second call to Masque, so an implementation must accept
    // being hidden twice.
    if (jauge)
        jauge->Masque();
    return resultat;
}
