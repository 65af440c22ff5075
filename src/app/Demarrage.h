// frmDemarrage: the small start-up window. Its timer Timer1 fires once, 1 ms after the window is shown,
// and runs the whole start-up in one pass (SequenceDemarrage): single instance, program folder, data-file
// paths, essential files, administrator mode, settings, icons, delivered recipe files, ingredient base,
// dish types, recipe count and indexes, categories, security backups, the first recipe list and window
// placement. It ends by showing the main window and unloading itself. Each step writes its name into
// Label1 and a time-stamped line into Tmp\Rapport.tmp.
#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class InstanceUnique;
class ListeImages;

// Tree icons (one per dish type "T-n", then one per key of the parameter icon list) and dish-type combo
// icons (one per dish type), filled at start-up for the recipe windows.
ListeImages &ImageListePrincipale();
ListeImages &ImagePlats();

// The text Admin.txt must hold, exactly, for the administrator mode.
QString PhraseAccesAdministrateur();

// What the start-up works on.
struct ParametresDemarrage {
    QString dossier;        // the program folder asked for (DossierLogicielDemande)
    QString dossierDefaut;  // the shipped default folder copied into an empty program folder ("" none)
};

enum class IssueDemarrage {
    Demarre,        // the main window is shown
    AutreInstance,  // another copy works in the folder: end at once, silently
};

// The whole sequence. A fatal problem shows its message and ends the program (TermineProgramme), so this
// runs inside ExecuteAvecFin.
IssueDemarrage SequenceDemarrage(const ParametresDemarrage &p);

// The loaders of the dish-type list (TableTypesPlats, icons of both lists) and of the parameter icons.
// A missing icon file: "Icône <path> inexistante !" and the program ends.
void AjouteIconesListePlats();
void AjouteIconesListeParams();

// The lock that keeps a second copy out of the program folder (held from step 2 to the end).
InstanceUnique &VerrouDossier();
// Every window of the program hidden and the folder lock released (the program's end).
void MasqueFenetresMijotin();

class frmDemarrage : public QWidget {
    Q_OBJECT
public:
    explicit frmDemarrage(const ParametresDemarrage &p);
    ~frmDemarrage() override;
    // The start-up window while it exists.
    static frmDemarrage *existante();

    // Runs the sequence once, then unloads the window; a fatal end or a second instance ends the program.
    void Timer1_Timer();
    // Caption label: the step's name, repainted at once.
    void Legende(const QString &texte);

    QTimer *Timer1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Line1 = nullptr;

private:
    ParametresDemarrage parametres_;
};
