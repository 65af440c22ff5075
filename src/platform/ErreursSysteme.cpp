/*
 * Gives the French text of an error from a system error number, a Qt file or a Qt network reply.
 * TexteErreurFichier first tries to find the system number behind Qt's message and passes it to
 * TexteErreurSysteme; failing that, it goes by Qt's broader error kind. The file and network
 * functions can return an empty string, for no error, while TexteErreurSysteme gives a text for
 * any number, 0 included. Nothing is kept between calls.
 */
#include "platform/ErreursSysteme.h"

#include <QFileDevice>
#include <cerrno>
#include <cstring>

// The cases use the errno names because the numbers differ between systems. The texts are fixed
// here and so do not follow the language of the system, as those of strerror do.
QString TexteErreurSysteme(int numero)
{
    switch (numero) {
    case EPERM: return QStringLiteral("opération non permise");
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    case EINTR: return QStringLiteral("opération interrompue");
    case EIO: return QStringLiteral("erreur d'entrée-sortie du disque");
    case EBADF: return QStringLiteral("fichier non ouvert");
    case ENOMEM: return QStringLiteral("mémoire insuffisante");
    case EACCES: return QStringLiteral("accès refusé");
    case EBUSY: return QStringLiteral("ressource occupée");
    case EEXIST: return QStringLiteral("le fichier existe déjà");
    case EXDEV: return QStringLiteral("déplacement impossible d'un système de fichiers à un autre");
    case ENOTDIR: return QStringLiteral("une partie du chemin n'est pas un dossier");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case EINVAL: return QStringLiteral("argument non valide");
    // One limit belongs to the whole system and the other to the process; the user gets the same
    // text for both.
    case ENFILE:
    case EMFILE: return QStringLiteral("trop de fichiers ouverts");
    case ETXTBSY: return QStringLiteral("fichier d'un programme en cours d'exécution");
    case EFBIG: return QStringLiteral("fichier trop gros");
    case ENOSPC: return QStringLiteral("plus de place sur le disque");
    case EROFS: return QStringLiteral("système de fichiers en lecture seule");
    case EMLINK: return QStringLiteral("trop de liens");
    case ENAMETOOLONG: return QStringLiteral("nom de fichier trop long");
    case ENOTEMPTY: return QStringLiteral("dossier non vide");
    case ELOOP: return QStringLiteral("trop de niveaux de liens symboliques");
    case EDQUOT: return QStringLiteral("quota de disque dépassé");
    case ESTALE: return QStringLiteral("fichier réseau devenu inaccessible");
    default: break;
    }
    // The number stays in the text so that an error without a case can still be identified: 0
    // gives "erreur du système n° 0".
    return QStringLiteral("erreur du système n° %1").arg(numero);
}

QString TexteErreurFichier(const QFileDevice &fichier)
{
    // Qt writes the system's own text (strerror) for the errors of the system calls: its number is
    // found back from it.
    const QString texte = fichier.errorString();
    // Each number is turned into text and compared with Qt's message; the first match wins. On
    // Linux "No such file or directory" matches at 2, ENOENT, and gives "fichier ou dossier
    // introuvable". Both forms are tried because qt_error_string can return a translated wording
    // where strerror does not. The search starts at 1, since 0 stands for success, and is skipped
    // for an empty message.
    for (int numero = 1; numero < 256 && !texte.isEmpty(); ++numero)
        if (texte == QString::fromLocal8Bit(std::strerror(numero)) || texte == qt_error_string(numero))
            return TexteErreurSysteme(numero);
    // Reached when the message is not a system text, for example one worded by Qt itself. This
    // comes second because the kind says less than the number: an OpenError alone does not tell a
    // refused access from a missing file.
    switch (fichier.error()) {
    case QFileDevice::NoError: return QString();
    case QFileDevice::ReadError: return QStringLiteral("erreur de lecture du fichier");
    case QFileDevice::WriteError: return QStringLiteral("erreur d'écriture du fichier");
    case QFileDevice::FatalError: return QStringLiteral("erreur grave du système de fichiers");
    case QFileDevice::ResourceError: return QStringLiteral("ressources du système épuisées (disque plein ?)");
    case QFileDevice::OpenError: return QStringLiteral("le fichier n'a pas pu être ouvert");
    case QFileDevice::AbortError: return QStringLiteral("écriture abandonnée");
    case QFileDevice::TimeOutError: return QStringLiteral("délai dépassé");
    case QFileDevice::RemoveError: return QStringLiteral("le fichier n'a pas pu être supprimé");
    case QFileDevice::RenameError: return QStringLiteral("le fichier n'a pas pu être renommé");
    case QFileDevice::PositionError: return QStringLiteral("position impossible dans le fichier");
    case QFileDevice::ResizeError: return QStringLiteral("le fichier n'a pas pu être redimensionné");
    case QFileDevice::PermissionsError: return QStringLiteral("droits du fichier impossibles à changer");
    case QFileDevice::CopyError: return QStringLiteral("le fichier n'a pas pu être copié");
    // Listed without a default, so a compiler that checks switches can point out a value added to
    // the enumeration; such a value would also get the general text below.
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("erreur inconnue du système de fichiers");
}

QString TexteErreurReseau(QNetworkReply::NetworkError erreur)
{
    using E = QNetworkReply::NetworkError;
    // There is no default here either: a value without a case leaves the switch and is shown by
    // its number, 500 giving "erreur réseau n° 500".
    switch (erreur) {
    // Empty means success, so a caller can test the text itself.
    case E::NoError: return QString();
    case E::ConnectionRefusedError: return QStringLiteral("connexion refusée par le serveur");
    case E::RemoteHostClosedError: return QStringLiteral("connexion coupée par le serveur");
    case E::HostNotFoundError: return QStringLiteral("serveur introuvable");
    case E::TimeoutError: return QStringLiteral("pas de réponse du serveur dans le délai");
    // Calling abort on the reply ends with this value, so a transfer that the program stops itself
    // also has a text and is not taken for a success.
    case E::OperationCanceledError: return QStringLiteral("transfert annulé");
    case E::SslHandshakeFailedError: return QStringLiteral("la connexion sécurisée avec le serveur a échoué");
    // Both are failures of the local network and not of the server, hence the shared text.
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError: return QStringLiteral("réseau indisponible");
    case E::BackgroundRequestNotAllowedError: return QStringLiteral("transfert non permis en arrière-plan");
    case E::TooManyRedirectsError: return QStringLiteral("trop de redirections");
    case E::InsecureRedirectError:
        return QStringLiteral("redirection refusée d'une adresse sûre (https) vers une adresse qui ne l'est pas (http)");
    case E::ProxyConnectionRefusedError: return QStringLiteral("connexion refusée par le proxy");
    case E::ProxyConnectionClosedError: return QStringLiteral("connexion coupée par le proxy");
    case E::ProxyNotFoundError: return QStringLiteral("proxy introuvable");
    case E::ProxyTimeoutError: return QStringLiteral("pas de réponse du proxy dans le délai");
    case E::ProxyAuthenticationRequiredError: return QStringLiteral("le proxy demande une identification");
    // Qt derives this group from the HTTP status of the answer: 403 arrives here, 404 as
    // ContentNotFoundError, 401 as AuthenticationRequiredError and 410 as ContentGoneError.
    case E::ContentAccessDenied: return QStringLiteral("accès refusé par le serveur");
    case E::ContentOperationNotPermittedError: return QStringLiteral("opération refusée par le serveur");
    case E::ContentNotFoundError: return QStringLiteral("fichier introuvable sur le serveur");
    case E::AuthenticationRequiredError: return QStringLiteral("le serveur demande une identification");
    case E::ContentReSendError: return QStringLiteral("la demande n'a pas pu être renvoyée");
    case E::ContentConflictError: return QStringLiteral("conflit avec l'état du fichier sur le serveur");
    case E::ContentGoneError: return QStringLiteral("fichier retiré du serveur");
    // The same holds for failures on the server side: status 500 arrives here, 501 as
    // OperationNotImplementedError and 503 as ServiceUnavailableError.
    case E::InternalServerError: return QStringLiteral("erreur interne du serveur");
    case E::OperationNotImplementedError: return QStringLiteral("opération inconnue du serveur");
    case E::ServiceUnavailableError: return QStringLiteral("service indisponible");
    case E::ProtocolUnknownError: return QStringLiteral("protocole inconnu");
    case E::ProtocolInvalidOperationError: return QStringLiteral("opération non valide pour ce protocole");
    case E::ProtocolFailure: return QStringLiteral("réponse du serveur illisible");
    case E::UnknownNetworkError: return QStringLiteral("erreur réseau inconnue");
    case E::UnknownProxyError: return QStringLiteral("erreur inconnue du proxy");
    // Statuses from 400 up without a value of their own end here, such as 429; those above 500,
    // such as 502, end in UnknownServerError.
    case E::UnknownContentError: return QStringLiteral("erreur inconnue sur le fichier demandé");
    case E::UnknownServerError: return QStringLiteral("erreur inconnue du serveur");
    }
    return QStringLiteral("erreur réseau n° %1").arg(int(erreur));
}
