#include "affichage_x11.h"
#include "ecran_test.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {
namespace {
// Reads the display number the server writes on `fd` once it is ready to take clients; "" when the
// deadline passes first or the server ends.
QString numeroEcrit(int fd, const QProcess &serveur, QDeadlineTimer echeance)
{
    QByteArray lu;
    while (!lu.contains('\n')) {
        if (serveur.state() == QProcess::NotRunning || echeance.hasExpired())
            return QString();
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r < 0 && errno != EINTR)
            return QString();
        if (r > 0) {
            char tampon[32];
            const ssize_t n = ::read(fd, tampon, sizeof tampon);
            if (n <= 0)
                return QString();
            lu.append(tampon, n);
        }
    }
    return QString::fromLatin1(lu.trimmed());
}

// True once a window manager runs on the display: it names its check window on the root window.
bool gestionnaireActif(const QString &nom)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), nom, QStringLiteral("-root"),
                                          QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!xprop.waitForFinished(10000))
        return false;
    return xprop.exitCode() == 0 && xprop.readAllStandardOutput().contains("window id");
}
}

AffichageVirtuel::AffichageVirtuel(QSize taille)
{
    for (const char *programme : {"Xvfb", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(programme)).isEmpty()) {
            m_echec = QStringLiteral("%1 is not installed (scripts/install-deps installs it)").arg(QString::fromLatin1(programme));
            return;
        }
    // The server picks a free display itself and writes its number on a pipe once it takes clients.
    int tube[2];
    if (::pipe(tube) != 0) {
        m_echec = QStringLiteral("no pipe for the display number");
        return;
    }
    ::fcntl(tube[0], F_SETFD, FD_CLOEXEC);
    m_serveur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_serveur.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QString::number(tube[1]), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(taille.width()).arg(taille.height())});
    ::close(tube[1]);
    const QDeadlineTimer echeance(60000);
    const QString numero = m_serveur.waitForStarted(30000) ? numeroEcrit(tube[0], m_serveur, echeance) : QString();
    ::close(tube[0]);
    if (numero.isEmpty()) {
        m_echec = QStringLiteral("Xvfb did not start: ") + m_serveur.errorString();
        return;
    }
    m_nom = QLatin1Char(':') + numero;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_nom);
    m_gestionnaire.setProcessEnvironment(env);
    // Its complaints about menus it has no use for here are not the test's.
    m_gestionnaire.setStandardErrorFile(QProcess::nullDevice());
    m_gestionnaire.setStandardOutputFile(QProcess::nullDevice());
    m_gestionnaire.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    while (!gestionnaireActif(m_nom)) {
        if (m_gestionnaire.state() == QProcess::NotRunning || echeance.hasExpired()) {
            m_echec = QStringLiteral("openbox did not start on ") + m_nom;
            return;
        }
        // Woken at once should openbox end; else looks again at the display a moment later.
        m_gestionnaire.waitForFinished(50);
    }
}

AffichageVirtuel::~AffichageVirtuel()
{
    for (QProcess *p : {&m_gestionnaire, &m_serveur})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
}

::testing::AssertionResult AffichageVirtuel::lance(const QString &filtre, const QStringList &autres, QString *sortie) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_nom);
    for (const QString &a : autres)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return LanceCas(filtre, env, filtre, sortie);
}
}
