// Where Mijotin keeps its data: the program folder (DossierLogiciel) is the user's data folder, chosen
// by the command line, the environment or the desktop conventions, and filled from the shipped default
// folder on its first use. One copy of the program at a time works in a folder: a lock file inside it
// tells a second copy to end.
#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

// Name of the lock file inside the program folder.
inline constexpr const char *NomFichierVerrou = "mijotin.lock";

// The folder asked for: the value of "--dossier DIR" (or "--dossier=DIR") among the arguments, else
// the environment variable MIJOTIN_DOSSIER when it is not empty, else $XDG_DATA_HOME/mijotin, else
// ~/.local/share/mijotin. Absolute, without trailing "/".
QString DossierLogicielDemande(const QStringList &arguments);

// The shipped default program folder for an executable living in dossierExecutable:
// <exe>/../share/mijotin/DossierDefaut (build tree and installed layout alike), else the install
// prefix's share/mijotin/DossierDefaut; a candidate counts when it holds the option definitions
// Parametres/ListeOptions.dat. "" when none.
QString DossierParDefautLivre(const QString &dossierExecutable);

// True when the folder is missing or holds nothing but the lock file.
bool DossierAInitialiser(const QString &dossier);

// Copies every file and folder of `source` into `cible` (created when missing). On any failure the
// files and folders copied so far are removed again, `erreur` names what failed, and the result is false.
bool CopieDossierParDefaut(const QString &source, const QString &cible, QString *erreur = nullptr);

// The lock that keeps a second copy of the program out of the folder.
class InstanceUnique {
public:
    enum class Etat {
        Obtenue,        // this copy is the only one working in the folder
        AutreInstance,  // another running copy holds the folder
        Impossible,     // the lock file cannot be created (the folder cannot be written)
        VerrouLaisse,   // a lock left by a copy no longer running, which cannot be removed
    };
    InstanceUnique();
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique &) = delete;
    InstanceUnique &operator=(const InstanceUnique &) = delete;

    // Takes the lock in the folder (created when missing). A lock left behind by a copy that crashed
    // is taken over, or, when it cannot be removed, told apart from the lock of a running copy.
    Etat prend(const QString &dossier);
    // Releases the lock (also done on destruction).
    void libere();
    bool tenue() const;

private:
    std::unique_ptr<QLockFile> verrou_;
};
