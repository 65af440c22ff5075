/*
 * Turns a path, a command line or a web address into one call on the shell service, ouvre for
 * documents and addresses or lance for programs, with a message box for a missing file or a
 * refused document. LanceFichier settles the target, parameters and working folder, then uses an
 * empty verb as the sign for a program. OuvreDocument skips that choice and goes straight to
 * ouvre, while OuvreSiteInternet filters the address before handing it to LanceFichier. No state
 * is kept between calls.
 */
#include "LanceFichier.h"
#include "platform/Dialogues.h"
#include "platform/Shell.h"
#include "shared/FonctionsFichier.h"
#include <QFileInfo>
#include <QProcess>

namespace {
const QChar kGuillemet(u'"');

// The path without the double quotes that may surround it.
QString sansGuillemets(QString texte)
{
    // Each end is tested on its own, so a path quoted at one end only loses that single quote.
    if (texte.startsWith(kGuillemet))
        texte.remove(0, 1);
    if (texte.endsWith(kGuillemet))
        texte.chop(1);
    return texte;
}

QString entreGuillemets(const QString &texte)
{
    // Only the first character is tested, which keeps an already quoted path from being quoted
    // twice.
    return texte.startsWith(kGuillemet) ? texte : kGuillemet + texte + kGuillemet;
}

StyleFenetre styleDe(const QString &style)
{
    if (style == QLatin1String("1"))
        return StyleFenetre::Minimisee;
    if (style == QLatin1String("2"))
        return StyleFenetre::Normale;
    if (style == QLatin1String("3"))
        return StyleFenetre::Maximisee;
    return StyleFenetre::Cachee;
}

// Hands a document to the shell with a verb and tells its refusals.
bool ouvreAvecApplication(const QString &verbe, const QString &cible, const QString &parametres, const QString &dossier,
                          const QString &style, bool attendre)
{
    if (attendre)
        MsgBox(QStringLiteral("L'attente de la fin d'exécution d'un document n'est pas gérée !"), IconeMessage::Exclamation);
    switch (ServiceShellActuel().ouvre(verbe, cible, parametres, dossier, styleDe(style))) {
    case ResultatOuverture::Reussie:
        return true;
    case ResultatOuverture::ManqueMemoire:
        MsgBox(QStringLiteral("Le système manque de mémoire pour exécuter le fichier."), IconeMessage::Critique);
        return false;
    case ResultatOuverture::AucuneApplication:
        MsgBox(QStringLiteral("Le fichier à lancer est de type ") + ExtensionFichier(cible) +
                   QStringLiteral(" mais aucune application n'est associée."),
               IconeMessage::Exclamation);
        return false;
    }
    // Reached only for a result that has no case above; it counts as a failure, without a box.
    return false;
}

bool estProgramme(const QString &cible)
{
    // The comparison is case-sensitive, so it relies on ExtensionFichier giving the extension in
    // upper case.
    const QString extension = ExtensionFichier(cible);
    if (extension == QLatin1String("PIF") || extension == QLatin1String("COM") || extension == QLatin1String("EXE"))
        return true;
    // Folders commonly carry the execute permission on Unix-like systems; isFile() keeps them
    // among the documents. QFileInfo would take quotes as part of the name, hence their removal
    // first.
    const QFileInfo fi(sansGuillemets(cible));
    return fi.isFile() && fi.isExecutable();
}
}

bool LanceFichier(const QString &fichier, bool verifieExistence, const QString &verbe, const QString &parametres,
                  const QString &dossier, const QString &style, bool attendre)
{
    QString verbeLancement = verbe;
    QString cible;
    QString params = parametres;
    QString dossierTravail = dossier;

    // estProgramme is not consulted on this branch, so an address ending in .exe still goes to
    // ouvre.
    if (TypeChemin(fichier)) {
        // A web address: opened as it is, with "open", never checked.
        verbeLancement = QStringLiteral("open");
        cible = fichier;
        dossierTravail.clear();
    } else {
        // Only without separate parameters is fichier read as a command line; otherwise the whole
        // of it is the target, blanks included.
        if (params.isEmpty())
            SepareCommande(fichier, cible, params);
        else
            cible = fichier;
        if (verifieExistence && !FichierExiste(sansGuillemets(cible))) {
            MsgBox(QStringLiteral("Fichier ") + cible + QStringLiteral(" inexistant !"), IconeMessage::Critique);
            return false;
        }
        // Taken from the target after the split, so that arguments never end up in the folder
        // name.
        if (dossierTravail.isEmpty())
            dossierTravail = CheminDuFichier(sansGuillemets(cible));
        cible = entreGuillemets(cible);
        if (!dossierTravail.isEmpty())
            dossierTravail = entreGuillemets(dossierTravail);
        // This overrides the caller's verb: "print" on an executable file starts it.
        if (estProgramme(cible))
            verbeLancement.clear();
    }

    if (!verbeLancement.isEmpty())
        return ouvreAvecApplication(verbeLancement, sansGuillemets(cible), params, sansGuillemets(dossierTravail), style,
                                    attendre);

    // A program: the parameters become its arguments, split as a command line is.
    return ServiceShellActuel().lance(sansGuillemets(cible), QProcess::splitCommand(params),
                                      sansGuillemets(dossierTravail), styleDe(style), attendre);
}

bool OuvreDocument(const QString &fichier, bool verifieExistence, const QString &verbe, const QString &style)
{
    const QString cible = sansGuillemets(fichier);
    if (verifieExistence && !FichierExiste(cible)) {
        MsgBox(QStringLiteral("Fichier ") + entreGuillemets(cible) + QStringLiteral(" inexistant !"), IconeMessage::Critique);
        return false;
    }
    return ouvreAvecApplication(verbe, cible, QString(), CheminDuFichier(cible), style, false);
}

bool OuvreSiteInternet(const QString &adresse)
{
    const QString a = adresse.trimmed();
    // The test looks at the very first characters, which is why blanks are trimmed beforehand; the
    // trimmed text is also what gets opened.
    if (!a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    return LanceFichier(a, false, QStringLiteral("open"), QString(), QString(), QStringLiteral("2"), false);
}
