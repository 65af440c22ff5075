// The shell service: opens documents, folders and web addresses, and starts programs.
// Every launch of the program goes through the installed service, so tests can put a recording
// fake (ShellEnregistreur) in place of the real desktop and never open anything.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// How the opened document or started program should show its window.
enum class StyleFenetre { Cachee, Minimisee, Normale, Maximisee };

// Outcome of opening a document, folder or address.
enum class ResultatOuverture {
    Reussie,            // the desktop took the document
    ManqueMemoire,      // the system lacked the resources to open it
    AucuneApplication,  // nothing could open it (no associated application, or the desktop refused it)
};

class ServiceShell {
public:
    virtual ~ServiceShell() = default;
    // Opens a document, folder or address with a verb: "open", "print" or "explore" (any other
    // verb opens). The target and folder come without surrounding double quotes.
    virtual ResultatOuverture ouvre(const QString &verbe, const QString &cible, const QString &parametres,
                                    const QString &dossier, StyleFenetre style) = 0;
    // Starts a program with its arguments in the folder given ("" = the current one). With
    // attendre, returns only once the program has ended. True when the program really started.
    virtual bool lance(const QString &programme, const QStringList &arguments, const QString &dossier,
                       StyleFenetre style, bool attendre) = 0;
};

// Installs the service used by every later launch (nullptr: back to the real desktop shell).
// The caller keeps ownership.
void InstalleServiceShell(ServiceShell *s);
ServiceShell &ServiceShellActuel();

// Printing a document: the recipe display installs the routine that prints a file it wrote.
// Returns true when the document was printed. Without a routine, "print" fails as having no application.
using ImpressionDocument = std::function<bool(const QString &chemin)>;
void InstalleImpressionDocument(ImpressionDocument f);

// The real shell: QDesktopServices for documents, folders and addresses; QProcess for programs.
class ShellSysteme : public ServiceShell {
public:
    ResultatOuverture ouvre(const QString &verbe, const QString &cible, const QString &parametres,
                            const QString &dossier, StyleFenetre style) override;
    bool lance(const QString &programme, const QStringList &arguments, const QString &dossier,
               StyleFenetre style, bool attendre) override;
};

// Test fake: records every call and answers with the planned results; installs itself while it lives.
class ShellEnregistreur : public ServiceShell {
public:
    struct Appel {
        bool programme = false;  // true: lance, false: ouvre
        QString verbe;           // ouvre only
        QString cible;           // document, address or program
        QString parametres;      // ouvre only
        QStringList arguments;   // lance only
        QString dossier;
        StyleFenetre style = StyleFenetre::Normale;
        bool attendre = false;   // lance only
    };

    ShellEnregistreur() { InstalleServiceShell(this); }
    ~ShellEnregistreur() override;
    ShellEnregistreur(const ShellEnregistreur &) = delete;
    ShellEnregistreur &operator=(const ShellEnregistreur &) = delete;

    ResultatOuverture ouvre(const QString &verbe, const QString &cible, const QString &parametres,
                            const QString &dossier, StyleFenetre style) override;
    bool lance(const QString &programme, const QStringList &arguments, const QString &dossier,
               StyleFenetre style, bool attendre) override;

    std::vector<Appel> appels;
    ResultatOuverture resultatOuverture = ResultatOuverture::Reussie;
    bool resultatLancement = true;
};
