/*
 * Sends openings and program starts through one replaceable service: ServiceShellActuel gives the
 * installed one or, failing that, a desktop service. The desktop service hands "print" to a
 * separately installed routine, turns targets of other verbs into URLs for QDesktopServices, and
 * starts programs with QProcess. The recorder only logs its calls and returns preset results.
 */
#include "Shell.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
ServiceShell *g_shell = nullptr;
ImpressionDocument g_impression;

ShellSysteme &shellSysteme()
{
    // Built on first use, so a call made during static initialisation still finds a constructed
    // object.
    static ShellSysteme s;
    return s;
}

// An existing path is a local file or folder; otherwise a target that carries a scheme ("https://",
// "mailto:") is an address; anything else is a local path.
QUrl urlDe(const QString &cible)
{
    // Tested first, so an existing file whose name has a colon is not taken for an address. A
    // missing "C:/a.rtf" parses with the one-letter scheme "c" and ends as a local path.
    if (QFileInfo::exists(cible))
        return QUrl::fromLocalFile(QFileInfo(cible).absoluteFilePath());
    const QUrl url(cible, QUrl::TolerantMode);
    if (url.isValid() && url.scheme().size() > 1)  // one letter would be a drive, not a scheme
        return url;
    return QUrl::fromLocalFile(QFileInfo(cible).absoluteFilePath());
}
}

void InstalleServiceShell(ServiceShell *s) { g_shell = s; }

ServiceShell &ServiceShellActuel() { return g_shell ? *g_shell : shellSysteme(); }

void InstalleImpressionDocument(ImpressionDocument f) { g_impression = std::move(f); }

ResultatOuverture ShellSysteme::ouvre(const QString &verbe, const QString &cible, const QString &,
                                      const QString &, StyleFenetre)
{
    if (verbe.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0) {
        // Calling an empty std::function would throw.
        if (!g_impression)
            return ResultatOuverture::AucuneApplication;
        return g_impression(cible) ? ResultatOuverture::Reussie : ResultatOuverture::AucuneApplication;
    }
    QUrl url = urlDe(cible);
    if (verbe.compare(QLatin1String("explore"), Qt::CaseInsensitive) == 0 && url.isLocalFile()) {
        // Exploring a file shows the folder that holds it.
        const QFileInfo fi(url.toLocalFile());
        // A path that does not exist is not a folder either, so its parent is opened.
        if (!fi.isDir())
            url = QUrl::fromLocalFile(fi.absolutePath());
    }
    return QDesktopServices::openUrl(url) ? ResultatOuverture::Reussie : ResultatOuverture::AucuneApplication;
}

bool ShellSysteme::lance(const QString &programme, const QStringList &arguments, const QString &dossier,
                         StyleFenetre, bool attendre)
{
    if (programme.isEmpty())
        return false;
    // A missing folder is dropped and the program starts in the current one.
    const QString dossierTravail = (!dossier.isEmpty() && QFileInfo(dossier).isDir()) ? dossier : QString();
    if (!attendre)
        return QProcess::startDetached(programme, arguments, dossierTravail);
    QProcess p;
    p.setProgram(programme);
    p.setArguments(arguments);
    if (!dossierTravail.isEmpty())
        p.setWorkingDirectory(dossierTravail);
    // The child shares this process's console while the caller waits.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    // Blocks without a time limit and without serving events. The exit code is not looked at: true
    // means only that the program started.
    p.waitForFinished(-1);
    return true;
}

ShellEnregistreur::~ShellEnregistreur()
{
    // A service installed later stays in place; an earlier one is not restored.
    if (&ServiceShellActuel() == this)
        InstalleServiceShell(nullptr);
}

ResultatOuverture ShellEnregistreur::ouvre(const QString &verbe, const QString &cible, const QString &parametres,
                                           const QString &dossier, StyleFenetre style)
{
    Appel a;
    a.verbe = verbe;
    a.cible = cible;
    a.parametres = parametres;
    a.dossier = dossier;
    a.style = style;
    appels.push_back(a);
    return resultatOuverture;
}

bool ShellEnregistreur::lance(const QString &programme, const QStringList &arguments, const QString &dossier,
                              StyleFenetre style, bool attendre)
{
    Appel a;
    a.programme = true;
    a.cible = programme;
    a.arguments = arguments;
    a.dossier = dossier;
    a.style = style;
    a.attendre = attendre;
    appels.push_back(a);
    return resultatLancement;
}
